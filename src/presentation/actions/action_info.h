// Editor descriptions of actions: a tree of `VexaActionInfo` nodes (a sequence with children, or one value
// action with its values, ease, loops and unit), named groups of (target, description) pairs that runners
// keep, and the conversion of a description into a running action. Kinds are named by text so that they
// survive serialisation.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/reflection_values.h"
#include "core/vexa_type.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/util/animation_curve.h"
#include "engine/util/color.h"
#include "engine/util/vector.h"
#include "presentation/actions/vexa_action.h"

namespace engine::reflect {
class Type;
}

/// A start, destination or step value: stored, or re-read from a member when one is named.
class TypeInfoAction {
public:
    VexaMethodInfo methodInfo;
    engine::Vector3 vector3;
    engine::Color color{0, 0, 0, 0};
    /// Serialised as "float".
    float floatValue = 0;
    bool isMethod = false;

    /// Reading one re-reads the member first when `isMethod` is set (a failed read keeps the stored value).
    engine::Vector3 Vector3();
    void Vector3(engine::Vector3 v) { vector3 = v; }
    engine::Color Color();
    void Color(engine::Color c) { color = c; }
    float Float();
    void Float(float f) { floatValue = f; }
    const VexaMethodInfo& MethodInfo() const { return methodInfo; }
    /// Stores the member and re-reads through it from now on.
    void MethodInfo(VexaMethodInfo info) {
        methodInfo = std::move(info);
        isMethod = true;
    }
    bool IsMethod() const { return isMethod; }
    void IsMethod(bool v) { isMethod = v; }
};

/// Marker for "any component type" in a kind's component types.
class VexaAllType {};

/// One action kind the editor offers: the action class by name and the components it acts on.
class VexaActionContructor {
public:
    VexaType mainType;
    std::string mainComponent;
    /// Full names of the component types the kind acts on (editor only).
    std::vector<std::string> types;
    /// Display name; "Sequences" marks the sequence kind.
    std::string name;
    bool enableTwoType = false;
    bool enableLocal = false;

    VexaActionContructor() = default;
    VexaActionContructor(std::string pName, bool pEnableTwoType, bool pEnableLocal,
                         std::vector<std::string> pTypes);

    const engine::reflect::Type* MainType() { return mainType.Type(); }
    void MainType(const engine::reflect::Type* type) { mainType.Type(type); }
    const std::string& MainComponent() const { return mainComponent; }
    void MainComponent(std::string v) { mainComponent = std::move(v); }

    /// The sequence kind.
    static VexaActionContructor Sequences();
    static constexpr const char* SequencesName = "Sequences";
};

/// One node of a description tree.
class VexaActionInfo {
public:
    int id = 0;
    int timeRepeat = 0;
    /// Not 0: ease by `curveEase` instead of `easeType`.
    int easeTypePopUp = 0;
    /// Not 0: repeat until stopped; 0: `loopTime` runs.
    int loopType = 0;
    int loopTime = 1;
    /// 0: `unit` is a duration in seconds; otherwise a speed.
    int unitType = 0;
    /// Not 0: the start is `infoFrom` (FROM) instead of the object's value.
    int typeInfoIn = 0;
    int typeInfoOut = 0;
    int layer = 0;
    float unit = 0;
    bool realTime = false;
    /// `infoStep` is a step added to the start (BY) instead of a destination (TO).
    bool isEnableBy = false;
    bool isLocal = true;
    std::string name;
    VexaActionContructor selectedAction;
    engine::Ref<engine::SceneObject> targetFrom;
    TypeInfoAction infoFrom;
    engine::Ref<engine::SceneObject> targetStep;
    TypeInfoAction infoStep;
    /// The parent node, set when the children are listed; not owned.
    VexaActionInfo* actionParrent = nullptr;
    std::shared_ptr<engine::AnimationCurve> curveEase;
    VexaCustomAction::EaseCustomType easeType = VexaCustomAction::EaseCustomType::linear;
    std::vector<std::shared_ptr<VexaActionInfo>> listActionInfo;
    engine::EventHook<> onComplete;

    /// Fresh values, the sequence kind, the name "None" and a straight ease curve.
    void init();
    void init(VexaActionContructor select);
    /// Every descendant: the direct children first (their parent set), then each child's own descendants.
    std::vector<VexaActionInfo*> getAllChilds();
    void onaddListChild(VexaActionInfo& action) { action.actionParrent = this; }
    /// True when `pParrent` is this node's parent or an ancestor (a root asked about no parent: true).
    bool isChild(const VexaActionInfo* pParrent) const;
    bool removeActionChild(const VexaActionInfo* pAction);
    void editActionChild(int pID, std::shared_ptr<VexaActionInfo> pAction);
    void setID(int pID) { id = pID; }
    /// A shallow copy: it shares the children.
    std::shared_ptr<VexaActionInfo> Clone() const { return std::make_shared<VexaActionInfo>(*this); }
    /// A copy of the whole tree, sharing nothing with this one (the curve aside, which is read only).
    std::shared_ptr<VexaActionInfo> deepCopy() const;
    /// Calls `fn` with every object handle of this node and its descendants.
    void forEachRef(const std::function<void(engine::RefBase&)>& fn);

    // Plain accessors of the fields.
    int Id() const { return id; }
    void Id(int v) { id = v; }
    int TimeRepeat() const { return timeRepeat; }
    void TimeRepeat(int v) { timeRepeat = v; }
    int EaseTypePopUp() const { return easeTypePopUp; }
    void EaseTypePopUp(int v) { easeTypePopUp = v; }
    int LoopType() const { return loopType; }
    void LoopType(int v) { loopType = v; }
    int LoopTime() const { return loopTime; }
    void LoopTime(int v) { loopTime = v; }
    int UnitType() const { return unitType; }
    void UnitType(int v) { unitType = v; }
    int TypeInfoIn() const { return typeInfoIn; }
    void TypeInfoIn(int v) { typeInfoIn = v; }
    int TypeInfoOut() const { return typeInfoOut; }
    void TypeInfoOut(int v) { typeInfoOut = v; }
    int Layer() const { return layer; }
    void Layer(int v) { layer = v; }
    float Unit() const { return unit; }
    void Unit(float v) { unit = v; }
    bool RealTime() const { return realTime; }
    void RealTime(bool v) { realTime = v; }
    bool IsEnableBy() const { return isEnableBy; }
    void IsEnableBy(bool v) { isEnableBy = v; }
    bool IsLocal() const { return isLocal; }
    void IsLocal(bool v) { isLocal = v; }
    const std::string& Name() const { return name; }
    void Name(std::string v) { name = std::move(v); }
    VexaActionContructor& SelectedAction() { return selectedAction; }
    void SelectedAction(VexaActionContructor v) { selectedAction = std::move(v); }
    engine::SceneObject* TargetFrom() const { return targetFrom.get(); }
    void TargetFrom(engine::SceneObject* v) { targetFrom = v; }
    TypeInfoAction& InfoFrom() { return infoFrom; }
    void InfoFrom(TypeInfoAction v) { infoFrom = std::move(v); }
    engine::SceneObject* TargetStep() const { return targetStep.get(); }
    void TargetStep(engine::SceneObject* v) { targetStep = v; }
    TypeInfoAction& InfoStep() { return infoStep; }
    void InfoStep(TypeInfoAction v) { infoStep = std::move(v); }
    VexaActionInfo* ActionParrent() const { return actionParrent; }
    void ActionParrent(VexaActionInfo* v) { actionParrent = v; }
    const std::shared_ptr<engine::AnimationCurve>& CurveEase() const { return curveEase; }
    void CurveEase(std::shared_ptr<engine::AnimationCurve> v) { curveEase = std::move(v); }
    VexaCustomAction::EaseCustomType EaseType() const { return easeType; }
    void EaseType(VexaCustomAction::EaseCustomType v) { easeType = v; }
    std::vector<std::shared_ptr<VexaActionInfo>>& ListActionInfo() { return listActionInfo; }
    void ListActionInfo(std::vector<std::shared_ptr<VexaActionInfo>> v) { listActionInfo = std::move(v); }
};

/// One pair of a group: a description and the object its action runs on.
class VexaActionWithTarget {
public:
    engine::Ref<engine::SceneObject> _target;
    std::shared_ptr<VexaActionInfo> _info;

    VexaActionWithTarget() = default;
    VexaActionWithTarget(std::shared_ptr<VexaActionInfo> info, engine::SceneObject* target)
        : _target(target), _info(std::move(info)) {}

    engine::SceneObject* Target() const { return _target.get(); }
    void Target(engine::SceneObject* t) { _target = t; }
    const std::shared_ptr<VexaActionInfo>& Info() const { return _info; }
    void Info(std::shared_ptr<VexaActionInfo> i) { _info = std::move(i); }
};

/// A named group of descriptions; the default ones start when their runner starts.
class VexaActionInfoGroup {
public:
    /// Copies of groups hold copies of the descriptions, so that each copy can be re-pointed on its own.
    static std::vector<VexaActionInfoGroup> deepCopy(const std::vector<VexaActionInfoGroup>& groups);
    /// Every object handle of a list of groups, descriptions included (for copies of their owner).
    static void forEachRef(void* groups, const std::function<void(engine::RefBase&)>& fn);

    bool _isDefault = false;
    std::string _name;
    std::vector<VexaActionWithTarget> _arrayAction;

    void init() { _arrayAction.clear(); }

    bool IsDefault() const { return _isDefault; }
    void IsDefault(bool v) { _isDefault = v; }
    const std::string& Name() const { return _name; }
    /// A new name is also given to every description of the group, so its actions run under it.
    void Name(std::string value);
    std::vector<VexaActionWithTarget>& ArrayAction() { return _arrayAction; }
    void ArrayAction(std::vector<VexaActionWithTarget> v) { _arrayAction = std::move(v); }
};

/// Lists an action class as a kind the editor offers.
class VexaActionNew {
public:
    VexaActionContructor contructorAction;
    std::string name;

    VexaActionNew(std::string pName, bool pEnableTwoType, bool pEnableLocal, std::vector<std::string> pTypes)
        : contructorAction(std::move(pName), pEnableTwoType, pEnableLocal, std::move(pTypes)) {}
};

/// A data asset holding one value.
template <class T>
class VexaExtends : public engine::Object {
public:
    T value{};
};

class DelayExtendInfo {
public:
    float delay = 0;
    VexaGetBoolValue value;
};

using DelayExtendObject = VexaExtends<DelayExtendInfo>;

class ActionCustomExtends {
public:
    /// The action tree a description builds; null for a missing description or a kind that names no
    /// registered action class.
    static VexaCustomAction::VexaActionPtr covertAction(VexaActionInfo* pAction);
    /// The kinds the editor offers, in its order.
    static const std::vector<VexaActionContructor>& actionKinds();
};

namespace VexaCustomAction {
/// Registers the action classes and the description records with reflection and the content reader.
void registerActionTypes();
}  // namespace VexaCustomAction
