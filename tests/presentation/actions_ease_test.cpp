/*
 * Checks the easing curves first as plain functions of a start, an end and a progress, then
 * through VexaFloatAction, which holds the curve it was given. An action needs `setUpAction`
 * before `apply`, since set-up is where a missing curve is filled in.
 */
#include <gtest/gtest.h>

#include "presentation/actions/value_actions.h"
#include "presentation/actions/vexa_action.h"

using namespace VexaCustomAction;

namespace {

using E = EaseCustomType;

struct CurveCase {
    E type;
    float atStart, atHalf, atEnd;
};

// From 2 to 6 (c = 4), worked out from the curves' equations in double precision.
const CurveCase Curves[] = {
    {E::easeInQuad, 2, 3, 6},
    {E::easeOutQuad, 2, 5, 6},
    {E::easeInOutQuad, 2, 4, 6},
    {E::easeInCubic, 2, 2.5f, 6},
    {E::easeOutCubic, 2, 5.5f, 6},
    {E::easeInOutCubic, 2, 4, 6},
    {E::easeInQuart, 2, 2.25f, 6},
    {E::easeOutQuart, 2, 5.75f, 6},
    {E::easeInOutQuart, 2, 4, 6},
    {E::easeInQuint, 2, 2.125f, 6},
    {E::easeOutQuint, 2, 5.875f, 6},
    {E::easeInOutQuint, 2, 4, 6},
    {E::easeInSine, 2, 3.171573f, 6},
    {E::easeOutSine, 2, 4.828427f, 6},
    {E::easeInOutSine, 2, 4, 6},
    {E::easeInExpo, 2.003906f, 2.125f, 6},
    {E::easeOutExpo, 2, 5.875f, 5.996094f},
    {E::easeInOutExpo, 2.001953f, 4, 5.998047f},
    {E::easeInCirc, 2, 2.535898f, 6},
    {E::easeOutCirc, 2, 5.464102f, 6},
    {E::easeInOutCirc, 2, 4, 6},
    {E::linear, 2, 4, 6},
    {E::spring, 2, 6.204063f, 6},
    {E::easeInBounce, 2, 2.9375f, 6},
    {E::easeOutBounce, 2, 5.0625f, 6},
    {E::easeInOutBounce, 2, 4, 6},
    {E::easeInBack, 2, 1.64921f, 6},
    {E::easeOutBack, 2, 6.35079f, 6},
    {E::easeInOutBack, 2, 4, 6},
    {E::easeInElastic, 2, 1.9375f, 6},
    {E::easeOutElastic, 2, 6.0625f, 6},
    {E::easeInOutElastic, 2, 4, 6},
};

}  // namespace

TEST(ActionEase, EveryCurveAtStartHalfAndEnd) {
    // Guards the table itself: a row lost in an edit would otherwise go unnoticed, because the
    // loop checks only the rows it finds.
    ASSERT_EQ(std::size(Curves), 32u);
    for (const CurveCase& c : Curves) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The exponential curves do not quite meet their ends: easeInExpo starts at 2 + 4 / 1024 =
        // 2.003906, not 2.
        EXPECT_NEAR(evaluateEase(c.type, 2, 6, 0), c.atStart, 1e-5f);
        EXPECT_NEAR(evaluateEase(c.type, 2, 6, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(evaluateEase(c.type, 2, 6, 1), c.atEnd, 1e-5f);
    }
}

TEST(ActionEase, ExtrapolationClampingAndExactEnds) {
    // Only linear and spring clamp; the others extrapolate.
    EXPECT_FLOAT_EQ(evaluateEase(E::easeInQuad, 2, 6, -0.5f), 2 + 4 / 4.0f);
    // Progress -0.5 is taken as 0 and 1.5 as 1, giving 2 and 6; unclamped, linear would give 0 and
    // 8.
    EXPECT_FLOAT_EQ(evaluateEase(E::linear, 2, 6, -0.5f), 2);
    EXPECT_FLOAT_EQ(evaluateEase(E::linear, 2, 6, 1.5f), 6);
    EXPECT_FLOAT_EQ(evaluateEase(E::spring, 2, 6, 1.5f), 6);
    EXPECT_EQ(evaluateEase(E::easeOutBounce, 2, 6, 1), 6.0f);
    for (E elastic : {E::easeInElastic, E::easeOutElastic, E::easeInOutElastic}) {
        EXPECT_EQ(evaluateEase(elastic, 0.3f, 7.1f, 0), 0.3f);
        // Written as start plus difference because that sum, rounded in float, need not equal
        // 7.1f, and this comparison is exact.
        EXPECT_EQ(evaluateEase(elastic, 0.3f, 7.1f, 1), 0.3f + (7.1f - 0.3f));
    }
    EXPECT_EQ(easeCurve(E::punch), nullptr);
}

TEST(ActionEase, SetEaseOutsideTheTableKeepsTheEase) {
    VexaFloatAction a;
    a.setEase(E::easeOutQuad);
    EaseCurve before = a.ease.curve();
    // With 32 curves, 32 is the first index past the end and -1 lies below the start; either must
    // leave the earlier choice alone.
    for (int bad : {32, -1, 40}) a.setEase(static_cast<E>(bad));
    EXPECT_EQ(a.ease.curve(), before);

    // Without one, the first step installs linear.
    VexaFloatAction plain;
    // `punch` has no curve, so the action still has none when set-up begins.
    plain.setEase(E::punch);
    plain.setTo(10, 1, true);
    plain.setUpAction(nullptr);
    // A quarter of the way from 0 to 10 on a straight line is 2.5.
    plain.apply(0.25f);
    EXPECT_FLOAT_EQ(plain._current, 2.5f);
    EXPECT_EQ(plain.ease.curve(), easeCurve(E::linear));
}

TEST(ActionEase, CustomCurveAndSettingNoCurveKeepsTheEase) {
    VexaFloatAction a;
    a.setTo(10, 1, true);
    auto curve = std::make_shared<engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0, 0, 0, 0}, {1, 0.5f, 0, 0}});
    a.setCurve(curve);
    // The setter ignores null, so the curve installed just before must still be there.
    a.Curve(nullptr);
    EXPECT_EQ(a.Curve(), curve);
    a.setUpAction(nullptr);
    a.apply(1);
    EXPECT_FLOAT_EQ(a._current, 5);  // half way, as the curve says at its end
}
