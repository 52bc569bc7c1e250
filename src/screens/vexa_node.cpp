/*
 * Runs a private clone of a flow graph and passes its result to a stored callback. `runGraph`
 * stores the callback before anything can finish, so a missing graph and one that ends at once
 * report the same way, through `onFinish`.
 */
#include "screens/vexa_node.h"

#include "core/scene_object_extensions.h"

namespace VexaEngine::Space {

VexaNode::~VexaNode() {
    // The completion lambda holds a bare `this`, so a copy still running must not complete after
    // the node is gone.
    if (currentInstance && currentInstance->isRunning()) currentInstance->abandon();
}

void VexaNode::runGraph(std::function<void(VexaNode&)> pFinish, const std::string& pVarFlow) {
    onFinishEvent = std::move(pFinish);
    if (!flow) {
        onFinish(false);
        return;
    }
    engine::graph::GraphOwner* agent = owner.get();
    currentInstance = flow->clone();
    engine::graph::Blackboard* blackboard = agent ? &agent->blackboard() : nullptr;
    if (!pVarFlow.empty())
        Tools::OrvellineUlities::AddVariablesExtension(blackboard, pVarFlow, currentInstance);
    // Hold the copy here: a graph that ends inside `start` may be released by whoever the callback tells.
    std::shared_ptr<engine::graph::Graph> running = currentInstance;
    running->start(
        agent, blackboard, true, [this](bool pSuccess) { onFinish(pSuccess); },
        agent ? agent->graph() : nullptr);
}

void VexaNode::onFinish(bool pBool) {
    isSuccess = pBool;
    if (onFinishEvent) onFinishEvent(*this);
}

}  // namespace VexaEngine::Space
