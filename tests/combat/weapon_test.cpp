/*
 * Drives single weapons through their states with input calls, animation events and stepped time.
 * Input can fire a shot within the call itself, while reloads, turning and dropped targets need
 * the field to step. Most tests count shots with a listener and read the state beside it, so a
 * shot that is missing and one too many both show. Other tests cover turrets that turn towards a
 * target, blocks of extra damage kept by id, the speed factors and what the owner is told.
 */
#include "combat/weapon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/weapon_support.h"

using namespace VexaEngine::Space;
using weapon_test::AttackLog;
using weapon_test::Shots;
using weapon_test::WeaponField;

namespace {
// A power of two is exact in floating point, so repeated steps add up to 0.25 s without rounding
// and a shot falls on a known step.
constexpr float Sixteenth = 1.0f / 16;
}

TEST(Weapon, SemiNormalFiresOneShotPerStartAndEndsIdle) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    Shots shots(w);
    int idle = 0;
    w.onIdle.addListener([&] { ++idle; });
    AttackLog attacks;
    field.world.step();

    w.InputStart();
    EXPECT_EQ(shots.count, 1);
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponIdle);
    EXPECT_EQ(idle, 1);
    EXPECT_FALSE(w.IsFirstActive());
    ASSERT_EQ(attacks.events.size(), 1u);
    EXPECT_EQ(attacks.events[0].status, AttackStatus::Running);
    EXPECT_EQ(attacks.events[0].owner, nullptr);  // no owner yet

    // Ten steps, 0.625 s, without a new start bring no second shot.
    field.world.step(Sixteenth, 10);
    EXPECT_EQ(shots.count, 1);
    w.InputStart();
    EXPECT_EQ(shots.count, 2);
    EXPECT_EQ(idle, 2);
}

TEST(Weapon, AutoShootsOncePerReloadAtItsFactorsAndHaltsWithItsGroup) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    w.typeFire = TypeFire::Auto;
    w.timeReload = 0.5f;
    // The factor divides the reload: 0.5 s / 2 = 0.25 s, or four steps of a sixteenth.
    w.FactorSpeed(2);
    Shots shots(w);
    field.world.step(Sixteenth);

    w.InputStart();
    EXPECT_EQ(shots.count, 1);
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponReloading);
    // Three steps are too few and the fourth fires, so each round pins the shot to one step. Four
    // rounds after the first shot make five.
    for (int quarter = 1; quarter <= 4; ++quarter) {
        field.world.step(Sixteenth, 3);
        EXPECT_EQ(shots.count, quarter);
        field.world.step(Sixteenth);  // 0.25 s of group time
        EXPECT_EQ(shots.count, quarter + 1);
    }
    field.global->TimScale(0);
    // Two seconds pass in the world but none in the weapon's time group, so the reload stands
    // still.
    field.world.step(Sixteenth, 32);
    EXPECT_EQ(shots.count, 5);
    field.global->TimScale(1);
    // The halted reload still had its whole 0.25 s to run, so the next shot takes four full steps.
    field.world.step(Sixteenth, 4);
    EXPECT_EQ(shots.count, 6);

    w.InputStop();
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponIdle);
    // Long enough for two more shots had the weapon not stopped.
    field.world.step(Sixteenth, 8);
    EXPECT_EQ(shots.count, 6);
}

// A weapon that reloads first waits 0.1 s before its first shot, whatever its normal reload time.
// Both factors divide that wait: 0.1 / (2 * 2) = 0.025 s. If either factor is zero the reload
// never ends.
TEST(Weapon, FirstReloadAndStoppedFactors) {
    struct Case {
        float factor, factorWeapon;
        float firstShotAfter;  // < 0: never
    };
    for (const Case c :
         {Case{1, 1, 0.1f}, Case{2, 1, 0.05f}, Case{2, 2, 0.025f}, Case{0, 1, -1}, Case{1, 0, -1}}) {
        // Packs both factors into one number for the failure message: factors 2 and 1 show as 21.
        SCOPED_TRACE(c.factor * 10 + c.factorWeapon);
        WeaponField field;
        Weapon& w = weapon_test::weapon();
        w.typeFire = TypeFire::Auto;
        w.startWithReloadFirst = true;
        w.timeReload = 1;
        w.FactorSpeed(c.factor);
        w.FactorSpeedWeapon(c.factorWeapon);
        Shots shots(w);
        field.world.step(0.005f);
        w.InputStart();
        EXPECT_EQ(w.CurrentState(), WeaponState::WeaponReloading);
        EXPECT_EQ(shots.count, 0);
        float at = -1;
        // Runs for at most 0.5 s, five times the longest first wait expected, and ends at the
        // first shot.
        for (int frame = 1; frame <= 100 && at < 0; ++frame) {
            field.world.step(0.005f);
            if (shots.count) at = 0.005f * static_cast<float>(frame);
        }
        if (c.firstShotAfter < 0) {
            EXPECT_EQ(shots.count, 0);
            EXPECT_EQ(w.CurrentState(), WeaponState::WeaponReloading);
        } else {
            // A shot can only fall on a frame, so the tolerance is just over one frame of 0.005 s.
            EXPECT_NEAR(at, c.firstShotAfter, 0.0051f);
            // Later reloads use the weapon's reload time, not the first one's.
            EXPECT_NEAR(w._currentTimReload, 1.0f, 0.02f);
        }
    }
}

TEST(Weapon, AnimationWaitWaitsForTheOwnersEvents) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    w.typeFire = TypeFire::Auto;
    w.typeBehaviour = BehaviourType::AnimationWait;
    w.timeReload = 0.1f;
    Shots shots(w);
    std::vector<std::string> heard;
    // The first shot may use a different machine from the later ones, so both are heard and the
    // list shows the order across them.
    for (AnimationMachine* m : {&w.firstMachine, &w.machine}) {
        m->onUse.addListener([&] { heard.push_back("use"); });
        m->onReload.addListener([&] { heard.push_back("reload"); });
    }
    field.world.step();

    w.onTrigger("Shoot");  // idle: ignored
    EXPECT_EQ(shots.count, 0);
    w.InputStart();
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponUse);
    EXPECT_EQ(shots.count, 0);  // waits for "Shoot"
    w.onTrigger("Shoot");
    EXPECT_EQ(shots.count, 1);
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponUse);  // waits for "ShootDone"
    w.onTrigger("ShootDone");
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponReloading);
    // One second is ten times the reload time, so a timer would have ended the reload long before.
    field.world.step(0.1f, 10);  // the reload waits for its event, not for the timer
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponReloading);
    w.onTrigger("ReloadDone");
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponUse);
    w.onTrigger("Shoot");
    EXPECT_EQ(shots.count, 2);
    // One entry for each time a state is entered; the second shot has not reached its reload yet.
    EXPECT_EQ(heard, (std::vector<std::string>{"use", "reload", "use"}));

    // Without a reload animation the reload runs on the timer.
    w.machine.AnimReload.clear();
    w.onTrigger("ShootDone");
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponReloading);
    // 0.15 s is just past the 0.1 s reload, and no "ReloadDone" is sent.
    field.world.step(0.05f, 3);
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponUse);
}

namespace {
/// A turret: the weapon under a turning anchor at the origin.
struct Turret {
    Weapon* weapon;
    engine::SceneObject* anchor;
};

// Builds an automatic weapon that fires only at a target and only once it faces it. The weapon is
// a child of the anchor and turns with it. A parent can be given so that the turret sits under a
// mirrored hull.
Turret turret(const std::string& name, engine::Transform* parent = nullptr) {
    auto& anchor =
        parent ? engine::SceneObject::create("Barrel", *parent) : engine::SceneObject::create("Barrel");
    Weapon& w = weapon_test::weapon(name, &anchor.transform());
    w.typeFire = TypeFire::Auto;
    w.timeReload = 0.5f;
    w.needTargetToFire = true;
    w.requireFaceTargetToFire = true;
    w.anchorRotation = &anchor;
    w.rotationSpeedd = 4;
    return {&w, &anchor};
}

/// Where the anchor's up points in the world, mirrors included.
engine::Vector2 facing(const engine::SceneObject& anchor) {
    const engine::Transform& t = anchor.transform();
    // Carries a point through the whole transform and takes away the position, because a rotation
    // alone would miss a negative scale in a parent.
    return (t.transformPoint({0, 1, 0}) - t.position()).xy().normalized();
}
}  // namespace

// Both turrets turn fully towards their target, and only the one 15 units away may fire. The other
// target, at 25, lies beyond the aim ray, so good aim alone does not unlock the weapon.
TEST(Weapon, FacingTheTargetUnlocksFireOnlyWithinTheAimRay) {
    for (const float distance : {15.0f, 25.0f}) {
        SCOPED_TRACE(distance);
        WeaponField field;
        Turret t = turret("Turret");
        Shots shots(*t.weapon);
        int turns = 0;
        t.weapon->onStartRotate.addListener([&] { ++turns; });
        // The target is along x while the barrel starts along y, so a quarter turn is needed
        // before any shot.
        engine::SceneObject& enemy = weapon_test::target("Target", {distance, 0, 0});
        field.world.step();
        t.weapon->addTargetDirection(&enemy);
        EXPECT_TRUE(t.weapon->Rotating());
        t.weapon->InputStart();
        EXPECT_EQ(turns, 1);
        // The start is remembered rather than refused: the weapon waits for the turn and then
        // fires without another input.
        EXPECT_TRUE(t.weapon->WaitingRotate());
        field.world.step(1.0f / 60, 180);
        EXPECT_LT(engine::Vector2::angle(facing(*t.anchor), {1, 0}), 1.0f);
        if (distance < 20) {
            EXPECT_TRUE(t.weapon->UnlockFire());
            // Five shots at 0.5 s apart span 2 s of the 3 s, which leaves up to a second for the
            // turn.
            EXPECT_GE(shots.count, 5);
        } else {
            EXPECT_FALSE(t.weapon->UnlockFire());
            EXPECT_EQ(shots.count, 0);
        }
    }
}

TEST(Weapon, AMirroredTurretStillFacesItsTarget) {
    WeaponField field;
    auto& hull = engine::SceneObject::create("Hull");
    // Under this scale a turn in local space runs the other way in the world, so an aim worked out
    // without the mirror would end on the wrong side.
    hull.transform().setLocalScale({-1, 1, 1});
    Turret t = turret("Turret", &hull.transform());
    t.weapon->requireFaceTargetToFire = false;
    engine::SceneObject& enemy = weapon_test::target("Target", {-6, 8, 0});
    t.weapon->addTargetDirection(&enemy);
    field.world.step(1.0f / 60, 120);
    const engine::Vector2 towards = engine::Vector2(-6, 8).normalized();
    EXPECT_LT(engine::Vector2::angle(facing(*t.anchor), towards), 1.0f);
}

TEST(Weapon, OfTwoWeaponsOnOneAnchorOnlyTheFirstTurnsIt) {
    WeaponField field;
    Turret t = turret("Left");
    t.weapon->requireFaceTargetToFire = false;
    Weapon& second = weapon_test::weapon("Right", &t.anchor->transform());
    second.typeFire = TypeFire::Auto;
    second.timeReload = 0.25f;
    second.anchorRotation = t.anchor;
    second.directionTargetDefault = {0, -1};
    second.comebackDefaultWhenStop = true;
    // The second weapon is set to turn the anchor down to its default direction, so if it had a
    // say the aim check below would fail.
    second.rotating = true;
    Shots secondShots(second);
    engine::SceneObject& enemy = weapon_test::target("Target", {8, 0, 0});
    t.weapon->addTargetDirection(&enemy);
    // This frame comes before the second weapon's start, so the anchor is already taken when it
    // fires.
    field.world.step();
    second.InputStart();
    EXPECT_EQ(secondShots.count, 1);
    // Two seconds would be enough for eight of the second weapon's 0.25 s reloads.
    field.world.step(1.0f / 60, 120);
    // The first weapon marks the anchor as taken by putting its own name and "[block]" in front of
    // the anchor's name. Code that looks the anchor up by its old name will no longer find it.
    EXPECT_EQ(t.anchor->name(), "Left[block]Barrel");
    EXPECT_LT(engine::Vector2::angle(facing(*t.anchor), {1, 0}), 1.0f);  // the first weapon's aim
    EXPECT_EQ(secondShots.count, 1);  // the second one's reload is held too
}

TEST(Weapon, ExtraDamageUnderAnIdIsAddedAndRemovedAsOneBlock) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    const std::vector<DamageExtra> pair{{DamageType::PecentHp, 5}, {DamageType::PecentMaxHp, 7}};
    auto types = [&] {
        std::vector<int> out;
        for (const DamageExtra& e : w.extraDamage) out.push_back(static_cast<int>(e.type));
        return out;
    };

    w.addDamageExtra(pair, "skill");
    // The entry holds the block's first index and its length. Index 0 is the weapon's own damage,
    // so the pair starts at 1.
    EXPECT_EQ(w.extraDamageDict.at("skill"), engine::Vector2(1, 2));
    w.addDamageExtra(pair, "skill");  // already there
    // One entry of its own plus the pair; the repeated id added nothing.
    EXPECT_EQ(w.extraDamage.size(), 3u);
    w.addDamageExtra({{DamageType::PercentCurrentDamage, 1}}, "item");
    w.addDamageExtra({{DamageType::Normal, 9}}, "");
    w.removeExtraDamge("skill");
    // Taking out the two entries at 1 and 2 leaves the weapon's own damage, the item's and the
    // Normal one.
    EXPECT_EQ(types(), (std::vector<int>{0, 1, 0}));
    // Blocks behind a removed one must move down by its length, here from 3 to 1, or the next
    // removal would cut out the wrong entries.
    EXPECT_EQ(w.extraDamageDict.at("item"), engine::Vector2(1, 1));
    w.removeExtraDamge("skill");  // a second removal takes nothing of another id's
    EXPECT_EQ(types(), (std::vector<int>{0, 1, 0}));
    w.addDamageExtra(pair, "skill");  // the id may come back
    // A returning id goes to the end of the list, not to its old place.
    EXPECT_EQ(types(), (std::vector<int>{0, 1, 0, 3, 2}));
    w.removeExtraDamge("item");
    w.removeExtraDamge("skill");
    EXPECT_EQ(types(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(w.extraDamageDict.empty());
}

TEST(Weapon, FactorTableAndReloadTimes) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    w.FactorSpeed(1.5f);
    w.setSpeedFactor("skill", 0.5f);
    // A second value under the same id replaces the first: 1.5 + 1 + 0.25 = 2.75.
    w.setSpeedFactor("skill", 1);
    w.setSpeedFactor("item", 0.25f);
    EXPECT_FLOAT_EQ(w.FactorSpeed(), 2.75f);
    w.removeSpeedFactor("item");
    w.addFactorSpeed(1);
    EXPECT_FLOAT_EQ(w.factorSpeed, 3.5f);
    EXPECT_FLOAT_EQ(w.FactorSpeed(), 4.5f);

    w.timeReload = 0.3f;
    EXPECT_FLOAT_EQ(w.TimeReload(), 0.3f);
    w.isRamdomTimeReload = true;
    w.reloadRamdom = {0.4f, 0.6f};
    // The time is drawn anew on each call, so many draws are checked against the range.
    for (int i = 0; i < 50; ++i) {
        const float t = w.TimeReload();
        EXPECT_GE(t, 0.4f);
        EXPECT_LE(t, 0.6f);
    }
    w.startWithReloadFirst = true;
    w.IsFirstActive(true);
    // The first reload's fixed 0.1 s wins over the random range while the weapon is in its first
    // activity.
    EXPECT_FLOAT_EQ(w.TimeReload(), 0.1f);
    EXPECT_EQ(&w.Machine(), &w.firstMachine);
    w.IsFirstActive(false);
    w.ReActive(true);
    EXPECT_EQ(&w.Machine(), &w.reactiveMachine);
}

TEST(Weapon, WithoutARadarAWeaponThatNeedsATargetStops) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    w.typeFire = TypeFire::Auto;
    w.needTargetToFire = true;
    Shots shots(w);
    int idle = 0;
    w.onIdle.addListener([&] { ++idle; });
    field.world.step();
    // With no target and no radar to find one, the start ends in idle within the call and still
    // raises the idle event once.
    w.InputStart();
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponIdle);
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(shots.count, 0);

    // A target that is switched off is dropped, and an inactive weapon does not start.
    engine::SceneObject& enemy = weapon_test::target("Target", {0, 5, 0});
    // A target given by hand is enough to fire, even without a radar.
    w.addTargetDirection(&enemy);
    w.InputStart();
    EXPECT_EQ(shots.count, 1);
    enemy.setActive(false);  // gone by the next shot: the weapon stops
    field.world.step();
    EXPECT_EQ(w.currentTargetCount(), 0);
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponIdle);
    EXPECT_EQ(shots.count, 1);
    w.sceneObject().setActive(false);
    w.addTargetDirection(&enemy);
    // The target is active again before the start, so the switched-off weapon is what holds back
    // the shot.
    enemy.setActive(true);
    w.InputStart();
    EXPECT_EQ(shots.count, 1);
}

TEST(Weapon, OwnerReceivesTheShotsAnimationTriggersAndTheAttackEvents) {
    WeaponField field;
    auto& ship = combat_test::ship("Ship", 100).sceneObject();
    Character& owner = *ship.getComponent<Character>();
    // Collects what reaches the owner's animation side, through hooks that stand in for real
    // animations.
    std::vector<std::string> triggers;
    for (const char* name : {"Shoot", "Reload"}) {
        TriggerControl control;
        control._trigger = name;
        control.targetTrigger = TargetTrigger::EventHook;
        // The name is captured by value because the loop variable is gone by the time the hook
        // runs.
        control._onTrigger.addListener([&triggers, name] { triggers.push_back(name); });
        owner.machine.triggerInfos.push_back(std::move(control));
    }
    Weapon& w = weapon_test::weapon("Gun", &ship.transform());
    w.typeFire = TypeFire::Auto;
    w.typeBehaviour = BehaviourType::AnimationWait;
    w.Owner(&owner);
    AttackLog attacks;
    field.world.step();
    w.InputStart();
    w.onTrigger("Shoot");
    w.onTrigger("ShootDone");
    // Triggers run from the weapon to its owner as it enters the use and reload states. The
    // `onTrigger` calls above are the animation's answers coming back and are not passed on to the
    // owner.
    EXPECT_EQ(triggers, (std::vector<std::string>{"Shoot", "Reload"}));
    ASSERT_EQ(attacks.events.size(), 1u);
    // The event carries the owner's scene object, not its Character.
    EXPECT_EQ(attacks.events[0].owner, &ship);
    w.triggerToOwner("Shoot");
    EXPECT_EQ(triggers.size(), 3u);
}
