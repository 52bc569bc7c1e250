// The revive offer of a real level under the content pack's overlay layers: the prices by revive count,
// the advert revives a level grants, paying with crystals (and the shop when they are short), the advert's
// outcomes and the decline.
#include <gtest/gtest.h>

#include "app/activity_server.h"
#include "combat/character_handle_weapon.h"
#include "screens/result_support.h"

using namespace VexaEngine::Space;
using result_test::Frame;
using result_test::ResultRig;

namespace {
// Puts a real level into the state the revive tests start from: matching, with the game server
// connected to the same world. The button pointer is taken once and stays null when the overlay
// has no revive box, which is why the first test asserts on `reborn` before using it.
struct Offer : ResultRig {
    BoxReborn* reborn = nullptr;
    engine::SceneObject* crystalButton = nullptr;
    app_test::ActivityServer server;
    Offer() {
        reborn = overlay.hud->rebornBox();
        crystalButton = reborn ? reborn->btnCrystal.get() : nullptr;
        lm->IsMatching(true);
        EXPECT_TRUE(server.connect(world));
    }
    /// Steps until the game server has heard `activity`.
    bool heard(const app_test::Activity& activity) {
        // The activity reaches the server while the world steps, so a plain `has` straight after
        // the action could come too early.
        return engine::testing::stepUntil(world, [&] { return server.has(activity); });
    }
    /// The "Reborn" activity of a crystal revive asked for at revive count `count`.
    app_test::Activity crystalRevive(int count) const {
        // `Count` is the revive count at the moment of asking. The first crystal revive is
        // therefore expected with 0, although `currentReborn` reads 1 once it is done.
        return {"Reborn",
                {{"Level", "1"},
                 {"Mode", "0"},
                 {"Type", "Normal"},
                 {"Count", std::to_string(count)},
                 {"matchID", lm->startMatchInfo.matchID}}};
    }
    /// The main plane dies and the result box offers the revive.
    void die() {
        // Health and the matching flag are set before the result is shown, so the box meets a
        // match that has already ended. The 20 frames let the offer come up before a test reads
        // it.
        plane()._health->currentHealth = 0;
        lm->IsMatching(false);
        box->showResult(false);
        world.step(Frame, 20);
    }
    bool offered() const { return overlay.hud->boxReborn->sceneObject().activeSelf(); }
    std::string price() const { return crystalButton->getComponentInChildren<engine::UILabel>()->text(); }
    std::string free() const { return reborn->labelFree->text(); }
    // The tests expect 0 while the offer is up and 1 after a revive, so this shows whether the
    // match was frozen and released again.
    static float global() {
        return VexaEngine::Timer::TimeKeeper::Instance()->getTimer("Global")->TimScale();
    }
};
}  // namespace

TEST(BoxReborn, PricesClimbWithEveryReviveAndThreeAdvertRevivesALevel) {
    Offer o;
    ASSERT_NE(o.reborn, nullptr);
    EXPECT_EQ(o.free(), "3/3") << "the level manager's creation reset the box";
    const int prices[] = {10, 20, 40, 40};
    // Count 3 still costs 40, the same as count 2, so the price stops climbing there instead of
    // running past the end.
    for (int n = 0; n < 4; ++n) {
        o.reborn->currentReborn = n;
        EXPECT_EQ(o.reborn->getPriceRebornCrystal(), prices[n]);
    }
    o.reborn->resetFreeTurn();
    // The loop left `currentReborn` at 3, yet 20 is the price at count 1. The reset must therefore
    // return the count to 0 and the advert raise it to 1: both kinds of revive share one count.
    o.reborn->watchReborn();
    EXPECT_EQ(o.reborn->getPriceRebornCrystal(), 20)
        << "an advert revive first makes the first crystal one 20";
    o.reborn->watchReborn();
    // This is the third advert since the reset: 3 - 1 - 1 - 1 leaves 0 free turns, which disables
    // the button.
    o.reborn->watchReborn();
    EXPECT_FALSE(o.reborn->btnWatch->isEnabled());
    EXPECT_EQ(o.free(), "0/3");
    o.reborn->resetFreeTurn();
    EXPECT_TRUE(o.reborn->btnWatch->isEnabled());
    EXPECT_EQ(o.free(), "3/3");
    o.reborn->priceReborn.clear();
    // With an empty price list there is nothing to charge, and -1 stands for that. `checkCrystal`
    // then hides the button.
    EXPECT_EQ(o.reborn->getPriceRebornCrystal(), -1);
    o.overlay.hud->checkCrystal(o.crystalButton);
    EXPECT_FALSE(o.crystalButton->activeSelf()) << "no price, no crystal way";
}

TEST(BoxReborn, CrystalsEqualToThePriceRevivePayAndReachNothingOnDisk) {
    Offer o;
    // Exactly the first price, so the test covers the boundary: holding as many crystals as asked
    // is enough and leaves 0.
    o.hold("Crystal", 10);
    o.die();
    ASSERT_TRUE(o.offered());
    EXPECT_EQ(Offer::global(), 0);
    EXPECT_EQ(o.price(), "10");
    o.overlay.hud->rebornCrystal();
    EXPECT_EQ(o.held("Crystal"), 0);
    EXPECT_TRUE(o.lm->IsMatching());
    EXPECT_EQ(Offer::global(), 1);
    EXPECT_EQ(o.reborn->currentReborn, 1);
    EXPECT_EQ(o.plane()._health->currentHealth, o.plane()._health->InitialHealth);
    auto& lives = o.lm->historyMatch.timeLifes;
    // The revive closes the first life with the means that ended it and opens a second one, which
    // starts at full health.
    ASSERT_EQ(lives.size(), 2u);
    EXPECT_EQ(lives[0].reborn, "Crystal");
    EXPECT_EQ(lives[1].startHeath, o.plane()._health->InitialHealth);
    ASSERT_TRUE(o.plane().handleWeapon);
    EXPECT_EQ(o.plane().handleWeapon->CacheLevelBooster(), 3) << "a crystal revive gives \"Booster3\"";
    o.world.step(Frame, 10);
    auto saved = GameManager::LoadFile<GameDataBaseInstance>("/GameInfo.dat", false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getComonItem("Crystal")->Quantity(), 0) << "the crystals spent are saved at once";
    EXPECT_TRUE(o.heard(o.crystalRevive(0)));
    o.die();
    EXPECT_TRUE(o.offered()) << "the next death offers again";
    // The count is now 1, hence 20. The player holds 0 crystals here, so the offer does not depend
    // on being able to pay.
    EXPECT_EQ(o.price(), "20");
}

TEST(BoxReborn, ShortOfCrystalsOpensTheShopWhoseCloseOffersAgainOnce) {
    Offer o;
    // One crystal short of the first price of 10.
    o.hold("Crystal", 9);
    o.die();
    o.overlay.hud->rebornCrystal();
    EXPECT_EQ(o.held("Crystal"), 9) << "nothing taken";
    EXPECT_TRUE(o.heard(o.crystalRevive(0))) << "the ask is logged though nothing was paid";
    EXPECT_FALSE(o.lm->IsMatching()) << "the dead match is not flagged as running";
    EXPECT_FALSE(o.offered());
    ShopManager* shop = ShopManager::InstanceRaw();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->currentShop());
    EXPECT_EQ(shop->currentShop()->cateGoryItemLoad, "Crystal") << "the crystal tab";
    // Hiding the shop is the step that brings the offer back, so the test closes it through the
    // shop's own call.
    shop->hide();
    EXPECT_TRUE(o.offered()) << "the shop's close brings the offer back";
    o.overlay.hud->skipReborn();
    o.world.step(Frame, 20);
    EXPECT_TRUE(o.box->lose->activeSelf());
    // The offer was declined in between. Opening and closing the shop again must not find a
    // leftover request to show it.
    shop->showBoxShop("Crystal");
    shop->hide();
    EXPECT_FALSE(o.offered()) << "a later shop close offers nothing";
}

TEST(BoxReborn, TheAdvertsOutcomesRevivePassTheOfferOnOrOfferAgain) {
    Offer o;
    o.die();
    // The outcome is handed straight to the handler, so no advert has to play. A timeout uses up
    // no free turn: the success that follows takes the count from 3 to 2.
    o.overlay.hud->onRebornAds(ResultStatusAds::TimeOut);
    o.world.step(Frame, 20);
    EXPECT_TRUE(o.offered()) << "timed out: offered again";
    o.overlay.hud->onRebornAds(ResultStatusAds::Success);
    o.world.step(Frame, 20);
    EXPECT_FALSE(o.offered());
    EXPECT_TRUE(o.lm->IsMatching());
    EXPECT_EQ(o.reborn->freeReborn, 2);
    EXPECT_EQ(o.lm->historyMatch.timeLifes.front().reborn, "ADS");
    // Unlike the crystal activity, this one is given without `Count` and `matchID`.
    EXPECT_TRUE(o.heard({"Reborn", {{"Level", "1"}, {"Mode", "0"}, {"Type", "ADS"}}}));
    ASSERT_TRUE(o.plane().handleWeapon);
    EXPECT_EQ(o.plane().handleWeapon->CacheLevelBooster(), 2) << "an advert revive gives \"Booster2\"";
    o.die();
    o.overlay.hud->onRebornAds(ResultStatusAds::Failed);
    o.world.step(Frame, 20);
    EXPECT_FALSE(o.offered());
    // `timeShowLose` at 1 marks the revive as passed over, so the result goes on to the loss
    // instead of offering again.
    EXPECT_EQ(o.box->timeShowLose, 1);
    EXPECT_TRUE(o.box->lose->activeSelf()) << "failed: the loss";
}
