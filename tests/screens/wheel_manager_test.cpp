// The lucky wheel of the content pack on the middle overlay layer: gold, ticket, free and advert spins,
// the weighted draw, the stop under the pointer, the grant 0.3 s after it and the one save that goes with it.
#include "screens/wheel_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/server_config.h"
#include "data/serialize_game_data_base.h"
#include "engine/services/ads.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/screen_layers.h"
#include "screens/wheel_support.h"
#include "support/http_server.h"

using namespace VexaEngine::Space;
using wheel_test::Frame;

namespace {

// Opens the lucky wheel over the shared GameDatabase. The member initialisers copy its three wheel
// tables before a test edits them, so db has to stay declared ahead of the copies that read
// through it.
struct WheelRig : wheel_test::MetaRig {
    GameDatabase* db = GameDatabase::Instance();
    std::vector<ItemWheelInfoConfig> slots = db->itemWheelConfig;
    std::vector<int> gold = db->configWheelGold;
    std::vector<int> needs = db->wheelLevelExp;
    WheelManager* wheel = nullptr;

    // The content callback edits the tables before the box is shown, so the wheel opens on the
    // edited slots, prices and level steps. The two frames afterwards let the opened box settle
    // before a test touches it.
    explicit WheelRig(const std::function<void(GameDatabase&)>& content = {}) {
        engine::Clock::setNow(engine::Clock::fromUnixSeconds(1773144000));  // a Tuesday at noon
        if (content) content(*db);
        wheel = overlay->mid->boxLucky->sceneObject().getComponent<WheelManager>();
        EXPECT_NE(wheel, nullptr);
        overlay->mid->showBoxLucky();
        world.step(Frame, 2);
    }
    // The database outlives the rig, so the tables are put back here; otherwise one test's edited
    // slots would carry over into the next.
    ~WheelRig() {
        db->itemWheelConfig = slots;
        db->configWheelGold = gold;
        db->wheelLevelExp = needs;
    }
    /// Until the spin's grant has run.
    void finishSpin() {
        // isRolling stays true through the pause between the stop and the grant, so this runs
        // further than a loop on parallax->spinning would. The limit of 720 frames, 12 s, turns a
        // spin that doesn't end into a failure.
        for (int i = 0; i < 60 * 12 && wheel->isRolling; ++i) world.step(Frame);
        EXPECT_FALSE(wheel->isRolling);
    }
    bool shown(const engine::Ref<engine::SceneObject>& o) const { return o && o->activeSelf(); }
    // Reads the save file from disk on each call, so a test sees what a restart would load and not
    // the live record.
    std::shared_ptr<GameDataBaseInstance> saved() {
        return SerializeGameDataBase::readFile<GameDataBaseInstance>(GameManager::dataFile("GameInfo.dat"));
    }
};

}  // namespace

TEST(WheelManager, GoldSpinsCostTheDaysPriceUpToTenThenTicketsTakeOver) {
    WheelRig w;
    ASSERT_EQ(w.wheel->cacheInfos.size(), 12u) << "the pack's twelve slots";
    w.hold("TicketSpin", 0);
    int spent = 0;
    for (int spin = 0; spin < 10; ++spin) {
        SCOPED_TRACE(spin);
        // The price depends on how many spins the day has had: the first costs entry 0 and the
        // tenth entry 9.
        const int price = w.gold[static_cast<std::size_t>(spin)];
        w.hold("TicketSpin", 0);  // a ticket won on the last spin would pay instead
        w.hold("Coin", price);    // exactly the price: it spins and leaves nothing
        // The stock was changed directly, so the layers and the price label are refreshed before
        // they are checked.
        w.wheel->updateWheelChance();
        ASSERT_TRUE(w.shown(w.wheel->layerGold));
        EXPECT_EQ(w.wheel->countGoldRequire->text(), std::to_string(price));
        w.wheel->askForWheel();
        EXPECT_TRUE(w.wheel->isRolling);
        EXPECT_EQ(w.held("Coin"), 0);
        spent += price;
        w.finishSpin();
    }
    EXPECT_EQ(w.record->CurrentWheelToday(), 10);
    // The ten prices paid must add up to the whole table, which holds only if the table has no
    // entries beyond those ten that add to the total.
    EXPECT_EQ(spent, [&] {
        int s = 0;
        for (int p : w.gold) s += p;
        return s;
    }()) << "the tenth cost the last entry";
    EXPECT_FALSE(w.shown(w.wheel->layerGold));
    EXPECT_TRUE(w.shown(w.wheel->layerTicket));
    EXPECT_EQ(w.wheel->limit->text(), "10/10");

    // No ticket (the tenth spin may have won one): the not-enough dialog, nothing spent.
    w.hold("TicketSpin", 0);
    // Far more than any spin costs, so a refusal here shows that gold no longer pays once ten
    // spins are used up, and that it isn't a lack of coins.
    w.hold("Coin", 1000000);
    w.wheel->askForWheel();
    EXPECT_FALSE(w.wheel->isRolling);
    EXPECT_EQ(w.held("Coin"), 1000000);
    EXPECT_TRUE(w.overlay->hud->boxDialog->sceneObject().activeSelf());
    w.overlay->hud->boxDialog->close();

    // A ticket spin still runs and leaves the count at ten.
    w.hold("TicketSpin", 1);
    w.wheel->askForWheel();
    EXPECT_TRUE(w.wheel->isRolling);
    EXPECT_EQ(w.held("TicketSpin"), 0);
    w.finishSpin();
    EXPECT_EQ(w.record->CurrentWheelToday(), 10);
}

TEST(WheelManager, TheDrawIsAgainstTheWeightsTotal) {
    struct Case {
        std::vector<float> percents;
        float r;
        int slot;  // -1: no spin
    };
    // A draw r lands at r times the sum of the weights. With 10, 20, 70 the slots end at 10, 30
    // and 100, so 0.25 lands at 25, in slot 1. With 10, 20, 30 the sum is 60: 0.95 lands at 57, in
    // slot 2, and 0.1 at 6, in slot 0. An empty list has nothing to draw.
    const std::vector<Case> cases{
        {{10, 20, 70}, 0.25f, 1},  // a = 0.3 after the last, 0.1 after the second
        {{10, 20, 70}, 0.0f, 0},   // the very bottom is the first slot's
        {{10, 20, 70}, 1.0f, 2},
        {{10, 20, 30}, 0.95f, 2},  // short of 100: the remainder is no longer a hole
        {{10, 20, 30}, 0.1f, 0},
        {{}, 0.5f, -1},
    };
    WheelRig w;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percents.size() << " slots at " << c.r);
        // The slots are replaced directly on the wheel, so random() is tested on these weights
        // alone and the database tables stay as they are.
        w.wheel->cacheInfos.clear();
        for (float p : c.percents) {
            auto slot = std::make_shared<BaseItemGameInstancedArray>();
            slot->infos.emplace_back().percent = p;
            w.wheel->cacheInfos.push_back(slot);
        }
        // 7 is outside every list here, so a draw that left the old result in place would not
        // match an expected slot.
        w.wheel->cacheResult = 7;
        EXPECT_EQ(w.wheel->random(c.r), c.slot >= 0);
        if (c.slot >= 0) {
            EXPECT_EQ(w.wheel->cacheResult, c.slot);
        }
    }
}

TEST(WheelManager, TheWheelStopsWithTheDrawnSlotUnderThePointer) {
    // 7 does not divide 360 evenly and gives about 51.43 degrees a slot, so rounding in the stop
    // angle would show there; 4 and 12 give exactly 90 and 30.
    for (int count : {4, 7, 12}) {
        SCOPED_TRACE(count);
        WheelRig w([count](GameDatabase& db) {
            db.itemWheelConfig.resize(static_cast<std::size_t>(count));
            // Equal weights that add up to about 100, so each of the slots can be drawn and the
            // landing is not tied to one position.
            for (auto& s : db.itemWheelConfig) s.percent = 100.0f / static_cast<float>(count);
        });
        SpinWheel& spin = *w.wheel->parallax;
        EXPECT_NEAR(SpinWheel::angleFor(count), 360.0 / count, 1e-4);
        // Three spins on the same wheel, so the landing is also checked after earlier stops and
        // not just from the opening position.
        for (int round = 0; round < 3; ++round) {
            w.hold("TicketSpin", 0);
            w.hold("Coin", 100000);
            w.wheel->askForWheel();
            ASSERT_TRUE(w.wheel->isRolling);
            EXPECT_NEAR(spin.anglePerItem, 360.0f / static_cast<float>(count), 1e-4f);
            while (spin.spinning) w.world.step(Frame);
            // Looked up after the wheel has stopped but before finishSpin, because the grant can
            // bring a level-up that rebuilds the slots.
            ItemWheel* drawn = nullptr;
            for (auto& item : spin.items)
                if (item && item->Using() && item->Index() == w.wheel->cacheResult) drawn = item.get();
            ASSERT_NE(drawn, nullptr);
            // Both checks are needed: a slot at the very bottom would also share the centre's x,
            // and only the greater y tells the top from the bottom.
            const engine::Vector3 centre = spin.transform().position(), at = drawn->transform().position();
            EXPECT_NEAR(at.x, centre.x, 1.0f) << "straight above the centre, under the pointer";
            EXPECT_GT(at.y, centre.y);
            w.finishSpin();
        }
    }
}

TEST(WheelManager, ThePrizeIsGrantedAndSavedWithTheCostOnlyOnceTheWheelHasStopped) {
    WheelRig w([](GameDatabase& db) {
        // With a single weight left above zero the draw is certain, so the expected prize doesn't
        // depend on chance.
        for (auto& s : db.itemWheelConfig) s.percent = 0;
        db.itemWheelConfig[2].percent = 100;  // one ticket, in slot 2
    });
    w.hold("TicketSpin", 3);
    // Puts 3 tickets in the file as the starting point, and the 0.2 s gives the save time to be
    // written before the spin changes the stock.
    w.game->SaveGame();
    w.seconds(0.2f);
    w.wheel->askForWheel();
    EXPECT_EQ(w.held("TicketSpin"), 2);
    // Both ways of starting a spin are tried while one runs. Neither may take another ticket or
    // replace the slot already drawn.
    w.wheel->askForWheel();
    w.wheel->startRollFree();
    EXPECT_EQ(w.held("TicketSpin"), 2) << "no second spin while one runs";
    while (w.wheel->parallax->spinning) w.world.step(Frame);
    EXPECT_EQ(w.saved()->getComonItem("TicketSpin")->Quantity(), 3) << "a quit now undoes the spin";
    // 0.25 s after the stop is still short of the 0.3 s pause; the 0.1 s added below makes 0.35 s
    // and passes it.
    w.seconds(0.25f);
    EXPECT_TRUE(w.wheel->isRolling) << "the grant waits 0.3 s";
    EXPECT_EQ(w.held("TicketSpin"), 2);
    w.seconds(0.1f);
    EXPECT_FALSE(w.wheel->isRolling);
    EXPECT_EQ(w.held("TicketSpin"), 3) << "the prize, one ticket";
    EXPECT_TRUE(w.overlay->top->boxReward->sceneObject().activeSelf());
    w.seconds(0.2f);
    EXPECT_EQ(w.saved()->getComonItem("TicketSpin")->Quantity(), 3);
    // The ticket count can't show that a new save was written, since 3 - 1 + 1 is the 3 the file
    // already held. The spin counter can: it has gone up to 1.
    EXPECT_EQ(w.saved()->getCollectionInfo(false)->spinTime, 1);
}

TEST(WheelManager, TheFreeSpinWaitsOutItsCountdownToTheSecond) {
    WheelRig w;
    const float length = w.db->timeWheelFree;
    ASSERT_TRUE(w.wheel->btnFree->isEnabled());
    w.wheel->startRollFree();
    w.finishSpin();
    EXPECT_FALSE(w.wheel->btnFree->isEnabled());
    // The countdown and the normal caption take turns on the button: one is hidden while the other
    // shows.
    EXPECT_TRUE(w.wheel->btnFree->transform().find("time")->sceneObject().activeSelf());
    EXPECT_FALSE(w.wheel->btnFree->transform().find("Label")->sceneObject().activeSelf());
    auto free = GameDataBaseSupport::getTimer(w.record->timers, "WheelFree");
    ASSERT_TRUE(free);
    // The clock runs on to one second before the end, then to the end itself.
    const auto start = engine::Clock::now();
    // One second before the end the button must still be off. For a length of 3600 the clock would
    // stand at 3599 s and the text at one second left.
    engine::Clock::setNow(start + std::chrono::seconds(static_cast<long long>(length) - 1));
    w.world.step(Frame);
    w.wheel->updateTimeLeft();
    EXPECT_FALSE(w.wheel->btnFree->isEnabled());
    EXPECT_EQ(w.wheel->cacheTextFreeCountDown->text(), "00:00:01");
    engine::Clock::setNow(start + std::chrono::seconds(static_cast<long long>(length)));
    // updateTimeLeft is not called by hand this time, so the frames alone have to notice the end
    // and switch the button back on.
    w.world.step(Frame, 2);
    EXPECT_TRUE(w.wheel->btnFree->isEnabled()) << "on exactly at its end";
    EXPECT_TRUE(w.wheel->btnFree->transform().find("Label")->sceneObject().activeSelf());
}

TEST(WheelManager, ATicketPackAddsTheAnnouncedCount) {
    WheelRig w;
    // A count set by hand, so the purchase must read this field to arrive at 7.
    w.wheel->quantityTicketCanGet = 7;
    w.hold("TicketSpin", 0);
    // Exactly one pack's price, so the first purchase leaves 0 crystals and the second has to be
    // refused.
    w.hold("Crystal", w.wheel->priceTicket);
    w.wheel->buyTicket();
    EXPECT_EQ(w.held("TicketSpin"), 7);
    EXPECT_EQ(w.held("Crystal"), 0);
    EXPECT_TRUE(w.shown(w.wheel->layerTicket));
    EXPECT_EQ(w.wheel->countTicket->text(), "7");
    w.wheel->buyTicket();
    EXPECT_EQ(w.held("TicketSpin"), 7) << "short of crystals: the not-enough dialog";
    EXPECT_TRUE(w.overlay->hud->boxDialog->sceneObject().activeSelf());
}

TEST(WheelManager, TheLastLevelKeepsTheBarFullAndAShortPriceListEndsOnItsLastEntry) {
    WheelRig w([](GameDatabase& db) {
        // Three prices for five spins: the fourth and fifth go on paying 300. The level table has
        // one step, at 2 points, so the points of the last three spins have no further level to
        // reach.
        db.configWheelGold = {100, 200, 300};
        db.wheelLevelExp = {0, 2};
    });
    w.hold("TicketSpin", 0);
    for (int spin = 0; spin < 5; ++spin) {
        // A ticket won on the previous spin would pay for this one, and the spin would then not
        // count towards the gold prices.
        w.hold("TicketSpin", 0);
        w.hold("Coin", 1000);
        w.wheel->askForWheel();
        w.finishSpin();
    }
    EXPECT_EQ(w.record->currentLevelWheel, 1) << "two points took the only step";
    EXPECT_FLOAT_EQ(w.wheel->expprocess->fillAmount(), 1.0f);
    // The label counts from one while the record counts from zero, so level 1 is shown as 2.
    EXPECT_EQ(w.wheel->level->text(), "2");
    EXPECT_EQ(w.wheel->countGoldRequire->text(), "300");
}

TEST(WheelManager, ALevelUpRebuildsTheSlotsAtTheNewQuantities) {
    // The first step needs 1 point, so a single spin reaches level 1 and uses the point up. The
    // next step needs 5, hence "0/5" at the end.
    WheelRig w([](GameDatabase& db) { db.wheelLevelExp = {0, 1, 5}; });
    const int before = w.wheel->cacheInfos[0]->infos[0].Quantity();
    w.wheel->startRollFree();
    w.finishSpin();
    EXPECT_EQ(w.record->currentLevelWheel, 1);
    EXPECT_EQ(w.record->currentExpWheel, 0);
    EXPECT_EQ(w.wheel->cacheInfos[0]->infos[0].currentLevel, 1);
    EXPECT_GT(w.wheel->cacheInfos[0]->infos[0].Quantity(), before);
    EXPECT_EQ(w.wheel->exp->text(), "0/5");
}

TEST(WheelManager, ABoxClosedMidSpinStillGivesThePrize) {
    WheelRig w([](GameDatabase& db) {
        for (auto& s : db.itemWheelConfig) s.percent = 0;
        db.itemWheelConfig[2].percent = 100;  // one ticket
    });
    // The only ticket pays for the spin and the prize is one ticket, so a final count of 1 means
    // the prize arrived; a lost prize would leave 0.
    w.hold("TicketSpin", 1);
    w.wheel->askForWheel();
    w.seconds(0.3f);
    ASSERT_TRUE(w.wheel->parallax->spinning);
    // Switches the box off while the wheel is still turning. The 0.4 s that follow are enough for
    // the grant, so the prize must not depend on the wheel coming to rest on screen.
    w.overlay->mid->boxLucky->sceneObject().setActive(false);
    w.seconds(0.4f);
    EXPECT_FALSE(w.wheel->isRolling);
    EXPECT_EQ(w.held("TicketSpin"), 1);
    w.overlay->mid->showBoxLucky();
    w.world.step(Frame, 2);
    // Reopening must find a wheel ready for the next spin; a rolling state left over from the
    // closed one would block it.
    EXPECT_TRUE(w.wheel->btnRoll->isEnabled());
}

TEST(WheelManager, AnAdvertSpinCostsNothingAndGivesNoExperience) {
    engine::testing::HttpServer probe;
    probe.routes().Get(
        "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    probe.start();
    const std::string savedProbe = ServerConfig::webProbe;
    // The connection check is pointed at the local server, so it gets its answer without any
    // outside network. The old address is kept and put back at the end, since the setting is
    // shared by the whole program.
    ServerConfig::webProbe = probe.url("/");
    // Short times for loading and showing the advert, so the wait below is spent mostly on the
    // connection check.
    engine::Ads::settings().loadDelay = 0.1f;
    engine::Ads::settings().advertLength = 0.5f;
    {
        // The inner block destroys the rig before the advert settings and the probe address are
        // put back, so they stay in force for as long as its world exists.
        WheelRig w;
        ASSERT_EQ(w.wheel->itemWatchExchange->categoryItem, CategoryItem::WATCH);
        // With no tickets and no coins the advert is what pays for the spin.
        w.hold("TicketSpin", 0);
        w.hold("Coin", 0);
        const int exp = w.record->currentExpWheel, level = w.record->currentLevelWheel;
        w.wheel->watch();
        // The connection check is answered by the server in real time, so frames are stepped until it has.
        ASSERT_TRUE(engine::testing::stepUntil(
            w.world, [&] { return w.wheel->isRolling; }, std::chrono::milliseconds{10000}))
            << "the advert was watched to its end";
        w.finishSpin();
        EXPECT_EQ(w.record->currentExpWheel, exp);
        EXPECT_EQ(w.record->currentLevelWheel, level);
        // An advert spin is left out of the day's count, so it doesn't raise the price of the next
        // gold spin, but the collection's spinTime still goes up by one.
        EXPECT_EQ(w.record->CurrentWheelToday(), 0);
        EXPECT_EQ(w.record->getCollectionInfo(false)->spinTime, 1);
    }
    engine::Ads::settings() = engine::AdSettings{};
    ServerConfig::webProbe = savedProbe;
}
