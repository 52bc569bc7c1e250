/*
 * Gives the stock flow nodes their ports and the code that runs behind them. Control is pushed: a
 * flow input does its work and then, except in `Finish`, calls a flow output. Data is pulled: a
 * value output is a function that produces its value on request, and value inputs are read while
 * the node works. The reflective nodes share target lookup and field checks with the tasks, but a
 * failed call or write throws instead of returning a status.
 */
#include "engine/graph/standard_nodes.h"

#include "engine/graph/registry.h"
#include "engine/graph/standard_tasks.h"
#include "engine/reflect/reflect.h"

namespace engine::graph::nodes {
namespace {
std::string needsVariable(const ParamBase& p) {
    return p.isBound() ? std::string() : "\"variable\" must name a variable: {\"var\": \"name\"}";
}

/// Ends the graph when a reflective node cannot do its work: running on would hide the fault.
void failNode(FlowNode& node, const std::string& what) {
    // Always throws, so code after a call to this can rely on the condition that was tested.
    throw ContentError("node \"" + node.id() + "\": " + what);
}
}  // namespace

void OnEvent::registerPorts() {
    out_ = addFlowOutput("Out");
    addValueOutput<std::any>("Value", [this] { return value_; });
}

void OnEvent::onGraphEvent(const GraphEvent& e) {
    if (e.name != event) return;
    // Stored before the flow goes out, because nodes run by that call may read "Value" at once. It
    // stays until the next matching event.
    value_ = e.value;
    out_.call(Flow{});
}

void Finish::registerPorts() {
    success_ = addValueInput<bool>("Success", true);
    addFlowInput("In", [this](Flow) { graph().stop(success_.value()); });
}

void Branch::registerPorts() {
    condition_ = addValueInput<bool>("Condition");
    true_ = addFlowOutput("True");
    false_ = addFlowOutput("False");
    addFlowInput("In", [this](Flow f) { (condition_.value() ? true_ : false_).call(f); });
}

void GetVariable::registerPorts() {
    addValueOutput<std::any>("Value", [this] { return variable.value(); });
}

std::string GetVariable::checkFields() const {
    return needsVariable(variable);
}

void SetVariable::registerPorts() {
    value_ = addValueInput<std::any>("Value");
    out_ = addFlowOutput("Out");
    addFlowInput("In", [this](Flow f) {
        variable.set(value_.value());
        out_.call(f);
    });
}

std::string SetVariable::checkFields() const {
    return needsVariable(variable);
}

void SendEvent::registerPorts() {
    value_ = addValueInput<std::any>("Value");
    out_ = addFlowOutput("Out");
    addFlowInput("In", [this](Flow f) {
        if (global) {
            Graph::sendGlobalEvent(event, value_.value());
        } else if (SceneObject* o = agentObject()) {
            graph::sendEvent(*o, event, value_.value());
        } else {
            // Without an agent object the event enters at the outermost graph, even when this node
            // sits in a nested one.
            Graph* top = &graph();
            while (top->parent()) top = top->parent();
            top->sendEvent(event, value_.value());
        }
        out_.call(f);
    });
}

void CallMethod::registerPorts() {
    int n = arity;
    // A negative arity asks the reflected method for its count. If the type or method is not
    // found, n stays negative and no argument port is made.
    if (n < 0)
        if (const reflect::Type* t = reflect::Registry::find(component))
            if (const reflect::Method* m = t->method(method)) n = static_cast<int>(m->arity);
    // Registering again must not leave the earlier ports in the list, since its size is the
    // argument count of the call.
    args_.clear();
    for (int i = 0; i < n; ++i) args_.push_back(addValueInput<std::any>("Arg" + std::to_string(i)));
    out_ = addFlowOutput("Out");
    addValueOutput<std::any>("Result", [this] { return result_; });
    addFlowInput("In", [this](Flow f) {
        // Looked up on every call, so a component added or removed while the graph runs is taken
        // into account.
        Object* target = tasks::reflectTarget(*this, component);
        if (!target)
            failNode(*this, "the agent has no " + (component.empty() ? std::string("component") : component));
        std::vector<std::any> values;
        values.reserve(args_.size());
        for (auto& a : args_) values.push_back(a.value());
        bool called = false;
        try {
            called = reflect::invokeMethod(*target, method, values, &result_);
        } catch (const reflect::ReflectError& e) {
            failNode(*this, e.what());
        }
        if (!called)
            failNode(*this,
                     "no method \"" + method + "\" taking " + std::to_string(values.size()) + " argument(s)");
        out_.call(f);
    });
}

std::string CallMethod::checkFields() const {
    // The agent's type is unknown before the graph runs, so nothing else could tell how many
    // argument ports to make.
    if (component.empty() && arity < 0) return "a call on the agent itself gives its \"arity\"";
    return tasks::checkReflected(component, method, false, arity);
}

void GetProperty::registerPorts() {
    addValueOutput<std::any>("Value", [this] {
        Object* target = tasks::reflectTarget(*this, component);
        // A missing target reads as an empty value here, whereas `SetProperty` fails on it.
        return target ? reflect::getMember(*target, property) : std::any{};
    });
}

std::string GetProperty::checkFields() const {
    return tasks::checkReflected(component, property, true, 0);
}

void SetProperty::registerPorts() {
    value_ = addValueInput<std::any>("Value");
    out_ = addFlowOutput("Out");
    addFlowInput("In", [this](Flow f) {
        Object* target = tasks::reflectTarget(*this, component);
        bool ok = false;
        try {
            // With no target the "Value" input is not read at all; ok stays false and the check
            // below reports it.
            ok = target && reflect::setMember(*target, property, value_.value());
        } catch (const reflect::ReflectError& e) {
            failNode(*this, e.what());
        }
        if (!ok) failNode(*this, "cannot write \"" + property + "\"");
        out_.call(f);
    });
}

std::string SetProperty::checkFields() const {
    return tasks::checkReflected(component, property, true, 0);
}

void Compare::registerPorts() {
    a_ = addValueInput<std::any>("A");
    b_ = addValueInput<std::any>("B");
    addValueOutput<bool>("Result", [this] { return compareValues(a_.value(), b_.value(), op); });
}

Steps Wait::invoke(float seconds) {
    // The time is added after the coroutine resumes. With 1.0 seconds and steps of 0.4, t goes
    // 0.4, 0.8, 1.2 and the wait ends after three steps; zero or less ends it without waiting.
    for (float t = 0; t < seconds; t += deltaTime()) co_await nextStep();
}

}  // namespace engine::graph::nodes
