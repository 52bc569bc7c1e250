/*
 * Checks the frame loop and the routines components start, by driving a small World step by step.
 * The tests add components, advance time with `world.step`, then read logs, counters or the
 * runtime's own counts. A routine runs inside `startRoutine` up to its first wait and resumes
 * later as the world steps, so what a log holds depends on the order of starts, stops and steps.
 * One test reads its counter after the world has gone, because teardown is what it checks.
 */
#include "engine/runtime/runtime.h"

#include <gtest/gtest.h>

#include "support/world.h"

using namespace engine;

namespace {
struct Host : Component {
    std::vector<std::string> log;
    Routine waits() {
        log.push_back("begin");
        co_await waitSeconds(0.5f);
        log.push_back("half");
        co_await nextFrame();
        log.push_back("next");
        co_await child();
        log.push_back("after-child");
    }
    Routine child() {
        log.push_back("child");
        co_await nextFrame();
        log.push_back("child-end");
    }
    Routine instant() {
        log.push_back("instant");
        co_return;
    }
    Routine forever() {
        for (;;) {
            log.push_back("tick");
            co_await nextFrame();
        }
    }
};
}  // namespace

TEST(Routines, WaitScaledTimeFramesAndNestedRoutines) {
    engine::testing::World world;
    auto& h = world.add<Host>();
    h.startRoutine(h.waits());
    EXPECT_EQ(h.log, (std::vector<std::string>{"begin"}));  // runs synchronously to the first wait
    // Two frames of 0.2 s make 0.4 s, short of the 0.5 s wait; the next one brings 0.6 s and
    // resumes it.
    world.step(0.2f, 2);
    EXPECT_EQ(h.log.size(), 1u);
    world.step(0.2f);
    EXPECT_EQ(h.log.back(), "half");
    // One frame passes `nextFrame`, logs "next" and starts the child, which runs up to its own
    // wait in the same step.
    world.step(0.2f);
    EXPECT_EQ(h.log.back(), "child");
    // The child ends and its parent resumes within the same step, so no extra frame lies between
    // "child-end" and "after-child".
    world.step(0.2f);
    EXPECT_EQ(h.log,
              (std::vector<std::string>{"begin", "half", "next", "child", "child-end", "after-child"}));
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

TEST(Routines, ScaledWaitsFreezeAtTimeScaleZeroButRealWaitsDoNot) {
    engine::testing::World world;
    auto& h = world.add<Host>();
    bool scaled = false, real = false;
    struct Local {
        // Parameters are kept in the coroutine frame, unlike a lambda's captures. b is kept as a
        // reference, so the flag must outlive any resumption.
        static Routine flag(bool& b, Wait w) {
            co_await w;
            b = true;
        }
    };
    h.startRoutine(Local::flag(scaled, waitSeconds(0.1f)));
    h.startRoutine(Local::flag(real, waitRealSeconds(0.1f)));
    world.runtime().setTimeScale(0);
    world.step(0.2f);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
}

TEST(Routines, StopByHandleAllAndOnDeactivateButNotOnDisable) {
    engine::testing::World world;
    auto& h = world.add<Host>();
    auto id = h.startRoutine(h.forever());
    world.step();
    h.stopRoutine(id);
    world.step();
    // One tick at the start and one from the first step; the step after the stop adds none.
    EXPECT_EQ(h.log.size(), 2u);

    h.log.clear();
    h.startRoutine(h.forever());
    h.setEnabled(false);
    world.step();
    EXPECT_EQ(h.log.size(), 2u);  // a disabled component keeps its routines
    h.sceneObject().setActive(false);
    world.step();
    EXPECT_EQ(h.log.size(), 2u);
    h.sceneObject().setActive(true);
    world.step();
    EXPECT_EQ(h.log.size(), 2u) << "deactivation ended the routine for good";
    // Id 0 means the start was refused, so even a routine that finishes inside `startRoutine` gets
    // another id.
    EXPECT_NE(h.startRoutine(h.instant()), 0u);
    EXPECT_EQ(h.log.back(), "instant");
    h.sceneObject().setActive(false);
    EXPECT_EQ(h.startRoutine(h.forever()), 0u);  // cannot start on an inactive object
}

TEST(Routines, DestroyedOwnerEndsItsRoutines) {
    engine::testing::World world;
    auto& h = world.add<Host>();
    h.startRoutine(h.forever());
    Object::destroy(&h.sceneObject());
    // Two frames pass before the count is read, so the test does not fix the frame in which the
    // routine goes.
    world.step();
    world.step();
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

namespace {
// Counts the frames of its routines that end, finished or destroyed.
struct Waiter : Component {
    static inline int framesGone = 0;
    struct Mark {
        ~Mark() { ++framesGone; }
    };
    Routine waitLong() {
        // Built before the wait, so a frame destroyed while suspended at `co_await` still runs its
        // destructor.
        Mark mark;
        co_await waitSeconds(100);
    }

protected:
    void onEnable() override { startRoutine(waitLong()); }
};
// Switches another object on as the scene is unloaded, as a level's clean-up may.
struct Switcher : Component {
    Ref<SceneObject> other;

protected:
    void onDisable() override {
        if (SceneObject* o = other.get()) o->setActive(true);
    }
};
}  // namespace

TEST(Routines, ARoutineStartedWhileTheWorldIsTornDownEndsWithIt) {
    Waiter::framesGone = 0;
    {
        engine::testing::World world;
        auto& switcher = world.add<Switcher>();  // unloaded first
        auto& waiting = world.add<Waiter>();
        // Ends the routine that `onEnable` started, the first of the two counted. The second
        // starts when the switcher's `onDisable` reactivates this object during teardown.
        waiting.sceneObject().setActive(false);
        switcher.other.reset(&waiting.sceneObject());
    }
    EXPECT_EQ(Waiter::framesGone, 2) << "the routine the unload started is not left behind";
}

TEST(Runtime, TimeScaleFixedStepAndFrameCount) {
    engine::testing::World world;
    struct Fixed : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    auto& f = world.add<Fixed>();
    world.runtime().setFixedDeltaTime(0.02f);
    world.step(0.1f);
    EXPECT_EQ(f.steps, 5);
    world.runtime().setTimeScale(0.5f);
    // 0.1 s at half speed is 0.05 s, or two and a half steps of 0.02 s: two run now, 5 + 2 = 7,
    // and the rest is kept for later frames.
    world.step(0.1f);
    EXPECT_FLOAT_EQ(world.runtime().deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(world.runtime().unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(f.steps, 7) << "the accumulated half steps carry over";
    EXPECT_EQ(world.runtime().frameCount(), 2);
}

TEST(Runtime, ComponentsWithoutAFrameCallbackLeaveTheLoop) {
    engine::testing::World world;
    struct Idle : Component {};
    struct Busy : Component {
        int n = 0;
        void update() override { ++n; }
    };
    for (int i = 0; i < 10; ++i) world.add<Idle>();
    auto& b = world.add<Busy>();
    world.step(0.016f, 3);
    EXPECT_EQ(b.n, 3);
    EXPECT_EQ(world.runtime().updateCount(), 1u);
}

TEST(Runtime, ASleepingComponentIsSteppedAgainOnceWoken) {
    engine::testing::World world;
    struct Napper : Component {
        int n = 0, late = 0;
        bool work = false;
        void update() override {
            ++n;
            if (!work) sleepUpdate();
        }
        void lateUpdate() override {
            ++late;
            sleepLateUpdate();
        }
        void give() {
            work = true;
            wakeUpdate();
            wakeLateUpdate();
        }
    };
    auto& a = world.add<Napper>();
    world.step(0.016f, 3);
    // The first frame runs both callbacks once and each puts itself to sleep; the other two frames
    // skip them.
    EXPECT_EQ(a.n, 1);
    EXPECT_EQ(a.late, 1);
    EXPECT_EQ(world.runtime().updateCount(), 0u);
    a.give();
    a.setEnabled(false);
    a.setEnabled(true);  // re-enabling keeps it awake, and in the loop once
    world.step(0.016f, 2);
    // `work` is set, so `update` runs in both frames (1 + 2); `lateUpdate` sleeps again after the
    // first (1 + 1).
    EXPECT_EQ(a.n, 3);
    EXPECT_EQ(a.late, 2);
    a.work = false;
    world.step(0.016f);
    a.setEnabled(false);
    a.setEnabled(true);  // a sleeper stays asleep through a re-enable
    world.step(0.016f);
    EXPECT_EQ(a.n, 4);
}

TEST(Runtime, UpdateAheadFindsTheNextOfItsOwnTypeInLoopOrder) {
    engine::testing::World world;
    struct Runner : Component {
        void update() override {}
    };
    struct Other : Component {
        void update() override {}
    };
    auto& a = world.add<Runner>();
    world.add<Other>();
    auto& b = world.add<Runner>();
    auto& c = world.add<Runner>();
    world.step();
    const Runtime& rt = world.runtime();
    // The loop order is a, Other, b, c, so b is two places after a and c is three.
    EXPECT_EQ(rt.updateAhead(a, 2), &b);
    EXPECT_EQ(rt.updateAhead(a, 3), &c);
    EXPECT_EQ(rt.updateAhead(a, 1), nullptr) << "another type is passed by";
    EXPECT_EQ(rt.updateAhead(c, 1), nullptr) << "past the end";
    b.setEnabled(false);
    // Disabling b empties its place at once, but c moves up only in the next step, when it becomes
    // two ahead of a.
    EXPECT_EQ(rt.updateAhead(a, 2), nullptr) << "a hole";
    EXPECT_EQ(rt.updateAhead(b, 1), nullptr) << "out of the loop";
    world.step();
    EXPECT_EQ(rt.updateAhead(a, 2), &c) << "the loop closed up";
}
