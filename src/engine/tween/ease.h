// Easing curves: how a tween's progress turns into the share of the way its value has gone.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The eased share for progress `t` (clamped to [0, 1]): exactly 0 at 0 and 1 at 1 for every curve;
/// back and elastic curves overshoot in between.
float easeValue(Ease ease, float t);

}  // namespace engine
