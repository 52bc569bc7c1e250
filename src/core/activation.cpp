/*
 * Switches groups of objects or colliders on and off. DelayActive starts one routine per group
 * when enabled and cancels those still waiting when disabled, while ActiveGroupComponent acts at
 * once on the groups matching an id.
 */
#include "core/activation.h"

#include "engine/reflect/reflect.h"

namespace VexaEngine::Space {

void DelayActive::onEnable() {
    // With a delay of 0.2 and three groups, the waits are 0, 0.2 and 0.4 seconds.
    for (std::size_t i = 0; i < groups.size(); ++i) startRoutine(activateLater(i, delay * static_cast<float>(i)));
}

void DelayActive::onDisable() {
    // Activations still waiting from this enable would undo the deactivation below.
    stopAllRoutines();
    for (auto& group : groups)
        for (auto& object : group.objects)
            if (object) object->setActive(false);
}

engine::Routine DelayActive::activateLater(std::size_t group, float wait) {
    co_await engine::waitSeconds(wait);
    // The routine keeps an index, not a reference, because the list may have shrunk during the
    // wait.
    if (group >= groups.size()) co_return;
    for (auto& object : groups[group].objects)
        if (object) object->setActive(true);
}

}  // namespace VexaEngine::Space

namespace VexaEngine::Tools {

void ActiveGroupComponent::enableComponents(const std::string& pID, bool pBool) {
    for (auto& group : groups) {
        // The search goes on after a match, so groups sharing an id switch together; an unknown id
        // does nothing.
        if (group.id != pID) continue;
        for (auto& collider : group.components)
            if (collider) collider->setEnabled(pBool);
    }
}

void ActiveGroupComponent::enableComponents(const std::string& pID) { enableComponents(pID, true); }

void ActiveGroupComponent::disableComponents(const std::string& pID) { enableComponents(pID, false); }

}  // namespace VexaEngine::Tools

namespace {
const bool registered = [] {
    using namespace engine::reflect;
    using VexaEngine::Space::DelayActive;
    using VexaEngine::Tools::ActiveGroupComponent;
    using VexaEngine::Tools::ComponentGroup;
    define<DelayActive>("VexaEngine::Space::DelayActive")
        .field("delay", &DelayActive::delay)
        .field("groups", &DelayActive::groups);
    // Described before the component whose list holds it.
    define<ComponentGroup>("VexaEngine::Tools::ComponentGroup")
        .field("id", &ComponentGroup::id)
        .field("components", &ComponentGroup::components);
    // enableComponents is overloaded, so the casts choose which version each registration means.
    define<ActiveGroupComponent>("VexaEngine::Tools::ActiveGroupComponent")
        .field("groups", &ActiveGroupComponent::groups)
        .method("enableComponents",
                static_cast<void (ActiveGroupComponent::*)(const std::string&, bool)>(
                    &ActiveGroupComponent::enableComponents))
        .method("enableComponents", static_cast<void (ActiveGroupComponent::*)(const std::string&)>(
                                        &ActiveGroupComponent::enableComponents))
        .method("disableComponents", &ActiveGroupComponent::disableComponents);
    return true;
}();
}  // namespace
