#include "presentation/actions/action_info.h"

#include <algorithm>

namespace {

template <class T>
void reread(const TypeInfoAction& info, T& stored) {
    if (!info.isMethod) return;
    T read = stored;
    if (info.methodInfo.getValue(read)) stored = read;
}

}  // namespace

// ---- TypeInfoAction -------------------------------------------------------------------------------------

engine::Vector3 TypeInfoAction::Vector3() {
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
    if (name == SequencesName) MainType(engine::reflect::Registry::find("VexaCustomAction::Sequences"));
}

VexaActionContructor VexaActionContructor::Sequences() {
    return VexaActionContructor(SequencesName, false, false, {"VexaAllType"});
}

// ---- VexaActionInfo -------------------------------------------------------------------------------------

void VexaActionInfo::init() {
    infoFrom = TypeInfoAction{};
    infoStep = TypeInfoAction{};
    selectedAction = VexaActionContructor::Sequences();
    name = "None";
    curveEase =
        std::make_shared<engine::AnimationCurve>(std::vector<engine::Keyframe>{{0, 0, 1, 1}, {1, 1, 1, 1}});
}

void VexaActionInfo::init(VexaActionContructor select) {
    init();
    selectedAction = std::move(select);
}

std::vector<VexaActionInfo*> VexaActionInfo::getAllChilds() {
    std::vector<VexaActionInfo*> all;
    for (auto& child : listActionInfo) {
        if (!child) continue;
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

bool VexaActionInfo::isChild(const VexaActionInfo* pParrent) const {
    for (const VexaActionInfo* p = actionParrent;; p = p->actionParrent) {
        if (p == pParrent) return true;
        if (!p) return false;
    }
}

bool VexaActionInfo::removeActionChild(const VexaActionInfo* pAction) {
    auto it = std::find_if(listActionInfo.begin(), listActionInfo.end(),
                           [&](const auto& c) { return c.get() == pAction; });
    if (it != listActionInfo.end()) {
        listActionInfo.erase(it);
        return true;
    }
    for (auto c = listActionInfo.rbegin(); c != listActionInfo.rend(); ++c)
        if (*c && (*c)->removeActionChild(pAction)) return true;
    return false;
}

void VexaActionInfo::editActionChild(int pID, std::shared_ptr<VexaActionInfo> pAction) {
    for (auto c = listActionInfo.rbegin(); c != listActionInfo.rend(); ++c)
        if (*c && (*c)->id == pID) {
            *c = std::move(pAction);
            return;
        }
}

// ---- VexaActionInfoGroup --------------------------------------------------------------------------------

void VexaActionInfoGroup::Name(std::string value) {
    if (value == _name) return;
    _name = std::move(value);
    for (auto& pair : _arrayAction)
        if (pair._info) pair._info->name = _name;
}
