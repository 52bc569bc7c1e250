// The beam corner of the ship range, built whole with its content templates and drawn off-screen.
#include "level/ship_range_beams.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "combat/character.h"
#include "combat/health.h"
#include "combat/laser_weapon.h"
#include "combat/weapon_lightning.h"
#include "core/load_assets.h"
#include "engine/object/find.h"
#include "engine/render/graphics.h"
#include "engine/util/random.h"
#include "level/ship_range.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {
constexpr float Frame = 1.0f / 60;

// Slots in `lines` can be empty, and unused lines stay as inactive objects, so only present and
// active ones count.
int litLines(const LaserWeapon& l) {
    int n = 0;
    for (auto& line : l.lines)
        if (line && line->sceneObject().activeSelf()) ++n;
    return n;
}
}  // namespace

// Lets the whole range run for 120 frames, two seconds, and then inspects the state of each beam
// weapon once.
TEST(ShipRangeBeams, TheBeamShipsSplitAndChainThroughTheirDronesAndTheEnemyLaserHunts) {
    CleanRun run;
    // A fixed seed repeats the same random choices, so the counts below do not vary between runs.
    engine::Random::setSeed(3);
    // The range is built from content templates, whose types have to be registered before
    // buildShipRange reads them.
    VexaEngine::Tools::registerContentTypes();
    engine::testing::World world;
    auto& g = engine::Graphics::offscreen(world.runtime(), 270, 480);
    buildShipRange(world.scene());
    world.step(Frame, 120);

    engine::SceneObject* laserShip = engine::SceneObject::find("LaserShip");
    ASSERT_NE(laserShip, nullptr);
    auto* laser = laserShip->getComponentInChildren<LaserWeapon>();
    ASSERT_NE(laser, nullptr);
    // One beam to the first drone plus two from there make 3 lit lines, and as many lines with an
    // end point.
    EXPECT_EQ(litLines(*laser), 3) << "one beam, split in two on the first drone";
    EXPECT_EQ(laser->lineHaveEndPoint.size(), 3u);

    engine::SceneObject* stormShip = engine::SceneObject::find("StormShip");
    ASSERT_NE(stormShip, nullptr);
    auto* storm = stormShip->getComponentInChildren<WeaponLightning>();
    ASSERT_NE(storm, nullptr);
    // Counts only the links that hold a target; a link without one is not part of the chain.
    int linked = 0;
    for (auto& link : storm->anchorLightning) linked += link->target ? 1 : 0;
    EXPECT_EQ(linked, 3);
    const Health& stormHealth = *stormShip->getComponent<Health>();
    EXPECT_LT(stormHealth.currentHealth, stormHealth.MaxiumHealth) << "it pays for its strikes";

    // Drones share one name, so all Health components are scanned; at least 5 must have lost
    // health to the beams.
    int hurt = 0;
    for (Health* h : engine::findObjectsOfType<Health>())
        if (h->sceneObject().name() == "Drone" && h->currentHealth < h->MaxiumHealth) ++hurt;
    EXPECT_GE(hurt, 5);

    engine::SceneObject* enemy = engine::SceneObject::find("LaserEnemy");
    ASSERT_NE(enemy, nullptr);
    auto* focus = enemy->getComponentInChildren<ComplexLaserWeapon>();
    ASSERT_NE(focus, nullptr);
    // Any state but idle will do, since the exact phase after two seconds is not what matters
    // here.
    EXPECT_NE(focus->CurrentState(), WeaponState::WeaponIdle);
    g.saveScreenshot(::testing::TempDir() + "ship_range_beams.png");
}
