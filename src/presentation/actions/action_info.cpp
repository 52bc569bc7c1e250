/*
 * Turns editable action descriptions into running action trees, and keeps those descriptions
 * copyable, searchable and known to reflection. A description tree owns its children through
 * shared pointers, while the link to the parent is a raw pointer that is filled in when the tree
 * is listed or deep copied. Conversion walks the tree from the top: a sequence node converts its
 * children one by one, and any other node creates an instance of the class its kind names. Those
 * classes are looked up by text, so the one-time registration at the end must run before a lookup;
 * conversion and the list of kinds both trigger it themselves.
 */
#include "presentation/actions/action_info.h"

#include <algorithm>

#include "engine/render/light.h"
#include "engine/serial/codec.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/sequences.h"
#include "presentation/actions/value_actions.h"

namespace {

// The member is read into a copy, so a failed read that has already touched its output leaves
// `stored` alone. A successful read replaces the stored value, which then becomes the fallback for
// later failures: with 2 stored, a read of 5 followed by a failed read returns 5 both times.
template <class T>
void reread(const TypeInfoAction& info, T& stored) {
    if (!info.isMethod) return;
    T read = stored;
    if (info.methodInfo.getValue(read)) stored = read;
}

}  // namespace

// ---- TypeInfoAction -------------------------------------------------------------------------------------

engine::Vector3 TypeInfoAction::Vector3() {
    // Not a plain getter: with `isMethod` set, the call can change `vector3`, which is also the
    // field that gets serialised.
    reread(*this, vector3);
    return vector3;
}

engine::Color TypeInfoAction::Color() {
    reread(*this, color);
    return color;
}

float TypeInfoAction::Float() {
    reread(*this, floatValue);
    return floatValue;
}

// ---- VexaActionContructor -------------------------------------------------------------------------------

VexaActionContructor::VexaActionContructor(std::string pName, bool pEnableTwoType, bool pEnableLocal,
                                           std::vector<std::string> pTypes)
    : types(std::move(pTypes)),
      name(std::move(pName)),
      enableTwoType(pEnableTwoType),
      enableLocal(pEnableLocal) {
    // Only the sequence kind gets its class here, recognised by its name; other kinds get theirs
    // from whoever builds them, as actionKinds does. The lookup sees just what is registered at
    // this moment. covertAction branches on the name, so it does not depend on this type for a
    // sequence.
    if (name == SequencesName) MainType(engine::reflect::Registry::find("VexaCustomAction::Sequences"));
}

VexaActionContructor VexaActionContructor::Sequences() {
    return VexaActionContructor(SequencesName, false, false, {"VexaAllType"});
}

// ---- VexaActionInfo -------------------------------------------------------------------------------------

void VexaActionInfo::init() {
    // Only the members assigned here are reset. The id, the loop and unit settings, the object
    // handles, the parent link and the children keep what they hold, so a node that is used again
    // still has its old children after this call.
    infoFrom = TypeInfoAction{};
    infoStep = TypeInfoAction{};
    selectedAction = VexaActionContructor::Sequences();
    name = "None";
    // Keys at (0, 0) and (1, 1) with every tangent 1 give a straight line, since the slope between
    // them is also 1: an input of 0.5 eases to 0.5. Each call makes a new curve, so nodes
    // initialised separately do not share one.
    curveEase =
        std::make_shared<engine::AnimationCurve>(std::vector<engine::Keyframe>{{0, 0, 1, 1}, {1, 1, 1, 1}});
}

void VexaActionInfo::init(VexaActionContructor select) {
    // Must come before the assignment, because it sets the sequence kind and would overwrite
    // `select`. The parameter is a copy, so a node may be given its own current kind.
    init();
    selectedAction = std::move(select);
}

// Two passes keep the direct children together at the front. For children A and B, where A holds
// A1, A1 holds A2 and B holds B1, the result is A, B, A1, A2, B1. The pointers are not owned and
// last only as long as the tree keeps its nodes.
std::vector<VexaActionInfo*> VexaActionInfo::getAllChilds() {
    std::vector<VexaActionInfo*> all;
    for (auto& child : listActionInfo) {
        if (!child) continue;
        // The parent link is not a serialised field and editActionChild does not set it, so this
        // walk is what brings the links up to date after loading or replacing a node. isChild
        // relies on them.
        child->actionParrent = this;
        all.push_back(child.get());
    }
    for (auto& child : listActionInfo) {
        if (!child) continue;
        auto below = child->getAllChilds();
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

// Climbs the parent links, starting at the parent, so a node is not a child of itself. The
// comparison comes before the null test, and each chain ends in null, so asking about null gives
// true for a nested node as well as for a root. The links must not form a loop, or the climb would
// not end.
bool VexaActionInfo::isChild(const VexaActionInfo* pParrent) const {
    for (const VexaActionInfo* p = actionParrent;; p = p->actionParrent) {
        if (p == pParrent) return true;
        if (!p) return false;
    }
}

// Matches by address, not by id. The direct children are tried first, then each child's subtree
// from the last to the first, and the search stops at the first removal: a node that hangs in two
// places loses only one of them. A null argument matches an empty slot.
bool VexaActionInfo::removeActionChild(const VexaActionInfo* pAction) {
    auto it = std::find_if(listActionInfo.begin(), listActionInfo.end(),
                           [&](const auto& c) { return c.get() == pAction; });
    if (it != listActionInfo.end()) {
        // Erasing drops this tree's share of the node. If that was the last owner, the node and
        // its subtree are destroyed and `pAction` dangles once true is returned.
        listActionInfo.erase(it);
        return true;
    }
    for (auto c = listActionInfo.rbegin(); c != listActionInfo.rend(); ++c)
        if (*c && (*c)->removeActionChild(pAction)) return true;
    return false;
}

// Looks at direct children only and goes from the last to the first: if two of them have id 3, the
// later one is replaced. With no match nothing changes and the caller is not told. The new node's
// parent link is left as it was.
void VexaActionInfo::editActionChild(int pID, std::shared_ptr<VexaActionInfo> pAction) {
    for (auto c = listActionInfo.rbegin(); c != listActionInfo.rend(); ++c)
        if (*c && (*c)->id == pID) {
            *c = std::move(pAction);
            return;
        }
}

// The copy constructor duplicates the node's own values but still shares its children, so each
// child is then replaced by its own deep copy. Object handles keep pointing at the objects of the
// source; re-pointing them is a separate step, done through forEachRef. A node listed twice in the
// source becomes two separate nodes.
std::shared_ptr<VexaActionInfo> VexaActionInfo::deepCopy() const {
    auto copy = std::make_shared<VexaActionInfo>(*this);
    // The copied link would tie the new root to the source's parent, which does not list it. For
    // nested nodes the caller one level up sets the right parent after this returns.
    copy->actionParrent = nullptr;
    for (auto& child : copy->listActionInfo)
        if (child) {
            // `child` refers to a slot in the copy's own vector, so the source keeps its list and
            // its nodes.
            child = child->deepCopy();
            child->actionParrent = copy.get();
        }
    return copy;
}

// Handles are passed by reference so that `fn` can re-point them in place. A new handle added to
// this class or to TypeInfoAction has to be passed here too, otherwise a copied owner would go on
// using the object of the original.
void VexaActionInfo::forEachRef(const std::function<void(engine::RefBase&)>& fn) {
    fn(targetFrom);
    fn(targetStep);
    for (TypeInfoAction* v : {&infoFrom, &infoStep}) {
        fn(v->methodInfo.target);
        fn(v->methodInfo.targetNormal);
    }
    for (auto& child : listActionInfo)
        if (child) child->forEachRef(fn);
}

// ---- VexaActionInfoGroup --------------------------------------------------------------------------------

std::vector<VexaActionInfoGroup> VexaActionInfoGroup::deepCopy(
    const std::vector<VexaActionInfoGroup>& groups) {
    // Copying the vector alone leaves every `_info` shared between both lists. Giving each pair
    // its own tree means that renaming a group or re-pointing handles in one list does not show up
    // in the other. Empty descriptions stay empty, and `_target` still names the same object.
    std::vector<VexaActionInfoGroup> copy = groups;
    for (auto& g : copy)
        for (auto& pair : g._arrayAction)
            if (pair._info) pair._info = pair._info->deepCopy();
    return copy;
}

// Takes an untyped pointer because it is registered as a callback for the `_arrayAction` field of
// RootMotionController. The cast is unchecked, so `groups` must point to exactly a vector of
// VexaActionInfoGroup.
void VexaActionInfoGroup::forEachRef(void* groups, const std::function<void(engine::RefBase&)>& fn) {
    for (auto& g : *static_cast<std::vector<VexaActionInfoGroup>*>(groups))
        for (auto& pair : g._arrayAction) {
            fn(pair._target);
            if (pair._info) pair._info->forEachRef(fn);
        }
}

void VexaActionInfoGroup::Name(std::string value) {
    // Setting the same name again leaves descriptions that were named individually untouched. In a
    // group "Run" holding a description "Jump", setting "Run" changes nothing, while setting
    // "Walk" renames both. Only the top node of each description is renamed, not its children.
    if (value == _name) return;
    _name = std::move(value);
    for (auto& pair : _arrayAction)
        if (pair._info) pair._info->name = _name;
}

// ---- Building actions -----------------------------------------------------------------------------------

using VexaCustomAction::VexaAction;
using VexaCustomAction::VexaActionPtr;

// Builds the tree depth first. The sequence branch takes just the children and the name from its
// node, while the other branch hands the whole description to the new action through copyFromInfo.
// Each call builds new actions, so one description can be run several times at once.
VexaActionPtr ActionCustomExtends::covertAction(VexaActionInfo* pAction) {
    if (!pAction) return nullptr;
    // Has to precede the lookups below, which find classes by their registered names. After the
    // first call it costs only a check.
    VexaCustomAction::registerActionTypes();
    VexaActionPtr built;
    if (pAction->selectedAction.name == VexaActionContructor::SequencesName) {
        auto sequence = VexaCustomAction::Sequences::create();
        // A child that is null or builds nothing still adds a null entry, so positions in
        // `_listAction` match those in `listActionInfo`.
        for (auto& child : pAction->listActionInfo)
            sequence->_listAction.push_back(covertAction(child.get()));
        built = sequence;
    } else {
        // Only registered action classes: a kind naming any other type builds nothing.
        const engine::reflect::Type* type = pAction->selectedAction.MainType();
        const engine::reflect::Type* actionType = engine::reflect::Registry::of<VexaAction>();
        // The casts below are unchecked and depend on this test: the named type must have
        // VexaAction as a base. VexaFade passes through VexaFloatAction, while a component type
        // named by mistake stops here.
        if (!type || !actionType || !type->isA(*actionType)) return nullptr;
        std::shared_ptr<void> made = type->makeShared();
        if (!made) return nullptr;
        // `made` points to the start of the complete object and its type is erased. castTo moves
        // the pointer to the VexaAction part, which need not lie at the same address, so casting
        // `made.get()` straight to VexaAction would not be equivalent.
        auto* view = static_cast<VexaAction*>(type->castTo(made.get(), *actionType));
        if (!view) return nullptr;
        // This shared pointer holds the address of the base part but shares ownership with `made`,
        // so the object is destroyed the way makeShared arranged, as its full type.
        built = VexaActionPtr(made, view);
        built->copyFromInfo(*pAction);
    }
    built->setName(pAction->name);
    return built;
}

// Built on the first call and kept for the rest of the program, so references to the list and its
// entries stay valid.
const std::vector<VexaActionContructor>& ActionCustomExtends::actionKinds() {
    static const std::vector<VexaActionContructor> kinds = [] {
        // Each `find` below runs while the list is being built, so the classes have to be
        // registered by now; the list is not filled in later.
        VexaCustomAction::registerActionTypes();
        const std::vector<std::string> transform{"engine::Transform"};
        const std::vector<std::string> colour{"engine::SpriteRenderer", "engine::Renderer", "engine::Light"};
        // The constructor assigns a class to the sequence kind only, so this helper looks up the
        // others. `cls` must match a name given in registerActionTypes, with its namespace, while
        // `name` is just the display name.
        auto kind = [](std::string name, bool local, std::vector<std::string> types, const char* cls) {
            VexaActionContructor k(std::move(name), true, local, std::move(types));
            k.MainType(engine::reflect::Registry::find(cls));
            return k;
        };
        return std::vector<VexaActionContructor>{
            kind("VexaMove", true, transform, "VexaCustomAction::VexaMove"),
            kind("VexaRotate", true, transform, "VexaCustomAction::VexaRotate"),
            kind("VexaScale", false, transform, "VexaCustomAction::VexaScale"),
            kind("VexaColor3F", false, colour, "VexaCustomAction::VexaColor3F"),
            kind("VexaColor4F", false, colour, "VexaCustomAction::VexaColor4F"),
            kind("VexaFade", false, colour, "VexaCustomAction::VexaFade"),
            VexaActionContructor::Sequences(),
        };
    }();
    return kinds;
}

// ---- Registration ---------------------------------------------------------------------------------------

namespace VexaCustomAction {

void registerActionTypes() {
    // The static makes the registration run once, even with several threads calling. Nothing in
    // the lambda may call back into this function, directly or through covertAction or
    // actionKinds, because entering a static's initialisation again from within is undefined.
    static bool done = [] {
        using engine::reflect::Registry;
        using engine::serial::enumeration;
        engine::registerLightTypes();
        const std::string N = "VexaCustomAction::";

        // Each pair carries its own value, so these lists do not depend on the order of the
        // enumerators, unlike the ease names below.
        enumeration<TypeBehaviorAction>({{"TO", TypeBehaviorAction::TO},
                                         {"BY", TypeBehaviorAction::BY},
                                         {"TOandBY", TypeBehaviorAction::TOandBY},
                                         {"FROM", TypeBehaviorAction::FROM}});
        enumeration<TypeAction>({{"NONE", TypeAction::NONE},
                                 {"POSITION", TypeAction::POSITION},
                                 {"ROTATION", TypeAction::ROTATION},
                                 {"FADE", TypeAction::FADE},
                                 {"COLOR", TypeAction::COLOR},
                                 {"SCALE", TypeAction::SCALE},
                                 {"ANIMATION", TypeAction::ANIMATION}});
        {
            // The position in this table is the enumerator's value, so the order must follow
            // EaseCustomType exactly. "linear", for instance, is entry 21 and is registered for
            // the value 21.
            static const char* const names[] = {
                "easeInQuad",      "easeOutQuad",      "easeInOutQuad", "easeInCubic",    "easeOutCubic",
                "easeInOutCubic",  "easeInQuart",      "easeOutQuart",  "easeInOutQuart", "easeInQuint",
                "easeOutQuint",    "easeInOutQuint",   "easeInSine",    "easeOutSine",    "easeInOutSine",
                "easeInExpo",      "easeOutExpo",      "easeInOutExpo", "easeInCirc",     "easeOutCirc",
                "easeInOutCirc",   "linear",           "spring",        "easeInBounce",   "easeOutBounce",
                "easeInOutBounce", "easeInBack",       "easeOutBack",   "easeInOutBack",  "easeInElastic",
                "easeOutElastic",  "easeInOutElastic", "punch"};
            std::vector<std::pair<std::string, EaseCustomType>> eases;
            // 32 is the last index of the 33 names. A new ease needs its name at the matching
            // position and this bound raised with it.
            for (int i = 0; i <= 32; ++i) eases.emplace_back(names[i], static_cast<EaseCustomType>(i));
            enumeration<EaseCustomType>(std::move(eases));
        }
        enumeration<TypeRoot>(
            {{"NONE", TypeRoot::NONE}, {"ANIMATOR", TypeRoot::ANIMATOR}, {"ACTION", TypeRoot::ACTION}});

        // The action classes, so that descriptions can name them.
        namespace reflect = engine::reflect;
        // The names are the ones actionKinds and the sequence kind look up, so a change here needs
        // the same change there. Bases are defined ahead of the classes that name them, and the
        // base links are what the type test in covertAction follows, as from Sequences through
        // VexaActionManager to VexaAction.
        reflect::define<VexaAction>(N + "VexaAction");
        reflect::define<DelayTime>(N + "DelayTime").base<VexaAction>();
        reflect::define<CallFunc>(N + "CallFunc").base<VexaAction>();
        reflect::define<VexaVector3Action>(N + "VexaVector3Action").base<VexaAction>();
        reflect::define<VexaMove>(N + "VexaMove").base<VexaVector3Action>();
        reflect::define<VexaRotate>(N + "VexaRotate").base<VexaVector3Action>();
        reflect::define<VexaScale>(N + "VexaScale").base<VexaVector3Action>();
        reflect::define<VexaColor3F>(N + "VexaColor3F").base<VexaVector3Action>();
        reflect::define<VexaColor4F>(N + "VexaColor4F").base<VexaAction>();
        reflect::define<VexaFloatAction>(N + "VexaFloatAction").base<VexaAction>();
        reflect::define<VexaFade>(N + "VexaFade").base<VexaFloatAction>();
        reflect::define<VexaActionManager>(N + "VexaActionManager").base<VexaAction>();
        reflect::define<Sequences>(N + "Sequences").base<VexaActionManager>();

        // Records the descriptions are made of.
        if (!Registry::find("TypeReflection"))
            enumeration<TypeReflection>({{"None", TypeReflection::None},
                                         {"Method", TypeReflection::Method},
                                         {"Field", TypeReflection::Field},
                                         {"Properties", TypeReflection::Properties}});
        // Shared records are defined only when their name is still unknown, so a definition
        // registered elsewhere is kept.
        if (!Registry::find("VexaMethodInfo"))
            engine::serial::define<VexaMethodInfo>("VexaMethodInfo")
                .field("typeReflection", &VexaMethodInfo::typeReflection)
                .field("methodString", &VexaMethodInfo::methodString)
                .field("componentString", &VexaMethodInfo::componentString)
                .field("target", &VexaMethodInfo::target)
                .field("targetNormal", &VexaMethodInfo::targetNormal);
        if (!Registry::find("VexaType"))
            engine::serial::define<VexaType>("VexaType")
                .field("mainType", &VexaType::mainType)
                .field("assembly", &VexaType::assembly);
        if (!Registry::find("engine::Keyframe"))
            engine::serial::define<engine::Keyframe>("engine::Keyframe")
                .valueType()
                .field("time", &engine::Keyframe::time)
                .field("value", &engine::Keyframe::value)
                .field("inTangent", &engine::Keyframe::inTangent)
                .field("outTangent", &engine::Keyframe::outTangent);
        {
            // Knowing the name is not enough for the curve: the type may be registered without its
            // `keys` field, and then it is defined here with it.
            const engine::reflect::Type* curve = Registry::find("engine::AnimationCurve");
            if (!curve || !curve->field("keys"))
                engine::serial::define<engine::AnimationCurve>("engine::AnimationCurve")
                    .field("keys", &engine::AnimationCurve::keys);
        }
        engine::serial::define<TypeInfoAction>("TypeInfoAction")
            .field("methodInfo", &TypeInfoAction::methodInfo)
            .field("vector3", &TypeInfoAction::vector3)
            .field("color", &TypeInfoAction::color)
            .field("float", &TypeInfoAction::floatValue)
            .field("isMethod", &TypeInfoAction::isMethod);
        engine::serial::define<VexaActionContructor>("VexaActionContructor")
            .field("mainType", &VexaActionContructor::mainType)
            .field("mainComponent", &VexaActionContructor::mainComponent)
            .field("types", &VexaActionContructor::types)
            .field("name", &VexaActionContructor::name)
            .field("enableTwoType", &VexaActionContructor::enableTwoType)
            .field("enableLocal", &VexaActionContructor::enableLocal);
        // `actionParrent` and `onComplete` are left out on purpose of no stored form: links are
        // rebuilt by getAllChilds, and listeners have to be added again after loading.
        engine::serial::define<VexaActionInfo>("VexaActionInfo")
            .field("id", &VexaActionInfo::id)
            .field("timeRepeat", &VexaActionInfo::timeRepeat)
            .field("easeTypePopUp", &VexaActionInfo::easeTypePopUp)
            .field("loopType", &VexaActionInfo::loopType)
            .field("loopTime", &VexaActionInfo::loopTime)
            .field("unitType", &VexaActionInfo::unitType)
            .field("typeInfoIn", &VexaActionInfo::typeInfoIn)
            .field("typeInfoOut", &VexaActionInfo::typeInfoOut)
            .field("layer", &VexaActionInfo::layer)
            .field("unit", &VexaActionInfo::unit)
            .field("realTime", &VexaActionInfo::realTime)
            .field("isEnableBy", &VexaActionInfo::isEnableBy)
            .field("isLocal", &VexaActionInfo::isLocal)
            .field("name", &VexaActionInfo::name)
            .field("selectedAction", &VexaActionInfo::selectedAction)
            .field("targetFrom", &VexaActionInfo::targetFrom)
            .field("infoFrom", &VexaActionInfo::infoFrom)
            .field("targetStep", &VexaActionInfo::targetStep)
            .field("infoStep", &VexaActionInfo::infoStep)
            .field("curveEase", &VexaActionInfo::curveEase)
            .field("easeType", &VexaActionInfo::easeType)
            .field("listActionInfo", &VexaActionInfo::listActionInfo);
        engine::serial::define<VexaActionWithTarget>("VexaActionWithTarget")
            .field("_target", &VexaActionWithTarget::_target)
            .field("_info", &VexaActionWithTarget::_info);
        engine::serial::define<VexaActionInfoGroup>("VexaActionInfoGroup")
            .field("_isDefault", &VexaActionInfoGroup::_isDefault)
            .field("_name", &VexaActionInfoGroup::_name)
            .field("_arrayAction", &VexaActionInfoGroup::_arrayAction);

        // The list of running actions is not a field, so only the descriptions and settings are
        // recorded. `_arrayAction` hides its object handles behind shared pointers, which is why
        // it comes with a function that visits them.
        engine::serial::define<RootMotionController>("RootMotionController")
            .field("_applyDefaultPos", &RootMotionController::_applyDefaultPos)
            .field("defaultPos", &RootMotionController::defaultPos)
            .field("cachePos", &RootMotionController::cachePos)
            .field("_arrayAction", &RootMotionController::_arrayAction)
            .field("enableRootMotion", &RootMotionController::enableRootMotion)
            .field("_beforeRootType", &RootMotionController::_beforeRootType)
            .field("_isLock", &RootMotionController::_isLock)
            .field("_isRunOnRealTime", &RootMotionController::_isRunOnRealTime)
            .field("ignoreActive", &RootMotionController::ignoreActive)
            .field("indexIgnore", &RootMotionController::indexIgnore)
            .refsWithin("_arrayAction", &VexaActionInfoGroup::forEachRef)
            .method("runActionByName", &RootMotionController::runActionByName)
            .method("stopActionByName", &RootMotionController::stopActionByName)
            .method("pauseActionByName", &RootMotionController::pauseActionByName)
            .method("resumeActionByName", &RootMotionController::resumeActionByName)
            .method("onEventAnimator", &RootMotionController::onEventAnimator);
        engine::serial::define<RootMotionCurves>("RootMotionCurves")
            .field("defaultPos", &RootMotionCurves::defaultPos)
            .field("applyRoot", &RootMotionCurves::applyRoot);
        return true;
    }();
    (void)done;
}

}  // namespace VexaCustomAction
