// The overlay layers of the content pack's HUD template, driven through real frames: the back key (Escape),
// the shared dialog clicked through its real buttons, the top and middle layers.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/event_manager.h"
#include "data/data_support.h"
#include "engine/input/input.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/render/graphics.h"
#include "engine/services/store_review.h"
#include "screens/guide_layer.h"
#include "support/overlay_layers.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using data_test::Recorder;
using VexaEngine::Tools::VxEventManager;

namespace {
// Drives the HUD, top and middle layers through real frames to check which box the back key
// closes, how the shared dialog sets up its buttons, and what the switch between menu and level
// shows or hides. Each test builds an Overlay and then acts by Escape, button clicks or direct
// calls. Back handlers are kept by the HUD layer, which asks them from the highest level down
// until one accepts. Preferences and input are shared by the whole process, so an Overlay resets
// them at both ends.
constexpr float Frame = 1.0f / 60;

// The world is declared first, so it exists before the layers are built in it and outlives them.
// The one frame in the constructor lets the layers start before a test reads them.
struct Overlay {
    engine::testing::World world;
    engine::testing::OverlayLayers layers;
    Overlay() {
        engine::Input::reset();
        engine::Prefs::deleteAll();
        world.step(Frame);
    }
    ~Overlay() {
        engine::Input::reset();
        engine::Prefs::deleteAll();
    }
    // Pressing only feeds the input; the layer answers during the step. One press closes at most
    // one box.
    void back() {
        engine::Input::pressEscape();
        world.step(Frame);
    }
    BoxDialog& dialog() { return *layers.hud->boxDialog; }
    static std::string labelOf(engine::UIButton& b) {
        return b.sceneObject().getComponentInChildren<engine::UILabel>(true)->text();
    }
};

/// A box of the given level that counts its back hook.
OnBackBox& backBox(const std::string& name, int level, int& fired) {
    auto& object = engine::SceneObject::create(name);
    // Kept inactive while it is set up, so that the box has its level and listener before enabling
    // makes it a back handler.
    object.setActive(false);
    auto& box = object.addComponent<OnBackBox>();
    box.level = level;
    // The counter is captured by reference and must last for as long as the back key can still
    // reach the box.
    box.onBackEvent.addListener([&fired] { ++fired; });
    object.setActive(true);
    return box;
}

// Counts each question and returns false, which passes the key on to the next handler.
struct Refusing : IBackBehavior {
    int asked = 0;
    int level = 3;
    bool onBack() override { return ++asked, false; }
    int getLevel() override { return level; }
};

}  // namespace

TEST(OverlayLayers, TheTemplateFindsItsBoxesByName) {
    Overlay o;
    ASSERT_TRUE(o.layers.hud && o.layers.top && o.layers.mid);
    EXPECT_EQ(o.layers.hud->boxDialog->sceneObject().name(), o.layers.hud->boxDialogName);
    EXPECT_EQ(o.layers.hud->boxReborn->sceneObject().name(), "BoxReborn");
    EXPECT_EQ(o.layers.hud->boxRate->sceneObject().name(), "BoxRate");
    EXPECT_EQ(HUDLayer::Instance(), o.layers.hud);
    // A second copy of the template gives way to the first.
    engine::testing::OverlayLayers second;
    // The Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // destruction needs the following frame to take effect.
    engine::Ref<HUDLayer> copy(second.hud);
    o.world.step(Frame);
    EXPECT_EQ(HUDLayer::Instance(), o.layers.hud);
    EXPECT_FALSE(copy);
}

TEST(BackKey, TheHighestLevelAnswersFirstThenTheNextOne) {
    Overlay o;
    int low = 0, high = 0;
    OnBackBox& one = backBox("One", 1, low);
    OnBackBox& five = backBox("Five", 5, high);
    // Level 5 accepts the key, so level 1 is not even asked during this press and its count stays
    // 0.
    o.back();
    EXPECT_FALSE(five.sceneObject().activeSelf());
    EXPECT_EQ(high, 1);
    EXPECT_TRUE(one.sceneObject().activeSelf());
    EXPECT_EQ(low, 0);
    o.back();
    EXPECT_FALSE(one.sceneObject().activeSelf());
    EXPECT_EQ(low, 1);
    EXPECT_TRUE(o.layers.hud->backHandlers().empty());
    o.back();  // nothing registered: nothing happens
    EXPECT_EQ(low + high, 2);
}

TEST(BackKey, OfOneLevelTheNewerAnswersFirstAndADisabledBoxIsNotAsked) {
    Overlay o;
    int first = 0, second = 0, hidden = 0;
    OnBackBox& a = backBox("A", 2, first);
    OnBackBox& b = backBox("B", 2, second);
    OnBackBox& gone = backBox("Gone", 9, hidden);
    // At level 9 this box would answer before the others, so a count of 0 proves that disabling it
    // took it out of the running.
    gone.sceneObject().setActive(false);  // closed by other code
    o.back();
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(b.sceneObject().activeSelf());
    EXPECT_TRUE(a.sceneObject().activeSelf());
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
}

TEST(BackKey, HandlersThatAllRefuseChangeNothing) {
    Overlay o;
    Refusing r1, r2;
    r2.level = 7;
    o.layers.hud->addListenerBack(&r1);
    o.layers.hud->addListenerBack(&r2);
    // A single press goes through the whole list, asking each handler once, and a refusal does not
    // remove it.
    o.back();
    EXPECT_EQ(r1.asked, 1);
    EXPECT_EQ(r2.asked, 1);
    EXPECT_EQ(o.layers.hud->backHandlers().size(), 2u);
    // The layer holds the addresses of these two locals, which end before the overlay does, so
    // they are taken out by hand.
    o.layers.hud->removeLisnterBack(&r2);
    o.layers.hud->removeLisnterBack(&r1);
    EXPECT_TRUE(o.layers.hud->backHandlers().empty());
    // A negative result ranks level 3 below level 7.
    EXPECT_LT(HUDLayer::compareBack(&r1, &r2), 0);
}

TEST(BackKey, EscapeClosesTheTopmostBoxOpenedFromTheMenu) {
    Overlay o;
    auto* missions = o.layers.top->hudItemLayer->transform().find("MetaButtons/Missions");
    auto* gift = o.layers.top->hudItemLayer->transform().find("MetaButtons/DailyGift");
    ASSERT_TRUE(missions && gift);
    missions->sceneObject().getComponent<engine::UIButton>()->click();
    o.world.step(Frame, 20);
    EXPECT_TRUE(o.layers.mid->boxMission->sceneObject().activeSelf());
    o.layers.top->boxLucky->show();  // level 4 above it
    o.world.step(Frame, 20);
    // The shared dialog is not a back box: a dialog without a close button stays for its buttons to answer.
    o.layers.hud->showDialog("T", "C", ButtonInfo(), ButtonInfo(), true, false);
    // This press closes only the lucky box at level 4, passing over the open dialog; the missions
    // box below it needs a press of its own.
    o.back();
    EXPECT_FALSE(o.layers.top->boxLucky->sceneObject().activeSelf());
    EXPECT_TRUE(o.dialog().sceneObject().activeSelf());
    EXPECT_TRUE(o.layers.mid->boxMission->sceneObject().activeSelf());
    o.back();
    EXPECT_FALSE(o.layers.mid->boxMission->sceneObject().activeSelf());
    o.back();  // none open
    EXPECT_FALSE(o.layers.mid->boxMission->sceneObject().activeSelf());
}

TEST(BoxDialog, ButtonsFollowTheirDescriptions) {
    Overlay o;
    BoxDialog& d = o.dialog();
    // No buttons and no close: only the program closes it.
    o.layers.hud->showDialog("Title", "Text", ButtonInfo("A", [] {}), ButtonInfo("B", [] {}), false, false);
    EXPECT_TRUE(d.sceneObject().activeSelf());
    EXPECT_EQ(d.title->text(), "Title");
    EXPECT_EQ(d.content->text(), "Text");
    // The last two arguments switch the pair of buttons and the close button. With both false the
    // buttons stay hidden even though each was given a label and an action.
    for (engine::UIButton* b : {d.btn1.get(), d.btn2.get(), d.btnClose.get()})
        EXPECT_FALSE(b->sceneObject().activeInHierarchy()) << b->sceneObject().name();

    // Not enough: the name for "{0}", "ui/no" without an action closes.
    int shop = 0;
    // The first action belongs to "yes" and the second to "no"; the null one leaves "no" with
    // nothing to do but close the dialog.
    o.layers.hud->showDialogNotEnoughMoney(
        "Coins", [&] { ++shop; }, nullptr, true);
    EXPECT_EQ(d.title->text(), engine::Localization::translate("ui/notice"));
    EXPECT_NE(d.content->text().find("Coins"), std::string::npos) << d.content->text();
    EXPECT_EQ(d.content->text().find("{0}"), std::string::npos);
    EXPECT_EQ(Overlay::labelOf(*d.btn1), engine::Localization::translate("ui/yes"));
    EXPECT_EQ(Overlay::labelOf(*d.btn2), engine::Localization::translate("ui/no"));
    EXPECT_TRUE(d.btnClose->sceneObject().activeSelf());
    d.btn1->click();
    EXPECT_EQ(shop, 1);
    EXPECT_TRUE(d.sceneObject().activeSelf()) << "an action closes the dialog itself";
    d.btn2->click();
    EXPECT_FALSE(d.sceneObject().activeSelf());

    // Reused after an empty second description: the label stays, the button closes.
    int first = 0, second = 0;
    o.layers.hud->showDialog("X", "Y", ButtonInfo("One", [&] { ++first; }),
                             ButtonInfo("Two", [&] { ++second; }), true, false);
    // The empty description must still replace the earlier action, or a click would run the
    // callback of a dialog that is already gone; second staying at 0 shows that it does not.
    o.layers.hud->showDialog("X", "Y", ButtonInfo("One", [&] { ++first; }), ButtonInfo(), true, false);
    EXPECT_EQ(Overlay::labelOf(*d.btn2), "Two");
    d.btn2->click();
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(d.sceneObject().activeSelf());

    // Can't buy: both buttons hidden, only the close button ends it.
    o.layers.hud->showDialogNotEnoughCantBuy("Crystals", nullptr, nullptr, true);
    EXPECT_NE(d.content->text().find("Crystals"), std::string::npos);
    EXPECT_FALSE(d.btn1->sceneObject().activeSelf());
    EXPECT_FALSE(d.btn2->sceneObject().activeSelf());
    d.btnClose->click();
    EXPECT_FALSE(d.sceneObject().activeSelf());

    // Tags: title, content and both buttons translated.
    o.layers.hud->showDialogTag("ui/notice", "ui/yes", ButtonInfo("ui/yes", nullptr),
                                ButtonInfo("ui/no", nullptr), false);
    // This call takes translation keys where showDialog takes finished text. A button that has a
    // key but no action is still shown.
    EXPECT_EQ(d.title->text(), engine::Localization::translate("ui/notice"));
    EXPECT_EQ(Overlay::labelOf(*d.btn2), engine::Localization::translate("ui/no"));
    EXPECT_TRUE(d.btn1->sceneObject().activeSelf());
}

TEST(BoxDialog, TheRatingBoxAsksTheStoreForARating) {
    Overlay o;
    // The count runs on across tests, so only its growth by one is compared.
    const int before = engine::StoreReview::ratingRequestCount();
    auto* rate = o.layers.hud->boxRate->transform().find("Rate");
    ASSERT_TRUE(rate);
    o.layers.hud->boxRate->sceneObject().setActive(true);
    rate->sceneObject().getComponent<engine::UIButton>()->click();
    EXPECT_EQ(engine::StoreReview::ratingRequestCount(), before + 1);
}

TEST(TopLayer, InGameSwitchesTheBlockAndTheMenuLayer) {
    Overlay o;
    TopLayer& top = *o.layers.top;
    top.block->setActive(true);
    top.inGame(true);
    EXPECT_FALSE(top.block->activeSelf());
    EXPECT_FALSE(top.hudItemLayer->activeSelf());
    // Switched on again by hand, because the call above cleared it; returning to the menu must
    // then leave it as it is.
    top.block->setActive(true);
    top.inGame(false);
    EXPECT_TRUE(top.hudItemLayer->activeSelf());
    EXPECT_TRUE(top.block->activeSelf()) << "only a level's start lifts the block";
    EXPECT_EQ(top.LoadingAds()->name(), "LoadingAds");
    // Switches off whichever object it is given; the block merely serves as one that is active.
    top.disableGlow(top.block.get());
    EXPECT_FALSE(top.block->activeSelf());
}

TEST(MidLayer, TheDailyGiftWaitsForAFreshTimeAndTheEliteBoxGuideComesOnlyAtTwo) {
    Overlay o;
    MidLayer& mid = *o.layers.mid;
    // Set beforehand to show that opening the box clears it, so that a time fetched earlier is not
    // taken for a fresh one.
    mid.boxDailyGift->isGetTime = true;
    mid.showBoxDailyGift();
    EXPECT_FALSE(mid.boxDailyGift->isGetTime);
    EXPECT_TRUE(mid.boxDailyGift->sceneObject().activeSelf());
    mid.showBoxLucky();
    EXPECT_TRUE(mid.boxLucky->sceneObject().activeSelf());

    for (int value : {0, 1, 2, 3}) {
        // A new recorder for each value starts empty and listens before the check is made, so no
        // event carries over from the value before.
        Recorder<GuideEvent> guides;
        engine::Prefs::setInt("FirstBoxReward", value);
        mid.checkOpenBoxEliteFirst();
        o.world.step(0.05f);
        EXPECT_TRUE(guides.seen.empty()) << value;
        // The steps add up to 0.11 s: the guide is still silent at 0.05 s and has been sent by
        // now, but only for the value 2.
        o.world.step(0.06f);
        if (value == 2) {
            ASSERT_EQ(guides.seen.size(), 1u);
            EXPECT_EQ(guides.seen[0].trigger, "FirstRewardBox2");
            EXPECT_FALSE(guides.seen[0].overrideButton);
        } else {
            EXPECT_TRUE(guides.seen.empty()) << value;
        }
    }
}

TEST(OverlayLayers, TheDialogAndAMenuBoxOnScreen) {
    Overlay o;
    engine::Graphics& graphics = engine::Graphics::offscreen(o.world.runtime(), 540, 960);
    const auto shots = std::filesystem::temp_directory_path() / "kestrova-layer-shots";
    std::filesystem::create_directories(shots);
    o.layers.top->inGame(false);
    o.world.step(Frame);
    // The request only marks the next frame for drawing; the step renders it, and only then is
    // there a picture to save.
    graphics.requestFrame();
    o.world.step(Frame);
    graphics.saveScreenshot(shots / "menu_layer.png");
    o.layers.mid->showBoxMission();
    o.layers.hud->showDialogNotEnoughMoney(
        "Energy", [] {}, nullptr, true);
    // Half a second of frames lets the box and the dialog finish opening before the picture is
    // taken.
    o.world.step(Frame, 30);
    graphics.requestFrame();
    o.world.step(Frame);
    graphics.saveScreenshot(shots / "dialog.png");
    // The dialog's frame shows at the centre, above the dimmed box.
    engine::Color32 centre = graphics.readPixel(270, 480);
    // The pixel is the middle of the 540 by 960 picture. A sum above 30, such as 11 + 10 + 10,
    // only rules out a nearly black centre and doesn't tie the test to the artwork's colours.
    EXPECT_GT(centre.r + centre.g + centre.b, 30);
}
