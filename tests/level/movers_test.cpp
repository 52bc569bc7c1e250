/*
 * Checks the movers that carry objects along paths, through jumps and after other objects, by
 * stepping a world and comparing positions and hook counts with values worked out by hand. Path
 * actions are played by a RootMotionController, while the spline walker, jump, follower and fixed
 * rotation are components that act as the world steps. Many steps are far longer than a real
 * frame, so the stages raise the maximum delta time first. Vectors are compared within a
 * tolerance, since positions come from summed float times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/time_groups.h"
#include "level/bezier_walk_action.h"
#include "level/follow_object.h"
#include "level/jump_action.h"
#include "level/spline_walker.h"
#include "level/static_rotation.h"
#include "presentation/actions/root_motion_controller.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float Frame = 1.0f / 60;

void expectNear(Vector3 got, Vector3 want, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

/// A straight path along +x through the anchors' x values.
std::shared_ptr<BezierSplineRaw> along(const std::vector<float>& xs) {
    auto path = std::make_shared<BezierSplineRaw>();
    path->points.clear();
    // One mode per anchor, whereas points gets three entries per segment plus one: two anchors
    // make 4 points, three make 7.
    path->modes.assign(xs.size(), BezierControlPointMode::Free);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        path->points.push_back({xs[i], 0, 0});
        // The last anchor has no segment after it, so it gets no handles.
        if (i + 1 == xs.size()) break;
        // Handles at the thirds make the cubic even in its parameter: for 0 and 6 the points are
        // 0, 2, 4, 6 and x = 6t. Time and distance can then be worked out directly.
        float step = (xs[i + 1] - xs[i]) / 3;
        path->points.push_back({xs[i] + step, 0, 0});
        path->points.push_back({xs[i] + 2 * step, 0, 0});
    }
    return path;
}

/// A world whose frames of any length are taken whole, and one walker object with a runner.
struct Stage {
    engine::testing::World world;
    SceneObject& walker = SceneObject::create("Walker");
    RootMotionController& runner = walker.addComponent<RootMotionController>();
    Stage() { world.runtime().setMaximumDeltaTime(10); }

    /// Frames of `Frame` until the action's end callback; the count of seconds they made.
    float secondsToEnd(const std::shared_ptr<BezierWalkAction>& walk, float limit = 20) {
        bool ended = false;
        // Hooked up before the action runs, because a walk with no duration ends in its first
        // frame.
        walk->_endMove += [&] { ended = true; };
        runner.runAction({walk});
        int frames = 0;
        // A walk that never ends stops at the limit and fails the caller's time check instead of
        // hanging the test.
        while (!ended && frames < limit / Frame) {
            world.step(Frame);
            ++frames;
        }
        return static_cast<float>(frames) * Frame;
    }
};

}  // namespace

TEST(PathWalking, DurationBySpeedOrByTimeThroughTheRunner) {
    struct Case {
        const char* name;
        float unit;
        bool byTime;
        float seconds;
    };
    // The unit is a speed or a time depending on byTime: speed 2 over length 6 takes 3 s, time 2
    // takes 2 s. Zero and negative values must finish within a frame and still leave the walker at
    // the path's end.
    const Case cases[] = {
        {"speed 2 on length 6", 2, false, 3},      {"time 2", 2, true, 2},
        {"speed 0 ends at once", 0, false, Frame}, {"negative speed ends at once", -1, false, Frame},
        {"time 0 ends at once", 0, true, Frame},
    };
    for (const Case& c : cases) {
        Stage s;
        auto walk = BezierWalkAction::create(along({0, 6}), c.unit, c.byTime);
        EXPECT_NEAR(s.secondsToEnd(walk), c.seconds, 1.5f * Frame) << c.name;
        expectNear(s.walker.transform().localPosition(), {6, 0, 0}, c.name);
    }
}

TEST(PathWalking, ReportsEachNewSegmentOnceAndAgainWhenALoopWraps) {
    Stage s;
    std::vector<int> nodes;
    // Three anchors make segments 0 and 1, walked in 1 s per pass. Two passes take 2 s and report
    // 0, 1, 0, 1: the wrap back to segment 0 counts as a new segment.
    auto walk = BezierWalkAction::create(along({0, 2, 4}), 1, true);
    walk->setNodeEvent([&](int node) { nodes.push_back(node); });
    walk->loop(2);
    EXPECT_NEAR(s.secondsToEnd(walk), 2, 2.5f * Frame);
    EXPECT_EQ(nodes, (std::vector<int>{0, 1, 0, 1}));
}

TEST(PathWalking, OwnTimeSourceInAHalfSpeedGroupTakesTwiceAsLong) {
    using namespace VexaEngine::Timer;
    Stage s;
    auto& keeper = s.world.add<TimeKeeper>("Keeper");
    auto& enemies = SceneObject::create("Enemies", keeper.transform()).addComponent<TimeController>();
    enemies.nameGroup = "Enemies";
    keeper.addTimerGroup(&enemies);
    enemies.TimScale(0.5f);
    auto& element = s.walker.addComponent<TimeControllerElement>();
    // The element finds its group by index, so the group needs its name and its place in the
    // keeper before this lookup.
    element._groupName = keeper.getTimeLineIndex("Enemies");
    auto walk = BezierWalkAction::create(along({0, 6}), 2, false);
    // Length 6 at speed 2 is 3 s of the element's time. Its group runs at half speed, so 6 s of
    // world time go by.
    walk->setCustomDeltaTime([&] { return element.deltaTime(); });
    EXPECT_NEAR(s.secondsToEnd(walk), 6, 1.5f * Frame);
}

namespace {

/// A scene spline from (0, 0) to (4, 0) with a walker on another object.
struct WalkerStage {
    engine::testing::World world;
    BezierSpline& spline = world.add<BezierSpline>("Path");
    SplineWalker& walker = world.add<SplineWalker>("Drifter");
    int completes = 0;
    WalkerStage(SplineWalkerMode mode, float duration = 2) {
        // Steps of 0.5 s have to arrive whole, or the progress values in the tests would fall
        // behind.
        world.runtime().setMaximumDeltaTime(10);
        spline.points = {{0, 0}, {1, 0}, {3, 0}, {4, 0}};
        walker.spline = &spline;
        walker.mode = mode;
        walker.duration = duration;
        walker.onComplete.addListener([this] { ++completes; });
    }
    float x() const { return walker.transform().position().x; }
};

}  // namespace

TEST(SplineWalkers, EndOfPassByModeThroughRealFrames) {
    {
        WalkerStage s(SplineWalkerMode::Loop);
        s.walker.startMove(true);
        s.world.step(0.5f, 7);  // 3.5 s
        EXPECT_EQ(s.completes, 1);
        // 3.5 s at 2 s per pass is 1.75 passes: one completed, 0.75 into the next.
        EXPECT_NEAR(s.walker.progress, 0.75f, 1e-4f);
        s.world.step(0.6f);
        EXPECT_EQ(s.completes, 2);
        // Another 0.6 s adds 0.3 and reaches 1.05. The wrap keeps the 0.05 left over instead of
        // restarting at 0.
        EXPECT_NEAR(s.walker.progress, 0.05f, 1e-4f);
    }
    {
        WalkerStage s(SplineWalkerMode::PingPong);
        s.walker.startMove(true);
        // The default curve runs from the spline's end to its start.
        s.world.step(0.25f);
        EXPECT_GT(s.x(), 3);
        s.world.step(0.25f, 7);  // 2 s: at the start of the spline, turned back
        EXPECT_NEAR(s.x(), 0, 1e-3f);
        s.world.step(0.5f, 3);  // 3.5 s: on the way back
        EXPECT_FALSE(s.walker.goingForward);
        // 1.5 s into the way back is 0.75 of a pass, and progress counts down from 1, so 0.25 is
        // left.
        EXPECT_NEAR(s.walker.progress, 0.25f, 1e-4f);
        s.world.step(0.5f, 2);  // 4.5 s: turned forward again
        EXPECT_TRUE(s.walker.goingForward);
        // Turning round at either end is not a completion, so the hook stays silent in this mode.
        EXPECT_EQ(s.completes, 0);
    }
    {
        WalkerStage s(SplineWalkerMode::Once);
        s.walker.startMove(true);
        // 5 s on a 2 s walk: the steps after the end must neither push progress past 1 nor fire
        // the hook again.
        s.world.step(0.5f, 10);
        EXPECT_EQ(s.completes, 1);
        EXPECT_FLOAT_EQ(s.walker.progress, 1);
        EXPECT_FALSE(s.walker.moving);
        EXPECT_NEAR(s.x(), 0, 1e-3f);
    }
}

TEST(SplineWalkers, StartHookThresholdHookAndTurningAlongThePath) {
    WalkerStage s(SplineWalkerMode::Once);
    // Keys (0, 0) and (1, 1) with slopes of 1 make the curve return its input, in place of the
    // default one that runs backwards.
    s.walker.curve = engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    s.walker.lookForward = true;
    s.spline.points = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    int started = 0, halfway = 0;
    s.walker.onStart.addListener([&] { ++started; });
    s.walker.onUpdate.percent = 0.5f;
    s.walker.onUpdate.onUpdate.addListener([&] { ++halfway; });
    s.walker.startMove(true);
    // Progress goes 0.25, 0.5, 0.75. The threshold hook fires once, though the last step is past
    // 0.5 as well, and y = 3 * 0.75 = 2.25.
    s.world.step(0.5f, 3);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(halfway, 1);
    EXPECT_NEAR(s.walker.transform().position().y, 2.25f, 1e-3f);
    // Its +x side points along the path: up.
    expectNear(s.walker.transform().right(), {0, 1, 0}, "facing");
}

TEST(SplineWalkers, DrivenFromOutsideEndsOnceAndLooksAlongThePath) {
    WalkerStage s(SplineWalkerMode::Once, 1);
    s.walker.curve = engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    s.walker.lookForward = true;
    // With false the world's steps don't finish the walk on their own; the test calls Movement
    // after each one.
    s.walker.startMove(false);
    // At duration 1 the walk is over after two rounds of 0.5 s. The other three show that further
    // calls don't complete it again.
    for (int i = 0; i < 5; ++i) {
        s.world.step(0.5f);
        s.walker.Movement();
    }
    EXPECT_EQ(s.completes, 1);
    EXPECT_FALSE(s.walker.enableMove);
    EXPECT_NEAR(s.x(), 4, 1e-3f);
    // Forward (+z) looks along the path (+x).
    expectNear(s.walker.transform().rotation() * Vector3::forward(), {1, 0, 0}, "look");
}

TEST(SplineWalkers, NoDurationEndsAtOnceAtTheEnd) {
    // Even in Loop mode a zero duration counts as one finished pass and stops. Looping on would
    // complete in each of the three frames, and dividing by the duration could put NaN into the
    // position.
    WalkerStage s(SplineWalkerMode::Loop, 0);
    s.walker.startMove(true);
    s.world.step(Frame, 3);
    EXPECT_EQ(s.completes, 1);
    EXPECT_FALSE(s.walker.moving);
    EXPECT_NEAR(s.x(), 0, 1e-3f);  // the default curve's end is the spline's start
    EXPECT_FALSE(std::isnan(s.walker.transform().position().y));
}

TEST(SplineWalkers, LocalWalkStartsWhereTheObjectStoodAndRevives) {
    WalkerStage s(SplineWalkerMode::Once);
    // Placed far off so that a local walk that wrongly used the spline's world position would show
    // up near x = 100.
    s.spline.transform().setPosition({100, 0, 0});
    s.walker.isLocal = true;
    s.walker.isFlip = true;
    s.walker.transform().setPosition({0, 5, 0});
    s.walker.startMove(true);
    s.world.step(Frame);
    // The default curve begins at the spline's far end, an offset of 4, and the flip turns it into
    // -4. It is added to the starting point (0, 5), so y stays 5. The tolerance covers one frame
    // of travel.
    EXPECT_NEAR(s.walker.transform().position().x, -4, 0.1f);
    EXPECT_NEAR(s.walker.transform().position().y, 5, 1e-3f);
    // Puts the walker back where it stood before startMove and clears the walk's state, so the
    // object can be used again.
    s.walker.onRevie();
    expectNear(s.walker.transform().position(), {0, 5, 0}, "revived");
    EXPECT_FALSE(s.walker.moving);
    EXPECT_EQ(s.walker.progress, 0);
}

TEST(Movers, JumpsPeakAboveTheMiddleAndLandWithTheirHook) {
    struct Case {
        const char* name;
        Vector3 from, to;
        float height, time;
        Vector3 middle;
    };
    // A level jump passes its midpoint raised by the height: (2, 0) becomes (2, 2). A vertical one
    // goes through the plain midpoint (1, 2). With no time the object is at the target already
    // after a step of 0 s.
    const Case cases[] = {
        {"level", {0, 0, 0}, {4, 0, 0}, 2, 1, {2, 2, 0}},
        {"straight up", {1, 0, 0}, {1, 4, 0}, 1, 1, {1, 2, 0}},
        {"no time", {0, 0, 0}, {4, 0, 0}, 2, 0, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        engine::testing::World world;
        world.runtime().setMaximumDeltaTime(10);
        auto& jump = world.add<JumpAction>("Hopper");
        int landed = 0;
        jump.onComplete.addListener([&] { ++landed; });
        // The second round shows that a landed jump can be started again and fires its hook once
        // per landing.
        for (int round = 0; round < 2; ++round) {
            jump.startJump(c.from, c.to, c.height, c.time);
            world.step(c.time / 2);
            expectNear(jump.transform().position(), c.middle, c.name);
            // The extra frame carries the jump past its end despite float rounding.
            world.step(c.time / 2 + Frame);
            expectNear(jump.transform().position(), c.to, c.name);
            EXPECT_EQ(landed, round + 1) << c.name;
            EXPECT_FALSE(jump.start);
        }
    }
    // Start and end differ in y alone, so there is no horizontal direction to normalise; the
    // sample must still be a number.
    Vector3 p = JumpAction::SampleParabola({0, 0, 0}, {0, 3, 0}, 5, 0.5f);
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
}

TEST(Movers, UprightChildAndOffsetFollowerUnderASpinningParent) {
    engine::testing::World world;
    SceneObject& parent = SceneObject::create("Turret");
    parent.transform().setPosition({2, 3, 0});
    SceneObject& light = SceneObject::create("Light", parent.transform());
    light.transform().setLocalPosition({0, 1, 0});
    light.addComponent<StaticRotation>();
    auto& escort = world.add<FollowObject>("Escort");
    escort.source = &parent;
    // This offset turns with the source: at 90 degrees (1, 0) becomes (0, 1). The light's offset,
    // in contrast, stays straight up whatever the angle.
    escort.offset = {1, 0};
    for (float angle : {30.0f, 90.0f, 200.0f}) {
        parent.transform().setEulerAngles({0, 0, angle});
        parent.transform().setPosition(parent.transform().position() + Vector3{0.5f, 0, 0});
        world.step(Frame);
        Vector3 at = parent.transform().position();
        expectNear(light.transform().position(), at + Vector3{0, 1, 0}, "light offset");
        EXPECT_NEAR(light.transform().eulerAngles().z, 0, 1e-3f);
        float a = angle * 3.14159265f / 180;
        expectNear(escort.transform().position(), at + Vector3{std::cos(a), std::sin(a), 0}, "escort offset");
        EXPECT_NEAR(escort.currentRotation(), angle, 1e-2f);
    }
    // The text reads "DeActive" while the escort is following. Calling active() changes it to
    // "Active" and stops the following, as the unchanged position below shows.
    EXPECT_EQ(escort.activeString(), "DeActive");
    escort.active();
    EXPECT_EQ(escort.activeString(), "Active");
    Vector3 kept = escort.transform().position();
    parent.transform().setPosition({-5, -5, 0});
    world.step(Frame);
    expectNear(escort.transform().position(), kept, "stopped following");
}
