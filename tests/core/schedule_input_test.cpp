/*
 * Drives the scheduler, the touch-driven slow motion and the frame-rate requests frame by frame
 * through a simulated world. A test adds components, feeds time with `world.step(dt, n)` and input
 * through the static `engine::Input`, then reads the component or the runtime's global time scale,
 * fixed step and target frame rate. `ScheduleLayer` gathers frame time per entry, while
 * `InputManager` changes the runtime's time settings when a finger is lifted during a match. Input
 * is set before a step because the managers react to it while the frame runs.
 */
#include <gtest/gtest.h>

#include "app/scene_manager.h"
#include "core/input_manager.h"
#include "core/scene_object_extensions.h"
#include "core/schedule_layer.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "level/level_manger.h"
#include "support/world.h"

using VexaEngine::Space::LevelManger;
using VexaEngine::Space::SceneManager;

TEST(ScheduleLayer, FiresWhenTheGatheredTimeReachesTheInterval) {
    engine::testing::World world;
    auto& layer = world.add<ScheduleLayer>();
    std::vector<float> calls;
    // Three frames gather 0.2, 0.4 and 0.6, and the third is the first to reach 0.5, so the
    // callback gets the gathered 0.6 rather than the interval.
    layer.scheduleUpdate([&](float s) { calls.push_back(s); }, 0.5f);
    world.step(0.2f, 3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 0.6f, 1e-5);
    // If the extra 0.1 were kept, the second frame here would already reach 0.5 and the reported
    // value would be about 0.5 instead of 0.6.
    world.step(0.2f, 3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[1], 0.6f, 1e-5) << "the excess is not carried over";

    world.runtime().setTimeScale(0);
    world.step(0.2f, 10);
    EXPECT_EQ(calls.size(), 2u) << "scaled entries stand still at time scale 0";
}

TEST(ScheduleLayer, LookupByNameAndEntriesAddedByACallback) {
    engine::testing::World world;
    auto& layer = world.add<ScheduleLayer>();
    auto a = std::make_shared<UpdateObject>(nullptr, 1.0f);
    auto b = std::make_shared<UpdateObject>(nullptr, 1.0f);
    EXPECT_EQ(a->_name, "");
    a->_name = b->_name = "same";
    layer.scheduleUpdate(a);
    layer.scheduleUpdate(b);
    // Both entries carry the same name, and the one scheduled first is returned. A name without an
    // entry gives null.
    EXPECT_EQ(layer.getObjectUpdateName("same"), a);
    EXPECT_EQ(layer.getObjectUpdateName("other"), nullptr);

    int late = 0;
    layer.scheduleUpdate(
        [&](float) {
            // Scheduling from inside a callback grows the list while it is being walked, so the
            // walk has to survive that and also reach the new entry. `late` is still 0 when the
            // outer callback runs in this single frame, so one inner entry is added.
            if (!late) layer.scheduleUpdate([&](float) { ++late; }, 0);
        },
        0);
    world.step(0.1f);
    EXPECT_EQ(late, 1) << "handled in the same frame";
}

TEST(ScheduleLayer, RealTimeEntriesGatherTheFixedStep) {
    engine::testing::World world;
    auto& layer = world.add<ScheduleLayer>();
    // An interval of 100 is out of reach here, so the entry does not fire and its gathered time
    // can be read directly.
    auto e = layer.scheduleUpdate([](float) {}, 100);
    e->RunOnRealTime(true);
    world.runtime().setTimeScale(0);
    world.step(0.5f, 2);
    // Each frame adds one fixed step whatever the frame length or time scale: two frames of 0.5 do
    // not add up to 1.0.
    EXPECT_NEAR(e->_currentUpdate, 2 * world.runtime().fixedDeltaTime(), 1e-6);
}

TEST(ScheduleLayer, ExtensionAddsTheLayerOnce) {
    engine::testing::World world;
    auto& host = world.add<VexaObject>("host");
    // The host starts without a layer, so the first call has to add one and the second has to find
    // it.
    VexaEngine::Tools::CacheBehaviorExtension::scheduleUpdate(host, std::make_shared<UpdateObject>(nullptr, 1));
    VexaEngine::Tools::CacheBehaviorExtension::scheduleUpdate(host, std::make_shared<UpdateObject>(nullptr, 1));
    EXPECT_EQ(host.sceneObject().getComponents<ScheduleLayer>().size(), 1u);
}

namespace {
// Puts a running match into a world. Members are initialised in declaration order, so the level
// exists before the input manager is added, and both flags are set before the first step.
struct Match {
    engine::testing::World& world;
    LevelManger& level;
    InputManager& input;
    explicit Match(engine::testing::World& w)
        : world(w), level(w.add<LevelManger>("level")), input(w.add<InputManager>("input")) {
        level.isPlaying = level.isMatching = true;
    }
};
}  // namespace

TEST(InputManager, LiftingTheFingerSlowsTheMatchAndTouchingRestores) {
    engine::testing::World world;
    world.runtime().setFixedDeltaTime(0.02f);
    Match m(world);
    world.step();
    EXPECT_FLOAT_EQ(world.runtime().timeScale(), 1) << "a match starts at full speed";
    engine::Input::touchDown(1, {10, 10});
    world.step();
    engine::Input::touchUp(1);
    world.step();
    world.step();
    EXPECT_FLOAT_EQ(world.runtime().timeScale(), 0.3f);
    // The fixed step shrinks with the time scale, 0.02 * 0.3 = 0.006, which keeps the number of
    // physics steps per real second unchanged.
    EXPECT_FLOAT_EQ(world.runtime().fixedDeltaTime(), 0.02f * 0.3f);
    // A different finger id restores the speed as well, so the touch need not come from the finger
    // that was lifted.
    engine::Input::touchDown(2, {10, 10});
    world.step();
    EXPECT_FLOAT_EQ(world.runtime().timeScale(), 1);
    EXPECT_FLOAT_EQ(world.runtime().fixedDeltaTime(), 0.02f);
}

TEST(InputManager, OutsideAMatchNothingChanges) {
    engine::testing::World world;
    // There is no level here, so the same press and release that slows a match must leave the time
    // scale alone.
    world.add<InputManager>("input");
    engine::Input::setMouseButton(0, true);
    world.step();
    engine::Input::setMouseButton(0, false);
    world.step(1.0f / 60, 2);
    EXPECT_FLOAT_EQ(world.runtime().timeScale(), 1);
}

TEST(InputManager, BlockingRestoresSpeedAndHidesTouches) {
    engine::testing::World world;
    world.runtime().setFixedDeltaTime(0.02f);
    Match m(world);
    engine::Input::setMouseButton(0, true);
    world.step();
    engine::Input::setMouseButton(0, false);
    world.step(1.0f / 60, 2);
    ASSERT_FLOAT_EQ(world.runtime().timeScale(), 0.3f);
    m.input.BlockTouch(true);
    // Blocking takes effect inside the call, with no step between it and these checks.
    EXPECT_FLOAT_EQ(world.runtime().timeScale(), 1);
    EXPECT_FLOAT_EQ(world.runtime().fixedDeltaTime(), 0.02f);
    engine::Input::setMouseButton(0, true);
    world.step();
    EXPECT_FALSE(m.input.isTouch());
    EXPECT_EQ(m.input.TouchPos(), engine::Vector3::zero());
}

TEST(InputManager, TouchPositionGoesThroughTheMainCamera) {
    engine::testing::World world;
    auto& cam = world.add<engine::Camera>("cam");
    cam.sceneObject().setTag("MainCamera");
    auto& input = world.add<InputManager>("input");
    // The top right corner of the screen maps to half the view's height and width from its centre:
    // a size of 5 with an aspect of 2 would give (10, 5).
    engine::Input::touchDown(1, {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
    world.step();
    engine::Vector3 p = input.TouchPos();
    EXPECT_NEAR(p.y, cam.orthographicSize, 1e-4) << "the top of the screen is the top of the view";
    EXPECT_NEAR(p.x, cam.orthographicSize * cam.aspect(), 1e-4);
}

TEST(InputManager, AMatchEndingWithTheFingerUpDoesNotShrinkTheNextLevelsStep) {
    engine::testing::World world;
    world.runtime().setFixedDeltaTime(0.02f);
    for (int level = 0; level < 3; ++level) {
        auto& scene = world.runtime().scenes().create("Level" + std::to_string(level));
        world.runtime().scenes().setActive(scene);
        Match m(world);
        engine::Input::setMouseButton(0, true);
        world.step();
        engine::Input::setMouseButton(0, false);
        world.step(1.0f / 60, 2);
        // Every level must start again from 0.02. If the shrunken 0.006 became the base of the
        // next level, its slowed step would be 0.0018.
        EXPECT_FLOAT_EQ(world.runtime().fixedDeltaTime(), 0.02f * 0.3f) << "level " << level;
        world.runtime().setTimeScale(1);  // the win puts the time scale back
        world.runtime().scenes().unload(scene);
        world.step();
    }
    EXPECT_FLOAT_EQ(world.runtime().fixedDeltaTime(), 0.02f);
}

TEST(IncreaseFPSBehavior, EachEnabledRequesterHoldsOneRequest) {
    engine::testing::World world;
    auto& sm = world.add<SceneManager>("scene manager");
    auto& obj = engine::SceneObject::create("fps");
    obj.addComponent<IncreaseFPSBehavior>();
    EXPECT_EQ(sm.countDirtyFps(), 1);
    EXPECT_EQ(world.runtime().targetFrameRate(), 60);
    obj.setActive(false);
    obj.setActive(true);
    EXPECT_EQ(sm.countDirtyFps(), 1);

    auto& neg = engine::SceneObject::create("neg");
    // The object is inactive while the component is added, so `negative` is set before the
    // component is enabled and counted.
    neg.setActive(false);
    neg.addComponent<IncreaseFPSBehavior>().negative = true;
    neg.setActive(true);
    // A negative requester takes one request off while enabled, 1 to 0, and gives it back when
    // disabled.
    EXPECT_EQ(sm.countDirtyFps(), 0);
    neg.setActive(false);
    EXPECT_EQ(sm.countDirtyFps(), 1);
}
