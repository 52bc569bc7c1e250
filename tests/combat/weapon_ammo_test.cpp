/*
 * Steps an automatic or semi-automatic weapon frame by frame with a magazine on the same scene
 * object, and checks how shots, shortages and refills follow one another. `magazine` builds the
 * pair; the tests then either drive the weapon through `InputStart` or call the magazine directly.
 * Time counts in ticks of 1/64 s, and the weapon's fire-rate factor shortens the reload and the
 * refill alike. Listeners on the hooks record what happened and in which frame.
 */
#include "combat/weapon_ammo.h"

#include <gtest/gtest.h>

#include "combat/weapon_support.h"

using namespace VexaEngine::Space;
using weapon_test::WeaponField;

namespace {
// A power of two, so the times below are whole numbers of ticks: at factor 2 a reload of 0.125 s
// takes 8 / 2 = 4 ticks and a refill of 0.5 s takes 32 / 2 = 16.
constexpr float Tick = 1.0f / 64;

// Two components of one scene object; the struct does not own them.
struct Magazine {
    Weapon* weapon;
    WeaponAmmo* ammo;
};

/// An `Auto` weapon shooting every `reload` seconds at fire-rate factor 2, with a magazine beside it.
Magazine magazine(int stock, int refill, float restoreTime, ConditionRestoreAmmo condition, float reload) {
    Weapon& w = weapon_test::weapon();
    w.typeFire = TypeFire::Auto;
    w.timeReload = reload;
    w.FactorSpeed(2);
    auto& a = w.sceneObject().addComponent<WeaponAmmo>();
    a.initStorage = stock;
    a.quantityRestoreEachTime = refill;
    a.timeToRestore = restoreTime;
    a.conditonRestore = condition;
    // Comes after the fields are set, so the magazine starts from this stock and not from its
    // defaults.
    a.onRespawn();
    w.init();
    return {&w, &a};
}
}  // namespace

TEST(WeaponAmmo, AnEmptyMagazineRestartsTheWeaponOnTheRefillWithItsReactiveRecord) {
    WeaponField field;
    Magazine m = magazine(10, 10, 0.5f, ConditionRestoreAmmo::Zero, 0.125f);
    m.weapon->restartOnRestoreAmmo = true;
    std::vector<int> frames;
    std::vector<bool> reactive;
    int frame = 0;
    m.weapon->onUse.addListener([&] {
        // Captures the outer `frame` by reference, and the stepping loop uses that same variable,
        // so each shot is filed under the frame it happened in.
        frames.push_back(frame);
        reactive.push_back(m.weapon->ReActive());
    });
    int notEnough = 0, idle = 0;
    m.ammo->onNotEnough.addListener([&] { ++notEnough; });
    m.weapon->onIdle.addListener([&] { ++idle; });
    field.world.step(Tick);

    m.weapon->InputStart();
    // Counted from the first shot, ten shots span 36 frames and a refill 16, so the 11th shot
    // comes near frame 52 and the 21st near 104. The third magazine would last until about frame
    // 140, so the loop ends amid shooting, after two shortages.
    for (frame = 1; frame <= 120; ++frame) field.world.step(Tick);
    // Stops the test before the checks below index up to `frames[20]`.
    ASSERT_GE(frames.size(), 21u);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(frames[i] - frames[i - 1], 4);  // 0.125 s at factor 2
    EXPECT_NEAR(frames[10] - frames[9], 16, 1);  // one refill time of 0.5 s at factor 2
    for (int i = 11; i < 20; ++i) EXPECT_EQ(frames[i] - frames[i - 1], 4);
    EXPECT_NEAR(frames[20] - frames[19], 16, 1);
    EXPECT_FALSE(reactive[9]);
    EXPECT_TRUE(reactive[10]);  // the first shot after the refill
    EXPECT_FALSE(reactive[11]);
    EXPECT_EQ(notEnough, 2);
    EXPECT_EQ(idle, 2);  // waiting, not stopped
    EXPECT_EQ(m.weapon->CurrentState(), WeaponState::WeaponReloading);
}

TEST(WeaponAmmo, WithoutRestartAShortMagazineStopsTheWeapon) {
    WeaponField field;
    Magazine m = magazine(3, 3, 0.5f, ConditionRestoreAmmo::Zero, 0.125f);
    weapon_test::Shots shots(*m.weapon);
    field.world.step(Tick);
    m.weapon->InputStart();
    // The three shots span 8 ticks and the refill 16, so 60 ticks leave ample room for a restart
    // that must not come.
    field.world.step(Tick, 60);
    EXPECT_EQ(shots.count, 3);
    EXPECT_EQ(m.weapon->CurrentState(), WeaponState::WeaponIdle);
    EXPECT_EQ(m.ammo->storageBullet, 3);  // refilled, but nobody restarts it
    EXPECT_TRUE(m.weapon->isReady());
}

TEST(WeaponAmmo, NotEnoughFiresItsHookOnEveryCallAndTakesNothing) {
    WeaponField field;
    // This test never steps the world, so no refill can change the stock between calls.
    Magazine m = magazine(0, 1, 1, ConditionRestoreAmmo::Zero, 0.1f);
    int notEnough = 0, empty = 0;
    m.ammo->onNotEnough.addListener([&] { ++notEnough; });
    m.ammo->onEmptyStorage.addListener([&] { ++empty; });
    EXPECT_FALSE(m.ammo->EnoughToFire(1));
    EXPECT_FALSE(m.ammo->EnoughToFire(1));
    EXPECT_EQ(notEnough, 2);
    EXPECT_EQ(m.ammo->storageBullet, 0);
    EXPECT_FALSE(m.weapon->isReady());
    m.ammo->changeStorage(2);
    EXPECT_TRUE(m.ammo->EnoughToFire(2));
    // 2 - 3 = -1 also shows that the successful `EnoughToFire(2)` above took nothing: it checks
    // the stock and leaves the taking to others.
    m.ammo->changeStorage(-3);  // no lower bound
    EXPECT_EQ(m.ammo->storageBullet, -1);
    EXPECT_EQ(empty, 1);
}

TEST(WeaponAmmo, LimitRestoreHoldsRefillsUntilTheWeaponNextGoesIdle) {
    WeaponField field;
    Magazine m = magazine(5, 1, 0.05f, ConditionRestoreAmmo::SmallerStorage, 0.1f);
    m.weapon->typeFire = TypeFire::Semi;
    m.ammo->limitRestore = 2;
    // Down to 1 of 5. The limit allows two refills of one round, so the stock stops at 3 however
    // long the world runs.
    m.ammo->changeStorage(-4);
    field.world.step(Tick, 60);
    EXPECT_EQ(m.ammo->storageBullet, 3);
    EXPECT_EQ(m.ammo->totalRestore, 2);
    // The shot takes 3 to 2, and with the count back at 0 two more refills bring it to 4.
    m.weapon->InputStart();  // one shot, then idle: the count starts again
    EXPECT_EQ(m.ammo->totalRestore, 0);
    field.world.step(Tick, 60);
    EXPECT_EQ(m.ammo->storageBullet, 4);

    m.ammo->limitRestore = WeaponAmmo::NoLimit;
    // The count is set equal to the limit, which would stop refills for an ordinary limit such as
    // the 2 above.
    m.ammo->totalRestore = WeaponAmmo::NoLimit;
    field.world.step(Tick, 60);
    EXPECT_EQ(m.ammo->storageBullet, 5);  // exactly 999999 is no limit
    m.weapon->FactorSpeed(0);
    m.ammo->changeStorage(-5);
    field.world.step(Tick, 60);
    EXPECT_EQ(m.ammo->storageBullet, 0);  // no fire rate, no refill
}
