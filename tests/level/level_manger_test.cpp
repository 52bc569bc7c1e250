/*
 * Checks the countdown between LevelManger::StartGame and the real start of the match. StartGame
 * only arms the delay; the frames that follow run it down in scaled engine time, and the one that
 * ends it sets isPlaying, sends the "StartGame" message and turns the physics simulation back on.
 * The tests step the world frame by frame to catch the exact frame of that change.
 */
#include "level/level_manger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/clean_run.h"
#include "core/event_manager.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "support/world.h"

using VexaEngine::Space::LevelManger;
using VexaEngine::Tools::VxEventListener;
using VexaEngine::Tools::VxEventManager;

namespace {
constexpr float Frame = 0.125f;  // exact in binary, so the countdown ends on a known frame

// Subscribes for exactly its own lifetime, so the event manager is not left with a pointer to a
// listener that has gone.
struct StartMessages : VxEventListener<MessageGamePlayEvent> {
    std::vector<std::string> seen;
    StartMessages() { VxEventManager::AddListener<MessageGamePlayEvent>(this); }
    ~StartMessages() override { VxEventManager::RemoveListener<MessageGamePlayEvent>(this); }
    void OnVxEvent(MessageGamePlayEvent e) override { seen.push_back(e._message); }
};
}  // namespace

TEST(LevelManger, TheMatchAndThePhysicsStartWhenTheStartDelayHasRunOut) {
    CleanRun run;
    engine::testing::World world;
    StartMessages messages;
    // A falling body shows whether the physics world steps.
    auto& body = world.add<engine::Rigidbody2D>("Crate");
    engine::Physics::get().setAutoSimulation(false);  // as the level launch leaves it
    auto& level = world.add<LevelManger>("Level");
    // At 0.125 s a frame, 0.5 s takes four frames: after three nothing has started, and the fourth
    // starts the match.
    level.delayStartGame = 0.5f;
    world.step(Frame, 3);
    EXPECT_FALSE(level.isPlaying) << "nothing starts before the scene loader's call";

    level.StartGame();
    // The three frames before the call used up none of the delay.
    EXPECT_FLOAT_EQ(level.currentDelayStartGame, 0.5f);
    world.step(Frame, 3);
    EXPECT_FALSE(level.isPlaying);
    EXPECT_FALSE(level.IsMatching());
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_FALSE(engine::Physics::get().autoSimulation());
    EXPECT_FLOAT_EQ(body.transform().position().y, 0) << "the world stands still during the countdown";

    world.step(Frame);
    EXPECT_TRUE(level.isPlaying);
    EXPECT_TRUE(level.IsMatching());
    EXPECT_TRUE(level.startTime);
    EXPECT_EQ(messages.seen, std::vector<std::string>{"StartGame"});
    EXPECT_TRUE(engine::Physics::get().autoSimulation());
    world.step(Frame, 2);
    EXPECT_LT(body.transform().position().y, 0) << "the body falls once the physics steps again";
    // Two more frames must not send the message again.
    EXPECT_EQ(messages.seen.size(), 1u) << "the match starts once";
}

TEST(LevelManger, TheCountdownStandsStillAtTimeScaleZero) {
    CleanRun run;
    engine::testing::World world;
    engine::Physics::get().setAutoSimulation(false);
    auto& level = world.add<LevelManger>("Level");
    level.StartGame();
    world.runtime().setTimeScale(0);
    // 40 frames would be 5 s at normal speed, more than the default delay, so only the stopped
    // clock holds the match back.
    world.step(Frame, 40);
    EXPECT_FALSE(level.isPlaying);
    EXPECT_FALSE(engine::Physics::get().autoSimulation());
    world.runtime().setTimeScale(1);
    // The 3 s take 24 frames of 0.125 s. All of them are still needed, so nothing was counted
    // while time stood still.
    world.step(Frame, 23);
    EXPECT_FALSE(level.isPlaying);
    world.step(Frame);
    EXPECT_TRUE(level.isPlaying) << "the default delay of 3 s in engine time";
    EXPECT_TRUE(engine::Physics::get().autoSimulation());
}

TEST(LevelManger, AZeroOrNegativeDelayStartsTheMatchAtTheNextFrame) {
    for (float delay : {0.0f, -1.0f}) {
        CleanRun run;
        engine::testing::World world;
        auto& level = world.add<LevelManger>("Level");
        level.delayStartGame = delay;
        level.StartGame();
        // Even without a delay the start is left to the next frame and does not happen inside
        // StartGame, so a caller can finish its own work first.
        EXPECT_FALSE(level.isPlaying);
        world.step(Frame);
        EXPECT_TRUE(level.isPlaying) << delay;
    }
}
