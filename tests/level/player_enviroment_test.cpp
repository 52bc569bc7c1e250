/*
 * Checks how planes that list the same effect template share one instance of it. A static map
 * holds one record per template, keyed by its instance id; `relative` counts the holds on it, and
 * the instance is shown while that count is above 0. Enabling an auto-active plane adds a hold,
 * disabling it releases one, and messages of the form "verb/trigger" do the same, for all planes
 * or for the one whose object is passed along. The map outlives a single plane, so the last test
 * also covers destroyed instances and clearing.
 */
#include "level/player_enviroment.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;
using VexaEngine::Tools::VxEventManager;

namespace {
constexpr float Frame = 1.0f / 60;

// Member order matters: the run is set up before the world, and the world before the template that
// is created in it; destruction goes the other way.
struct Planes {
    CleanRun run;
    engine::testing::World world;
    SceneObject& aura = SceneObject::create("AuraTemplate");
    // The template itself stays hidden, so only instances made from it can show.
    Planes() { aura.setActive(false); }

    /// A plane listing the aura under the trigger "Aura".
    PlayerEnviroment& plane(const std::string& name, bool autoActive) {
        auto& o = SceneObject::create(name);
        // Inactive while the list is filled, so the component already has its entry when it is
        // enabled.
        o.setActive(false);
        auto& p = o.addComponent<PlayerEnviroment>();
        p.enviroments.push_back(
            EviromentPlayerTrigger{"Aura", engine::Ref<SceneObject>(&aura), autoActive, {}});
        o.setActive(true);
        return p;
    }
    // at() throws when no record exists, so call this only after a plane has registered the aura.
    EnviromentInfo& shared() { return *PlayerEnviroment::eviromentInstant.at(aura.instanceId()); }
    // The reference is tested first because the instance can be destroyed while its record stays.
    bool shown() { return shared().enviroment && shared().enviroment->activeSelf(); }
    static void say(const std::string& text, std::vector<std::any> objects = {}) {
        VxEventManager::TriggerEvent(MessageGamePlayEvent(text, std::move(objects)));
    }
};
}  // namespace

TEST(PlayerEnviroment, PlanesListingOneEffectShareOneInstanceCountedPerHolder) {
    Planes p;
    auto& main = p.plane("Main", true);
    auto& left = p.plane("Left", true);
    p.plane("Right", true);
    ASSERT_EQ(PlayerEnviroment::eviromentInstant.size(), 1u);
    EXPECT_EQ(p.shared().relative, 3);
    EXPECT_TRUE(p.shown());
    EXPECT_EQ(main.enviroments[0].InitiateObject(), left.enviroments[0].InitiateObject());

    // Disabling one of three holders takes the count from 3 to 2, so the effect stays visible for
    // the others.
    left.sceneObject().setActive(false);
    EXPECT_EQ(p.shared().relative, 2);
    EXPECT_TRUE(p.shown());
}

TEST(PlayerEnviroment, MessagesSwitchTheEffectAndTheCountNeverGoesBelowZero) {
    Planes p;
    auto& main = p.plane("Main", false);
    auto& other = p.plane("Other", false);
    EXPECT_FALSE(p.shown());

    p.say("ActiveEnviroment/Aura");
    p.say("ActiveEnviroment/Aura", {std::any(&main.sceneObject())});
    // 0 + 2 for the message to everyone + 1 for the addressed one.
    EXPECT_EQ(p.shared().relative, 3) << "both planes heard the first, only the main plane the second";
    // Both planes release once: 3 - 2 = 1.
    p.say("DeactiveEnviroment/Aura");
    EXPECT_EQ(p.shared().relative, 1);
    EXPECT_TRUE(p.shown());

    // Ignored: three parts, an unknown verb, another trigger, a message for another object.
    for (const char* text :
         {"DeactiveEnviroment/Aura/More", "HideEnviroment/Aura", "DeactiveEnviroment/Halo"})
        p.say(text);
    p.say("DeactiveEnviroment/Aura", {std::any(&SceneObject::create("Enemy"))});
    EXPECT_EQ(p.shared().relative, 1);

    // Other has already released what it raised, yet its message still lowers the count from 1 to
    // 0: the count is shared, not kept per plane.
    p.say("DeactiveEnviroment/Aura", {std::any(&other.sceneObject())});
    EXPECT_EQ(p.shared().relative, 0);
    EXPECT_FALSE(p.shown());
    p.say("DeactiveEnviroment/Aura");
    EXPECT_EQ(p.shared().relative, 0) << "a release at 0 changes nothing";
    p.say("ActiveEnviroment/Aura", {std::any(&main.sceneObject())});
    EXPECT_EQ(p.shared().relative, 1);
    EXPECT_TRUE(p.shown());
}

TEST(PlayerEnviroment, ARecordWhoseInstanceIsGoneIsPassedOverAndClearLeavesNothingBehind) {
    Planes p;
    p.plane("Main", true);
    engine::Ref<SceneObject> instance = p.shared().enviroment;
    ASSERT_TRUE(instance);
    engine::Object::destroy(instance.get());
    // The step lets the destruction finish, so the record now points at nothing.
    p.world.step(Frame);
    p.say("ActiveEnviroment/Aura");
    p.say("DeactiveEnviroment/Aura");
    EXPECT_EQ(p.shared().relative, 1);
    auto& late = p.plane("Late", true);
    EXPECT_EQ(p.shared().relative, 1) << "a plane enabled later skips the gone instance too";

    // Disabling and enabling a plane whose instance is gone must pass without a failure.
    late.sceneObject().setActive(false);
    late.sceneObject().setActive(true);
    // Empties only the map, so the next plane has to make a new record and a new instance.
    PlayerEnviroment::eviromentInstant.clear();
    auto& fresh = p.plane("Fresh", true);
    engine::Ref<SceneObject> next = p.shared().enviroment;
    ASSERT_TRUE(next);
    // Unlike emptying the map, this also destroys the instance, seen after the next step, and
    // empties the planes' own lists.
    PlayerEnviroment::clear();
    p.world.step(Frame);
    EXPECT_TRUE(PlayerEnviroment::eviromentInstant.empty());
    EXPECT_FALSE(next) << "the instance of the last level is gone";
    EXPECT_TRUE(fresh.enviroments.empty());
    // With no records or entries left, the message must find nothing to act on.
    p.say("ActiveEnviroment/Aura");
}
