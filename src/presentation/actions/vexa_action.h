// The action library's base: an action turns time into progress (`updateTime`) and progress into a value
// through its ease; its runner steps it once a frame and lets it write the value to the runner's object.
// Also the two simplest actions: a delay and a call.
//     auto wait = DelayTime::create(1);
//     auto done = CallFunc::create([] { engine::log("done"); });
//     runner.runAction({Sequences::create({wait, done})});
#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/event_hook.h"
#include "engine/object/object.h"
#include "engine/util/animation_curve.h"
#include "engine/util/vector.h"

namespace engine {
class SceneObject;
}

class RootMotionController;
class VexaActionInfo;

namespace VexaCustomAction {

/// How an action's destination and start are given. `FROM` is a flag added once an explicit start is set.
enum class TypeBehaviorAction : int { TO = 1, BY = 2, TOandBY = 3, FROM = 4 };

/// The kind of value an action drives; a sequence mirrors its running child's.
enum class TypeAction : int {
    NONE = 0,
    POSITION = 1,
    ROTATION = 2,
    FADE = 3,
    COLOR = 4,
    SCALE = 5,
    ANIMATION = 6
};

enum class EaseCustomType : int {
    easeInQuad = 0,
    easeOutQuad = 1,
    easeInOutQuad = 2,
    easeInCubic = 3,
    easeOutCubic = 4,
    easeInOutCubic = 5,
    easeInQuart = 6,
    easeOutQuart = 7,
    easeInOutQuart = 8,
    easeInQuint = 9,
    easeOutQuint = 10,
    easeInOutQuint = 11,
    easeInSine = 12,
    easeOutSine = 13,
    easeInOutSine = 14,
    easeInExpo = 15,
    easeOutExpo = 16,
    easeInOutExpo = 17,
    easeInCirc = 18,
    easeOutCirc = 19,
    easeInOutCirc = 20,
    linear = 21,
    spring = 22,
    easeInBounce = 23,
    easeOutBounce = 24,
    easeInOutBounce = 25,
    easeInBack = 26,
    easeOutBack = 27,
    easeInOutBack = 28,
    easeInElastic = 29,
    easeOutElastic = 30,
    easeInOutElastic = 31,
    /// Not selectable: `setEase` keeps the ease it had.
    punch = 32,
};

/// One of the 32 selectable curves, (start, end, t) -> value; null outside 0..31.
using EaseCurve = float (*)(float start, float end, float value);
EaseCurve easeCurve(EaseCustomType type);
/// The same curve on three components at once, each as the curve alone gives it.
using EaseCurve3 = void (*)(const engine::Vector3& start, const engine::Vector3& end, float value,
                            engine::Vector3& out);
EaseCurve3 easeCurve3(EaseCustomType type);
/// The curve evaluated once; start for a value outside 0..31.
float evaluateEase(EaseCustomType type, float start, float end, float value);

/// A list of callbacks called in the order added; one with a result gives the last callback's.
template <class Signature>
class ActionDelegate;

template <class R, class... Args>
class ActionDelegate<R(Args...)> {
public:
    using Callback = std::function<R(Args...)>;

    ActionDelegate() = default;
    ActionDelegate(Callback c) { add(std::move(c)); }
    ActionDelegate(const ActionDelegate& o)
        : callbacks_(o.callbacks_ ? std::make_unique<List>(*o.callbacks_) : nullptr) {}
    ActionDelegate(ActionDelegate&&) noexcept = default;
    ActionDelegate& operator=(const ActionDelegate& o) {
        if (this != &o) callbacks_ = o.callbacks_ ? std::make_unique<List>(*o.callbacks_) : nullptr;
        return *this;
    }
    ActionDelegate& operator=(ActionDelegate&&) noexcept = default;
    ActionDelegate& operator=(Callback c) {
        callbacks_.reset();
        add(std::move(c));
        return *this;
    }
    ActionDelegate& operator+=(Callback c) {
        add(std::move(c));
        return *this;
    }
    void add(Callback c) {
        if (!c) return;
        if (!callbacks_) callbacks_ = std::make_unique<List>();
        callbacks_->push_back(std::move(c));
    }
    void clear() { callbacks_.reset(); }
    explicit operator bool() const { return callbacks_ != nullptr; }
    std::size_t count() const { return callbacks_ ? callbacks_->size() : 0; }

    R operator()(Args... args) const {
        // A callback may replace the list it is called from; it runs on what was there when the call began.
        if (!callbacks_) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        if (callbacks_->size() == 1) {
            auto only = callbacks_->front();
            return only(args...);
        }
        List current = *callbacks_;
        if constexpr (std::is_void_v<R>) {
            for (auto& c : current) c(args...);
        } else {
            R result{};
            for (auto& c : current) result = c(args...);
            return result;
        }
    }

private:
    using List = std::vector<Callback>;
    // One pointer while empty, which is what almost every action's callbacks are: keeps the step's fields
    // close.
    std::unique_ptr<List> callbacks_;
};

/// End callback: the runner calls it when the action finishes.
using EventCustomMove = ActionDelegate<void()>;
/// Moving callback: the runner calls it after every step with the action's current time in seconds.
using EventCustomMoving = ActionDelegate<void(float pSec)>;

/// Base of every action: a timed change of one value of the runner's object. Plain heap object, shared by
/// whoever built it and the runner or sequence that runs it.
// On a line of its own: a step then reads the leading fields on one line and a value action's values on
// one more, where an object starting anywhere would spread them over three.
class alignas(64) VexaAction {
public:
    /// The action's ease, bound to the action itself: a curve of the table, or the action's own `curve`.
    class EasingFunction {
    public:
        EasingFunction() = default;
        EasingFunction(EaseCurve table, EaseCurve3 table3 = nullptr) : table_(table) {
            bound_.table3 = table3;
        }
        /// The custom ease: start + (end - start) * owner's curve at the value.
        static EasingFunction custom(const VexaAction& owner) {
            EasingFunction e;
            e.bound_.owner = &owner;
            return e;
        }
        explicit operator bool() const { return table_ || bound_.owner; }
        bool isCustom() const { return !table_ && bound_.owner; }
        EaseCurve curve() const { return table_; }
        float operator()(float start, float end, float value) const {
            if (table_) return table_(start, end, value);
            return start + (end - start) * bound_.owner->curve->evaluate(value);
        }
        /// Three components in one call, each as `(*this)` gives it.
        void apply3(const engine::Vector3& start, const engine::Vector3& end, float value,
                    engine::Vector3& out) const {
            if (table_ && bound_.table3) return bound_.table3(start, end, value, out);
            out.x = (*this)(start.x, end.x, value);
            out.y = (*this)(start.y, end.y, value);
            out.z = (*this)(start.z, end.z, value);
        }

    private:
        // A table curve (with its three-component form) or the owner whose curve is read: two words, so that
        // the fields a step reads stay on few cache lines.
        EaseCurve table_ = nullptr;
        union {
            EaseCurve3 table3;
            const VexaAction* owner = nullptr;
        } bound_;
    };
    /// The action's own frame-time source, in seconds.
    using TimeControlEvent = ActionDelegate<float()>;
    /// Loop count of a description that repeats until stopped: never counted down.
    static constexpr int LoopForever = 0x7fffffff;

    // What a frame's step reads comes first, on the object's first cache line (after its table pointer):
    // with one action per runner, every line a step touches is a miss of its own.
    /// Set by the runner's stop-by-name: the action leaves the list at its next step.
    bool IsStop = false;
    bool IsDone = false;
    bool _islocal = true;
    bool _pause = false;
    /// Progress counts down from 1.
    bool reverse = false;
    bool _calculByTime = true;
    /// Runs left.
    int _currentLoop = 1;
    /// Seconds elapsed in the current run.
    float _currentTime = 0;
    /// Progress of the current run; not clamped (the value actions clamp what they hand to the ease).
    float percentage = 0;
    /// Duration in seconds, worked out at set-up or given.
    float _time = 0;
    EasingFunction ease;
    /// When set, the runner steps the action by this instead of its own clock.
    TimeControlEvent deltaTime;
    EventCustomMoving _evMoving;
    EventCustomMove _endMove;
    /// How many times the motion runs.
    int loop1 = 1;
    /// Units per second, worked out at set-up.
    float _speed = 0;
    /// A duration in seconds when `_calculByTime` is set, else a speed in units per second.
    float _unit = 0;
    /// What the runner's `stopActionIndex` stops by.
    int _index = -99999;
    TypeAction _typeAction = TypeAction::NONE;
    TypeBehaviorAction _typeActionBehavior = TypeBehaviorAction::TO;
    std::shared_ptr<engine::AnimationCurve> curve;
    std::string _nameAction;

    VexaAction() = default;
    VexaAction(const VexaAction&) = delete;
    VexaAction& operator=(const VexaAction&) = delete;
    virtual ~VexaAction() = default;

    // Virtual operations, in the order subclasses override them.
    /// Takes unit, unit kind, local flag, loops and ease from an editor description.
    virtual void copyFromInfo(VexaActionInfo& actionInfo);
    /// Writes the current value to the runner's object.
    virtual void extendCallBack(engine::SceneObject* pObject);
    virtual void resetTime();
    virtual bool isLocal() { return _islocal; }
    virtual VexaAction& setLocal(bool pBool);
    virtual float getTime() { return _time; }
    /// Advances by `pTime` seconds: -1 while running, 0 once finished.
    virtual float apply(float pTime);
    /// Prepares the action on the runner that will run it (null: no runner, as a looping run's restart).
    virtual void setUpAction(RootMotionController* pRoot);
    virtual TypeBehaviorAction getTypeBehaviorAction();

    VexaAction& setName(std::string pName);
    const std::string& getName() const { return _nameAction; }
    VexaAction& loop(int pLoop);
    int Loop() const { return loop1; }
    void Loop(int value) { loop1 = value; }
    /// A curve of 0..31; any other value keeps the ease.
    VexaAction& setEase(EaseCustomType type);
    VexaAction& setCurve(std::shared_ptr<engine::AnimationCurve> pCurve);
    const std::shared_ptr<engine::AnimationCurve>& Curve() const { return curve; }
    /// Installs the custom ease over `value`; none keeps the ease (the custom ease would have nothing to
    /// read).
    void Curve(std::shared_ptr<engine::AnimationCurve> value);
    VexaAction& setCustomDeltaTime(TimeControlEvent::Callback pTime);

    /// Behaviour without the `FROM` flag.
    TypeBehaviorAction baseBehavior() { return static_cast<TypeBehaviorAction>(behaviorValue() & 3); }
    /// True once an explicit start is set (`FROM`).
    bool hasFrom() { return behaviorValue() >= 4; }

protected:
    /// Advances the clock and the progress of the current run.
    void updateTime(float pTime) { advanceTime(pTime, getTime()); }
    /// As `updateTime`, over a duration `t` the caller read.
    void advanceTime(float pTime, float t) {
        _currentTime += pTime;
        if (t == 0)
            percentage = 1;
        else
            percentage = reverse ? 1 - _currentTime / t : _currentTime / t;
    }
    /// Duration and speed from the distance between start and destination; a duration or speed that is not a
    /// positive number counts as duration 0 (the action completes in its first step).
    void computeTiming(float distance);
    /// Marks the start as given, once: a second call leaves the behaviour as it is.
    void markFrom();
    /// The unit of a destination or step: a duration in seconds, or a speed.
    void setUnit(float pUnit, bool calculByTime) {
        _unit = pUnit;
        _calculByTime = calculByTime;
    }
    /// The start of a value action's step: the ease installed when missing; false (finished) when no run
    /// is left; otherwise the clock advanced over `duration` (the action's `getTime()`).
    bool beginStep(float pTime, float duration) {
        if (!ease) setEase(EaseCustomType::linear);
        if (_currentLoop < 1) {
            IsDone = true;
            return false;
        }
        advanceTime(pTime, duration);
        return true;
    }
    /// The end of a value action's step, after its value was eased: -1 while the run goes on; 0 once the
    /// last run ended; otherwise `restart()` prepares the next run, which starts at time 0.
    template <class Restart>
    float endStep(Restart restart) {
        if (percentage < 1) return -1;
        if (endRun()) {
            IsDone = true;
            return 0;
        }
        restart();
        int left = _currentLoop;
        resetTime();
        _currentLoop = left;
        return -1;
    }
    /// Counts one run off (a forever loop is not counted); true when none is left.
    bool endRun();
    int behaviorValue() { return static_cast<int>(getTypeBehaviorAction()); }
};

using VexaActionPtr = std::shared_ptr<VexaAction>;

/// Waits `_timeDestiny` seconds; a negative wait never ends.
class DelayTime : public VexaAction {
public:
    float _timeDestiny = 0;

    static std::shared_ptr<DelayTime> create(float pTime);
    static std::shared_ptr<DelayTime> createForever();

    float apply(float pTime) override;
};

/// Calls back once, in the step it is first applied, and finishes there.
class CallFunc : public VexaAction {
public:
    engine::EventHook<> _event;
    /// Receiver of a by-name message: a script component (the message goes to its object's scripts) or a
    /// scene object; any other target receives nothing.
    engine::RefBase _target;
    std::string _funcName;
    std::any _parameter;

    static std::shared_ptr<CallFunc> create(const std::vector<std::function<void()>>& pACtion);
    static std::shared_ptr<CallFunc> create(std::function<void()> pACtion);
    static std::shared_ptr<CallFunc> create(engine::Object* pTarget, std::string pFuncName, std::any pValue);

    void addAction(std::function<void()> pACtion);
    void excute();
    float apply(float pTime) override;
};

}  // namespace VexaCustomAction
