// Control nodes of flow graphs: a random branch, a counted loop, switches on a number, a text and an object's
// tag, and the lookup of the node that splits a value type into its parts. Ports are listed as kind "name"
// (type), with the id after a colon where it differs from the name; authored graphs connect by those ids.
#pragma once
#include <string>
#include <typeindex>
#include <vector>

#include "engine/graph/flow_graph.h"
#include "engine/graph/registry.h"

namespace engine::graph {

/// Flow in "In": a random v in ["Min" (float, 0), "Max" (float, 1)], both ends included; v ≤ "Percentage"
/// (float) goes on through "Success":"Out", else through "Failure".
class Chance : public FlowNode {
public:
    void registerPorts() override;

private:
    ValueInput<float> percentage_, min_, max_;
    FlowOutput success_, failure_;
};

/// Flow in "In" runs "Do" for Index = "First" (int), "First" + step, ... while below "Last":"Loops" (int),
/// step being the larger of |"Step"| (int, 1) and 1; "reverse" counts down from "Last" − 1 while at or above
/// "First". The bound ahead is read before every pass. Then "Done". Flow in "Break", or a break inside the
/// body, ends the loop after the pass that runs. Value out "Index" (int). An index that would leave the int
/// range ends the loop.
class ForLoop : public FlowNode {
public:
    bool reverse = false;
    void registerPorts() override;

private:
    void run(Flow flow);

    int current_ = 0;
    bool broken_ = false;
    ValueInput<int> first_, last_, step_;
    FlowOutput do_, done_;
};

/// Flow in "In": every entry of "intCases" equal to "Value":"Index" (int) calls its output (named by the
/// number, id its position "0", "1", ...), in order; none matching calls "Default".
class SwitchIntCustom : public FlowNode {
public:
    std::vector<int> intCases;
    void registerPorts() override;

private:
    ValueInput<int> value_;
    std::vector<FlowOutput> cases_;
    FlowOutput default_;
};

/// Flow in "In": every entry of "comparisonOutputs" equal to "Value" (text) ignoring case calls its output
/// (named by the text in double quotes, id its position), in order; none matching, or no value, calls
/// "Default".
class SwitchString : public FlowNode {
public:
    std::vector<std::string> comparisonOutputs;
    void registerPorts() override;

private:
    ValueInput<std::any> value_;
    std::vector<FlowOutput> cases_;
    FlowOutput default_;
};

/// Flow in "In": every name of "_tagNames" equal to the tag of "Value" (scene object) calls its output (named
/// by the tag, id its position), in order. No default: without a match the flow ends here.
class SwitchTag : public FlowNode {
public:
    std::vector<std::string> _tagNames;
    void registerPorts() override;

private:
    ValueInput<Ref<SceneObject>> value_;
    std::vector<FlowOutput> cases_;
};

/// The base of nodes that split a value into its parts. Each such node type is registered with the value
/// type it splits, so that finding the node for a type is one lookup.
class ExtractorNode : public FlowNode {
public:
    /// The node type that splits values of `valueType`, or null.
    static const ElementType* GetExtractorType(std::type_index valueType);
    /// Registers `Node` (a flow node deriving from ExtractorNode) under `name` as the extractor of `Value`;
    /// a later registration for the same value type replaces the earlier one.
    template <class Node, class Value>
    static ElementTypeBuilder<Node> registerExtractor(std::string name) {
        static_assert(std::is_base_of_v<ExtractorNode, Node>);
        auto builder = registerType<Node>(std::move(name));
        mapExtractor(typeid(Value), typeid(Node));
        return builder;
    }

protected:
    ExtractorNode() = default;
    ExtractorNode(const ExtractorNode& other) : FlowNode(other) {}

private:
    static void mapExtractor(std::type_index valueType, std::type_index nodeType);
};

/// Registers the control nodes with the graph reader; calling it again does nothing.
void registerControlNodes();

}  // namespace engine::graph
