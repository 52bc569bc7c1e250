// Frame and colour switchers and the texture list on real widgets.
#include "presentation/ui/widget_components.h"

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/ui/types.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
std::shared_ptr<engine::Sprite> frame(const std::string& name) {
    auto t = std::make_shared<engine::Texture>(4, 4);
    return std::make_shared<engine::Sprite>(t, engine::Rect{0, 0, 4, 4}, engine::Vector2{0.5f, 0.5f}, 100.0f,
                                            name);
}
}  // namespace

TEST(VexaFrameCache, FramesByIndexToggleAndWrap) {
    engine::testing::World world;
    auto& w = world.add<engine::UI2DSprite>("Icon");
    auto& f = w.sceneObject().addComponent<VexaFrameCache>();
    f._frameCache = {frame("a"), frame("b")};
    f.setFrameIndex(0);
    f.OnChangeFrame();
    EXPECT_EQ(w.sprite2D, f._frameCache[1]);
    f.OnChangeFrame();
    EXPECT_EQ(w.sprite2D, f._frameCache[0]);
    f._frameCache.push_back(frame("c"));
    f.OnChangeFrame();
    EXPECT_EQ(w.sprite2D, f._frameCache[0]) << "three frames: no toggle";
    f.currentIndex = 2;
    f.nextIndex();
    EXPECT_EQ(f.currentIndex, 0);
    EXPECT_EQ(w.sprite2D, f._frameCache[0]);
    f.setBehaviorIndex(-1);
    EXPECT_EQ(w.sprite2D, f._frameCache[0]) << "a negative index shows nothing new";
    EXPECT_EQ(f._nIndexNow, -1);
    f.setFrameIndex(5);
    EXPECT_EQ(w.sprite2D, f._frameCache[0]) << "past the frames without a pattern";
}

TEST(VexaFrameCache, SpriteRendererWinsOverTheWidget) {
    engine::testing::World world;
    auto& r = world.add<engine::SpriteRenderer>("Both");
    auto& w = r.sceneObject().addComponent<engine::UI2DSprite>();
    auto& f = r.sceneObject().addComponent<VexaFrameCache>();
    f._frameCache = {frame("a")};
    f.setFrameIndex(0);
    EXPECT_EQ(r.sprite, f._frameCache[0]);
    EXPECT_EQ(w.sprite2D, nullptr);
}

TEST(ColorCache, IndexInsideTheColoursOnly) {
    engine::testing::World world;
    engine::registerUiTypes();
    auto& label = world.add<engine::UILabel>("Label");
    auto& c = label.sceneObject().addComponent<ColorCache>();
    c.colors = {engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1}, engine::Color{0, 0, 1, 1}};
    c.setColorIndex(1);
    EXPECT_EQ(label.color, (engine::Color{0, 1, 0, 1}));
    for (int i : {3, -1}) {
        c.setColorIndex(i);
        EXPECT_EQ(label.color, (engine::Color{0, 1, 0, 1}));
    }
    c.isOutlineLabel = true;
    c.setBehaviorIndex(2);
    EXPECT_EQ(label.effectColor, (engine::Color{0, 0, 1, 1}));
}

TEST(CacheTexture2D, FirstOfANameWins) {
    CacheTexture2D cache;
    auto a = std::make_shared<engine::Texture>(1, 1, "same");
    auto b = std::make_shared<engine::Texture>(1, 1, "same");
    cache.addTexture(a);
    cache.addTexture(b);
    EXPECT_EQ(cache.getTextureByName("same"), a);
    EXPECT_EQ(cache.getTextureByName("other"), nullptr);
}
