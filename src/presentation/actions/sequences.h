// Sequences: child actions run one after another as one action, optionally several times over. Every child
// takes at least one step; the sequence finishes one step after its last child.
//     runner.runAction({Sequences::create({VexaFade::to(0, 0.25f, true), CallFunc::create(hide)})});
#pragma once
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/object/object.h"
#include "presentation/actions/action_info.h"
#include "presentation/actions/vexa_action.h"

namespace engine {
class Sprite;
}

namespace VexaCustomAction {

/// An action that keeps the runner it was set up on.
class VexaActionManager : public VexaAction {
public:
    engine::Ref<RootMotionController> mainTarget;

    void setUpAction(RootMotionController* pRoot) override;
};

class Sequences : public VexaActionManager {
public:
    /// The children, in running order; missing entries are skipped.
    std::vector<VexaActionPtr> _listAction;
    int _currentIndex = 0;
    /// Not set by the game: when set, the behaviour reported is the child's before the current one.
    bool nextAction = false;

    static std::shared_ptr<Sequences> create(std::vector<VexaActionPtr> pCustomAction);
    /// A sequence without children yet: the caller fills `_listAction` before it is set up.
    static std::shared_ptr<Sequences> create();

    void extendCallBack(engine::SceneObject* pObject) override;
    void resetTime() override;
    bool isLocal() override;
    float getTime() override;
    float apply(float pTime) override;
    void setUpAction(RootMotionController* pRoot) override;
    TypeBehaviorAction getTypeBehaviorAction() override;
    /// Resets the children only.
    void resetChild();

private:
    bool inside() const { return _currentIndex >= 0 && _currentIndex < static_cast<int>(_listAction.size()); }
    /// From `_currentIndex` on, the first present child (`_currentIndex` moved onto it), or past the end.
    VexaAction* present();
};

}  // namespace VexaCustomAction

/// One frame of a sprite animation (editor data).
class AnimateSprite {
public:
    std::shared_ptr<engine::Sprite> _sprite;
    float _duration = 0;

    AnimateSprite() = default;
    AnimateSprite(std::shared_ptr<engine::Sprite> pSpr, float pDuration)
        : _sprite(std::move(pSpr)), _duration(pDuration) {}
};

class SpriteAnimationInfoExtends {
public:
    std::vector<AnimateSprite> _spriteSheets;
};

/// A data asset holding one sprite animation.
using SpriteAnimationExtends = VexaExtends<SpriteAnimationInfoExtends>;

/// Editor attributes of the action library: the type whose editor drawing a description uses.
class CustomExtendDrawAction {
public:
    const std::type_info* _type = nullptr;
    explicit CustomExtendDrawAction(const std::type_info& pType) : _type(&pType) {}
};
class DrawVxActionBaseOn {
public:
    const std::type_info* _type = nullptr;
    explicit DrawVxActionBaseOn(const std::type_info& pType) : _type(&pType) {}
};
class CustomExtendFieldAction {};
