// A keyframed curve: values at times with in and out slopes, evaluated as cubic Hermite segments and
// held at the first and last key outside their range.
#pragma once
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    AnimationCurve(const AnimationCurve&) = default;
    AnimationCurve& operator=(const AnimationCurve&) = default;
    virtual ~AnimationCurve() = default;

    /// Keys in ascending time.
    std::vector<Keyframe> keys;

    /// The curve's value at `t`; 0 without keys.
    float evaluate(float t) const {
        if (keys.empty()) return 0;
        if (t <= keys.front().time) return keys.front().value;
        if (t >= keys.back().time) return keys.back().value;
        std::size_t i = 1;
        while (keys[i].time < t) ++i;
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        float span = b.time - a.time;
        if (span <= 0) return b.value;
        float s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
               (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
    }
};

}  // namespace engine
