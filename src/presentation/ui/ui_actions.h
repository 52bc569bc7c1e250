// Value actions over the widget toolkit and the skeletons: a widget's tint, a widget's or panel's alpha,
// a widget's height, a counting label, a named material parameter and a skeleton's alpha. Each reads its
// start from the runner's object at set-up (unless given one) and writes its value back at every step.
//     RootMotionController::runAction(&box, {UiFadeAction::to(1, 0.25f, true)});
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "presentation/actions/value_actions.h"
#include "presentation/ui/widget_components.h"

namespace VexaCustomAction {

/// A widget's red, green and blue on a 0 to 255 scale; the alpha is written as 1.
class UiColorAction : public VexaColor3F {
public:
    engine::Ref<engine::UIWidget> label;

    UiColorAction() = default;
    explicit UiColorAction(TypeBehaviorAction pBehavior) { _typeActionBehavior = pBehavior; }
    static std::shared_ptr<UiColorAction> to(engine::Vector3 pTo, float pUnit, bool calculByTime);
    UiColorAction& from(engine::Vector3 pFrom);

    void setUpAction(RootMotionController* pRoot) override;
    void extendCallBack(engine::SceneObject* pObject) override;
};

/// The alpha of a widget, else of a panel.
class UiFadeAction : public VexaFloatAction {
public:
    engine::Ref<engine::UIWidget> widget;
    engine::Ref<engine::UIPanel> panel;
    std::function<void()> actionOnComplete;

    UiFadeAction() { _typeAction = TypeAction::FADE; }
    explicit UiFadeAction(TypeBehaviorAction pBehavior) : UiFadeAction() { _typeActionBehavior = pBehavior; }
    static std::shared_ptr<UiFadeAction> to(float pTo, float pUnit, bool calculByTime);
    UiFadeAction& from(float pFrom);
    UiFadeAction& setOnComplete(std::function<void()> pComplete);

    void setUpAction(RootMotionController* pRoot) override;
    void extendCallBack(engine::SceneObject* pObject) override;
};

/// A widget's height in whole pixels.
class UiHeight : public VexaFloatAction {
public:
    engine::Ref<engine::UIWidget> widget;
    std::function<void()> actionOnComplete;

    UiHeight() = default;
    explicit UiHeight(TypeBehaviorAction pBehavior) { _typeActionBehavior = pBehavior; }
    static std::shared_ptr<UiHeight> to(float pTo, float pUnit, bool calculByTime);
    UiHeight& from(float pFrom);
    UiHeight& setOnComplete(std::function<void()> pComplete);

    void setUpAction(RootMotionController* pRoot) override;
    void extendCallBack(engine::SceneObject* pObject) override;
};

/// A label counting to a number (whole numbers when `isInt`).
class UiLabelCountAction : public VexaFloatAction {
public:
    using CountCallback = std::function<void(engine::UILabel*, std::int32_t)>;
    using CountLongCallback = std::function<void(engine::UILabel*, std::int64_t)>;

    engine::Ref<engine::UILabel> label;
    CountCallback lateUpdateCount;
    CountLongCallback lateUpdateCountLong;
    bool isInt = true;

    UiLabelCountAction() = default;
    explicit UiLabelCountAction(TypeBehaviorAction pBehavior) { _typeActionBehavior = pBehavior; }
    static std::shared_ptr<UiLabelCountAction> to(std::int32_t pTo, float pUnit, bool calculByTime);
    static std::shared_ptr<UiLabelCountAction> to(std::int64_t pTo, float pUnit, bool calculByTime);
    static std::shared_ptr<UiLabelCountAction> to(float pTo, float pUnit, bool calculByTime);
    UiLabelCountAction& from(int pFrom);
    UiLabelCountAction& from(float pFrom);
    UiLabelCountAction& onUpdate(CountCallback pCallback);
    UiLabelCountAction& onUpdate(CountLongCallback pCallback);

    void setUpAction(RootMotionController* pRoot) override;
    void extendCallBack(engine::SceneObject* pObject) override;
};

/// The effect amount of a named parameter of the widget's material parameters.
class UiPropertyMaterialAction : public VexaFloatAction {
public:
    engine::Ref<VexaEngine::Space::UiEditMaterial> mat;
    std::string nameProp;

    UiPropertyMaterialAction() = default;
    explicit UiPropertyMaterialAction(TypeBehaviorAction pBehavior) { _typeActionBehavior = pBehavior; }
    static std::shared_ptr<UiPropertyMaterialAction> to(std::string nameProp, int pTo, float pUnit,
                                                        bool calculByTime);
    UiPropertyMaterialAction& from(int pFrom);

    void setUpAction(RootMotionController* pRoot) override;
    void extendCallBack(engine::SceneObject* pObject) override;
};

/// A skeleton's alpha, on both skeleton kinds of the runner's object.
class SkeletonFadeAction : public VexaFloatAction {
public:
    engine::Ref<engine::SkeletonAnimation> ske;
    engine::Ref<engine::SkeletonMecanim> skemecan;
    std::function<void()> actionOnComplete;

    SkeletonFadeAction() { _typeAction = TypeAction::FADE; }
    explicit SkeletonFadeAction(TypeBehaviorAction pBehavior) : SkeletonFadeAction() {
        _typeActionBehavior = pBehavior;
    }
    static std::shared_ptr<SkeletonFadeAction> to(float pTo, float pUnit, bool calculByTime);
    SkeletonFadeAction& from(float pFrom);
    SkeletonFadeAction& setOnComplete(std::function<void()> pComplete);

    void setUpAction(RootMotionController* pRoot) override;
    void extendCallBack(engine::SceneObject* pObject) override;
};

}  // namespace VexaCustomAction
