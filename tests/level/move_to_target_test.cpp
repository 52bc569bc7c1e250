/*
 * Runs MoveToTarget in a small stepped world and checks when its moves start, when they report
 * their end and where the mover is by then. Most tests fill a Stage with actions, attach
 * listeners, enable the mover and then step frames. The mover starts at x = 0 and the goal stands
 * at x = 4, so progress can be read from x alone. The last test builds its own tree to check what
 * copying does to references.
 */
#include "level/move_to_target.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "engine/runtime/runtime.h"
#include "presentation/actions/root_motion_controller.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

// Members are built in the order written, so the world exists before the objects are created in
// it.
struct Stage {
    CleanRun run;
    engine::testing::World world;
    SceneObject& mover = SceneObject::create("Mover");
    SceneObject& goal = SceneObject::create("Goal");
    MoveToTarget* moves = nullptr;

    explicit Stage(std::vector<TargetAction> actions) {
        goal.transform().setPosition({4, 0, 0});
        // Kept inactive so that the first enable happens in the test, after the actions are filled
        // in and the listeners attached.
        mover.setActive(false);
        mover.addComponent<RootMotionController>();
        moves = &mover.addComponent<MoveToTarget>();
        moves->actions = std::move(actions);
        for (auto& a : moves->actions) a.target = &goal;
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.05 s is 3 frames and 2.9 s is 174, even if
    // the division lands just below.
    void step(float seconds) { world.step(Frame, static_cast<int>(seconds / Frame + 0.5f)); }
};

TargetAction move(const char* name, float time, engine::Vector2 delay = {0, 0}) {
    TargetAction a;
    a.nameAction = name;
    a.time = time;
    a.delayBeforeAction = delay;
    return a;
}
}  // namespace

TEST(MoveToTarget, AwakeMovesStartAfterTheFirstEnableOnlyAndEnableMovesAfterEveryOne) {
    TargetAction awake = move("first", 0), every = move("every", 0);
    awake.isAwake = true;
    every.isEnable = true;
    Stage s({awake, every});
    int first = 0, each = 0;
    // Listeners go on the component's stored actions, since the Stage took copies of the local
    // ones.
    s.moves->actions[0].onStartAction.addListener([&] { ++first; });
    s.moves->actions[1].onStartAction.addListener([&] { ++each; });
    s.mover.setActive(true);
    s.step(0.05f);
    EXPECT_EQ(first + each, 0) << "0.1 s after the enable";
    // 0.15 s have now passed since the enable, beyond the 0.1 s wait.
    s.step(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(each, 1);
    s.mover.setActive(false);
    s.mover.setActive(true);
    // Long enough for the wait to run out again, so an awake move that restarted would be counted.
    s.step(0.2f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(each, 2);
}

TEST(MoveToTarget, TheFinishHookCountsFromTheStartWhileTheMoveArrivesAfterItsDelay) {
    // With time 2 and a delay of 1, the finish hook is due 2 s after the start but the mover
    // arrives at 1 + 2 = 3 s. The checks at 2.9 s and 3.1 s stand on both sides of the arrival.
    Stage s({move("in", 2, {1, 1})});
    s.mover.setActive(true);
    float finishedAt = -1;
    s.moves->actions[0].onFinishedAction.addListener([&] { finishedAt = engine::Time::time(); });
    const float start = engine::Time::time();
    s.moves->runActionName("in");
    s.step(2.9f);
    EXPECT_NEAR(finishedAt - start, 2, 2 * Frame);
    EXPECT_LT(s.mover.transform().position().x, 3.99f);
    s.step(0.2f);
    EXPECT_NEAR(s.mover.transform().position().x, 4, 1e-3f);
    // An unknown name must simply return; there is nothing to assert afterwards.
    s.moves->runActionName("nothing by that name");
}

TEST(MoveToTarget, ALoopGoesBackToItsStartAndStartsAgainAtMostOncePerFrame) {
    TargetAction loop = move("patrol", 0.5f);
    loop.isLoop = true;
    TargetAction instant = move("blink", 0);
    instant.isLoop = true;
    Stage s({loop, instant});
    s.mover.setActive(true);
    std::vector<float> startX;
    s.moves->actions[0].onStartAction.addListener(
        [&] { startX.push_back(s.mover.transform().position().x); });
    s.moves->runActionName("patrol");
    s.step(2);
    ASSERT_GE(startX.size(), 3u);
    for (float x : startX) EXPECT_NEAR(x, 0, 1e-3f) << "every round starts where the first did";
    // Ends the patrol's repeats before the second loop is counted.
    s.moves->actions[0].isLoop = false;

    int blinks = 0;
    s.moves->actions[1].onStartAction.addListener([&] { ++blinks; });
    s.moves->runActionName("blink");
    s.world.step(Frame, 10);
    // One start from the call plus at most one in each of 10 frames gives 11. Without that limit a
    // loop of zero length would never hand the frame back.
    EXPECT_GE(blinks, 2);
    EXPECT_LE(blinks, 11);
}

TEST(MoveToTarget, SetTargetChangesOnlyTheMoveAtItsIndexAndIgnoresOnePastTheEnd) {
    Stage s({move("a", 1), move("b", 1)});
    auto& other = SceneObject::create("Other");
    s.moves->setTarget(&other, 1);
    EXPECT_EQ(s.moves->actions[0].target.get(), &s.goal);
    EXPECT_EQ(s.moves->actions[1].target.get(), &other);
    // With two moves the valid indexes are 0 and 1, so 2 and -1 are the nearest ones outside.
    s.moves->setTarget(&other, 2);
    s.moves->setTarget(&other, -1);
    EXPECT_EQ(s.moves->actions[0].target.get(), &s.goal);
}

TEST(MoveToTarget, ACopiedTreeMovesTowardAndCallsIntoItsOwnObjects) {
    CleanRun run;
    engine::testing::World world;
    auto& rig = SceneObject::create("Rig");
    auto& post = SceneObject::create("Post", rig.transform());
    auto& ship = SceneObject::create("Ship", rig.transform());
    auto& moves = ship.addComponent<MoveToTarget>();
    TargetAction in = move("in", 1);
    in.target = &post;
    engine::PersistentCall call;
    call.target.reset(&moves);
    call.method = "runActionName";
    call.arguments = {std::string("out")};
    in.onFinishedAction.persistentCalls.push_back(call);
    // Copies the local action into the list, so its target and persistent call have to be set
    // before this line.
    moves.actions = {in, move("out", 1)};
    SceneObject& copy = engine::instantiate(rig);
    auto* copied = copy.transform().find("Ship")->sceneObject().getComponent<MoveToTarget>();
    // Post and Ship are both under Rig, so references between them must be redirected to the
    // copies; otherwise the copied ship would fly to the first rig's post and call the first
    // ship's component.
    EXPECT_EQ(copied->actions[0].target.get(), &copy.transform().find("Post")->sceneObject());
    EXPECT_EQ(copied->actions[0].onFinishedAction.persistentCalls[0].target.object(), copied);
}
