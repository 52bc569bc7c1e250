/*
 * Finds the scene object a message is meant for from the first entry of its object list.
 */
#include "level/message_address.h"

namespace VexaEngine::Space {

MessageAddress addressOf(const MessageGamePlayEvent& e) {
    MessageAddress a;
    if (e._objects.empty()) return a;
    a.present = true;
    const std::any& first = e._objects.front();
    // `any_cast` needs the exact stored type: a pointer stored as a derived component type matches
    // no branch.
    if (auto* o = std::any_cast<engine::SceneObject*>(&first))
        a.object = *o;
    else if (auto* r = std::any_cast<engine::Ref<engine::SceneObject>>(&first))
        a.object = r->get();
    else if (auto* c = std::any_cast<engine::Component*>(&first); c && !engine::isAbsent(*c))
        a.object = &(*c)->sceneObject();
    if (engine::isAbsent(a.object)) a.object = nullptr;
    return a;
}

}  // namespace VexaEngine::Space
