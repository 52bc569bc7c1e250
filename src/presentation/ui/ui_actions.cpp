/*
 * Carries the running value of the base actions over to labels, widgets, panels, materials and
 * skeletons. A static to() creates the action with its target, setUpAction() prepares it before
 * handing over to the base set-up, and extendCallBack() writes _current to the component at each
 * step. Where a start is read from the component, it goes into _from before the base set-up is
 * called. A component that cannot be found is skipped, and completion callbacks still run without
 * it.
 */
#include "presentation/ui/ui_actions.h"

#include <cmath>

#include "presentation/actions/root_motion_controller.h"

namespace VexaCustomAction {
namespace {
engine::SceneObject* objectOf(RootMotionController* root) {
    return root ? &root->sceneObject() : nullptr;
}

// A filled slot is left alone, so a component assigned beforehand or found earlier stays the
// target even when another object is passed later. With a null object the slot stays empty, and a
// later call can try again.
template <class T>
void find(engine::Ref<T>& slot, engine::SceneObject* o) {
    if (!slot && o) slot = o->getComponent<T>();
}

// Returns the typed pointer so that callers can still set fields of A, as UiLabelCountAction::to()
// does with isInt.
template <class A>
std::shared_ptr<A> build(float pTo, float pUnit, bool calculByTime) {
    auto a = std::make_shared<A>(TypeBehaviorAction::TO);
    a->setTo(pTo, pUnit, calculByTime);
    return a;
}

// Callers write the value first, so fn finds the component already updated. No flag records the
// call: each step that arrives with percentage at 1 or more runs fn.
void completeWhenDone(const VexaAction& a, const std::function<void()>& fn) {
    if (a.percentage >= 1 && fn) fn();
}
}  // namespace

// ---- UiColorAction --------------------------------------------------------------------------------------

std::shared_ptr<UiColorAction> UiColorAction::to(engine::Vector3 pTo, float pUnit, bool calculByTime) {
    auto a = std::make_shared<UiColorAction>(TypeBehaviorAction::TO);
    a->setTo(pTo, pUnit, calculByTime);
    return a;
}

UiColorAction& UiColorAction::from(engine::Vector3 pFrom) {
    setFrom(pFrom);
    return *this;
}

void UiColorAction::setUpAction(RootMotionController* pRoot) {
    if (!hasFrom()) {
        find(label, objectOf(pRoot));
        // The label's channels run from 0 to 1 but the action counts from 0 to 255: 0.5 is read as
        // 127.5 and divided by 255 again when written.
        if (label) _from = {label->color.r * 255, label->color.g * 255, label->color.b * 255};
    }
    VexaVector3Action::setUpAction(pRoot);
}

void UiColorAction::extendCallBack(engine::SceneObject* pObject) {
    find(label, pObject);
    if (label) label->color = {_current.x / 255, _current.y / 255, _current.z / 255, 1};
}

// ---- UiFadeAction ---------------------------------------------------------------------------------------

std::shared_ptr<UiFadeAction> UiFadeAction::to(float pTo, float pUnit, bool calculByTime) {
    return build<UiFadeAction>(pTo, pUnit, calculByTime);
}

UiFadeAction& UiFadeAction::from(float pFrom) {
    setFrom(pFrom);
    return *this;
}

UiFadeAction& UiFadeAction::setOnComplete(std::function<void()> pComplete) {
    actionOnComplete = std::move(pComplete);
    return *this;
}

void UiFadeAction::setUpAction(RootMotionController* pRoot) {
    if (!hasFrom()) {
        engine::SceneObject* o = objectOf(pRoot);
        // The widget is read afresh from the runner's object, and the panel is consulted only when
        // there is no widget.
        widget = o ? o->getComponent<engine::UIWidget>() : nullptr;
        if (widget) {
            _from = widget->alpha();
        } else {
            find(panel, o);
            if (panel) _from = panel->alpha();
        }
    }
    VexaFloatAction::setUpAction(pRoot);
}

void UiFadeAction::extendCallBack(engine::SceneObject* pObject) {
    // With an explicit start, set-up looks nothing up, so the first step finds the target here,
    // again preferring the widget.
    if (!widget && !panel && pObject) {
        widget = pObject->getComponent<engine::UIWidget>();
        if (!widget) panel = pObject->getComponent<engine::UIPanel>();
    }
    if (widget) widget->setAlpha(_current);
    if (panel) panel->setAlpha(_current);
    completeWhenDone(*this, actionOnComplete);
}

// ---- UiHeight -------------------------------------------------------------------------------------------

std::shared_ptr<UiHeight> UiHeight::to(float pTo, float pUnit, bool calculByTime) {
    return build<UiHeight>(pTo, pUnit, calculByTime);
}

UiHeight& UiHeight::from(float pFrom) {
    setFrom(pFrom);
    return *this;
}

UiHeight& UiHeight::setOnComplete(std::function<void()> pComplete) {
    actionOnComplete = std::move(pComplete);
    return *this;
}

void UiHeight::setUpAction(RootMotionController* pRoot) {
    if (!hasFrom()) {
        find(widget, objectOf(pRoot));
        if (widget) _from = static_cast<float>(widget->height());
    }
    VexaFloatAction::setUpAction(pRoot);
}

void UiHeight::extendCallBack(engine::SceneObject* pObject) {
    find(widget, pObject);
    // The cast drops the fraction, so 99.9 is written as 99.
    if (widget) widget->setHeight(static_cast<int>(_current));
    completeWhenDone(*this, actionOnComplete);
}

// ---- UiLabelCountAction ---------------------------------------------------------------------------------

std::shared_ptr<UiLabelCountAction> UiLabelCountAction::to(std::int32_t pTo, float pUnit, bool calculByTime) {
    auto a = build<UiLabelCountAction>(static_cast<float>(pTo), pUnit, calculByTime);
    // isInt picks the branch in extendCallBack(): whole numbers reach the onUpdate() callbacks,
    // while the float overload leaves them uncalled.
    a->isInt = true;
    return a;
}

std::shared_ptr<UiLabelCountAction> UiLabelCountAction::to(std::int64_t pTo, float pUnit, bool calculByTime) {
    auto a = build<UiLabelCountAction>(static_cast<float>(pTo), pUnit, calculByTime);
    a->isInt = true;
    return a;
}

std::shared_ptr<UiLabelCountAction> UiLabelCountAction::to(float pTo, float pUnit, bool calculByTime) {
    auto a = build<UiLabelCountAction>(pTo, pUnit, calculByTime);
    a->isInt = false;
    return a;
}

UiLabelCountAction& UiLabelCountAction::from(int pFrom) {
    setFrom(static_cast<float>(pFrom));
    return *this;
}

UiLabelCountAction& UiLabelCountAction::from(float pFrom) {
    setFrom(pFrom);
    return *this;
}

UiLabelCountAction& UiLabelCountAction::onUpdate(CountCallback pCallback) {
    lateUpdateCount = std::move(pCallback);
    return *this;
}

UiLabelCountAction& UiLabelCountAction::onUpdate(CountLongCallback pCallback) {
    lateUpdateCountLong = std::move(pCallback);
    return *this;
}

// The label's text is not parsed for a start; the count begins at the value given to from() or at
// the base's own.
void UiLabelCountAction::setUpAction(RootMotionController* pRoot) {
    VexaFloatAction::setUpAction(pRoot);
}

void UiLabelCountAction::extendCallBack(engine::SceneObject* pObject) {
    find(label, pObject);
    if (!isInt) {
        // std::to_string prints six decimals, so 2.5 shows as "2.500000".
        if (label) label->setText(std::to_string(_current));
        return;
    }
    // Counts past 2^31 (gold, scores) keep their digits: the label shows the 64-bit value.
    const auto wide = static_cast<std::int64_t>(_current);
    const auto n = static_cast<std::int32_t>(wide);
    if (label) label->setText(std::to_string(wide));
    // The callbacks run without a label too, so they must accept a null pointer. Counts above
    // 2147483647 do not fit this 32-bit callback; listeners that expect them use the 64-bit one.
    if (lateUpdateCount) lateUpdateCount(label.get(), n);
    if (lateUpdateCountLong) lateUpdateCountLong(label.get(), wide);
}

// ---- UiPropertyMaterialAction ---------------------------------------------------------------------------

std::shared_ptr<UiPropertyMaterialAction> UiPropertyMaterialAction::to(std::string nameProp, int pTo,
                                                                       float pUnit, bool calculByTime) {
    auto a = build<UiPropertyMaterialAction>(static_cast<float>(pTo), pUnit, calculByTime);
    a->nameProp = std::move(nameProp);
    return a;
}

UiPropertyMaterialAction& UiPropertyMaterialAction::from(int pFrom) {
    setFrom(static_cast<float>(pFrom));
    return *this;
}

void UiPropertyMaterialAction::setUpAction(RootMotionController* pRoot) {
    find(mat, objectOf(pRoot));
    if (mat)
        for (auto& p : mat->Properties())
            if (p._nameProperty == nameProp) _from = p.effectAmount;
    VexaFloatAction::setUpAction(pRoot);
}

// The parameter is addressed by name at each write, so nameProp has to be set before the action
// runs, which to() does.
void UiPropertyMaterialAction::extendCallBack(engine::SceneObject* pObject) {
    find(mat, pObject);
    if (mat) mat->setEffectAmount(nameProp, _current);
}

// ---- SkeletonFadeAction ---------------------------------------------------------------------------------

std::shared_ptr<SkeletonFadeAction> SkeletonFadeAction::to(float pTo, float pUnit, bool calculByTime) {
    return build<SkeletonFadeAction>(pTo, pUnit, calculByTime);
}

SkeletonFadeAction& SkeletonFadeAction::from(float pFrom) {
    setFrom(pFrom);
    return *this;
}

SkeletonFadeAction& SkeletonFadeAction::setOnComplete(std::function<void()> pComplete) {
    actionOnComplete = std::move(pComplete);
    return *this;
}

void SkeletonFadeAction::setUpAction(RootMotionController* pRoot) {
    // The skeletons are looked up with an explicit start too, or the fade would have nothing to write to.
    engine::SceneObject* o = objectOf(pRoot);
    // Unlike find(), both lookups replace what the fields held, so an action set up again follows
    // the new runner.
    ske = o ? o->getComponent<engine::SkeletonAnimation>() : nullptr;
    skemecan = o ? o->getComponent<engine::SkeletonMecanim>() : nullptr;
    if (!hasFrom()) {
        if (ske) _from = ske->color.a;
        // When the object has both kinds, this alpha overrides the one above and becomes the
        // shared start.
        if (skemecan) _from = skemecan->color.a;
    }
    VexaFloatAction::setUpAction(pRoot);
}

// Makes no lookup of its own and relies on setUpAction() having run. With neither skeleton found
// nothing is written, but the completion still runs.
void SkeletonFadeAction::extendCallBack(engine::SceneObject*) {
    if (ske) ske->color.a = _current;
    if (skemecan) skemecan->color.a = _current;
    completeWhenDone(*this, actionOnComplete);
}

}  // namespace VexaCustomAction
