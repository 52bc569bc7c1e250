// The missions box of the content pack over the player's real daily missions and achievements: the row
// order, the progress text, claims that pay once and move an achievement to its next tier, the
// interstitials claims show, and the menu's dot.
#include "screens/box_mission.h"

#include <gtest/gtest.h>

#include "data/missions.h"
#include "engine/prefs/prefs.h"
#include "engine/util/random.h"
#include "presentation/ui/tabs.h"
#include "screens/meta_support.h"
#include "screens/screen_layers.h"

using namespace VexaEngine::Space;
using meta_test::Frame;

namespace {
// Sets mission progress directly, opens the matching tab and claims through the rows as a player
// would. Missions are shared objects: the box lists them, a row is bound to one, and a claim
// changes the mission at once while the list and its rows catch up some frames later. For that
// reason the tests step the world and look a row up again after a claim. Interstitials also depend
// on state outside the rig, namely a stored day, a static counter and the random generator, which
// the tests set before use.
struct Missions : meta_test::MetaRig {
    UIElement* element = overlay->mid->boxMission.get();
    MissionContainerInfo& info = *record->missionContainerInfo;
    engine::Array<std::shared_ptr<MissionItemInstanced>>& daily =
        info.dailyMission->missionProcessing->missions;
    engine::Array<std::shared_ptr<MissionItemInstanced>>& achievements = info.mainMission->missions;

    // The stored day outlives a test, and a day equal to today holds interstitials back, so it is
    // cleared before each test.
    Missions() { engine::Prefs::deleteKey("InterMission"); }
    template <class Box>
    Box* list() {
        return element->sceneObject().getComponentInChildren<Box>(true);
    }
    void openTab(int tab) {
        element->show();
        world.step(Frame, 2);
        // The tab is changed only after the box has been shown and stepped. Tab 0 holds the daily
        // missions and tab 1 the achievements.
        element->sceneObject().getComponentInChildren<VexaGroupTabUi>(true)->changeTab(tab);
        world.step(Frame, 2);
    }
    template <class Box>
    ItemMissionGame* row(const std::shared_ptr<MissionItemInstanced>& m) {
        auto found = list<Box>()->Item.find(m);
        // The result is null when the mission has no row. A row found before a claim should be
        // looked up again once the list has been rebuilt.
        return found == list<Box>()->Item.end() ? nullptr : found->second.get();
    }
};
}  // namespace

TEST(BoxMission, RowsRunCompleteThenHalfDoneThenClaimedAndReadTheirGoal) {
    Missions m;
    ASSERT_GE(m.daily.size(), 3u);
    // Starting from zero leaves exactly one mission complete, one half done and one claimed, so
    // the first, second and last places are determined.
    for (auto& mission : m.daily) mission->Process(0);
    m.daily[0]->Process(0.5f);
    m.daily[1]->Process(1.0f);
    m.daily[2]->Process(1.0f);
    m.daily[2]->Claimed(true);
    m.openTab(0);
    auto order = m.list<BoxMissionDaily>()->DataSource()->ToArray();
    ASSERT_EQ(order.size(), m.daily.size());
    EXPECT_EQ(order.front(), m.daily[1]);
    EXPECT_EQ(order[1], m.daily[0]);
    EXPECT_EQ(order.back(), m.daily[2]);

    ItemMissionGame* row = m.row<BoxMissionDaily>(m.daily[1]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status->_nIndexNow, 1);
    EXPECT_TRUE(row->btnClaim->isEnabled());
    EXPECT_FALSE(m.row<BoxMissionDaily>(m.daily[0])->btnClaim->isEnabled());
    // A claimed row hides its button altogether, while an unfinished one keeps it visible but
    // disabled.
    EXPECT_FALSE(m.row<BoxMissionDaily>(m.daily[2])->btnClaim->sceneObject().activeSelf());
    EXPECT_TRUE(m.row<BoxMissionDaily>(m.daily[2])->iconClaimed->activeSelf());

    // A goal of 3 at 0.66 reads 1/3 (1.98 cut toward zero).
    auto* board = m.daily[0]->BlackBoard();
    ASSERT_TRUE(board);
    board->setOrAdd("Goal", 3);
    m.daily[0]->Process(0.66f);
    // Binding the mission to its row again refreshes the label with the new goal and progress.
    m.row<BoxMissionDaily>(m.daily[0])->Data(m.daily[0]);
    EXPECT_EQ(m.row<BoxMissionDaily>(m.daily[0])->progressLabel->text(), "1/3");

    row->claim();
    m.world.step(Frame, 12);
    order = m.list<BoxMissionDaily>()->DataSource()->ToArray();
    EXPECT_TRUE(m.daily[1]->claimed);
    const auto at = std::find(order.begin(), order.end(), m.daily[1]) - order.begin();
    // Two missions are now claimed, so either of the last two places is accepted; their order
    // between themselves is left open.
    EXPECT_GE(static_cast<std::size_t>(at), order.size() - 2)
        << "the claimed row moves down, among the claimed";
}

TEST(BoxMission, AClaimPaysOnceMovesALowerTierOnAndLeavesTheLastTierClaimed) {
    Missions m;
    auto& pass = m.achievements[0];
    ASSERT_EQ(pass->limitLevel, 3);
    pass->Process(1.0f);
    m.openTab(1);
    ItemMissionGame* row = m.row<BoxAchievement>(pass);
    ASSERT_TRUE(row);
    const int before = m.held("Crystal");
    // The amount is read before claiming, because the claim moves the mission to its next tier and
    // replaces the reward with a larger one.
    const int first = pass->rewards[0]->Quantity();
    row->claim();
    row->claim();
    EXPECT_EQ(m.held("Crystal"), before + first) << "a second tap before the rebinding pays nothing";
    EXPECT_FALSE(row->btnClaim->isEnabled());
    EXPECT_EQ(pass->currentLevel, 2);
    EXPECT_FALSE(pass->claimed) << "the next tier opens";
    EXPECT_GT(pass->rewards[0]->Quantity(), first);
    m.world.step(Frame, 12);
    row = m.row<BoxAchievement>(pass);
    EXPECT_TRUE(row->btnClaim->sceneObject().activeSelf());

    // The new tier has to be completed and bound to the row again before it can be claimed. This
    // claim reaches level 3, equal to the limit, so no further tier opens and the mission stays
    // claimed.
    pass->Process(1.0f);
    row->Data(pass);
    row->claim();
    EXPECT_EQ(pass->currentLevel, 3);
    EXPECT_TRUE(pass->claimed) << "the last tier stays claimed";
    m.world.step(Frame, 12);
    EXPECT_FALSE(m.row<BoxAchievement>(pass)->btnClaim->sceneObject().activeSelf());
    auto saved = m.saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getComonItem("Crystal")->Quantity(), m.held("Crystal"));
}

TEST(BoxMission, TwoClaimsDrawingZeroShowTwoInterstitialsAndStoreTheDayAThirdShowsNone) {
    Missions m;
    engine::Ads::settings().loadOutcome = engine::AdLoadOutcome::Fail;  // every show is a counted failure
    int shown = 0;
    const int id = engine::Ads::interstitialAdShowFailed().subscribe([&](auto&, auto&) { ++shown; });
    // The counter is static and may carry a value over from other tests, so it starts from zero
    // here.
    ItemMissionGame::timeInter = 0;
    for (auto& a : m.achievements) a->Process(1.0f);
    m.openTab(1);
    std::uint64_t seed = 0;
    // Looks for a seed whose first two draws are both 0, the result that makes a claim show an
    // interstitial.
    for (;; ++seed) {
        engine::Random::setSeed(seed);
        if (engine::Random::range(0, 2) == 0 && engine::Random::range(0, 2) == 0) break;
    }
    // The search has used up those draws, so the seed is set again to replay them. The tab was
    // opened beforehand, which keeps its frames from drawing in between.
    engine::Random::setSeed(seed);
    m.row<BoxAchievement>(m.achievements[0])->claim();
    m.row<BoxAchievement>(m.achievements[1])->claim();
    m.world.step(Frame, 2);  // a failed show is told in the next frame
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(engine::Prefs::getInt("InterMission", 0), dayOfYearToday());
    m.row<BoxAchievement>(m.achievements[2])->claim();
    m.world.step(Frame, 2);
    EXPECT_EQ(shown, 2) << "two a run";
    // With the counter back at zero, only the day stored in the preferences can hold the
    // interstitial back.
    ItemMissionGame::timeInter = 0;  // a later run on the same day
    m.row<BoxAchievement>(m.achievements[3])->claim();
    m.world.step(Frame, 2);
    EXPECT_EQ(shown, 2);
    // The callback refers to a local counter, so it must be removed before that variable goes out
    // of scope.
    engine::Ads::interstitialAdShowFailed().unsubscribe(id);
    engine::Ads::settings() = engine::AdSettings{};
}

TEST(CheckMissionComplete, TheDotShowsWhileAWatchedListHasSomethingToClaim) {
    Missions m;
    for (auto& d : m.daily) d->Process(0);
    for (auto& a : m.achievements) a->Process(0);
    auto& dot = engine::SceneObject::create("Dot");
    auto& check = engine::SceneObject::create("Check").addComponent<CheckMissionComplete>();
    check.noti = &dot;
    struct Case {
        bool daily, achievements, dailyDone, achievementDone, lit;
    };
    // In the second case a daily mission is complete but only achievements are watched, so the dot
    // stays dark. The last two cases complete something in the list that is watched, and it
    // lights.
    for (const Case& c : {Case{true, true, false, false, false}, Case{false, true, true, false, false},
                          Case{false, true, false, true, true}, Case{true, false, true, false, true}}) {
        check.moduleDaily = c.daily;
        check.moduleAchievement = c.achievements;
        m.daily[0]->Process(c.dailyDone ? 1.0f : 0.0f);
        m.achievements[0]->Process(c.achievementDone ? 1.0f : 0.0f);
        // Changing progress is followed by this event, which makes the component look at its lists
        // again and set the dot.
        VexaEngine::Tools::VxEventManager::TriggerEvent(MissionEvent());
        EXPECT_EQ(dot.activeSelf(), c.lit);
    }
}
