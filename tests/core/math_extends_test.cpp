#include "core/math_extends.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/util/log.h"
#include "support/world.h"

using engine::Vector2;
using engine::Vector3;

namespace {
void expectNear(Vector2 a, Vector2 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
void expectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(VectorExtension, RotateTurnsCounterClockwise) {
    expectNear(VectorExtension::Rotate({1, 0}, 90), {0, 1});
    expectNear(VectorExtension::Rotate({1, 0}, -90), {0, -1});
    expectNear(VectorExtension::Rotate({2, 1}, 180), {-2, -1});
    expectNear(VectorExtension::Rotate({0, 3}, 0), {0, 3});
}

TEST(VectorExtension, FindDegreeGivesBearingsFromUp) {
    struct Case {
        Vector2 direction;
        float degrees;
    } cases[] = {{{0, 1}, 0},  {{1, 0}, 90},   {{0, -1}, 180},     {{-1, 0}, 270},
                 {{1, 1}, 45}, {{-1, 1}, 315}, {{-0.0f, -1}, 180}, {{-1e-7f, 1}, 0}};
    for (auto c : cases) {
        float d = VectorExtension::FindDegree(c.direction);
        EXPECT_NEAR(d, c.degrees, 1e-4f) << c.direction.x << "," << c.direction.y;
        EXPECT_GE(d, 0.0f);
        EXPECT_LT(d, 360.0f);
    }
}

TEST(VectorExtension, Rotate2DAroundIgnoresItsVector) {
    expectNear(VectorExtension::Rotate2DAround({5, 5}, {0, -2}, 2, 0), {0, 0});
    expectNear(VectorExtension::Rotate2DAround({-9, 1}, {0, -2}, 2, 0), {0, 0});
    expectNear(VectorExtension::Rotate2DAround({0, 0}, {1, 1}, 3, 90), {4, 1});
    expectNear(VectorExtension::Rotate2DAround({0, 0}, {0, 0}, 1, 180), {0, -1});
}

TEST(VectorExtension, ChangeDestinationByDirection) {
    expectNear(VectorExtension::changeDestinationByDirection({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    expectNear(VectorExtension::changeDestinationByDirection({1, 1, 0}, {1, 3, 0}, 5), {1, 6, 0});
    expectNear(VectorExtension::changeDestinationByDirection({0, 0, 0}, {0, 4, 0}, -1), {0, -1, 0});
    // No direction: the start itself, never non-finite coordinates.
    expectNear(VectorExtension::changeDestinationByDirection({2, 2, 2}, {2, 2, 2}, 1), {2, 2, 2});
}

TEST(VectorExtension, InsertAndConvetPos) {
    EXPECT_EQ(VectorExtension::insert({1, 2, 3}, {7, 8}), Vector3(7, 8, 3));
    EXPECT_EQ(VectorExtension::ConvetPos({2.9f, -2.9f}), Pos(2, -2));
    EXPECT_EQ(VectorExtension::ConvetPos({-0.5f, 0.99f}), Pos(0, 0));
    EXPECT_EQ(VectorExtension::ConvetPos({NAN, 1e20f}), Pos(0, 2147483647));
}

TEST(MathExtends, ConvertAfterRotationTurnsClockwiseInPlace) {
    std::vector<Vector2> points{{1, 0}, {0, 2}};
    auto& same = MathExtends::convertAfterRotation(points, {0, 0}, 90);
    EXPECT_EQ(&same, &points);
    expectNear(points[0], {0, -1});
    expectNear(points[1], {2, 0});

    std::vector<std::vector<Vector2>> rows{{{2, 1}}, {{1, 2}, {1, 1}}};
    MathExtends::convertAfterRotation(rows, {1, 1}, 90);
    expectNear(rows[0][0], {1, 0});
    expectNear(rows[1][0], {2, 1});
    expectNear(rows[1][1], {1, 1});
}

TEST(MathExtends, LineIntersection) {
    struct Case {
        Vector2 p1, p2, p3, p4;
        bool meet;
        Vector2 at;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},     // crossing diagonals
        {{0, 0}, {1, 1}, {1, 1}, {2, 0}, true, {1, 1}},     // touching at an end point
        {{0, 0}, {4, 0}, {2, -1}, {2, 3}, true, {2, 0}},    // T at the middle
        {{0, 0}, {4, 0}, {4, 0}, {4, 5}, true, {4, 0}},     // corner
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},        // parallel
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},        // collinear and overlapping
        {{0, 0}, {1, 1}, {3, 0}, {2, 1}, false, {}},        // boxes apart
        {{0, 0}, {2, 2}, {2, 0}, {1.5f, 0.4f}, false, {}},  // boxes overlap, segments do not
        {{0, 0}, {0, 4}, {-1, 2}, {1, 2}, true, {0, 2}},    // vertical against horizontal
    };
    for (auto& c : cases) {
        Vector2 at{-99, -99};
        EXPECT_EQ(MathExtends::LineIntersection(c.p1, c.p2, c.p3, c.p4, at), c.meet)
            << c.p1.x << "," << c.p1.y << " " << c.p3.x << "," << c.p3.y;
        if (c.meet) {
            expectNear(at, c.at);
        } else {
            EXPECT_EQ(at, Vector2(-99, -99));
        }
    }
}

TEST(MathExtends, SameSignCountsZeroAsEither) {
    EXPECT_TRUE(MathExtends::same_sign(2, 3));
    EXPECT_TRUE(MathExtends::same_sign(-2, -3));
    EXPECT_TRUE(MathExtends::same_sign(0, -3));
    EXPECT_FALSE(MathExtends::same_sign(-1, 3));
}

TEST(MathExtends, GetPointFromIndexCountsThroughTheLists) {
    Vector2 a{1, 1}, b{2, 2}, c{3, 3};
    std::vector<std::vector<Vector2>> points{{a, b}, {}, {c}};
    EXPECT_EQ(MathExtends::getPointFromIndex(points, 0), a);
    EXPECT_EQ(MathExtends::getPointFromIndex(points, 1), b);
    EXPECT_EQ(MathExtends::getPointFromIndex(points, 2), c);
    EXPECT_EQ(MathExtends::getPointFromIndex(points, 3), Vector2::zero());
    EXPECT_EQ(MathExtends::getPointFromIndex(points, -1), Vector2::zero());
}

TEST(MathExtends, ParaboldDraw) {
    Vector3 start{0, 0, 0}, end{4, 0.05f, 0};
    expectNear(MathExtends::paraboldDraw(start, end, 3, 0), start);
    expectNear(MathExtends::paraboldDraw(start, end, 3, 1), end);
    expectNear(MathExtends::paraboldDraw(start, end, 3, 0.5f), {2, 0.025f + 3, 0});

    Vector3 low{0, 0, 0}, high{4, 4, 0};
    expectNear(MathExtends::paraboldDraw(low, high, 2, 0), low);
    expectNear(MathExtends::paraboldDraw(low, high, 2, 1), high);
    Vector3 mid = MathExtends::paraboldDraw(low, high, 2, 0.5f);
    EXPECT_NEAR(Vector3::distance(mid, {2, 2, 0}), 2, 1e-4f);
}

TEST(MathExtends, LerpAndInverseLerpWithOutClamp) {
    EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(2, 4, 2), 6);
    EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(2, 4, -1), 0);
    struct Case {
        float a, b, t, result;
    } cases[] = {{0, 10, 5, 0.5f},   {10, 0, 5, 0.5f}, {10, 0, 0, 1},   {0, 10, 20, 2},
                 {0, 10, -5, -0.5f}, {3, 3, 7, 1},     {-2, 2, 0, 0.5f}};
    for (auto c : cases) {
        float v = MathExtends::InverseLerpWithOutClamp(c.a, c.b, c.t);
        EXPECT_FLOAT_EQ(v, c.result) << c.a << " " << c.b << " " << c.t;
        if (c.a != c.b) {
            EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(c.a, c.b, v), c.t);
        }
    }
}

TEST(MathExtends, IntersectLineKeepsTheEndsInsideTheRange) {
    EXPECT_EQ(MathExtends::intersectLine(0, 10, 5, 15), (std::vector<float>{5}));
    EXPECT_EQ(MathExtends::intersectLine(10, 0, -1, 10), (std::vector<float>{10}));
    EXPECT_EQ(MathExtends::intersectLine(0, 10, 2, 3), (std::vector<float>{2, 3}));
    EXPECT_TRUE(MathExtends::intersectLine(0, 10, -2, 11).empty());
}

TEST(TranformExtension, RotationDirect2DFacesTheDirection) {
    engine::testing::World world;
    using Facing = TranformExtension::FacingDirection;
    struct Case {
        Vector2 direction;
        Facing facing;
        float z;
    } cases[] = {{{0, 1}, Facing::DOWN, 0},   {{0, 1}, Facing::UP, 180},  {{1, 0}, Facing::RIGHT, 0},
                 {{0, 1}, Facing::RIGHT, 90}, {{-1, 0}, Facing::LEFT, 0}, {{0, -1}, Facing::RIGHT, 270}};
    for (auto c : cases) {
        auto& o = engine::SceneObject::create("ship");
        o.transform().setEulerAngles({0, 0, 33});
        TranformExtension::RotationDirect2D(o.transform(), c.direction, c.facing);
        Vector3 e = o.transform().eulerAngles();
        EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), c.z, 1e-3f) << c.direction.x << "," << c.direction.y;
        EXPECT_TRUE(engine::Quaternion::angle(TranformExtension::ConvertToQuaternion(c.direction, c.facing),
                                              o.transform().rotation()) < 0.01f);
    }
}

TEST(TranformExtension, RotationDirect2DKeepsTheOtherAngles) {
    engine::testing::World world;
    auto& o = engine::SceneObject::create("ship");
    o.transform().setEulerAngles({20, 30, 0});
    TranformExtension::RotationDirect2D(o.transform(), {1, 0}, TranformExtension::FacingDirection::DOWN);
    Vector3 e = o.transform().eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.y, 30, 1e-3f);
    EXPECT_NEAR(e.z, 270, 1e-3f);
}

TEST(TranformExtension, RotationDirectLooksAlongTheDirection) {
    engine::testing::World world;
    auto& parent = engine::SceneObject::create("parent");
    parent.transform().setEulerAngles({0, 0, 90});
    auto& o = engine::SceneObject::create("child", parent.transform());
    for (Vector3 d : {Vector3{1, 0, 0}, Vector3{0, 2, 0}, Vector3{-1, 1, 5}}) {
        TranformExtension::RotationDirect(o.transform(), d);
        expectNear(o.transform().rotation() * Vector3::forward(), Vector3{d.x, d.y, 0}.normalized(), 1e-4f);
        TranformExtension::RotationLocalDirect(o.transform(), d);
        expectNear(o.transform().localRotation() * Vector3::forward(), Vector3{d.x, d.y, 0}.normalized(),
                   1e-4f);
    }
    TranformExtension::RotationDirect(o.transform(), {1, 0, 0});
    expectNear(o.transform().rotation() * Vector3::up(), Vector3::up(), 1e-4f);
}

TEST(TranformExtension, PlacingObjects) {
    engine::testing::World world;
    auto& parent = engine::SceneObject::create("parent");
    parent.transform().setPosition({10, 0, 0});
    auto& o = engine::SceneObject::create("o");
    o.transform().setLocalPosition({1, 2, 3});

    TranformExtension::setLocalPosition2D(o.transform(), {5, 6});
    EXPECT_EQ(o.transform().localPosition(), Vector3(5, 6, 3));
    TranformExtension::setLocaPosX(o.transform(), -1);
    TranformExtension::setLocaPosY(o.transform(), -2);
    TranformExtension::setLocaPosZ(o.transform(), -3);
    EXPECT_EQ(o.transform().localPosition(), Vector3(-1, -2, -3));

    o.transform().setLocalPosition({0, 3, 7});
    TranformExtension::TranposeAroundLocal2D(o.transform(), {0, 1}, 90);
    expectNear(o.transform().localPosition(), {2, 1, 7});

    TranformExtension::setParent(o.transform(), &parent.transform());
    EXPECT_EQ(o.transform().parent(), &parent.transform());
    expectNear(o.transform().position(), {10, 0, 0});
    TranformExtension::detachFromParent(o.transform());
    EXPECT_EQ(o.transform().parent(), nullptr);
    expectNear(o.transform().position(), {10, 0, 0});
}

TEST(ColorExtension, Conversions) {
    engine::Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(ColorExtension::setAlpha(c, 1), engine::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(ColorExtension::converFloatToColorA(0.5f), engine::Color(0, 0, 0, 0.5f));
    EXPECT_EQ(ColorExtension::convertColortoVector3(c), Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(ColorExtension::coppyFromVector3(c, {1, 0, 1}), engine::Color(1, 0, 1, 0.4f));
}

TEST(CameraExtension, FindsEnabledCamerasByExactName) {
    engine::testing::World world;
    auto& ui = world.add<engine::Camera>("UICamera");
    auto& off = world.add<engine::Camera>("Off");
    off.setEnabled(false);
    auto& hidden = world.add<engine::Camera>("Hidden");
    hidden.sceneObject().setActive(false);
    world.step();
    EXPECT_EQ(CameraExtension::getCameraByName("UICamera"), &ui);
    EXPECT_EQ(CameraExtension::getCameraByName("uicamera"), nullptr);
    EXPECT_EQ(CameraExtension::getCameraByName("Off"), nullptr);
    EXPECT_EQ(CameraExtension::getCameraByName("Hidden"), nullptr);
}

TEST(DebugTools, DebugLogTimeWrapsTheLineInItsColour) {
    std::vector<std::string> lines;
    engine::testing::World world;
    bool wasEnabled = engine::Log::enabled();
    engine::Log::setEnabled(true);
    engine::Log::setSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    world.step(0.5f);
    DebugTools::DebugLogTime("boss", "red");
    DebugTools::DebugLogTime("plain", "");
    engine::Log::setSink(nullptr);
    engine::Log::setEnabled(wasEnabled);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("<color=red>", 0), 0u);
    EXPECT_NE(lines[0].find(" boss</color>"), std::string::npos);
    EXPECT_EQ(lines[1].find("<color"), std::string::npos);
    EXPECT_NE(lines[1].find(" plain"), std::string::npos);
}
