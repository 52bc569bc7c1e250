// 2D-sprite widgets: a widget showing a sprite asset of its own (a whole picture or one sprite of any
// atlas), stretched to the widget's size, instead of a named entry of the widget's atlas.
#pragma once
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/widget.h"

namespace engine {

class UI2DSprite : public UIWidget {
public:
    std::shared_ptr<Sprite> sprite2D;

    void makePixelPerfect() override;
    void fill(UIGeometry& geometry, const UIFillContext& context) override;
};

}  // namespace engine
