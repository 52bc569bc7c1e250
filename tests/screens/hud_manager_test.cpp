/*
 * Drives a GUIManager wired by hand to bare scene objects and reads the outcome off its widgets.
 * Each test makes one Hud, which sets up the clock groups and the widgets, then calls the manager
 * directly or sends it events, and steps the world where a tween or the resume needs time. A test
 * that needs a level adds its own LevelManger, so having none is a case of its own.
 */
#include "screens/hud_manager.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "combat/character.h"
#include "combat/player_control.h"
#include "core/time_groups.h"
#include "engine/prefs/prefs.h"
#include "level/level_manger.h"
#include "level/level_support.h"
#include "presentation/ui/widget_components.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using level_test::Frame;
using VexaEngine::Tools::VxEventManager;

namespace {

// The raw pointers refer to objects living in world, so they are good only as long as the Hud is.
// Members are destroyed in reverse order, so run outlasts the world.
struct Hud {
    CleanRun run;
    engine::testing::World world;
    GUIManager* hud = nullptr;
    UIElement* settings = nullptr;

    // The root is switched off before the manager is added and on again only after the last widget
    // is wired, so the manager first becomes active with these fields already set.
    Hud() {
        level_test::timeGroups();
        auto& o = engine::SceneObject::create("HUD");
        o.setActive(false);
        hud = &o.addComponent<GUIManager>();
        // The sprite needs a parent of its own: enableEnergy(false) switches off that parent, not
        // the sprite's object.
        auto& bar = engine::SceneObject::create(
            "Energy", engine::SceneObject::create("EnergyBar", o.transform()).transform());
        hud->EnergyBar = &bar.addComponent<engine::UISprite>();
        bar.addComponent<VexaFrameCache>();
        hud->goldScore = &engine::SceneObject::create("Gold", o.transform()).addComponent<engine::UILabel>();
        hud->control1 = &engine::SceneObject::create("Control", o.transform());
        hud->containerHandle = &engine::SceneObject::create("Handle", o.transform());
        hud->posLeft = &engine::SceneObject::create("Left", o.transform());
        // Left at -3 and right at 3 let the steering test tell from the handle's x alone which
        // side was taken; an untouched handle would be at neither.
        hud->posLeft->transform().setPosition({-3, 0, 0});
        hud->posRight = &engine::SceneObject::create("Right", o.transform());
        hud->posRight->transform().setPosition({3, 0, 0});
        auto& settingsObject = engine::SceneObject::create("Settings", o.transform());
        settings = &settingsObject.addComponent<UIElement>();
        settingsObject.setActive(false);
        hud->boxsetting = settings;
        hud->btnPause = &engine::SceneObject::create("Pause", o.transform()).addComponent<engine::UIButton>();
        // Not assigned to a field: the last test finds it by name under the root. It starts off so
        // that the warning has something to change.
        engine::SceneObject::create("dangerboss", o.transform()).setActive(false);
        o.setActive(true);
    }
    float global() const { return VexaEngine::Timer::TimeKeeper::Instance()->getTimer("Global")->TimScale(); }
};
}  // namespace

TEST(GUIManager, PauseAndResumeWithoutALevelManagerDoNothing) {
    Hud h;
    h.hud->pauseGame();
    EXPECT_EQ(h.global(), 1);
    EXPECT_FALSE(h.settings->sceneObject().activeSelf());
    // Shown by hand, since the pause opened nothing; a resume that acted without a level would
    // hide it again.
    h.settings->sceneObject().setActive(true);
    h.hud->resumeGame();
    EXPECT_TRUE(h.settings->sceneObject().activeSelf());
    EXPECT_EQ(LevelManger::InstanceRaw(), nullptr) << "no level manager is made by asking";
}

TEST(GUIManager, PauseFreezesTheWorldUnderTheSettingsAndResumeLetsItGo) {
    Hud h;
    auto& level = h.world.add<LevelManger>("Level");
    // Set first so that the pause has a running match to stop and the resume one to restore.
    level.IsMatching(true);
    h.hud->pauseGame();
    EXPECT_EQ(h.global(), 0);
    EXPECT_FALSE(level.IsMatching());
    EXPECT_TRUE(h.settings->sceneObject().activeSelf());
    h.hud->resumeGame();
    // The pause is checked with no step in between, but the resume gets 30 frames before its
    // results are read.
    h.world.step(Frame, 30);
    EXPECT_EQ(h.global(), 1);
    EXPECT_TRUE(level.IsMatching());
    EXPECT_FALSE(h.settings->sceneObject().activeSelf());
}

TEST(GUIManager, TheEnergyBarTweensToItsClampedShareAndEachCallReplacesTheLast) {
    Hud h;
    engine::UISprite& bar = *h.hud->EnergyBar;
    // Half full beforehand, so the full bar after the next call can only come from that call.
    bar.setFillAmount(0.5f);
    h.hud->cooldownEnergy(10);
    EXPECT_EQ(bar.fillAmount(), 1) << "a cool-down starts full";
    h.world.step(0.5f);
    EXPECT_LT(bar.fillAmount(), 1);
    // 1.7 is clamped to 1. After four steps of 0.1 s the bar stands at exactly 1, which a
    // cool-down still draining it would prevent.
    h.hud->setEnergy(1.7f);
    h.world.step(0.1f, 4);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1) << "the cool-down no longer runs";
    h.hud->setEnergy(-0.2f);
    h.world.step(0.1f, 4);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0);
    // Two more seconds show that no earlier tween pulls the bar away from 0.
    h.world.step(0.5f, 4);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0);
    h.hud->enableEnergy(false);
    EXPECT_FALSE(bar.transform().parent()->sceneObject().activeSelf());
}

TEST(GUIManager, GoldHealthAndBoosterDisplays) {
    Hud h;
    // Padded with zeros to seven digits: 1234 gains three, while 9876543 already fills the width.
    for (auto [gold, text] : {std::pair{0, "0000000"}, {1234, "0001234"}, {9876543, "9876543"}}) {
        h.hud->setGoldScore(gold);
        EXPECT_EQ(h.hud->goldScore->text(), text);
    }
    auto& hp = engine::SceneObject::create("Hp").addComponent<engine::UISprite>();
    h.hud->hpBarImage = &hp;
    // 500 of 1000 fills half. A maximum of zero or less gives an empty bar instead of a division,
    // and the half left by the first case shows that the zero is really written.
    for (auto [current, max, fill] : {std::tuple{500, 1000, 0.5f}, {10, 0, 0.0f}, {10, -5, 0.0f}}) {
        h.hud->setHealthMainPlane(current, max);
        EXPECT_FLOAT_EQ(hp.fillAmount(), fill) << current << "/" << max;
    }
}

TEST(GUIManager, TheSteeringFollowsTheControlSettingAtOnce) {
    Hud h;
    auto& level = h.world.add<LevelManger>("Level");
    auto& plane = engine::SceneObject::create("Plane");
    auto& drag = plane.addComponent<DragObjectAOT>();
    level.Players({&plane.addComponent<Character>()});
    // Both settings are stored before initLevelDone, which applies them: Control 0 hides control1
    // and leaves dragging on, Handle 1 puts the handle at the right anchor.
    engine::Prefs::setInt("Control", 0);
    engine::Prefs::setInt("Handle", 1);
    h.hud->initLevelDone();
    EXPECT_FALSE(h.hud->control1->activeSelf());
    EXPECT_TRUE(drag.enabled());
    EXPECT_EQ(h.hud->containerHandle->transform().position().x, 3);
    VxEventManager::TriggerEvent(UIMessEvent{"Control1"});
    EXPECT_TRUE(h.hud->control1->activeSelf());
    EXPECT_FALSE(drag.enabled());
    // Left comes first because the handle already stands at 3, so each message has to move it. No
    // step follows: the handlers run inside TriggerEvent.
    for (auto [message, x] : {std::pair{"ChangeSideLeft", -3.0f}, {"ChangeSideUp", 3.0f}}) {
        VxEventManager::TriggerEvent(UIMessEvent{message});
        EXPECT_EQ(h.hud->containerHandle->transform().position().x, x) << message;
    }
    engine::Prefs::deleteKey("Control");
    engine::Prefs::deleteKey("Handle");
}

TEST(GUIManager, TheStartEnablesThePauseAndAWarningShowsTheBossSign) {
    Hud h;
    EXPECT_FALSE(h.hud->btnPause->enabled()) << "off until the match starts";
    VxEventManager::TriggerEvent(MessageGamePlayEvent("StartGame"));
    EXPECT_TRUE(h.hud->btnPause->enabled());
    VxEventManager::TriggerEvent(MessageGamePlayEvent("Warning"));
    EXPECT_TRUE(h.hud->transform().find("dangerboss")->sceneObject().activeSelf());
}
