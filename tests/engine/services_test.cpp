/*
 * Checks the engine's adverts, game services, notifications and store review by stepping a
 * simulated world in fixed frames and looking at the events, answers and files that result. The
 * services are reached through static functions, so their settings, the data folder, the clock and
 * the log sink are shared state, which the fixture puts back between tests. A typical test creates
 * a World, adjusts settings, makes a request, steps past the configured delay and then compares
 * what the callbacks recorded. Callbacks write into plain recorder structs or locals, which have
 * to stay alive while the world can still call them. Ending one World and creating another stands
 * for quitting and restarting the game, which shows what is kept on disk and what is dropped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/services/ads.h"
#include "engine/services/game_services.h"
#include "engine/services/notifications.h"
#include "engine/services/region.h"
#include "engine/services/store_review.h"
#include "engine/util/clock.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "support/world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Delays in the tests turn into frame counts through this step: one second is 60 frames and 0.1 s
// is 6.
constexpr float Frame = 1.0f / 60;

/// Steps whole seconds of 60 frames each.
void stepSeconds(engine::testing::World& world, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame instead of cutting off. A product
    // such as 2.1 * 60 may land just under 126 in float, and plain truncation would then lose a
    // frame.
    world.step(Frame, static_cast<int>(seconds * 60 + 0.5f));
}

/// A data folder of its own, the services' settings at their defaults, and the clock and log as they were
/// once the test ends.
class Services : public ::testing::Test {
protected:
    // The old path has to be read before it is replaced, or TearDown would have nothing to
    // restore. Settings are reset here as well as at the end, so a test does not depend on what
    // ran before it in the same process.
    void SetUp() override {
        savedPath_ = Application::persistentDataPath();
        Application::setPersistentDataPath(dir.path().string());
        resetSettings();
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        // Only lines at Warning level are kept; other levels are dropped and cannot satisfy
        // warned().
        Log::setSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    // The sink goes first, so nothing logged during the remaining steps reaches the fixture.
    // Passing nullopt to the clock undoes any time a test has set.
    void TearDown() override {
        Log::setSink(nullptr);
        resetSettings();
        Clock::setNow(std::nullopt);
        Application::setPersistentDataPath(savedPath_);
    }
    // Assigning freshly built structs returns every field to its default, including fields added
    // later, so a new setting in these structs needs no change here. RegionCheck holds a result
    // instead of settings and is cleared by itself.
    static void resetSettings() {
        Ads::settings() = AdSettings{};
        GameServices::settings() = GameServicesSettings{};
        StoreReview::settings() = StoreReviewSettings{};
        RegionCheck::setResult(std::nullopt);
    }
    // Matches any part of any warning gathered so far. Tests that loop over several cases clear
    // the list first, or a warning from an earlier pass would count for the current one.
    bool warned(std::string_view part) const {
        for (auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    // Belongs to the fixture, so the folder outlives every World created inside a test body and
    // stays the same across simulated restarts.
    engine::testing::TempDir dir;
    std::vector<std::string> warnings;

private:
    std::string savedPath_;
};

// ---- Adverts
// ------------------------------------------------------------------------------------------------

/// Every rewarded event, as the game would count them.
struct RewardedEvents {
    int loaded = 0, completed = 0, skipped = 0;
    std::vector<std::string> loadErrors, showErrors;
    std::optional<AdPlacement> placement;
    // Stays -1 until the first completion, a value no real frame number takes, so a missing event
    // is not mistaken for one in frame 0.
    std::int64_t completedFrame = -1;

    // The handlers capture this, so the struct must neither move nor die while the events can
    // still fire. Tests declare it before the World, which makes it the last of the two to be
    // destroyed.
    void subscribe() {
        Ads::rewardedAdLoaded().subscribe([this](const AdPlacement&) { ++loaded; });
        Ads::rewardedAdLoadFailed().subscribe([this](const std::string& e) { loadErrors.push_back(e); });
        Ads::rewardedAdShowFailed().subscribe(
            [this](const AdPlacement&, const std::string& e) { showErrors.push_back(e); });
        Ads::rewardedAdCompleted().subscribe([this](AdNetwork network, const AdPlacement& p) {
            EXPECT_EQ(network, AdNetwork::Desktop);
            ++completed;
            placement = p;
            completedFrame = Runtime::get().frameCount();
        });
        // Skips and completions write the same placement field, so it holds whichever ended last;
        // the counters tell which kind that was.
        Ads::rewardedAdSkipped().subscribe([this](AdNetwork, const AdPlacement& p) {
            ++skipped;
            placement = p;
        });
    }
};

// Follows one advert from request to reward. With a load delay of 1 s and a length of 3 s, loading
// takes 60 frames and showing takes 180.
TEST_F(Services, RewardedAdvertLoadsShowsForItsLengthAndCompletes) {
    RewardedEvents events;
    engine::testing::World world;
    Ads::settings().loadDelay = 1.0f;
    Ads::settings().advertLength = 3.0f;
    events.subscribe();

    Ads::loadRewardedAd();
    Ads::loadRewardedAd();  // already loading: no second load
    EXPECT_FALSE(Ads::isRewardedAdReady());
    // Stops one frame short of the 60 that the delay needs. The 2 frames stepped afterwards bring
    // the total to 61, which leaves one frame of slack for rounding in the summed float time.
    world.step(Frame, 59);
    EXPECT_FALSE(Ads::isRewardedAdReady());
    EXPECT_EQ(events.loaded, 0);
    world.step(Frame, 2);
    EXPECT_TRUE(Ads::isRewardedAdReady());
    EXPECT_EQ(events.loaded, 1);

    Ads::showRewardedAd();
    EXPECT_FALSE(Ads::isRewardedAdReady());  // used up by the showing
    ASSERT_TRUE(Ads::isShowingAd());
    auto shown = Ads::showingAd();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, AdKind::Rewarded);
    EXPECT_EQ(shown->placement, AdPlacement::Default);
    EXPECT_FLOAT_EQ(shown->length, 3.0f);
    EXPECT_FLOAT_EQ(Ads::remainingTime(), 3.0f);

    stepSeconds(world, 1);
    EXPECT_NEAR(Ads::remainingTime(), 2.0f, 1e-3);
    // One of the three seconds has passed, so 2 * 60 = 120 frames remain. The completion frame is
    // later allowed to differ by one, again because the time is a sum of floats.
    const std::int64_t shownUntil = world.runtime().frameCount() + 2 * 60;
    world.runtime().setTimeScale(0);  // a paused game does not stop the advert
    // 126 frames cover the 120 that remain. They are stepped with the time scale at 0, so the
    // advert can only finish if it counts unscaled time.
    stepSeconds(world, 2.1f);
    EXPECT_FALSE(Ads::isShowingAd());
    EXPECT_EQ(events.completed, 1);
    EXPECT_NEAR(static_cast<double>(events.completedFrame), static_cast<double>(shownUntil), 1);
    EXPECT_EQ(events.placement, AdPlacement::Default);
    EXPECT_EQ(events.skipped, 0);
    EXPECT_FLOAT_EQ(Ads::remainingTime(), 0.0f);

    // Time well past the end shows that completion is raised once and that a finished advert does
    // not load the next one by itself.
    stepSeconds(world, 5);
    EXPECT_EQ(events.completed, 1);
    EXPECT_EQ(events.loaded, 1);
}

// Closing before the end must give a skip and never a reward. The load takes 30 frames and 36 are
// stepped. The advert length stays at its default, which must exceed the one second stepped before
// the close.
TEST_F(Services, RewardedAdvertClosedEarlyIsSkippedInTheNextFrame) {
    RewardedEvents events;
    engine::testing::World world;
    Ads::settings().loadDelay = 0.5f;
    events.subscribe();
    const AdPlacement revive("Reborn");

    Ads::loadRewardedAd(revive);
    stepSeconds(world, 0.6f);
    EXPECT_TRUE(Ads::isRewardedAdReady(revive));
    EXPECT_FALSE(Ads::isRewardedAdReady());  // the default placement has none
    Ads::showRewardedAd(revive);
    stepSeconds(world, 1);
    ASSERT_TRUE(Ads::isShowingAd());

    Ads::closeAd();
    EXPECT_FALSE(Ads::isShowingAd());
    EXPECT_EQ(events.skipped, 0);  // the event comes in a later frame
    world.step(Frame);
    EXPECT_EQ(events.skipped, 1);
    EXPECT_EQ(events.placement, revive);
    // Runs on for ten seconds, so a completion timer that survived the close would show itself as
    // a wrongly granted reward.
    stepSeconds(world, 10);
    EXPECT_EQ(events.completed, 0);
    EXPECT_EQ(events.skipped, 1);
}

// Runs two ways of not getting an advert through the same steps. A failing load reports after
// loadDelay, here 1 s, while a hanging one ignores that delay and reports after loadTimeout, here
// 12 s.
TEST_F(Services, FailingAndHangingLoadsReportTheirErrorAndNothingShows) {
    struct Case {
        AdLoadOutcome outcome;
        float failsAfter;
        const char* error;
    };
    for (const Case& c : {Case{AdLoadOutcome::Fail, 1.0f, AdErrors::NoFill},
                          Case{AdLoadOutcome::TimeOut, 12.0f, AdErrors::TimedOut}}) {
        SCOPED_TRACE(c.error);
        // Fresh counters for each pass, declared ahead of the World so that they are still there
        // while it shuts down.
        RewardedEvents events;
        engine::testing::World world;
        Ads::settings().loadDelay = 1.0f;
        Ads::settings().loadTimeout = 12.0f;
        Ads::settings().loadOutcome = c.outcome;
        events.subscribe();

        Ads::loadRewardedAd();
        // Stops 0.1 s early: 54 frames of 60 for the failing load, 714 of 720 for the hanging one.
        // The 0.2 s stepped below adds 12 frames and so crosses either limit.
        stepSeconds(world, c.failsAfter - 0.1f);
        EXPECT_TRUE(events.loadErrors.empty());
        // If this second request restarted the wait, the failing load would report only at about
        // 1.9 s and the check at 1.1 s would find no error. If it queued another load, a second
        // error could follow.
        Ads::loadRewardedAd();  // still under way: changes nothing
        stepSeconds(world, 0.2f);
        EXPECT_EQ(events.loadErrors, std::vector<std::string>{c.error});
        EXPECT_FALSE(Ads::isRewardedAdReady());
        EXPECT_EQ(events.loaded, 0);

        Ads::showRewardedAd();
        EXPECT_FALSE(Ads::isShowingAd());
        // The refusal is reported through the event, and a frame is stepped before looking for it,
        // as with the other advert events.
        world.step(Frame);
        EXPECT_EQ(events.showErrors, std::vector<std::string>{AdErrors::NotLoaded});
        // Both counters only ever rise, so a sum of zero proves that each of them is zero.
        EXPECT_EQ(events.completed + events.skipped, 0);

        // Once loads work again, the next request loads.
        Ads::settings().loadOutcome = AdLoadOutcome::Succeed;
        Ads::loadRewardedAd();
        stepSeconds(world, 1.1f);
        EXPECT_TRUE(Ads::isRewardedAdReady());
    }
}

// Covers the interstitial, the banner, and what happens when a rewarded advert is asked for while
// another one is on screen.
TEST_F(Services, InterstitialAndBannerAdverts) {
    int interstitialsDone = 0, interstitialsSkipped = 0, bannersLoaded = 0;
    std::vector<std::string> showErrors;
    engine::testing::World world;
    Ads::settings().loadDelay = 1.0f;
    Ads::settings().advertLength = 2.0f;
    Ads::interstitialAdCompleted().subscribe([&](AdNetwork, const AdPlacement&) { ++interstitialsDone; });
    Ads::interstitialAdSkipped().subscribe([&](AdNetwork, const AdPlacement&) { ++interstitialsSkipped; });
    Ads::rewardedAdShowFailed().subscribe(
        [&](const AdPlacement&, const std::string& e) { showErrors.push_back(e); });
    Ads::bannerAdLoaded().subscribe([&] { ++bannersLoaded; });

    Ads::loadInterstitialAd();
    Ads::loadRewardedAd();
    // A banner is asked for in one call with no separate load, so it becomes visible only after
    // the load delay has passed.
    Ads::showBannerAd(BannerPosition::Top, BannerSize::SmartBanner);
    EXPECT_FALSE(Ads::isBannerVisible());
    stepSeconds(world, 1.1f);
    EXPECT_TRUE(Ads::isInterstitialAdReady());
    EXPECT_TRUE(Ads::isBannerVisible());
    EXPECT_EQ(Ads::bannerPosition(), BannerPosition::Top);
    EXPECT_EQ(Ads::bannerSize(), BannerSize::SmartBanner);
    EXPECT_EQ(bannersLoaded, 1);

    Ads::showInterstitialAd();
    ASSERT_TRUE(Ads::showingAd());
    EXPECT_EQ(Ads::showingAd()->kind, AdKind::Interstitial);
    // The interstitial is still showing, so this request is refused with AlreadyShowing. The
    // loaded rewarded advert must not be used up by the refusal, which the readiness check below
    // confirms.
    Ads::showRewardedAd();  // one advert on screen at a time
    world.step(Frame);
    EXPECT_EQ(showErrors, std::vector<std::string>{AdErrors::AlreadyShowing});
    EXPECT_TRUE(Ads::isRewardedAdReady());
    // Together with the single frame above, 127 frames have passed against the 120 of a 2 s
    // advert.
    stepSeconds(world, 2.1f);
    EXPECT_EQ(interstitialsDone, 1);
    EXPECT_EQ(interstitialsSkipped, 0);

    Ads::hideBannerAd();
    EXPECT_FALSE(Ads::isBannerVisible());
    // Hiding keeps the banner loaded. Showing it again applies the new position without another
    // load, so the loaded count stays at 1.
    Ads::showBannerAd(BannerPosition::Bottom, BannerSize::Banner);  // still loaded: shows at once
    EXPECT_TRUE(Ads::isBannerVisible());
    EXPECT_EQ(Ads::bannerPosition(), BannerPosition::Bottom);
    EXPECT_EQ(bannersLoaded, 1);
}

/// Subscribes while enabled and unsubscribes when disabled, as the game manager does.
struct AdListener : Component {
    // Has to be set before an advert completes, because the handler writes through it without a
    // null check.
    int* completed = nullptr;
    int id = 0;
    // Each enabling makes a new subscription with a new id, and onDisable removes exactly that
    // one. Without the removal, switching the component off and on would leave two handlers and
    // count every reward twice.
    void onEnable() override {
        id = Ads::rewardedAdCompleted().subscribe([this](AdNetwork, const AdPlacement&) { ++*completed; });
    }
    void onDisable() override { Ads::rewardedAdCompleted().unsubscribe(id); }
};

// Checks both ends of a subscription's life: a component turning itself off and on, and the end of
// the World, which must clear handlers and loaded adverts alike.
TEST_F(Services, SubscriptionsFollowTheComponentAndAdvertsEndWithTheRun) {
    int completed = 0;
    {
        engine::testing::World world;
        Ads::settings().loadDelay = 0;
        Ads::settings().advertLength = 0.5f;
        auto& listener = world.add<AdListener>("Listener");
        listener.completed = &completed;
        // The component subscribed when it was added, so a count of 0 after this line shows that
        // disabling really removed the handler.
        listener.setEnabled(false);
        EXPECT_EQ(Ads::rewardedAdCompleted().count(), 0u);
        listener.setEnabled(true);
        EXPECT_EQ(Ads::rewardedAdCompleted().count(), 1u);

        Ads::loadRewardedAd();
        // Even with a load delay of 0 a frame is stepped before the showing, since loading is
        // carried forward by the world's frames.
        world.step(Frame);
        Ads::showRewardedAd();
        stepSeconds(world, 1);
        EXPECT_EQ(completed, 1);

        // Leaves an advert loaded and a handler subscribed when the World ends, so the next World
        // has something it must not inherit.
        Ads::loadRewardedAd();
        world.step(Frame);
        EXPECT_TRUE(Ads::isRewardedAdReady());
    }
    engine::testing::World next;
    EXPECT_FALSE(Ads::isRewardedAdReady());
    EXPECT_FALSE(Ads::isShowingAd());
    EXPECT_EQ(Ads::rewardedAdCompleted().count(), 0u);
}

// ---- Game services
// -----------------------------------------------------------------------------------------

struct Login {
    int succeeded = 0, failed = 0;
    // Captures this, so the struct is declared before the World in the test that uses it.
    void subscribe() {
        GameServices::userLoginSucceeded().subscribe([this] { ++succeeded; });
        GameServices::userLoginFailed().subscribe([this] { ++failed; });
    }
};

// Waits 0.1 s longer than the response delay, which gives 6 frames of slack. The ASSERT leaves
// only this helper when it fails and not the calling test, so later failures in that test may
// merely follow from this one.
void signIn(engine::testing::World& world) {
    GameServices::managedInit();
    stepSeconds(world, GameServices::settings().responseDelay + 0.1f);
    ASSERT_TRUE(GameServices::isInitialized());
}

// Both passes take the same steps; only signInFails differs. After 54 frames no answer may have
// come, and after 66 the one due at 60 must be there.
TEST_F(Services, SignInSucceedsWithTheLocalProfileOrFailsWhenSetTo) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        Login login;
        engine::testing::World world;
        GameServices::settings().userName = "Orla Venn";
        GameServices::settings().userId = "g-4417";
        GameServices::settings().signInFails = fails;
        GameServices::settings().responseDelay = 1.0f;
        login.subscribe();

        GameServices::managedInit();
        GameServices::managedInit();  // under way: no second answer
        stepSeconds(world, 0.9f);
        EXPECT_EQ(login.succeeded + login.failed, 0);
        EXPECT_FALSE(GameServices::isInitialized());
        stepSeconds(world, 0.2f);
        EXPECT_EQ(login.succeeded, fails ? 0 : 1);
        EXPECT_EQ(login.failed, fails ? 1 : 0);
        EXPECT_EQ(GameServices::isInitialized(), !fails);
        auto user = GameServices::localUser();
        ASSERT_EQ(user.has_value(), !fails);
        if (user) {
            EXPECT_EQ(user->userName, "Orla Venn");
            EXPECT_EQ(user->id, "g-4417");
        }
        // Two more seconds would bring out the answer of the second managedInit call, had it
        // started a sign-in of its own.
        stepSeconds(world, 2);
        EXPECT_EQ(login.succeeded + login.failed, 1);
    }
    // Warnings from both passes are gathered in one list, so this says that the text was logged at
    // least once during the test.
    EXPECT_TRUE(warned("Sign-in failed"));
}

// Signing out takes effect within the call, with no frame stepped. The second sign-in leaves the
// first World signed in at its end, so the check on the next World means something.
TEST_F(Services, SignInEndsWithSignOutAndWithTheRun) {
    {
        engine::testing::World world;
        signIn(world);
        GameServices::signOut();
        EXPECT_FALSE(GameServices::isInitialized());
        EXPECT_FALSE(GameServices::localUser());
        signIn(world);
    }
    engine::testing::World next;
    EXPECT_FALSE(GameServices::isInitialized());
}

/// The answers of the saved-game requests.
struct Cloud {
    std::optional<SavedGame> opened, written;
    std::optional<std::vector<std::uint8_t>> data;
    std::optional<std::vector<SavedGame>> fetched;
    // Success is reported as an empty string, so the starting value must be something else, or a
    // request that was never answered would look like a success.
    std::string error = "(no answer)";

    // Replaces opened even when the request fails, as the callback delivers a SavedGame along with
    // the error. Callers that need the earlier handle must copy it first.
    void open(engine::testing::World& world, const std::string& name = "My_Saved_Game") {
        GameServices::openWithAutomaticConflictResolution(name,
                                                          [this](const SavedGame& g, const std::string& e) {
                                                              opened = g;
                                                              error = e;
                                                          });
        answer(world);
    }
    // Dereferences opened without a check, so an open must have been answered before. The text is
    // copied byte by byte, zero bytes included.
    void write(engine::testing::World& world, const std::string& text, double playedTime = 1800) {
        GameServices::writeSavedGameData(*opened, std::vector<std::uint8_t>(text.begin(), text.end()),
                                         {"New_Description", playedTime},
                                         [this](const SavedGame& g, const std::string& e) {
                                             written = g;
                                             error = e;
                                         });
        answer(world);
    }
    // The data of an earlier read is not cleared first, so if a later read went unanswered the old
    // text would be returned; error would then still hold the no-answer text. "(none)" comes back
    // only when no read was ever answered.
    std::string read(engine::testing::World& world) {
        GameServices::readSavedGameData(
            *opened, [this](const SavedGame&, const std::vector<std::uint8_t>& d, const std::string& e) {
                data = d;
                error = e;
            });
        answer(world);
        return data ? std::string(data->begin(), data->end()) : "(none)";
    }
    void fetch(engine::testing::World& world) {
        GameServices::fetchAllSavedGames([this](const std::vector<SavedGame>& g, const std::string& e) {
            fetched = g;
            error = e;
        });
        answer(world);
    }
    // Resets error after the request has been made. An answer given inside the request call would
    // be overwritten here and show up as missing, so this also holds requests to answering in a
    // later frame.
    void answer(engine::testing::World& world) {
        error = "(no answer)";
        stepSeconds(world, GameServices::settings().responseDelay + 0.1f);
    }
};

// Takes a saved game through its whole life: nothing there, opened, written, read back, found
// again after a restart, and deleted.
TEST_F(Services, CloudSavedGameIsWrittenAsAFileAndReadBackInALaterRun) {
    // Bytes of every value, as a serialised record would have (with spare zero bytes at the end).
    std::string record;
    // Quotes, control characters, zeros and bytes above 127 all occur, which a JSON file cannot
    // hold as they stand. The record is 256 + 7 = 263 bytes, and the zeros at its end would vanish
    // if it were treated as a C string.
    for (int i = 0; i < 256; ++i) record += static_cast<char>(i);
    record += std::string(7, '\0');
    // Fixes the time of the write, so the expected stamp is exact: 1'700'000'000 s * 1000 =
    // 1'700'000'000'000 ms.
    Clock::setNow(Clock::fromUnixSeconds(1'700'000'000));
    {
        Cloud cloud;
        engine::testing::World world;
        signIn(world);

        cloud.fetch(world);
        EXPECT_EQ(cloud.error, "");
        EXPECT_TRUE(cloud.fetched && cloud.fetched->empty());

        bool answeredAtOnce = false;
        GameServices::openWithAutomaticConflictResolution(
            "My_Saved_Game", [&](const SavedGame&, const std::string&) { answeredAtOnce = true; });
        EXPECT_FALSE(answeredAtOnce);
        world.step(Frame);

        cloud.open(world);
        EXPECT_EQ(cloud.error, "");
        ASSERT_TRUE(cloud.opened);
        EXPECT_TRUE(cloud.opened->isOpen);
        // A modified time of 0 marks a saved game that was opened but never written. Opening such
        // a game is no error, and reading it gives no bytes.
        EXPECT_EQ(cloud.opened->modifiedUnixMs, 0);
        EXPECT_EQ(cloud.read(world), "");  // never written
        EXPECT_EQ(cloud.error, "");

        cloud.write(world, record);
        EXPECT_EQ(cloud.error, "");
        ASSERT_TRUE(cloud.written);
        EXPECT_EQ(cloud.written->description, "New_Description");
        EXPECT_DOUBLE_EQ(cloud.written->playedTimeSeconds, 1800);
        EXPECT_EQ(cloud.written->modifiedUnixMs, 1'700'000'000'000);
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "cloud" / "My_Saved_Game.json"));
        // A leftover temporary file would mean that the write did not finish by moving its result
        // into place.
        EXPECT_FALSE(fs::exists(dir.path() / "cloud" / "My_Saved_Game.json.tmp"));
        // The handle from the open before the write is still usable and now reads the new bytes.
        EXPECT_EQ(cloud.read(world), record);
    }
    Cloud cloud;
    engine::testing::World world;
    signIn(world);
    cloud.fetch(world);
    ASSERT_TRUE(cloud.fetched);
    ASSERT_EQ(cloud.fetched->size(), 1u);
    EXPECT_EQ(cloud.fetched->front().name, "My_Saved_Game");
    EXPECT_EQ(cloud.fetched->front().description, "New_Description");
    cloud.open(world);
    EXPECT_EQ(cloud.read(world), record);

    bool deleted = false;
    // Deletion reports only an error text, so an empty one is what counts as success.
    GameServices::deleteSavedGame(*cloud.opened, [&](const std::string& e) { deleted = e.empty(); });
    stepSeconds(world, 1);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(fs::exists(dir.path() / "cloud" / "My_Saved_Game.json"));
    cloud.open(world);
    EXPECT_EQ(cloud.read(world), "");
}

// Runs with the other copy newer and then older, so a rule that simply prefers one of the two
// files fails in one of the passes.
TEST_F(Services, CloudConflictKeepsTheNewestVersion) {
    // Another device wrote its copy `otherLater` seconds after this one; the copy arrives beside ours.
    for (int otherLater : {600, -600}) {
        SCOPED_TRACE(otherLater);
        engine::testing::TempDir other;
        const auto start = Clock::fromUnixSeconds(1'700'000'000);
        {
            Cloud cloud;
            engine::testing::World world;
            // A second data folder plays the other device. It is chosen before the sign-in and the
            // write, so that the file lands there and not in the fixture's folder.
            Application::setPersistentDataPath(other.path().string());
            Clock::setNow(start + std::chrono::seconds{otherLater});
            signIn(world);
            cloud.open(world);
            cloud.write(world, "progress of the tablet");
        }
        Application::setPersistentDataPath(dir.path().string());
        const fs::path cloudDir = dir.path() / "cloud";
        // Clears what the previous pass left, or its settled file would take part in this one.
        fs::remove_all(cloudDir);
        Cloud cloud;
        engine::testing::World world;
        Clock::setNow(start);
        signIn(world);
        cloud.open(world);
        cloud.write(world, "progress of the phone");
        // The copy keeps the saved game's name and carries an extra part before the extension,
        // which is how the open finds it as a second version of the same game.
        fs::copy_file(other.path() / "cloud" / "My_Saved_Game.json", cloudDir / "My_Saved_Game.tablet.json");

        cloud.open(world);
        EXPECT_EQ(cloud.error, "");
        const std::string newest = otherLater > 0 ? "progress of the tablet" : "progress of the phone";
        EXPECT_EQ(cloud.read(world), newest);
        // The winner keeps its own time of writing. For +600 the expected value is
        // 1'700'000'600'000 ms; for -600 the maximum is 0 and it is 1'700'000'000'000 ms.
        EXPECT_EQ(cloud.opened->modifiedUnixMs,
                  Clock::toUnixSeconds(start + std::chrono::seconds{std::max(0, otherLater)}) * 1000);
        std::vector<std::string> files;
        for (auto& e : fs::directory_iterator(cloudDir)) files.push_back(e.path().filename().string());
        // Settling leaves a single file under the plain name, also when the winning bytes came
        // from the other copy. The order in which a directory is listed is unspecified, which does
        // not matter with one entry.
        EXPECT_EQ(files, std::vector<std::string>{"My_Saved_Game.json"});

        // Settled: opening again finds the one version left.
        cloud.open(world);
        EXPECT_EQ(cloud.read(world), newest);
    }
}

// Goes through the refusals in turn: not signed in, a name that may not become a file name, and a
// handle that is not open.
TEST_F(Services, CloudRequestsFailClearlyAndNeverTouchTheFiles) {
    Cloud cloud;
    engine::testing::World world;

    cloud.open(world);
    EXPECT_EQ(cloud.error, GameServicesErrors::NotSignedIn);
    // A refused request still answers with a SavedGame, so callers must look at isOpen or the
    // error and not at whether they received one.
    ASSERT_TRUE(cloud.opened);
    EXPECT_FALSE(cloud.opened->isOpen);
    cloud.fetch(world);
    EXPECT_EQ(cloud.error, GameServicesErrors::NotSignedIn);

    signIn(world);
    for (const char* name : {"../escape", "", "a/b", "dots.in.name", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        cloud.open(world, name);
        EXPECT_EQ(cloud.error, GameServicesErrors::BadName);
    }
    // A handle built by hand with the open flag off. Its name is valid and the player is signed
    // in, so only the missing open can cause the errors below.
    cloud.opened = SavedGame{"My_Saved_Game", false, 0, "", 0};
    cloud.write(world, "never written");
    EXPECT_EQ(cloud.error, GameServicesErrors::NotOpen);
    cloud.read(world);
    EXPECT_EQ(cloud.error, GameServicesErrors::NotOpen);
    // The folder itself is absent too: refused requests do not even prepare the place where files
    // would go.
    EXPECT_FALSE(fs::exists(dir.path() / "cloud"));
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape.json"));
}

// A file that cannot be used must not block the player: the open succeeds with an empty game, and
// the damaged bytes are kept under another name.
TEST_F(Services, DamagedCloudFileIsSetAsideAndTheSavedGameStartsEmpty) {
    Cloud cloud;
    engine::testing::World world;
    signIn(world);
    cloud.open(world);
    cloud.write(world, "good data");
    const fs::path file = dir.path() / "cloud" / "My_Saved_Game.json";
    const std::string good = *readWholeFile(file);
    std::string badData = good;
    // The searched text is 9 characters long, so this is the position of the first character of
    // the data value. The replacement below runs up to the closing quote and leaves the rest of
    // the file valid JSON.
    const auto at = badData.find("\"data\": \"") + 9;
    badData.replace(at, badData.find('"', at) - at, "ab*d");
    // Four depths of damage: a file cut in half, bytes that are not JSON, JSON with a field of the
    // wrong type, and a complete record whose data text cannot be decoded. The explicit length of
    // 10 covers the whole byte string.
    for (const std::string& damage : {good.substr(0, good.size() / 2), std::string("\x01\xff garbage", 10),
                                      std::string("{\"name\": 3}"), badData}) {
        SCOPED_TRACE(damage);
        writeFileAtomically(file, damage);
        // Without this, the warning of the previous pass would satisfy the check below.
        warnings.clear();
        cloud.open(world);
        EXPECT_EQ(cloud.error, "");
        EXPECT_EQ(cloud.read(world), "");
        EXPECT_TRUE(warned("damaged saved game"));
        // Each pass finds its own bytes here, so a newly damaged file replaces the one set aside
        // before.
        EXPECT_EQ(*readWholeFile(fs::path(file) += ".damaged"), damage);
    }
    // The handle opened on the last damaged file accepts a write, so the game can go on saving
    // straight away.
    cloud.write(world, "fresh data");
    EXPECT_EQ(cloud.read(world), "fresh data");
}

// Covers reporting, loading and showing a leaderboard, both signed out and signed in, and a
// leaderboard file that is cut off.
TEST_F(Services, LeaderboardKeepsTheBestScoreInItsFile) {
    std::vector<bool> taken;
    std::optional<LeaderboardScore> mine;
    std::vector<LeaderboardScore> rows;
    engine::testing::World world;
    GameServices::settings().userName = "Orla";

    // Made before the sign-in, so it is answered with false and its 10 points are not recorded. It
    // gives the first entry in taken.
    GameServices::reportScore(10, "Vav Adedavo", [&](bool ok) { taken.push_back(ok); });
    GameServices::showLeaderboardUI("Vav Adedavo");
    EXPECT_FALSE(GameServices::shownLeaderboard());
    signIn(world);
    // The 800 is lower than the 1200 before it and is still answered with true: the answer says
    // that the report was accepted, not that it set a new best. The board then shows 1500.
    for (std::int64_t score : {1200, 800, 1500})
        GameServices::reportScore(score, "Vav Adedavo", [&](bool ok) { taken.push_back(ok); });
    stepSeconds(world, 1);
    EXPECT_EQ(taken, (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(fs::is_regular_file(GameServices::leaderboardsFile()));

    GameServices::loadLocalUserScore("Vav Adedavo",
                                     [&](const std::optional<LeaderboardScore>& s) { mine = s; });
    GameServices::loadScores("Vav Adedavo", 0, 19, [&](const std::vector<LeaderboardScore>& r) { rows = r; });
    stepSeconds(world, 1);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->value, 1500);
    EXPECT_EQ(mine->rank, 1);
    EXPECT_EQ(mine->userName, "Orla");
    ASSERT_EQ(rows.size(), 1u);
    // Only the user name was set, so this is the default user id.
    EXPECT_EQ(rows[0].userId, "local-player");

    GameServices::showLeaderboardUI("Vav Adedavo");
    EXPECT_EQ(GameServices::shownLeaderboard(), "Vav Adedavo");
    GameServices::closeLeaderboardUI();
    EXPECT_FALSE(GameServices::shownLeaderboard());

    // Cut off in the middle of a list. The rows variable still holds one row from the earlier
    // load, so finding it empty shows that the callback ran and delivered nothing.
    writeFileAtomically(GameServices::leaderboardsFile(), "{\"boards\": [1, 2");
    GameServices::loadScores("Vav Adedavo", 0, 19, [&](const std::vector<LeaderboardScore>& r) { rows = r; });
    stepSeconds(world, 1);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(warned("leaderboards are damaged"));
}

// Each pass makes one kind of request fail and still sends all four, so it also shows that the
// other three go on working.
TEST_F(Services, SavedGameRequestsFailWhenSetToAndLeaveTheFileAlone) {
    struct Case {
        const char* name;
        // A pointer to a member of the settings lets the loop switch on one flag per case without
        // a branch for each.
        bool GameServicesSettings::*fails;
    };
    const Case cases[] = {{"open", &GameServicesSettings::savedGameOpenFails},
                          {"fetch", &GameServicesSettings::savedGameFetchFails},
                          {"read", &GameServicesSettings::savedGameReadFails},
                          {"write", &GameServicesSettings::savedGameWriteFails}};
    Cloud cloud;
    engine::testing::World world;
    signIn(world);
    cloud.open(world);
    cloud.write(world, "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dot binds more tightly than .* does, so c.fails is read first and then applied to
        // the settings.
        GameServices::settings().*c.fails = true;
        // A failing open overwrites the recorder's handle with one that is not open. The copy is
        // put back below, so that read and write are tested for their own failure and not for
        // NotOpen.
        const SavedGame open = *cloud.opened;
        cloud.open(world);
        EXPECT_EQ(cloud.error, c.fails == &GameServicesSettings::savedGameOpenFails
                                   ? GameServicesErrors::Unavailable
                                   : "");
        cloud.opened = open;
        cloud.fetch(world);
        EXPECT_EQ(cloud.error, c.fails == &GameServicesSettings::savedGameFetchFails
                                   ? GameServicesErrors::Unavailable
                                   : "");
        const std::string read = cloud.read(world);
        EXPECT_EQ(cloud.error, c.fails == &GameServicesSettings::savedGameReadFails
                                   ? GameServicesErrors::Unavailable
                                   : "");
        // A failing read delivers empty data, which replaces the "kept" of an earlier pass in the
        // recorder.
        EXPECT_EQ(read, c.fails == &GameServicesSettings::savedGameReadFails ? "" : "kept");
        cloud.write(world, "changed?");
        EXPECT_EQ(cloud.error, c.fails == &GameServicesSettings::savedGameWriteFails
                                   ? GameServicesErrors::Unavailable
                                   : "");
        // Puts the old text back after a successful write, so every pass starts from "kept". In
        // the pass where writing fails nothing is restored, and the final read shows that the file
        // was left alone.
        if (cloud.error.empty()) cloud.write(world, "kept");
        GameServices::settings().*c.fails = false;
    }
    EXPECT_EQ(cloud.read(world), "kept");
}

TEST_F(Services, ProfilesAreFoundByIdAndLeaderboardsLoadByScope) {
    engine::testing::World world;
    // Starts with a made-up entry, so an empty list afterwards proves that the callback ran with
    // no profiles.
    std::vector<UserProfile> found{{"x", "x", {}}};
    GameServices::loadUsers({"local-player"}, [&](const std::vector<UserProfile>& p) { found = p; });
    stepSeconds(world, 1);
    EXPECT_TRUE(found.empty()) << "signed out";

    GameServices::settings().userImage = dir.path() / "me.png";
    GameServices::settings().profiles = {{"g-1", "Ilse", dir.path() / "ilse.png"}, {"g-2", "Tam", {}}};
    signIn(world);
    // Results follow the order of the request and not that of the profiles setting: Tam, the local
    // player, Ilse, with the unknown id simply missing. The local player is found although it is
    // not listed among the profiles.
    GameServices::loadUsers({"g-2", "nobody", "local-player", "g-1"},
                            [&](const std::vector<UserProfile>& p) { found = p; });
    stepSeconds(world, 1);
    ASSERT_EQ(found.size(), 3u) << "unknown ids are left out";
    EXPECT_EQ(found[0].userName, "Tam");
    EXPECT_EQ(found[1].userName, "Player");
    EXPECT_EQ(found[1].image, dir.path() / "me.png");
    EXPECT_EQ(found[2].image, dir.path() / "ilse.png");
    EXPECT_EQ(GameServices::localUser()->image, dir.path() / "me.png");

    // Three rows: set long ago, five days ago and just now.
    Clock::setNow(Clock::fromUnixSeconds(1'800'000'000));
    const std::int64_t nowMs = 1'800'000'000'000;
    // The file is written directly to control the times. The first row has no "set" and counts
    // only for all time; the second lies 5 * 86'400'000 = 432'000'000 ms back, inside the week but
    // not today; the third is one second old.
    writeFileAtomically(GameServices::leaderboardsFile(),
                        "{\"boards\": {\"B\": [{\"id\": \"g-1\", \"name\": \"Ilse\", \"score\": 900},"
                        "{\"id\": \"g-2\", \"name\": \"Tam\", \"score\": 700, \"set\": " +
                            std::to_string(nowMs - 5 * 86'400'000LL) +
                            "},"
                            "{\"id\": \"local-player\", \"name\": \"Player\", \"score\": 500, \"set\": " +
                            std::to_string(nowMs - 1000) + "}]}}");
    struct Case {
        LeaderboardTimeScope time;
        LeaderboardUserScope users;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {LeaderboardTimeScope::AllTime, LeaderboardUserScope::Global, {"g-1", "g-2", "local-player"}},
        {LeaderboardTimeScope::Week, LeaderboardUserScope::Global, {"g-2", "local-player"}},
        {LeaderboardTimeScope::Today, LeaderboardUserScope::Global, {"local-player"}},
        {LeaderboardTimeScope::AllTime, LeaderboardUserScope::FriendsOnly, {"local-player"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        std::vector<int> ranks;
        // The callback writes to locals of this pass, so it has to be answered before the pass
        // ends; the second stepped below must cover the response delay.
        GameServices::loadScores("B", 0, 19, c.time, c.users, [&](const std::vector<LeaderboardScore>& rows) {
            for (auto& r : rows) ids.push_back(r.userId), ranks.push_back(r.rank);
        });
        stepSeconds(world, 1);
        EXPECT_EQ(ids, c.ids);
        if (!ranks.empty()) {
            // In the weekly scope g-2 comes first with 700 points, although Ilse's 900 are ahead
            // of it for all time, so its rank there is 1 and not 2.
            EXPECT_EQ(ranks.front(), 1) << "ranks count within the scope";
        }
    }
}

// Has no behaviour of its own; it exists only to be named as the owner of a request.
struct Box : Component {};

TEST_F(Services, AnswersToADestroyedOwnerAreDropped) {
    int answers = 0;
    engine::testing::World world;
    signIn(world);
    auto& box = world.add<Box>("Box");
    // The last argument ties the answer to the box. Destroying the box before the delay has passed
    // must drop the callback, which would otherwise run for an owner that is gone.
    GameServices::openWithAutomaticConflictResolution(
        "My_Saved_Game", [&](const SavedGame&, const std::string&) { ++answers; }, &box);
    Object::destroy(&box);
    stepSeconds(world, 1);
    EXPECT_EQ(answers, 0);
}

// ---- Notifications
// ------------------------------------------------------------------------------------------

NotificationContent comeBack(const std::string& title) {
    // The user info holds a string, an integer and a bool, so comparing the whole content after a
    // restart also checks that each value comes back with its own type.
    return {title,
            "Your gift is waiting",
            {{"string", std::string("OK")}, {"number", std::int64_t{3}}, {"bool", true}},
            "notification.category.callplayerback",
            "ic_stat_home_gift",
            "ic_game"};
}

// Keeps the order of the list, so comparing titles also checks the sorting.
std::vector<std::string> titles(const std::vector<LocalNotification>& list) {
    std::vector<std::string> out;
    for (auto& n : list) out.push_back(n.content.title);
    return out;
}

// Three runs share one notification file at 0, 3 and 4 hours. Due times are 1, 2 and 24 hours, so
// the second run must report two of them, and the third none.
TEST_F(Services, NotificationsArePersistedAndTheDueOnesReportedOpenedOnceAtTheNextStart) {
    const auto start = Clock::fromUnixSeconds(1'700'000'000);
    Clock::setNow(start);
    std::string hourId;
    {
        engine::testing::World world;
        const std::string day = Notifications::scheduleLocalNotification(comeBack("Day"), 86400);
        const std::string twoHours = Notifications::scheduleLocalNotification(comeBack("Two hours"), 7200);
        hourId = Notifications::scheduleLocalNotification(comeBack("Hour"), 3600);
        const std::string cancelled = Notifications::scheduleLocalNotification(comeBack("Cancelled"), 60);
        EXPECT_NE(day, twoHours);
        // Scheduled as day, two hours, hour and one minute, but listed by due time with the
        // earliest first.
        EXPECT_EQ(titles(Notifications::pendingLocalNotifications()),
                  (std::vector<std::string>{"Cancelled", "Hour", "Two hours", "Day"}));
        Notifications::cancelPendingLocalNotification(cancelled);
        // An unknown id changes nothing, as the list checked next shows.
        Notifications::cancelPendingLocalNotification("no such id");
        EXPECT_EQ(titles(Notifications::pendingLocalNotifications()),
                  (std::vector<std::string>{"Hour", "Two hours", "Day"}));
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "notifications.json"));
        stepSeconds(world, 1);
    }

    Clock::setNow(start + std::chrono::hours{3});
    // Declared outside both runs, so the entries of the second run are still counted in the third.
    std::vector<LocalNotification> opened;
    std::vector<std::int64_t> frames;
    {
        engine::testing::World world;
        Notifications::localNotificationOpened().subscribe([&](const LocalNotification& n) {
            opened.push_back(n);
            frames.push_back(Runtime::get().frameCount());
        });
        EXPECT_TRUE(opened.empty());  // raised inside a frame
        stepSeconds(world, 1);
        EXPECT_EQ(titles(opened), (std::vector<std::string>{"Hour", "Two hours"}));
        // Both events come in frame 1, not spread over several frames and not during the
        // subscription.
        EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 1}));
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened[0].id, hourId);
        EXPECT_EQ(opened[0].content, comeBack("Hour"));
        EXPECT_EQ(opened[0].due, start + std::chrono::hours{1});
        // Delivery through the event uses the notifications up, so asking for them directly finds
        // none left.
        EXPECT_TRUE(Notifications::takeOpenedNotifications().empty());
        EXPECT_EQ(titles(Notifications::pendingLocalNotifications()), std::vector<std::string>{"Day"});
    }

    Clock::setNow(start + std::chrono::hours{4});
    engine::testing::World world;
    Notifications::localNotificationOpened().subscribe(
        [&](const LocalNotification& n) { opened.push_back(n); });
    stepSeconds(world, 1);
    EXPECT_EQ(opened.size(), 2u);  // reported once, never again
    EXPECT_EQ(titles(Notifications::pendingLocalNotifications()), std::vector<std::string>{"Day"});
    Notifications::cancelAllPendingLocalNotifications();
    EXPECT_TRUE(Notifications::pendingLocalNotifications().empty());
}

// A due notification goes to the first who asks, by event or by direct call, and waits across runs
// until someone does.
TEST_F(Services, OpenedNotificationsWaitForWhoeverAsksFirst) {
    const auto start = Clock::fromUnixSeconds(1'700'000'000);
    Clock::setNow(start);
    {
        engine::testing::World world;
        Notifications::scheduleLocalNotification(comeBack("Soon"), 10);
        // A negative delay is accepted and puts the due time in the past, which also sorts it
        // ahead of the one due in 10 s.
        Notifications::scheduleLocalNotification(comeBack("Now"), -5);  // due at once
    }
    Clock::setNow(start + std::chrono::seconds{11});
    {
        // Nobody asks in this run: they stay for the next.
        engine::testing::World world;
        // Looking at the pending list reads the file and may find notifications due, but it does
        // not count as asking for the opened ones.
        Notifications::pendingLocalNotifications();
        stepSeconds(world, 1);
    }
    int events = 0;
    engine::testing::World world;
    auto opened = Notifications::takeOpenedNotifications();
    EXPECT_EQ(titles(opened), (std::vector<std::string>{"Now", "Soon"}));
    EXPECT_TRUE(Notifications::takeOpenedNotifications().empty());
    // The direct call above already took both, so a later subscriber must hear nothing about them.
    Notifications::localNotificationOpened().subscribe([&](const LocalNotification&) { ++events; });
    stepSeconds(world, 1);
    EXPECT_EQ(events, 0);
}

// Any flaw rejects the file as a whole, wherever it sits: the service starts empty, warns, and
// copies the old bytes aside.
TEST_F(Services, DamagedNotificationFileStartsEmptyAndIsKeptAside) {
    const fs::path file = dir.path() / "notifications.json";
    // In turn: JSON cut off, bytes that are not JSON, an id of the wrong type, a list where an
    // object belongs, and a record that is complete except for a list as a user info value deep
    // inside.
    for (const std::string& damage :
         {std::string("{\"pending\": [{\"id\": \"a\""), std::string("\x7f\x45\x4c\x46\x02\x01", 6),
          std::string("{\"pending\": [{\"id\": 5}], \"opened\": []}"), std::string("[]"),
          std::string("{\"pending\": [], \"opened\": [{\"id\": \"x\", \"title\": \"t\", \"body\": \"b\", "
                      "\"category\": \"c\", \"largeIcon\": \"l\", \"smallIcon\": \"s\", \"due\": 1, "
                      "\"userInfo\": [{\"key\": \"k\", \"value\": [1]}]}]}")}) {
        SCOPED_TRACE(damage);
        // Written before the World is created, so this run meets the damaged file at its first use
        // of the service.
        writeFileAtomically(file, damage);
        warnings.clear();
        engine::testing::World world;
        EXPECT_TRUE(Notifications::pendingLocalNotifications().empty());
        EXPECT_TRUE(Notifications::takeOpenedNotifications().empty());
        EXPECT_TRUE(warned("notifications: the file is damaged"));
        EXPECT_EQ(*readWholeFile(fs::path(file) += ".damaged"), damage);
        // Scheduling works at once after the damage, and the new list holds this entry alone, with
        // nothing salvaged from the old file.
        Notifications::scheduleLocalNotification(comeBack("After"), 60);
        EXPECT_EQ(titles(Notifications::pendingLocalNotifications()), std::vector<std::string>{"After"});
    }
}

// ---- Store review and region ----------------------------------------------------------------------------

TEST_F(Services, StoreReviewFollowsItsSettings) {
    // The fixture resets the settings but not this counter, so the test measures from its present
    // value instead of assuming zero.
    const int before = StoreReview::ratingRequestCount();
    StoreReview::requestRating();
    EXPECT_EQ(StoreReview::ratingRequestCount(), before + 1);
    StoreReview::settings().canRequestRating = false;
    EXPECT_FALSE(StoreReview::canRequestRating());
    // With rating switched off, the request is ignored without being counted, so the total stays
    // one above the starting value.
    StoreReview::requestRating();
    EXPECT_EQ(StoreReview::ratingRequestCount(), before + 1);
}

}  // namespace
