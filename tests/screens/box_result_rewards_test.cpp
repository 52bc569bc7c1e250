// The result box's offers and ways out against a real level: the random reward box by level band, the
// double-coins advert's outcomes, the first-box guide, the new-feature notice, Next, Replay, Upgrade and
// Home.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "presentation/render/render_order.h"
#include "screens/box_new_feature.h"
#include "screens/guide_layer.h"
#include "screens/result_support.h"

using namespace VexaEngine::Space;
using result_test::Frame;
using result_test::ResultRig;

namespace {
ItemPackage* package(const char* id) {
    // Items are looked up by their id under one folder, so the id given must match the resource's
    // name exactly.
    return engine::Resources::load<ItemPackage>(std::string("Variants/Database/Items/") + id);
}

// The inherited constructors take the level, the difficulty and whether it is free play, in that
// order.
struct Rewards : ResultRig {
    using ResultRig::ResultRig;
    engine::SceneObject* layer = nullptr;
    // Call this before `showResult`, which decides whether the layer is shown. The layer starts
    // inactive, so finding it active later proves that the result box switched it on.
    void withRandomBox() {
        layer = &engine::SceneObject::create("Random", box->transform());
        layer->setActive(false);
        box->layerRewardRandom = layer;
        // The order matters because the box picks by position. The first two slots hold the same
        // package, so a test on `itemID` cannot tell them apart.
        for (const char* id : {"BoxComon", "BoxComon", "BoxElite", "BoxSupreme"})
            box->itemBoxRewardRandom.emplace_back(package(id));
    }
};

// Records guide triggers in the order they arrive. It registers its own address with the event
// manager, so it must unregister on destruction or the manager would be left with a dangling
// pointer.
struct HeardGuide : VexaEngine::Tools::VxEventListener<GuideEvent> {
    std::vector<std::string> triggers;
    HeardGuide() { VexaEngine::Tools::VxEventManager::AddListener<GuideEvent>(this); }
    ~HeardGuide() override { VexaEngine::Tools::VxEventManager::RemoveListener<GuideEvent>(this); }
    void OnVxEvent(GuideEvent e) override { triggers.push_back(e.trigger); }
};
}  // namespace

TEST(BoxResultRandom, TheBoxOpensThePackageOfTheLevelsBandAndComesBackAfterSomeResults) {
    // Level 10 is the split case: the first difficulty still opens the common package, the second
    // opens the elite one. Level 7 gives the common package at either difficulty, and level 40
    // gives the supreme one even at the first.
    const struct {
        int level, hard;
        const char* opens;
    } bands[] = {{7, 0, "BoxComon"},  {7, 1, "BoxComon"},    {10, 0, "BoxComon"},
                 {10, 1, "BoxElite"}, {15, 2, "BoxSupreme"}, {40, 0, "BoxSupreme"}};
    for (auto b : bands) {
        Rewards r(b.level, b.hard);
        r.withRandomBox();
        ASSERT_NE(r.box->packageRewardRandom(), nullptr);
        EXPECT_EQ(r.box->packageRewardRandom()->itemID, b.opens) << b.level << "/" << b.hard;
    }
    {
        Rewards r(4);
        r.withRandomBox();
        // Switched on beforehand on purpose: the check then shows that the result actively hides
        // the layer at this level, not merely that it never showed it.
        r.layer->setActive(true);
        r.box->showResult(true);
        EXPECT_FALSE(r.layer->activeSelf()) << "never at level 4";
    }
    for (bool win : {true, false}) {
        Rewards r(5);
        r.withRandomBox();
        // Marks the revive as already declined, so that the losing pass reaches the loss itself
        // instead of stopping at the revive offer.
        r.box->timeShowLose = 1;
        r.box->showResult(win);
        EXPECT_TRUE(r.layer->activeSelf());
        // The default of -1 tells a missing preference from a stored 0. The stored value is drawn
        // at random, so the test checks its range: 0 to 2 after a win, 2 to 3 after a loss.
        const int next = engine::Prefs::getInt("ShowBoxRewardRandom", -1);
        EXPECT_GE(next, win ? 0 : 2);
        EXPECT_LE(next, win ? 2 : 3);
    }
    {
        Rewards r(5);
        // The layer is present but the package list is empty. Unlike in `withRandomBox`, the layer
        // is not switched off first, so the result has to hide it.
        r.box->itemBoxRewardRandom.clear();
        r.layer = &engine::SceneObject::create("Random", r.box->transform());
        r.box->layerRewardRandom = r.layer;
        r.box->showResult(true);
        EXPECT_FALSE(r.layer->activeSelf()) << "no packages, no box";
    }
}

TEST(BoxResultRandom, AClaimBooksThePackagesDrawAndListsIt) {
    Rewards r(7);
    r.withRandomBox();
    r.box->showResult(true);
    // Balances and list length are taken after `showResult`, because the win itself books coins
    // and rewards that must not be counted as part of the claim.
    const int coin = r.held("Coin"), crystal = r.held("Crystal");
    const std::size_t before = r.box->listExtr.size();
    r.box->claimRewardRandom();
    ASSERT_GT(r.box->listExtr.size(), before);
    // The draw is random, so no fixed amounts can be expected. The test adds up the entries
    // appended from `before` on and compares the sums with the change in the balances. A draw
    // without coins or crystals gives a sum of 0, and that balance must then stay put.
    int coinDrawn = 0, crystalDrawn = 0;
    for (std::size_t i = before; i < r.box->listExtr.size(); ++i) {
        if (r.box->listExtr[i]->item->itemID == "Coin") coinDrawn += r.box->listExtr[i]->quantity;
        if (r.box->listExtr[i]->item->itemID == "Crystal") crystalDrawn += r.box->listExtr[i]->quantity;
    }
    EXPECT_EQ(r.held("Coin"), coin + coinDrawn);
    EXPECT_EQ(r.held("Crystal"), crystal + crystalDrawn);
}

TEST(BoxResultAdverts, OnlyASuccessfulDoublingBooksTheCoinsAgainAndHidesTheButton) {
    Rewards r;
    // With no stars required, no share of the gold is withheld: 150 taken in the level is 150
    // booked, and the doubling adds the same 150.
    r.requireStars(0);
    r.lm->_infoLevel->goldTaken = 150;
    r.box->showResult(true);
    const int coin = r.held("Coin");
    // A failed or timed-out advert leaves the button up, so the player can try again. Both are run
    // before the success to show that they do not use up the offer.
    for (auto failed : {ResultStatusAds::Failed, ResultStatusAds::TimeOut}) {
        r.box->onWatchX2(failed);
        EXPECT_EQ(r.held("Coin"), coin);
        EXPECT_TRUE(r.box->btnX2Ads->activeSelf());
    }
    r.box->onWatchX2(ResultStatusAds::Success);
    EXPECT_EQ(r.held("Coin"), coin + 150);
    EXPECT_FALSE(r.box->btnX2Ads->activeSelf());
    r.world.step(Frame, 40);
    // After the doubling `currentCoin` still settles at 150, not 300, while the coins held have
    // gone up twice.
    EXPECT_EQ(r.box->currentCoin, 150);
}

TEST(BoxResultGuide, AFirstBoxRewardRaisesItsGuideASecondLaterAndAFeatureShowsOnce) {
    HeardGuide heard;
    Rewards r;
    auto& notice = engine::SceneObject::create("Notice");
    notice.setActive(false);
    auto& feature = notice.addComponent<BoxNewFeature>();
    // Registers this component as the shared instance, so code that asks for the notice gets the
    // one built here.
    BoxNewFeature::InstanceRaw(&feature);
    auto& holder = engine::SceneObject::create("Icon", notice.transform()).addComponent<engine::UI2DSprite>();
    feature.icon = &holder;
    // The feature's model icon: a sprite that must draw in the holder's order among the notice's widgets.
    auto& model = engine::SceneObject::create("FeatureModel");
    model.addComponent<engine::SpriteRenderer>();
    // The model's modifier has no target yet. The checks at the end need it to stay that way,
    // since only the copy may be bound to this notice.
    model.addComponent<RenderQueueModifier>();
    // The only entry is for level 2, so 7 below is a level without a feature.
    feature.configFeature.push_back({2, LocalString("Upgrades"), &model});
    r.box->extraItem = std::make_shared<std::vector<std::shared_ptr<BaseItemGameInstanced>>>();
    r.box->extraItem->push_back(std::make_shared<BaseItemGameInstanced>(package("BoxElite"), 1));
    r.box->showResult(true);
    // The mission's reward is not a box, so the guide answers the extra this test gives instead.
    r.box->extraItem = std::make_shared<std::vector<std::shared_ptr<BaseItemGameInstanced>>>();
    r.box->extraItem->push_back(std::make_shared<BaseItemGameInstanced>(package("BoxElite"), 1));
    // After 45 frames the first box is already noted in the preferences, but the guide has not
    // been raised. The further 60 frames carry it past its one-second delay, and exactly one
    // trigger must have been heard.
    r.world.step(Frame, 45);
    EXPECT_EQ(engine::Prefs::getInt("FirstBoxReward", 0), 1);
    EXPECT_TRUE(heard.triggers.empty());
    r.world.step(Frame, 60);
    ASSERT_EQ(heard.triggers.size(), 1u);
    EXPECT_EQ(heard.triggers[0], "FirstRewardBox");

    feature.show(7);
    EXPECT_FALSE(engine::Prefs::hasKey("firstFeature7")) << "no entry, no preference";
    EXPECT_FALSE(notice.activeSelf());
    feature.show(2);
    EXPECT_TRUE(notice.activeSelf());
    EXPECT_EQ(engine::Prefs::getInt("firstFeature2", 0), 1);
    // One child that is not the model itself: the notice shows a copy and leaves the configured
    // object where it was.
    ASSERT_EQ(holder.transform().childCount(), 1u);
    engine::SceneObject& shown = holder.transform().child(0)->sceneObject();
    ASSERT_NE(&shown, &model);
    auto* order = shown.getComponent<RenderQueueModifier>();
    ASSERT_NE(order, nullptr);
    // The copy needs the holder as its target to be drawn in the holder's order. Without it the
    // sprite would not sort among the notice's widgets.
    EXPECT_EQ(order->m_target.get(), &holder) << "the copy's modifier follows the holder";
    EXPECT_FALSE(model.getComponent<RenderQueueModifier>()->m_target) << "the template stays unbound";
    EXPECT_EQ(shown.transform().localScale(), engine::Vector3(60, 60, 60));
    // Hidden by hand before the second call, so that a notice still open from the first one cannot
    // be mistaken for a new showing.
    notice.setActive(false);
    feature.show(2);
    EXPECT_FALSE(notice.activeSelf()) << "once";
}

TEST(BoxResultWays, NextAdvancesOnceStopsAtAStarGateAndFallsBackToTheFirstDifficulty) {
    {
        Rewards r;
        r.box->showResult(true);
        // Next works from the stage last played in the record, so each case sets it by hand to the
        // level its rig was built for.
        r.record->lastPlayStage = {1, 0};
        r.box->nextPlay();
        // The second call stands for a double press: the level must go from 1 to 2 and not on to
        // 3.
        r.box->nextPlay();
        EXPECT_EQ(r.game->choosedLevel, 2) << "twice advances once";
        EXPECT_EQ(r.record->lastPlayStage.x, 2);
        EXPECT_TRUE(r.overlay.mid->boxPrepare->sceneObject().activeSelf());
        EXPECT_EQ(r.game->scehduleUI, ScheduleUIMain::NONE);
    }
    {
        Rewards r;
        // Level 2 asks for 9 stars and the player holds 8. A loss is shown because a win can add
        // the mission's star, and 8 + 1 would open the gate.
        r.db->levelConfigScene.push_back({2, "Zone1", 9});
        r.hold("Star", 8);
        r.box->showResult(false);
        r.record->lastPlayStage = {1, 0};
        r.box->nextPlay();
        EXPECT_EQ(r.game->choosedLevel, 1);
        EXPECT_TRUE(r.overlay.hud->boxDialog->sceneObject().activeSelf())
            << "the not-enough-stars dialog only";
        EXPECT_FALSE(r.overlay.mid->boxPrepare->sceneObject().activeSelf());
    }
    {
        Rewards r(1, 2);
        r.box->showResult(false);
        r.record->lastPlayStage = {1, 2};
        // Locked after `showResult`, so that booking the result cannot undo it. With level 2 shut
        // at difficulty 2, Next drops to difficulty 0, both in the game's choice and in the
        // record.
        r.game->container->getLevelInfo(2, 2)->isLocked = true;
        r.box->nextPlay();
        EXPECT_EQ(r.game->choosedHard, 0);
        EXPECT_EQ(r.record->lastPlayStage.y, 0);
    }
}

TEST(BoxResultWays, NextAfterTheLastLevelAndEveryWayOutOfFreePlayGoHome) {
    // Home leaves the level (the main scene's load is played through in the level-end play test).
    {
        Rewards r(15);
        r.box->showResult(false);
        r.record->lastPlayStage = {15, 0};
        r.box->nextPlay();
        // A null level manager is the sign that the level has been left. The chosen level stays at
        // 15 because there is no 16 to advance to.
        EXPECT_EQ(LevelManger::InstanceRaw(), nullptr) << "past the last level Next goes home";
        EXPECT_EQ(r.game->choosedLevel, 15);
        EXPECT_FALSE(r.overlay.mid->boxPrepare->sceneObject().activeSelf());
    }
    // Replay and Upgrade lead to the prepare box in a normal level, but free play has no stage to
    // prepare, so all three ways must end like Home, with no scheduled screen.
    for (int way = 0; way < 3; ++way) {
        Rewards r(1, 0, true);
        r.box->showResult(true);
        if (way == 0) r.box->Replay();
        if (way == 1) r.box->Upgrade();
        if (way == 2) r.box->Home();
        EXPECT_EQ(LevelManger::InstanceRaw(), nullptr) << way;
        EXPECT_EQ(r.game->scehduleUI, ScheduleUIMain::NONE) << way;
        EXPECT_FALSE(r.overlay.mid->boxPrepare->sceneObject().activeSelf()) << way;
        // The time scale outlives the level, so leaving must bring it back to 1 or the next scene
        // would start frozen.
        EXPECT_EQ(VexaEngine::Timer::TimeKeeper::Instance()->getTimer("Global")->TimScale(), 1);
    }
}

TEST(BoxResultAdverts, TheInterstitialIsArmedPastLevelThreeOrTheFirstDifficultyUntilARewardedAdvert) {
    // Level 3 at the first difficulty is the last case without an interstitial. Level 4 is armed
    // by its number, and level 1 at the second difficulty by the difficulty alone.
    const struct {
        int level, hard;
        bool armed;
    } cases[] = {{3, 0, false}, {4, 0, true}, {1, 1, true}};
    for (auto c : cases) {
        Rewards r(c.level, c.hard);
        r.box->showResult(true);
        // The handle is nonzero while the interstitial waits and goes back to 0 both when it is
        // cancelled and when it has fired.
        EXPECT_EQ(r.box->adsCourountine != 0, c.armed) << c.level << "/" << c.hard;
        if (!c.armed) continue;
        r.box->watch();
        EXPECT_EQ(r.box->adsCourountine, 0u) << "a rewarded advert stops it";
    }
    Rewards r(4);
    r.box->showResult(true);
    // Nothing cancels the wait this time, so 95 frames are just enough to run it out.
    r.world.step(Frame, 95);
    EXPECT_EQ(r.box->adsCourountine, 0u) << "fired after 1.5 s";
}

TEST(BoxResultRandom, AWatchedAdvertPlaysTheOpeningWhoseEventsClaimOnceAndCloseTheBox) {
    Rewards r(5);
    r.withRandomBox();
    auto& boxObject = engine::SceneObject::create("Box", r.layer->transform());
    // Placed off centre, so that an x of 0 after the success proves the box was moved.
    boxObject.transform().setLocalPosition({300, -270, 0});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->parameters.push_back({"Open", engine::AnimatorParameterType::Trigger});
    engine::AnimatorState idle;
    idle.name = "Idle";
    idle.loop = true;
    // The controller has just two states. Idle loops until the `Open` trigger is set, then the
    // opening plays and its two events do the rest.
    idle.transitions.push_back({"Opening", {{"Open", engine::AnimatorConditionMode::If, 0}}});
    engine::AnimatorState opening;
    opening.name = "Opening";
    // The claim comes at 0.6 and the closing at 0.95, so the package is booked while the layer is
    // still up. The event names must match the methods that receive them.
    opening.events.push_back({"claimRewardRandom", "", 0, 0, 0.6f});
    opening.events.push_back({"openDone", "", 0, 0, 0.95f});
    controller->states = {idle, opening};
    auto& animator = boxObject.addComponent<engine::Animator>();
    animator.setController(controller);
    // The relay sits on the animator's own object, from where it passes the two events on to the
    // result box.
    boxObject.addComponent<RewardRandomRelay>();
    r.box->boxRewardRandom = &animator;
    r.box->showResult(true);
    ASSERT_TRUE(r.layer->activeSelf());
    r.box->onWatchRewardRandom(ResultStatusAds::Failed);
    // The same 90 frames are allowed as for the success below, so an opening started by mistake
    // would have had time to close the layer.
    r.world.step(Frame, 90);
    EXPECT_TRUE(r.layer->activeSelf()) << "a failed advert opens nothing";
    const std::size_t before = r.box->listExtr.size();
    r.box->onWatchRewardRandom(ResultStatusAds::Success);
    EXPECT_EQ(boxObject.transform().localPosition().x, 0) << "the box comes to the middle";
    r.world.step(Frame, 90);
    EXPECT_GT(r.box->listExtr.size(), before) << "the opening claimed the package";
    const std::size_t claimed = r.box->listExtr.size();
    EXPECT_FALSE(r.layer->activeSelf()) << "and closed the box";
    // More time passes after the opening has ended. If the claim event fired again, the list would
    // grow beyond `claimed`.
    r.world.step(Frame, 60);
    EXPECT_EQ(r.box->listExtr.size(), claimed) << "once";
}
