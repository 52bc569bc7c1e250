#include "presentation/actions/value_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "presentation/actions/action_info.h"
#include "presentation/actions/root_motion_controller.h"

namespace VexaCustomAction {

namespace {

float distance4(engine::Color a, engine::Color b) {
    float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return std::sqrt(r * r + g * g + bl * bl + al * al);
}

template <class T>
void readMember(const VexaMethodInfo& info, T& value) {
    if (info.typeReflection != TypeReflection::None) info.getValue(value);
}

}  // namespace

// ---- VexaVector3Action ----------------------------------------------------------------------------------

void VexaVector3Action::setFrom(engine::Vector3 pFrom) {
    _from = pFrom;
    markFrom();
}

void VexaVector3Action::setFrom(const VexaMethodInfo& pFrom) {
    _getFrom = pFrom;
    markFrom();
}

void VexaVector3Action::setTo(engine::Vector3 pDestiny, float pUnit, bool calculByTime) {
    _desnity = pDestiny;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaVector3Action::setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime) {
    _getDestiny = pDestiny;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaVector3Action::setBy(engine::Vector3 pMoveBy, float pUnit, bool calculByTime) {
    _nextMove = pMoveBy;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaVector3Action::setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime) {
    _getDestiny = pMoveBy;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaVector3Action::copyFromInfo(VexaActionInfo& actionInfo) {
    VexaActionInfo& info = actionInfo;
    _getFrom = info.infoFrom.methodInfo;
    _getDestiny = info.infoStep.methodInfo;
    _from = info.infoFrom.Vector3();
    if (info.isEnableBy) {
        _nextMove = info.infoStep.Vector3();
        _typeActionBehavior = TypeBehaviorAction::BY;
    } else {
        _desnity = info.infoStep.Vector3();
        _typeActionBehavior = TypeBehaviorAction::TO;
    }
    if (info.typeInfoIn != 0) markFrom();
    VexaAction::copyFromInfo(actionInfo);
}

void VexaVector3Action::resetTime() {
    VexaAction::resetTime();
    _current = _from;
}

float VexaVector3Action::apply(float pTime) {
    if (!ease) setEase(EaseCustomType::linear);
    if (_currentLoop < 1) {
        IsDone = true;
        return 0;
    }
    updateTime(pTime);
    ease.apply3(_from, _desnity, std::min(percentage, 1.0f), _current);
    if (percentage < 1) return -1;
    if (endRun()) {
        IsDone = true;
        return 0;
    }
    if (!hasFrom()) {
        _from = _current;
        setUpAction(nullptr);
    }
    int left = _currentLoop;
    resetTime();
    _currentLoop = left;
    return -1;
}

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
        _from = isLocal() ? t.localPosition() : t.position();
    }
    VexaVector3Action::setUpAction(pRoot);
}

void VexaRotate::extendCallBack(engine::SceneObject* pObject) {
    if (!pObject) return;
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
    if (!spriteRenderer) spriteRenderer = object.getComponent<engine::SpriteRenderer>();
    if (!renderer) renderer = object.getComponent<engine::Renderer>();
    if (!light) light = object.getComponent<engine::Light>();
}

bool ColorTargets::any() const {
    return spriteRenderer || renderer || light;
}

engine::Color ColorTargets::read() const {
    if (spriteRenderer) return spriteRenderer->color;
    if (renderer) return renderer->material().color();
    if (light) return light->color;
    return {};
}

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
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaColor4F::setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime) {
    _getDestiny = pDestiny;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaColor4F::setBy(engine::Color pMoveBy, float pUnit, bool calculByTime) {
    _nextMove = pMoveBy;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaColor4F::setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime) {
    _getDestiny = pMoveBy;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaColor4F::copyFromInfo(VexaActionInfo& actionInfo) {
    VexaActionInfo& info = actionInfo;
    _from = info.infoFrom.Color();
    if (info.isEnableBy) {
        _nextMove = info.infoStep.Color();
        _typeActionBehavior = TypeBehaviorAction::BY;
    } else {
        _desnity = info.infoStep.Color();
        _typeActionBehavior = TypeBehaviorAction::TO;
    }
    if (info.typeInfoIn != 0) markFrom();
    VexaAction::copyFromInfo(actionInfo);
}

void VexaColor4F::extendCallBack(engine::SceneObject*) {
    ColorTargets{spriteRenderer, renderer, light}.write(_current);
}

float VexaColor4F::apply(float pTime) {
    if (!ease) setEase(EaseCustomType::linear);
    if (_currentLoop < 1) {
        IsDone = true;
        return 0;
    }
    updateTime(pTime);
    float t = std::min(percentage, 1.0f);
    _current.r = ease(_from.r, _desnity.r, t);
    _current.b = ease(_from.b, _desnity.b, t);
    _current.g = ease(_from.g, _desnity.g, t);
    _current.a = ease(_from.a, _desnity.a, t);
    if (percentage < 1) return -1;
    if (endRun()) {
        IsDone = true;
        return 0;
    }
    if (!hasFrom()) _from = _current;
    int left = _currentLoop;
    resetTime();
    _currentLoop = left;
    return -1;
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
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaFloatAction::setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime) {
    _getDestiny = pDestiny;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaFloatAction::setBy(float floatBy, float pUnit, bool calculByTime) {
    _nextFloat = floatBy;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

void VexaFloatAction::setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime) {
    _getDestiny = pMoveBy;
    _unit = pUnit;
    _calculByTime = calculByTime;
}

VexaAction& VexaFloatAction::setUpdateEvent(std::function<void(float)> pevent) {
    onUpdate = std::move(pevent);
    return *this;
}

void VexaFloatAction::copyFromInfo(VexaActionInfo& actionInfo) {
    VexaActionInfo& info = actionInfo;
    _from = info.infoFrom.Float();
    if (info.isEnableBy) {
        _nextFloat = info.infoStep.Float();
        _typeActionBehavior = TypeBehaviorAction::BY;
    } else {
        _desnity = info.infoStep.Float();
        _typeActionBehavior = TypeBehaviorAction::TO;
    }
    if (info.typeInfoIn != 0) markFrom();
    VexaAction::copyFromInfo(actionInfo);
}

float VexaFloatAction::apply(float pTime) {
    if (!ease) setEase(EaseCustomType::linear);
    if (_currentLoop < 1) {
        IsDone = true;
        return 0;
    }
    updateTime(pTime);
    _current = ease(_from, _desnity, std::min(percentage, 1.0f));
    if (onUpdate) onUpdate(_current);
    if (percentage < 1) return -1;
    if (endRun()) {
        IsDone = true;
        return 0;
    }
    if (!hasFrom()) _from = _current;
    int left = _currentLoop;
    resetTime();
    _currentLoop = left;
    return -1;
}

void VexaFloatAction::setUpAction(RootMotionController*) {
    readMember(_getFrom, _from);
    readMember(_getDestiny, _desnity);
    if (baseBehavior() == TypeBehaviorAction::BY) _desnity = _from + _nextFloat;
    computeTiming(std::fabs(_desnity - _from));
    _current = _from;
}

// ---- VexaFade -------------------------------------------------------------------------------------------

void VexaFade::extendCallBack(engine::SceneObject*) {
    ColorTargets t{spriteRenderer, renderer, light};
    if (!t.any()) return;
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
    if (!hasFrom() && t.any()) _from = t.read().a;
    VexaFloatAction::setUpAction(pRoot);
}

}  // namespace VexaCustomAction
