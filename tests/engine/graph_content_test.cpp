/*
 * Checks how content files refer to graphs, either by resource path or written in place, and how
 * bad references are reported. Each test writes JSON files under a temporary content root and
 * points the graph resolver at the same root, so assets and graphs load from one place. The first
 * test follows the loaded graphs through to running: a template's owner starts its tree, and a
 * script's flow graph is cloned and run. The second expects load errors that name the file and the
 * field.
 */
#include <gtest/gtest.h>

#include "engine/graph/content.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/serial/codec.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace engine;
using namespace engine::graph;

namespace {

/// A data asset holding graphs, as game content does.
struct Script : DataAsset {
    std::shared_ptr<FlowGraph> check;
    std::shared_ptr<Graph> any;
};

// Both tests call this, so the registrations must bear being repeated in one process.
void defineScript() {
    registerGraphContentTypes();
    serial::define<Script>("Test::Script").field("check", &Script::check).field("any", &Script::any);
}

/// Graphs read from the same temporary root as the content, for the length of a test.
struct GraphsUnder {
    // The resolver keeps a reference to root, so root must be declared before this object and so
    // destroyed after it.
    explicit GraphsUnder(const engine::testing::ContentRoot& root) {
        setGraphResolver([&root](std::string_view path) { return readGraphUnder(root.path(), path); });
        // The cache goes by path; without clearing it, a graph read under another root could be
        // returned for the same path.
        clearGraphCache();
    }
    ~GraphsUnder() {
        setGraphResolver(nullptr);
        clearGraphCache();
    }
};

// A behaviour tree, used below where a flow graph is expected.
const char* const Idle = R"({"type": "BehaviourTree",
    "root": {"id": "idle", "node": "Action", "task": {"type": "Wait", "seconds": 1}}})";

}  // namespace

TEST(GraphContent, TemplatesAuthorOwnersAndAssetsNameGraphsByPathOrInPlace) {
    defineScript();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    GraphsUnder graphs(root);
    root.write("Graphs/Wait.json", R"({"type": "BehaviourTree", "repeat": true,
        "variables": [{"name": "heard", "type": "int"}],
        "root": {"id": "seq", "node": "Sequence", "children": [
            {"id": "go", "node": "Condition", "task": {"type": "CheckEvent", "event": "Go"}},
            {"id": "set", "node": "Action", "task": {"type": "Wait", "seconds": 0}}]}})");
    root.write("Graphs/Done.json", R"({"type": "FlowGraph",
        "nodes": [{"id": "start", "node": "Start"}, {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["end", "In"]}]})");
    root.write("Guard.json", R"({"$template": {"name": "Guard", "components": [
        {"$type": "engine::graph::Blackboard"},
        {"$type": "engine::graph::BehaviourTreeOwner", "graph": "Graphs/Wait", "disableAction": "Pause"}]}})");
    root.write("Script.json", R"({"$type": "Test::Script", "check": "Graphs/Done",
        "any": {"name": "Inline", "type": "FlowGraph", "nodes": [{"id": "start", "node": "Start"}]}})");

    auto* guard = Resources::load<SceneObject>("Guard");
    ASSERT_NE(guard, nullptr);
    SceneObject& copy = instantiate(*guard);
    auto* owner = copy.getComponent<BehaviourTreeOwner>();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->disableAction, DisableAction::Pause);
    EXPECT_EQ(&owner->blackboard(), copy.getComponent<Blackboard>()) << "the authored blackboard serves";
    // The owner starts its tree in this step. "Go" was never sent, so the sequence fails, but
    // "repeat" keeps the tree running.
    world.step();
    ASSERT_TRUE(owner->isRunning());
    EXPECT_EQ(owner->behaviour()->name(), "Wait");
    EXPECT_TRUE(owner->blackboard().has<int>("heard")) << "the graph declares its variables at start";

    auto* script = Resources::load<Script>("Script");
    ASSERT_NE(script, nullptr);
    // Compares pointers: the field and loadGraph must yield one shared object, not two equal ones.
    EXPECT_EQ(script->check, loadGraph("Graphs/Done")) << "a path names the shared authored graph";
    EXPECT_EQ(script->any->name(), "Inline");
    std::optional<bool> result;
    // Runs a clone, so the shared graph stays untouched. Start leads straight to Finish, so the
    // result is set before start returns.
    script->check->clone()->start(nullptr, nullptr, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
}

TEST(GraphContent, BadGraphFieldsNameTheFileAndField) {
    defineScript();
    engine::testing::ContentRoot root;
    GraphsUnder graphs(root);
    root.write("Graphs/Tree.json", Idle);
    struct Case {
        const char* text;
        const char* field;
        const char* mention;
    };
    const Case cases[] = {
        {R"({"$type": "Test::Script", "check": "Graphs/Missing"})", "check", "Graphs/Missing"},
        {R"({"$type": "Test::Script", "check": "Graphs/Tree"})", "check", "not a flow graph"},
        {R"({"$type": "Test::Script", "check": 3})", "check", "resource path"},
        {R"({"$type": "Test::Script", "any": {"type": "FlowGraph", "nodes": [{"id": "x", "node": "Nope"}]}})",
         "any", "Nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same path is written anew for each case, so a failed load must not be remembered.
        root.write("Bad.json", c.text);
        try {
            Resources::load("Bad");
            // Reached only if loading did not throw, which the catch below would otherwise hide.
            ADD_FAILURE() << "no error";
        } catch (const serial::FieldError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
        }
    }
}
