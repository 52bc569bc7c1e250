// Tweens: values moved over time through a getter and a setter, transform moves and scales, and
// sequences of tweens, intervals and callbacks. They step once a frame after the updates and routines,
// in scaled engine time unless asked for real time. A tween made before that point of a frame takes its
// first step in the same frame. The default ease is OutQuad. A finished or killed tween is gone: hold a
// `Ref<Tween>` (it reads absent from then on), never the reference the builders return.
//     engine::Tweens::to([&] { return cover.alpha(); }, [&](float a) { cover.setAlpha(a); }, 1, 0.25f)
//         .setEase(engine::Ease::OutQuad).onComplete([&] { startLoading(); });
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/ease.h"
#include "engine/util/color.h"
#include "engine/util/vector.h"

namespace engine {

class Sequence;

class Tween : public Object {
public:
    ~Tween() override;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings, chained. Set them before the first step.
    Tween& setEase(Ease ease);
    /// Seconds to wait before the tween begins; its start value is read when it begins.
    Tween& setDelay(float seconds);
    Tween& setId(std::string id);
    /// Ties the tween to an object: it dies with it, and `Tweens::killTarget` reaches it.
    Tween& setTarget(const Object& target);
    /// Multiplies the frame time this tween steps by; may change at any step (from `onUpdate`, say).
    Tween& setTimeScale(float scale);
    /// True: steps by real frame time, whatever the engine's time scale.
    Tween& setUnscaled(bool unscaled = true);
    Tween& onStart(std::function<void()> callback);
    Tween& onUpdate(std::function<void()> callback);
    /// Runs when the tween reaches its end (or is killed with completion).
    Tween& onComplete(std::function<void()> callback);
    /// Runs when the tween dies, after completing or being killed.
    Tween& onKill(std::function<void()> callback);

    const std::string& id() const { return id_; }
    Ease ease() const { return ease_; }
    /// Seconds from begin to end, the delay not counted.
    float duration() const { return static_cast<float>(duration_); }
    float delay() const { return static_cast<float>(delay_); }
    float timeScale() const { return timeScale_; }
    bool unscaled() const { return unscaled_; }
    /// Seconds run past the delay.
    float elapsed() const;
    bool isStarted() const { return started_; }
    bool isPlaying() const { return !finished_ && !paused_; }
    bool isComplete() const { return completed_; }
    /// True once complete or killed.
    bool isFinished() const { return finished_; }
    /// True when the tween runs inside a sequence (which steps it; it cannot be killed on its own then).
    bool nested() const { return nested_; }

    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    /// Ends the tween where it stands; with `complete` it first jumps to its end, running what is left
    /// (end values, a sequence's remaining callbacks, onComplete). A nested tween is left to its sequence.
    void kill(bool complete = false);

    /// Moves the tween on by `seconds` (already scaled); returns the time left over past its end.
    /// Called by the tween runner and by sequences.
    virtual double advance(double seconds);
    /// The object the tween is tied to, if any.
    const RefBase& target() const { return target_; }
    bool hasTarget() const { return hasTarget_; }

protected:
    explicit Tween(double duration);
    /// Reads the start value, when the tween begins.
    virtual void begin() {}
    /// Writes the value at eased share `t`; `atEnd` writes the end value exactly.
    virtual void apply(float t, bool atEnd) = 0;
    void finish(bool completed);
    void fire(const std::function<void()>& callback);

    double duration_ = 0, delay_ = 0, total_ = 0;
    Ease ease_ = Ease::OutQuad;
    float timeScale_ = 1;
    bool unscaled_ = false;
    bool started_ = false, completed_ = false, finished_ = false, paused_ = false, nested_ = false;
    std::string id_;
    RefBase target_;
    bool hasTarget_ = false;
    std::function<void()> onStart_, onUpdate_, onComplete_, onKill_;

    friend class Sequence;
    friend class Tweens;
};

namespace detail {
inline float tweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 tweenLerp(Vector2 a, Vector2 b, float t) {
    return Vector2::lerpUnclamped(a, b, t);
}
inline Vector3 tweenLerp(Vector3 a, Vector3 b, float t) {
    return Vector3::lerpUnclamped(a, b, t);
}
inline Color tweenLerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace detail

/// A value of type T moved from what the getter gives when the tween begins to `end`.
template <class T>
class ValueTween : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    T startValue() const { return start_; }
    T endValue() const { return end_; }

protected:
    void begin() override { start_ = getter_ ? getter_() : end_; }
    void apply(float t, bool atEnd) override {
        if (setter_) setter_(atEnd ? end_ : detail::tweenLerp(start_, end_, t));
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{}, end_{};
};

/// Tweens, intervals and callbacks run one after another on one timeline. Time left over when one step
/// ends goes on into the next, so a sequence loses no time to frame boundaries.
class Sequence : public Tween {
public:
    Sequence();
    ~Sequence() override;

    /// Runs `tween` after everything appended so far. The sequence takes it over from the runner;
    /// it must not have begun.
    Sequence& append(Tween& tween);
    /// Runs `tween` together with the last appended one (from its start).
    Sequence& join(Tween& tween);
    Sequence& appendInterval(float seconds);
    /// Runs `callback` when the timeline reaches the end of what was appended so far.
    Sequence& appendCallback(std::function<void()> callback);

    double advance(double seconds) override;

protected:
    void apply(float, bool) override {}

private:
    struct Item {
        double start = 0;
        std::unique_ptr<Tween> tween;
        std::function<void()> callback;
        bool done = false;
    };
    Sequence& add(Tween& tween, double start);

    std::vector<Item> items_;
    double lastStart_ = 0;
};

/// Runs every tween of one runtime; made on first use, stepped in the AfterUpdate phase.
class Tweens : public RuntimeModule {
public:
    explicit Tweens(Runtime& runtime);
    ~Tweens() override;

    /// The runner of the running runtime. Throws std::logic_error when no runtime runs.
    static Tweens& get();

    static Tween& to(std::function<float()> getter, std::function<void(float)> setter, float end,
                     float duration);
    static Tween& to(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                     float duration);
    static Tween& to(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                     float duration);
    static Tween& to(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                     float duration);
    /// World position of the transform's object; the tween dies with the object.
    static Tween& move(Transform& transform, Vector3 end, float duration);
    static Tween& localMove(Transform& transform, Vector3 end, float duration);
    /// Local scale of the transform's object.
    static Tween& scale(Transform& transform, Vector3 end, float duration);
    static Tween& scale(Transform& transform, float end, float duration);
    static Sequence& sequence();

    /// Kills the running tweens with that id; returns how many.
    static int kill(std::string_view id, bool complete = false);
    /// Kills the running tweens tied to `target`.
    static int killTarget(const Object& target, bool complete = false);
    static int killAll(bool complete = false);
    static bool isTweening(std::string_view id);
    /// Tweens that have not finished (not counting those inside sequences).
    static int activeCount();

    /// Takes a tween over and runs it from the next step.
    Tween& add(std::unique_ptr<Tween> tween);
    /// Hands a tween over to a sequence; null when the runner does not hold it.
    std::unique_ptr<Tween> release(Tween& tween);
    /// One step of every tween; the frame hook calls it.
    void step();

private:
    Runtime& runtime_;
    int hook_ = 0;
    std::vector<std::unique_ptr<Tween>> tweens_;
    bool stepping_ = false;
};

}  // namespace engine
