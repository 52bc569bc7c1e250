/*
 * Runs flow graphs through a VexaNode and checks when the result comes back and what it says.
 * runGraph starts a copy of the node's flow graph, keeps it in currentInstance and hands the node
 * to the callback, which reads isSuccess. A graph without waits finishes inside that call, while
 * one with a wait needs world.step on the owner's world to finish. The last cases destroy a node
 * while its copy is running and leave out the graph or the owner.
 */
#include "screens/vexa_node.h"

#include <gtest/gtest.h>

#include "core/load_assets.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using namespace engine::graph;

namespace {

/// A flow graph that waits `seconds` before it ends with success.
std::shared_ptr<Graph> waiting(float seconds) {
    // The raw string closes before the number and reopens after it, so 0.5f is spliced in as the
    // bare JSON number 0.500000.
    return readGraph(R"({"name": "Slow", "type": "FlowGraph", "nodes": [
        {"id": "start", "node": "Start"}, {"id": "wait", "node": "Wait", "inputs": {"Seconds": )" +
                         std::to_string(seconds) + R"(}}, {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["wait", "In"]}, {"from": ["wait", "Out"], "to": ["end", "In"]}]})",
                     "slow.json");
}

}  // namespace

TEST(VexaNode, AGraphThatEndsAtOnceReportsBeforeRunGraphReturns) {
    VexaEngine::Tools::registerContentTypes();
    struct Case {
        const char* graph;
        const char* variable;
        bool success;
    };
    const Case cases[] = {
        {"Graphs/Missions/Conditions/Always", "flow", true},
        {"Graphs/Missions/Conditions/Always", "", true},
        {"Graphs/Missions/Conditions/Beginner", "flow", true},  // no statistics yet: fewer wins than asked
    };
    std::vector<std::string> calls;
    engine::testing::World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.graph) + " '" + c.variable + "'");
        // A new owner for each case starts with a blank blackboard; a shared one would still hold
        // "flow" from the first case and break the check for the empty name.
        auto& owner = world.add<FlowGraphOwner>("Checker");
        VexaNode node;
        node.flow = loadGraph(c.graph);
        node.owner = &owner;
        // Starts at the opposite of the expected result, so the check after the run passes only if
        // runGraph wrote the flag.
        node.isSuccess = !c.success;
        calls.clear();
        // No frame is stepped between this call and the comparison, so a callback that came later,
        // or twice, would show up in calls.
        node.runGraph([&](VexaNode& n) { calls.push_back(n.isSuccess ? "success" : "failure"); }, c.variable);
        EXPECT_EQ(calls, (std::vector<std::string>{c.success ? "success" : "failure"}));
        EXPECT_EQ(node.isSuccess, c.success);
        ASSERT_TRUE(node.currentInstance);
        EXPECT_NE(node.currentInstance, node.flow) << "a fresh copy runs, not the authored graph";
        EXPECT_FALSE(node.currentInstance->isRunning());
        if (*c.variable) {
            EXPECT_EQ(owner.blackboard().get<std::shared_ptr<Graph>>(c.variable), node.currentInstance);
        } else {
            EXPECT_FALSE(owner.blackboard().has("flow")) << "no name: the blackboard gains nothing";
        }
    }
}

TEST(VexaNode, AGraphThatRunsLongerReportsInALaterFrameOnItsOwner) {
    std::vector<bool> results;
    engine::testing::World world;
    auto& owner = world.add<FlowGraphOwner>("Checker");
    auto node = std::make_unique<VexaNode>();
    node->flow = waiting(0.5f);
    node->owner = &owner;
    node->runGraph([&](VexaNode& n) { results.push_back(n.isSuccess); }, "");
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(node->currentInstance->agent(), &owner);
    EXPECT_EQ(node->currentInstance->blackboard(), &owner.blackboard());
    // Half of the 0.5 s wait. The two further steps bring the total to 0.75 s, past the end, and
    // the single entry in results shows one callback.
    world.step(0.25f);
    EXPECT_TRUE(results.empty());
    world.step(0.25f, 2);
    EXPECT_EQ(results, (std::vector<bool>{true}));

    // A node that goes away first ends its copy without calling back.
    auto gone = std::make_unique<VexaNode>();
    gone->flow = waiting(0.5f);
    gone->owner = &owner;
    gone->runGraph([&](VexaNode& n) { results.push_back(n.isSuccess); }, "");
    // This second reference keeps the copy alive after the node is destroyed, so that its state
    // can still be asked.
    std::shared_ptr<Graph> copy = gone->currentInstance;
    gone.reset();
    // Four steps make 1 s, twice the wait, so a copy still running would have reported by now.
    world.step(0.25f, 4);
    EXPECT_FALSE(copy->isRunning());
    EXPECT_EQ(results.size(), 1u);
}

TEST(VexaNode, NoGraphOrNoOwner) {
    std::vector<bool> results;
    engine::testing::World world;
    VexaNode empty;
    // Set to true beforehand, so the reported false has to come from runGraph.
    empty.isSuccess = true;
    empty.runGraph([&](VexaNode& n) { results.push_back(n.isSuccess); }, "flow");
    EXPECT_EQ(results, (std::vector<bool>{false})) << "nothing to run: failure, at once";

    VexaEngine::Tools::registerContentTypes();
    VexaNode ownerless;
    ownerless.flow = loadGraph("Graphs/Missions/Conditions/Always");
    ownerless.runGraph([&](VexaNode& n) { results.push_back(n.isSuccess); }, "flow");
    EXPECT_EQ(results, (std::vector<bool>{false, true})) << "a graph that needs no agent still runs";
}
