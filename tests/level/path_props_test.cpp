// The path props scene: a drifter on a spline walked back and forth, its escort, a hopper and an upright
// light on a turning arm, all started by their content hooks, drawn off-screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/event_relays.h"
#include "core/load_assets.h"
#include "engine/object/scene.h"
#include "engine/render/graphics.h"
#include "engine/serial/json_reader.h"
#include "engine/util/errors.h"
#include "level/follow_object.h"
#include "level/jump_action.h"
#include "level/spline_walker.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;
using engine::Vector3;

namespace {
constexpr float Frame = 1.0f / 60;

}  // namespace

TEST(PathProps, SceneMoversRunFromTheirHooksAndTheDrifterMovesBetweenShots) {
    // Content names its components by "$type", so the types have to be registered before anything
    // is read.
    VexaEngine::Tools::registerContentTypes();
    engine::testing::World world;
    auto& g = engine::Graphics::offscreen(world.runtime(), 360, 640);
    // Added ahead of the load, which looks the scene up by its path.
    engine::serial::addSceneProvider(world.runtime().scenes());
    ASSERT_TRUE(world.runtime().scenes().load("Kestrova/Scene/variant/PathProps"));
    // Reads the props into the scene that was just loaded, so the two calls can't change places.
    ASSERT_TRUE(engine::serial::readSceneFile("Variants/prefabs/props/PathProps", world.scene()));
    // One frame lets the content's own hooks run. Nothing in this test starts the walker or the
    // hopper, so the checks below prove that the hooks did.
    world.step(Frame);

    SceneObject* drifter = SceneObject::find("Drifter");
    SceneObject* escort = SceneObject::find("Escort");
    SceneObject* beacon = SceneObject::find("Beacon");
    SceneObject* pylon = SceneObject::find("Beacon Arm");
    SceneObject* hopper = SceneObject::find("Hopper");
    // Leaves the test here if a name is missing, before the pointers are used.
    ASSERT_TRUE(drifter && escort && beacon && pylon && hopper);
    auto* walker = drifter->getComponent<SplineWalker>();
    ASSERT_TRUE(walker);
    EXPECT_TRUE(walker->moving);
    EXPECT_TRUE(hopper->getComponent<JumpAction>()->start);

    // With the frame above this makes 60, the number in the picture's name; the next 60 lead to
    // 120. The pictures aren't compared with anything, the checks use positions.
    world.step(Frame, 59);
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    g.saveScreenshot(dir / "kestrova_path_props_60.png");
    Vector3 before = drifter->transform().position();
    float spinBefore = pylon->transform().eulerAngles().z;
    world.step(Frame, 60);
    g.saveScreenshot(dir / "kestrova_path_props_120.png");
    Vector3 after = drifter->transform().position();

    EXPECT_GT(Vector3::distance(before, after), 1.0f);
    // The escort sits at its offset turned with the drifter, facing as it does.
    float a = drifter->transform().eulerAngles().z * 3.14159265f / 180;
    // The offset (-1.2, -1.0) turned by a: at 0 degrees it is unchanged, at 90 degrees it becomes
    // (1.0, -1.2).
    Vector3 offset{-1.2f * std::cos(a) + 1.0f * std::sin(a), -1.2f * std::sin(a) - 1.0f * std::cos(a), 0};
    Vector3 at = escort->transform().position();
    EXPECT_NEAR(at.x, after.x + offset.x, 1e-3f);
    EXPECT_NEAR(at.y, after.y + offset.y, 1e-3f);
    // The arm turns; the light on it stays upright above the hub.
    EXPECT_GT(std::fabs(pylon->transform().eulerAngles().z - spinBefore), 30.0f);
    EXPECT_NEAR(beacon->transform().eulerAngles().z, 0, 1e-3f);
    // The light keeps its height of 0.75 over the arm's origin; if it turned with the arm, its
    // height would change with the angle.
    EXPECT_NEAR(beacon->transform().position().y, pylon->transform().position().y + 0.75f, 1e-3f);
    // Hopping in place, still at it after several landings.
    EXPECT_TRUE(hopper->getComponent<JumpAction>()->start);
    EXPECT_NEAR(hopper->transform().position().x, 3.2f, 1e-3f);
}

TEST(PathProps, HooksWrittenInContentCallIntoEachCopyOfTheirTemplate) {
    VexaEngine::Tools::registerContentTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    // "$id" names the jump inside the file and "$ref" points the hook at it. The arguments are
    // startJump's from, to, height and time; a point may be given with two numbers.
    root.write("Props/Hop.json", R"({"$template": {"name": "Hop", "components": [
        {"$type": "VexaEngine::Space::JumpAction", "$id": "jump"},
        {"$type": "EventRelay", "_event": [{"target": {"$ref": "jump"}, "method": "startJump",
                                            "arguments": [[0, 0], [4, 0, 0], 2.0, 1.0]}]}]}})");
    auto loaded = engine::serial::readContentFile(root.path() / "Props/Hop.json", "Props/Hop");
    ASSERT_TRUE(loaded.main);
    auto& hopTemplate = static_cast<SceneObject&>(*loaded.main);
    // Each copy must get its own jump as the hook's target, in place of the template's.
    SceneObject& first = engine::instantiate(hopTemplate);
    SceneObject& second = engine::instantiate(hopTemplate);
    // Fires the first copy's hook alone. A reference still shared would start the jump on the
    // template or on the other copy, which the next checks rule out.
    first.getComponent<EventRelay>()->excute();
    EXPECT_TRUE(first.getComponent<JumpAction>()->start);
    EXPECT_FALSE(second.getComponent<JumpAction>()->start);
    EXPECT_FALSE(hopTemplate.getComponent<JumpAction>()->start);
    // Shows that the JSON array reached startJump as a Vector3.
    EXPECT_EQ(first.getComponent<JumpAction>()->endPos, Vector3(4, 0, 0));

    // In turn: a hook without a target, one without a method, and one whose arguments don't fit
    // startJump. Each must be refused while the file is read, not later when the hook fires.
    const char* bad[] = {
        R"([{"method": "startJump"}])",
        R"([{"target": {"$ref": "jump"}}])",
        R"([{"target": {"$ref": "jump"}, "method": "startJump", "arguments": [{"x": 1}]}])",
    };
    for (const char* hook : bad) {
        root.write("Props/Bad.json", std::string(R"({"$template": {"name": "Bad", "components": [
            {"$type": "VexaEngine::Space::JumpAction", "$id": "jump"}, {"$type": "EventRelay", "_event": )") +
                                         hook + "}]}}");
        try {
            engine::serial::readContentFile(root.path() / "Props/Bad.json", "Props/Bad");
            // Reached when the reader accepted the hook, which is a failure; the loop still goes
            // on to the other cases.
            ADD_FAILURE() << hook;
        } catch (const engine::ContentError& e) {
            // The message has to name the entry at fault, here the first in _event, so that
            // whoever edits the content can find it.
            EXPECT_NE(std::string(e.what()).find("_event[0]"), std::string::npos) << e.what();
        }
    }
}
