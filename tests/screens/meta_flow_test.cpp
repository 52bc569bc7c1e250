// The menu's gift boxes as a player meets them: from "Home" in a fresh data folder, with a game server on
// 127.0.0.1 telling the time and answering the connectivity probe, through injected taps on the real
// buttons and screenshots checked by pixels at named widgets.
#include <gtest/gtest.h>

#include "core/time_extension.h"
#include "engine/services/ads.h"
#include "screens/box_daily_gift.h"
#include "screens/box_gift_online.h"
#include "screens/main_menu_support.h"
#include "screens/meta_support.h"
#include "screens/screen_layers.h"

using namespace menu_test;
using namespace VexaEngine::Space;

namespace {
int brightness(engine::Color32 c) {
    return c.r + c.g + c.b;
}

// Looks up a child by its path below the object, such as "Tabs/Achievements". Unlike shown() it
// also returns inactive children; a missing path gives null.
engine::SceneObject* under(const engine::SceneObject& o, const char* path) {
    engine::Transform* t = o.transform().find(path);
    return t ? &t->sceneObject() : nullptr;
}

// Steps frames until the box has its answer about the time. The limit is ten seconds of real time,
// because the reply comes over a socket and not from stepped frames; false means it did not come.
bool untilTimeChecked(MenuRun& m, BoxDailyGift& box) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (box.isChecking()) {
        if (std::chrono::steady_clock::now() > end) return false;
        m.world.step(Frame);
    }
    m.world.step(Frame, 20);
    return true;
}
}  // namespace

TEST(MetaFlow, TheDailyGiftWaitsForTheServersDayAndTheOnlineGiftsComeInOrder) {
    // The server is declared first and put to use before MenuRun starts "Home", so the start-up
    // already meets it; on the way out it is the last to go.
    meta_test::TimeServer server;
    meta_test::ServerUse use(server);
    engine::Ads::settings().loadDelay = 0.05f;
    engine::Ads::settings().advertLength = 0.1f;
    MenuRun m([] { engine::Prefs::setInt("firstGame", 9999); });
    ASSERT_TRUE(m.waitMenu());
    BoxDailyGift* box = MidLayer::Instance()->boxDailyGift.get();
    DailyGiftDataBase& calendar = *GameDatabase::Instance()->databaseDailyGift;
    // The expected day comes from the server's stamp in local time, not from this machine's clock,
    // and is compared with the dates that the box stores.
    const int today = dayOfYear(TimeExtension::UnixTimeStampToDateTime(server.stamp).toLocalTime());
    // Matches rows by the address of the calendar entry, so the box has to list the calendar's own
    // entries. A day without a row counts as not shown.
    auto nowShown = [&](int day) {
        for (auto& [data, row] : box->Item)
            if (data.get() == &calendar.item[static_cast<std::size_t>(day)])
                return row && row->now->activeInHierarchy();
        return false;
    };

    m.tap(*MenuRun::shown("DailyGift"));
    EXPECT_TRUE(MenuRun::shown("LoadingAds")) << "the time is being fetched";
    EXPECT_TRUE(MenuRun::shown("BoxDailyGift"));
    ASSERT_TRUE(untilTimeChecked(m, *box));
    EXPECT_FALSE(MenuRun::shown("LoadingAds"));
    EXPECT_TRUE(nowShown(0)) << "day 0 next";
    m.shot("daily_gift_day0");
    engine::SceneObject* claim = MenuRun::shown("ClaimDaily");
    engine::SceneObject* watch = MenuRun::shown("WatchDaily");
    ASSERT_TRUE(claim && watch);
    // Both samples lie 60 pixels left of the centre and come from the shot just taken, while the
    // buttons are live. They are the baseline for the switched-off look later.
    const int claimLive = brightness(m.pixelAt(*claim, {-60, 0})),
              watchLive = brightness(m.pixelAt(*watch, {-60, 0}));

    const int coins = m.record().getComonItem("Coin")->Quantity();
    m.tap(*claim);
    m.world.step(Frame, 30);
    engine::SceneObject* reveal = MenuRun::shown("BoxReward");
    ASSERT_TRUE(reveal) << "the claim is revealed";
    EXPECT_EQ(m.record().getComonItem("Coin")->Quantity(), coins + calendar.item[0].mainData.quantity);
    m.shot("daily_gift_reveal");
    auto saved = GameManager::LoadFile<GameManager::Record>("GameInfo.dat", false);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->getModuleGiftDaily(calendar.idModule));
    EXPECT_EQ(saved->getModuleGiftDaily(calendar.idModule)->currentDay, 0);
    EXPECT_EQ(saved->getModuleGiftDaily(calendar.idModule)->lastDate, today);
    m.tap(*under(*reveal, "Claim"));
    m.world.step(Frame, 30);
    EXPECT_FALSE(MenuRun::shown("BoxReward"));

    m.tap(*watch);
    // The advert is waited for in real time; after ten seconds the loop gives up and the checks
    // below report what is missing.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m.game().dailyGiftModule->lastDateAds != today && std::chrono::steady_clock::now() < end)
        m.world.step(Frame);
    m.world.step(Frame, 30);
    EXPECT_EQ(m.game().dailyGiftModule->currentDay, 0) << "the advert gives day 0 again";
    // One day's amount from the claim and the same again from the advert, while currentDay stays
    // at 0.
    EXPECT_EQ(m.record().getComonItem("Coin")->Quantity(), coins + 2 * calendar.item[0].mainData.quantity);
    if (engine::SceneObject* again = MenuRun::shown("BoxReward")) {
        m.tap(*under(*again, "Claim"));
        m.world.step(Frame, 30);
    }
    // Draws the frame that the two brightness checks below read.
    m.shot("daily_gift_both_off");
    EXPECT_FALSE(box->btn1->isEnabled());
    EXPECT_FALSE(box->btn2->isEnabled());
    EXPECT_LT(brightness(m.pixelAt(*claim, {-60, 0})), claimLive - 60) << "the claim button looks off";
    EXPECT_LT(brightness(m.pixelAt(*watch, {-60, 0})), watchLive - 60) << "the advert button looks off";

    // A server day later: day 1.
    server.stamp = server.stamp + 86400;
    // The time is fetched when the box opens, so it has to be closed and opened again to notice
    // the server's new day.
    m.tap(*under(box->sceneObject(), "Close"));
    m.world.step(Frame, 30);
    EXPECT_FALSE(MenuRun::shown("BoxDailyGift"));
    m.tap(*MenuRun::shown("DailyGift"));
    ASSERT_TRUE(untilTimeChecked(m, *box));
    EXPECT_TRUE(nowShown(1));
    EXPECT_TRUE(box->btn1->isEnabled());
    m.shot("daily_gift_day1");
    m.tap(*under(box->sceneObject(), "Close"));
    m.world.step(Frame, 30);

    // Ten minutes of play: three gifts due, claimed in order when the box opens.
    GiftOnlineDataBase& gifts = *GameDatabase::Instance()->databaseGiftOnline;
    // One second past ten minutes, so a gift due at exactly 600 s is included.
    m.game().giftOnlineModule->onlineTime = 601;
    const int coinsBefore = m.record().getComonItem("Coin")->Quantity();
    const int crystals = m.record().getComonItem("Crystal")->Quantity();
    engine::SceneObject* icon = MenuRun::shown("GiftOnline");
    ASSERT_TRUE(icon);
    m.tap(*icon);
    m.world.step(Frame);
    // The index of the last gift claimed, counted from 0: a 2 means that gifts 0, 1 and 2 are
    // taken, which makes gift 3 the next one.
    EXPECT_EQ(m.game().giftOnlineModule->calimedIndex, 2);
    m.world.step(Frame, 60);
    // The coins of the three gifts together; the crystals below are likewise their sum.
    EXPECT_EQ(m.record().getComonItem("Coin")->Quantity(), coinsBefore + 700);
    EXPECT_EQ(m.record().getComonItem("Crystal")->Quantity(), crystals + 5);
    EXPECT_TRUE(gifts.item[3].isNext);
    m.shot("online_gifts");
    engine::SceneObject* online = MenuRun::shown("BoxGiftOnline");
    ASSERT_TRUE(online);
    auto* list = online->getComponent<BoxGiftOnline>();
    int rows = 0;
    for (auto& [data, row] : list->Item)
        if (row && row->sceneObject().activeInHierarchy()) {
            ++rows;
            // A status of 1 means claimed, and the row's icon has to agree with it in both
            // directions.
            const bool claimed = data->status == 1;
            EXPECT_EQ(row->iconDaNhan->activeInHierarchy(), claimed);
        }
    EXPECT_EQ(rows, static_cast<int>(gifts.item.size()));
    // Read back from disk, to show that the claims were saved and not merely counted in memory.
    auto after = GameManager::LoadFile<GameManager::Record>("GameInfo.dat", false);
    EXPECT_EQ(after->getModuleGiftOnline(gifts.idModule)->calimedIndex, 2);

    m.tap(*under(*online, "Close"));
    m.world.step(Frame, 30);

    // The missions box opens on today's daily missions.
    m.tap(*MenuRun::shown("Missions"));
    m.world.step(Frame, 30);
    engine::SceneObject* missions = MenuRun::shown("BoxMission");
    ASSERT_TRUE(missions);
    EXPECT_TRUE(MenuRun::shown("DailyMissionList"));
    EXPECT_FALSE(MenuRun::shown("AchievementList"));
    m.shot("missions_daily");
    m.tap(*under(*missions, "Tabs/Achievements"));
    m.world.step(Frame, 30);
    EXPECT_TRUE(MenuRun::shown("AchievementList"));
    EXPECT_FALSE(MenuRun::shown("DailyMissionList"));
    m.shot("missions_achievements");
}
