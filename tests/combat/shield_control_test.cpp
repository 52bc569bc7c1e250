// Shields on a real plane with a real health, stepped through real frames on the real time groups.
#include "combat/shield_control.h"

#include <gtest/gtest.h>

#include "combat/combat_support.h"
#include "screens/hud_manager.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::ship;

namespace {
// A quarter second has no rounding error in binary, so step counts turn into exact times: 4 steps
// make one second and 40 make the 10 s that a main shield lasts.
constexpr float Step = 0.25f;

// The scene for each test: a time group, a HUD box that knows the "Shield" status, and a plane
// with its shield component. The pointers refer to parts of the scene and own nothing.
struct ShieldField {
    Field field;
    VexaEngine::Timer::TimeController* global = nullptr;
    GUIManager* hud = nullptr;
    BoxStatusPlane* box = nullptr;
    Health* health = nullptr;
    ShieldControl* shields = nullptr;

    ShieldField() {
        auto& keeper = field.world.add<VexaEngine::Timer::TimeKeeper>("Time");
        // Kept in a member because the pause test sets this group's scale to 0 and back to 1.
        global = &engine::SceneObject::create("Global", keeper.transform())
                      .addComponent<VexaEngine::Timer::TimeController>();
        global->nameGroup = "Global";
        keeper.addTimerGroup(global);
        hud = &field.world.add<GUIManager>("HUD");
        box = &field.world.add<BoxStatusPlane>("Status");
        box->database.resize(1);
        box->database[0].id = "Shield";
        hud->boxStatus = box;
        auto& look = engine::SceneObject::create("ShieldLook");
        look.setActive(false);
        auto& extraLook = engine::SceneObject::create("ExtraLook");
        extraLook.setActive(false);
        health = &ship("Plane", 100, {1, -3, 0});
        auto& o = health->sceneObject();
        // While the object is inactive the component can be added with its fields still empty;
        // switching the object on afterwards lets it start with both looks in place.
        o.setActive(false);  // the editor data comes before creation
        shields = &o.addComponent<ShieldControl>();
        shields->shieldObject = &look;
        shields->extraShield.push_back({&extraLook, 10, {}, 0});
        o.setActive(true);
        field.world.step(Step);
    }
    // Counts the status entries on show, not the raises, so a refreshed shield that was announced
    // twice would give 2.
    int statuses() const {
        int n = 0;
        for (const StatusInfo* s : box->cacheData) n += s->id == "Shield";
        return n;
    }
};
}  // namespace

TEST(ShieldControl, ARefreshRestartsTheTimeAndAnnouncesOnce) {
    ShieldField f;
    ASSERT_TRUE(f.shields->currentShield);
    EXPECT_FALSE(f.shields->currentShield->activeSelf());
    f.shields->activeShield();
    EXPECT_TRUE(f.health->invulnerable);
    f.field.world.step(Step, 16);  // 4 s
    // The first raise has 6 s left here. `invu` counts shields that are up, so raising the same
    // one again leaves it at 1.
    f.shields->activeShield();
    EXPECT_EQ(f.shields->invu, 1);
    EXPECT_EQ(f.statuses(), 1);
    // This is 13 s after the first raise, so a refresh that failed to restart the time would
    // already have dropped the shield.
    f.field.world.step(Step, 36);  // 9 s after the second raise
    // The look follows the plane.
    f.health->transform().setPosition({2, 2, 0});
    f.field.world.step(Step, 2);
    EXPECT_EQ(f.shields->currentShield->transform().position(), (engine::Vector3{2, 2, 0}));
    EXPECT_TRUE(f.health->invulnerable);
    EXPECT_TRUE(f.shields->currentShield->activeSelf());
    // 36 + 2 + 2 steps bring the time since the second raise to exactly 10 s.
    f.field.world.step(Step, 2);
    EXPECT_FALSE(f.health->invulnerable);
    EXPECT_EQ(f.shields->invu, 0);
    EXPECT_FALSE(f.shields->currentShield->activeSelf());
}

TEST(ShieldControl, MainAndExtraKeepThePlaneSafeUntilTheLaterFalls) {
    ShieldField f;
    f.shields->activeShield();
    f.shields->activeShieldExtra(0, 3);
    f.shields->activeShieldExtra(5, 3);  // no such shield: nothing
    EXPECT_EQ(f.shields->invu, 2);
    EXPECT_EQ(f.statuses(), 1);  // the extra one is not on the HUD
    // 3.5 s have passed: the extra shield's 3 s are over, the main one's 10 s are not.
    f.field.world.step(Step, 14);
    EXPECT_EQ(f.shields->invu, 1);
    EXPECT_TRUE(f.health->invulnerable);
    f.field.world.step(Step, 28);
    EXPECT_FALSE(f.health->invulnerable);
}

TEST(ShieldControl, NoneRunsDownWhilePaused) {
    ShieldField f;
    f.shields->activeShield();
    f.global->TimScale(0);
    // 20 s of frames, twice the shield's life, at scale 0.
    f.field.world.step(Step, 80);
    EXPECT_NEAR(f.shields->currentDuration, 10, 1e-4f);
    EXPECT_TRUE(f.health->invulnerable);
    f.global->TimScale(1);
    f.field.world.step(Step, 40);
    EXPECT_FALSE(f.health->invulnerable);
}

TEST(ShieldControl, AFlagSetByOthersOutlivesTheShields) {
    ShieldField f;
    f.health->invulnerable = true;  // a start grace, say
    // With no shield up, the component must not clear a flag it did not set.
    f.field.world.step(Step, 8);
    EXPECT_TRUE(f.health->invulnerable);
    f.shields->activeShield();
    f.field.world.step(Step, 42);
    EXPECT_EQ(f.shields->invu, 0);
    EXPECT_TRUE(f.health->invulnerable);
}

TEST(ShieldControl, ARespawnDropsEveryShieldAtOnce) {
    ShieldField f;
    f.shields->activeShield();
    f.shields->activeShieldExtra(0, 5);
    // No frame is stepped after this call, so the checks below hold only if the call itself takes
    // the shields down.
    f.shields->onRespawn();
    EXPECT_EQ(f.shields->invu, 0);
    EXPECT_FALSE(f.health->invulnerable);
    EXPECT_FALSE(f.shields->currentShield->activeSelf());
    EXPECT_FALSE(f.shields->extraShield[0].currentShield->activeSelf());
    f.shields->activeShield();  // raised again, it counts and shows again
    EXPECT_EQ(f.shields->invu, 1);
}
