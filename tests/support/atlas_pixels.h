// Pixels of the content pack's atlas pictures, for tests that check what a screen drew from them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/render/sprite.h"

namespace engine::testing {

/// The colour of pixel x, y (from the top-left) of a sprite of a content atlas ("Interface").
inline Color32 atlasPixel(const std::string& atlas, const std::string& sprite, int x, int y) {
    static std::map<std::string, std::shared_ptr<SpriteAtlas>> loaded;
    auto& a = loaded[atlas];
    if (!a)
        a = SpriteAtlas::load(std::filesystem::path(KESTROVA_CONTENT_DIR) / "Atlases" / (atlas + ".json"));
    auto s = a->sprite(sprite);
    if (!s) return {0, 0, 0, 0};
    return a->texture()->getPixel(static_cast<int>(s->rect().x) + x, static_cast<int>(s->rect().y) + y);
}

/// True when two colours differ by at most `tolerance` in each of red, green and blue (drawing may round).
inline ::testing::AssertionResult nearColour(Color32 got, Color32 want, int tolerance = 12) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " where the picture has "
           << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

}  // namespace engine::testing
