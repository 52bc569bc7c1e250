/*
 * Describes actions as JSON, loads them with a scene and checks what the runner then does to the
 * panel. `kind` names an action class, `group` wraps descriptions into a group aimed at the panel,
 * and `Loaded` writes the scene, reads it back and finds the runner. Default groups start with the
 * first step, others wait for `runActionByName`. The later tests skip the scene and work on
 * descriptions directly, building actions through `covertAction` or editing the description tree.
 */
#include <gtest/gtest.h>

#include "actions_support.h"
#include "app/app_types.h"
#include "engine/render/renderer.h"
#include "engine/serial/json_reader.h"
#include "presentation/actions/action_info.h"
#include "presentation/actions/sequences.h"
#include "presentation/actions/value_actions.h"
#include "support/content_root.h"

using namespace VexaCustomAction;
using engine::SceneObject;
using engine::Vector3;

namespace {

// A kind of the editor's list, as content names it.
std::string kind(const char* name) {
    return std::string(R"({"name": ")") + name + R"(", "mainType": {"mainType": "VexaCustomAction::)" + name +
           R"(", "assembly": "Kestrova"}})";
}

struct Loaded {
    engine::testing::World world;
    engine::testing::ContentRoot root;
    // Both pointers are borrowed from the scene, so they are good only while `world` lives.
    SceneObject* panel = nullptr;
    RootMotionController* runner = nullptr;

    explicit Loaded(const std::string& groups) {
        // Raises the limit on a frame's length, so that steps of up to a second reach the actions
        // whole.
        world.runtime().setMaximumDeltaTime(10);
        // The scene text names its component types as strings, so they are registered before it is
        // read.
        VexaEngine::App::registerAppTypes();
        root.write("Panel.json", R"({"$scene": [{"name": "Panel", "$id": "panel", "components": [
            {"$type": "engine::SpriteRenderer"},
            {"$type": "RootMotionController", "_arrayAction": )" +
                                     groups + "}]}]}");
        EXPECT_TRUE(engine::serial::readSceneFile("Panel", world.scene()));
        panel = SceneObject::find("Panel");
        runner = panel->getComponent<RootMotionController>();
    }
    Vector3 position() const { return panel->transform().localPosition(); }
};

// One group of (panel, description) pairs.
std::string group(const char* name, bool isDefault, const std::vector<std::string>& infos) {
    // Each description must be a complete JSON object. Entries are joined by commas, with none
    // before the first, and the "panel" they refer to is the `$id` that `Loaded` gives its object.
    std::string pairs;
    for (auto& i : infos)
        pairs += (pairs.empty() ? "" : ", ") + std::string(R"({"_target": {"$ref": "panel"}, "_info": )") +
                 i + "}";
    return std::string(R"({"_name": ")") + name + R"(", "_isDefault": )" + (isDefault ? "true" : "false") +
           R"(, "_arrayAction": [)" + pairs + "]}";
}

}  // namespace

TEST(ActionDescriptions, DefaultGroupRunsANestedSequenceWithItsEasesAndSteps) {
    // Move by (2, 0, 0) in 1 s, then a nested sequence: a fade eased by its own curve (held at 0.25 by its
    // keys, whatever `easeType` says), then a scale from an explicit start.
    std::string move = R"({"selectedAction": )" + kind("VexaMove") +
                       R"(, "unit": 1, "isEnableBy": true, "infoStep": {"vector3": [2, 0, 0]}})";
    std::string fade =
        R"({"selectedAction": )" + kind("VexaFade") +
        R"(, "unit": 0.5, "easeTypePopUp": 1, "easeType": "easeOutQuad", "infoStep": {"float": 0},
        "curveEase": {"keys": [{"time": 0, "value": 0.75}, {"time": 1, "value": 0.75}]}})";
    std::string scale = R"({"selectedAction": )" + kind("VexaScale") +
                        R"(, "unit": 0.5, "typeInfoIn": 1, "infoFrom": {"vector3": [0, 0, 0]},
        "infoStep": {"vector3": [2, 2, 2]}})";
    std::string inner = R"({"name": "inner", "selectedAction": {"name": "Sequences"}, "listActionInfo": [)" +
                        fade + ", " + scale + "]}";
    std::string outer =
        R"({"selectedAction": {"name": "Sequences"}, "listActionInfo": [)" + move + ", " + inner + "]}";
    Loaded s("[" + group("Show", true, {outer}) + "]");
    auto& sprite = *s.panel->getComponent<engine::SpriteRenderer>();
    // A scale unlike both ends of the action: starting from 5 instead of the given 0, the half-way
    // value would be 3.5, not 1.
    s.panel->transform().setLocalScale({5, 5, 5});

    s.world.step(0.5f);
    // The whole tree is one entry in the runner; the nested children are not counted.
    EXPECT_EQ(s.runner->actionCount(), 1u);
    EXPECT_FLOAT_EQ(s.position().x, 1);
    s.world.step(0.5f);
    EXPECT_FLOAT_EQ(s.position().x, 2);
    s.world.step(0.25f);  // the inner sequence starts its fade: start + c * 0.75 of the way to 0
    // From alpha 1 to 0 the change is -1, so 1 - 1 * 0.75 = 0.25.
    EXPECT_FLOAT_EQ(sprite.color.a, 0.25f);
    // The first of these two frames completes the 0.5 s fade. The next child begins a frame later,
    // and 0.25 s of its 0.5 s takes the scale from 0 to 1.
    s.world.step(0.25f, 2);  // fade ends; the scale starts from its given 0, not from 5
    EXPECT_FLOAT_EQ(s.panel->transform().localScale().x, 1);
    s.world.step(0.25f, 3);  // scale ends, inner ends, outer ends
    EXPECT_FLOAT_EQ(s.panel->transform().localScale().x, 2);
    EXPECT_EQ(s.runner->actionCount(), 0u);
}

TEST(ActionDescriptions, ByNameEachTargetIsStoppedOnceSoBothDescriptionsRun) {
    // Descriptions carry their group's name, as renaming the group in the editor left them.
    std::string move = R"({"name": "Pulse", "selectedAction": )" + kind("VexaMove") +
                       R"(, "unit": 1, "infoStep": {"vector3": [4, 0, 0]}})";
    std::string fade = R"({"name": "Pulse", "selectedAction": )" + kind("VexaFade") +
                       R"(, "unit": 1, "infoStep": {"float": 0}})";
    Loaded s("[" + group("Pulse", false, {move, fade}) + "]");
    s.world.step(0.1f);
    EXPECT_EQ(s.runner->actionCount(), 0u) << "not a default group";
    // Lasts 100 s, so it can only have left the runner by being stopped.
    s.runner->runAction({VexaMove::to({0, 9, 0}, 100, true)});
    s.runner->runActionByName("Pulse");
    // Stopping the target once per description would let the second description stop the action
    // just started by the first, leaving one.
    EXPECT_EQ(s.runner->actionCount(), 2u) << "the running move was stopped, both descriptions run";
    s.world.step(0.5f);
    // Without `isEnableBy` the vector is a destination: half-way from 0 to 4 is 2.
    EXPECT_FLOAT_EQ(s.position().x, 2);
    EXPECT_FLOAT_EQ(s.panel->getComponent<engine::SpriteRenderer>()->color.a, 0.5f);
    // The actions carry the group's name.
    s.runner->pauseActionByName("Pulse");
    s.world.step(0.5f);
    EXPECT_FLOAT_EQ(s.position().x, 2);
}

TEST(ActionDescriptions, TwoDefaultGroupsOfOneNameRunTwice) {
    // Long enough that no action can finish before they are counted.
    std::string slow =
        R"({"selectedAction": )" + kind("VexaMove") + R"(, "unit": 100, "infoStep": {"vector3": [1, 0, 0]}})";
    Loaded s("[" + group("Twice", true, {slow}) + ", " + group("Twice", true, {slow}) + "]");
    s.world.step(0.1f);
    // Two groups, each run twice, make 2 * 2 = 4 entries, and no run stops those of another.
    EXPECT_EQ(s.runner->actionCount(), 4u);
}

TEST(ActionDescriptions, LoopTypeRepeatsUntilStopped) {
    std::string loop =
        R"({"name": "Drift", "selectedAction": )" + kind("VexaMove") +
        R"(, "unit": 0.25, "loopType": 1, "isEnableBy": true, "infoStep": {"vector3": [1, 0, 0]}})";
    Loaded s("[" + group("Drift", true, {loop}) + "]");
    // Each 0.25 s frame completes one pass. The move is relative, so every pass goes on from where
    // the last one ended: 8 passes of 1 reach 8.
    s.world.step(0.25f, 8);
    EXPECT_FLOAT_EQ(s.position().x, 8);
    EXPECT_EQ(s.runner->actionCount(), 1u);
    s.runner->stopActionByName("Drift");
    // A stop by name takes effect in the next step, which drops the entry without moving the panel
    // further.
    s.world.step(0.25f);
    EXPECT_EQ(s.runner->actionCount(), 0u);
    EXPECT_FLOAT_EQ(s.position().x, 8);
}

TEST(ActionDescriptions, DestinationReadThroughAMemberAtSetUp) {
    // The literal 9s are a decoy: with `isMethod` set, the destination comes from the runner's
    // `defaultPos` field instead.
    std::string move = R"({"selectedAction": )" + kind("VexaMove") + R"(, "unit": 1,
        "infoStep": {"vector3": [9, 9, 9], "isMethod": true, "methodInfo": {"typeReflection": "Field",
            "methodString": "defaultPos", "componentString": "RootMotionController", "target": {"$ref": "panel"}}}})";
    // Not a default group, so the field can be given its value before the action is set up and
    // reads it.
    Loaded s("[" + group("Read", false, {move}) + "]");
    s.runner->_applyDefaultPos = true;
    s.runner->defaultPos = {3, 0, 0};
    s.runner->runActionByName("Read");
    s.world.step(1);
    EXPECT_EQ(s.position(), Vector3(3, 0, 0));
    // The description now reports the value that was read, not the 9s from the file.
    EXPECT_EQ(s.runner->_arrayAction[0]._arrayAction[0]._info->infoStep.Vector3(), Vector3(3, 0, 0));
}

TEST(ActionDescriptions, OnlyRegisteredActionClassesAreBuilt) {
    registerActionTypes();
    VexaActionInfo info;
    info.init();
    info.selectedAction = VexaActionContructor("Light", true, false, {});
    // A registered type, but not an action class: being known to the registry is not enough.
    info.selectedAction.MainType(engine::reflect::Registry::find("engine::Light"));
    EXPECT_EQ(ActionCustomExtends::covertAction(&info), nullptr);
    info.selectedAction.mainType.mainType = "VexaCustomAction::Nothing";
    // The type resolved for the previous name is kept here; left in place, it could answer for the
    // new name.
    info.selectedAction.mainType.cache = nullptr;
    EXPECT_EQ(ActionCustomExtends::covertAction(&info), nullptr);
    EXPECT_EQ(ActionCustomExtends::covertAction(nullptr), nullptr);

    // Every kind the editor offers builds its class, under the description's name.
    for (const VexaActionContructor& k : ActionCustomExtends::actionKinds()) {
        SCOPED_TRACE(k.name);
        VexaActionInfo d;
        d.init(k);
        d.name = "n";
        VexaActionPtr built = ActionCustomExtends::covertAction(&d);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->getName(), "n");
        // Dereferencing inside `typeid` yields the class of the built object, not of the base
        // pointer that holds it.
        EXPECT_EQ(engine::reflect::Registry::find(typeid(*built))->simpleName(), k.name);
    }
}

TEST(ActionDescriptions, RenamingAGroupRenamesItsDescriptions) {
    auto a = std::make_shared<VexaActionInfo>(), b = std::make_shared<VexaActionInfo>();
    a->name = b->name = "old";
    VexaActionInfoGroup g;
    g.init();
    // Written to the field directly, so no renaming has taken place yet.
    g._name = "Same";
    g._arrayAction = {VexaActionWithTarget(a, nullptr), VexaActionWithTarget(b, nullptr)};
    g.Name("Same");
    // Setting the name a group already has changes nothing, so its descriptions keep their own.
    EXPECT_EQ(a->name, "old");
    g.Name("Fresh");
    EXPECT_EQ(a->name, "Fresh");
    EXPECT_EQ(b->name, "Fresh");
}

TEST(ActionDescriptions, TreeOperations) {
    auto root = std::make_shared<VexaActionInfo>();
    auto c1 = std::make_shared<VexaActionInfo>(), c2 = std::make_shared<VexaActionInfo>();
    auto g1 = std::make_shared<VexaActionInfo>();
    c1->setID(1);
    c2->setID(2);
    root->listActionInfo = {c1, c2};
    c1->listActionInfo = {g1};
    auto all = root->getAllChilds();
    // Goes level by level and leaves out the root: both children come first, then the grandchild.
    EXPECT_EQ(all, (std::vector<VexaActionInfo*>{c1.get(), c2.get(), g1.get()}));
    EXPECT_TRUE(g1->isChild(root.get()));
    EXPECT_TRUE(g1->isChild(c1.get()));
    EXPECT_FALSE(c2->isChild(c1.get()));
    // A null parent counts as a match, even for the top of the tree.
    EXPECT_TRUE(root->isChild(nullptr));

    auto swapped = std::make_shared<VexaActionInfo>();
    // The child is found by its ID, 2, not by its position, 1, and its slot is taken over by the
    // new description.
    root->editActionChild(2, swapped);
    EXPECT_EQ(root->listActionInfo[1], swapped);
    // Removal searches the whole tree, so the root can remove a grandchild; the second try finds
    // nothing and returns false.
    EXPECT_TRUE(root->removeActionChild(g1.get()));
    EXPECT_TRUE(c1->listActionInfo.empty());
    EXPECT_FALSE(root->removeActionChild(g1.get()));

    // A sequence description without children builds an empty sequence, which ends at once.
    VexaActionInfo empty;
    // `init` without a kind leaves the description as a sequence named "None".
    empty.init();
    auto built = std::dynamic_pointer_cast<Sequences>(ActionCustomExtends::covertAction(&empty));
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->_listAction.empty());
    EXPECT_EQ(built->getName(), "None");
}
