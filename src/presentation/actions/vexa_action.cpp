/*
 * Maps progress to eased values and implements the base action with its two simplest kinds, a
 * delay and a call. An ease type is an index into two parallel tables, one for a single float and
 * one for a whole vector; `setEase` binds both entries to the action, while a custom curve binds
 * the action itself. Set-up turns a distance and a unit into speed and duration, each step
 * advances the clock, and `endRun` counts the runs off. `loop1` keeps the configured run count and
 * `_currentLoop` the runs left, so code that sets the count writes both and `resetTime` copies the
 * first into the second.
 */
#include "presentation/actions/vexa_action.h"

#include <cmath>

#include "engine/object/scene_object.h"
#include "engine/reflect/reflect.h"
#include "presentation/actions/action_info.h"

namespace VexaCustomAction {

namespace {

constexpr float Pi = 3.14159265f;

// The curves below share one shape: `s` is the start, `e` the end and `t` the progress, meant to
// lie in 0..1. The polynomial ones do not clamp, so a `t` of 1.1 runs past `e`.
float inQuad(float s, float e, float t) {
    return (e - s) * t * t + s;
}
float outQuad(float s, float e, float t) {
    return -(e - s) * t * (t - 2) + s;
}
// Each half covers half the distance, with `u` as its own progress. From 0 to 10, t = 0.25 gives u
// = 0.5 and 5 * 0.25 = 1.25; t = 0.75 gives u = 0.5 after the decrement and -5 * (0.5 * -1.5 - 1)
// = 8.75.
float inOutQuad(float s, float e, float t) {
    float c = e - s, u = t * 2;
    if (u < 1) return c / 2 * u * u + s;
    --u;
    return -c / 2 * (u * (u - 2) - 1) + s;
}
float inCubic(float s, float e, float t) {
    return (e - s) * t * t * t + s;
}
float outCubic(float s, float e, float t) {
    float u = t - 1;
    return (e - s) * (u * u * u + 1) + s;
}
float inOutCubic(float s, float e, float t) {
    float c = e - s, u = t * 2;
    if (u < 1) return c / 2 * u * u * u + s;
    u -= 2;
    return c / 2 * (u * u * u + 2) + s;
}
float inQuart(float s, float e, float t) {
    return (e - s) * t * t * t * t + s;
}
float outQuart(float s, float e, float t) {
    float u = t - 1;
    return -(e - s) * (u * u * u * u - 1) + s;
}
float inOutQuart(float s, float e, float t) {
    float c = e - s, u = t * 2;
    if (u < 1) return c / 2 * u * u * u * u + s;
    u -= 2;
    // `u` runs from -1 to 0 here. An even power loses its sign, so this half is negated and
    // subtracts 2, where the cubic and quint forms add 2.
    return -c / 2 * (u * u * u * u - 2) + s;
}
float inQuint(float s, float e, float t) {
    return (e - s) * t * t * t * t * t + s;
}
float outQuint(float s, float e, float t) {
    float u = t - 1;
    return (e - s) * (u * u * u * u * u + 1) + s;
}
float inOutQuint(float s, float e, float t) {
    float c = e - s, u = t * 2;
    if (u < 1) return c / 2 * u * u * u * u * u + s;
    u -= 2;
    return c / 2 * (u * u * u * u * u + 2) + s;
}
float inSine(float s, float e, float t) {
    float c = e - s;
    return -c * std::cos(t * (Pi / 2)) + c + s;
}
float outSine(float s, float e, float t) {
    return (e - s) * std::sin(t * (Pi / 2)) + s;
}
float inOutSine(float s, float e, float t) {
    return -(e - s) / 2 * (std::cos(Pi * t) - 1) + s;
}
float inExpo(float s, float e, float t) {
    // The factor grows from 1/1024 at t = 0 to 1 at t = 1.
    return (e - s) * std::exp2(10 * (t - 1)) + s;
}
float outExpo(float s, float e, float t) {
    return (e - s) * (1 - std::exp2(-10 * t)) + s;
}
float inOutExpo(float s, float e, float t) {
    float c = e - s, u = t * 2;
    if (u < 1) return c / 2 * std::exp2(10 * (u - 1)) + s;
    --u;
    return c / 2 * (2 - std::exp2(-10 * u)) + s;
}
// Needs `t` no greater than 1: beyond that the square root is taken of a negative number and the
// result is NaN. The other two circular curves have the same limit.
float inCirc(float s, float e, float t) {
    return -(e - s) * (std::sqrt(1 - t * t) - 1) + s;
}
float outCirc(float s, float e, float t) {
    float u = t - 1;
    return (e - s) * std::sqrt(1 - u * u) + s;
}
float inOutCirc(float s, float e, float t) {
    float c = e - s, u = t * 2;
    if (u < 1) return -c / 2 * (std::sqrt(1 - u * u) - 1) + s;
    u -= 2;
    return c / 2 * (std::sqrt(1 - u * u) + 1) + s;
}
float clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}
float linearCurve(float s, float e, float t) {
    return s + (e - s) * clamp01(t);
}
// Overshoots and settles on `e`: both `1 - v` factors vanish at v = 1, leaving exactly 1. The
// clamp also keeps `pow` from a negative base, which would give NaN with this fractional exponent.
float springCurve(float s, float e, float t) {
    float v = clamp01(t);
    v = (std::sin(v * Pi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) * (1 + 1.2f * (1 - v));
    return s + (e - s) * v;
}
// Four parabolas that meet at `e`. As k is 2.75 squared, the first reaches 1 at t = 1/2.75. The
// second has its low point of 0.75 at 1.5/2.75 and is back at 1 at 2/2.75, since k * (0.5/2.75)^2
// = 0.25. Changing one constant alone opens a jump between the arcs.
float outBounce(float s, float e, float t) {
    constexpr float k = 7.5625f;
    float c = e - s, f;
    if (t < 1 / 2.75f) {
        f = k * t * t;
    } else if (t < 2 / 2.75f) {
        float u = t - 1.5f / 2.75f;
        f = k * u * u + 0.75f;
    } else if (t < 2.5f / 2.75f) {
        float u = t - 2.25f / 2.75f;
        f = k * u * u + 0.9375f;
    } else {
        float u = t - 2.625f / 2.75f;
        f = k * u * u + 0.984375f;
    }
    return c * f + s;
}
// `outBounce` played backwards and upside down; it is run from 0 to `c` so that `s` is added just
// once.
float inBounce(float s, float e, float t) {
    float c = e - s;
    return c - outBounce(0, c, 1 - t) + s;
}
float inOutBounce(float s, float e, float t) {
    float c = e - s;
    if (t < 0.5f) return inBounce(0, c, t * 2) * 0.5f + s;
    return outBounce(0, c, t * 2 - 1) * 0.5f + c * 0.5f + s;
}
constexpr float Back = 1.70158f;
// Dips below `s` before rising: at t = 0.5 the factor is 0.25 * (1.35079 - 1.70158), about -0.088,
// so a move from 0 to 10 passes through -0.88. Values driven by the back curves must tolerate
// leaving the start-to-end range.
float inBack(float s, float e, float t) {
    return (e - s) * t * t * ((Back + 1) * t - Back) + s;
}
float outBack(float s, float e, float t) {
    float u = t - 1;
    return (e - s) * (u * u * ((Back + 1) * u + Back) + 1) + s;
}
float inOutBack(float s, float e, float t) {
    float c = e - s, u = t * 2, b = Back * 1.525f;
    if (u < 1) return c / 2 * (u * u * ((b + 1) * u - b)) + s;
    u -= 2;
    return c / 2 * (u * u * ((b + 1) * u + b) + 2) + s;
}
constexpr float Period = 0.3f;
// A quarter period puts the sine at -1 where the exponential factor is 1, so `inElastic` arrives
// at `e` and `outElastic` departs from `s`.
constexpr float Shift = Period / 4;
float inElastic(float s, float e, float t) {
    float c = e - s;
    // The exact ends are returned directly because the formula misses one of them slightly: at t =
    // 0 it would give about `c` / 2048 off `s`.
    if (t == 0) return s;
    if (t == 1) return s + c;
    return -(c * std::exp2(10 * (t - 1)) * std::sin((t - 1 - Shift) * (2 * Pi) / Period)) + s;
}
float outElastic(float s, float e, float t) {
    float c = e - s;
    if (t == 0) return s;
    if (t == 1) return s + c;
    return c * std::exp2(-10 * t) * std::sin((t - Shift) * (2 * Pi) / Period) + c + s;
}
float inOutElastic(float s, float e, float t) {
    float c = e - s;
    if (t == 0) return s;
    float u = t * 2;
    if (u == 2) return s + c;
    if (u < 1)
        return -0.5f * (c * std::exp2(10 * (u - 1)) * std::sin((u - 1 - Shift) * (2 * Pi) / Period)) + s;
    return c * std::exp2(-10 * (u - 1)) * std::sin((u - 1 - Shift) * (2 * Pi) / Period) * 0.5f + c + s;
}

// Indexed by the numeric value of `EaseCustomType`, so the order must follow the enum: entry 21 is
// `linearCurve` because `linear` is 21.
constexpr EaseCurve Curves[32] = {
    inQuad,     outQuad,     inOutQuad, inCubic,    outCubic,  inOutCubic,  inQuart,     outQuart,
    inOutQuart, inQuint,     outQuint,  inOutQuint, inSine,    outSine,     inOutSine,   inExpo,
    outExpo,    inOutExpo,   inCirc,    outCirc,    inOutCirc, linearCurve, springCurve, inBounce,
    outBounce,  inOutBounce, inBack,    outBack,    inOutBack, inElastic,   outElastic,  inOutElastic,
};

// The curve inlined three times: the value actions' step makes one call instead of three.
template <EaseCurve F>
void tri(const engine::Vector3& s, const engine::Vector3& e, float t, engine::Vector3& out) {
    // Each component is read before the same one is written, so `out` may be the same vector as
    // `s` or `e`.
    out.x = F(s.x, e.x, t);
    out.y = F(s.y, e.y, t);
    out.z = F(s.z, e.z, t);
}

// Must keep the order of `Curves`: `setEase` takes both entries by the same index, and a mismatch
// would ease vectors differently from floats.
constexpr EaseCurve3 Curves3[32] = {
    tri<inQuad>,     tri<outQuad>,      tri<inOutQuad>,  tri<inCubic>,     tri<outCubic>,    tri<inOutCubic>,
    tri<inQuart>,    tri<outQuart>,     tri<inOutQuart>, tri<inQuint>,     tri<outQuint>,    tri<inOutQuint>,
    tri<inSine>,     tri<outSine>,      tri<inOutSine>,  tri<inExpo>,      tri<outExpo>,     tri<inOutExpo>,
    tri<inCirc>,     tri<outCirc>,      tri<inOutCirc>,  tri<linearCurve>, tri<springCurve>, tri<inBounce>,
    tri<outBounce>,  tri<inOutBounce>,  tri<inBack>,     tri<outBack>,     tri<inOutBack>,   tri<inElastic>,
    tri<outElastic>, tri<inOutElastic>,
};

}  // namespace

EaseCurve3 easeCurve3(EaseCustomType type) {
    int i = static_cast<int>(type);
    // `punch` (32) and negative values give null, which `setEase` takes as "keep the current
    // ease".
    return i >= 0 && i < 32 ? Curves3[i] : nullptr;
}

EaseCurve easeCurve(EaseCustomType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < 32 ? Curves[i] : nullptr;
}

float evaluateEase(EaseCustomType type, float start, float end, float value) {
    EaseCurve c = easeCurve(type);
    return c ? c(start, end, value) : start;
}

// ---- VexaAction -----------------------------------------------------------------------------------------

void VexaAction::copyFromInfo(VexaActionInfo& actionInfo) {
    _unit = actionInfo.unit;
    _calculByTime = actionInfo.unitType == 0;
    setLocal(actionInfo.isLocal);
    // A looping description repeats until its runner stops it.
    int loops = actionInfo.loopType == 0 ? actionInfo.loopTime : LoopForever;
    // Both are written because `resetTime` refills `_currentLoop` from `loop1`.
    loop1 = _currentLoop = loops;
    if (actionInfo.easeTypePopUp != 0)
        Curve(actionInfo.curveEase);
    else
        setEase(actionInfo.easeType);
}

void VexaAction::extendCallBack(engine::SceneObject*) {}

// Refills the run count as well as the clock, which is why `endStep` saves `_currentLoop` around
// its call; otherwise a looping action would never run out of runs.
void VexaAction::resetTime() {
    _currentTime = 0;
    IsDone = false;
    _currentLoop = loop1;
}

VexaAction& VexaAction::setLocal(bool pBool) {
    _islocal = pBool;
    return *this;
}

// With runs left this neither advances the clock nor counts a run off; actions that take time
// override it.
float VexaAction::apply(float) {
    if (!ease) setEase(EaseCustomType::linear);
    if (_currentLoop > 0) return -1;
    IsDone = true;
    return 0;
}

void VexaAction::setUpAction(RootMotionController*) {}

TypeBehaviorAction VexaAction::getTypeBehaviorAction() {
    return _typeActionBehavior;
}

VexaAction& VexaAction::setName(std::string pName) {
    _nameAction = std::move(pName);
    return *this;
}

VexaAction& VexaAction::loop(int pLoop) {
    loop1 = _currentLoop = pLoop;
    return *this;
}

VexaAction& VexaAction::setEase(EaseCustomType type) {
    if (EaseCurve c = easeCurve(type)) ease = EasingFunction(c, easeCurve3(type));
    return *this;
}

VexaAction& VexaAction::setCurve(std::shared_ptr<engine::AnimationCurve> pCurve) {
    Curve(std::move(pCurve));
    return *this;
}

void VexaAction::Curve(std::shared_ptr<engine::AnimationCurve> value) {
    if (!value) return;
    curve = std::move(value);
    // The ease holds a pointer to this action and reads `curve` through it at each evaluation, so
    // `curve` must stay non-null while the custom ease is installed.
    ease = EasingFunction::custom(*this);
}

VexaAction& VexaAction::setCustomDeltaTime(TimeControlEvent::Callback pTime) {
    // Replaces any earlier source; an empty function leaves none.
    deltaTime = std::move(pTime);
    return *this;
}

// For a distance of 10 and a unit of 2, timing by duration gives speed 5 and time 2, and timing by
// speed gives speed 2 and time 5.
void VexaAction::computeTiming(float distance) {
    // Zero, negative and not-a-number units would divide into NaN or run backwards for ever.
    if (!(_unit > 0) || !std::isfinite(_unit)) {
        _speed = 0;
        _time = 0;
        return;
    }
    if (_calculByTime) {
        _speed = distance / _unit;
        _time = _unit;
    } else {
        _speed = _unit;
        // A distance of 0 gives time 0, which `advanceTime` treats as complete instead of dividing
        // by it.
        _time = distance / _unit;
    }
}

void VexaAction::markFrom() {
    // The flag is added arithmetically: `BY` (2) becomes 6, and `baseBehavior` masks with 3 to get
    // 2 back.
    if (!hasFrom())
        _typeActionBehavior = static_cast<TypeBehaviorAction>(static_cast<int>(_typeActionBehavior) + 4);
}

// A count of 3 goes to 2, 1, then 0, and the third call returns true. `LoopForever` is left
// untouched, so it never reaches 0.
bool VexaAction::endRun() {
    if (_currentLoop != LoopForever) --_currentLoop;
    return _currentLoop == 0;
}

// ---- DelayTime ------------------------------------------------------------------------------------------

std::shared_ptr<DelayTime> DelayTime::create(float pTime) {
    auto d = std::make_shared<DelayTime>();
    // `apply` compares against `_timeDestiny`, while the progress is worked out from `_time`, so
    // the two are set together.
    d->_timeDestiny = d->_time = pTime;
    return d;
}

std::shared_ptr<DelayTime> DelayTime::createForever() {
    return create(-1);
}

float DelayTime::apply(float pTime) {
    updateTime(pTime);
    // A wait of 0 ends in its first step. The second test keeps a negative wait from ending at
    // once, as any elapsed time exceeds it.
    if (_currentTime >= _timeDestiny && _timeDestiny >= 0) {
        IsDone = true;
        return 0;
    }
    return -1;
}

// ---- CallFunc -------------------------------------------------------------------------------------------

std::shared_ptr<CallFunc> CallFunc::create(const std::vector<std::function<void()>>& pACtion) {
    auto c = std::make_shared<CallFunc>();
    for (auto& a : pACtion) c->addAction(a);
    return c;
}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> pACtion) {
    auto c = std::make_shared<CallFunc>();
    c->addAction(std::move(pACtion));
    return c;
}

std::shared_ptr<CallFunc> CallFunc::create(engine::Object* pTarget, std::string pFuncName, std::any pValue) {
    auto c = std::make_shared<CallFunc>();
    c->_target.reset(pTarget);
    c->_funcName = std::move(pFuncName);
    c->_parameter = std::move(pValue);
    return c;
}

void CallFunc::addAction(std::function<void()> pACtion) {
    // Empty functions are dropped, since calling one would throw.
    if (pACtion) _event.addListener(std::move(pACtion));
}

// Runs the listeners first and looks the target up afterwards; with no target, no message is sent.
void CallFunc::excute() {
    _event.invoke();
    engine::Object* target = _target.object();
    if (!target) return;
    if (auto* component = dynamic_cast<engine::Component*>(target)) {
        // Built-in components (the engine's own types) take no messages; scripts pass them to their object.
        const engine::reflect::Type* type = engine::reflect::Registry::typeOf(*component);
        // A component without a registered type counts as built in. The prefix is tested with its
        // colons so that a namespace merely beginning with the same letters is not matched.
        bool builtIn =
            !type || type->namespaceName() == "engine" || type->namespaceName().starts_with("engine::");
        if (!builtIn) component->sceneObject().sendMessage(_funcName, _parameter);
    } else if (auto* object = dynamic_cast<engine::SceneObject*>(target)) {
        object->sendMessage(_funcName, _parameter);
    }
}

// Does not check whether it already ran: a further call would fire everything again, so the caller
// must stop at the returned 0.
float CallFunc::apply(float pTime) {
    updateTime(pTime);
    excute();
    return 0;
}

}  // namespace VexaCustomAction
