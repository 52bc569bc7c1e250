// Sprites: named rectangles of a texture with a pivot, and the atlases that hold them.
// An atlas is a PNG beside a JSON file naming its rectangles:
//     { "texture": "Common.png", "pixelsPerUnit": 100,
//       "sprites": [ { "name": "bar", "rect": [0, 0, 64, 16], "pivot": [0.5, 0.5], "border": [4, 4, 4, 4] } ]
//       }
// "rect" is x, y, width, height in pixels from the picture's top-left corner; "pivot" is normalised from the
// rectangle's bottom-left corner (default the centre); "border" is left, bottom, right, top in pixels
// (optional).
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "engine/util/bounds.h"
#include "engine/util/rect.h"
#include "engine/util/vector.h"

namespace engine {

class Sprite : public Object {
public:
    /// `rect` in pixels from the texture's top-left corner; `pivot` normalised from the rectangle's bottom
    /// left.
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100, std::string name = "Sprite");
    /// A sprite showing the whole texture.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Where the sprite lies in its texture, in pixels from the top-left corner.
    Rect rect() const { return rect_; }
    /// Normalised, from the bottom-left corner of the rectangle.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Size in world units.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    /// The area it covers in world units about its pivot, before any transform (no depth).
    Bounds bounds() const;
    /// Left, bottom, right and top borders in pixels, for pictures stretched by their middle.
    Vector4 border() const { return border_; }
    void setBorder(Vector4 border) { border_ = border; }
    /// True when the sprite is only part of its texture (an atlas entry).
    bool packed() const;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

class SpriteAtlas : public Object {
public:
    SpriteAtlas(std::string name, std::shared_ptr<Texture> texture,
                std::vector<std::shared_ptr<Sprite>> sprites);

    /// Reads an atlas JSON file and its picture (named relative to the JSON file).
    /// Throws ContentError naming the file and the field at fault.
    static std::shared_ptr<SpriteAtlas> load(const std::filesystem::path& jsonFile);

    /// The sprite of that name, or null.
    std::shared_ptr<Sprite> sprite(std::string_view name) const;
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture> texture_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
