// Tweens of the widget toolkit's values: alpha, colour and fill. Each dies with its widget.
#pragma once
#include "engine/tween/tween.h"
#include "engine/ui/sprite.h"

namespace engine {

/// Alpha of a widget or a panel.
Tween& tweenAlpha(UIRect& rect, float alpha, float duration);
/// Colour of a widget, alpha included.
Tween& tweenColor(UIWidget& widget, Color color, float duration);
/// Fill amount of an atlas sprite.
Tween& tweenFill(UISprite& sprite, float amount, float duration);

}  // namespace engine
