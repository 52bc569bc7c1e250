/*
 * Starts tweens that reach their widget through a Ref tested on every read and write, and names
 * the widget as the tween's target.
 */
#include "engine/ui/tweens.h"

namespace engine {

Tween& tweenAlpha(UIRect& rect, float alpha, float duration) {
    Ref<UIRect> r(&rect);
    // With the rect gone, the getter answers the end value and the setter does nothing.
    return Tweens::to([r, alpha] { return r ? r->alpha() : alpha; },
                      [r](float a) {
                          if (r) r->setAlpha(a);
                      },
                      alpha, duration)
        .setTarget(rect);
}

Tween& tweenColor(UIWidget& widget, Color color, float duration) {
    Ref<UIWidget> w(&widget);
    // Colour is written straight to the field, where alpha and fill go through setters.
    return Tweens::to([w, color] { return w ? w->color : color; },
                      [w](Color c) {
                          if (w) w->color = c;
                      },
                      color, duration)
        .setTarget(widget);
}

Tween& tweenFill(UISprite& sprite, float amount, float duration) {
    Ref<UISprite> s(&sprite);
    return Tweens::to([s, amount] { return s ? s->fillAmount() : amount; },
                      [s](float f) {
                          if (s) s->setFillAmount(f);
                      },
                      amount, duration)
        .setTarget(sprite);
}

}  // namespace engine
