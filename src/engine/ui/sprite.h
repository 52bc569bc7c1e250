// Atlas sprites: a widget showing a named sprite of an atlas, stretched to the widget's size, or only a
// share of it (a progress bar, a cooldown dial) when filled.
#pragma once
#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/widget.h"

namespace engine {

class UISprite : public UIWidget {
public:
    enum class Type { Simple, Filled };
    /// Horizontal grows from the left, Vertical from the bottom, Radial360 clockwise from the top;
    /// `invertFill` starts from the other end (or turns the other way).
    enum class FillDirection { Horizontal, Vertical, Radial360 };

    std::shared_ptr<SpriteAtlas> atlas;
    std::string spriteName;
    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    bool invertFill = false;

    /// Share shown when the type is Filled, 0 to 1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

    /// The sprite named `spriteName` in `atlas`, or null.
    std::shared_ptr<Sprite> sprite() const;
    /// Snaps the size to the sprite's pixels.
    void makePixelPerfect() override;
    void fill(UIGeometry& geometry, const UIFillContext& context) override;

private:
    float fillAmount_ = 1;
    mutable std::shared_ptr<Sprite> cached_;
    mutable const SpriteAtlas* cachedAtlas_ = nullptr;
    mutable std::string cachedName_;
};

}  // namespace engine
