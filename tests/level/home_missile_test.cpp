/*
 * Checks how HomeMissile chooses, chases and replaces a target, and how EnemyFollow uses the same
 * search to leave its row. The arena supplies the level, the play field and the player's plane;
 * the helpers below add missiles and enemies, and the enemies also go into the level's character
 * list that the search reads. Tests either call forceFoundTarget for an immediate search or step
 * the arena and let autoTarget do it. Target loss, turning and movement need stepped time, since
 * they happen in frame and physics updates.
 */
#include "level/home_missile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "level/arena_support.h"
#include "level/moving_leader.h"

using namespace arena_test;

namespace {
using Facing = ::TranformExtension::FacingDirection;

/// A missile at `at`, nose up, searching enemies within 30 units.
HomeMissile& missile(engine::Vector3 at, int countFindTarget = -1) {
    auto& o = SceneObject::create("Missile");
    o.transform().setPosition(at);
    // A kinematic body is not pulled by gravity, so it moves only as the missile drives it.
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& m = o.addComponent<HomeMissile>();
    m.countFindTarget = countFindTarget;
    m.autoTarget = true;
    m.range = 30;
    m.TargetLayer = engine::LayerMask::of(EnemyLayer);
    m.facingDefault = Facing::UP;
    // With no speed the missile stays where it was put and the distances in a test hold; a test
    // about flight sets its own.
    m.speed = 0;
    o.setActive(false);
    o.setActive(true);  // re-armed as a pool re-arms it
    return m;
}

/// An enemy in the level's list of characters.
SceneObject& listed(Arena& a, const std::string& name, engine::Vector3 at, int layer = EnemyLayer) {
    SceneObject& o = ship(name, layer, at);
    // The search goes through this list, so the order of the calls to listed decides between equal
    // distances.
    a.level->_charList.emplace_back(o.getComponent<Character>());
    return o;
}
}  // namespace

TEST(HomeMissile, TakesTheNearestValidCandidateAndKeepsTheEarlierOfEqualOnes) {
    // One way to make the nearer enemy unfit. The lambdas capture nothing and so convert to plain
    // function pointers, which lets the check below recognise a row by its pointer.
    struct Row {
        const char* what;
        void (*spoil)(SceneObject& nearer, HomeMissile& m);
    };
    const Row rows[] = {
        {"off the play field",
         [](SceneObject& o, HomeMissile&) {
             // 11 units is well within the range of 30, so only the border of the play field can
             // rule this enemy out.
             o.transform().setPosition({0, 11, 0});
         }},
        {"on a layer it does not chase", [](SceneObject& o, HomeMissile&) { o.setLayer(PlayerLayer + 3); }},
        {"ignored", [](SceneObject& o, HomeMissile& m) { m.IgnoreSceneObject(&o); }},
        {"without a health",
         [](SceneObject& o, HomeMissile&) { engine::Object::destroy(o.getComponent<Health>()); }},
        {"out of range", [](SceneObject&, HomeMissile& m) { m.range = 0.5f; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Arena a;
        HomeMissile& m = missile({0, 0, 0});
        SceneObject& nearer = listed(a, "Nearer", {0, 1, 0});
        SceneObject& farther = listed(a, "Farther", {0, 3, 0});
        a.world.step(Frame);
        row.spoil(nearer, m);
        // A destroyed component is gone only after a step, so the search must wait for it in the
        // row without a health.
        a.world.step(Frame);
        m.forceFoundTarget();
        // With the nearer enemy at 1 spoiled, the one at 3 is taken. A range of 0.5 excludes both,
        // so that row expects no target.
        EXPECT_EQ(m.target.get(), row.spoil == rows[4].spoil ? nullptr : &farther);
    }
    Arena a;
    HomeMissile& m = missile({0, 0, 0});
    int found = 0;
    m.onFindTarget.addListener([&] { ++found; });
    SceneObject& first = listed(a, "OnTop", {0, 0, 0});
    listed(a, "AlsoOnTop", {0, 0, 0});
    SceneObject& left = listed(a, "Left", {-2, 0, 0});
    listed(a, "Right", {2, 0, 0});
    m.forceFoundTarget();
    EXPECT_EQ(m.target.get(), &first) << "a candidate at distance 0 is not replaced by an equal one";
    EXPECT_EQ(found, 1);
    first.setActive(false);
    // Removes both enemies on top of the missile. Left and Right remain, each 2 units away, and
    // Left was listed first.
    a.level->_charList.erase(a.level->_charList.begin(), a.level->_charList.begin() + 2);
    m.forceFoundTarget();
    EXPECT_EQ(m.target.get(), &left);
}

TEST(HomeMissile, ReplacesLostTargetsAsOftenAsItMay) {
    for (int count : {-1, 0, 2}) {
        SCOPED_TRACE(count);
        Arena a;
        std::vector<SceneObject*> enemies;
        for (int i = 0; i < 4; ++i)
            enemies.push_back(&listed(a, "E" + std::to_string(i), {0, 1.0f + static_cast<float>(i), 0}));
        HomeMissile& m = missile({0, 0, 0}, count);
        std::vector<SceneObject*> chased;
        for (int round = 0; round < 4; ++round) {
            a.step(0.1f);
            SceneObject* t = m.target.get();
            if (!t || !t->activeSelf()) break;  // a lost target it could not replace stays referenced
            chased.push_back(t);
            t->setActive(false);  // shot down while chased
        }
        // The first target is not counted as a replacement: 2 allows one plus two, which is 3.
        // With -1 there is no limit and all four enemies are chased; with 0 the missile does not
        // search at all.
        const std::size_t expected = count == -1 ? 4u : count == 0 ? 0u : 3u;
        EXPECT_EQ(chased.size(), expected);
    }
}

TEST(HomeMissile, TurnsOntoItsTargetUntilItsTurnIsSpentAndDropsATargetThatCannotBeHurt) {
    Arena a;
    HomeMissile& m = missile({0, -4, 0});
    m.limitRotate = 30;
    SceneObject& right = listed(a, "Right", {4, -4, 0});
    a.step(0.1f);
    ASSERT_EQ(m.target.get(), &right);
    // The target lies a quarter turn to the right, so a turn made in one jump would already give 1
    // here. The missile has to come round gradually.
    EXPECT_LT(m.transform().up().x, 0.999f);
    EXPECT_GT(m.transform().up().x, 0) << "the nose turns toward the target";
    a.step(1);
    ASSERT_GT(m.currentRotate, m.limitRotate);
    const engine::Vector3 heading = m.transform().up();
    // Moves the target to the opposite side. A missile that could still turn would swing its nose
    // left.
    right.transform().setPosition({-4, -4, 0});
    a.step(0.5f);
    EXPECT_NEAR(m.transform().up().x, heading.x, 1e-3f) << "past the limit the heading holds";

    SceneObject& other = listed(a, "Other", {-1, -3, 0});
    // Makes the current target impossible to hurt while it stays active and in range, so that
    // nothing else can be the reason for dropping it.
    right.getComponent<Health>()->invulnerable = true;
    a.world.step(Frame, 2);  // at least one physics step
    EXPECT_EQ(m.target.get(), &other) << "dropped and replaced in the same physics step";

    auto& bare = SceneObject::create("NoHealth");
    bare.addComponent<engine::BoxCollider2D>();
    // Sets the target directly, past the search, which would not have accepted an object without a
    // Health.
    m.setTarget(&bare);
    a.world.step(Frame, 2);
    EXPECT_EQ(m.target.get(), &other) << "a target without a health cannot be judged alive: dropped";
}

TEST(HomeMissile, WithoutATargetADownFacingMissileTurnsItsNoseUpTheScreenAndFliesNoseFirst) {
    Arena a;
    HomeMissile& m = missile({0, 0, 0});
    // The nose is now the transform's down side, so up().y close to -1 means that the nose points
    // up the screen.
    m.facingDefault = Facing::DOWN;
    m.autoTarget = false;
    m.speed = 2;
    m.transform().setRotation(engine::Quaternion::euler({0, 0, 40}));  // nose down and a little aside
    a.step(3);
    EXPECT_LT(m.transform().up().y, -0.99f) << "its down side points up";
    const float y = m.transform().position().y;
    // The turn is over after the first 3 s, so 0.5 s at speed 2 gives 1 unit straight up.
    a.step(0.5f);
    EXPECT_NEAR(m.transform().position().y - y, 1, 0.1f);
}

TEST(EnemyFollow, LeavesItsRowWhenOnScreenAndAimedInEitherOrderAndDiesOnlyLeavingTheScreenAfterEntering) {
    // Leaving the row takes two things, being on screen and having a target. Each order is tried,
    // as either one may be the last to come true and has to trigger the change.
    for (bool aimedFirst : {true, false}) {
        SCOPED_TRACE(aimedFirst);
        Arena a;
        SceneObject& o = a.enemy("Diver", {0, 12, 0});
        auto& member = o.addComponent<GroupElement>();
        auto& follow = o.addComponent<EnemyFollow>();
        follow.TargetLayer = engine::LayerMask::of(PlayerLayer);
        follow.range = 40;
        follow.autoTarget = true;
        int deaths = 0;
        o.getComponent<Health>()->onDeath.addListener([&] { ++deaths; });
        a.step(0.2f);
        EXPECT_FALSE(follow.isActive);
        EXPECT_FALSE(follow.target) << "off screen it does not search";
        if (aimedFirst) {
            // A forced search works even off screen, where the automatic one is held back.
            follow.forceFoundTarget();
            EXPECT_TRUE(follow.findTarget);
            EXPECT_FALSE(member.ignoreMoveFollowLeader) << "aimed but off screen: still in its row";
            o.transform().setPosition({0, 5, 0});
            a.step(Frame);
            EXPECT_TRUE(member.ignoreMoveFollowLeader);
        } else {
            // Without the automatic search, coming on screen alone cannot supply the target, so
            // the two conditions stay apart.
            follow.autoTarget = false;
            o.transform().setPosition({0, 5, 0});
            a.step(0.2f);
            EXPECT_TRUE(follow.isActive);
            EXPECT_FALSE(member.ignoreMoveFollowLeader) << "on screen but not aimed: still in its row";
            follow.forceFoundTarget();
            EXPECT_TRUE(member.ignoreMoveFollowLeader);
        }
        EXPECT_EQ(follow.target.get(), &a.plane->sceneObject());
        // Below the screen after having been on it, the enemy has passed through and dies, once.
        o.transform().setPosition({0, -14, 0});
        a.step(Frame * 2);
        EXPECT_EQ(deaths, 1);
    }
    Arena a;
    SceneObject& o = a.enemy("Stray", {0, 14, 0});
    o.addComponent<EnemyFollow>();
    int deaths = 0;
    o.getComponent<Health>()->onDeath.addListener([&] { ++deaths; });
    a.step(0.2f);
    // Goes from one place above the screen to another. Off screen alone must not kill, or enemies
    // waiting above would die before they flew in.
    o.transform().setPosition({0, 20, 0});
    a.step(0.2f);
    EXPECT_EQ(deaths, 0) << "one that never entered the screen is not destroyed";
}
