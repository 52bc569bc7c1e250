/*
 * Builds sprites from texture rectangles and loads atlases from JSON. Loading checks the
 * document's outline first, then reads the picture, because the rectangles are checked against its
 * size, and then builds the sprites, which all share that texture and one pixels-per-unit value.
 * Bad content stops the load with an error naming the file and field, so no partly filled atlas is
 * returned.
 */
#include "engine/render/sprite.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/util/errors.h"

namespace engine {

// Sizes are divided by pixelsPerUnit, so zero or a negative value is replaced by 100.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
               std::string name)
    : Object(std::move(name)),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {}

// The texture must not be null; its size and name are read before the pointer is handed on.
std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    std::string name = texture->name();
    return std::make_shared<Sprite>(std::move(texture), whole, pivot, pixelsPerUnit, std::move(name));
}

// The centre is the offset from the pivot to the middle: a 2 x 1 sprite with pivot (0, 0) is
// centred at (1, 0.5).
Bounds Sprite::bounds() const {
    Vector2 s = size();
    return Bounds({(0.5f - pivot_.x) * s.x, (0.5f - pivot_.y) * s.y, 0}, {s.x, s.y, 0});
}

// Compares sizes only, so an atlas entry that fills its whole picture counts as not packed.
bool Sprite::packed() const {
    return rect_.width != static_cast<float>(texture_->width()) ||
           rect_.height != static_cast<float>(texture_->height());
}

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<Texture> texture,
                         std::vector<std::shared_ptr<Sprite>> sprites)
    : Object(std::move(name)), texture_(std::move(texture)), sprites_(std::move(sprites)) {}

// The first match wins; load refuses duplicate names, but the constructor does not check for them.
std::shared_ptr<Sprite> SpriteAtlas::sprite(std::string_view name) const {
    for (auto& s : sprites_)
        if (s->name() == name) return s;
    return nullptr;
}

namespace {
using nlohmann::json;

// A missing key throws the JSON library's own exception here, not ContentError, so callers test
// for the key first.
std::vector<float> numbers(const json& entry, const char* key, std::size_t count, const std::string& where) {
    const json& v = entry.at(key);
    if (!v.is_array() || v.size() != count)
        throw ContentError(where + "." + key + ": needs " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (auto& n : v) {
        if (!n.is_number()) throw ContentError(where + "." + key + ": needs numbers");
        out.push_back(n.get<float>());
    }
    return out;
}
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::load(const std::filesystem::path& jsonFile) {
    const std::string file = jsonFile.string();
    std::ifstream in(jsonFile);
    if (!in) throw ContentError(file + ": no such atlas file");
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::exception& e) {
        throw ContentError(file + ": not valid JSON (" + e.what() + ")");
    }
    if (!doc.is_object()) throw ContentError(file + ": the atlas must be a JSON object");
    if (!doc.contains("texture") || !doc["texture"].is_string())
        throw ContentError(file + ": texture: needs a file name");
    if (!doc.contains("sprites") || !doc["sprites"].is_array())
        throw ContentError(file + ": sprites: needs a list");
    float ppu = 100;
    if (doc.contains("pixelsPerUnit")) {
        // Rejected here, because the Sprite constructor would quietly turn such a value into 100.
        if (!doc["pixelsPerUnit"].is_number() || doc["pixelsPerUnit"].get<float>() <= 0)
            throw ContentError(file + ": pixelsPerUnit: needs a positive number");
        ppu = doc["pixelsPerUnit"].get<float>();
    }
    std::shared_ptr<Texture> texture;
    try {
        texture = Texture::load(jsonFile.parent_path() / doc["texture"].get<std::string>());
    } catch (const ContentError& e) {
        // Rethrown with the atlas file in front, so the message shows which atlas asked for the
        // picture.
        throw ContentError(file + ": texture: " + e.what());
    }
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < doc["sprites"].size(); ++i) {
        const json& e = doc["sprites"][i];
        std::string where = file + ": sprites[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
            throw ContentError(where + ".name: needs a text");
        std::string name = e["name"].get<std::string>();
        // insert reports false for a name already seen; without this check the later sprite could
        // not be found by name.
        if (!names.insert(name).second) throw ContentError(where + ".name: '" + name + "' is there twice");
        if (!e.contains("rect")) throw ContentError(where + ".rect: missing");
        auto r = numbers(e, "rect", 4, where);
        // Touching the edge is allowed: in a picture 256 wide, x 192 with width 64 passes and x
        // 193 does not.
        if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + r[2] > texture->width() ||
            r[1] + r[3] > texture->height())
            throw ContentError(where + ".rect: lies outside the " + std::to_string(texture->width()) + " x " +
                               std::to_string(texture->height()) + " picture");
        Vector2 pivot{0.5f, 0.5f};
        if (e.contains("pivot")) {
            auto p = numbers(e, "pivot", 2, where);
            pivot = {p[0], p[1]};
        }
        // The texture pointer is copied for each sprite, since the next entries still need it;
        // only the return below moves it away.
        auto sprite = std::make_shared<Sprite>(texture, Rect{r[0], r[1], r[2], r[3]}, pivot, ppu, name);
        if (e.contains("border")) {
            auto b = numbers(e, "border", 4, where);
            sprite->setBorder({b[0], b[1], b[2], b[3]});
        }
        sprites.push_back(std::move(sprite));
    }
    // The atlas is named after its file without the extension: Common.json gives "Common".
    return std::make_shared<SpriteAtlas>(jsonFile.stem().string(), std::move(texture), std::move(sprites));
}

}  // namespace engine
