// The animator as content writes it: a controller described in place.
#include <map>

#include "engine/anim/animator.h"
#include "engine/serial/codec.h"

namespace engine {

namespace {
// Matching is exact and case-sensitive, so "Bool" is found and "bool" is not. A value that is not
// a string, or a name missing from `names`, goes to `c.fail` with its JSON text in the message.
template <class E>
E enumOf(serial::ReadContext& c, const serial::Json& j, const std::map<std::string, E>& names) {
    if (!j.is_string() || !names.count(j.get<std::string>())) c.fail("unknown name " + j.dump());
    return names.at(j.get<std::string>());
}

// Lenient on purpose of the fallback: a missing key or a value of another type, such as the string
// "2", gives `fallback` and reports nothing.
float number(const serial::Json& j, const char* key, float fallback) {
    return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

// Works like `number`, with the empty string as the fallback.
std::string text(const serial::Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Serves both a state's own transitions and the any-state ones. Anything but an array gives an
// empty list, and the written order is kept.
std::vector<AnimatorTransition> readTransitions(serial::ReadContext& c, const serial::Json& j) {
    static const std::map<std::string, AnimatorConditionMode> modes{
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    std::vector<AnimatorTransition> out;
    if (!j.is_array()) return out;
    for (auto& t : j) {
        AnimatorTransition made;
        made.destination = text(t, "destination");
        if (t.contains("conditions"))
            for (auto& k : t["conditions"]) {
                AnimatorCondition cond;
                cond.parameter = text(k, "parameter");
                // Without a "mode" the condition stays at `If`; a mode that is present but unknown
                // is a failure.
                if (k.contains("mode")) cond.mode = enumOf(c, k["mode"], modes);
                // The cast drops the fraction, so a threshold written as 2.7 becomes 2.
                cond.threshold = static_cast<int>(number(k, "threshold", 0));
                made.conditions.push_back(cond);
            }
        // Only a real JSON boolean counts here: 1 or "true" leaves the exit time switched off.
        made.hasExitTime =
            t.contains("hasExitTime") && t["hasExitTime"].is_boolean() && t["hasExitTime"].get<bool>();
        made.exitTime = number(t, "exitTime", 1);
        out.push_back(std::move(made));
    }
    return out;
}

// Reader for the codec registered below. `out` arrives untyped and must point to a
// `shared_ptr<const AnimatorController>`, the type the codec is registered for. The controller is
// filled while still mutable and assigned to the target in the last statement, so the target never
// holds a half-read one.
void readController(serial::ReadContext& c, const serial::Json& j, void* out) {
    if (!j.is_object()) c.fail("expected an animator controller, got " + serial::detail::kindOf(j));
    static const std::map<std::string, AnimatorParameterType> types{
        {"Bool", AnimatorParameterType::Bool},
        {"Int", AnimatorParameterType::Int},
        {"Trigger", AnimatorParameterType::Trigger}};
    auto made = std::make_shared<AnimatorController>();
    if (j.contains("parameters"))
        for (auto& p : j["parameters"]) {
            AnimatorParameter parameter;
            parameter.name = text(p, "name");
            // A parameter without a "type" stays a trigger. Both defaults are read whatever the
            // type is.
            if (p.contains("type")) parameter.type = enumOf(c, p["type"], types);
            parameter.defaultBool = p.contains("defaultBool") && p["defaultBool"].get<bool>();
            parameter.defaultInt = static_cast<int>(number(p, "defaultInt", 0));
            made->parameters.push_back(parameter);
        }
    made->defaultState = text(j, "defaultState");
    if (j.contains("states"))
        for (auto& s : j["states"]) {
            // Root velocity and behaviours are not read from content, so they keep the defaults of
            // `AnimatorState`.
            AnimatorState state;
            state.name = text(s, "name");
            state.length = number(s, "length", 1);
            state.loop = s.contains("loop") && s["loop"].get<bool>();
            state.speed = number(s, "speed", 1);
            if (s.contains("events"))
                for (auto& e : s["events"]) {
                    AnimationEvent event;
                    event.functionName = text(e, "functionName");
                    event.stringParameter = text(e, "stringParameter");
                    event.floatParameter = number(e, "floatParameter", 0);
                    event.intParameter = static_cast<int>(number(e, "intParameter", 0));
                    event.time = number(e, "time", 0);
                    // Events stay in the order they are written; nothing here sorts them by time.
                    state.events.push_back(event);
                }
            if (s.contains("transitions")) state.transitions = readTransitions(c, s["transitions"]);
            // Order matters: with an empty `defaultState` the first state in this list is the
            // default one.
            made->states.push_back(std::move(state));
        }
    if (j.contains("anyStateTransitions"))
        made->anyStateTransitions = readTransitions(c, j["anyStateTransitions"]);
    *static_cast<std::shared_ptr<const AnimatorController>*>(out) = std::move(made);
}
}  // namespace

// The static initialiser runs once, so calling this again registers nothing twice.
void registerAnimatorTypes() {
    static bool done = [] {
        // The codec is keyed by the exact type of `Animator::controller_`, const included. If the
        // field's type changes, this key and the cast at the end of `readController` have to
        // change with it.
        serial::addCodec(typeid(std::shared_ptr<const AnimatorController>),
                         serial::Codec{"engine::AnimatorController", readController, {}});
        serial::define<Animator>("engine::Animator").field("controller", &Animator::controller_);
        return true;
    }();
    (void)done;
}

}  // namespace engine
