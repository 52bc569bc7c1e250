/*
 * Checks the math, transform, colour, camera, bounds and ray cast helpers. The pure functions run
 * through tables of inputs and expected results, compared with a tolerance where rounding matters.
 * The rest need a live World: objects are built in it and stepped, then the helper's answer is
 * compared with transforms, with pixels read back from an off-screen picture, or with the names of
 * the colliders hit. Several tests exist for conventions that are easy to mix up, such as which
 * way a positive angle turns and which helpers keep z.
 */
#include "core/math_extends.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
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

constexpr engine::Color32 Red{255, 0, 0, 255}, Blue{0, 0, 255, 255};

std::shared_ptr<engine::Texture> solid(int w, int h, engine::Color32 c) {
    auto t = std::make_shared<engine::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, c);
    return t;
}

/// A 200 × 200 off-screen picture of the world from -1 to 1 on both axes (100 pixels per unit) over blue,
/// with a pixel-perfect UI root whose (0, 0) is the picture's centre.
struct Screen {
    // Members are initialized in this order: the graphics need the world's runtime, and the root
    // is an object created in that world, so world has to stay first.
    engine::testing::World world;
    engine::Graphics& graphics = engine::Graphics::offscreen(world.runtime(), 200, 200);
    engine::UIRoot& root = engine::SceneObject::create("UI Root").addComponent<engine::UIRoot>();

    Screen() {
        auto& cam = engine::SceneObject::create("Main Camera").addComponent<engine::Camera>();
        cam.transform().setPosition({0, 0, -10});
        // The orthographic size is half the visible height, so 2 units fill 200 pixels. The world
        // point (0, 0) lands on pixel (100, 100).
        cam.orthographicSize = 1;
        cam.backgroundColor = engine::Color::blue();
    }
    // Coordinates are truncated to whole pixels, and y grows upwards as it does in the world.
    engine::Color32 at(float x, float y) {
        return graphics.readPixel(static_cast<int>(x), static_cast<int>(y));
    }
};

/// A box collider on the x axis, on a layer; static unless given a body.
engine::BoxCollider2D& addBox(const std::string& name, Vector2 at, int layer, bool kinematic = false) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setPosition(at);
    o.setLayer(layer);
    // The body is added before the collider; the moving-target test later reaches it through the
    // collider's attachedRigidbody. The box keeps its default size of one unit, so it extends 0.5
    // to either side of its position.
    if (kinematic) {
        auto& rb = o.addComponent<engine::Rigidbody2D>();
        rb.setBodyType(engine::RigidbodyType2D::Kinematic);
    }
    return o.addComponent<engine::BoxCollider2D>();
}

// An empty hit becomes "-", so the result keeps the length of the input and unused slots of a
// fixed-size array can be compared too.
std::vector<std::string> names(const std::vector<engine::RayHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h ? h.collider->sceneObject().name() : "-");
    return out;
}
std::string nameOf(const engine::RayHit& hit) {
    return hit ? hit.collider->sceneObject().name() : "-";
}
}  // namespace

TEST(VectorExtension, RotateTurnsCounterClockwise) {
    expectNear(VectorExtension::Rotate({1, 0}, 90), {0, 1});
    expectNear(VectorExtension::Rotate({1, 0}, -90), {0, -1});
    expectNear(VectorExtension::Rotate({2, 1}, 180), {-2, -1});
    expectNear(VectorExtension::Rotate({0, 3}, 0), {0, 3});
}

TEST(VectorExtension, FindDegreeGivesBearingsFromUp) {
    // The last two rows guard the ends of the range. A negative zero x must still give 180 and not
    // -180. An x of -1e-7 is a bearing of about -0.000006 degrees; adding 360 to that in float
    // rounds to 360 itself, which lies outside the half-open range, so 0 is expected.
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
    // The result is the centre plus the radius along a bearing measured clockwise from up: centre
    // (1, 1), radius 3 and 90 degrees give (4, 1). Rotate, in contrast, turns counter-clockwise.
    expectNear(VectorExtension::Rotate2DAround({5, 5}, {0, -2}, 2, 0), {0, 0});
    expectNear(VectorExtension::Rotate2DAround({-9, 1}, {0, -2}, 2, 0), {0, 0});
    expectNear(VectorExtension::Rotate2DAround({0, 0}, {1, 1}, 3, 90), {4, 1});
    expectNear(VectorExtension::Rotate2DAround({0, 0}, {0, 0}, 1, 180), {0, -1});
}

TEST(VectorExtension, ChangeDestinationByDirection) {
    // The distance is measured from the start and is not limited by the end point: from (1, 1)
    // towards (1, 3), a distance of 5 gives (1, 6). A negative distance goes the other way.
    expectNear(VectorExtension::changeDestinationByDirection({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    expectNear(VectorExtension::changeDestinationByDirection({1, 1, 0}, {1, 3, 0}, 5), {1, 6, 0});
    expectNear(VectorExtension::changeDestinationByDirection({0, 0, 0}, {0, 4, 0}, -1), {0, -1, 0});
    // No direction: the start itself, never non-finite coordinates.
    expectNear(VectorExtension::changeDestinationByDirection({2, 2, 2}, {2, 2, 2}, 1), {2, 2, 2});
}

TEST(VectorExtension, InsertAndConvetPos) {
    EXPECT_EQ(VectorExtension::insert({1, 2, 3}, {7, 8}), Vector3(7, 8, 3));
    // Fractions are cut towards zero, so -2.9 becomes -2 and not -3.
    EXPECT_EQ(VectorExtension::ConvetPos({2.9f, -2.9f}), Pos(2, -2));
    EXPECT_EQ(VectorExtension::ConvetPos({-0.5f, 0.99f}), Pos(0, 0));
    // A plain cast of NaN or of a value too large for int is undefined in C++. The expected
    // results are fixed ones instead: 0 for NaN and the largest int for 1e20.
    EXPECT_EQ(VectorExtension::ConvetPos({NAN, 1e20f}), Pos(0, 2147483647));
}

TEST(MathExtends, ConvertAfterRotationTurnsClockwiseInPlace) {
    std::vector<Vector2> points{{1, 0}, {0, 2}};
    // A positive angle turns clockwise here, opposite to VectorExtension::Rotate: (1, 0) by 90
    // degrees becomes (0, -1). The points are changed in the caller's vector, and the returned
    // reference is that same vector.
    auto& same = MathExtends::convertAfterRotation(points, {0, 0}, 90);
    EXPECT_EQ(&same, &points);
    expectNear(points[0], {0, -1});
    expectNear(points[1], {2, 0});

    std::vector<std::vector<Vector2>> rows{{{2, 1}}, {{1, 2}, {1, 1}}};
    // The turn is about (1, 1): the point (2, 1) has offset (1, 0), which turns to (0, -1) and
    // gives (1, 0). A point on the pivot stays where it is.
    MathExtends::convertAfterRotation(rows, {1, 1}, 90);
    expectNear(rows[0][0], {1, 0});
    expectNear(rows[1][0], {2, 1});
    expectNear(rows[1][1], {1, 1});
}

TEST(MathExtends, LineIntersection) {
    // Sharing an end point counts as meeting, while parallel segments never meet, even when they
    // lie on top of each other. In the row where only the boxes overlap, the second segment would
    // have to be extended to about 2.2 times its length to reach the diagonal, at roughly (0.89,
    // 0.89).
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
        // A point that no case produces, so that a call returning false can be shown to leave the
        // output untouched.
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
    // The index runs through the lists as if they were joined. Index 2 passes the two points of
    // the first list and the empty second one and lands on c. An index outside gives zero, which a
    // caller cannot tell from a stored point at the origin.
    std::vector<std::vector<Vector2>> points{{a, b}, {}, {c}};
    EXPECT_EQ(MathExtends::getPointFromIndex(points, 0), a);
    EXPECT_EQ(MathExtends::getPointFromIndex(points, 1), b);
    EXPECT_EQ(MathExtends::getPointFromIndex(points, 2), c);
    EXPECT_EQ(MathExtends::getPointFromIndex(points, 3), Vector2::zero());
    EXPECT_EQ(MathExtends::getPointFromIndex(points, -1), Vector2::zero());
}

TEST(MathExtends, ParaboldDraw) {
    // The ends differ by only 0.05 in y and are treated as level: halfway, the height is added
    // straight up to the middle of the line, 0.025 + 3.
    Vector3 start{0, 0, 0}, end{4, 0.05f, 0};
    expectNear(MathExtends::paraboldDraw(start, end, 3, 0), start);
    expectNear(MathExtends::paraboldDraw(start, end, 3, 1), end);
    expectNear(MathExtends::paraboldDraw(start, end, 3, 0.5f), {2, 0.025f + 3, 0});

    Vector3 low{0, 0, 0}, high{4, 4, 0};
    expectNear(MathExtends::paraboldDraw(low, high, 2, 0), low);
    expectNear(MathExtends::paraboldDraw(low, high, 2, 1), high);
    Vector3 mid = MathExtends::paraboldDraw(low, high, 2, 0.5f);
    // For ends at clearly different heights only the distance is checked: the midpoint of the
    // curve lies 2 units from the middle of the line, whatever the direction.
    EXPECT_NEAR(Vector3::distance(mid, {2, 2, 0}), 2, 1e-4f);
}

TEST(MathExtends, LerpAndInverseLerpWithOutClamp) {
    EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(2, 4, 2), 6);
    EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(2, 4, -1), 0);
    // The result is (t - a) / (b - a) without limits, so 20 between 0 and 10 gives 2. Swapped ends
    // work as well: (5 - 10) / (0 - 10) = 0.5. Equal ends would divide by zero and give 1 instead.
    struct Case {
        float a, b, t, result;
    } cases[] = {{0, 10, 5, 0.5f},   {10, 0, 5, 0.5f}, {10, 0, 0, 1},   {0, 10, 20, 2},
                 {0, 10, -5, -0.5f}, {3, 3, 7, 1},     {-2, 2, 0, 0.5f}};
    for (auto c : cases) {
        float v = MathExtends::InverseLerpWithOutClamp(c.a, c.b, c.t);
        EXPECT_FLOAT_EQ(v, c.result) << c.a << " " << c.b << " " << c.t;
        // With equal ends there is no way back: interpolating from 3 to 3 gives 3, not the 7 that
        // went in.
        if (c.a != c.b) {
            EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(c.a, c.b, v), c.t);
        }
    }
}

TEST(MathExtends, IntersectLineKeepsTheEndsInsideTheRange) {
    // Returns those ends of the second range that lie within the first, whose own ends may come in
    // either order and count as inside. A second range that encloses the first, as -2 to 11 does 0
    // to 10, gives nothing because neither of its ends is inside.
    EXPECT_EQ(MathExtends::intersectLine(0, 10, 5, 15), (std::vector<float>{5}));
    EXPECT_EQ(MathExtends::intersectLine(10, 0, -1, 10), (std::vector<float>{10}));
    EXPECT_EQ(MathExtends::intersectLine(0, 10, 2, 3), (std::vector<float>{2, 3}));
    EXPECT_TRUE(MathExtends::intersectLine(0, 10, -2, 11).empty());
}

TEST(TranformExtension, RotationDirect2DFacesTheDirection) {
    engine::testing::World world;
    using Facing = TranformExtension::FacingDirection;
    // For RIGHT and LEFT, z is 0 when the direction matches the name. The vertical pair is the
    // other way round: for a direction straight up, DOWN gives 0 and UP gives 180. Existing
    // callers depend on these angles, so go by the table and not by the names.
    struct Case {
        Vector2 direction;
        Facing facing;
        float z;
    } cases[] = {{{0, 1}, Facing::DOWN, 0},   {{0, 1}, Facing::UP, 180},  {{1, 0}, Facing::RIGHT, 0},
                 {{0, 1}, Facing::RIGHT, 90}, {{-1, 0}, Facing::LEFT, 0}, {{0, -1}, Facing::RIGHT, 270}};
    for (auto c : cases) {
        auto& o = engine::SceneObject::create("ship");
        // Starts from a turned object, so a helper that added to the current angle instead of
        // replacing it would be caught.
        o.transform().setEulerAngles({0, 0, 33});
        TranformExtension::RotationDirect2D(o.transform(), c.direction, c.facing);
        Vector3 e = o.transform().eulerAngles();
        // Brings a negative angle into 0 to 360, so that -90 and 270 compare as the same turn.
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
    // DOWN gives 0 for a direction straight up, so facing right is a quarter turn clockwise from
    // there: 270.
    EXPECT_NEAR(e.z, 270, 1e-3f);
}

TEST(TranformExtension, RotationDirectLooksAlongTheDirection) {
    engine::testing::World world;
    auto& parent = engine::SceneObject::create("parent");
    // The parent is turned so that world and local rotation differ; under an unturned parent,
    // mixing up the two helpers would go unnoticed.
    parent.transform().setEulerAngles({0, 0, 90});
    auto& o = engine::SceneObject::create("child", parent.transform());
    for (Vector3 d : {Vector3{1, 0, 0}, Vector3{0, 2, 0}, Vector3{-1, 1, 5}}) {
        TranformExtension::RotationDirect(o.transform(), d);
        // The forward axis ends up along the direction with its z dropped: (-1, 1, 5) is followed
        // as (-1, 1, 0), normalized.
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
    // Clockwise about (0, 1): the offset (0, 2) turns to (2, 0), which gives (2, 1). The z of 7 is
    // kept.
    TranformExtension::TranposeAroundLocal2D(o.transform(), {0, 1}, 90);
    expectNear(o.transform().localPosition(), {2, 1, 7});

    // Attaching moves the object onto its parent, discarding the local (2, 1, 7) it had. Detaching
    // further down leaves it at that world position.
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
    // The two ways of being off are tested apart: here the camera component is disabled, while
    // "Hidden" has an enabled camera on an inactive object.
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
    // The log settings are shared by the whole process, so the previous state is kept and put back
    // once the lines are captured.
    bool wasEnabled = engine::Log::enabled();
    engine::Log::setEnabled(true);
    engine::Log::setSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    world.step(0.5f);
    DebugTools::DebugLogTime("boss", "red");
    DebugTools::DebugLogTime("plain", "");
    // The sink refers to the local vector and must be gone before that goes out of scope. This
    // comes ahead of the ASSERT, which can leave the test early.
    engine::Log::setSink(nullptr);
    engine::Log::setEnabled(wasEnabled);
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 can match only at the start, so this checks that the line begins with
    // the tag. An empty colour gives no tag at all.
    EXPECT_EQ(lines[0].rfind("<color=red>", 0), 0u);
    EXPECT_NE(lines[0].find(" boss</color>"), std::string::npos);
    EXPECT_EQ(lines[1].find("<color"), std::string::npos);
    EXPECT_NE(lines[1].find(" plain"), std::string::npos);
}

TEST(BoundExtend, ASpriteRendererGivesTheWorldBoxOfWhatItDraws) {
    Screen s;
    // 40 × 20 pixels: 0.4 × 0.2 units about a pivot a quarter of the way across, mirrored, stretched by 1.5
    // along x and turned a quarter: it covers x 0.1 to 0.3 and y -0.15 to 0.45.
    auto& o = engine::SceneObject::create("Ship");
    // The pivot sits 0.1 units in, so the sprite spans x -0.1 to 0.3, mirrored -0.3 to 0.1,
    // stretched -0.45 to 0.15. The quarter turn makes that the y range, and the position adds 0.3:
    // -0.15 to 0.45.
    auto& renderer = o.addComponent<engine::SpriteRenderer>();
    renderer.sprite = std::make_shared<engine::Sprite>(solid(40, 20, Red), engine::Rect{0, 0, 40, 20},
                                                       Vector2{0.25f, 0.5f});
    renderer.flipX = true;
    o.transform().setPosition({0.2f, 0.3f, 1});
    o.transform().setLocalScale({1.5f, 1, 1});
    o.transform().setEulerAngles({0, 0, 90});
    s.world.step();

    engine::Bounds b = BoundExtend::getBound(o.transform());
    expectNear(b.center, {0.2f, 0.15f, 1});
    expectNear(b.size(), {0.2f, 0.6f, 0});
    // What is drawn fills the box and stops at its edges.
    Vector3 lo = b.min() * 100 + Vector3{100, 100, 0}, hi = b.max() * 100 + Vector3{100, 100, 0};
    // In pixels the box covers x 110 to 130 and y 85 to 145. Samples are taken one pixel inside
    // and two outside, so that rounding at an edge does not decide the result.
    EXPECT_EQ(s.at(lo.x + 1, lo.y + 1), Red);
    EXPECT_EQ(s.at(hi.x - 1, hi.y - 1), Red);
    EXPECT_EQ(s.at(lo.x + 1, hi.y - 1), Red);
    EXPECT_EQ(s.at(lo.x - 2, (lo.y + hi.y) / 2), Blue);
    EXPECT_EQ(s.at(hi.x + 2, (lo.y + hi.y) / 2), Blue);
    EXPECT_EQ(s.at((lo.x + hi.x) / 2, lo.y - 2), Blue);
    EXPECT_EQ(s.at((lo.x + hi.x) / 2, hi.y + 2), Blue);

    // Without a sprite: no size, where the object is.
    renderer.sprite = nullptr;
    EXPECT_EQ(BoundExtend::getBound(o.transform()), engine::Bounds({0.2f, 0.3f, 1}, Vector3::zero()));
}

TEST(BoundExtend, AWidgetGivesItsBoxInItsOwnSpace) {
    Screen s;
    auto white = solid(8, 8, {255, 255, 255, 255});
    auto atlas = std::make_shared<engine::SpriteAtlas>(
        "ui", white,
        std::vector{std::make_shared<engine::Sprite>(white, engine::Rect{0, 0, 8, 8}, Vector2{0.5f, 0.5f},
                                                     100, "white")});
    auto& w = engine::SceneObject::create("Panel", s.root.transform()).addComponent<engine::UISprite>();
    w.atlas = atlas;
    w.spriteName = "white";
    w.color = engine::Color::red();
    w.pivot = engine::UIPivot::TopLeft;
    w.setDimensions(40, 20);
    // The root is pixel-perfect, so one local unit is one pixel here, unlike the 100 pixels per
    // world unit of the sprite renderer test.
    w.transform().setLocalPosition({-50, 50, 0});
    s.world.step();

    engine::Bounds b = BoundExtend::getBound(w.transform());
    // A top-left pivot puts the 40 by 20 box to the right of and below the origin, hence the
    // centre (20, -10). The widget's position is not included, so a caller that wants the place on
    // screen has to add it, as done below: pixels x 50 to 90 and y 130 to 150.
    EXPECT_EQ(b, engine::Bounds({20, -10, 0}, {40, 20, 0}));  // about its pivot, wherever it stands
    // Placed at the widget's position, the box is what the widget covers on the screen.
    Vector3 lo = b.min() + w.transform().localPosition() + Vector3{100, 100, 0};
    Vector3 hi = b.max() + w.transform().localPosition() + Vector3{100, 100, 0};
    EXPECT_EQ(s.at(lo.x + 1, lo.y + 1), Red);
    EXPECT_EQ(s.at(hi.x - 1, hi.y - 1), Red);
    EXPECT_EQ(s.at(hi.x + 2, lo.y + 1), Blue);
    EXPECT_EQ(s.at(lo.x + 1, lo.y - 2), Blue);
}

TEST(BoundExtend, TheSpriteRendererComesFirstAndNothingGivesEmptyBounds) {
    engine::testing::World world;
    auto& both = engine::SceneObject::create("both");
    both.transform().setPosition({3, 4, 0});
    both.addComponent<engine::UIWidget>().setDimensions(50, 50);
    // 100 by 200 pixels make 1 by 2 units, which cannot be confused with the 50 by 50 of the
    // widget on the same object.
    both.addComponent<engine::SpriteRenderer>().sprite = engine::Sprite::create(solid(100, 200, Red));
    EXPECT_EQ(BoundExtend::getBound(both.transform()), engine::Bounds({3, 4, 0}, {1, 2, 0}));

    auto& plain = engine::SceneObject::create("plain");
    plain.transform().setPosition({3, 4, 5});
    // With neither part the bounds are the default ones at the origin, not at the object's
    // position. A sprite renderer without a sprite, in contrast, still reports where the object
    // is.
    EXPECT_EQ(BoundExtend::getBound(plain.transform()), engine::Bounds());
    EXPECT_EQ(BoundExtend::getBound(plain.transform()).size(), Vector3::zero());

    // Only the object's own parts count, not those of its children.
    auto& child = engine::SceneObject::create("child", plain.transform());
    child.addComponent<engine::SpriteRenderer>().sprite = engine::Sprite::create(solid(10, 10, Red));
    EXPECT_EQ(BoundExtend::getBound(plain.transform()), engine::Bounds());
    // Nothing is compared here; the call only has to run through.
    DebugTools::DrawHandlesBounds(BoundExtend::getBound(both.transform()), engine::Color::red());
}

TEST(DebugTools, RayCastGivesTheFirstHitWithinTheMask) {
    engine::testing::World world;
    addBox("near", {2, 0}, 8);
    // A trigger collider is hit like any other, so "mid" appears in the results wherever its layer
    // is in the mask.
    addBox("mid", {4, 0}, 9).setIsTrigger(true);
    addBox("far", {6, 0}, 10);
    world.step();
    const auto red = engine::Color::red();
    // Each box starts 0.5 before its centre, so "near" is entered at 1.5 and "mid" at 3.5. The
    // direction (5, 0) with distance 3 therefore finds only "near"; if its length counted, the ray
    // would reach 15 and hit all three. A zero direction hits nothing.
    struct Case {
        Vector2 origin, direction;
        float distance;
        engine::LayerMask mask;
        std::string first;
        std::vector<std::string> all;
    } cases[] = {
        {{0, 0}, {1, 0}, 100, engine::LayerMask::everything(), "near", {"near", "mid", "far"}},
        {{0, 0}, {1, 0}, 100, engine::LayerMask::of(9) | engine::LayerMask::of(10), "mid", {"mid", "far"}},
        {{0, 0}, {1, 0}, 100, engine::LayerMask::of(10), "far", {"far"}},
        {{0, 0}, {1, 0}, 100, engine::LayerMask::nothing(), "-", {}},
        // A long direction reaches no further.
        {{0, 0}, {5, 0}, 3, engine::LayerMask::everything(), "near", {"near"}},
        {{0, 0}, {1, 0}, 1, engine::LayerMask::everything(), "-", {}},
        {{0, 0}, {-1, 0}, 100, engine::LayerMask::everything(), "-", {}},
        {{10, 0}, {-1, 0}, 100, engine::LayerMask::everything(), "far", {"far", "mid", "near"}},
        {{0, 0}, {0, 0}, 100, engine::LayerMask::everything(), "-", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " from " + std::to_string(c.origin.x) + " mask " +
                     std::to_string(c.mask.value));
        // Drawing the ray is a side effect for debugging and must not change what is hit, so each
        // case runs both ways.
        for (bool draw : {false, true}) {
            engine::RayHit hit = DebugTools::RayCast(c.origin, c.direction, c.distance, c.mask, red, draw);
            EXPECT_EQ(nameOf(hit), c.first);
            EXPECT_EQ(names(DebugTools::RayCastAll(c.origin, c.direction, c.distance, c.mask, red, draw)),
                      c.all);
        }
    }
    engine::RayHit hit =
        DebugTools::RayCast({0, 0}, {1, 0}, 100, engine::LayerMask::everything(), red, false);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    expectNear(hit.point, {1.5f, 0});
}

TEST(DebugTools, RayCastsSeeBodiesWhereTheWorldsStepsLeaveThem) {
    engine::testing::World world;
    // A target sliding up across the ray x = 3 at 10 units a second: 0.2 units per fixed step.
    auto& target = addBox("target", {3, -1.5f}, 0, true);
    // A kinematic body moves by its velocity alone, without gravity. Two steps of 0.02 s add 0.4
    // units, and the box reaches 0.5 above its centre: its top is at -0.6, then -0.2, then 0.2,
    // when it first crosses the ray.
    target.attachedRigidbody()->setVelocity({0, 10});
    const auto everything = engine::LayerMask::everything();
    world.step(0.02f, 2);  // y = -1.1: the ray along y = 0 passes above it
    EXPECT_FALSE(DebugTools::RayCast({0, 0}, {1, 0}, 10, everything, engine::Color::red(), true));
    world.step(0.02f, 2);  // y = -0.7: its top edge is below the ray still
    EXPECT_TRUE(DebugTools::RayCastAll({0, 0}, {1, 0}, 10, everything, engine::Color::red(), true).empty());
    world.step(0.02f, 2);  // y = -0.3: across the ray
    EXPECT_EQ(nameOf(DebugTools::RayCast({0, 0}, {1, 0}, 10, everything, engine::Color::red(), true)),
              "target");
}

TEST(DebugTools, RayCastIgnoringAnObjectSkipsItsHitsOnly) {
    engine::testing::World world;
    // A shooter with two colliders of its own, one round the origin the ray starts in.
    auto& shooter = addBox("shooter", {0, 0}, 0);
    // With a second collider on the same object, passing over just one hit would still return the
    // shooter. The object as a whole has to be skipped.
    shooter.sceneObject().addComponent<engine::CircleCollider2D>().setOffset({1, 0});
    addBox("target", {3, 0}, 0);
    world.step();
    const auto everything = engine::LayerMask::everything();
    const auto red = engine::Color::red();
    // A ray that starts inside a collider hits it, which is why the first case returns the
    // shooter. The target's near side is at 2.5, so a distance of 2 cannot reach it.
    struct Case {
        const engine::SceneObject* ignore;
        float distance;
        std::string hit;
    } cases[] = {
        {nullptr, 10, "shooter"},
        {&shooter.sceneObject(), 10, "target"},
        {&shooter.sceneObject(), 2, "-"},  // only the shooter within reach: nothing, never the shooter itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit + " within " + std::to_string(c.distance));
        EXPECT_EQ(nameOf(DebugTools::RayCast({0, 0}, {1, 0}, c.distance, everything, c.ignore, red, true)),
                  c.hit);
    }
    auto& target = *engine::SceneObject::find("target");
    // The ignored object lies behind the nearest hit, so ignoring it changes nothing.
    EXPECT_EQ(nameOf(DebugTools::RayCast({0, 0}, {1, 0}, 10, everything, &target, red, false)), "shooter");
}

TEST(DebugTools, MonoRayCastNonAllocFillsTheGivenArray) {
    engine::testing::World world;
    addBox("a", {2, 0}, 0);
    addBox("b", {4, 0}, 0);
    addBox("c", {6, 0}, 0);
    world.step();
    const auto everything = engine::LayerMask::everything();
    const auto red = engine::Color::red();
    // A genuine hit on "c", cast from above, that fills the arrays beforehand. A slot the call
    // failed to overwrite or clear would then show up as "c".
    engine::RayHit stale = DebugTools::RayCast({6, 5}, {0, -1}, 10, everything, red, false);
    ASSERT_TRUE(stale);

    std::vector<engine::RayHit> two(2, stale);
    EXPECT_EQ(nameOf(DebugTools::MonoRayCastNonAlloc(two, {0, 0}, {1, 0}, 100, everything, red, true)), "a");
    EXPECT_EQ(names(two), (std::vector<std::string>{"a", "b"}));  // the nearest ones, as many as fit

    // Starting from x = 3 leaves "a" behind the ray. Two hits go to the front, nearest first, and
    // the three slots left over are cleared, so a caller can stop at the first empty one.
    std::vector<engine::RayHit> five(5, stale);
    EXPECT_EQ(nameOf(DebugTools::MonoRayCastNonAlloc(five, {3, 0}, {1, 0}, 100, everything, red, false)),
              "b");
    EXPECT_EQ(names(five), (std::vector<std::string>{"b", "c", "-", "-", "-"}));
    EXPECT_NEAR(five[0].distance, 0.5f, 1e-4f);

    // This ray passes above all the boxes. The array still holds the hits of the last call, which
    // a miss has to clear as well.
    EXPECT_FALSE(DebugTools::MonoRayCastNonAlloc(five, {0, 3}, {1, 0}, 100, everything, red, false));
    EXPECT_EQ(names(five), (std::vector<std::string>(5, "-")));
    // With no slots to fill the return value is empty too, although this ray crosses all three
    // boxes.
    EXPECT_FALSE(DebugTools::MonoRayCastNonAlloc({}, {0, 0}, {1, 0}, 100, everything, red, false));
}

TEST(DebugTools, RayCastsWithNoPhysicsWorldFindNothingAndMakeNone) {
    engine::testing::World world;
    const auto everything = engine::LayerMask::everything();
    const auto red = engine::Color::red();
    engine::RayHit one{};
    EXPECT_FALSE(DebugTools::RayCast({0, 0}, {1, 0}, 10, everything, red, true));
    EXPECT_FALSE(DebugTools::RayCast({0, 0}, {1, 0}, 10, everything, nullptr, red, true));
    EXPECT_TRUE(DebugTools::RayCastAll({0, 0}, {1, 0}, 10, everything, red, true).empty());
    EXPECT_FALSE(
        DebugTools::MonoRayCastNonAlloc(std::span(&one, 1), {0, 0}, {1, 0}, 10, everything, red, true));
    // No collider or body was added, so the world has no physics yet. The queries have to look it
    // up without creating it, or a mere ray cast would leave a physics world behind.
    EXPECT_EQ(engine::Physics::find(), nullptr);
}
