// The daily gift box of the content pack against a game server on 127.0.0.1: the time check with its
// loading sign, the day's normal and advert claims, packages opened into the inventory, and the boxes
// left closed while no day is known or the calendar has run out.
#include "screens/box_daily_gift.h"

#include <gtest/gtest.h>

#include "core/time_extension.h"
#include "screens/meta_support.h"
#include "screens/screen_layers.h"

using namespace VexaEngine::Space;
using meta_test::Frame;

namespace {
// Drives the gift box through its public calls and compares three things: the stored progress, the
// items held and the state of the two buttons. A test first sets up the time server, then this
// rig, then opens the box and waits for the time check to end, because claims depend on the day
// that check brings. The normal claim and the advert claim share one current day: whichever comes
// first moves it on, and the other pays the same day again. The rig's references point into the
// live game and database, so changes made through them are what the box sees.
struct Daily : meta_test::MetaRig {
    BoxDailyGift* box = overlay->mid->boxDailyGift.get();
    UI::DailyGiftModule& progress = *game->dailyGiftModule;
    DailyGiftDataBase& calendar = *GameDatabase::Instance()->databaseDailyGift;

    engine::SceneObject* sign() { return overlay->top->LoadingAds(); }
    /// Opens the box and steps until its time check has ended.
    bool open() {
        overlay->mid->showBoxDailyGift();
        EXPECT_TRUE(sign()->activeSelf()) << "the loading sign while the time is fetched";
        return stepUntil([&] { return !box->isChecking(); }, 20000);
    }
    // Turns a server stamp into a local day of the year, the form in which the progress stores its
    // claim dates.
    static int dayOf(double stamp) {
        return dayOfYear(TimeExtension::UnixTimeStampToDateTime(stamp).toLocalTime());
    }
    using MetaRig::held;
    // Declaring this overload would hide the inherited ones, so the using line above keeps the
    // lookup by item name available too.
    int held(const ItemDailyGiftInfo& g) { return MetaRig::held(g.mainData.item->itemID); }
};
}  // namespace

TEST(BoxDailyGift, ANewPlayersDayZeroComesByTheClaimAndAgainByTheAdvertThenBothButtonsAreOff) {
    meta_test::TimeServer server;
    // Locals are destroyed in reverse order, so declaring the rig last makes it go before the
    // server it talks to.
    meta_test::ServerUse use(server);
    Daily d;
    ASSERT_TRUE(d.open());
    const int today = Daily::dayOf(server.stamp);
    EXPECT_FALSE(d.sign()->activeSelf());
    EXPECT_EQ(server.timeRequests, 1) << "one request for the whole check";
    // -1 means no day has been taken yet, so the next one is -1 + 1 = 0 and only that gift is
    // marked.
    EXPECT_EQ(d.progress.currentDay, -1);
    EXPECT_TRUE(d.calendar.item[0].isNext);
    EXPECT_FALSE(d.calendar.item[1].isNext);
    EXPECT_TRUE(d.box->btn1->isEnabled() && d.box->btn2->isEnabled());

    const ItemDailyGiftInfo& day0 = d.calendar.item[0];
    const int before = d.held(day0);
    // One claim pays the gift, stores today's date and moves the current day from -1 to 0. The
    // advert button stays on because its date is kept separately.
    d.box->claim();
    EXPECT_EQ(d.held(day0), before + day0.mainData.quantity);
    EXPECT_EQ(d.progress.lastDate, today);
    EXPECT_EQ(d.progress.currentDay, 0);
    EXPECT_TRUE(d.overlay->top->boxReward->sceneObject().activeSelf()) << "the reveal";
    EXPECT_FALSE(d.box->btn1->isEnabled());
    EXPECT_TRUE(d.box->btn2->isEnabled());
    for (auto& g : d.calendar.item) EXPECT_FALSE(g.isNext) << "a claim made today marks no next gift";
    d.box->claim();
    EXPECT_EQ(d.held(day0), before + day0.mainData.quantity) << "one normal claim a day";

    // A failed advert must change nothing. The successful one then pays day 0 a second time,
    // giving twice the quantity in total, without moving the current day.
    d.box->resultClaimX2(ResultStatusAds::Failed);
    EXPECT_EQ(d.held(day0), before + day0.mainData.quantity);
    d.box->resultClaimX2(ResultStatusAds::Success);
    EXPECT_EQ(d.held(day0), before + 2 * day0.mainData.quantity) << "day 0 again";
    EXPECT_EQ(d.progress.currentDay, 0);
    EXPECT_EQ(d.progress.lastDateAds, today);
    EXPECT_FALSE(d.box->btn1->isEnabled());
    EXPECT_FALSE(d.box->btn2->isEnabled());
    d.world.step(Frame, 10);
    auto saved = d.saved();
    ASSERT_TRUE(saved);
    auto module = saved->getModuleGiftDaily(d.calendar.idModule);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->currentDay, 0);

    // A server day later the next day opens.
    server.stamp = server.stamp + 86400;
    // The time is fetched when the box opens, so the new stamp, 86400 seconds or one day later,
    // counts only after closing and reopening.
    d.box->element()->close();
    d.world.step(Frame, 30);
    ASSERT_TRUE(d.open());
    EXPECT_TRUE(d.calendar.item[1].isNext);
    EXPECT_TRUE(d.box->btn1->isEnabled());
    d.box->claim();
    EXPECT_EQ(d.progress.currentDay, 1);
}

TEST(BoxDailyGift, AnAdvertFirstTakesTheNextDayAndTheClaimRepeatsIt) {
    meta_test::TimeServer server;
    meta_test::ServerUse use(server);
    Daily d;
    // Day 1 counts as already taken, so the advert moves on to day 2. The claim after it stays on
    // day 2 and does not go to 3.
    d.progress.currentDay = 1;
    ASSERT_TRUE(d.open());
    const ItemDailyGiftInfo& day2 = d.calendar.item[2];
    const int before = d.held(day2);
    d.box->resultClaimX2(ResultStatusAds::Success);
    EXPECT_EQ(d.progress.currentDay, 2);
    EXPECT_EQ(d.held(day2), before + day2.mainData.quantity);
    d.box->claim();
    EXPECT_EQ(d.progress.currentDay, 2);
    EXPECT_EQ(d.held(day2), before + 2 * day2.mainData.quantity);
    EXPECT_EQ(d.calendar.item[2].status, 1);
    EXPECT_EQ(d.calendar.item[3].status, 0);
}

TEST(BoxDailyGift, APackageGiftOfTwoIsOpenedTwiceIntoTheInventory) {
    meta_test::TimeServer server;
    meta_test::ServerUse use(server);
    Daily d;
    ItemPackage pack;
    pack.itemID = "TestPack";
    pack.extraType = ExtraType::Queue;
    // Opening the package once yields 7 crystals; the gift holds two packages, hence the 14
    // expected below.
    pack.items = {{engine::Resources::load<BaseItemGame>("Variants/Database/Items/Crystal"), {7, 7}, 100}};
    DailyGiftDataBase calendar;
    calendar.item.push_back({0, false, BaseItemGameInstanced(&pack, 2), 1, true});
    // The box is pointed at the local calendar before it opens, so its check and claim work on
    // this single gift.
    d.box->databse = &calendar;
    ASSERT_TRUE(d.open());
    const int before = d.held("Crystal");
    d.box->claim();
    EXPECT_EQ(d.held("Crystal"), before + 14);
    EXPECT_EQ(d.held("TestPack"), 0) << "the package itself is not kept";
    // The calendar is a local declared after the rig and is destroyed before it, so the box must
    // let go of the pointer first.
    d.box->databse = nullptr;
}

TEST(BoxDailyGift, ASilentServerIsAskedOnceAndTheCheckGivesUpAfterElevenWaits) {
    meta_test::TimeServer server(true);
    meta_test::ServerUse use(server);
    Daily d;
    d.overlay->mid->showBoxDailyGift();
    int waits = 0;
    ASSERT_TRUE(d.stepUntil(
        [&] {
            // The counter is sampled at each step and its highest value kept, so the result does
            // not depend on what it holds once the check has ended.
            waits = std::max(waits, d.box->timeCountCheck);
            return !d.box->isChecking();
        },
        20000, 0.25f));
    EXPECT_EQ(waits, 11);
    // The probes number one more than the waits, 12 against 11, while the time request itself is
    // sent only once.
    EXPECT_EQ(server.probes, 12);
    EXPECT_EQ(server.timeRequests, 1) << "no request stacked on one unanswered";
    EXPECT_FALSE(d.sign()->activeSelf());
    EXPECT_FALSE(d.box->btn1->isEnabled()) << "no time ever arrived: nothing to claim by";
    EXPECT_FALSE(d.box->btn2->isEnabled());
    // Both claims are called directly, past the disabled buttons, to show that they refuse on
    // their own when no day is known.
    d.box->claim();
    d.box->resultClaimX2(ResultStatusAds::Success);
    EXPECT_EQ(d.progress.currentDay, -1);
    EXPECT_EQ(d.progress.lastDate, -1);
}

TEST(BoxDailyGift, ATimeArrivingAfterTheCheckGaveUpIsNotTaken) {
    meta_test::TimeServer server;
    // The server takes the request but keeps its answer back until release, which comes after the
    // box has given up.
    server.hold = true;
    meta_test::ServerUse use(server);
    Daily d;
    d.overlay->mid->showBoxDailyGift();
    ASSERT_TRUE(d.stepUntil([&] { return !d.box->isChecking(); }, 4000, 0.25f));
    EXPECT_EQ(server.timeRequests, 1);
    server.release();
    // The answer travels in real time, not in the world's time, so the loop runs by the wall clock
    // and keeps stepping to give a late answer the chance to be delivered.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until) d.world.step(Frame);
    EXPECT_FALSE(d.box->isGetTime) << "the answer came for a check that had ended";
    EXPECT_FALSE(d.box->btn1->isEnabled());
    d.box->claim();
    EXPECT_EQ(d.progress.currentDay, -1);
}

TEST(BoxDailyGift, PastTheCalendarsEndBothClaimsStayOff) {
    meta_test::TimeServer server;
    meta_test::ServerUse use(server);
    Daily d;
    // The last index counts as taken, so the next day would equal the calendar's size and lie
    // outside it.
    d.progress.currentDay = static_cast<int>(d.calendar.item.size()) - 1;
    ASSERT_TRUE(d.open());
    EXPECT_FALSE(d.box->btn1->isEnabled());
    EXPECT_FALSE(d.box->btn2->isEnabled());
    d.box->claim();
    d.box->resultClaimX2(ResultStatusAds::Success);
    EXPECT_EQ(d.progress.currentDay, static_cast<int>(d.calendar.item.size()) - 1);
    // The stored date shows that neither call was booked as a claim for today.
    EXPECT_NE(d.progress.lastDate, Daily::dayOf(server.stamp));
}
