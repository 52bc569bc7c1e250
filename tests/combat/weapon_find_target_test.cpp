/*
 * Checks how a radar finds enemies, hands them out to weapons and takes them back, and how a laser
 * warning follows its ray. Weapons that need a target ask their radar, which keeps a list of found
 * objects with a count of the weapons aiming at each and prefers those with fewer. Characters
 * reach that list through a scan of the level's list or by entering, which the tests cause with
 * `changeState`. The warning tests use no radar: they move an enemy over a wall and watch where
 * the marker stays and when it shows.
 */
#include "combat/weapon_find_target.h"

#include <gtest/gtest.h>

#include "combat/weapon_support.h"
#include "engine/physics/rigidbody.h"
#include "engine/util/log.h"

using namespace VexaEngine::Space;
using weapon_test::EnemyLayer;
using weapon_test::WeaponField;

namespace {
/// An enemy with its health on the "Enemy" layer, listed by the level.
Character& enemy(WeaponField& field, const char* name, engine::Vector3 at, int layer = EnemyLayer) {
    // Being listed is not the same as entering: this helper changes no state, so a radar that has
    // already scanned the level does not learn of the new character until a test calls
    // `changeState`.
    Health& h = combat_test::ship(name, 100, at);
    h.sceneObject().setLayer(layer);
    Character& c = *h.getComponent<Character>();
    field.level->_charList.emplace_back(&c);
    return c;
}

WeaponFindTarget& radar(const char* name = "Radar") {
    auto& r = engine::SceneObject::create(name).addComponent<WeaponFindTarget>();
    // Enemies alone pass this mask; a character on the player's layer is ignored however near it
    // is.
    r.TargetLayer = engine::LayerMask::of(EnemyLayer);
    return r;
}

// Links the weapon to the radar in one direction. The radar's own `weapons` list stays untouched,
// so the weapon gets targets by asking, not by being started.
Weapon& hunter(WeaponFindTarget& r, const char* name) {
    Weapon& w = weapon_test::weapon(name);
    w.typeFire = TypeFire::Auto;
    w.timeReload = 0.2f;
    w.needTargetToFire = true;
    w.Radar = &r;
    return w;
}
}  // namespace

TEST(WeaponFindTarget, WeaponsSharingARadarSpreadOverTheEnemies) {
    WeaponField field;
    Character& near = enemy(field, "Near", {0, 3, 0});
    Character& far = enemy(field, "Far", {0, 6, 0});
    WeaponFindTarget& r = radar();
    Weapon& first = hunter(r, "First");
    Weapon& second = hunter(r, "Second");
    weapon_test::Shots shots(first);
    int handOuts = 0;
    r.onFindTarget.addListener([&] { ++handOuts; });
    field.world.step();

    first.InputStart();
    second.InputStart();
    // Both checks run before another frame, so `InputStart` itself fetches the target. The first
    // weapon takes the nearest enemy; that one then has a count of 1, so the second gets the
    // farther one with 0.
    EXPECT_EQ(first.TargetDirection(), &near.sceneObject());
    EXPECT_EQ(second.TargetDirection(), &far.sceneObject());
    EXPECT_EQ(shots.count, 1);
    EXPECT_EQ(handOuts, 2);
    // Further frames must not add targets or raise the counts, although both weapons keep running.
    field.world.step(1.0f / 60, 10);
    EXPECT_EQ(first.targetDirection.size(), 1u);  // has enough: nothing more
    EXPECT_EQ(r.foundTarget.size(), 2u);
    for (const auto& f : r.foundTarget) EXPECT_EQ(f.countTargeted, 1);
}

TEST(WeaponFindTarget, AWeaponWaitsForATargetAndShootsInTheFrameOneArrives) {
    WeaponField field;
    WeaponFindTarget& r = radar();
    Weapon& w = hunter(r, "Gun");
    weapon_test::Shots shots(w);
    field.world.step();
    // The level list is empty at this point, so the first scan finds nothing and the weapon stays
    // in its start state, waiting.
    w.InputStart();
    EXPECT_EQ(w.CurrentState(), WeaponState::WeaponStart);
    EXPECT_TRUE(w.WaitingTarget());
    field.world.step(1.0f / 60, 5);
    EXPECT_EQ(shots.count, 0);

    Character& c = enemy(field, "Comer", {1, 1, 0});
    Character& listedOnly = enemy(field, "Listed", {0, 2, 0});  // in the level, but it never entered
    // This one enters as well but stands 30 units away, and the next one is near but on the wrong
    // layer; neither may become a target.
    enemy(field, "Outside", {0, 30, 0}).changeState(StateCharacter::AliveInSide);
    enemy(field, "Friend", {1, 2, 0}, weapon_test::PlayerLayer).changeState(StateCharacter::AliveInSide);
    c.changeState(StateCharacter::AliveInSide);
    // A single frame covers the whole chain: the entering character is scanned, handed to the
    // waiting weapon and shot at.
    field.world.step();
    EXPECT_EQ(shots.count, 1);
    ASSERT_EQ(r.foundTarget.size(), 1u);  // only the entering characters were scanned, and one qualifies
    EXPECT_EQ(r.foundTarget[0]._obect.get(), &c.sceneObject());
    // -1 means that the object has no entry.
    EXPECT_EQ(r.foundObject(&listedOnly.sceneObject()), -1);
}

TEST(WeaponFindTarget, DeathsAndReturnsKeepOneEntryPerPartWithItsCount) {
    WeaponField field;
    std::vector<Character*> enemies;
    for (int i = 0; i < 3; ++i)
        enemies.push_back(
            &enemy(field, ("Enemy" + std::to_string(i)).c_str(), {static_cast<float>(i), 4, 0}));
    WeaponFindTarget& r = radar();
    Weapon& a = hunter(r, "A");
    Weapon& b = hunter(r, "B");
    field.world.step();
    a.InputStart();
    b.InputStart();
    // Even rounds take enemy 2 and odd rounds enemy 1. Of every four rounds the first two also
    // kill and the last two only switch off, so both enemies go through both ways of leaving.
    for (int round = 0; round < 50; ++round) {
        // Switched off (the next hand-out rescans the whole level) or killed (its entry goes at once).
        Character& c = *enemies[round % 2 == 0 ? 2 : 1];
        c.sceneObject().setActive(false);
        if (round % 4 < 2) c.changeState(StateCharacter::Death);
        field.world.step();
        c.sceneObject().setActive(true);
        c.changeState(StateCharacter::AliveInSide);
        field.world.step();
    }
    r.findTargetMinDistance(&a);  // the rescan due for the last return
    // A return that was added twice would give more than 3, and one that was lost fewer.
    ASSERT_EQ(r.foundTarget.size(), 3u);
    for (Character* c : enemies) EXPECT_GE(r.foundObject(&c->sceneObject()), 0);
    // After all the losses both weapons hold one target again, and not the same one.
    EXPECT_EQ(a.currentTargetCount(), 1);
    EXPECT_EQ(b.currentTargetCount(), 1);
    EXPECT_NE(a.TargetDirection(), b.TargetDirection());
    const int held =
        r.foundTarget[static_cast<std::size_t>(r.foundObject(&enemies[0]->sceneObject()))].countTargeted;
    EXPECT_GE(held, 1);  // enemy 0 never left: its count survives the rescans
}

TEST(WeaponFindTarget, AGroupNeedingTwoTargetsPassesOneToEachChild) {
    WeaponField field;
    Character& near = enemy(field, "Near", {0, 2, 0});
    Character& far = enemy(field, "Far", {0, 5, 0});
    WeaponFindTarget& r = radar();
    auto& group = weapon_test::weapon<WeaponGroup>("Group");
    group.typeFire = TypeFire::Auto;
    group.needTargetToFire = true;
    group.Radar = &r;
    for (const char* name : {"Left", "Right"})
        group.weapons.emplace_back(&weapon_test::weapon(name, &group.transform()));
    // Called once the children are in the list, so the group is set up with both of them.
    group.init();
    field.world.step();

    // It already holds the nearest candidate: the hand-out passes over it instead of giving up.
    group.Weapon::addTargetDirection(&near.sceneObject());
    // The group needs two and holds one, so one more is handed out. The qualified call above gave
    // "Near" to the group alone, which leaves the first child empty and ready to take "Far".
    r.RequestTarget(&group);
    EXPECT_EQ(group.targetDirection.size(), 2u);
    EXPECT_EQ(group.weapons[0]->TargetDirection(), &far.sceneObject());

    WeaponGroup& fresh = weapon_test::weapon<WeaponGroup>("Fresh");
    fresh.needTargetToFire = true;
    for (const char* name : {"A", "B"})
        fresh.weapons.emplace_back(&weapon_test::weapon(name, &fresh.transform()));
    fresh.init();
    // Dropping the entries also drops the counts left by the first group; the two flags then make
    // the next request scan the level again. With even counts, distance decides the order.
    r.foundTarget.clear();
    r.isDirty = r.refreshChar = true;
    r.RequestTarget(&fresh);
    // One target for each child.
    EXPECT_EQ(fresh.countTargetNeeded(), 2);
    EXPECT_EQ(fresh.weapons[0]->TargetDirection(), &near.sceneObject());
    EXPECT_EQ(fresh.weapons[1]->TargetDirection(), &far.sceneObject());
    // "Near" is now in the group's list twice, 2 + 1 = 3: a repeated target is not filtered out
    // here.
    fresh.addTargetDirection(&near.sceneObject());  // every child has enough: only the group keeps it
    EXPECT_EQ(fresh.targetDirection.size(), 3u);
    EXPECT_EQ(fresh.weapons[0]->targetDirection.size(), 1u);
}

TEST(WeaponFindTarget, AutoStartAndStopTargetingWhenStopped) {
    WeaponField field;
    Character& c = enemy(field, "Enemy", {0, 3, 0});
    WeaponFindTarget& r = radar();
    r.autoStartWeaponWhenFindTarget = true;
    Weapon& w = hunter(r, "Gun");
    w.stopTargetingWhenstop = true;
    // Puts the weapon on the radar's own list, which the automatic start works from; the test
    // never calls `InputStart`.
    r.weapons.emplace_back(&w);
    weapon_test::Shots shots(w);
    field.world.step();
    EXPECT_EQ(shots.count, 1);  // the radar's own pass started it
    EXPECT_EQ(w.TargetDirection(), &c.sceneObject());
    // With `stopTargetingWhenstop` the stop undoes the link from both sides: the radar forgets the
    // weapon, and the weapon loses its radar and its targets.
    w.InputStop();
    EXPECT_TRUE(r.weapons.empty());
    EXPECT_EQ(w.Radar.get(), nullptr);
    EXPECT_TRUE(w.targetDirection.empty());
    EXPECT_FALSE(WeaponFindTarget::checkTargeted(&c.sceneObject(), &w));
}

// ---- laser warning --------------------------------------------------------------------------------------

namespace {
// Pointers into the scene, not owned: the component under test, the marker it moves, and the wall
// its ray hits.
struct Warning {
    WarningLaserFollowDirection* follow;
    engine::SceneObject* marker;
    engine::SceneObject* ground;
};

/// An enemy at (0, 5) facing down at a wall at the origin, with its warning marker hidden.
Warning warning() {
    auto& e = engine::SceneObject::create("Laser");
    e.transform().setPosition({0, 5, 0});
    auto& body = e.addComponent<engine::Rigidbody2D>();
    body.setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& box = e.addComponent<engine::BoxCollider2D>();
    // As a trigger the box reports contact without pushing; the first test later moves the wall
    // onto it to hide the marker.
    box.setIsTrigger(true);
    auto& marker = engine::SceneObject::create("Marker");
    marker.setActive(false);
    auto& w = e.addComponent<WarningLaserFollowDirection>();
    w.maskCam = engine::LayerMask::of(weapon_test::PlayerLayer);
    w.warning = &marker;
    engine::SceneObject& ground = weapon_test::target("Ground", {0, 0, 0});
    // Centred on the origin, the wall reaches from -4 to 4 in x and has its top at y = 0.5, so the
    // ray meets it at each x the first test uses: 0, 1 and -2.
    ground.getComponent<engine::BoxCollider2D>()->setSize({8, 1});
    return {&w, &marker, &ground};
}
}  // namespace

TEST(WarningLaserFollowDirection, FollowsUntilASecondBeforeTheMoveThenFreezesAndShows) {
    WeaponField field;
    Warning w = warning();
    // The following ends one second before the move: 1 - 1 = 0, then 2.5 - 1 = 1.5. The second
    // call replaces the first.
    w.follow->moveAfter(1);
    EXPECT_FLOAT_EQ(w.follow->destinyStart, 0);
    w.follow->moveAfter(2.5f);
    EXPECT_FLOAT_EQ(w.follow->destinyStart, 1.5f);

    field.world.step(0.1f);
    EXPECT_NEAR(w.marker->transform().position().y, 0.0f, 1e-4f);  // half a unit beyond the hit at 0.5
    // The marker is already being placed while hidden, so it appears in the right spot later.
    EXPECT_FALSE(w.marker->activeSelf());
    w.follow->transform().setPosition({1, 5, 0});
    field.world.step(0.1f, 13);  // 1.4 s: still following
    EXPECT_NEAR(w.marker->transform().position().x, 1.0f, 1e-4f);
    EXPECT_FALSE(w.follow->start);
    // 16 frames make 1.6 s, past the 1.5 s mark, so the position is now fixed; the marker is seen
    // to be on two frames later.
    field.world.step(0.1f, 2);
    EXPECT_TRUE(w.follow->start);
    field.world.step(0.1f, 2);
    EXPECT_TRUE(w.marker->activeSelf());
    // The enemy moves from x = 1 to -2, but the marker must keep the 1 it had at the freeze.
    w.follow->transform().setPosition({-2, 5, 0});
    field.world.step(0.1f, 3);
    EXPECT_NEAR(w.marker->transform().position().x, 1.0f, 1e-4f);  // frozen where it was

    // The collider the ray hit reaching the enemy hides the marker.
    w.ground->transform().setPosition({-2, 5, 0});
    field.world.step(0.1f, 2);
    EXPECT_FALSE(w.marker->activeSelf());

    // Clears both the frozen state and the elapsed time, so the warning can run again from the
    // beginning.
    w.follow->onRespawn();
    EXPECT_FALSE(w.follow->start);
    EXPECT_FLOAT_EQ(w.follow->timeSinceStart, 0);
}

TEST(WarningLaserFollowDirection, AWarningThatFreezesBeforeAnyHitShowsNoMarker) {
    WeaponField field;
    Warning w = warning();
    // With the wall off, the ray has nothing to hit, so the marker never gets a position.
    w.ground->setActive(false);
    w.follow->moveAfter(1.5f);
    // 1 s of frames, well past the freeze at 1.5 - 1 = 0.5 s.
    field.world.step(0.1f, 10);
    EXPECT_TRUE(w.follow->start);
    EXPECT_FALSE(w.marker->activeSelf());  // not at the world origin
}
