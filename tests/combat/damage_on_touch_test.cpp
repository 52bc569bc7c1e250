/*
 * Checks contact damage from DamageOnTouch, the IgnoreTimeList that remembers recent hits, and the
 * bolt damage of DamageElectric. Most contact tests place a bullet over an enemy, step frames of
 * 1/60 s and collect hits through onDamageAnother or read the target's health. A hit leaves a
 * record in nextDamageSameObject, whose cool-down holds back the next hit on that object and whose
 * count weakens it. One test drives the list directly, without contacts, to check its order and
 * its lookups.
 */
#include "combat/damage_on_touch.h"

#include <gtest/gtest.h>

#include <map>

#include "combat/combat_support.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/lightning_bolt.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::Frame;
using combat_test::ship;

namespace {
constexpr int BulletLayer = 8, EnemyLayer = 9;

// A bullet: a moving trigger with contact damage aimed at the enemy layer.
DamageOnTouch& bullet(engine::Vector3 at, int base = 10) {
    auto& o = engine::SceneObject::create("Bullet");
    o.setLayer(BulletLayer);
    o.transform().setPosition(at);
    // A kinematic trigger is not pushed off its target, so the contact lasts and can produce
    // repeat hits.
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    o.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
    auto& d = o.addComponent<DamageOnTouch>();
    d.TargetMaskLayer = engine::LayerMask::of(EnemyLayer);
    d.TakenDamageMask = engine::LayerMask::nothing();
    d.DamageCaused = base;
    return d;
}

// By default the enemy stands at the origin, where most bullets are placed, so they overlap from
// the start without being moved.
Health& enemy(int hp, engine::Vector3 at = {}) {
    Health& h = ship("Enemy", hp, at);
    h.sceneObject().setLayer(EnemyLayer);
    h.sceneObject().addComponent<engine::BoxCollider2D>();
    return h;
}

}  // namespace

// The hit is the base plus its extras, with the fraction dropped at the end. An extra taken from
// the target's health is capped at limitDamage times the base, and a limit of 0 means no cap.
TEST(DamageOnTouch, OneContactDealsBaseTimesFactorsPlusExtras) {
    struct Case {
        const char* what;
        int base;
        float limit;
        std::vector<DamageExtra> extras;
        int maxHp, hp, expected;
    };
    // Worked through in order: 10 + 5 + 50% of 10 = 20; 10% of 1000 is 100, capped at 15, so 25;
    // 50% of 80 is 40, below the cap of 150, so 140; the same 40 uncapped on 10 gives 50; 14.9
    // becomes 14.
    const std::vector<Case> cases = {
        {"flat and percent of the hit",
         10,
         1.5f,
         {{DamageType::Normal, 5}, {DamageType::PercentCurrentDamage, 50}},
         1000,
         1000,
         20},
        {"percent of the maximum, capped", 10, 1.5f, {{DamageType::PecentMaxHp, 10}}, 1000, 1000, 25},
        {"percent of the current health", 100, 1.5f, {{DamageType::PecentHp, 50}}, 1000, 80, 140},
        {"no cap", 10, 0, {{DamageType::PecentHp, 50}}, 1000, 80, 50},
        {"fraction cut off", 10, 1.5f, {{DamageType::Normal, 4.9f}}, 1000, 1000, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field field;
        Health& target = enemy(c.maxHp);
        DamageOnTouch& d = bullet({0, 0, 0}, c.base);
        d.limitDamage = c.limit;
        // The first extra goes into one list and the rest into the other, so the two-extra case
        // shows that both lists count. Each case needs at least one extra for begin() + 1 to be
        // valid.
        d.extraDamageSelf = {c.extras.begin(), c.extras.begin() + 1};
        d.extraDamge = {c.extras.begin() + 1, c.extras.end()};
        std::vector<DamageGivenEvent> given;
        d.onDamageAnother.addListener([&](DamageGivenEvent e) { given.push_back(e); });
        field.world.step(Frame);  // starts the ships; the first physics step may already touch
        target.currentHealth = c.hp;
        // The second frame runs only if the first brought no hit. Two frames are well inside the
        // 0.1 s cool-down, so a repeat hit cannot slip in.
        if (given.empty()) field.world.step(Frame);
        ASSERT_EQ(given.size(), 1u);
        EXPECT_EQ(static_cast<int>(given[0].DamageCaused), c.expected);
        EXPECT_EQ(given[0].Affected, &target.sceneObject());
        EXPECT_EQ(given[0].Instigator, &d.sceneObject());
    }
}

// Each earlier hit takes a quarter of the base off, down to half: 100, 75, 50, then 25 raised to
// the floor of 50. The health of 1000000 keeps the target alive throughout.
TEST(DamageOnTouch, RepeatHitsAfterEachCooldownWeakenToTheFloor) {
    Field field;
    enemy(1000000);
    DamageOnTouch& d = bullet({0, 0, 0}, 100);
    d.factorDamageDecreaseSameObjects = 0.25f;
    d.factorMinDamageDecrease = 0.5f;
    std::vector<int> given;
    d.onDamageAnother.addListener(
        [&](DamageGivenEvent e) { given.push_back(static_cast<int>(e.DamageCaused)); });
    field.world.step(Frame, 40);  // staying contact hits each time the 0.1 s cool-down runs out
    ASSERT_GE(given.size(), 4u);
    EXPECT_EQ(std::vector<int>(given.begin(), given.begin() + 4), (std::vector<int>{100, 75, 50, 50}));
    ASSERT_EQ(d.nextDamageSameObject.size(), 1u);
    // While weakening is on, the record outlives its cool-down, because its count decides how
    // strong the next hit is.
    EXPECT_EQ(d.nextDamageSameObject[0].indexDamaged, static_cast<int>(given.size()));
}

TEST(DamageOnTouch, ABulletInACrowdHitsEachShipAsItWouldHitItAlone) {
    // More ships at once than a bullet usually touches: the records cool down side by side.
    constexpr int Ships = 30;
    Field field;
    std::vector<Health*> ships;
    // The ships all stand on one spot, so the bullet touches them together. Each has a record of
    // its own, and the series 100, 75, 50, 50 must come out per ship, not shared among them.
    for (int i = 0; i < Ships; ++i) ships.push_back(&enemy(1000000));
    DamageOnTouch& d = bullet({0, 0, 0}, 100);
    d.factorDamageDecreaseSameObjects = 0.25f;
    d.factorMinDamageDecrease = 0.5f;
    std::map<engine::SceneObject*, std::vector<int>> given;
    d.onDamageAnother.addListener(
        [&](DamageGivenEvent e) { given[e.Affected].push_back(static_cast<int>(e.DamageCaused)); });
    field.world.step(Frame, 40);
    ASSERT_EQ(given.size(), static_cast<std::size_t>(Ships));
    for (auto& [ship, hits] : given) {
        ASSERT_GE(hits.size(), 4u);
        EXPECT_EQ(std::vector<int>(hits.begin(), hits.begin() + 4), (std::vector<int>{100, 75, 50, 50}));
    }
    ASSERT_EQ(d.nextDamageSameObject.size(), static_cast<std::size_t>(Ships));
    // Switching one ship off must drop its record alone, within a single frame.
    ships[3]->sceneObject().setActive(false);
    field.world.step(Frame);
    EXPECT_EQ(d.nextDamageSameObject.size(), static_cast<std::size_t>(Ships - 1));
}

TEST(DamageOnTouch, ASecondEnterWithinTheCooldownDealsNothing) {
    Field field;
    Health& target = enemy(1000);
    DamageOnTouch& d = bullet({0, 0, 0}, 10);
    int hits = 0;
    d.onDamageAnother.addListener([&](DamageGivenEvent) { ++hits; });
    field.world.step(Frame);
    if (hits == 0) field.world.step(Frame);
    ASSERT_EQ(hits, 1);
    ASSERT_EQ(d.nextDamageSameObject.size(), 1u);
    EXPECT_FLOAT_EQ(d.nextDamageSameObject[0].indexDamaged, 1);
    d.transform().setPosition({5, 0, 0});
    field.world.step(Frame);
    d.transform().setPosition({0, 0, 0});
    field.world.step(Frame);  // back inside 0.05 s later
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(target.currentHealth, 990);
    // Without weakening repeat hits, the record goes with its cool-down, and the next enter hits as the
    // first.
    d.transform().setPosition({5, 0, 0});
    // Ten frames are about 0.17 s, more than the cool-down of 0.1 s. The record is gone by then,
    // so the next hit deals the full 10 again and health goes from 990 to 980.
    field.world.step(Frame, 10);
    EXPECT_TRUE(d.nextDamageSameObject.empty());
    d.transform().setPosition({0, 0, 0});
    field.world.step(Frame, 2);  // a physics step falls in one of them
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(target.currentHealth, 980);
}

// A record goes in two ways here: its object is switched off, or it is destroyed. Enemy b is
// shifted by only 0.2, so the bullet overlaps both and holds two records first.
TEST(DamageOnTouch, RecordsOfObjectsGoneOrSwitchedOffAreDropped) {
    Field field;
    Health& a = enemy(1000, {0, 0, 0});
    Health& b = enemy(1000, {0, 0.2f, 0});
    DamageOnTouch& d = bullet({0, 0, 0}, 10);
    field.world.step(Frame, 2);
    ASSERT_EQ(d.nextDamageSameObject.size(), 2u);
    a.sceneObject().setActive(false);
    engine::Object::destroy(&b.sceneObject());
    field.world.step(Frame, 2);
    EXPECT_TRUE(d.nextDamageSameObject.empty());
}

// The call on one part must reach its sibling on the same object and the part on the child object.
// As parts forward to each other, a part that already lists the object has to stop there, or the
// calls would never end; this also keeps the second call from adding a duplicate.
TEST(DamageOnTouch, IgnoredObjectsReachEveryPartOnceAndAreNeverHit) {
    Field field;
    Health& target = enemy(1000);
    DamageOnTouch& d = bullet({0, 0, 0}, 10);
    auto& second = d.sceneObject().addComponent<DamageOnTouch>();  // two parts that forward to each other
    auto& tip = engine::SceneObject::create("Tip", d.transform()).addComponent<DamageOnTouch>();
    d.IgnoreSceneObject(&target.sceneObject());
    d.IgnoreSceneObject(&target.sceneObject());
    for (DamageOnTouch* part : {&d, &second, &tip}) EXPECT_EQ(part->IgnoreObjects().size(), 1u);
    field.world.step(Frame, 3);
    EXPECT_EQ(target.currentHealth, 1000);
}

// The body has no collider of its own, so the contact comes through the child. It must deal both
// amounts once: 1000 - 100 - 7 = 893.
TEST(DamageOnTouch, ChildPartsHitWithTheirParentFirst) {
    Field field;
    Health& target = enemy(1000, {3, 0, 0});
    auto& body = engine::SceneObject::create("Body");
    body.setActive(false);  // created once its child list is set, so that the child learns its parent
    DamageOnTouch& child = bullet({3, 0, 0}, 7);
    child.transform().setParent(&body.transform());
    auto& parent = body.addComponent<DamageOnTouch>();
    parent.TargetMaskLayer = engine::LayerMask::of(EnemyLayer);
    parent.DamageCaused = 100;
    parent.damageChilds = {&child};
    body.setActive(true);
    field.world.step(Frame, 2);
    EXPECT_EQ(target.currentHealth, 1000 - 100 - 7);
}

TEST(DamageOnTouch, ReHitRecordsKeepTheirOrderAndCountsPastThePartsOwnRoom) {
    // More records than the part holds in itself: the rest go to the heap and come back as records go.
    Field field;
    std::vector<engine::SceneObject*> objects;
    IgnoreTimeList list;
    // Taken from Inline rather than written as a number, so the list still spills onto the heap if
    // that size changes.
    const int count = static_cast<int>(IgnoreTimeList::Inline) + 4;
    for (int i = 0; i < count; ++i) {
        objects.push_back(&engine::SceneObject::create("Touched"));
        // Record i starts with count i and a cool-down of 0, 0.1 or 0.2 in turn, so the count
        // later tells which object a record belongs to.
        list.push_back({objects.back(), 0.1f * static_cast<float>(i % 3), i, nullptr});
    }
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(list.find(objects[count - 1], false), count - 1);
    // rehit returns the count from before the hit, then raises it by one and sets the new
    // cool-down.
    EXPECT_EQ(list.rehit(static_cast<std::size_t>(count - 1), 0.5f, nullptr), count - 1);
    EXPECT_FLOAT_EQ(list.duration(static_cast<std::size_t>(count - 1)), 0.5f);
    // Cool-downs that run lose the frame time; those already over stay as they are.
    EXPECT_TRUE(list.tick([] { return 0.1f; }));
    // Record 0 was already at 0 and must not turn negative; record 2 goes from 0.2 to 0.1.
    EXPECT_FLOAT_EQ(list.duration(0), 0);
    EXPECT_NEAR(list.duration(2), 0.1f, 1e-6f);
    // Every record of an even count goes (the last one's is even since its re-hit): the others keep their
    // order across the part and the heap.
    list.eraseIf([](const SceneObjectIgnoreTime& r) { return r.indexDamaged % 2 == 0; });
    // Half the records have odd counts, less the last one, whose count became even. With a count
    // of 12, for example, records 1, 3, 5, 7 and 9 stay, which is 12 / 2 - 1 = 5.
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count / 2 - 1));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].indexDamaged, static_cast<int>(2 * i + 1));
        EXPECT_EQ(list[i].pObject.get(), objects[2 * i + 1]);
    }
    // A destroyed object's record is found as the first gone one, and no longer by its pointer.
    engine::Object::destroyImmediate(objects[3]);
    // The records left belong to objects 1, 3, 5 and so on, so object 3 sits at place 1. Below,
    // its old address is only compared, not followed.
    EXPECT_EQ(list.findGone(), 1);
    EXPECT_EQ(list.find(objects[3], false), -1);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.find(objects[1], false), -1);
}

// Each run steps fps frames of 1/fps, one second in all. Damage dealt per frame would make the 144
// run almost five times the 30 run; here each must total 500. The target stands at the origin, on
// the line between the two ends of the bolt.
TEST(DamageElectric, ASecondOfBoltDealsTheSameAtAnyFrameRate) {
    std::vector<int> totals;
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        Field field;
        Health& target = enemy(1000000, {0, 0, 0});
        auto& from = engine::SceneObject::create("From");
        from.transform().setPosition({-3, 0, 0});
        auto& to = engine::SceneObject::create("To");
        to.transform().setPosition({3, 0, 0});
        auto& o = engine::SceneObject::create("Electric");
        auto& bolt = o.addComponent<engine::LightningBolt>();
        bolt.startObject = &from;
        bolt.endObject = &to;
        auto& e = o.addComponent<DamageElectric>();
        e.targetDamage = engine::LayerMask::of(EnemyLayer);
        field.world.step(1.0f / static_cast<float>(fps), fps);
        totals.push_back(1000000 - target.currentHealth);
        EXPECT_EQ(totals.back(), 500);
        // Switching off one end is enough to break the bolt, and five further frames must leave
        // the target's health unchanged.
        to.setActive(false);  // a broken bolt hurts no one
        const int before = target.currentHealth;
        field.world.step(1.0f / static_cast<float>(fps), 5);
        EXPECT_EQ(target.currentHealth, before);
    }
    EXPECT_EQ(totals[0], totals[1]);
    EXPECT_EQ(totals[1], totals[2]);
}
