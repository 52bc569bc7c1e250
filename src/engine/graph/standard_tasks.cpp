/*
 * Carries out the stock action and condition tasks. Instant actions do everything in `onExecute`
 * and end there, while the waiting ones stay running until time passes or an event arrives.
 * Reflective tasks check their names through `checkReflected`, then find the live object through
 * `reflectTarget` each time they start. When the work fails they log the reason and end with
 * failure, so the tree can react and the graph goes on.
 */
#include "engine/graph/standard_tasks.h"

#include "engine/graph/registry.h"
#include "engine/reflect/reflect.h"
#include "engine/util/log.h"

namespace engine::graph::tasks {
namespace {
void reportFailure(const GraphElement& e, const std::string& what) {
    Log::error("graph \"" + e.graph().name() + "\", task " + e.elementType().name() + ": " + what);
}

Graph& topOf(Graph& g) {
    Graph* top = &g;
    while (top->parent()) top = top->parent();
    return *top;
}
}  // namespace

Object* reflectTarget(const GraphElement& element, std::string_view typeName) {
    if (typeName.empty()) return element.agent();
    SceneObject* object = element.agentObject();
    const reflect::Type* type = reflect::Registry::find(typeName);
    if (!object || !type) return nullptr;
    // The first living component that the type accepts wins, in the object's own order. The
    // pointer returned does not own the component.
    for (auto& c : object->components())
        if (c->alive() && type->fromObject(c.get())) return c.get();
    return nullptr;
}

std::string checkReflected(std::string_view typeName, std::string_view member, bool property, int arity) {
    if (member.empty()) return property ? "no property is named" : "no method is named";
    // An empty result means no error was found, so a wrong member name on the agent itself shows
    // up only when the task runs.
    if (typeName.empty()) return {};  // the agent's own type is known only when the graph runs
    const reflect::Type* type = reflect::Registry::find(typeName);
    if (!type) return "unknown component type \"" + std::string(typeName) + "\"";
    if (property) {
        if (!type->field(member) && !type->property(member))
            return std::string(typeName) + " has no field or property \"" + std::string(member) + "\"";
        return {};
    }
    // A negative arity looks the method up by name alone; otherwise name and count must both fit.
    // A missing "open" with arity 2 gives an error ending in "taking 2 argument(s)".
    const reflect::Method* m =
        arity < 0 ? type->method(member) : type->method(member, static_cast<std::size_t>(arity));
    if (!m)
        return std::string(typeName) + " has no method \"" + std::string(member) + "\"" +
               (arity < 0 ? std::string() : " taking " + std::to_string(arity) + " argument(s)");
    return {};
}

void Wait::onExecute() {
    // `onUpdate` is first called on the tick after the start, so a wait of zero or less has to end
    // here to take no extra tick.
    if (seconds.value() <= 0) endAction(true);
}

void Wait::onUpdate() {
    if (elapsedTime() >= seconds.value()) endAction(true);
}

void WaitEvent::onGraphEvent(const GraphEvent& e) {
    // Events can arrive while the task is idle; those must neither write the variable nor count
    // for a later run.
    if (!isRunning() || e.name != event.value()) return;
    if (value.isBound()) value.set(e.value);
    endAction(true);
}

void SendEvent::onExecute() {
    const std::string name = event.value();
    if (global)
        Graph::sendGlobalEvent(name, value.value());
    else if (SceneObject* o = agentObject())
        graph::sendEvent(*o, name, value.value());
    else
        topOf(graph()).sendEvent(name, value.value());
    endAction(true);
}

std::string CallMethod::checkFields() const {
    // The number of authored arguments selects the method, so a wrong count is reported as a
    // missing method.
    return checkReflected(component, method, false, static_cast<int>(arguments.size()));
}

void CallMethod::onExecute() {
    Object* target = reflectTarget(*this, component);
    if (!target) {
        reportFailure(*this,
                      "the agent has no " + (component.empty() ? std::string("component") : component));
        endAction(false);
        return;
    }
    std::vector<std::any> args;
    args.reserve(arguments.size());
    for (auto& a : arguments) args.push_back(a.value());
    // The result lands in a local first, so a failed call leaves the bound variable untouched.
    std::any out;
    try {
        if (!reflect::invokeMethod(*target, method, args, &out)) {
            reportFailure(
                *this, "no method \"" + method + "\" taking " + std::to_string(args.size()) + " argument(s)");
            endAction(false);
            return;
        }
    } catch (const reflect::ReflectError& e) {
        reportFailure(*this, e.what());
        endAction(false);
        return;
    }
    if (result.isBound()) result.set(out);
    endAction(true);
}

std::string GetProperty::checkFields() const {
    return checkReflected(component, property, true, 0);
}

void GetProperty::onExecute() {
    Object* target = reflectTarget(*this, component);
    std::any v = target ? reflect::getMember(*target, property) : std::any{};
    // An empty value counts as a failed read, and "value" keeps what it held.
    if (!target || !v.has_value()) {
        reportFailure(*this, "cannot read \"" + property + "\"");
        endAction(false);
        return;
    }
    value.set(v);
    endAction(true);
}

std::string SetProperty::checkFields() const {
    return checkReflected(component, property, true, 0);
}

void SetProperty::onExecute() {
    Object* target = reflectTarget(*this, component);
    bool ok = false;
    try {
        ok = target && reflect::setMember(*target, property, value.value());
    } catch (const reflect::ReflectError& e) {
        reportFailure(*this, e.what());
        // Ends here so that the general message below is not logged as well.
        endAction(false);
        return;
    }
    if (!ok) reportFailure(*this, "cannot write \"" + property + "\"");
    endAction(ok);
}

void CheckEvent::onGraphEvent(const GraphEvent& e) {
    if (e.name != event.value()) return;
    if (value.isBound()) value.set(e.value);
    // The flag is kept until the next check. Two events before one check give a single true
    // answer, with the value of the second.
    reportTrueOnce();
}

void CheckVariable::onGraphStarted() {
    // Only a literal can be converted ahead of time; a bound value may change and is read at each
    // check. With literal 5, op `Greater` and a variable holding 7, the check compares 7 > 5
    // directly.
    number_ = !value.isBound() && detail::quickNumber(value.literal(), literal_);
}

std::string CheckVariable::checkFields() const {
    return variable.isBound() ? std::string() : "\"variable\" must name a variable: {\"var\": \"name\"}";
}

}  // namespace engine::graph::tasks
