// The flow nodes the runtime brings, registered under their class names. Ports are listed as
// kind "name" (type); fields in quotes. Reflective nodes reach the agent's component of a reflected type
// ("component"; the agent itself when empty) through engine::reflect.
#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/graph/flow_graph.h"

namespace engine::graph::nodes {

/// Entry: flow out "Out" when the graph starts.
class Start : public FlowNode {
public:
    void registerPorts() override { out_ = addFlowOutput("Out"); }

protected:
    void onFlowStart() override { out_.call(Flow{}); }

private:
    FlowOutput out_;
};

/// Entry: flow out "Out" at every step of the graph.
class Update : public FlowNode {
public:
    Update() { wantUpdates(); }
    void registerPorts() override { out_ = addFlowOutput("Out"); }

protected:
    void onUpdate() override { out_.call(Flow{}); }

private:
    FlowOutput out_;
};

/// Entry: flow out "Out" when the event "event" reaches the graph; value out "Value" (any) is its value.
class OnEvent : public FlowNode {
public:
    OnEvent() { receiveEvents(); }
    std::string event;
    void registerPorts() override;

protected:
    void onGraphEvent(const GraphEvent& e) override;

private:
    FlowOutput out_;
    std::any value_;
};

/// Flow in "In" ends the graph with value in "Success" (bool, true).
class Finish : public FlowNode {
public:
    void registerPorts() override;

private:
    ValueInput<bool> success_;
};

/// Flow in "In" goes on through "True" or "False" by value in "Condition" (bool).
class Branch : public FlowNode {
public:
    void registerPorts() override;

private:
    ValueInput<bool> condition_;
    FlowOutput true_, false_;
};

/// Value out "Value" (any): the variable "variable".
class GetVariable : public FlowNode {
public:
    Param<std::any> variable;
    void registerPorts() override;
    std::string checkFields() const override;
};

/// Flow in "In" writes value in "Value" (any) to the variable "variable", then flow out "Out".
class SetVariable : public FlowNode {
public:
    Param<std::any> variable;
    void registerPorts() override;
    std::string checkFields() const override;

private:
    ValueInput<std::any> value_;
    FlowOutput out_;
};

/// Flow in "In" sends the event "event" with value in "Value" (any) to the graphs on the agent's object (to
/// every graph when "global"), then flow out "Out".
class SendEvent : public FlowNode {
public:
    std::string event;
    bool global = false;
    void registerPorts() override;

private:
    ValueInput<std::any> value_;
    FlowOutput out_;
};

/// Flow in "In" calls "method" with value ins "Arg0", "Arg1", ... (any; as many as the method takes, or
/// "arity" when the component is the agent itself), then flow out "Out"; value out "Result" (any) is what
/// the last call returned. A call that fails ends the graph with failure.
class CallMethod : public FlowNode {
public:
    std::string component, method;
    int arity = -1;
    void registerPorts() override;
    std::string checkFields() const override;

private:
    std::vector<ValueInput<std::any>> args_;
    FlowOutput out_;
    std::any result_;
};

/// Value out "Value" (any): the field or property "property".
class GetProperty : public FlowNode {
public:
    std::string component, property;
    void registerPorts() override;
    std::string checkFields() const override;
};

/// Flow in "In" writes value in "Value" (any) to the field or property "property", then flow out "Out".
/// A write that fails ends the graph with failure.
class SetProperty : public FlowNode {
public:
    std::string component, property;
    void registerPorts() override;
    std::string checkFields() const override;

private:
    ValueInput<std::any> value_;
    FlowOutput out_;
};

/// Value out "Result" (bool): value ins "A" and "B" (any) compared by "op".
class Compare : public FlowNode {
public:
    CompareOp op = CompareOp::Equal;
    void registerPorts() override;

private:
    ValueInput<std::any> a_, b_;
};

/// Latent: waits value in "Seconds" (float) of the graph's time, then flow out "Out".
class Wait : public LatentAction<float> {
public:
    Wait() : LatentAction({"Seconds"}) {}

protected:
    Steps invoke(float seconds) override;
};

}  // namespace engine::graph::nodes
