/*
 * Steps a test world through punches, shakes, path moves and relative moves, reading the transform
 * along the way to see that an effect stays in bounds and ends where it should; a last test covers
 * seeded GUID texts. Where tweens are played, a World is made first, because its step(seconds,
 * frames) is what advances them. The shake and GUID tests set the shared Random seed before
 * drawing from it, so that their runs repeat.
 */
#include "engine/tween/tween_effects.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/util/guid.h"
#include "engine/util/mathf.h"
#include "engine/util/random.h"
#include "support/world.h"

using namespace engine;

namespace {
constexpr float Frame = 1.0f / 60;

void expectNear(Vector3 a, Vector3 b, float within = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}
}  // namespace

TEST(TweenPunches, KickTowardsThePunchSwingBackAndSettleWhereTheyBegan) {
    engine::testing::World world;
    SceneObject& ship = SceneObject::create("Ship");
    ship.transform().setLocalPosition({1, 1, 0});
    punchPosition(ship.transform(), {0, 2, 0}, 1, 4, 0.5f);
    float highest = 1, lowest = 1;
    // 59 frames of 1/60 s stop just short of the one-second punch, so the samples are all taken in
    // motion; the two frames after the loop carry it past its end.
    for (int i = 0; i < 59; ++i) {
        world.step(Frame);
        highest = std::max(highest, ship.transform().localPosition().y);
        lowest = std::min(lowest, ship.transform().localPosition().y);
        EXPECT_FLOAT_EQ(ship.transform().localPosition().x, 1);
    }
    // Start 1 plus the full punch of 2 would be 3; passing 2.5 means the kick gets at least three
    // quarters of the way.
    EXPECT_GT(highest, 2.5f);
    EXPECT_LT(lowest, 1.0f) << "it swings back past the start";
    EXPECT_GT(lowest, 1 - 0.5f * 2) << "by no more than the elasticity allows";
    world.step(Frame, 2);
    expectNear(ship.transform().localPosition(), {1, 1, 0});
    EXPECT_EQ(Tweens::activeCount(), 0);

    punchScale(ship.transform(), {0.5f, 0.5f, 0}, 0.5f);
    world.step(Frame, 8);
    EXPECT_NE(ship.transform().localScale(), Vector3::one());
    world.step(Frame, 30);
    expectNear(ship.transform().localScale(), Vector3::one());
}

TEST(TweenShakes, StayWithinTheirStrengthAndEndWhereTheyBegan) {
    engine::testing::World world;
    Random::setSeed(3);
    SceneObject& boss = SceneObject::create("Boss");
    boss.transform().setLocalPosition({0, 5, 0});
    shakePosition(boss.transform(), 1, {0.5f, 0.25f, 0}, 12, 90, false, true);
    // Resting still would pass the bounds below, so the test also asks for some movement.
    bool moved = false;
    for (int i = 0; i < 59; ++i) {
        world.step(Frame);
        Vector3 p = boss.transform().localPosition();
        EXPECT_LE(std::abs(p.x), 0.5f + 1e-4f);
        EXPECT_LE(std::abs(p.y - 5), 0.25f + 1e-4f);
        moved |= p != Vector3{0, 5, 0};
    }
    EXPECT_TRUE(moved);
    world.step(Frame, 2);
    expectNear(boss.transform().localPosition(), {0, 5, 0});

    // Snapped shakes land on whole units.
    shakePosition(boss.transform(), 0.5f, {3, 3, 0}, 10, 90, true, false);
    for (int i = 0; i < 20; ++i) {
        world.step(Frame);
        Vector3 p = boss.transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, std::round(p.x));
        EXPECT_FLOAT_EQ(p.y, std::round(p.y));
    }
}

TEST(TweenPaths, FollowTheirWaypointsAtAnEvenSpeed) {
    const std::vector<Vector3> corners{{0, 4, 0}, {3, 4, 0}};
    // Linear: 7 units in all, so five sevenths of the way is half a unit past the first corner.
    expectNear(pathPoint({0, 0, 0}, corners, PathType::Linear, 0.5f), {0, 3.5f, 0});
    // Five sevenths of 7 units is 5: 4 up the first leg, then 1 along the second.
    expectNear(pathPoint({0, 0, 0}, corners, PathType::Linear, 5 / 7.0f), {1, 4, 0});
    expectNear(pathPoint({0, 0, 0}, corners, PathType::Linear, 1), {3, 4, 0});
    // Catmull-Rom passes through every waypoint; a cubic Bezier ends on its last point.
    Vector3 bend = pathPoint({0, 0, 0}, corners, PathType::CatmullRom, 0.55f, 40);
    EXPECT_NEAR(Vector3::distance(bend, {0, 4, 0}), 0, 0.6f);
    expectNear(pathPoint({0, 0, 0}, corners, PathType::CatmullRom, 1), {3, 4, 0});
    expectNear(pathPoint({0, 0, 0}, {{0, 2, 0}, {2, 2, 0}, {2, 0, 0}}, PathType::CubicBezier, 1), {2, 0, 0});

    engine::testing::World world;
    SceneObject& enemy = SceneObject::create("Enemy");
    enemy.transform().setPosition({0, 0, 0});
    pathMove(enemy.transform(), corners, 1, PathType::Linear, PathMode::TopDown2D).setEase(Ease::Linear);
    world.step(0.25f);
    expectNear(enemy.transform().position(), {0, 1.75f, 0});
    EXPECT_NEAR(mathf::deltaAngle(enemy.transform().eulerAngles().z, 0), 0, 1e-2f)
        << "its up side faces along the path";
    // Three quarters of 7 units is 5.25: 4 up and 1.25 to the right, where an up side pointing
    // right means z = 270. deltaAngle is used because it treats 359.99 and 0 as neighbours.
    world.step(0.25f, 2);
    expectNear(enemy.transform().position(), {1.25f, 4, 0});
    EXPECT_NEAR(mathf::deltaAngle(enemy.transform().eulerAngles().z, 270), 0, 1e-2f);
}

TEST(TweenMoves, ARelativeMoveGoesByItsOffsetFromWhereItBegins) {
    engine::testing::World world;
    SceneObject& parent = SceneObject::create("Parent");
    parent.transform().setPosition({10, 0, 0});
    SceneObject& ship = SceneObject::create("Ship", parent.transform());
    ship.transform().setLocalPosition({1, 1, 0});
    moveBy(ship.transform(), {0, 2, 0}, 0.5f, true).setDelay(0.25f);
    ship.transform().setLocalPosition({2, 2, 0});  // read when the move begins, after the delay
    // 0.75 s covers the 0.25 s delay and the 0.5 s move: local {2, 2, 0} plus {0, 2, 0}.
    world.step(0.25f, 3);
    expectNear(ship.transform().localPosition(), {2, 4, 0});
    // Without the last argument the offset applies to the world position: the ship stands at 10 +
    // 2 = 12, so it ends at 11.
    moveBy(ship.transform(), {-1, 0, 0}, 0.5f);
    world.step(0.25f, 2);
    expectNear(ship.transform().position(), {11, 4, 0});
}

TEST(Guids, AreVersionFourTextsThatASeedReplays) {
    Random::setSeed(11);
    const std::string a = newGuid(), b = newGuid();
    // The fixed 4 marks the version and [89ab] the variant bits of a random UUID.
    EXPECT_TRUE(std::regex_match(
        a, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << a;
    EXPECT_NE(a, b);
    Random::setSeed(11);
    EXPECT_EQ(newGuid(), a);
}
