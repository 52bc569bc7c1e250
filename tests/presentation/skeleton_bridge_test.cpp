// The animation glue on a real animator and a real skeleton stepped through frames.
#include "presentation/render/skeleton_bridge.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using namespace engine;

namespace {
constexpr float Frame = 0.1f;
}

TEST(AnimationMachine, WritesTheResetStateFromTheCountedStepAndRestartsOnEntry) {
    engine::testing::World world;
    auto pattern = std::make_shared<AnimationMachine>();
    pattern->_loopTime = 3;
    pattern->_resetState = 7;
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"state", AnimatorParameterType::Int},
                              {"again", AnimatorParameterType::Trigger}};
    AnimatorState idle;
    idle.name = "Idle";
    idle.length = 0.5f;
    idle.loop = true;
    idle.behaviours = {pattern};
    // The state leads back to itself, so the trigger can enter it afresh without a second state.
    idle.transitions = {{"Idle", {{"again", AnimatorConditionMode::If, 0}}, false, 1}};
    controller->states = {idle};
    auto& a = world.add<Animator>("Plane");
    a.setController(controller);
    // Normalised time after n frames of 0.1 s is n / 5; the test t + 0.2 >= 1 first holds at frame 4.
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        world.step(Frame);
        seen.push_back(a.getInteger("state"));
    }
    // The value appears after the sixth step: frames 4, 5 and 6 meet the condition, which makes
    // three, the value of _loopTime. It is still there one frame later.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 0, 7, 7}));
    // The parameter is cleared by hand so that a new write would show. Four steps are too few for
    // a fresh count to reach three, whereas a count carried over from before would write 7 again.
    a.setInteger("state", 0);
    a.setTrigger("again");  // the state entered again counts from nothing
    world.step(Frame, 4);
    EXPECT_EQ(a.getInteger("state"), 0);
}

TEST(VexaSkeletonAnimator, ForwardsEveryEventEvenAnEmptyOne) {
    engine::testing::World world;
    auto& skeleton = world.add<SkeletonAnimation>("Plane");
    auto data = std::make_shared<SkeletonData>();
    data->animations = {{"idle", 1, {SkeletonEvent{{"blink", "", 0, 0}, 0.5f, "", 0, 0}}}};
    skeleton.setData(data);
    auto& bridge = skeleton.sceneObject().addComponent<VexaSkeletonAnimator>();
    int fired = 0;
    // The expectations inside the listener run only when an event arrives, so the counter is what
    // proves that one did.
    bridge.onEvent.addListener([&](SkeletonTrackEntry& entry, const SkeletonEvent& e) {
        EXPECT_EQ(entry.animationName, "idle");
        EXPECT_EQ(e.stringValue, "");
        ++fired;
    });
    bridge.runAnimation(0, "idle", true);
    // Four steps of 0.25 s cover the one-second animation once, passing the event at 0.5 s a
    // single time.
    world.step(0.25f, 4);
    EXPECT_EQ(fired, 1);
    bridge.setTrigger("Start");  // without a behaviour tree: nothing happens

    auto& mecanim = world.add<SkeletonMecanim>("Other");
    // The same helper must also accept this second kind of skeleton component, not just
    // SkeletonAnimation.
    SkeletonSupport::setSkin(mecanim, "red");
    EXPECT_EQ(mecanim.skin(), "red");
}

TEST(AnimatorSetBool, WritesTheNamedParameter) {
    engine::testing::World world;
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"open", AnimatorParameterType::Bool}};
    AnimatorState s;
    s.name = "S";
    controller->states = {s};
    auto& a = world.add<Animator>("Door");
    a.setController(controller);
    // No animator is handed over; the component only sits on the same object as the one it must
    // write to.
    auto& set = a.sceneObject().addComponent<AnimatorSetBool>();
    set.setParameter("open");
    // A frame passes first, so both components are running before the write. The value is then
    // read back at once, without another step.
    world.step(Frame);
    set.setBool(true);
    EXPECT_TRUE(a.getBool("open"));
}
