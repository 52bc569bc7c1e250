// Runs one mission check or daily-mission condition: a fresh copy of a flow graph on an owner's object and
// blackboard, reporting the graph's success to a callback (before `runGraph` returns when the graph ends at
// once).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/graph/graph.h"
#include "engine/graph/owner.h"

namespace VexaEngine::Space {

class MissionItemInstanced;

class VexaNode {
public:
    VexaNode() = default;
    /// The running copy belongs to the node's callback, which must not outlive it: a node that goes away
    /// ends its copy without a report.
    VexaNode(const VexaNode&) = delete;
    VexaNode& operator=(const VexaNode&) = delete;
    ~VexaNode();

    /// The graph to run: a mission's `checkComplete` or a daily module's condition.
    std::shared_ptr<engine::graph::Graph> flow;
    /// The mission the check belongs to (the result screen sets it).
    std::shared_ptr<MissionItemInstanced> misson;
    bool isSuccess = false;
    std::function<void(VexaNode&)> onFinishEvent;
    /// The running copy.
    std::shared_ptr<engine::graph::Graph> currentInstance;
    /// Whose object is the agent, whose blackboard the copy uses and whose graph is the copy's parent.
    engine::Ref<engine::graph::GraphOwner> owner;

    /// Starts a copy of `flow`; when `pVarFlow` is not empty the copy is put on the blackboard under that
    /// name. Without a graph the node reports failure at once.
    void runGraph(std::function<void(VexaNode&)> pFinish, const std::string& pVarFlow);
    /// The copy's completion: keeps the result and calls `onFinishEvent`.
    void onFinish(bool pBool);
};

}  // namespace VexaEngine::Space
