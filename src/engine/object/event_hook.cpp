/*
 * Carries out one editor-wired call: resolves the weak target, picks the event's or the fixed
 * arguments and calls the method by name through reflection, logging a missing method or a
 * reflection error instead of passing it on.
 */
#include "engine/object/event_hook.h"

#include "engine/object/scene_object.h"
#include "engine/reflect/reflect.h"
#include "engine/util/log.h"

namespace engine::detail {

void invokePersistentCall(const PersistentCall& call, std::vector<std::any>& eventArguments) {
    Object* target = call.target.object();
    if (!target) return;
    auto* component = dynamic_cast<Component*>(target);
    const std::string who = component && component->isActiveAndEnabled() ? component->sceneObject().name()
                                                                          : target->name();
    std::vector<std::any> fixed;
    // `fixed` is filled only for fixed arguments, as `call` is const; event arguments are passed
    // on uncopied.
    std::vector<std::any>& args = call.passEventArguments ? eventArguments : (fixed = call.arguments);
    try {
        if (!reflect::invokeMethod(*target, call.method, args))
            Log::error("EventHook: '" + who + "' has no method " + call.method + " taking " +
                       std::to_string(args.size()) + " argument(s)");
    } catch (const reflect::ReflectError& e) {
        Log::error("EventHook: " + call.method + " on '" + who + "': " + e.what());
    }
}

}  // namespace engine::detail
