/*
 * Exercises bezier paths from evaluation to loading: points, velocity and length, edits of anchors
 * and handles, adding, removing, turning and closing, then the scene component, JSON content and
 * the editor backdrop. Control points form one flat list in which indices 0, 3, 6 are anchors and
 * the two between neighbours are their handles. Most tests start from a default path, which runs
 * from (0, 3) to (0, 0), or from one built by `through`, change it and compare points with
 * expectNear. Tests that need scene objects create a World first, since the objects are made
 * inside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/camera.h"
#include "engine/serial/codec.h"
#include "engine/serial/json_reader.h"
#include "engine/util/errors.h"
#include "level/bezier_enviroment.h"
#include "level/bezier_spline.h"
#include "level/bezier_spline_raw.h"
#include "level/path_types.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::Vector3;

namespace {

// Compares each axis on its own with an absolute tolerance of 1e-4; `what` names the table row or
// step in the failure text.
void expectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

/// A straight path through the anchors, each handle a third of the way to the next anchor.
BezierSplineRaw through(const std::vector<Vector3>& anchors) {
    // A default path already holds a curve, so its points are cleared before the anchors go in.
    BezierSplineRaw path;
    path.points.clear();
    // Free mode keeps the two handles of an anchor independent until a test sets another mode.
    path.modes.assign(anchors.size(), BezierControlPointMode::Free);
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        path.points.push_back(anchors[i]);
        // The last anchor has no outgoing handles, so n anchors give 3n - 2 points: 2 give 4, 3
        // give 7.
        if (i + 1 == anchors.size()) break;
        // With handles at the thirds a cubic moves evenly in t. Equal neighbours give a zero step,
        // which puts both handles on the anchor and makes a segment of length 0.
        Vector3 step = (anchors[i + 1] - anchors[i]) / 3;
        path.points.push_back(anchors[i] + step);
        path.points.push_back(anchors[i] + step * 2);
    }
    // Points were written directly, without SetControlPoint, so nothing here brings
    // totalDistanceLine up to date.
    return path;
}

}  // namespace

// In straight mode t is a fraction of the total length and is not clamped; in curve mode t is
// clamped to 0..1. The rows also pin which segment ends up in currentNode.
TEST(BezierPaths, PointsOfNewAndStraightPathsInBothModes) {
    struct Case {
        const char* name;
        std::vector<Vector3> anchors;  // empty: the new path
        // True walks the straight segments by length, false evaluates the cubic curves.
        bool lineMode;
        float t;
        Vector3 point;
        int node;  // -1: not checked; -2: unchanged from before the call
    };
    // The segments are 1 and 2 long, 3 in all. Straight t = 0.25 lies 0.75 along, in segment 0; t
    // = 0.5 lies 1.5 along, in segment 1; t = 1.5 runs on to 4.5 and leaves the node alone.
    const std::vector<Vector3> three{{0, 0}, {0, 1}, {0, 3}};
    const std::vector<Case> cases{
        {"new, straight, 0", {}, true, 0, {0, 3, 0}, 0},
        {"new, straight, 0.5", {}, true, 0.5f, {0, 1.5f, 0}, 0},
        {"new, straight, 1", {}, true, 1, {0, 0, 0}, 0},
        {"new, curve, 0.5", {}, false, 0.5f, {0, 1.5f, 0}, 0},
        {"new, curve, 1", {}, false, 1, {0, 0, 0}, 0},
        {"new, curve, 1.5", {}, false, 1.5f, {0, 0, 0}, 0},
        {"new, curve, -0.5", {}, false, -0.5f, {0, 3, 0}, 0},
        {"two curves, curve, 1", three, false, 1, {0, 3}, 1},
        {"straight 0.25", three, true, 0.25f, {0, 0.75f}, 0},
        {"straight 0.5", three, true, 0.5f, {0, 1.5f}, 1},
        {"straight 1.5", three, true, 1.5f, {0, 4.5f}, -2},
        {"equal anchors, 0", {{0, 0}, {0, 0}, {0, 2}}, true, 0, {0, 0}, 0},
        {"equal anchors, 0.25", {{0, 0}, {0, 0}, {0, 2}}, true, 0.25f, {0, 0.5f}, 1},
        {"all anchors equal", {{1, 1}, {1, 1}}, true, 0.5f, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        BezierSplineRaw path = c.anchors.empty() ? BezierSplineRaw{} : through(c.anchors);
        path.lineMode = c.lineMode;
        // No row expects 7, so finding it afterwards shows that the call did not write the node.
        path.currentNode = 7;
        Vector3 p = path.GetPoint(c.t);
        // Rows with equal anchors have segments, or a whole path, of length 0; dividing by that
        // length would show up here as NaN.
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << c.name;
        expectNear(p, c.point, c.name);
        if (c.node == -2) {
            EXPECT_EQ(path.currentNode, 7) << c.name;
        } else if (c.node >= 0) {
            EXPECT_EQ(path.currentNode, c.node) << c.name;
        }
    }
}

// Velocity, direction and length of the default path, then the same queries on a path that never
// leaves one point.
TEST(BezierPaths, VelocityLengthAndZeroDirections) {
    BezierSplineRaw path;
    // A cubic's derivative at 0.5 is 0.75 * ((p3 - p0) + (p2 - p1)). The ends contribute -3, so
    // -3.75 means the handles are 2 apart; handles at the thirds would give -3.
    expectNear(path.GetVelocity(0.5f), {0, -3.75f, 0}, "velocity");
    expectNear(path.GetDirection(0.5f), {0, -1, 0}, "direction");
    EXPECT_NEAR(path.totalLength(), 3, 1e-4f);
    // Asking for velocity, direction or length leaves the walker on node 0.
    EXPECT_EQ(path.currentNode, 0);
    path.lineMode = false;
    // The curve is as long as its chord here, so the answer stays 3, but curve mode is allowed ten
    // times the error.
    EXPECT_NEAR(path.totalLength(), 3, 1e-3f);

    // With every point equal there is no direction to normalise; the result has to be exactly
    // zero, not NaN.
    BezierSplineRaw still = through({{2, 2}, {2, 2}});
    EXPECT_EQ(still.GetDirection(0.3f), Vector3::zero());
    EXPECT_EQ(still.totalLength(), 0);
}

// Covers snapping to a grid, then moving the middle anchor with and without its handles.
TEST(BezierPaths, SnappingAndMovingAnchorsWithTheirHandles) {
    BezierSplineRaw path;
    path.snap = true;
    // The grid is 0.5 in x, while a grid of 0 in y means no snapping: 2.37 comes back unchanged.
    path.snapGrid = {0.5f, 0};
    path.SetControlPoint(1, {1.74f, 2.37f, 0}, false);
    expectNear(path.GetControlPoint(1), {1.5f, 2.37f, 0}, "snap +");
    // -1.74 is -3.48 grid steps and has to land on -3 of them, -1.5. Flooring would give -2, so
    // negative values must mirror the positive ones.
    path.SetControlPoint(1, {-1.74f, 2.37f, 0}, false);
    expectNear(path.GetControlPoint(1), {-1.5f, 2.37f, 0}, "snap -");

    // Anchor 3 moves by (1, 0). With the last argument false its handles 2 and 4 move by the same
    // amount; with true they stay behind.
    for (bool alone : {false, true}) {
        BezierSplineRaw two = through({{0, 0}, {0, 3}, {0, 6}});
        // Copied before the edit, so every point can be compared with where it started.
        std::vector<Vector3> before = two.points;
        two.SetControlPoint(3, before[3] + Vector3{1, 0, 0}, alone);
        for (int i = 0; i < two.ControlPointCount(); ++i) {
            bool moves = i == 3 || (!alone && (i == 2 || i == 4));
            expectNear(two.GetControlPoint(i),
                       before[static_cast<std::size_t>(i)] + Vector3{moves ? 1.0f : 0, 0, 0},
                       alone ? "anchor alone" : "anchor with handles");
        }
        // The length is measured between anchors: (0, 0) to (1, 3) and back to (0, 6), each the
        // root of 10. Handles do not count, so both passes agree.
        EXPECT_FLOAT_EQ(two.totalDistanceLine, 2 * std::sqrt(10.0f));
    }
}

// Moving handle 4 may change handle 2 on the other side of anchor 3, and the anchor's mode decides
// how.
TEST(BezierPaths, HandleModesOfAnAnchor) {
    struct Case {
        BezierControlPointMode mode;
        const char* name;
    };
    for (Case c :
         {Case{BezierControlPointMode::Mirrored, "mirrored"},
          Case{BezierControlPointMode::Aligned, "aligned"}, Case{BezierControlPointMode::Free, "free"}}) {
        BezierSplineRaw two = through({{0, 0}, {0, 3}, {0, 6}});
        two.SetControlPointMode(3, c.mode);
        // Read after the mode is set, so whatever setting the mode does to the handles is already
        // in the starting values.
        Vector3 p2 = two.GetControlPoint(2), p3 = two.GetControlPoint(3);
        // Aligned mode keeps this distance, so it has to be taken before handle 4 moves.
        float oldDistance = Vector3::distance(p2, p3);
        Vector3 p4{2, 5, 0};
        two.SetControlPoint(4, p4, false);
        Vector3 got = two.GetControlPoint(2);
        switch (c.mode) {
            case BezierControlPointMode::Mirrored:
                // Handle 2 is reflected through the anchor: 2 * (0, 3) - (2, 5) = (-2, 1).
                expectNear(got, p3 * 2 - p4, c.name);
                break;
            case BezierControlPointMode::Aligned:
                // Handle 2 turns to point away from handle 4 but keeps its own distance of 1: from
                // (0, 3) along (-2, -2) normalised, about (-0.71, 2.29).
                expectNear(got, p3 + (p3 - p4).normalized() * oldDistance, c.name);
                break;
            case BezierControlPointMode::Free:
                expectNear(got, p2, c.name);
                break;
        }
    }
}

// With handle 4 on the anchor the direction between them is zero. Applying the aligned rule anyway
// would pull handle 2 onto the anchor, so it has to stay where it was.
TEST(BezierPaths, AlignedHandleStaysWhenTheOtherSitsOnItsAnchor) {
    BezierSplineRaw two = through({{0, 0}, {0, 3}, {0, 6}});
    two.SetControlPointMode(3, BezierControlPointMode::Aligned);
    Vector3 p2 = two.GetControlPoint(2);
    two.SetControlPoint(4, two.GetControlPoint(3), false);
    expectNear(two.GetControlPoint(2), p2, "handle kept");
}

// Edits that change the shape or size of the whole point list, each checked on a path of its own.
TEST(BezierPaths, AddingDeletingTurningAndClosing) {
    BezierSplineRaw path;
    path.AddCurve();
    ASSERT_EQ(path.ControlPointCount(), 7);
    // The mode list may be longer than the anchors need: 7 points have 3 anchors, yet 5 modes are
    // held.
    EXPECT_EQ(path.modes.size(), 5u);
    // The new curve continues from the old end (0, 0) in steps of 1 along x.
    expectNear(path.GetControlPoint(4), {1, 0, 0}, "added 4");
    expectNear(path.GetControlPoint(5), {2, 0, 0}, "added 5");
    expectNear(path.GetControlPoint(6), {3, 0, 0}, "added 6");
    path.deleteLast();
    EXPECT_EQ(path.ControlPointCount(), 4);
    path.deleteLast();  // one curve is all an evaluation needs: it stays
    EXPECT_EQ(path.ControlPointCount(), 4);
    expectNear(path.GetPoint(1), {0, 0, 0}, "still walkable");

    // rotation() takes the direction the path should face and turns it about its first point: (0,
    // i) becomes (i, 0) or (-i, 0).
    for (float side : {1.0f, -1.0f}) {
        BezierSplineRaw up;
        up.points = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
        up.rotation({side, 0});
        expectNear(up.GetControlPoint(0), {0, 0}, "pivot");
        for (int i = 1; i <= 3; ++i)
            expectNear(up.GetControlPoint(i), {side * static_cast<float>(i), 0}, "turned");
    }

    BezierSplineRaw ring = through({{0, 0}, {3, 0}, {3, 3}});
    // Closing makes the two end points coincide and gives the end anchors one mode; which end
    // gives way is not pinned here.
    ring.Loop(true);
    EXPECT_TRUE(ring.Loop());
    expectNear(ring.GetControlPoint(6), ring.GetControlPoint(0), "closed");
    EXPECT_EQ(ring.modes.back(), ring.modes.front());

    BezierSplineRaw shifted;
    // Every point shifts by the delta: the first goes from (0, 3) to (1, 5), the last from (0, 0)
    // to (1, 2).
    shifted.setDelta({1, 2});
    expectNear(shifted.GetControlPoint(0), {1, 5, 0}, "shifted");
    shifted.FlipX();
    // The mirror axis is the first point's x, 1, so x = 3 becomes 2 * 1 - 3 = -1 while y stays 2.
    shifted.points[3].x = 3;
    shifted.FlipX();
    expectNear(shifted.GetControlPoint(3), {-1, 2, 0}, "mirrored across the first point");

    BezierSplineRaw chord;
    // On a default path the new point ends up at index 3, so the first curve spans (0, 3) to (0,
    // -3), 6 long, with each handle 1 unit in from its end.
    chord.AddCurveWithPoint({0, -3, 0});
    expectNear(chord.GetControlPoint(3), {0, -3, 0}, "new end");
    expectNear(chord.GetControlPoint(2), {0, -2, 0}, "in-handle on the chord");
    expectNear(chord.GetControlPoint(1), {0, 2, 0}, "out-handle on the chord");
    EXPECT_FLOAT_EQ(chord.totalDistanceLine, 6);
}

// Despite its name, the call maps points from the holder's local space to the world and stores
// them. (0, 3) turned by 90 degrees is (-3, 0), and adding (1, 2) gives (-2, 2).
TEST(BezierPaths, InverseTransformTakesPointsToWorld) {
    engine::testing::World world;
    auto& holder = engine::SceneObject::create("Holder");
    holder.transform().setPosition({1, 2, 0});
    holder.transform().setEulerAngles({0, 0, 90});
    BezierSplineRaw path;
    path.inverseTransform(holder.transform());
    expectNear(path.GetControlPoint(0), {-2, 2, 0}, "first");
    expectNear(path.GetControlPoint(3), {1, 2, 0}, "last");
}

// The second argument of GetPoint asks for local space, the third mirrors x. A stored length of 0
// must not spoil the evaluation.
TEST(BezierPaths, SceneSplineInWorldSpaceHoldsAtItsEnds) {
    engine::testing::World world;
    auto& holder = engine::SceneObject::create("Holder");
    holder.transform().setPosition({5, 0, 0});
    auto& spline = holder.addComponent<BezierSpline>();
    spline.totalDistanceLine = 0;  // as content leaves it
    expectNear(spline.GetPoint(0.5f, false, false), {5, 1.5f, 0}, "world");
    expectNear(spline.GetPoint(0.5f, true, false), {0, 1.5f, 0}, "local");
    spline.points = {{1, 0}, {1, 1}, {1, 2}, {1, 3}};
    // Assigning points skips SetControlPoint, the call that refreshes this length below, so the
    // value is put back to 0 by hand.
    spline.totalDistanceLine = 0;
    // This mirror is about x = 0, so (1, 0) becomes (-1, 0). FlipX on the raw path mirrors about
    // its first point, which would leave it in place.
    expectNear(spline.GetPoint(0, true, true), {-1, 0, 0}, "flipped");
    // Rounding past the last segment must not throw the walker to the origin.
    expectNear(spline.GetPoint(1.0001f, true, false), {1, 3, 0}, "past the end");
    expectNear(spline.GetDirection(0.5f), {0, 1, 0}, "direction");
    // Without the third argument the handle follows: the end moves 3 up from (1, 3), so point 2
    // goes from (1, 2) to (1, 5).
    spline.SetControlPoint(3, {1, 6, 0});
    EXPECT_FLOAT_EQ(spline.totalDistanceLine, 6);
    expectNear(spline.points[2], {1, 5, 0}, "handle dragged");
}

namespace {
// Holds a raw path as a plain field, so that loading a nested path can be checked beside loading
// the spline component.
struct PathHolder : engine::Component {
    BezierSplineRaw path;
};
}  // namespace

// A readable path has 3n + 1 points and at least one mode per anchor when modes are given. Loading
// must refuse others with an error that names the file and the field.
TEST(BezierPaths, ContentPathsThatEvaluationCannotReadAreContentErrors) {
    registerPathTypes();
    // The type needs its name and its "path" field defined before content can refer to it as a
    // "$type".
    engine::serial::define<PathHolder>("PathsTest::PathHolder").field("path", &PathHolder::path);
    engine::testing::World world;
    engine::testing::ContentRoot root;
    struct Case {
        const char* name;
        const char* values;
        // The last part of the place the error has to name.
        const char* field;
    };
    const Case cases[] = {
        {"three points", R"("points": [[0, 0], [0, 1], [0, 2]])", "points"},
        {"five points", R"("points": [[0, 0], [0, 1], [0, 2], [0, 3], [0, 4]])", "points"},
        {"two modes for three anchors",
         R"("points": [[0, 0], [0, 1], [0, 2], [0, 3], [0, 4], [0, 5], [0, 6]], "modes": ["Free", "Free"])",
         "modes"},
    };
    for (const Case& c : cases) {
        // Each bad path is read twice: as the spline component itself, giving
        // "components[0].points", and as a field of PathHolder, giving "path.points".
        for (bool component : {true, false}) {
            std::string body = std::string("{") + c.values + "}";
            std::string json =
                component
                    ? R"({"$template": {"name": "P", "components": [{"$type": "VexaEngine::Space::BezierSpline", )" +
                          std::string(c.values) + "}]}}"
                    : R"({"$template": {"name": "P", "components": [{"$type": "PathsTest::PathHolder", "path": )" +
                          body + "}]}}";
            root.write("Paths/Bad.json", json);
            try {
                engine::serial::readContentFile(root.path() / "Paths/Bad.json", "Paths/Bad");
                // Reached only when the read did not throw, which is a failure for every row.
                ADD_FAILURE() << c.name << ": read without an error";
            } catch (const engine::ContentError& e) {
                std::string what = e.what();
                EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
                EXPECT_NE(what.find(std::string(component ? "components[0]." : "path.") + c.field),
                          std::string::npos)
                    << what;
            }
        }
    }
    // The counterpart that must load: 7 points, 3 anchors, 3 modes.
    root.write(
        "Paths/Good.json",
        R"({"$template": {"name": "P", "components": [{"$type": "VexaEngine::Space::BezierSpline", "modes": ["Free", "Free", "Free"], "points": [[0, 0], [0, 1], [0, 2], [0, 3], [0, 4], [0, 5], [0, 6]]}]}})");
    EXPECT_NO_THROW(engine::serial::readContentFile(root.path() / "Paths/Good.json", "Paths/Good"));
}

// The backdrop copies the camera's orthographic size into both sides of its rect when it is set
// up, so the camera has to exist first.
TEST(BezierPaths, EditorBackdropTakesTheMainCameraSizeOnce) {
    engine::testing::World world;
    auto& cameraObject = engine::SceneObject::create("Main Camera");
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographicSize = 6;
    auto& backdrop = world.add<BezierEnviroment>("Backdrop");
    // True means the set-up has been done, not that it is still to come.
    EXPECT_TRUE(backdrop.isFirstTime);
    EXPECT_EQ(backdrop.rect.size(), engine::Vector2(6, 6));

    camera.orthographicSize = 9;
    // The copy carries the flag and the rect along, so it keeps 6 although the camera now says 9.
    auto& again = engine::instantiate(backdrop);  // already set up: keeps its size
    EXPECT_EQ(again.rect.size(), engine::Vector2(6, 6));
}
