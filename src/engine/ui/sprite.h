// Atlas sprites: a widget showing a named sprite of an atlas, stretched to the widget's size, sliced (its
// borders kept at their size, its middle stretched), or only a share of it (a progress bar, a cooldown
// dial) when filled.
#pragma once
#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/widget.h"

namespace engine {

class UISprite : public UIWidget {
public:
    /// Sliced keeps the sprite's borders (left, bottom, right, top pixels) at their size and stretches the
    /// middle; a widget smaller than its borders shrinks them in proportion.
    enum class Type { Simple, Filled, Sliced };
    /// Horizontal grows from the left, Vertical from the bottom, Radial360 clockwise from the top;
    /// `invertFill` starts from the other end (or turns the other way).
    enum class FillDirection { Horizontal, Vertical, Radial360 };

    std::shared_ptr<SpriteAtlas> atlas;
    std::string spriteName;
    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    bool invertFill = false;
    /// Sliced: false leaves the middle out (a frame around what lies under it).
    bool fillCenter = true;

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

/// Adds a sliced picture covering `x0, y0` to `x1, y1` (local, y up): `rect` is the sprite's part of a
/// `textureSize` texture (pixels from its top left) and `border` its left, bottom, right and top borders.
void addSlicedQuads(UIGeometry& geometry, float x0, float y0, float x1, float y1, Rect rect, Vector4 border,
                    Vector2 textureSize, Color color, bool fillCenter);

}  // namespace engine
