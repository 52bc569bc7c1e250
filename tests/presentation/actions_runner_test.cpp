/*
 * Checks how RootMotionController keeps and steps its list of actions: the order within a frame,
 * what callbacks may do to the list while it is being stepped, and when stopped entries leave.
 * Most tests put counting actions on a Stage, step once or twice and compare the counts. The rest
 * cover what surrounds the list: the root mode saved and restored around a run, the clocks actions
 * follow, the animator's root motion, the resting position and the preview copy.
 */
#include <gtest/gtest.h>

#include "actions_support.h"
#include "core/time_groups.h"
#include "engine/anim/animator.h"
#include "engine/runtime/runtime.h"
#include "presentation/actions/sequences.h"
#include "presentation/actions/value_actions.h"

using namespace VexaCustomAction;
using actions_testing::Stage;
using engine::Vector3;

namespace {

/// A number action that records its steps.
std::shared_ptr<VexaFloatAction> counter(int& steps, float duration = 10) {
    // The default of 10 s outlasts the short steps used here, so a counter leaves the list only
    // when something stops it. `steps` is captured by reference and must outlive every step of the
    // action.
    auto a = std::make_shared<VexaFloatAction>();
    a->setTo(1, duration, true);
    a->setUpdateEvent([&steps](float) { ++steps; });
    return a;
}

}  // namespace

TEST(ActionRunner, EmptyRunGoesToActionThenBack) {
    Stage s;
    s.runner.runAction({});
    // Even an empty run switches the mode at once; only the next step, finding nothing left to do,
    // puts the old one back.
    EXPECT_EQ(s.runner.enableRootMotion, TypeRoot::ACTION);
    s.step(0.1f);
    EXPECT_EQ(s.runner.enableRootMotion, TypeRoot::NONE);

    // Two runs in a row keep the mode from before the first.
    s.runner.enableRootMotion = TypeRoot::ANIMATOR;
    s.runner.runAction({});
    s.runner.runAction({});
    // By the second run the mode is already ACTION. Saving it again would lose ANIMATOR, and the
    // runner would never get back to it.
    EXPECT_EQ(s.runner._beforeRootType, TypeRoot::ANIMATOR);
    s.step(0.1f);
    EXPECT_EQ(s.runner.enableRootMotion, TypeRoot::ANIMATOR);
}

TEST(ActionRunner, StaticRunAddsARunnerAndSkipsMissingObjects) {
    engine::testing::World world;
    auto& bare = engine::SceneObject::create("Bare");
    // The object has no runner yet, so the static form adds one. A duration of 0 makes the move
    // arrive in its first step.
    RootMotionController::runAction(&bare, {VexaMove::to({1, 0, 0}, 0, true)});
    ASSERT_NE(bare.getComponent<RootMotionController>(), nullptr);
    world.step(0.1f);
    EXPECT_EQ(bare.transform().localPosition(), Vector3(1, 0, 0));
    // Nothing is checked after these two calls: a null object must simply be passed over.
    RootMotionController::runAction(nullptr, {VexaMove::to({1, 0, 0}, 0, true)});
    RootMotionController::stopAllAction(nullptr);
}

TEST(ActionRunner, NewestStepsFirstAndOneStartedFromAnEndCallbackWaitsAFrame) {
    Stage s;
    std::vector<std::string> order;
    int olderCount = 0;
    auto older = counter(olderCount);
    older->_evMoving += [&](float) { order.push_back("older"); };
    auto newer = std::make_shared<DelayTime>();  // finishes in its first step
    newer->_evMoving += [&](float) { order.push_back("newer"); };
    int lateSteps = 0;
    // Adds an entry while the runner is in the middle of a step. It must wait for the next frame,
    // hence 0 late steps now and 1 after.
    newer->_endMove += [&] { s.runner.runAction({counter(lateSteps)}); };
    s.runner.runAction({older});
    s.runner.runAction({newer});
    s.step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"newer", "older"}));
    EXPECT_EQ(lateSteps, 0);
    s.step(0.1f);
    EXPECT_EQ(lateSteps, 1);
}

TEST(ActionRunner, AFinishedActionIsWrittenThenCalledBackThenDropped) {
    Stage s;
    // A position the move never passes through, so a callback that did not run would show up as a
    // mismatch.
    Vector3 seenAtEnd{-1, -1, -1};
    auto move = VexaMove::to({4, 0, 0}, 0, true);
    move->_endMove += [&] { seenAtEnd = s.object.transform().localPosition(); };
    s.runner.runAction({move});
    s.step(0.1f);
    // The callback already sees the final position, so code run at the end of a move can rely on
    // it.
    EXPECT_EQ(seenAtEnd, Vector3(4, 0, 0));
    EXPECT_EQ(s.runner.actionCount(), 0u);
}

TEST(ActionRunner, PauseResumeAndStopBySharedName) {
    Stage s;
    int a = 0, b = 0, other = 0, ends = 0;
    for (auto* steps : {&a, &b}) {
        auto c = counter(*steps);
        c->setName("pulse");
        c->_endMove += [&] { ++ends; };
        s.runner.runAction({c});
    }
    s.runner.runAction({counter(other)});
    s.runner.pauseActionByName("pulse");
    s.step(0.1f);
    EXPECT_EQ(a + b, 0);
    EXPECT_EQ(other, 1);
    s.runner.resumeActionByName("pulse");
    s.step(0.1f);
    EXPECT_EQ(a + b, 2);

    // Stopped while paused still leaves, without an end callback.
    s.runner.pauseAllAction();
    s.runner.stopActionByName("pulse");
    // Stopping by name only marks the two entries; they are still counted until the next step
    // drops them, which happens even while paused.
    EXPECT_EQ(s.runner.actionCount(), 3u);
    s.step(0.1f);
    EXPECT_EQ(s.runner.actionCount(), 1u);
    EXPECT_EQ(ends, 0);
    s.runner.resumeAllAction();
    s.step(0.1f);
    // One step before the pause by name ended, one after it, none while everything was paused, and
    // this one make 3.
    EXPECT_EQ(other, 3);
}

TEST(ActionRunner, StopByIndexAndByTarget) {
    Stage s;
    int kept = 0, gone = 0;
    auto byIndex = counter(gone);
    byIndex->_index = 7;
    s.runner.runAction({byIndex, counter(kept)});
    s.runner.stopActionIndex(7);
    // Targets are compared as they are, and these entries have a null one, so passing the runner's
    // own object matches nothing.
    s.runner.stopAllActionWithTarget(&s.object);  // the entries carry no target
    s.step(0.1f);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(kept, 1);
    // Null does match them, and here the entry goes at once, without waiting for a step.
    s.runner.stopAllActionWithTarget(nullptr);
    EXPECT_EQ(s.runner.actionCount(), 0u);
}

TEST(ActionRunner, RealTimeMovesAtTimeScaleZeroWhileAGroupClockStopsWhenPaused) {
    using namespace VexaEngine::Timer;
    Stage s;
    auto& keeper = s.world.add<TimeKeeper>("keeper");
    auto& global = engine::SceneObject::create("Global", keeper.transform()).addComponent<TimeController>();
    global.nameGroup = "Global";
    keeper.addTimerGroup(&global);
    // The element reaches its clock through the keeper: it holds the index of a group, so the
    // group has to be added before the index is looked up.
    auto& element = s.object.addComponent<TimeControllerElement>();
    element._groupName = keeper.getTimeLineIndex("Global");

    s.runner._isRunOnRealTime = true;
    auto free = VexaMove::to({1, 0, 0}, 1, true);
    int clocked = 0;
    auto onGroup = counter(clocked, 1);
    float lastValue = 0;
    onGroup->setUpdateEvent([&](float v) { lastValue = v; });
    // An action's own time source takes the place of the runner's, so real time does not reach
    // this one.
    onGroup->setCustomDeltaTime([&] { return element.deltaTime(); });
    s.runner.runAction({free, onGroup});

    s.world.runtime().setTimeScale(0);
    s.step(0.25f);
    // With the time scale at 0, real time still carries the move through 0.25 of its 1 s.
    EXPECT_FLOAT_EQ(s.object.transform().localPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(lastValue, 0);  // its group runs on scaled time

    s.world.runtime().setTimeScale(1);
    s.step(0.25f);
    EXPECT_FLOAT_EQ(lastValue, 0.25f);
    // Stops this group alone: the time scale is 1 again, and the free move goes on to 3 * 0.25 =
    // 0.75.
    global.TimScale(0);
    s.step(0.25f);
    EXPECT_FLOAT_EQ(lastValue, 0.25f);
    EXPECT_FLOAT_EQ(s.object.transform().localPosition().x, 0.75f);
}

TEST(ActionRunner, StopAllWithChildrenReachesOnlyActiveDescendants) {
    Stage s;
    auto& active = engine::SceneObject::create("Active", s.object.transform());
    auto& deep = engine::SceneObject::create("Deep", active.transform());
    auto& hidden = engine::SceneObject::create("Hidden", s.object.transform());
    int own = 0, a = 0, d = 0, h = 0;
    s.runner.runAction({counter(own)});
    RootMotionController::runAction(&active, {counter(a)});
    RootMotionController::runAction(&deep, {counter(d)});
    RootMotionController::runAction(&hidden, {counter(h)});
    // Switched off only after its action was started, so its runner has an entry that the stop
    // could wrongly reach.
    hidden.setActive(false);
    // The search goes below direct children: "Deep" is a grandchild. Lists are emptied and the
    // mode is restored at once, with no step in between.
    s.runner.stopAllAction(true);
    EXPECT_EQ(s.runner.enableRootMotion, TypeRoot::NONE);
    EXPECT_EQ(active.getComponent<RootMotionController>()->actionCount(), 0u);
    EXPECT_EQ(deep.getComponent<RootMotionController>()->actionCount(), 0u);
    EXPECT_EQ(hidden.getComponent<RootMotionController>()->actionCount(), 1u);
    EXPECT_EQ(s.runner.actionCount(), 0u);
}

TEST(ActionRunner, EndCallbackThatStopsItsOwnRunnerDropsTheRestOnce) {
    // The newest finishes first and clears the list: the older ones are never stepped again, and no end
    // callback runs twice.
    Stage s;
    int olderSteps = 0, olderEnds = 0, stopperEnds = 0, afterSteps = 0;
    // With a duration of 0 this would end in its very first step, so an end count of 0 shows that
    // it was never reached.
    auto older = counter(olderSteps, 0);
    older->_endMove += [&] { ++olderEnds; };
    auto stopper = std::make_shared<DelayTime>();
    // Empties the list the runner is walking and then adds to it. The walk must neither go on to
    // the dropped entries nor step the new one in this frame.
    stopper->_endMove += [&] {
        ++stopperEnds;
        s.runner.stopAllAction(false);
        s.runner.runAction({counter(afterSteps)});
    };
    int fillerSteps = 0;
    s.runner.runAction({older, counter(fillerSteps)});
    s.runner.runAction({stopper});
    s.step(0.1f);
    EXPECT_EQ(stopperEnds, 1);
    EXPECT_EQ(olderSteps, 0);
    EXPECT_EQ(olderEnds, 0);
    // The one entry left is the counter added by the callback, which is also why the mode stays
    // ACTION.
    EXPECT_EQ(s.runner.actionCount(), 1u);
    EXPECT_EQ(s.runner.enableRootMotion, TypeRoot::ACTION);
    s.step(0.1f);
    EXPECT_EQ(afterSteps, 1);
    EXPECT_EQ(stopperEnds, 1);
}

TEST(ActionRunner, CallbacksThatRemoveOtherEntriesRemoveThoseEntries) {
    // Two finishing in one frame: the first one's callback removes an older entry by its index; the
    // other finishing entry still ends once, and the entry removed is the one asked for.
    Stage s;
    int targetSteps = 0, keptSteps = 0, ends = 0;
    auto target = counter(targetSteps);
    target->_index = 3;
    auto kept = counter(keptSteps);
    auto second = std::make_shared<DelayTime>();
    second->_endMove += [&] { ++ends; };
    auto first = std::make_shared<DelayTime>();
    first->_endMove += [&] {
        ++ends;
        s.runner.stopActionIndex(3);
    };
    // Entries are stepped from the back. `first` ends and removes `target` before its turn, hence
    // its 0 steps, while `second` and `kept` still get theirs in the same frame.
    s.runner.runAction({kept, target, second, first});
    s.step(0.1f);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(targetSteps, 0);
    EXPECT_EQ(keptSteps, 1);
    EXPECT_EQ(s.runner.actionCount(), 1u);
}

TEST(ActionRunner, OutsidePlayItRecordsTheRestingPosition) {
    Stage s;
    int steps = 0;
    s.runner.runAction({counter(steps)});
    // From here a step no longer advances the actions; the runner takes the object's local
    // position as its resting one instead.
    s.world.runtime().setPlaying(false);
    s.object.transform().setLocalPosition({3, 4, 0});
    s.step(0.1f);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(s.runner.defaultPos, Vector3(3, 4, 0));
    // With the flag set the recording stops: the object moves to (5, 5, 0), yet the resting
    // position stays (3, 4, 0) and can be restored.
    s.runner._applyDefaultPos = true;
    s.object.transform().setLocalPosition({5, 5, 0});
    s.step(0.1f);
    EXPECT_EQ(s.runner.DefaultPos(), Vector3(3, 4, 0));
    s.runner.resetDefaultPos();
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(3, 4, 0));
    // Outside play, this call is what steps the actions, so the count goes from 0 to 1.
    s.runner.EditorUpdate();
    EXPECT_EQ(steps, 1);
}

TEST(ActionRunner, TakesTheAnimatorsRootMotionInsteadOfApplyingIt) {
    engine::testing::World world;
    world.runtime().setMaximumDeltaTime(10);
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorState walk;
    walk.name = "Walk";
    walk.loop = true;
    // At 2 units a second, a step of 0.5 s yields 1 unit of root motion.
    walk.rootVelocity = {2, 0, 0};
    controller->states.push_back(walk);

    // Alone, the animator moves its object.
    auto& plain = engine::SceneObject::create("Plain");
    plain.addComponent<engine::Animator>().setController(controller);
    // With a runner, the object moves only through its actions; the root position is recorded while idle.
    auto& ship = engine::SceneObject::create("Ship");
    auto& animator = ship.addComponent<engine::Animator>();
    animator.setController(controller);
    auto& runner = ship.addComponent<RootMotionController>();
    // Adding the runner turned the flag off, so the animator no longer moves the object itself.
    EXPECT_FALSE(animator.applyRootMotion);

    world.step(0.5f);
    EXPECT_FLOAT_EQ(plain.transform().position().x, 1);
    EXPECT_EQ(ship.transform().position(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(runner._offsetToAnimation.x, 1);

    // Lasts 100 s, so the runner is still busy throughout the next step.
    runner.runAction({VexaMove::to({0, 5, 0}, 100, true)});
    world.step(0.5f);
    EXPECT_FLOAT_EQ(runner._offsetToAnimation.x, 1);  // not recorded while actions run
}

TEST(ActionRunner, CurvesRebaseAnAnimatedPositionOntoTheRestingOne) {
    engine::testing::World world;
    auto& curves = world.add<RootMotionCurves>("Part");
    curves.transform().setLocalPosition({2, 3, 0});
    // The first step, before the root is applied, records where the object rests.
    world.step(0.1f);
    EXPECT_EQ(curves.DefaultPos(), Vector3(2, 3, 0));
    curves.ApplyRoot(true);
    curves.transform().setLocalPosition({0.5f, 0, 0});  // what an animation would write this frame
    world.step(0.1f);
    // The written position is taken as an offset from the resting one: (2, 3, 0) + (0.5, 0, 0) =
    // (2.5, 3, 0).
    EXPECT_EQ(curves.transform().localPosition(), Vector3(2.5f, 3, 0));
}

TEST(ActionRunner, PreviewCopyRunsActionsAndGoesWithResetOrDisabling) {
    Stage s;
    s.step(0.1f);  // started: a start takes any preview copy away
    // Makes the preview copy, a runner on an object of its own, so that trying out actions leaves
    // the original where it was.
    s.runner.saveData();
    RootMotionController* preview = s.runner.ObjectPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview, &s.runner);
    s.runner.runActionPreview({VexaMove::to({1, 0, 0}, 0, true)});
    EXPECT_EQ(preview->actionCount(), 1u);
    s.step(0.1f);
    EXPECT_EQ(preview->actionCount(), 0u);
    EXPECT_EQ(preview->sceneObject().transform().localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(0, 0, 0));
    s.runner.resetData();
    EXPECT_EQ(s.runner.ObjectPreview(), nullptr);

    s.runner.saveData();
    // Held through a Ref because the copy is about to be destroyed: the Ref then tests false,
    // where a plain pointer would dangle.
    engine::Ref<RootMotionController> again = s.runner.ObjectPreview();
    // Play is switched off first, so the disabling that takes the copy away happens outside play.
    s.world.runtime().setPlaying(false);
    s.runner.setEnabled(false);
    EXPECT_FALSE(again);
}
