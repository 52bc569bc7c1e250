// The tasks the runtime brings, registered under their class names. Authored fields in quotes; the
// reflective ones reach the agent's component of a reflected type ("component", a namespace-qualified name;
// the agent itself when empty) through engine::reflect.
#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/graph/task.h"

namespace engine::graph::tasks {

/// Runs for "seconds" of the graph's time, then succeeds.
class Wait : public ActionTask {
public:
    Param<float> seconds{1.0f};

protected:
    void onExecute() override;
    void onUpdate() override;
};

/// Runs until the event "event" reaches the graph, then succeeds; its value goes to "value" when bound.
class WaitEvent : public ActionTask {
public:
    WaitEvent() { receiveEvents(); }
    Param<std::string> event;
    Param<std::any> value;

protected:
    void onGraphEvent(const GraphEvent& e) override;
};

/// Sends the event "event" with "value" to the graphs on the agent's object (to every graph when
/// "global"), then succeeds.
class SendEvent : public ActionTask {
public:
    Param<std::string> event;
    Param<std::any> value;
    bool global = false;

protected:
    void onExecute() override;
};

/// Calls "method" with "arguments"; its result goes to "result" when bound. Fails when the component is
/// missing or the call does not fit.
class CallMethod : public ActionTask {
public:
    std::string component, method;
    std::vector<Param<std::any>> arguments;
    Param<std::any> result;
    std::string checkFields() const override;

protected:
    void onExecute() override;
};

/// Reads the field or property "property" into "value".
class GetProperty : public ActionTask {
public:
    std::string component, property;
    Param<std::any> value;
    std::string checkFields() const override;

protected:
    void onExecute() override;
};

/// Writes "value" to the field or property "property".
class SetProperty : public ActionTask {
public:
    std::string component, property;
    Param<std::any> value;
    std::string checkFields() const override;

protected:
    void onExecute() override;
};

/// True once for every time the event "event" has reached the graph since the last check (the value of the
/// last one goes to "value" when bound).
class CheckEvent : public ConditionTask {
public:
    CheckEvent() { receiveEvents(); }
    Param<std::string> event;
    Param<std::any> value;

protected:
    bool onCheck() override { return false; }
    void onGraphEvent(const GraphEvent& e) override;
};

/// Compares the variable "variable" with "value" by "op" (numbers as numbers, texts as texts).
class CheckVariable : public ConditionTask {
    // What a check reads first sits first.
    bool number_ = false;
    double literal_ = 0;

public:
    CompareOp op = CompareOp::Equal;
    Param<std::any> variable;
    Param<std::any> value;
    std::string checkFields() const override;

protected:
    void onGraphStarted() override;
    bool onCheck() override {
        if (!number_) return compareValues(*variable.peek(), *value.peek(), op);
        // A number written in the graph is read once, when the graph starts.
        double x;
        if (!detail::quickNumber(*variable.peek(), x))
            return compareValues(*variable.peek(), *value.peek(), op);
        switch (op) {
            case CompareOp::Equal:
                return x == literal_;
            case CompareOp::NotEqual:
                return x != literal_;
            case CompareOp::Less:
                return x < literal_;
            case CompareOp::LessOrEqual:
                return x <= literal_;
            case CompareOp::Greater:
                return x > literal_;
            case CompareOp::GreaterOrEqual:
                return x >= literal_;
        }
        return false;
    }
};

/// The agent's component of the reflected type `typeName` (the agent itself when empty), or null.
Object* reflectTarget(const GraphElement& element, std::string_view typeName);
/// Why a reflective member cannot be reached: an unknown type or member; empty when it can. `arity` below 0
/// accepts any number of arguments; `property` asks for a field or property instead of a method.
std::string checkReflected(std::string_view typeName, std::string_view member, bool property, int arity);

}  // namespace engine::graph::tasks
