// The online gift box of the content pack: due gifts claimed in order through their rows' animation, saved
// once given, given even when the box closes mid-animation; and the menu icon's dot and countdown.
#include "screens/box_gift_online.h"

#include <gtest/gtest.h>

#include "screens/meta_support.h"
#include "screens/screen_layers.h"

using namespace VexaEngine::Space;
using meta_test::Frame;

namespace {
// Sets the player's online time by hand and follows due gifts from claim to inventory to save.
// Claiming happens in two stages: the claimed index moves at once, while the items arrive, and are
// then saved, only when the row's animation ends or is cut short. The tests therefore step a
// counted number of frames and check both sides of that gap. The menu icon reads the same
// progress, so its cases need only the online time and the claimed index.
struct Online : meta_test::MetaRig {
    UIElement* element = overlay->mid->BoxGiftOnline.get();
    BoxGiftOnline* box = element->getComponent<BoxGiftOnline>();
    UI::GiftOnlineModule& progress = *game->giftOnlineModule;
    GiftOnlineDataBase& gifts = *GameDatabase::Instance()->databaseGiftOnline;
    GiftOnlineIcon* icon = overlay->root->getComponentInChildren<GiftOnlineIcon>(true);

    int savedIndex() {
        auto s = saved();
        auto m = s ? s->getModuleGiftOnline(gifts.idModule) : nullptr;
        // -99 stands for a missing save or module, which keeps it apart from -1, a saved state
        // with nothing claimed.
        return m ? m->calimedIndex : -99;
    }
    ItemGiftOnline* row(int i) {
        // The rows are keyed by shared pointer, and such pointers compare by address. This key
        // points at the gift without owning it, so it finds the row and deletes nothing when it
        // goes.
        auto found = box->Item.find(std::shared_ptr<ItemGiftOnlineInfo>(
            std::shared_ptr<void>{}, &gifts.item[static_cast<std::size_t>(i)]));
        return found == box->Item.end() ? nullptr : found->second.get();
    }
};
}  // namespace

TEST(BoxGiftOnline, ThreeDueGiftsAreClaimedInOrderAndSavedOnceGiven) {
    Online o;
    // 601 seconds is past the times of the first three gifts, but not past the fourth at 1200.
    o.progress.onlineTime = 601;
    data_test::Recorder<GameDatabaseInventoryEvent> given;
    const int coins = o.held("Coin"), crystals = o.held("Crystal");
    o.element->show();
    o.world.step(Frame);
    // The index already stands at the third gift while three animations are still pending and
    // nothing has been paid.
    EXPECT_EQ(o.progress.calimedIndex, 2);
    EXPECT_EQ(o.box->currentEffect, 3);
    o.world.step(Frame, 12);
    EXPECT_EQ(o.held("Coin"), coins) << "given when the animation ends";
    EXPECT_EQ(o.savedIndex(), -1) << "not saved before the gifts are given";
    o.world.step(Frame, 30);
    EXPECT_EQ(o.box->currentEffect, 0);
    // The first gift is 200 coins, as the next test shows, so the third adds the remaining 500.
    EXPECT_EQ(o.held("Coin"), coins + 700);
    EXPECT_EQ(o.held("Crystal"), crystals + 5);
    std::vector<std::string> order;
    for (auto& e : given.seen)
        if (e.item && e.item->item) order.push_back(e.item->item->itemID);
    EXPECT_EQ(order, (std::vector<std::string>{"Coin", "Crystal", "Coin"}));
    o.world.step(Frame, 10);
    EXPECT_EQ(o.savedIndex(), 2);
    auto s = o.saved();
    EXPECT_EQ(s->getComonItem("Coin")->Quantity(), coins + 700);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(o.gifts.item[static_cast<std::size_t>(i)].status, 1);
    EXPECT_TRUE(o.gifts.item[3].isNext) << "reloaded after the last animation";
    ASSERT_TRUE(o.row(0));
    EXPECT_TRUE(o.row(0)->iconDaNhan->activeSelf());
    // The first gift falls due after 60 seconds, so the time left would be 60 - 601 = -541; it is
    // shown as zero.
    EXPECT_EQ(o.row(0)->leftTime->text(), "00:00:00") << "never below zero";
    EXPECT_EQ(o.row(3)->leftTime->text(), GameManager::formatSpan(1200 - o.progress.onlineTime));
}

TEST(BoxGiftOnline, AGiftIsDueOnlyPastItsTimeAndIsGivenWhenTheBoxClosesMidAnimation) {
    Online o;
    o.progress.onlineTime = 30;
    const int coins = o.held("Coin");
    o.element->show();
    o.world.step(Frame, 2);
    o.progress.onlineTime = 60;
    // The comparison is strict: 60 seconds is refused and 61 accepted.
    EXPECT_FALSE(o.box->claimPass(false)) << "60 s of play is not yet past 60";
    EXPECT_EQ(o.progress.calimedIndex, -1);
    o.progress.onlineTime = 61;
    EXPECT_TRUE(o.box->claimPass(false));
    EXPECT_EQ(o.progress.calimedIndex, 0);
    o.world.step(Frame, 5);
    // Five frames in, the animation is still running. Deactivating the box pays the gift
    // immediately, so it is not lost.
    o.element->sceneObject().setActive(false);
    EXPECT_EQ(o.held("Coin"), coins + 200);
    o.world.step(Frame, 10);
    EXPECT_EQ(o.savedIndex(), 0);
    // Reactivating the box and running past a full animation must not pay the same gift again.
    o.element->sceneObject().setActive(true);
    o.world.step(Frame, 40);
    EXPECT_EQ(o.held("Coin"), coins + 200) << "given once";
}

TEST(GiftOnlineIcon, ADotWhenTheNextGiftIsDueACountdownBeforeAndNothingOnceAllAreClaimed) {
    Online o;
    ASSERT_TRUE(o.icon);
    struct Case {
        float online;
        int claimed;
        bool dot, timer;
    };
    // 100 seconds is past the first gift's 60, giving the dot. At 10 seconds, 60 - 10 = 50 remain
    // for the countdown. A claimed index of 5 leaves no gift to announce.
    for (const Case& c : {Case{100, -1, true, false}, Case{10, -1, false, true}, Case{0, 5, false, false}}) {
        SCOPED_TRACE(c.claimed);
        o.progress.onlineTime = c.online;
        o.progress.calimedIndex = c.claimed;
        o.icon->claim();
        EXPECT_EQ(o.icon->dot->activeSelf(), c.dot);
        EXPECT_EQ(o.icon->boxTimer->activeSelf(), c.timer);
        EXPECT_EQ(o.icon->labelTimer->sceneObject().activeSelf(), c.timer);
        auto timer = GameDataBaseSupport::getTimer(o.record->timers, GiftOnlineIcon::TimerKey);
        EXPECT_EQ(timer != nullptr, c.timer);
        if (timer) {
            EXPECT_NEAR(timer->length, 50, 1e-3);
            o.icon->claim();  // the next claim takes the countdown away
            EXPECT_FALSE(GameDataBaseSupport::getTimer(o.record->timers, GiftOnlineIcon::TimerKey));
        }
    }
}
