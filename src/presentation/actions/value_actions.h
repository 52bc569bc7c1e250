// Value actions: ease one value from a start to a destination and write it to the runner's object after
// every step: position, rotation, scale, colour without or with alpha, alpha, or a plain number reported to
// a callback. Start and destination can also be read at set-up from a member named by a `VexaMethodInfo`.
//     auto move = VexaMove::to({0, 2, 0}, 0.5f, true);
//     move->setEase(EaseCustomType::easeOutQuad);
//     RootMotionController::runAction(&ship, {move});
#pragma once
#include <functional>
#include <memory>

#include "core/reflection_values.h"
#include "engine/object/object.h"
#include "engine/util/color.h"
#include "engine/util/vector.h"
#include "presentation/actions/vexa_action.h"

namespace engine {
class SpriteRenderer;
class Renderer;
class Light;
}  // namespace engine

namespace VexaCustomAction {

/// The static `to` and `by` builders and the chained `from` of a concrete value action.
template <class Self, class Base, class Value>
class VexaValueBuilders : public Base {
public:
    using Base::Base;

    static std::shared_ptr<Self> to(Value pDestiny, float pUnit, bool calculByTime) {
        auto a = std::make_shared<Self>(TypeBehaviorAction::TO);
        a->setTo(pDestiny, pUnit, calculByTime);
        return a;
    }
    static std::shared_ptr<Self> to(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime) {
        auto a = std::make_shared<Self>(TypeBehaviorAction::TO);
        a->setTo(pDestiny, pUnit, calculByTime);
        return a;
    }
    static std::shared_ptr<Self> by(Value pMoveBy, float pUnit, bool calculByTime) {
        auto a = std::make_shared<Self>(TypeBehaviorAction::BY);
        a->setBy(pMoveBy, pUnit, calculByTime);
        return a;
    }
    static std::shared_ptr<Self> by(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime) {
        auto a = std::make_shared<Self>(TypeBehaviorAction::BY);
        a->setBy(pMoveBy, pUnit, calculByTime);
        return a;
    }
    /// An explicit start: the object is not read at set-up.
    Self& from(Value pFrom) {
        this->setFrom(pFrom);
        return static_cast<Self&>(*this);
    }
    Self& from(const VexaMethodInfo& pFrom) {
        this->setFrom(pFrom);
        return static_cast<Self&>(*this);
    }
};

/// Eases a 3D vector; the base of the position, rotation, scale and colour-without-alpha actions.
class VexaVector3Action : public VexaAction {
public:
    engine::Vector3 _from;
    engine::Vector3 _desnity;
    engine::Vector3 _current;
    engine::Vector3 _nextMove;
    VexaMethodInfo _getDestiny;
    VexaMethodInfo _getFrom;

    VexaVector3Action() = default;
    explicit VexaVector3Action(TypeBehaviorAction pBehavior) { _typeActionBehavior = pBehavior; }

    void setFrom(engine::Vector3 pFrom);
    void setFrom(const VexaMethodInfo& pFrom);
    void setTo(engine::Vector3 pDestiny, float pUnit, bool calculByTime);
    void setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime);
    void setBy(engine::Vector3 pMoveBy, float pUnit, bool calculByTime);
    void setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime);

    void copyFromInfo(VexaActionInfo& actionInfo) override;
    void resetTime() override;
    // The duration alone: sealed, so that the step reads it without an indirect call.
    float getTime() final { return _time; }
    float apply(float pTime) override;
    /// The common part: reflected members, the BY step, timing, current := start.
    void setUpAction(RootMotionController* pRoot) override;
};

class VexaMove final : public VexaValueBuilders<VexaMove, VexaVector3Action, engine::Vector3> {
public:
    VexaMove() { _typeAction = TypeAction::POSITION; }
    explicit VexaMove(TypeBehaviorAction pBehavior) : VexaMove() { _typeActionBehavior = pBehavior; }
    void extendCallBack(engine::SceneObject* pObject) override;
    void setUpAction(RootMotionController* pRoot) override;
};

/// Euler angles in degrees, eased as plain numbers (no wrapping).
class VexaRotate final : public VexaValueBuilders<VexaRotate, VexaVector3Action, engine::Vector3> {
public:
    VexaRotate() { _typeAction = TypeAction::ROTATION; }
    explicit VexaRotate(TypeBehaviorAction pBehavior) : VexaRotate() { _typeActionBehavior = pBehavior; }
    void extendCallBack(engine::SceneObject* pObject) override;
    void setUpAction(RootMotionController* pRoot) override;
};

class VexaScale final : public VexaValueBuilders<VexaScale, VexaVector3Action, engine::Vector3> {
public:
    VexaScale() { _typeAction = TypeAction::SCALE; }
    explicit VexaScale(TypeBehaviorAction pBehavior) : VexaScale() { _typeActionBehavior = pBehavior; }
    void extendCallBack(engine::SceneObject* pObject) override;
    void setUpAction(RootMotionController* pRoot) override;
};

/// The colour components an action drives: the first held of sprite renderer, renderer material, light.
struct ColorTargets {
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Renderer> renderer;
    engine::Ref<engine::Light> light;

    /// Looks up, on `object`, each component not held yet.
    void find(engine::SceneObject& object);
    bool any() const;
    engine::Color read() const;
    void write(engine::Color c) const;
};

/// Red, green and blue (0 to 1); the alpha is kept.
class VexaColor3F : public VexaValueBuilders<VexaColor3F, VexaVector3Action, engine::Vector3> {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Renderer> renderer;
    engine::Ref<engine::Light> light;

    VexaColor3F() { _typeAction = TypeAction::COLOR; }
    explicit VexaColor3F(TypeBehaviorAction pBehavior) : VexaColor3F() { _typeActionBehavior = pBehavior; }
    void extendCallBack(engine::SceneObject* pObject) override;
    void setUpAction(RootMotionController* pRoot) override;

protected:
    ColorTargets targets() const { return {spriteRenderer, renderer, light}; }
    void keep(const ColorTargets& t);
};

/// Red, green, blue and alpha.
class VexaColor4F : public VexaAction {
public:
    engine::Color _current{0, 0, 0, 0};
    engine::Color _from{0, 0, 0, 0};
    engine::Color _desnity{0, 0, 0, 0};
    engine::Color _nextMove{0, 0, 0, 0};
    VexaMethodInfo _getDestiny;
    VexaMethodInfo _getFrom;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Renderer> renderer;
    engine::Ref<engine::Light> light;

    VexaColor4F() { _typeAction = TypeAction::COLOR; }
    explicit VexaColor4F(TypeBehaviorAction pBehavior) : VexaColor4F() { _typeActionBehavior = pBehavior; }

    static std::shared_ptr<VexaColor4F> to(engine::Color pDestiny, float pUnit, bool calculByTime);
    static std::shared_ptr<VexaColor4F> to(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime);
    static std::shared_ptr<VexaColor4F> by(engine::Color pMoveBy, float pUnit, bool calculByTime);
    static std::shared_ptr<VexaColor4F> by(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime);
    VexaColor4F& from(engine::Color pFrom);
    VexaColor4F& from(const VexaMethodInfo& pFrom);

    void setFrom(engine::Color pFrom);
    void setFrom(const VexaMethodInfo& pFrom);
    void setTo(engine::Color pDestiny, float pUnit, bool calculByTime);
    void setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime);
    void setBy(engine::Color pMoveBy, float pUnit, bool calculByTime);
    void setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime);

    void copyFromInfo(VexaActionInfo& actionInfo) override;
    void extendCallBack(engine::SceneObject* pObject) override;
    float apply(float pTime) override;
    void setUpAction(RootMotionController* pRoot) override;
};

/// Eases a float and reports it to `onUpdate` after every step; the base of the alpha and widget actions.
class VexaFloatAction : public VexaAction {
public:
    float _from = 0;
    float _desnity = 0;
    float _current = 0;
    float _nextFloat = 0;
    VexaMethodInfo _getDestiny;
    VexaMethodInfo _getFrom;
    std::function<void(float)> onUpdate;

    VexaFloatAction() = default;
    explicit VexaFloatAction(TypeBehaviorAction pBehavior) { _typeActionBehavior = pBehavior; }

    void setFrom(float pFrom);
    void setFrom(const VexaMethodInfo& pFrom);
    void setTo(float pDestiny, float pUnit, bool calculByTime);
    void setTo(const VexaMethodInfo& pDestiny, float pUnit, bool calculByTime);
    void setBy(float floatBy, float pUnit, bool calculByTime);
    void setBy(const VexaMethodInfo& pMoveBy, float pUnit, bool calculByTime);
    VexaAction& setUpdateEvent(std::function<void(float)> pevent);

    void copyFromInfo(VexaActionInfo& actionInfo) override;
    float apply(float pTime) override;
    void setUpAction(RootMotionController* pRoot) override;
};

/// The alpha of the first held of sprite renderer, renderer material, light; red, green and blue kept.
class VexaFade : public VexaValueBuilders<VexaFade, VexaFloatAction, float> {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Renderer> renderer;
    engine::Ref<engine::Light> light;

    VexaFade() { _typeAction = TypeAction::FADE; }
    explicit VexaFade(TypeBehaviorAction pBehavior) : VexaFade() { _typeActionBehavior = pBehavior; }
    void extendCallBack(engine::SceneObject* pObject) override;
    void setUpAction(RootMotionController* pRoot) override;
};

}  // namespace VexaCustomAction
