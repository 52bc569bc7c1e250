/*
 * Pins down the tween engine: easing curves, single tweens over floats, vectors and colours,
 * sequences, delays, kills, pauses and time scales. A tween gets a getter, a setter, an end value
 * and a duration; world.step(seconds, frames) moves it, and the tests then compare the value, the
 * order of callbacks in a log and Tweens::activeCount(). A finished or killed tween is gone, so a
 * Ref is used where a test looks at one afterwards. Values the setters write are declared before
 * the World so that they outlive it.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/world.h"

using namespace engine;

namespace {
constexpr float Frame = 1.0f / 60;

// A value the tweens read and write, as a widget's alpha would be.
struct Value {
    float v = 0;
    // The returned functions hold this pointer, so a Value must stay at its address while a tween
    // uses them.
    std::function<float()> get() {
        return [this] { return v; };
    }
    std::function<void(float)> set() {
        return [this](float x) { v = x; };
    }
};
}  // namespace

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndBendsAsNamed) {
    struct Case {
        Ease ease;
        float half;
    };
    // Half-way values follow from the formulas: InExpo is 2^-5 = 0.03125 and InSine is 1 - cos(45
    // degrees). An In curve and its Out twin mirror each other, so their halves add up to 1
    // (0.234375 + 0.765625 for bounce), and each InOut curve crosses 0.5.
    for (const Case& c : std::vector<Case>{
             {Ease::Linear, 0.5f},
             {Ease::InQuad, 0.25f},
             {Ease::OutQuad, 0.75f},
             {Ease::InOutQuad, 0.5f},
             {Ease::InCubic, 0.125f},
             {Ease::OutCubic, 0.875f},
             {Ease::InOutCubic, 0.5f},
             {Ease::InSine, 1 - std::sqrt(0.5f)},
             {Ease::OutSine, std::sqrt(0.5f)},
             {Ease::InOutSine, 0.5f},
             {Ease::InExpo, 0.03125f},
             {Ease::OutExpo, 0.96875f},
             {Ease::InOutExpo, 0.5f},
             {Ease::InBack, -0.0876975f},
             {Ease::OutBack, 1.0876975f},
             {Ease::InOutBack, 0.5f},
             {Ease::InElastic, -0.015625f},
             {Ease::OutElastic, 1.015625f},
             {Ease::InOutElastic, 0.5f},
             {Ease::InBounce, 0.234375f},
             {Ease::OutBounce, 0.765625f},
             {Ease::InOutBounce, 0.5f},
         }) {
        // The ends are compared exactly, because a bare formula can miss them: 2^(10t - 10) leaves
        // InExpo at about 0.001 for t = 0.
        EXPECT_EQ(easeValue(c.ease, 0), 0.0f) << static_cast<int>(c.ease);
        EXPECT_EQ(easeValue(c.ease, 1), 1.0f) << static_cast<int>(c.ease);
        // Input outside 0 to 1 is clamped, so an overshooting time can't run past the end value.
        EXPECT_EQ(easeValue(c.ease, -3), 0.0f);
        EXPECT_EQ(easeValue(c.ease, 7), 1.0f);
        EXPECT_NEAR(easeValue(c.ease, 0.5f), c.half, 1e-5f) << static_cast<int>(c.ease);
    }
    EXPECT_NEAR(easeValue(Ease::InQuad, 0.1f), 0.01f, 1e-6f);
    // 0.2 lies in the first bounce, before 1 / 2.75, where the curve is plain 7.5625 * t * t.
    EXPECT_NEAR(easeValue(Ease::OutBounce, 0.2f), 7.5625f * 0.04f, 1e-5f);
}

TEST(Tweens, AQuarterSecondFadeReachesItsEndValueExactly) {
    int completed = 0, killed = 0;
    Value alpha{0.3f};
    engine::testing::World world;
    // The Ref reads as false once the tween is over, which a plain reference couldn't show.
    Ref<Tween> fade = &Tweens::to(alpha.get(), alpha.set(), 1, 0.25f)
                           .setEase(Ease::Linear)
                           .onComplete([&] { ++completed; })
                           .onKill([&] { ++killed; });
    EXPECT_TRUE(fade);
    EXPECT_EQ(Tweens::activeCount(), 1);
    world.step(Frame);  // made before the frame's tween step: it moves in this very frame
    // One frame is 1/15 of the 0.25 s, so the value is 0.3 + 0.7 / 15, about 0.347.
    EXPECT_NEAR(alpha.v, 0.3f + 0.7f * (Frame / 0.25f), 1e-5f);
    float last = alpha.v;
    for (int i = 2; i < 15; ++i) {
        world.step(Frame);
        EXPECT_GT(alpha.v, last);
        EXPECT_LT(alpha.v, 1.0f);
        last = alpha.v;
    }
    EXPECT_TRUE(fade);
    world.step(Frame);  // the fifteenth frame: 0.25 s
    // Exact equality: the final step has to land on the end value itself, not on a sum with
    // rounding error.
    EXPECT_EQ(alpha.v, 1.0f);
    EXPECT_FALSE(fade);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(Tweens::activeCount(), 0);
    world.step(Frame);
    EXPECT_EQ(alpha.v, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST(Tweens, TheDefaultEaseIsOutQuadAndAnEaseShapesTheWay) {
    Value a, b;
    engine::testing::World world;
    Tween& plain = Tweens::to(a.get(), a.set(), 1, 1);
    EXPECT_EQ(plain.ease(), Ease::OutQuad);
    Tweens::to(b.get(), b.set(), 1, 1).setEase(Ease::InQuad);
    world.step(0.25f, 2);
    EXPECT_NEAR(a.v, 0.75f, 1e-5f);
    EXPECT_NEAR(b.v, 0.25f, 1e-5f);
}

TEST(Tweens, VectorAndColourTweensMoveEveryChannel) {
    Vector3 position{1, 2, 3};
    Vector2 size{10, 10};
    Color tint = Color::black();
    engine::testing::World world;
    Tweens::to([&] { return position; }, [&](Vector3 v) { position = v; }, Vector3{3, 6, -1}, 1)
        .setEase(Ease::Linear);
    Tweens::to([&] { return size; }, [&](Vector2 v) { size = v; }, Vector2{20, 0}, 1).setEase(Ease::Linear);
    // Alpha takes part like the other channels: black starts at 1, so half-way to 0 it is 0.5.
    Tweens::to([&] { return tint; }, [&](Color c) { tint = c; }, Color(1, 0.5f, 0, 0), 1)
        .setEase(Ease::Linear);
    world.step(0.25f, 2);
    EXPECT_NEAR(position.x, 2, 1e-5f);
    EXPECT_NEAR(position.y, 4, 1e-5f);
    EXPECT_NEAR(position.z, 1, 1e-5f);
    EXPECT_NEAR(size.x, 15, 1e-4f);
    EXPECT_NEAR(size.y, 5, 1e-4f);
    EXPECT_NEAR(tint.r, 0.5f, 1e-5f);
    EXPECT_NEAR(tint.g, 0.25f, 1e-5f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-5f);
    world.step(0.25f, 2);
    EXPECT_EQ(position, Vector3(3, 6, -1));
    EXPECT_EQ(size, Vector2(20, 0));
    EXPECT_EQ(tint, Color(1, 0.5f, 0, 0));
}

TEST(Tweens, ADelayWaitsAndTheStartValueIsReadWhenTheTweenBegins) {
    std::vector<std::string> log;
    Value v;
    engine::testing::World world;
    Tweens::to(v.get(), v.set(), 1, 0.5f).setEase(Ease::Linear).setDelay(0.3f).onStart([&] {
        log.push_back("start");
    });
    world.step(0.1f, 2);
    EXPECT_EQ(v.v, 0);
    EXPECT_TRUE(log.empty());
    v.v = 0.5f;  // changed during the delay: the tween starts from here
    world.step(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // Half of the 0.5 s duration, from 0.5 towards 1, gives 0.75; from the value at creation it
    // would be 0.5.
    world.step(0.25f);
    EXPECT_NEAR(v.v, 0.75f, 1e-5f);
    world.step(0.25f);
    EXPECT_EQ(v.v, 1.0f);
    EXPECT_EQ(log.size(), 1u);
}

TEST(Tweens, SequenceRunsTweensIntervalsAndCallbacksCarryingLeftoverTime) {
    std::vector<std::string> log;
    Value x, y, z;
    engine::testing::World world;
    Sequence& s = Tweens::sequence();
    Ref<Sequence> seq = &s;
    // The timeline: x runs from 0 to 0.25 s, z joins it at 0 and lasts to 0.5 s, the interval ends
    // at 0.75 s, the callback sits there and y runs to 1 s. What is appended after a join waits
    // for the longer of the two.
    s.append(
         Tweens::to(x.get(), x.set(), 1, 0.25f).setEase(Ease::Linear).onComplete([&] { log.push_back("x"); }))
        .join(Tweens::to(z.get(), z.set(), 2, 0.5f).setEase(Ease::Linear))
        .appendInterval(0.25f)
        .appendCallback([&] { log.push_back("callback"); })
        .append(Tweens::to(y.get(), y.set(), 1, 0.25f).setEase(Ease::Linear).onComplete([&] {
            log.push_back("y");
        }));
    s.onComplete([&] { log.push_back("sequence"); });
    EXPECT_EQ(Tweens::activeCount(), 1);  // the sequence holds its tweens
    EXPECT_FLOAT_EQ(s.duration(), 1.0f);

    world.step(0.1f, 3);
    EXPECT_EQ(x.v, 1.0f);
    EXPECT_NEAR(z.v, 1.2f, 1e-5f);  // joined: runs beside x from the same start
    EXPECT_EQ(y.v, 0);
    EXPECT_EQ(log, std::vector<std::string>{"x"});
    world.step(0.1f, 4);  // 0.7 s: the interval runs to 0.75 s
    EXPECT_EQ(z.v, 2.0f);
    EXPECT_EQ(log.size(), 1u);
    world.step(0.1f);  // 0.8 s: the callback fires and y takes the 0.05 s left over
    EXPECT_EQ(log, (std::vector<std::string>{"x", "callback"}));
    EXPECT_NEAR(y.v, 0.2f, 1e-5f);
    EXPECT_TRUE(seq);
    world.step(0.1f, 2);
    EXPECT_EQ(y.v, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"x", "callback", "y", "sequence"}));
    EXPECT_FALSE(seq);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST(Tweens, OneLongFrameRunsAWholeSequenceInOrder) {
    std::vector<std::string> log;
    Value x;
    engine::testing::World world;
    // A frame's time is capped, and the cap has to be raised for the 5 s step to arrive whole and
    // cover the 1.25 s sequence.
    world.runtime().setMaximumDeltaTime(10);
    Tweens::sequence()
        .appendCallback([&] { log.push_back("first"); })
        .append(Tweens::to(x.get(), x.set(), 1, 0.25f).onComplete([&] { log.push_back("x"); }))
        .appendInterval(1)
        .appendCallback([&] { log.push_back("last"); })
        .onComplete([&] { log.push_back("done"); });
    world.step(5);
    EXPECT_EQ(x.v, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "x", "last", "done"}));
}

TEST(Tweens, KillStopsWhereItStandsOrCompletes) {
    std::vector<std::string> log;
    Value a, b, c, d;
    engine::testing::World world;
    Ref<Tween> stop = &Tweens::to(a.get(), a.set(), 1, 1)
                           .setEase(Ease::Linear)
                           .onComplete([&] { log.push_back("a complete"); })
                           .onKill([&] { log.push_back("a killed"); });
    Ref<Tween> finish = &Tweens::to(b.get(), b.set(), 1, 1).setEase(Ease::Linear).onComplete([&] {
        log.push_back("b complete");
    });
    Sequence& s = Tweens::sequence();
    s.append(Tweens::to(c.get(), c.set(), 1, 1)).appendCallback([&] { log.push_back("c callback"); });
    s.append(Tweens::to(d.get(), d.set(), 5, 1));
    Ref<Sequence> seq = &s;
    world.step(0.25f, 2);
    // Without an argument, kill leaves the value alone and fires onKill but not onComplete, as the
    // log below shows.
    stop->kill();
    EXPECT_FALSE(stop);  // absent at once
    EXPECT_NEAR(a.v, 0.5f, 1e-5f);
    // With true, the tween jumps to its end value and completes.
    finish->kill(true);
    EXPECT_EQ(b.v, 1.0f);
    // The sequence is still inside c's tween, so completing it must play the rest in order: c to
    // its end, the callback, then d, which hadn't begun.
    seq->kill(true);
    EXPECT_EQ(c.v, 1.0f);
    EXPECT_EQ(d.v, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a killed", "b complete", "c callback"}));
    world.step(0.25f, 2);
    EXPECT_NEAR(a.v, 0.5f, 1e-5f);  // a killed tween never moves again
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST(Tweens, KillByIdTargetOrAllCountsWhatItKilled) {
    Value v;
    engine::testing::World world;
    auto& owner = SceneObject::create("Cover");
    for (int i = 0; i < 3; ++i) Tweens::to(v.get(), v.set(), 1, 1).setId("bar");
    Tweens::to(v.get(), v.set(), 1, 1).setId("fade").setTarget(owner);
    Tweens::to(v.get(), v.set(), 1, 1);
    EXPECT_TRUE(Tweens::isTweening("bar"));
    EXPECT_EQ(Tweens::kill("bar"), 3);
    EXPECT_FALSE(Tweens::isTweening("bar"));
    EXPECT_EQ(Tweens::kill("bar"), 0);
    // No frame has been stepped, so the 1 read next can come only from completing the fade; its id
    // plays no part, the target alone selects it.
    EXPECT_EQ(Tweens::killTarget(owner, true), 1);
    EXPECT_EQ(v.v, 1.0f);
    EXPECT_EQ(Tweens::killAll(), 1);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST(Tweens, TimeScalesAndRealTime) {
    Value scaled, doubled, real;
    engine::testing::World world;
    Tweens::to(scaled.get(), scaled.set(), 1, 1).setEase(Ease::Linear);
    // The tween's own scale multiplies the frame time: 0.25 s counts as 0.5 s.
    Tweens::to(doubled.get(), doubled.set(), 1, 1).setEase(Ease::Linear).setTimeScale(2);
    Tweens::to(real.get(), real.set(), 1, 1).setEase(Ease::Linear).setUnscaled();
    world.step(0.25f);
    EXPECT_NEAR(scaled.v, 0.25f, 1e-5f);
    EXPECT_NEAR(doubled.v, 0.5f, 1e-5f);
    EXPECT_NEAR(real.v, 0.25f, 1e-5f);
    world.runtime().setTimeScale(0);  // paused game: only the real-time tween goes on
    world.step(0.25f);
    EXPECT_NEAR(scaled.v, 0.25f, 1e-5f);
    EXPECT_NEAR(doubled.v, 0.5f, 1e-5f);
    EXPECT_NEAR(real.v, 0.5f, 1e-5f);
    world.runtime().setTimeScale(0.5f);
    // At half speed 0.25 s counts as 0.125 s: 0.25 + 0.125 = 0.375. The unscaled tween still takes
    // the full 0.25 s.
    world.step(0.25f);
    EXPECT_NEAR(scaled.v, 0.375f, 1e-5f);
    EXPECT_NEAR(real.v, 0.75f, 1e-5f);
}

TEST(Tweens, PauseHoldsATweenUntilPlay) {
    Value v;
    engine::testing::World world;
    Tween& t = Tweens::to(v.get(), v.set(), 1, 1).setEase(Ease::Linear);
    world.step(0.25f);
    t.pause();
    EXPECT_FALSE(t.isPlaying());
    world.step(0.25f);
    EXPECT_NEAR(v.v, 0.25f, 1e-5f);
    t.play();
    world.step(0.25f);
    EXPECT_NEAR(v.v, 0.5f, 1e-5f);
    // 0.75 s have passed, but elapsed leaves out the quarter second spent paused.
    EXPECT_NEAR(t.elapsed(), 0.5f, 1e-5f);
}

TEST(Tweens, TransformsMoveAndScaleAndTheirTweensDieWithTheObject) {
    engine::testing::World world;
    auto& parent = SceneObject::create("Parent");
    parent.transform().setPosition({10, 0, 0});
    auto& ship = SceneObject::create("Ship", parent.transform());
    // This move works in world space: the ship starts at its parent's x of 10, so half-way to 12
    // is 11. localMove below is measured from the parent instead.
    Tweens::move(ship.transform(), {12, 4, 0}, 1).setEase(Ease::Linear);
    auto& other = SceneObject::create("Other", parent.transform());
    Tweens::localMove(other.transform(), {0, -2, 0}, 1).setEase(Ease::Linear);
    Tweens::scale(other.transform(), 3, 1).setEase(Ease::Linear);
    world.step(0.25f, 2);
    EXPECT_NEAR(ship.transform().position().x, 11, 1e-4f);
    EXPECT_NEAR(ship.transform().position().y, 2, 1e-4f);
    EXPECT_NEAR(other.transform().localPosition().y, -1, 1e-4f);
    EXPECT_NEAR(other.transform().localScale().x, 2, 1e-4f);
    world.step(0.25f, 2);
    EXPECT_EQ(ship.transform().position(), Vector3(12, 4, 0));
    EXPECT_EQ(other.transform().localScale(), Vector3(3, 3, 3));

    bool killed = false;
    Tweens::move(ship.transform(), {0, 0, 0}, 1).onKill([&] { killed = true; });
    Object::destroy(&ship);
    world.step(0.25f);  // the object ends at this frame's end; its tween dies at the next step
    world.step(0.25f, 2);
    EXPECT_TRUE(killed);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST(Tweens, CallbacksMayMakeAndKillTweens) {
    Value a, b;
    engine::testing::World world;
    Ref<Tween> second;
    Tweens::to(a.get(), a.set(), 1, 0.1f).onComplete([&] {
        second = &Tweens::to(b.get(), b.set(), 1, 0.2f).setEase(Ease::Linear);
    });
    Tween& self = Tweens::to(a.get(), a.set(), 5, 1);
    // The tween ends itself from its own callback, so the step must cope with a tween that dies
    // while being updated.
    self.onUpdate([&] { self.kill(); });
    world.step(0.1f);
    ASSERT_TRUE(second);
    EXPECT_EQ(b.v, 0);  // made during the step: moves from the next one
    world.step(0.1f);
    EXPECT_NEAR(b.v, 0.5f, 1e-5f);
    EXPECT_EQ(Tweens::activeCount(), 1);
}

TEST(Tweens, ASequenceTakesOnlyFreshTweensAndKeepsItsOwn) {
    Value a, b;
    engine::testing::World world;
    Tween& running = Tweens::to(a.get(), a.set(), 1, 1);
    world.step(0.1f);
    Sequence& s = Tweens::sequence();
    s.append(running);  // already begun: refused
    EXPECT_FLOAT_EQ(s.duration(), 0);
    Tween& inner = Tweens::to(b.get(), b.set(), 1, 1).setEase(Ease::Linear);
    s.append(inner);
    EXPECT_TRUE(inner.nested());
    inner.kill();  // the sequence runs it, not the caller
    // 0.5 s in, b stands at 0.5, which shows the kill had no effect on the nested tween.
    world.step(0.25f, 2);
    EXPECT_NEAR(b.v, 0.5f, 1e-5f);
    // A sequence can't hold itself, or its length would have no end; the call is ignored and the
    // duration stays 1.
    s.append(s);
    EXPECT_FLOAT_EQ(s.duration(), 1);
}

TEST(Tweens, NeedARunningRuntime) {
    // No World is made here. The earlier tests' worlds must also have taken their runtime down on
    // destruction, or get() would find one and not throw.
    EXPECT_THROW(Tweens::get(), std::logic_error);
}
