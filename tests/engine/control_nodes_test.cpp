/*
 * Runs small flow graphs written as JSON and checks which outputs of the control nodes fire, and
 * in what order. Recorder nodes placed behind those outputs append their text to one shared list,
 * which is the only thing the graph tests compare. A helper wraps node and connection fragments
 * into a graph with a start node, steps a fresh world once and hands back the list, so a graph has
 * to finish within that single step. The extractor test stands apart: it queries the type registry
 * directly and runs no graph.
 */
#include "engine/graph/control_nodes.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/util/color.h"
#include "engine/util/random.h"
#include "support/world.h"

using namespace engine;
using namespace engine::graph;

namespace {

// Shared by all recorders, because the nodes are created from JSON and a test holds no pointer to
// them. It has to be cleared before each run, or texts of the previous graph would remain in
// front.
std::vector<std::string> gHeard;

/// Flow in "In" notes "label" and value in "Value" (any, when connected), then flow out "Out".
struct Record : FlowNode {
    std::string label;
    ValueInput<std::any> value;
    FlowOutput out;
    void registerPorts() override {
        value = addValueInput<std::any>("Value");
        out = addFlowOutput("Out");
        addFlowInput("In", [this](Flow f) {
            std::string text = label;
            // An unconnected input leaves the bare label, such as "Done". With label "i" and a
            // connected index of 4 the text becomes "i4"; a connected value that is not a number
            // adds nothing.
            if (value.isConnected()) {
                std::any v = value.value();
                if (auto n = numberOf(v)) text += std::to_string(static_cast<long long>(*n));
            }
            gHeard.push_back(text);
            // Passing the flow on after the push keeps the list in execution order when recorders
            // are chained or lead back into a loop.
            out.call(f);
        });
    }
};

// The ports stay empty since only the registered type is looked up. A second, distinct type is
// needed to tell which registration won for the same value type.
struct SplitVector : ExtractorNode {
    void registerPorts() override {}
};
struct SplitVectorAgain : ExtractorNode {
    void registerPorts() override {}
};

void registerRecord() {
    // The initializer of a static local runs once per process, so every test can call this first,
    // whatever the order or selection of tests, without registering the type twice.
    static bool done = [] {
        registerType<Record>("Test::Record").field("label", &Record::label);
        return true;
    }();
    (void)done;
}

/// Runs a flow graph of `nodes` and `connections` once on a fresh object and returns what was recorded.
std::vector<std::string> runFlow(const std::string& nodes, const std::string& connections) {
    // The type has to be known before the graph is read, since the JSON names it as
    // "Test::Record".
    registerRecord();
    gHeard.clear();
    engine::testing::World world;
    auto& owner = world.add<FlowGraphOwner>("Agent");
    // The fragments are pasted in as raw JSON. A comma already follows the start node, so `nodes`
    // must hold at least one node and must not begin with a comma.
    owner.setGraph(readGraph(R"({"type": "FlowGraph", "nodes": [{"id": "start", "node": "Start"}, )" + nodes +
                             R"(], "connections": [)" + connections + "]}"));
    world.step();
    return gHeard;
}

// `last` feeds the "Loops" input and is an exclusive bound: 0 to 5 by 2 gives 0, 2, 4. The nodes
// "two" and "check" are in every graph but stay unwired unless `body` connects them. `body` is
// appended after the last connection, so when not empty it has to start with a comma.
std::vector<std::string> runLoop(int first, int last, int step, bool reverse, const std::string& body = "") {
    return runFlow(R"({"id": "loop", "node": "ForLoop", "reverse": )" +
                       std::string(reverse ? "true" : "false") + R"(, "inputs": {"First": )" +
                       std::to_string(first) + R"(, "Loops": )" + std::to_string(last) + R"(, "Step": )" +
                       std::to_string(step) + R"(}},
                   {"id": "do", "node": "Test::Record", "label": "i"},
                   {"id": "done", "node": "Test::Record", "label": "Done"},
                   {"id": "two", "node": "Compare", "inputs": {"B": 2}},
                   {"id": "check", "node": "Branch"})",
                   R"({"from": ["start", "Out"], "to": ["loop", "In"]},
                   {"from": ["loop", "Do"], "to": ["do", "In"]},
                   {"from": ["loop", "Index"], "to": ["do", "Value"]},
                   {"from": ["loop", "Done"], "to": ["done", "In"]})" +
                       body);
}

}  // namespace

TEST(ForLoop, RunsItsIndicesThenDone) {
    using V = std::vector<std::string>;
    // The cases pin down that a step of 0 counts as 1, that a negative step acts by its size with
    // `reverse` alone choosing the direction, and that an empty range goes straight to "Done". In
    // the last case the size of INT_MIN, 2147483648, does not fit an int, yet one pass is still
    // expected.
    struct Case {
        int first, last, step;
        bool reverse;
        V heard;
    } cases[] = {
        {0, 5, 2, false, {"i0", "i2", "i4", "Done"}},
        {0, 5, 2, true, {"i4", "i2", "i0", "Done"}},
        {0, 3, 0, false, {"i0", "i1", "i2", "Done"}},
        {0, 5, -2, false, {"i0", "i2", "i4", "Done"}},
        {5, 5, 1, false, {"Done"}},
        {6, 5, 1, true, {"Done"}},
        // An index past the int range ends the loop.
        {INT_MAX - 1, INT_MAX, 5, false, {"i" + std::to_string(INT_MAX - 1), "Done"}},
        {INT_MIN, INT_MIN + 1, 5, true, {"i" + std::to_string(INT_MIN), "Done"}},
        {INT_MAX - 3, INT_MAX, INT_MIN, false, {"i" + std::to_string(INT_MAX - 3), "Done"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runLoop(c.first, c.last, c.step, c.reverse), c.heard)
            << c.first << ".." << c.last << " step " << c.step << (c.reverse ? " reversed" : "");
}

TEST(ForLoop, ABreakInTheBodyEndsTheLoopAfterThatPass) {
    // The break is reached from inside the pass, after the recorder. At index 2 "i2" is already
    // noted when the comparison with 2 sends flow to "Break", so index 3 never comes and "Done"
    // still fires.
    auto heard = runLoop(0, 10, 1, false, R"(,
        {"from": ["do", "Out"], "to": ["check", "In"]},
        {"from": ["loop", "Index"], "to": ["two", "A"]},
        {"from": ["two", "Result"], "to": ["check", "Condition"]},
        {"from": ["check", "True"], "to": ["loop", "Break"]})");
    EXPECT_EQ(heard, (std::vector<std::string>{"i0", "i1", "i2", "Done"}));
}

TEST(Chance, PercentageAtTheTopAlwaysSucceedsAndBelowTheBottomAlwaysFails) {
    Random::setSeed(7);
    // Both values lie where the draw must not matter: 1 succeeds in all 200 passes and -0.01 fails
    // in all of them.
    for (float percentage : {1.0f, -0.01f}) {
        auto heard = runFlow(R"({"id": "loop", "node": "ForLoop", "inputs": {"Loops": 200}},
                {"id": "chance", "node": "Chance", "inputs": {"Percentage": )" +
                                 std::to_string(percentage) + R"(, "Min": 0, "Max": 1}},
                {"id": "yes", "node": "Test::Record", "label": "S"},
                {"id": "no", "node": "Test::Record", "label": "F"})",
                             R"({"from": ["start", "Out"], "to": ["loop", "In"]},
                {"from": ["loop", "Do"], "to": ["chance", "In"]},
                {"from": ["chance", "Out"], "to": ["yes", "In"]},
                {"from": ["chance", "Failure"], "to": ["no", "In"]})");
        // Exactly one text per pass means that each roll fired either "Out" or "Failure"; the
        // count below then shows it was the same one throughout.
        ASSERT_EQ(heard.size(), 200u);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), percentage > 0 ? "S" : "F"), 200) << percentage;
    }
}

TEST(Switches, FireEveryMatchingOutputInOrderElseTheDefault) {
    // Output ports are named by position in the case list, not by case value. Index 1 matches
    // positions 0 and 2 of [1, 2, 1], so "first" and "third" fire and the default stays silent.
    auto ints =
        runFlow(R"({"id": "switch", "node": "SwitchIntCustom", "intCases": [1, 2, 1], "inputs": {"Index": 1}},
            {"id": "a", "node": "Test::Record", "label": "first"},
            {"id": "b", "node": "Test::Record", "label": "second"},
            {"id": "c", "node": "Test::Record", "label": "third"},
            {"id": "d", "node": "Test::Record", "label": "Default"})",
                R"({"from": ["start", "Out"], "to": ["switch", "In"]},
            {"from": ["switch", "0"], "to": ["a", "In"]}, {"from": ["switch", "1"], "to": ["b", "In"]},
            {"from": ["switch", "2"], "to": ["c", "In"]}, {"from": ["switch", "Default"], "to": ["d", "In"]})");
    EXPECT_EQ(ints, (std::vector<std::string>{"first", "third"}));

    // `value` is inserted as JSON, so a string has to bring its own quotes while null goes in
    // bare.
    auto texts = [](const std::string& value) {
        return runFlow(R"({"id": "switch", "node": "SwitchString", "comparisonOutputs": ["Boss", "Wave"],
                "inputs": {"Value": )" +
                           value + R"(}},
                {"id": "a", "node": "Test::Record", "label": "boss"},
                {"id": "d", "node": "Test::Record", "label": "Default"})",
                       R"({"from": ["start", "Out"], "to": ["switch", "In"]},
                {"from": ["switch", "0"], "to": ["a", "In"]}, {"from": ["switch", "Default"], "to": ["d", "In"]})");
    };
    // Matching ignores case but needs the whole text: "BOSS" meets "Boss", "Bosses" does not, and
    // null falls to the default.
    EXPECT_EQ(texts("\"BOSS\""), std::vector<std::string>{"boss"});
    EXPECT_EQ(texts("\"Bosses\""), std::vector<std::string>{"Default"});
    EXPECT_EQ(texts("null"), std::vector<std::string>{"Default"});

    // Without a value there is no tag to match, and a switch on tags has no default.
    auto tags = runFlow(R"({"id": "switch", "node": "SwitchTag", "_tagNames": ["Enemy", "Player"]},
            {"id": "a", "node": "Test::Record", "label": "enemy"})",
                        R"({"from": ["start", "Out"], "to": ["switch", "In"]},
            {"from": ["switch", "0"], "to": ["a", "In"]})");
    EXPECT_TRUE(tags.empty());
}

TEST(Switches, ATagSwitchFiresTheOutputsOfTheObjectsTag) {
    // The graph is set up by hand here because the object needs its tag and its blackboard entry
    // before the graph runs, and the common helper creates its object internally.
    registerRecord();
    gHeard.clear();
    engine::testing::World world;
    auto& owner = world.add<FlowGraphOwner>("Agent");
    // The name "who" ties this entry to the variable declared in the graph, through which the
    // switch receives the owner's own object.
    owner.blackboard().add("who", Ref<SceneObject>(&owner.sceneObject()));
    owner.sceneObject().setTag("Player");
    owner.setGraph(readGraph(R"({"type": "FlowGraph", "variables": [{"name": "who", "type": "SceneObject"}],
        "nodes": [{"id": "start", "node": "Start"},
        {"id": "who", "node": "GetVariable", "variable": {"var": "who"}},
        {"id": "switch", "node": "SwitchTag", "_tagNames": ["Enemy", "Player", "Boss"]},
        {"id": "e", "node": "Test::Record", "label": "enemy"},
        {"id": "p", "node": "Test::Record", "label": "player"}],
        "connections": [{"from": ["start", "Out"], "to": ["switch", "In"]},
        {"from": ["who", "Value"], "to": ["switch", "Value"]},
        {"from": ["switch", "0"], "to": ["e", "In"]}, {"from": ["switch", "1"], "to": ["p", "In"]}]})"));
    world.step();
    // "Player" is at position 1 of the tag list, so only output "1" fires.
    EXPECT_EQ(gHeard, std::vector<std::string>{"player"});
}

TEST(ControlNodes, AnAuthoredGraphWiredByTheirPortIdsRuns) {
    // A sure chance leads into a loop of three passes whose index picks a switch case.
    auto heard = runFlow(R"({"id": "chance", "node": "Chance", "inputs": {"Percentage": 1}},
            {"id": "loop", "node": "ForLoop", "inputs": {"Loops": 3}},
            {"id": "switch", "node": "SwitchIntCustom", "intCases": [0, 2]},
            {"id": "zero", "node": "Test::Record", "label": "zero"},
            {"id": "two", "node": "Test::Record", "label": "two"},
            {"id": "other", "node": "Test::Record", "label": "other"})",
                         R"({"from": ["start", "Out"], "to": ["chance", "In"]},
            {"from": ["chance", "Out"], "to": ["loop", "In"]},
            {"from": ["loop", "Do"], "to": ["switch", "In"]},
            {"from": ["loop", "Index"], "to": ["switch", "Index"]},
            {"from": ["switch", "0"], "to": ["zero", "In"]}, {"from": ["switch", "1"], "to": ["two", "In"]},
            {"from": ["switch", "Default"], "to": ["other", "In"]})");
    // Index 0 matches case 0 on output "0", index 1 has no case and takes the default, and index 2
    // matches the second case on output "1".
    EXPECT_EQ(heard, (std::vector<std::string>{"zero", "other", "two"}));
}

TEST(ExtractorNode, TheExtractorOfAValueTypeIsTheOneRegisteredLastForIt) {
    // Registrations are kept outside any object and outlast the test, so this holds only while
    // nothing in the process has registered an extractor for Vector2 before.
    EXPECT_EQ(ExtractorNode::GetExtractorType(typeid(Vector2)), nullptr);
    ExtractorNode::registerExtractor<SplitVector, Vector2>("Test::SplitVector");
    // Stops the test on null, since the next line dereferences the result.
    ASSERT_NE(ExtractorNode::GetExtractorType(typeid(Vector2)), nullptr);
    EXPECT_EQ(ExtractorNode::GetExtractorType(typeid(Vector2))->name(), "Test::SplitVector");
    ExtractorNode::registerExtractor<SplitVectorAgain, Vector2>("Test::SplitVectorAgain");
    EXPECT_EQ(ExtractorNode::GetExtractorType(typeid(Vector2))->name(), "Test::SplitVectorAgain");
    // Registering for Vector2 leaves other value types without an extractor.
    EXPECT_EQ(ExtractorNode::GetExtractorType(typeid(Color)), nullptr);
}
