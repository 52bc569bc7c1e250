#include "engine/util/quaternion.h"

#include <gtest/gtest.h>

using engine::Quaternion;

TEST(Quaternion, RotateTowardsTurnsAtMostTheBoundAndStopsOnTheTarget) {
    struct Case {
        float from, to, bound, want;
    };
    const Case cases[] = {
        {0, 90, 30, 30},    // a step of the bound
        {0, 90, 120, 90},   // enough to arrive: the target itself
        {350, 10, 5, 355},  // the short way round
        {0, 90, 0, 0},      // no bound, no turn
    };
    for (const Case& c : cases) {
        const Quaternion got = Quaternion::rotateTowards(Quaternion::euler(0, 0, c.from),
                                                         Quaternion::euler(0, 0, c.to), c.bound);
        EXPECT_NEAR(Quaternion::angle(got, Quaternion::euler(0, 0, c.want)), 0, 0.05f)
            << c.from << " to " << c.to;
    }
}
