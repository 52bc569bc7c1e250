// The ship range built whole, drawn by the real renderer off-screen, played by an injected drag.
#include "level/ship_range.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "combat/player_control.h"
#include "combat/shield_control.h"
#include "engine/input/input.h"
#include "engine/object/find.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/util/random.h"
#include "level/level_manger.h"
#include "screens/hud_manager.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {
constexpr float Frame = 1.0f / 60;

// Touches are given in screen pixels, so world points pass through the main camera, which must
// exist by then.
engine::Vector2 screenOf(engine::Vector2 world) {
    engine::Vector3 s = engine::Camera::main()->worldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
}
}  // namespace

// Plays the range through its real input path: one finger presses on the plane, drags it 2.5 right
// and 3 up, and holds.
TEST(ShipRange, AnInjectedDragFliesThePlaneItsSupportPlanesFollowAndItsBulletsHit) {
    CleanRun run;
    // With this setting the plane is steered by DragObjectAOT, which is checked below to be
    // enabled.
    engine::Prefs::setInt("Control", 0);
    engine::Random::setSeed(5);
    // Input is shared by the whole process, so touches left by another test are dropped here and
    // again at the end.
    engine::Input::reset();
    engine::testing::World world;
    auto& g = engine::Graphics::offscreen(world.runtime(), 270, 480);
    buildShipRange(world.scene());
    // Gives the match time to begin; before that there is no current player to drag.
    world.step(Frame, 45);
    LevelManger* level = LevelManger::InstanceRaw();
    ASSERT_TRUE(level && level->IsMatching());
    Character* main = level->CurrentPlayer();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->getComponent<DragObjectAOT>()->enabled());

    const engine::Vector3 start = main->transform().position();
    // The finger lands on the plane itself, so the drag carries no offset.
    engine::Input::touchDown(1, screenOf({start.x, start.y}));
    world.step(Frame);
    // Moves in 30 equal steps, one per frame: step 15 is at 1.25 right and 1.5 up.
    for (int i = 1; i <= 30; ++i) {
        engine::Input::touchMove(
            1, screenOf({start.x + 2.5f * static_cast<float>(i) / 30, start.y + 3.0f * i / 30}));
        world.step(Frame);
    }
    // Lets the plane and its followers settle and the bullets reach the targets while the finger
    // stays down.
    world.step(Frame, 40);
    const engine::Vector3 at = main->transform().position();
    EXPECT_NEAR(at.x, start.x + 2.5f, 0.05f);
    EXPECT_NEAR(at.y, start.y + 3.0f, 0.05f);
    // Each support plane keeps its own side, 1.7 left or right of the main plane and 0.4 below it.
    for (auto [name, x] : {std::pair{"SpPlane1", -1.7f}, std::pair{"SpPlane2", 1.7f}}) {
        SCOPED_TRACE(name);
        engine::SceneObject* sp = engine::SceneObject::find(name);
        ASSERT_NE(sp, nullptr);
        EXPECT_NEAR(sp->transform().position().x, at.x + x, 0.05f);
        EXPECT_NEAR(sp->transform().position().y, at.y - 0.4f, 0.05f);
    }
    int hurt = 0;
    for (Health* h : engine::findObjectsOfType<Health>())
        if (h->sceneObject().name() == "Target" && h->currentHealth < h->MaxiumHealth) ++hurt;
    EXPECT_GT(hurt, 0);
    // On its way it picked up a booster, a shield and the super mode.
    EXPECT_EQ(main->getComponent<ShieldControl>()->invu, 1);
    EXPECT_TRUE(main->getComponent<CharacterHandleWeapon>()->IsSuper());
    EXPECT_EQ(GUIManager::InstanceRaw()->BoosterBar->Value, 1);
    g.saveScreenshot(::testing::TempDir() + "ship_range_drag.png");
    engine::Input::touchUp(1);
    // One frame with the finger up lets the release be handled before the input is reset.
    world.step(Frame);
    engine::Input::reset();
}
