#include "engine/object/event_hook.h"

#include "engine/reflect/reflect.h"
#include "engine/util/log.h"

namespace engine::detail {

void invokePersistentCall(const PersistentCall& call, std::vector<std::any>& eventArguments) {
    Object* target = call.target.object();
    if (!target) return;
    std::vector<std::any> fixed;
    std::vector<std::any>& args = call.passEventArguments ? eventArguments : (fixed = call.arguments);
    try {
        if (!reflect::invokeMethod(*target, call.method, args))
            Log::error("EventHook: '" + target->name() + "' has no method " + call.method + " taking " +
                       std::to_string(args.size()) + " argument(s)");
    } catch (const reflect::ReflectError& e) {
        Log::error("EventHook: " + call.method + " on '" + target->name() + "': " + e.what());
    }
}

}  // namespace engine::detail
