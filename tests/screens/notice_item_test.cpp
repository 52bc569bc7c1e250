// The menu's red dots: owned items and listed countdowns against the player's real record, through the
// component's own signals.
#include "screens/notice_item.h"

#include <gtest/gtest.h>

#include "screens/meta_support.h"

using namespace VexaEngine::Space;
using meta_test::Frame;

namespace {
// Checks that a NoticeItem lights its dot for owned items and countdowns, by counting the signals
// it sends while it reads the record of a MetaRig. One test calls reload() for a table of cases;
// the other lets enabling start the count and then sends timer events. Signals must be built
// before either, because it hears only what fires after its listeners are added, and it must stay
// in place, because they capture its address.
struct Signals {
    int notice = 0, none = 0, nonTimer = 0;
    std::vector<std::string> counting;
    explicit Signals(NoticeItem& n) {
        n.onNotice.addListener([this] { ++notice; });
        n.onNoneNotice.addListener([this] { ++none; });
        n.onNonTimer.addListener([this] { ++nonTimer; });
        n.onTimerCounting.addListener(
            [this](std::shared_ptr<TimeCountDown> t) { counting.push_back(t->key); });
    }
};

// The countdown starts now, so nearly its whole length is left: of 500 and 100, the second ends
// first.
std::shared_ptr<TimeCountDown> running(const std::string& key, double length) {
    auto t = std::make_shared<TimeCountDown>();
    t->key = key;
    t->lastimeWheelFree = engine::DateTime::now();
    t->length = length;
    return t;
}
}  // namespace

TEST(NoticeItem, OwnedItemsAndCountdownsLightTheDot) {
    struct Case {
        const char* what;
        std::vector<std::string> items, keys;
        std::vector<std::pair<std::string, double>> timers;
        int notice, none, nonTimer;
        std::vector<std::string> counting;
        bool lit;
    };
    const Case cases[] = {
        {"one of two items owned", {"TicketSpin", "TicketSkill"}, {}, {}, 2, 0, 1, {}, true},
        {"a listed countdown that does not exist", {}, {"NoSuchTimer"}, {}, 1, 0, 1, {}, true},
        {"all countdowns running: the first to end",
         {},
         {"A", "B"},
         {{"A", 500}, {"B", 100}},
         0,
         1,
         0,
         {"B"},
         false},
        {"99999 s or more is never reported", {}, {"Long"}, {{"Long", 200000}}, 0, 1, 1, {}, false},
        {"nothing listed", {}, {}, {}, 0, 1, 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        meta_test::MetaRig rig;
        // Set in every row, so the last one also shows that an owned ticket lights nothing unless
        // its ID is listed.
        rig.record->getComonItem("TicketSpin")->Quantity(1);
        rig.record->getComonItem("TicketSkill")->Quantity(0);
        for (auto& [key, length] : c.timers) rig.record->timers.push_back(running(key, length));
        auto& dot = engine::SceneObject::create("Dot").addComponent<NoticeItem>();
        dot.itemIDs = c.items;
        dot.timerKey = c.keys;
        Signals s(dot);
        dot.reload();
        EXPECT_EQ(s.notice, c.notice);
        EXPECT_EQ(s.none, c.none);
        EXPECT_EQ(s.nonTimer, c.nonTimer);
        EXPECT_EQ(s.counting, c.counting);
        EXPECT_EQ(dot.isNotice, c.lit);
    }
}

TEST(NoticeItem, TheReportedCountdownEndingLightsAtOnceAndAStartRecounts) {
    meta_test::MetaRig rig;
    auto a = running("A", 500), b = running("B", 100);
    rig.record->timers = {a, b};
    auto& o = engine::SceneObject::create("Dot");
    // Inactive until the keys and listeners are in place, so the count that follows enabling can't
    // run without them.
    o.setActive(false);
    auto& dot = o.addComponent<NoticeItem>();
    dot.timerKey = {"A", "B"};
    Signals s(dot);
    o.setActive(true);
    // Six frames are 0.1 s, too early for the delayed count; ten more make about 0.27 s, and it
    // has run.
    rig.world.step(Frame, 6);
    EXPECT_EQ(s.counting.size(), 0u) << "0.2 s after enabling";
    rig.world.step(Frame, 10);
    ASSERT_EQ(s.counting.size(), 1u);
    EXPECT_EQ(dot.timerPending, b);
    EXPECT_FALSE(dot.isNotice);

    VexaEngine::Tools::VxEventManager::TriggerEvent(EventTimer{TimerState::Complete, "A"});
    EXPECT_FALSE(dot.isNotice) << "not the pending one";
    VexaEngine::Tools::VxEventManager::TriggerEvent(EventTimer{TimerState::Complete, "B"});
    EXPECT_TRUE(dot.isNotice);
    EXPECT_EQ(s.notice, 1);
    EXPECT_EQ(s.counting.size(), 1u) << "no recount";
    // A start event makes the dot count again, so B is reported a second time.
    VexaEngine::Tools::VxEventManager::TriggerEvent(EventTimer{TimerState::Start, "B"});
    EXPECT_EQ(s.counting.size(), 2u);
}
