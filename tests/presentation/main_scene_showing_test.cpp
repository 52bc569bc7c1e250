// The main menu as a player sees it, drawn off-screen at several phone shapes: the scrolling background
// behind the menu, the counters bar fitted inside the screen and following the inventory, the plane's
// skeleton idling between a box's frames, and a radar chart drawn between widgets.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "app/sound_support.h"
#include "core/load_assets.h"
#include "engine/prefs/prefs.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "engine/serial/json_reader.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/draw_call.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "presentation/render/parallax_background.h"
#include "presentation/ui/item_inventory_slot.h"
#include "presentation/ui/stats_radar_chart.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

bool dark(engine::Color32 c) {
    return c.r < 8 && c.g < 8 && c.b < 8;
}
}  // namespace

struct Shape {
    int width, height;
};
class MainSceneShowing : public ::testing::TestWithParam<Shape> {};

// 1080 × 1920 and 1080 × 2340 at full size, 1080 × 2400 at half size, and other phone shapes.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, MainSceneShowing,
                         ::testing::Values(Shape{1080, 1920}, Shape{1080, 2340}, Shape{540, 1200},
                                           Shape{720, 1280}, Shape{480, 1040}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_P(MainSceneShowing, BackgroundCountersAndRadar) {
    {
        const int width = GetParam().width, height = GetParam().height;
        sound_test::SoundTest sound;
        CleanRun run;
        // A returning player's menu: no first-run spotlight darkening it.
        engine::Prefs::setInt("firstGame", 9999);
        engine::Resources::unloadAll();
        engine::testing::World world;
        engine::Graphics& g = engine::Graphics::offscreen(world.runtime(), width, height);
        g.setDrawEveryFrame(false);  // the frames before the screenshot need no pixels
        VexaEngine::Tools::registerContentTypes();
        engine::serial::addSceneProvider(world.runtime().scenes());
        ASSERT_TRUE(world.runtime().scenes().load("Home"));
        ItemInventorySlot* coin = nullptr;
        for (int i = 0; i < 900 && !coin; ++i) {
            world.step(Frame);
            if (auto* o = SceneObject::find("Counters"))
                if (auto* c = o->transform().find("Coin"))
                    coin = c->sceneObject().getComponent<ItemInventorySlot>();
        }
        ASSERT_NE(coin, nullptr);
        world.step(Frame, 90);  // past the loading fade

        // The radar of (100, 0, 50, 50, 50) in the menu, above the background.
        auto* menu = SceneObject::find("Menu");
        ASSERT_NE(menu, nullptr);
        auto& chart = SceneObject::create("Radar", menu->transform());
        chart.setActive(false);
        chart.transform().setLocalPosition({0, -700, 0});
        chart.transform().setLocalScale({8, 8, 1});
        auto& canvas = SceneObject::create("Canvas", chart.transform());
        auto& mesh =
            SceneObject::create("radarMesh", canvas.transform()).addComponent<engine::UICanvasRenderer>();
        mesh.color = engine::Color{1, 0.8f, 0.1f, 1};
        mesh.setDepth(5);
        auto& radar = chart.addComponent<UI_StatsRadarChart>();
        chart.setActive(true);
        radar.radarMaterial = std::make_shared<engine::Material>();
        radar.radarTexture2D = std::make_shared<engine::Texture>(1, 1);
        radar.radarTexture2D->setPixel(0, 0, engine::Color32{255, 255, 255, 255});
        radar.SetStats(std::make_shared<Stats>(100, 0, 50, 50, 50));

        float before = SceneObject::find("Deep0")->transform().localPosition().y;
        world.step(Frame, 30);
        EXPECT_NE(SceneObject::find("Deep0")->transform().localPosition().y, before)
            << "the background scrolls";
        std::filesystem::path shot =
            std::filesystem::temp_directory_path() /
            ("kestrova-main-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        g.saveScreenshot(shot);

        // Corners are not black: the background is behind the menu.
        for (auto [x, y] :
             {std::pair{5, 5}, std::pair{width - 5, height - 5}, std::pair{width / 2, height / 2 - 200}})
            EXPECT_FALSE(dark(g.readPixel(x, y))) << x << "," << y;
        // The background reaches the screen's left edge (no strip of what lay under it), and no part of
        // the Interface atlas page shows outside the widgets (its green buttons lay across the menu).
        for (int y = height / 5; y < height - 10; y += height / 7)
            for (int x : {0, 4, 10, 18, 24}) EXPECT_FALSE(dark(g.readPixel(x, y))) << x << "," << y;
        for (int y = height / 5; y < height * 4 / 5; y += 23)
            for (int x = 0; x < width; x += 17) {
                engine::Color32 p = g.readPixel(x, y);
                EXPECT_FALSE(p.g > 150 && p.r < 120 && p.b < 120) << x << "," << y;
            }
        // The counters bar lies inside the screen's width on the narrower shape too.
        auto* bar = SceneObject::find("Counters");
        auto* crystal = bar->transform().find("Energy")->sceneObject().getComponent<engine::UIWidget>();
        auto* root = engine::UIRoot::find(bar->transform());
        float right = root->worldToScreen(crystal->worldCorners()[2]).x;
        EXPECT_LE(right, static_cast<float>(width));
        EXPECT_GT(right, width * 0.7f);
        // The plane's skeleton idles between the box's back and front frames: its queue follows the front
        // frame's draw call to just below it, which is the back frame's.
        auto* plane = SceneObject::find("Plane");
        ASSERT_NE(plane, nullptr);
        auto* back =
            plane->transform().parent()->find("Back")->sceneObject().getComponent<engine::UIWidget>();
        auto* front =
            plane->transform().parent()->find("Front")->sceneObject().getComponent<engine::UIWidget>();
        auto* planeRenderer = plane->getComponent<engine::MeshRenderer>();
        ASSERT_TRUE(back->drawCall() && front->drawCall());
        EXPECT_EQ(front->drawCall()->renderQueue(), back->drawCall()->renderQueue() + 1);
        EXPECT_EQ(planeRenderer->drawMaterial().renderQueue(), back->drawCall()->renderQueue());
        EXPECT_EQ(planeRenderer->mesh->triangles.size(), 5u * 6);
        // The hull (white with a cyan stripe) shows over the dark back panel, in the middle of the box.
        engine::Vector2 hull = root->worldToScreen(plane->transform().transformPoint({0, -0.2f, 0}));
        engine::Color32 h = g.readPixel(static_cast<int>(hull.x), static_cast<int>(hull.y));
        EXPECT_TRUE(h.b > 150 && h.r + h.g + h.b > 300)
            << "hull " << int(h.r) << "," << int(h.g) << "," << int(h.b);
        // The coin counter shows the inventory and follows it.
        auto entry = GameManager::InstanceRaw()->Database()->getComonItem("Coin");
        entry->Quantity(1234567);
        EXPECT_EQ(coin->quantity->text(), "1.234.567");
        // Inside the radar's wedge between the Health corner and the top (Attack 100) corner.
        engine::Vector2 top = root->worldToScreen(chart.transform().transformPoint({-3, 15, 0}));
        engine::Color32 c = g.readPixel(static_cast<int>(top.x), static_cast<int>(top.y));
        EXPECT_GT(c.r, 200) << "radar colour";
        EXPECT_GT(c.g, 150);
        EXPECT_LT(c.b, 80);
        engine::Resources::unloadAll();
    }
}
