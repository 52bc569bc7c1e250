// 2D-sprite widgets: a widget showing a sprite asset of its own (a whole picture or one sprite of any
// atlas), stretched to the widget's size, instead of a named entry of the widget's atlas.
#pragma once
#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/widget.h"

namespace engine {

/// The atlas at a resource path ("Atlases/Common"), read once per file for the run; null when there is
/// none. Throws ContentError for a broken atlas.
std::shared_ptr<SpriteAtlas> loadUiAtlas(const std::string& path);
/// A sprite by reference: "Atlas/Path#name" names a sprite of an atlas, any other path a picture (PNG)
/// shown whole. Null when nothing is there.
std::shared_ptr<Sprite> loadUiSprite(const std::string& reference);

class UI2DSprite : public UIWidget {
public:
    std::shared_ptr<Sprite> sprite2D;
    /// Keeps the sprite's borders at their size and stretches its middle (see UISprite::Type::Sliced).
    bool sliced = false;
    bool fillCenter = true;

    void makePixelPerfect() override;
    void fill(UIGeometry& geometry, const UIFillContext& context) override;
};

/// A widget showing a whole texture.
class UITexture : public UIWidget {
public:
    std::shared_ptr<Texture> mainTexture;

    void makePixelPerfect() override;
    void fill(UIGeometry& geometry, const UIFillContext& context) override;
};

}  // namespace engine
