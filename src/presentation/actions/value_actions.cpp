/*
 * Eases a value from a start to a destination: position, rotation, scale, colour, alpha or a plain
 * number. setUpAction has to run first: it settles the start (given, or read from the object),
 * then the destination, then the timing from the distance between the two. On a step, apply moves
 * `_current` along, and extendCallBack writes it to the object; the plain number goes to a
 * callback instead. The vector and float classes hold the arithmetic that the move, rotate, scale,
 * three-channel colour and fade classes build on, while the four-channel colour has its own.
 */
#include "presentation/actions/value_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "presentation/actions/action_info.h"
#include "presentation/actions/root_motion_controller.h"

namespace VexaCustomAction {

namespace {

// Straight-line distance over all four channels, from which the timing is worked out: red going
// from 0 to 1 while alpha goes from 1 to 0 gives about 1.41, not 2.
float distance4(engine::Color a, engine::Color b) {
    float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return std::sqrt(r * r + g * g + bl * bl + al * al);
}

// Called at set-up, so a start or destination bound to a member is read when the action starts,
// not when it is built. With no member bound, `value` keeps what it already holds.
template <class V>
void readMember(const VexaMethodInfo& info, V& value) {
    if (info.typeReflection != TypeReflection::None) info.getValue(value);
}

/// What every value action takes from a description before the base's part: its start, then its step (BY)
/// or destination (TO), then FROM when the start is given.
template <class A, class V, class Read>
void takeValues(A& a, VexaActionInfo& info, V& step, Read read) {
    // Read whether or not a start is given. It counts only once the caller has called markFrom;
    // without that, the move, rotate, scale, colour and fade set-ups replace `_from` with the
    // object's own value.
    a._from = read(info.infoFrom);
    if (info.isEnableBy) {
        step = read(info.infoStep);
        a._typeActionBehavior = TypeBehaviorAction::BY;
    } else {
        a._desnity = read(info.infoStep);
        a._typeActionBehavior = TypeBehaviorAction::TO;
    }
}

}  // namespace

// ---- VexaVector3Action ----------------------------------------------------------------------------------

void VexaVector3Action::setFrom(engine::Vector3 pFrom) {
    _from = pFrom;
    markFrom();
}

void VexaVector3Action::setFrom(const VexaMethodInfo& pFrom) {
    // Keeps the binding only; the value reaches `_from` at set-up.
    _getFrom = pFrom;
    markFrom();
}

void VexaVector3Action::setTo(engine::Vector3 pDestiny, float pUnit, bool calculByTime) {
    _desnity = pDestiny;
    setUnit(pUnit, calculByTime);
}

void VexaVector3Action::setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime) {
    _getDestiny = pDestiny;
    setUnit(pUnit, calculByTime);
}

void VexaVector3Action::setBy(engine::Vector3 pMoveBy, float pUnit, bool calculByTime) {
    // Stores the offset alone, because the destination depends on a start that may not be known
    // before set-up.
    _nextMove = pMoveBy;
    setUnit(pUnit, calculByTime);
}

void VexaVector3Action::setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime) {
    _getDestiny = pMoveBy;
    setUnit(pUnit, calculByTime);
}

void VexaVector3Action::copyFromInfo(VexaActionInfo& actionInfo) {
    _getFrom = actionInfo.infoFrom.methodInfo;
    _getDestiny = actionInfo.infoStep.methodInfo;
    takeValues(*this, actionInfo, _nextMove, [](TypeInfoAction& v) { return v.Vector3(); });
    if (actionInfo.typeInfoIn != 0) markFrom();
    VexaAction::copyFromInfo(actionInfo);
}

void VexaVector3Action::resetTime() {
    VexaAction::resetTime();
    // Back on the start, so a write made before the next step does not show the end of the last
    // run.
    _current = _from;
}

float VexaVector3Action::apply(float pTime) {
    if (!beginStep(pTime, getTime())) return 0;
    // The cap keeps a step that overruns the action's time from easing past the end of the curve.
    ease.apply3(_from, _desnity, std::min(percentage, 1.0f), _current);
    return endStep([this] {
        // Without a given start the next run goes on from here (a step moves on, a destination holds).
        if (hasFrom()) return;
        _from = _current;
        // With no runner passed, the derived set-ups skip reading the object, so `_from` stays as
        // just set. A step of 3 that went from 1 to 4 now aims at 7; a destination of 4 stays 4,
        // at distance 0.
        setUpAction(nullptr);
    });
}

// The order matters: a BY destination needs the final start, and the timing needs both ends.
// Derived classes put the object's value in `_from` before calling this, and a bound member then
// overrides it. From (1, 0, 0) with a step of (3, 4, 0), the destination is (4, 4, 0) and the
// distance 5.
void VexaVector3Action::setUpAction(RootMotionController*) {
    readMember(_getFrom, _from);
    readMember(_getDestiny, _desnity);
    if (baseBehavior() == TypeBehaviorAction::BY) _desnity = _from + _nextMove;
    computeTiming(engine::Vector3::distance(_desnity, _from));
    _current = _from;
}

// ---- VexaMove, VexaRotate, VexaScale --------------------------------------------------------------------

void VexaMove::extendCallBack(engine::SceneObject* pObject) {
    if (!pObject) return;
    if (isLocal())
        pObject->transform().setLocalPosition(_current);
    else
        pObject->transform().setPosition(_current);
}

void VexaMove::setUpAction(RootMotionController* pRoot) {
    if (!hasFrom() && pRoot) {
        engine::Transform& t = pRoot->transform();
        // Read in the same space that extendCallBack writes in; mixing local and world would make
        // an object with a moved parent jump on its first step.
        _from = isLocal() ? t.localPosition() : t.position();
    }
    VexaVector3Action::setUpAction(pRoot);
}

void VexaRotate::extendCallBack(engine::SceneObject* pObject) {
    if (!pObject) return;
    // The easing runs on the angles, axis by axis, and the quaternion is built just for the write.
    // A turn of 720 degrees is therefore run through in full instead of collapsing to no turn at
    // all.
    engine::Quaternion q = engine::Quaternion::euler(_current);
    if (isLocal())
        pObject->transform().setLocalRotation(q);
    else
        pObject->transform().setRotation(q);
}

void VexaRotate::setUpAction(RootMotionController* pRoot) {
    if (!hasFrom() && pRoot) {
        engine::Transform& t = pRoot->transform();
        engine::Vector3 e = isLocal() ? t.localEulerAngles() : t.eulerAngles();
        // Read angles lie in [0, 360); a z past half a turn starts from the other side, so it turns the short
        // way.
        if (e.z > 180) e.z -= 360;
        // A z read as 350 has become -10 here, so reaching 0 takes 10 degrees and not 350. x and y
        // stay as read, and so does a z of exactly 180.
        _from = e;
    }
    VexaVector3Action::setUpAction(pRoot);
}

void VexaScale::extendCallBack(engine::SceneObject* pObject) {
    if (pObject) pObject->transform().setLocalScale(_current);
}

void VexaScale::setUpAction(RootMotionController* pRoot) {
    if (!hasFrom() && pRoot) _from = pRoot->transform().localScale();
    VexaVector3Action::setUpAction(pRoot);
}

// ---- Colour targets -------------------------------------------------------------------------------------

void ColorTargets::find(engine::SceneObject& object) {
    // Only empty slots are looked up: a component assigned beforehand stays, and one found at an
    // earlier set-up is not searched for again.
    if (!spriteRenderer) spriteRenderer = object.getComponent<engine::SpriteRenderer>();
    if (!renderer) renderer = object.getComponent<engine::Renderer>();
    if (!light) light = object.getComponent<engine::Light>();
}

bool ColorTargets::any() const {
    return spriteRenderer || renderer || light;
}

// The first component present wins: sprite renderer, then renderer, then light. write follows the
// same order, so a colour read here goes back to the same place. With none of them a default
// colour comes back, which is why callers ask any() first.
engine::Color ColorTargets::read() const {
    if (spriteRenderer) return spriteRenderer->color;
    if (renderer) return renderer->material().color();
    if (light) return light->color;
    return {};
}

// One component at most is written, even when the object has several; with none, the call does
// nothing.
void ColorTargets::write(engine::Color c) const {
    if (spriteRenderer)
        spriteRenderer->color = c;
    else if (renderer)
        renderer->material().setColor(c);
    else if (light)
        light->color = c;
}

// ---- VexaColor3F ----------------------------------------------------------------------------------------

void VexaColor3F::keep(const ColorTargets& t) {
    spriteRenderer = t.spriteRenderer;
    renderer = t.renderer;
    light = t.light;
}

void VexaColor3F::extendCallBack(engine::SceneObject*) {
    ColorTargets t = targets();
    if (!t.any()) return;
    engine::Color c = t.read();
    // Alpha is taken from the target at this moment, so a fade running on the same object keeps
    // its own value.
    t.write({_current.x, _current.y, _current.z, c.a});
}

void VexaColor3F::setUpAction(RootMotionController* pRoot) {
    // The components are found whatever the behaviour, so an action given its start still has a target.
    ColorTargets t = targets();
    if (pRoot) t.find(pRoot->sceneObject());
    keep(t);
    if (!hasFrom() && t.any()) {
        engine::Color c = t.read();
        _from = {c.r, c.g, c.b};
    }
    VexaVector3Action::setUpAction(pRoot);
}

// ---- VexaColor4F ----------------------------------------------------------------------------------------

std::shared_ptr<VexaColor4F> VexaColor4F::to(engine::Color pDestiny, float pUnit, bool calculByTime) {
    auto a = std::make_shared<VexaColor4F>(TypeBehaviorAction::TO);
    a->setTo(pDestiny, pUnit, calculByTime);
    return a;
}

std::shared_ptr<VexaColor4F> VexaColor4F::to(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime) {
    auto a = std::make_shared<VexaColor4F>(TypeBehaviorAction::TO);
    a->setTo(pDestiny, pUnit, calculByTime);
    return a;
}

std::shared_ptr<VexaColor4F> VexaColor4F::by(engine::Color pMoveBy, float pUnit, bool calculByTime) {
    auto a = std::make_shared<VexaColor4F>(TypeBehaviorAction::BY);
    a->setBy(pMoveBy, pUnit, calculByTime);
    return a;
}

std::shared_ptr<VexaColor4F> VexaColor4F::by(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime) {
    auto a = std::make_shared<VexaColor4F>(TypeBehaviorAction::BY);
    a->setBy(pMoveBy, pUnit, calculByTime);
    return a;
}

VexaColor4F& VexaColor4F::from(engine::Color pFrom) {
    setFrom(pFrom);
    return *this;
}

VexaColor4F& VexaColor4F::from(const VexaMethodInfo& pFrom) {
    setFrom(pFrom);
    return *this;
}

void VexaColor4F::setFrom(engine::Color pFrom) {
    _from = pFrom;
    markFrom();
}

void VexaColor4F::setFrom(const VexaMethodInfo& pFrom) {
    _getFrom = pFrom;
    markFrom();
}

void VexaColor4F::setTo(engine::Color pDestiny, float pUnit, bool calculByTime) {
    _desnity = pDestiny;
    setUnit(pUnit, calculByTime);
}

void VexaColor4F::setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime) {
    _getDestiny = pDestiny;
    setUnit(pUnit, calculByTime);
}

void VexaColor4F::setBy(engine::Color pMoveBy, float pUnit, bool calculByTime) {
    _nextMove = pMoveBy;
    setUnit(pUnit, calculByTime);
}

void VexaColor4F::setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime) {
    _getDestiny = pMoveBy;
    setUnit(pUnit, calculByTime);
}

void VexaColor4F::copyFromInfo(VexaActionInfo& actionInfo) {
    takeValues(*this, actionInfo, _nextMove, [](TypeInfoAction& v) { return v.Color(); });
    if (actionInfo.typeInfoIn != 0) markFrom();
    VexaAction::copyFromInfo(actionInfo);
}

void VexaColor4F::extendCallBack(engine::SceneObject*) {
    // Writes alpha along with the other channels, so this action and a fade on the same object
    // overwrite each other's alpha.
    ColorTargets{spriteRenderer, renderer, light}.write(_current);
}

float VexaColor4F::apply(float pTime) {
    if (!beginStep(pTime, getTime())) return 0;
    float t = std::min(percentage, 1.0f);
    _current.r = ease(_from.r, _desnity.r, t);
    _current.b = ease(_from.b, _desnity.b, t);
    _current.g = ease(_from.g, _desnity.g, t);
    _current.a = ease(_from.a, _desnity.a, t);
    return endStep([this] {
        if (!hasFrom()) _from = _current;
    });
}

void VexaColor4F::setUpAction(RootMotionController* pRoot) {
    ColorTargets t{spriteRenderer, renderer, light};
    if (pRoot) t.find(pRoot->sceneObject());
    spriteRenderer = t.spriteRenderer;
    renderer = t.renderer;
    light = t.light;
    if (!hasFrom() && t.any()) _from = t.read();
    readMember(_getFrom, _from);
    readMember(_getDestiny, _desnity);
    // `_from` must be final by now. With a target read as opaque white and an offset of (0, 0, 0,
    // -0.5), the destination is white at alpha 0.5 and the distance 0.5.
    if (baseBehavior() == TypeBehaviorAction::BY) _desnity = _from + _nextMove;
    computeTiming(distance4(_desnity, _from));
}

// ---- VexaFloatAction ------------------------------------------------------------------------------------

void VexaFloatAction::setFrom(float pFrom) {
    _from = pFrom;
    markFrom();
}

void VexaFloatAction::setFrom(const VexaMethodInfo& pFrom) {
    _getFrom = pFrom;
    markFrom();
}

void VexaFloatAction::setTo(float pDestiny, float pUnit, bool calculByTime) {
    _desnity = pDestiny;
    setUnit(pUnit, calculByTime);
}

void VexaFloatAction::setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime) {
    _getDestiny = pDestiny;
    setUnit(pUnit, calculByTime);
}

void VexaFloatAction::setBy(float floatBy, float pUnit, bool calculByTime) {
    _nextFloat = floatBy;
    setUnit(pUnit, calculByTime);
}

void VexaFloatAction::setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime) {
    _getDestiny = pMoveBy;
    setUnit(pUnit, calculByTime);
}

VexaAction& VexaFloatAction::setUpdateEvent(std::function<void(float)> pevent) {
    onUpdate = std::move(pevent);
    return *this;
}

void VexaFloatAction::copyFromInfo(VexaActionInfo& actionInfo) {
    takeValues(*this, actionInfo, _nextFloat, [](TypeInfoAction& v) { return v.Float(); });
    if (actionInfo.typeInfoIn != 0) markFrom();
    VexaAction::copyFromInfo(actionInfo);
}

float VexaFloatAction::apply(float pTime) {
    if (!beginStep(pTime, getTime())) return 0;
    _current = ease(_from, _desnity, std::min(percentage, 1.0f));
    // Runs after the easing and before endStep, so the callback also gets the last value of a run.
    if (onUpdate) onUpdate(_current);
    return endStep([this] {
        if (!hasFrom()) _from = _current;
    });
}

// The runner is not used: a plain number has no object to read from, so without a given start
// `_from` counts as it stands. VexaFade fills it from the target's alpha before calling this.
void VexaFloatAction::setUpAction(RootMotionController*) {
    readMember(_getFrom, _from);
    readMember(_getDestiny, _desnity);
    if (baseBehavior() == TypeBehaviorAction::BY) _desnity = _from + _nextFloat;
    // The timing takes a length, so the sign is dropped: going from 1 to 0 counts the same as
    // going from 0 to 1.
    computeTiming(std::fabs(_desnity - _from));
    _current = _from;
}

// ---- VexaFade -------------------------------------------------------------------------------------------

void VexaFade::extendCallBack(engine::SceneObject*) {
    ColorTargets t{spriteRenderer, renderer, light};
    if (!t.any()) return;
    // The colour is read back and only its alpha replaced, so a VexaColor3F on the same object
    // keeps its red, green and blue.
    engine::Color c = t.read();
    c.a = _current;
    t.write(c);
}

void VexaFade::setUpAction(RootMotionController* pRoot) {
    ColorTargets t{spriteRenderer, renderer, light};
    if (pRoot) t.find(pRoot->sceneObject());
    spriteRenderer = t.spriteRenderer;
    renderer = t.renderer;
    light = t.light;
    // Has to come before the base set-up, which works out the BY destination and the distance from
    // `_from`: alpha 0.75 with a step of -0.5 aims at 0.25.
    if (!hasFrom() && t.any()) _from = t.read().a;
    VexaFloatAction::setUpAction(pRoot);
}

}  // namespace VexaCustomAction
