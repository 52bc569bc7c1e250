/*
 * Builds transform tweens whose value at each step comes from a curve function rather than a plain
 * start-to-end lerp. The public functions choose a getter and setter pair and a curve, and `run`
 * wraps them in a `CurveTween`, ties it to the object and hands it to the runner. Punches and
 * shakes are additive: they write only the change in their offset, while path moves and offset
 * moves write absolute values from the start read at begin. State that must last between steps,
 * such as drawn jolts or a sampled path, sits in shared pointers captured by the lambdas. The
 * returned reference is to a tween the runner owns.
 */
#include "engine/tween/tween_effects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/util/mathf.h"
#include "engine/util/random.h"

namespace engine {
namespace {

/// A transform value that follows `at(start, t)` from what it was when the tween began.
class CurveTween : public Tween {
public:
    using Get = Vector3 (*)(Transform&);
    using Set = void (*)(Transform&, Vector3);
    using At = std::function<Vector3(Vector3 start, float t)>;

    // Keeps a `Ref` to the scene object, not to the transform, and fetches the transform again at
    // each use, so a destroyed object is noticed instead of being reached through a stale
    // reference.
    CurveTween(Transform& transform, Get get, Set set, float duration, At at, std::function<void()> onBegin)
        : Tween(duration),
          owner_(&transform.sceneObject()),
          get_(get),
          set_(set),
          at_(std::move(at)),
          onBegin_(std::move(onBegin)) {}

    bool snapping = false;
    /// Writes only the change of the curve's offset since the last step, so that whatever else moves the
    /// value meanwhile (a path walker, say) keeps its effect. `at` then gets a zero start.
    bool additive = false;
    /// Called after each write, with the share of the way (for turning along a path).
    std::function<void(Transform&, float)> afterWrite;

protected:
    // `onBegin_` runs first so that data the curve needs, such as a shake's jolts, exists before
    // the first `apply`. Clearing `written_` makes the first additive step subtract nothing.
    void begin() override {
        if (onBegin_) onBegin_();
        if (owner_) start_ = get_(owner_->transform());
        written_ = {};
    }
    void apply(float t, bool atEnd) override {
        if (!owner_) return;
        // At the end the share is forced to exactly 1, whatever the ease gave, so curves can test
        // `s >= 1` to settle.
        const float s = atEnd ? 1.0f : t;
        Vector3 v;
        if (additive) {
            Vector3 offset = at_(Vector3{}, s);
            // Takes out the last offset and puts in the new one. Say the value is 10 and the first
            // offset 2, so 12 is written; a walker then moves it to 13, and the next offset is -1:
            // 13 - 2 - 1 = 10, which is the walker's 11 with the new offset.
            v = get_(owner_->transform()) - written_ + offset;
            written_ = offset;
        } else {
            v = at_(start_, s);
        }
        if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        set_(owner_->transform(), v);
        if (afterWrite) afterWrite(owner_->transform(), s);
    }

private:
    Ref<SceneObject> owner_;
    Get get_;
    Set set_;
    At at_;
    std::function<void()> onBegin_;
    // `start_` feeds the absolute mode only, `written_` the additive mode only.
    Vector3 start_, written_;
};

// These small functions give the transform's accessors the plain function pointer shape that `Get`
// and `Set` ask for.
Vector3 getLocalPosition(Transform& t) {
    return t.localPosition();
}
void setLocalPosition(Transform& t, Vector3 v) {
    t.setLocalPosition(v);
}
Vector3 getPosition(Transform& t) {
    return t.position();
}
void setPosition(Transform& t, Vector3 v) {
    t.setPosition(v);
}
Vector3 getLocalEuler(Transform& t) {
    return t.localEulerAngles();
}
void setLocalEuler(Transform& t, Vector3 v) {
    t.setLocalEulerAngles(v);
}
Vector3 getLocalScale(Transform& t) {
    return t.localScale();
}
void setLocalScale(Transform& t, Vector3 v) {
    t.setLocalScale(v);
}

// Ownership passes to the runner, so the reference is good only while the tween lives. Callers set
// the mode flags on it straight away, before its first step. Throws std::logic_error through
// `Tweens::get` when no runtime runs.
CurveTween& run(Transform& transform, CurveTween::Get get, CurveTween::Set set, float duration,
                CurveTween::At at, std::function<void()> onBegin = {}) {
    auto tween =
        std::make_unique<CurveTween>(transform, get, set, duration, std::move(at), std::move(onBegin));
    tween->setTarget(transform.sceneObject());
    return static_cast<CurveTween&>(Tweens::get().add(std::move(tween)));
}

Tween& punch(Transform& transform, CurveTween::Get get, CurveTween::Set set, Vector3 amount, float duration,
             int vibrato, float elasticity, bool snapping) {
    // Half-swings of a sine under a line falling to 0: the first towards the punch, every other one back past
    // the start, shrunk by the elasticity.
    const float swings = static_cast<float>(std::max(1, vibrato));
    // At 0 the swings past the start are flattened to nothing; at 1 they are as strong as the
    // falling line allows.
    const float back = std::clamp(elasticity, 0.0f, 1.0f);
    CurveTween& t = run(transform, get, set, duration, [=](Vector3 start, float s) {
        // Also holds the value at the start if an ease overshoots past 1, where `1 - s` would turn
        // negative and flip the swing.
        if (s >= 1) return start;
        // With 10 swings, s = 0.05 is the peak of the first half-swing: sin(pi/2) * 0.95 = 0.95 of
        // the amount. At s = 0.15 the sine is -1, giving -0.85, and an elasticity of 0.5 cuts that
        // to -0.425.
        float k = std::sin(mathf::Pi * swings * s) * (1 - s);
        if (k < 0) k *= back;
        return start + amount * k;
    });
    t.snapping = snapping;
    t.additive = true;
    // Replaces the default OutQuad so the swings are evenly spaced in time; the caller can still
    // chain another ease.
    t.setEase(Ease::Linear);
    return t;
}

/// The jolts of one shake, drawn when it begins: offsets at even steps, the last one back at the start.
struct ShakeKeys {
    std::vector<Vector3> offsets;
    // Lerps between neighbouring offsets. Six offsets make five spans, so s = 0.5 gives x = 2.5,
    // halfway between offsets 2 and 3. Gives zero when nothing is drawn yet.
    Vector3 at(float s) const {
        if (offsets.size() < 2 || s >= 1) return {};
        float x = std::clamp(s, 0.0f, 1.0f) * static_cast<float>(offsets.size() - 1);
        std::size_t i = static_cast<std::size_t>(x);
        if (i + 1 >= offsets.size()) return offsets.back();
        return Vector3::lerpUnclamped(offsets[i], offsets[i + 1], x - static_cast<float>(i));
    }
};

Tween& shake(Transform& transform, CurveTween::Get get, CurveTween::Set set, float duration, Vector3 strength,
             int vibrato, float randomness, bool snapping, bool fadeOut) {
    auto keys = std::make_shared<ShakeKeys>();
    // Shares `keys` with the curve lambda below: this one fills it when the tween begins, the
    // other reads it at each step.
    auto draw = [keys, duration, strength, vibrato, randomness, fadeOut] {
        // A vibrato of 10 over 0.5 seconds gives n = 5: four jolts between the two zero ends. The
        // floor of 2 keeps at least one jolt in very short or zero-vibrato shakes.
        const int n = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
        keys->offsets.assign(1, Vector3{});
        float angle = Random::range(0.0f, 360.0f);
        const float spread = std::clamp(randomness, 0.0f, 180.0f);
        for (int i = 1; i < n; ++i) {
            // The first jolt keeps its random angle. Later ones turn half a circle give or take
            // `spread`, so 0 shakes back and forth along one line and 90 lands anywhere from 90 to
            // 270 degrees from the last.
            if (i > 1) angle += 180 + Random::range(-spread, spread);
            // For n = 5 the sizes are 0.8, 0.6, 0.4 and 0.2, leading evenly into the closing zero.
            float size = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
            float c = std::cos(angle * mathf::Deg2Rad), si = std::sin(angle * mathf::Deg2Rad);
            // z uses the same cosine as x, so those two axes move in step while y is a quarter
            // turn apart.
            keys->offsets.push_back(Vector3{c * strength.x, si * strength.y, c * strength.z} * size);
        }
        keys->offsets.push_back(Vector3{});
    };
    CurveTween& t = run(
        transform, get, set, duration, [keys](Vector3 start, float s) { return start + keys->at(s); }, draw);
    t.snapping = snapping;
    t.additive = true;
    t.setEase(Ease::Linear);
    return t;
}

// Gives `p1` at t = 0 and `p2` at t = 1; the outer points only shape the tangents, which is what
// makes adjoining segments meet smoothly.
Vector3 catmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
           0.5f;
}

Vector3 bezier(Vector3 a, Vector3 c1, Vector3 c2, Vector3 b, float t) {
    float u = 1 - t;
    return a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t);
}

/// The path as a line of samples (the corners themselves for a linear path).
std::vector<Vector3> samples(Vector3 start, const std::vector<Vector3>& waypoints, PathType type,
                             int resolution) {
    // The start is always the first sample, so the result is never empty; `pathMove` relies on
    // this to tell a built line from an unbuilt one.
    std::vector<Vector3> out{start};
    const int steps = std::max(1, resolution);
    if (type == PathType::Linear) {
        out.insert(out.end(), waypoints.begin(), waypoints.end());
    } else if (type == PathType::CatmullRom) {
        std::vector<Vector3> p{start};
        p.insert(p.end(), waypoints.begin(), waypoints.end());
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            // The first and last segments lack an outer neighbour, so their own end point stands
            // in for it.
            Vector3 p0 = i ? p[i - 1] : p[i], p3 = i + 2 < p.size() ? p[i + 2] : p[i + 1];
            // Counts from 1 because k = 0 would repeat the previous segment's last point. Three
            // waypoints at 10 steps give 1 + 3 * 10 = 31 samples.
            for (int k = 1; k <= steps; ++k)
                out.push_back(catmullRom(p0, p[i], p[i + 1], p3, static_cast<float>(k) / steps));
        }
    } else {
        Vector3 from = start;
        // Waypoints left over after the last full three are ignored; with fewer than three the
        // path is the start point alone.
        for (std::size_t i = 0; i + 2 < waypoints.size(); i += 3) {
            for (int k = 1; k <= steps; ++k)
                out.push_back(bezier(from, waypoints[i], waypoints[i + 1], waypoints[i + 2],
                                     static_cast<float>(k) / steps));
            from = waypoints[i + 2];
        }
    }
    return out;
}

// Finds the point at share `t` of the line's length, not of its point count, so uneven sample
// spacing does not change the speed. With segments of length 3 and 1, t = 0.875 wants 3.5: the
// first takes 3, and 0.5 is half of the second. The share is clamped, so an overshooting ease
// stops at the ends. It measures the whole line on each call.
Vector3 alongLine(const std::vector<Vector3>& line, float t) {
    if (line.size() < 2) return line.empty() ? Vector3{} : line.front();
    float total = 0;
    for (std::size_t i = 1; i < line.size(); ++i) total += Vector3::distance(line[i - 1], line[i]);
    if (total <= 0) return line.back();
    float want = std::clamp(t, 0.0f, 1.0f) * total;
    for (std::size_t i = 1; i < line.size(); ++i) {
        float d = Vector3::distance(line[i - 1], line[i]);
        // The `d > 0` test skips repeated points, which would otherwise divide by zero.
        if (want <= d && d > 0) return Vector3::lerpUnclamped(line[i - 1], line[i], want / d);
        want -= d;
    }
    // Reached when rounding leaves `want` slightly above the last segment's length.
    return line.back();
}

}  // namespace

Tween& punchPosition(Transform& transform, Vector3 amount, float duration, int vibrato, float elasticity,
                     bool snapping) {
    return punch(transform, getLocalPosition, setLocalPosition, amount, duration, vibrato, elasticity,
                 snapping);
}

Tween& punchRotation(Transform& transform, Vector3 amount, float duration, int vibrato, float elasticity) {
    return punch(transform, getLocalEuler, setLocalEuler, amount, duration, vibrato, elasticity, false);
}

Tween& punchScale(Transform& transform, Vector3 amount, float duration, int vibrato, float elasticity) {
    return punch(transform, getLocalScale, setLocalScale, amount, duration, vibrato, elasticity, false);
}

Tween& shakePosition(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                     bool snapping, bool fadeOut) {
    return shake(transform, getLocalPosition, setLocalPosition, duration, strength, vibrato, randomness,
                 snapping, fadeOut);
}

Tween& shakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                     bool fadeOut) {
    return shake(transform, getLocalEuler, setLocalEuler, duration, strength, vibrato, randomness, false,
                 fadeOut);
}

Tween& shakeScale(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                  bool fadeOut) {
    return shake(transform, getLocalScale, setLocalScale, duration, strength, vibrato, randomness, false,
                 fadeOut);
}

// Samples the path afresh on each call, so many queries on one curved path repeat that work.
Vector3 pathPoint(Vector3 start, const std::vector<Vector3>& waypoints, PathType type, float t,
                  int resolution) {
    return alongLine(samples(start, waypoints, type, resolution), t);
}

Tween& pathMove(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type,
                PathMode mode, int resolution) {
    // The line is measured once, from where the object stands when the move begins.
    auto line = std::make_shared<std::vector<Vector3>>();
    CurveTween& t = run(transform, getPosition, setPosition, duration,
                        [line, waypoints, type, resolution](Vector3 start, float s) {
                            // Filled at the first write, which comes before the first
                            // `afterWrite`, so the turning code below finds the line ready.
                            if (line->empty()) *line = samples(start, waypoints, type, resolution);
                            return alongLine(*line, s);
                        });
    if (mode != PathMode::Ignore) {
        // The atan2 angle aims the object's +x along the path. Its +y lies 90 degrees further
        // round, hence the -90: on a path going straight up, 90 - 90 = 0 leaves up pointing up.
        const float turn = mode == PathMode::Sidescroller2D ? 0.0f : -90.0f;
        t.afterWrite = [line, turn](Transform& tr, float s) {
            // Looks 0.01 of the length to either side for the direction; clamping at the ends
            // still leaves a one-sided span there.
            Vector3 ahead = alongLine(*line, std::min(1.0f, s + 0.01f)),
                    behind = alongLine(*line, std::max(0.0f, s - 0.01f));
            Vector3 d = ahead - behind;
            // With no movement in the xy plane there is no heading, so the present rotation stays
            // instead of jumping to angle 0.
            if (d.x == 0 && d.y == 0) return;
            tr.setEulerAngles({0, 0, std::atan2(d.y, d.x) * mathf::Rad2Deg + turn});
        };
    }
    return t;
}

// Not additive: each step writes start plus the share of the offset, so other movement of the
// object in the meantime is overwritten.
Tween& moveBy(Transform& transform, Vector3 offset, float duration, bool local) {
    return run(transform, local ? getLocalPosition : getPosition, local ? setLocalPosition : setPosition,
               duration, [offset](Vector3 start, float s) { return start + offset * s; });
}

}  // namespace engine
