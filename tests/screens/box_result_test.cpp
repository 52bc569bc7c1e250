// The result box against a real level of the content pack: scoring, the coin share by stars, the booking
// of a win or a loss in the record and the level file, and what free play leaves out.
#include <gtest/gtest.h>

#include <optional>

#include "engine/services/game_services.h"
#include "screens/result_support.h"
#include "support/http_server.h"

using namespace VexaEngine::Space;
using result_test::Frame;
using result_test::ResultRig;

namespace {
/// The player signed in to the game services for the test's length.
struct SignedIn {
    explicit SignedIn(engine::testing::World& world) {
        // With no response delay a single step is enough for the sign-in to be answered.
        engine::GameServices::settings().responseDelay = 0;
        engine::GameServices::managedInit();
        world.step(Frame);
        EXPECT_TRUE(engine::GameServices::isInitialized());
    }
    // The settings are shared by the whole process. Putting the defaults back keeps the zero delay
    // and the signed-in player out of the tests that follow.
    ~SignedIn() {
        engine::GameServices::signOut();
        engine::GameServices::settings() = engine::GameServicesSettings{};
    }
};

/// The player's score on the level board as the services keep it, or none.
std::optional<std::int64_t> boardScore(engine::testing::World& world) {
    std::optional<std::int64_t> score;
    // A separate flag is needed because an empty score is a valid answer: without it, a player
    // with no row would look the same as a reply still on its way.
    bool answered = false;
    engine::GameServices::loadLocalUserScore("Vav Adedavo", [&](const auto& row) {
        answered = true;
        if (row) score = row->value;
    });
    EXPECT_TRUE(engine::testing::stepUntil(world, [&] { return answered; }));
    return score;
}
}  // namespace

TEST(BoxResultScore, GoldHealthAndTimeMakeTheScoreWhichNeverFallsBelowNothing) {
    EXPECT_EQ(BoxResult::matchScore(120, 50, 95.8f), 26000);
    // At 600 s the time gives nothing more, and with no gold and no health the score is exactly 0.
    // Beyond that time would count against the player, which is where the floor at 0 applies.
    EXPECT_EQ(BoxResult::matchScore(0, 0, 600), 0);
    EXPECT_EQ(BoxResult::matchScore(10, 0, 1000), 0) << "no score below 0 past 600 s";
    // The arguments are the destroyed and the remaining enemies: 3 and 1 give 3 / 4, or 75%. With
    // none of either, the division would be 0 / 0, so that case has its own answer. The long
    // fraction shows seven significant digits, as a single-precision number prints.
    EXPECT_EQ(BoxResult::destroyedShare(0, 0), "0%") << "no enemy born";
    EXPECT_EQ(BoxResult::destroyedShare(3, 1), "75%");
    EXPECT_EQ(BoxResult::destroyedShare(1, 2), "33.33334%");
}

// Five stars are required. Holding 3 leaves 2 missing, so 100 - 2 * 20 = 60. Holding 0 would take
// everything, but the cut stops at three fifths and leaves 40. Stars beyond the requirement add
// nothing.
TEST(BoxResultScore, EachMissingStarTakesAFifthOfTheGoldUpToThreeFifths) {
    ResultRig r;
    r.requireStars(5);
    const struct {
        int stars;
        int coins;
    } cases[] = {{3, 60}, {0, 40}, {5, 100}, {7, 100}};
    for (auto c : cases) {
        r.hold("Star", c.stars);
        EXPECT_EQ(BoxResult::coinsFor(100), c.coins) << c.stars << " stars";
    }
}

TEST(BoxResultBooking, AWinAtTheHighestLevelIsScoredBookedUnlockedAndSavedOnce) {
    ResultRig r;
    SignedIn services(r.world);
    r.requireStars(0);
    // A score planted at another level, so that the board's total can be told apart from this
    // match's score alone.
    r.game->container->getLevelInfo(2, 0)->infos->score = 5000;
    // The same gold, health and time as in the first `matchScore` case, which is why 26000 is
    // expected here too.
    r.lm->_infoLevel->goldTaken = 120;
    r.plane()._health->currentHealth = 50;
    r.lm->currentTime = 95.8f;
    const int coin = r.held("Coin"), stars = r.held("Star");
    // The win only opens a new level when it is at the highest one unlocked, so this is a
    // condition of the test, not a result.
    ASSERT_EQ(r.game->CurrentLevelUnlock(), 1);
    r.box->showResult(true);
    EXPECT_TRUE(r.box->win->activeSelf());
    EXPECT_FALSE(r.box->lose->activeSelf());
    EXPECT_EQ(r.lm->_infoLevel->score, 26000);
    EXPECT_EQ(r.held("Star"), stars + 1) << "the level's mission is done in this match";
    EXPECT_EQ(r.held("Coin"), coin + 120 + 100) << "the gold as coins and the mission's reward";
    EXPECT_TRUE(r.box->isUnlock);
    EXPECT_EQ(r.stage->text(), "1");
    // 95.8 s is cut to whole seconds, not rounded: 95 s is one minute and 35 s.
    EXPECT_EQ(r.clock->text(), "01:35");
    EXPECT_EQ(r.share->text(), "0%");
    r.world.step(Frame, 127);
    // The labels count up over time, so their final text can only be read after these frames.
    // Thousands are separated by a point.
    EXPECT_EQ(r.score->text(), "26.000") << "counted up 2.1 s in";
    EXPECT_EQ(r.coins->text(), "120");

    // On disk: passed, the next difficulty and the next level open, the score kept.
    auto stored = GameManager::LoadFile<LevelContainer>("level_container.dat", false);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->getLevelInfo(1, 0)->isPassed);
    EXPECT_FALSE(stored->getLevelInfo(1, 1)->isLocked);
    EXPECT_FALSE(stored->getLevelInfo(2, 0)->isLocked);
    EXPECT_EQ(stored->getLevelInfo(1, 0)->infos->score, 26000);
    EXPECT_EQ(boardScore(r.world), 26000 + 5000) << "the board holds the sum of the stored scores";

    // A second end in the same scene books nothing more.
    r.box->showResult(true);
    // Still 120 + 100 above the start: the repeated call added neither the gold nor the mission's
    // reward.
    EXPECT_EQ(r.held("Coin"), coin + 220);
}

TEST(BoxResultBooking, AWeakerReplayReplacesTheRecordButKeepsTheBestScore) {
    ResultRig r;
    SignedIn services(r.world);
    auto stored = r.game->container->getLevelInfo(1, 0);
    // Far above what this match can reach, so the new result is certain to be the weaker one. The
    // best score has to be carried over into the record that replaces the old one.
    stored->infos->score = 90000;
    r.box->showResult(true);
    EXPECT_LT(r.lm->_infoLevel->score, 90000);
    EXPECT_EQ(r.game->container->getLevelInfo(1, 0)->infos->score, 90000);
    EXPECT_EQ(boardScore(r.world), std::nullopt) << "no better score, no report";
}

TEST(BoxResultBooking, AStarGateKeepsTheNextLevelShutYetMarksTheUnlock) {
    ResultRig r;
    // Level 2 now asks for 99 stars. `isUnlock` is set all the same, so it must not be read as
    // proof that the next level is open: `CurrentLevelUnlock` stays at 1.
    r.db->levelConfigScene.push_back({2, "Zone1", 99});
    r.box->showResult(true);
    EXPECT_TRUE(r.box->isUnlock);
    EXPECT_EQ(r.game->CurrentLevelUnlock(), 1);
}

TEST(BoxResultBooking, ASuperHardWinMarksNothingPassedButReplacesTheRecord) {
    // Difficulty 2 is the super hard one. Its win writes the score to the stored level but leaves
    // `isPassed` false.
    ResultRig r(1, 2);
    r.box->showResult(true);
    EXPECT_FALSE(r.game->container->getLevelInfo(1, 2)->isPassed);
    EXPECT_EQ(r.game->container->getLevelInfo(1, 2)->infos->score, r.lm->_infoLevel->score);
    EXPECT_GT(r.lm->_infoLevel->score, 0);
}

TEST(BoxResultBooking, ADeclinedLossBooksItsCoinsScoresNothingAndReplacesNothing) {
    ResultRig r;
    r.requireStars(5);
    // Two of the five stars are missing, so 100 gold becomes 60 coins, on a loss as on a win.
    r.hold("Star", 3);
    r.lm->_infoLevel->goldTaken = 100;
    const int coin = r.held("Coin");
    r.box->timeShowLose = 1;  // the revive was declined
    r.box->showResult(false);
    EXPECT_TRUE(r.box->lose->activeSelf());
    EXPECT_EQ(r.lm->_infoLevel->score, 0);
    EXPECT_EQ(r.held("Coin"), coin + 60);
    EXPECT_FALSE(r.game->container->getLevelInfo(1, 0)->isPassed);
    EXPECT_FALSE(r.box->isUnlock);
}

TEST(BoxResultBooking, FreePlaySkipsTheReviveAndBooksNothingYetAWinCountsAndChecksMissions) {
    {
        ResultRig r(1, 0, true);
        r.lm->_infoLevel->goldTaken = 100;
        const int coin = r.held("Coin");
        // `timeShowLose` is left alone here, which in a normal level would bring up the revive
        // offer. Free play goes straight to the loss.
        r.box->showResult(false);
        EXPECT_FALSE(r.overlay.hud->boxReborn->sceneObject().activeSelf()) << "no revive in free play";
        EXPECT_TRUE(r.box->lose->activeSelf());
        EXPECT_EQ(r.held("Coin"), coin);
        EXPECT_EQ(r.stage->text(), "0");
    }
    {
        // The win still counts and its mission still pays a star, but the stored level is not
        // marked as passed.
        ResultRig r(1, 0, true);
        const int wins = r.game->Wincount(), stars = r.held("Star");
        r.box->showResult(true);
        EXPECT_EQ(r.game->Wincount(), wins + 1);
        EXPECT_EQ(r.held("Star"), stars + 1);
        EXPECT_FALSE(r.game->container->getLevelInfo(1, 0)->isPassed);
    }
}

TEST(BoxResultBooking, AWinWithoutMissionsStillCountsUp) {
    ResultRig r;
    // An empty mission list must not hold back the count-up: the shown score still has to arrive
    // at the match's score.
    r.lm->_infoLevel->missions.clear();
    r.box->showResult(true);
    r.world.step(Frame, 127);
    EXPECT_EQ(r.box->getScore(), r.lm->_infoLevel->score);
    EXPECT_GT(r.box->getScore(), 0);
}
