/*
 * Runs one action at a time on a live object and checks what it writes to the transform, the
 * sprite or the light. Each test takes a fresh Stage, hands it an action through run, which also
 * hooks up the optional end counter, and then advances the world by hand with step. The object's
 * own state is set before run, because a start that is not given comes from the object. Most frame
 * lengths are binary fractions such as 0.125 or 0.25, which add up to a duration without rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actions_support.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "presentation/actions/value_actions.h"

using namespace VexaCustomAction;
using actions_testing::Stage;
using engine::Vector3;

TEST(ValueActions, MoveByTimeEndsExactlyWhenItsDurationIsReached) {
    Stage s;
    int ends = 0;
    s.run(VexaMove::to({1, 2, 0}, 0.5f, true), &ends);
    // Three frames make 0.375 s of 0.5 s, which is 0.75 of the way to x 1. The fourth reaches 0.5
    // s exactly, and in that same frame the end fires and the runner lets go of the action.
    s.step(0.125f, 3);
    EXPECT_EQ(ends, 0);
    EXPECT_FLOAT_EQ(s.object.transform().localPosition().x, 0.75f);
    s.step(0.125f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(s.runner.actionCount(), 0u);
}

TEST(ValueActions, MoveBySpeedTakesDistanceOverSpeed) {
    Stage s;
    int ends = 0;
    auto& move = s.run(VexaMove::to({0, 4, 0}, 2, false), &ends);
    // The duration is known straight after run: a distance of 4 at speed 2 gives 2 s. Seven frames
    // of 0.25 make 1.75 s, so only the eighth ends the move.
    EXPECT_FLOAT_EQ(move.getTime(), 2);
    EXPECT_FLOAT_EQ(move._speed, 2);
    s.step(0.25f, 7);
    EXPECT_EQ(ends, 0);
    s.step(0.25f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(0, 4, 0));
}

TEST(ValueActions, WorldMoveWritesTheWorldPosition) {
    Stage s;
    auto& parent = engine::SceneObject::create("Parent");
    parent.transform().setPosition({10, 0, 0});
    s.object.transform().setParent(&parent.transform(), false);
    auto move = VexaMove::to({12, 0, 0}, 1, true);
    // With the parent at x 10, the destination 12 must read as world 12 and local 2. Writing it as
    // a local position would put the object at world 22.
    move->setLocal(false);
    s.run(move);
    s.step(0.5f, 2);
    EXPECT_FLOAT_EQ(s.object.transform().position().x, 12);
    EXPECT_FLOAT_EQ(s.object.transform().localPosition().x, 2);
}

TEST(ValueActions, LoopedByMovesOnEachRunWhileAFadeHoldsItsValue) {
    Stage s;
    auto& sprite = s.object.addComponent<engine::SpriteRenderer>();
    sprite.color = {1, 1, 1, 0.25f};
    int moveEnds = 0, fadeEnds = 0;
    auto move = VexaMove::by({1, 0, 0}, 1, true);
    move->loop(3);
    auto fade = VexaFade::by(0.25f, 1, true);
    fade->loop(3);
    s.run(move, &moveEnds);
    s.run(fade, &fadeEnds);
    // Three runs of 1 s take twelve frames of 0.25 s, and the end callback fires once, after the
    // last run. The move adds its step on each run and reaches x 3, while the fade repeats 0.25 to
    // 0.5 and does not climb to 1.
    s.step(0.25f, 11);
    EXPECT_EQ(moveEnds, 0);
    s.step(0.25f);
    EXPECT_EQ(moveEnds, 1);
    EXPECT_EQ(fadeEnds, 1);
    EXPECT_FLOAT_EQ(s.object.transform().localPosition().x, 3);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.5f);
}

TEST(ValueActions, RotateStartsAtMinusNinetyFromTwoSeventy) {
    Stage s;
    s.object.transform().setLocalEulerAngles({0, 0, 270});
    auto& rotate = s.run(VexaRotate::to({0, 0, 90}, 1, true));
    // The start of 270 is taken as -90, so the way to 90 is 180 degrees through 0. Kept as 270,
    // the half-way value would be 180.
    EXPECT_NEAR(rotate._from.z, -90, 1e-3f);
    s.step(0.5f);
    // Eased as plain numbers: half way from -90 to 90 is 0, through the bottom of the turn.
    EXPECT_NEAR(rotate._current.z, 0, 1e-3f);
    // Zero may come back as a hair above 0 or a hair below 360. Adding 1 before the modulo brings
    // both close to 1.
    EXPECT_NEAR(std::fmod(s.object.transform().localEulerAngles().z + 1, 360.0f), 1, 1e-2f);
    s.step(0.5f);
    EXPECT_NEAR(s.object.transform().localEulerAngles().z, 90, 1e-2f);
}

TEST(ValueActions, ScaleReadsAndWritesTheLocalScale) {
    Stage s;
    s.object.transform().setLocalScale({2, 2, 2});
    s.run(VexaScale::to({4, 4, 4}, 1, true));
    s.step(0.5f);
    EXPECT_FLOAT_EQ(s.object.transform().localScale().x, 3);
}

TEST(ValueActions, ColorThreeKeepsAlpha) {
    Stage a;
    auto& keep = a.object.addComponent<engine::SpriteRenderer>();
    keep.color = {0, 0, 0, 0.4f};
    a.run(VexaColor3F::to({1, 0.5f, 0}, 1, true));
    a.step(1);
    EXPECT_EQ(keep.color, engine::Color(1, 0.5f, 0, 0.4f));
}

TEST(ValueActions, ColorFourOverwritesAlpha) {
    Stage b;
    auto& over = b.object.addComponent<engine::SpriteRenderer>();
    over.color = {0, 0, 0, 0.4f};
    b.run(VexaColor4F::to({1, 0.5f, 0, 1}, 1, true));
    b.step(0.5f);
    // Half way from 0.4 to 1 is 0.7, so alpha is eased along with the other channels.
    EXPECT_FLOAT_EQ(over.color.a, 0.7f);
    b.step(0.5f);
    EXPECT_EQ(over.color, engine::Color(1, 0.5f, 0, 1));
}

TEST(ValueActions, FadeDrivesOnlyTheSpriteWhenALightIsThereToo) {
    Stage s;
    auto& sprite = s.object.addComponent<engine::SpriteRenderer>();
    auto& light = s.object.addComponent<engine::Light>();
    light.color = {1, 0, 0, 1};
    s.run(VexaFade::to(0, 1, true));
    s.step(1);
    EXPECT_FLOAT_EQ(sprite.color.a, 0);
    EXPECT_EQ(light.color, engine::Color(1, 0, 0, 1));
}

TEST(ValueActions, WithoutASpriteTheLightIsDriven) {
    Stage l;
    auto& only = l.object.addComponent<engine::Light>();
    l.run(VexaColor3F::to({0, 1, 0}, 1, true));
    l.step(1);
    EXPECT_EQ(only.color, engine::Color(0, 1, 0, 1));
}

TEST(ValueActions, ColourActionGivenItsStartStillFindsItsComponent) {
    Stage s;
    auto& sprite = s.object.addComponent<engine::SpriteRenderer>();
    auto fade = VexaFade::to(1, 1, true);
    // A given start leaves no value to read from the object, but the sprite still has to be looked
    // up, or nothing would receive the alpha.
    fade->from(0);
    s.run(fade);
    s.step(0.5f);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.5f);
}

TEST(ValueActions, FloatActionReportsEveryStepEndingOnItsDestination) {
    Stage s;
    std::vector<float> seen;
    auto count = std::make_shared<VexaFloatAction>();
    count->setTo(10, 1, true);
    count->setUpdateEvent([&](float v) { seen.push_back(v); });
    s.run(count);
    // Six frames are stepped but four values are expected: the fourth frame reaches 1 s, and a
    // finished action reports nothing more.
    s.step(0.25f, 6);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 5, 7.5f, 10}));
}

TEST(ValueActions, FromTwiceStaysOneExplicitStartAndKeepsTheStep) {
    Stage s;
    auto move = VexaMove::by({1, 0, 0}, 1, true);
    // The second call must leave both the start and the step alone: 5 plus the step of 1 ends at x
    // 6.
    move->from({5, 0, 0}).from({5, 0, 0});
    EXPECT_EQ(move->getTypeBehaviorAction(), static_cast<TypeBehaviorAction>(6));
    s.run(move);
    s.step(1);
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(6, 0, 0));
}

TEST(ValueActions, ZeroOrNegativeUnitsCountAsNoDuration) {
    struct Case {
        float unit;
        bool byTime;
    };
    // NAN needs its own case because each ordered comparison with it is false, so a plain test for
    // "zero or less" would let it through.
    for (Case c : {Case{0, false}, Case{-1, false}, Case{0, true}, Case{-2, true}, Case{NAN, true}}) {
        SCOPED_TRACE(c.unit);
        Stage s;
        int ends = 0;
        auto& move = s.run(VexaMove::to({3, 0, 0}, c.unit, c.byTime), &ends);
        EXPECT_EQ(move.getTime(), 0);
        s.step(0.1f);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(s.object.transform().localPosition(), Vector3(3, 0, 0));
    }
    // A speed-based action already at its destination finishes at its first step too.
    Stage still;
    int ends = 0;
    // Distance 0 at speed 2 gives a duration of 0 s.
    still.run(VexaMove::to({0, 0, 0}, 2, false), &ends);
    still.step(0.1f);
    EXPECT_EQ(ends, 1);
}

TEST(ValueActions, NoLoopsLeftEndsAtOnceWithoutMoving) {
    for (int loops : {0, -3}) {
        Stage s;
        int ends = 0;
        auto move = VexaMove::to({3, 0, 0}, 1, true);
        move->loop(loops);
        s.run(move, &ends);
        s.step(0.1f);
        EXPECT_EQ(ends, 1);
        // Unlike a zero duration, which still writes the destination, a loop count of zero or less
        // leaves the object where it was.
        EXPECT_EQ(s.object.transform().localPosition(), Vector3(0, 0, 0));
    }
}

TEST(ValueActions, ReflectedDestinationThatCannotBeReadKeepsTheDirectOne) {
    Stage s;
    auto move = VexaMove::to({2, 0, 0}, 1, true);
    // These fields ask for the destination to be looked up by name on the target. No field called
    // "missing" is found, so the (2, 0, 0) given to the action stays in force.
    move->_getDestiny.typeReflection = TypeReflection::Field;
    move->_getDestiny.methodString = "missing";
    move->_getDestiny.componentString = "RootMotionController";
    move->_getDestiny.target = &s.object;
    s.run(move);
    s.step(1);
    EXPECT_EQ(s.object.transform().localPosition(), Vector3(2, 0, 0));
}
