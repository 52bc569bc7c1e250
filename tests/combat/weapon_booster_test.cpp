/*
 * Checks how a weapon answers a named trigger: it runs the matching transition, then the
 * reaction's hook, and passes any flow graph on to the graph owners beside it. `react` fills the
 * weapon's tables with entries that write their name into a log, so the order of calls can be
 * compared as a list. Graph effects are read from the weapon's damage factor, which starts at 1,
 * after a further frame. `boosterGetReaction` is the full form of the call; `booster` is a simpler
 * one that skips part of the lookup.
 */
#include <gtest/gtest.h>

#include "combat/weapon_support.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/util/log.h"

using namespace VexaEngine::Space;
using weapon_test::WeaponField;

namespace {
/// Appends a reaction answering `trigger` whose hook writes its name into `log`.
LevelBoosterInfo& react(std::vector<LevelBoosterInfo>& table, const std::string& trigger,
                        std::vector<std::string>& log, int layer = 0, const std::string& name = "") {
    // The returned reference points into the vector, so it holds only until the table grows again.
    LevelBoosterInfo& info = table.emplace_back();
    info.trigger = trigger;
    info.layer = layer;
    // A separate name tells two reactions on one trigger apart in the log. The lambda copies it,
    // because `trigger` may be a temporary, but keeps `log` by reference, so the log must outlive
    // the hook's calls.
    const std::string said = name.empty() ? trigger : name;
    info.actions.addListener([&log, said] { log.push_back(said); });
    return info;
}

// Gives null when the text describes some other kind of graph, because of the dynamic cast.
std::shared_ptr<engine::graph::FlowGraph> flowGraph(const std::string& text) {
    return std::dynamic_pointer_cast<engine::graph::FlowGraph>(engine::graph::readGraph(text, "test.json"));
}

/// A flow graph that adds `amount` to the weapon's damage factor.
std::shared_ptr<engine::graph::FlowGraph> addDamage(float amount) {
    // The JSON is cut in two around the number: 0.5 goes in as `0.500000`.
    return flowGraph(R"({"type": "FlowGraph", "nodes": [
        {"id": "start", "node": "Start"},
        {"id": "add", "node": "CallMethod", "component": "VexaEngine::Space::Weapon", "method": "addFactorDamage",
         "inputs": {"Arg0": )" +
                     std::to_string(amount) + R"(}},
        {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["add", "In"]}, {"from": ["add", "Out"], "to": ["end", "In"]}]})");
}
}  // namespace

TEST(WeaponBooster, TransitionsFollowEachLayersState) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    std::vector<std::string> log;
    react(w.boosterInfos, "Booster1", log);
    react(w.boosterInfos, "Booster2", log);
    react(w.boosterInfos, "Shield", log, 1);
    // Transitions use the same entry type, with the trigger text naming the state left and the
    // state entered.
    for (const char* t : {"Default->Booster1", "Booster1->Booster2", "Booster2 to Any", "Default->Shield"})
        react(w.transitionAction, t, log);

    // The layer has had no trigger yet and counts as "Default", so "Default->Booster1" matches and
    // runs before the reaction itself.
    EXPECT_TRUE(w.boosterGetReaction("Booster1"));
    EXPECT_EQ(log, (std::vector<std::string>{"Default->Booster1", "Booster1"}));
    log.clear();
    EXPECT_TRUE(w.boosterGetReaction("Booster2"));
    EXPECT_TRUE(w.boosterGetReaction("Shield"));  // its own layer starts from "Default"
    EXPECT_EQ(log, (std::vector<std::string>{"Booster1->Booster2", "Booster2", "Default->Shield", "Shield"}));
    log.clear();
    // No reaction has this name, hence false, yet layer 0 still takes it as its state. The next
    // transition would therefore start from "Nothing".
    EXPECT_FALSE(w.boosterGetReaction("Nothing"));  // "Any" from Booster2; the state still moves on
    EXPECT_EQ(log, (std::vector<std::string>{"Booster2 to Any"}));
    EXPECT_EQ(w.layerManager.at(0), "Nothing");
    EXPECT_EQ(w.layerManager.at(1), "Shield");

    // The simpler form knows no "Any".
    log.clear();
    // Puts the state back by hand to where "Booster2 to Any" would match; the log then shows that
    // `booster` passes it over.
    w.layerManager[0] = "Booster2";
    w.booster("Booster1");
    EXPECT_EQ(log, (std::vector<std::string>{"Booster1"}));
}

TEST(WeaponBooster, OfTwoReactionsOnOneTriggerTheLaterRuns) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    std::vector<std::string> log;
    react(w.boosterInfos, "Booster3", log, 0, "first");
    react(w.boosterInfos, "Booster3", log, 2, "second");
    EXPECT_TRUE(w.boosterGetReaction("Booster3"));
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
    // The losing reaction leaves no trace: its layer 0 does not even get an entry.
    EXPECT_EQ(w.layerManager.count(2), 1u);
    EXPECT_EQ(w.layerManager.count(0), 0u);
}

TEST(WeaponBooster, ReusedReactionsRunTheirHookOrWholeWithTheirGraphInTheBehaviourTree) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    auto& tree = w.sceneObject().addComponent<engine::graph::BehaviourTreeOwner>();
    // The tree waits for the "Excute" event and then runs whatever graph the variable "FlowAction"
    // holds. It repeats, so it can serve a second reaction later in the test.
    tree.setGraph(engine::graph::readGraph(R"({
        "name": "WeaponTree", "type": "BehaviourTree", "repeat": true,
        "variables": [{"name": "FlowAction", "type": "FlowGraph"}],
        "root": {"id": "onExcute", "node": "Sequence", "children": [
            {"id": "heard", "node": "Condition", "task": {"type": "CheckEvent", "event": "Excute"}},
            {"id": "run", "node": "SubFlow", "flow": {"var": "FlowAction"}}]}})",
                                           "tree.json"));
    std::vector<std::string> log;
    w.boosterInfos.reserve(3);
    // The `+` joins two names. Both reused reactions run before this one's own hook, as the log
    // order below shows.
    react(w.boosterInfos, "Booster2", log).resuseAction = "Hook+Whole";
    // 100 is far larger than the other amount, so a graph run by mistake would show at once in the
    // damage factor.
    react(w.boosterInfos, "Hook", log).flow = addDamage(100);  // reused without includeChild: hook only
    LevelBoosterInfo& whole = react(w.boosterInfos, "Whole", log);
    whole.includeChild = true;
    whole.flow = addDamage(0.5f);
    field.world.step();

    auto& parent = engine::SceneObject::create("Skill").addComponent<engine::graph::Blackboard>();
    parent.add("power", 3);
    EXPECT_TRUE(w.boosterGetReaction("Booster2", &parent));
    EXPECT_EQ(log, (std::vector<std::string>{"Hook", "Whole", "Booster2"}));
    field.world.step();
    // 1 + 0.5, without the 100 from "Hook".
    EXPECT_FLOAT_EQ(w.FactorDamage(), 1.5f);  // "Whole"'s graph ran through "FlowAction"
    auto* own = w.getComponent<engine::graph::Blackboard>();
    EXPECT_FALSE(own->get<int>("power"));  // a reused reaction runs without the caller's variables

    // Index 2 is "Whole" itself, run directly this time. The graph adds another 0.5, and the
    // caller's variables now reach the weapon's blackboard.
    w.executeAction(2, &parent);
    field.world.step();
    EXPECT_FLOAT_EQ(w.FactorDamage(), 2);
    EXPECT_EQ(own->get<int>("power"), 3);
}

TEST(WeaponBooster, AReuseCycleEndsWithOneWarning) {
    WeaponField field;
    Weapon& w = weapon_test::weapon("Cannon");
    std::vector<std::string> log;
    for (const char* name : {"A", "B"}) {
        LevelBoosterInfo& r = react(w.boosterInfos, name, log);
        // A reuses B and B reuses A, both with `includeChild`, so following the names without a
        // stop would never end.
        r.resuseAction = name[0] == 'A' ? "B" : "A";
        r.includeChild = true;
    }
    std::vector<std::string> warnings;
    // The sink holds a reference to the local `warnings`, so it is taken out right after the call,
    // before an assertion can leave the test.
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    EXPECT_TRUE(w.boosterGetReaction("A"));
    engine::Log::setSink(nullptr);
    // A goes to B, B's way back to A is cut, so B's hook runs first and A's own after it. Each
    // runs once.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Cannon"), std::string::npos);
    EXPECT_NE(warnings[0].find("\"A\""), std::string::npos);
}

TEST(WeaponBooster, TheFlowOwnerHearsBoosterNames) {
    WeaponField field;
    Weapon& w = weapon_test::weapon();
    auto& flow = w.sceneObject().addComponent<engine::graph::FlowGraphOwner>();
    // Adds 1 to the damage factor for each "Booster" event heard, which makes the factor a
    // counter.
    flow.setGraph(engine::graph::readGraph(R"({"type": "FlowGraph", "nodes": [
        {"id": "heard", "node": "OnEvent", "event": "Booster"},
        {"id": "add", "node": "CallMethod", "component": "VexaEngine::Space::Weapon", "method": "addFactorDamage",
         "inputs": {"Arg0": 1.0}}],
        "connections": [{"from": ["heard", "Out"], "to": ["add", "In"]}]})",
                                           "flow.json"));
    field.world.step();
    EXPECT_EQ(w.flow(), &flow);
    w.boosterGetReaction("Booster1");
    w.boosterGetReaction("Shield");  // not a booster name
    w.booster("Shield");             // the simpler form does not look
    field.world.step();
    // 1 + 1 + 1: the first and the third call raised the event, the second did not. The weapon has
    // no reactions here, so the event does not depend on finding one.
    EXPECT_FLOAT_EQ(w.FactorDamage(), 3);
}
