#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/activity_server.h"
#include "app/game_manager.h"
#include "core/server_config.h"
#include "data/data_support.h"
#include "engine/l10n/localization.h"
#include "engine/runtime/runtime.h"
#include "support/http_server.h"
#include "support/overlay_layers.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using app_test::Activity;
using engine::Ads;
using engine::AdSettings;

namespace {

constexpr float Frame = 1.0f / 60;

/// Steps `world` by `seconds` in frames of 1/60 s.
void run(engine::testing::World& world, float seconds) {
    world.step(Frame, static_cast<int>(seconds * 60 + 0.5f));
}

/// Every result a request received, in order.
struct Results {
    std::vector<ResultStatusAds> seen;
    GameManager::ResultCallback callback() {
        return [this](ResultStatusAds status) { seen.push_back(status); };
    }
};

/// A page that answers the connectivity probe. "/held" answers only once the test releases it, as a slow
/// network may answer an older probe after a newer one.
struct ProbePage {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    engine::testing::HttpServer http;  // last, so that it stops before what its handlers use goes
    ProbePage() {
        http.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        http.routes().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds{2}, [this] { return release; });
            res.set_content("ok", "text/plain");
        });
        http.routes().Get("/hang", http.hang());
        http.start();
    }
    void letGo() {
        std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    }
};

// Each test: its own data folder, a probe page that answers, the bridge's default behaviour restored after.
class Adverts : public ::testing::Test {
protected:
    void SetUp() override {
        savedProbe_ = ServerConfig::webProbe;
        savedTimeout_ = ServerConfig::connectionProbeTimeoutMs;
        ServerConfig::webProbe = probe.http.url("/");
        Ads::settings() = AdSettings{};
    }
    void TearDown() override {
        Ads::settings() = AdSettings{};
        ServerConfig::webProbe = savedProbe_;
        ServerConfig::connectionProbeTimeoutMs = savedTimeout_;
    }

    /// The shell's layers and a game manager whose start-up has completed.
    GameManager& start(engine::testing::World& world, bool withDialog = true) {
        layers_ = std::make_unique<engine::testing::OverlayLayers>();
        if (!withDialog) engine::Object::destroyImmediate(&layers_->hud->sceneObject());
        auto& gm = world.add<GameManager>("GameManager");
        world.step(Frame);
        EXPECT_FALSE(gm.first);
        return gm;
    }
    static bool overlay() {
        engine::SceneObject* sign = TopLayer::Instance()->LoadingAds();
        return sign && sign->activeSelf();
    }
    static BoxDialog& dialog() { return *HUDLayer::Instance()->boxDialog; }
    static bool dialogShown() { return dialog().sceneObject().activeSelf(); }
    static int watched(GameManager& gm, bool daily) {
        return gm.Database()->getCollectionInfo(daily)->watchADS;
    }

    /// Asks for a rewarded advert and steps until the probe has answered and the request is registered.
    void request(engine::testing::World& world, GameManager& gm, Results& results,
                 PositionADS pos = PositionADS::Shop) {
        gm.showRewardAds("", results.callback(), pos);
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return gm.rewardAds.count("DefaultADS") > 0; }));
    }
    /// Loads a default rewarded advert and steps until it is ready.
    static void preload(engine::testing::World& world) {
        Ads::loadRewardedAd();
        for (int i = 0; i < 600 && !Ads::isRewardedAdReady(); ++i) world.step(Frame);
        ASSERT_TRUE(Ads::isRewardedAdReady());
    }

    data_test::DataFolder folder;
    ProbePage probe;

private:
    std::unique_ptr<engine::testing::OverlayLayers> layers_;
    std::string savedProbe_;
    int savedTimeout_ = 0;
};

}  // namespace

TEST_F(Adverts, AReadyAdvertIsShownAtOnceAndItsEndDecidesTheResult) {
    struct Case {
        const char* name;
        bool closeEarly;
        ResultStatusAds expected;
        int counted;
    };
    for (const Case& c : {Case{"watched", false, ResultStatusAds::Success, 1},
                          Case{"skipped", true, ResultStatusAds::Failed, 0}}) {
        SCOPED_TRACE(c.name);
        app_test::ActivityServer server;
        Results results;
        data_test::Recorder<MessageGamePlayEvent> messages;
        engine::testing::World world;
        ASSERT_TRUE(server.connect(world));
        Ads::settings().loadDelay = 0.2f;
        Ads::settings().advertLength = 1;
        GameManager& gm = start(world);
        preload(world);
        const int daily = watched(gm, true), allTime = watched(gm, false);

        request(world, gm, results);
        EXPECT_TRUE(Ads::isShowingAd());
        EXPECT_FALSE(overlay());
        EXPECT_TRUE(gm.timeoutAds.empty());
        EXPECT_TRUE(results.seen.empty());

        messages.seen.clear();
        if (c.closeEarly) Ads::closeAd();
        run(world, 1.2f);
        EXPECT_FALSE(Ads::isShowingAd());
        EXPECT_EQ(results.seen, std::vector<ResultStatusAds>{c.expected});
        EXPECT_TRUE(gm.rewardAds.empty());
        EXPECT_EQ(watched(gm, true), daily + c.counted);
        EXPECT_EQ(watched(gm, false), allTime + c.counted);
        std::size_t dirty = 0;
        for (auto& m : messages.seen) dirty += m._message == "MissionDirty";
        EXPECT_EQ(dirty, static_cast<std::size_t>(c.counted));

        run(world, 2);
        EXPECT_EQ(results.seen.size(), 1u) << "one result per request";

        ASSERT_TRUE(server.await(world, 2));
        EXPECT_TRUE(server.has({"LoadADS", {{"Position", "Shop"}, {"Status", "Loading"}, {"matchID", ""}}}));
        EXPECT_TRUE(server.has(
            {"LoadADS", {{"Position", "Shop"}, {"Status", toString(c.expected)}, {"matchID", ""}}}));
    }
}

TEST_F(Adverts, AnAdvertThatLoadsWithinTheWaitIsShownThenAndTheOverlayGoes) {
    Results results;
    engine::testing::World world;
    Ads::settings().loadDelay = 4;
    Ads::settings().advertLength = 0.5f;
    GameManager& gm = start(world);

    request(world, gm, results);
    EXPECT_TRUE(overlay());
    ASSERT_EQ(gm.timeoutAds.size(), 1u);
    EXPECT_TRUE(gm.timeoutAds[0].isDefault);
    EXPECT_FALSE(gm.timeoutAds[0].placeMent);
    run(world, 3.9f);
    EXPECT_TRUE(overlay());
    EXPECT_FALSE(Ads::isShowingAd());

    run(world, 0.2f);
    EXPECT_TRUE(Ads::isShowingAd());
    EXPECT_FALSE(overlay());
    EXPECT_TRUE(gm.timeoutAds.empty());
    run(world, 0.6f);
    EXPECT_EQ(results.seen, std::vector<ResultStatusAds>{ResultStatusAds::Success});
}

TEST_F(Adverts, ALoadFailureIsRetriedASecondLaterWhileTwoSecondsOfTheWaitAreLeft) {
    Results results;
    std::vector<std::string> failures;
    engine::testing::World world;
    Ads::settings().loadOutcome = engine::AdLoadOutcome::Fail;
    Ads::settings().loadDelay = 3;
    GameManager& gm = start(world);
    Ads::rewardedAdLoadFailed().subscribe([&](const std::string& e) { failures.push_back(e); });

    request(world, gm, results);
    run(world, 3.2f);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(overlay());
    ASSERT_EQ(gm.timeoutAds.size(), 1u) << "the wait goes on";

    // The new load is asked for a second after the failure and succeeds.
    Ads::settings() = AdSettings{};
    Ads::settings().loadDelay = 1;
    Ads::settings().advertLength = 0.5f;
    run(world, 0.7f);
    EXPECT_FALSE(Ads::isRewardedAdReady());
    EXPECT_FALSE(Ads::isShowingAd());
    run(world, 1.2f);
    EXPECT_TRUE(Ads::isShowingAd());
    EXPECT_FALSE(overlay());
    run(world, 0.6f);
    EXPECT_EQ(results.seen, std::vector<ResultStatusAds>{ResultStatusAds::Success});
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(Adverts, ALoadFailureNearTheEndOfTheWaitAsksThePlayerAndDecliningGivesTimeOut) {
    Results results;
    engine::testing::World world;
    Ads::settings().loadOutcome = engine::AdLoadOutcome::Fail;
    Ads::settings().loadDelay = 8.5f;  // 1.5 s of the wait left
    GameManager& gm = start(world);

    request(world, gm, results);
    run(world, 8.4f);
    EXPECT_FALSE(dialogShown());
    run(world, 0.2f);
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(dialog().title->text(), "ERROR");
    EXPECT_EQ(dialog().content->text(), "Load ADS failed: No fill");
    EXPECT_TRUE(gm.timeoutAds.empty());
    EXPECT_TRUE(overlay()) << "the overlay stays until the player answers";
    EXPECT_TRUE(results.seen.empty());

    dialog().btn2->click();
    EXPECT_EQ(results.seen, std::vector<ResultStatusAds>{ResultStatusAds::TimeOut});
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(gm.rewardAds.empty());
    run(world, 11);
    EXPECT_EQ(results.seen.size(), 1u);
}

TEST_F(Adverts, NoAdvertWithinTenSecondsAsksThePlayerAndRetryWaitsTenSecondsMore) {
    Results results;
    engine::testing::World world;
    Ads::settings().loadOutcome = engine::AdLoadOutcome::TimeOut;
    Ads::settings().loadTimeout = 60;
    GameManager& gm = start(world);

    request(world, gm, results);
    run(world, 9.9f);
    EXPECT_FALSE(dialogShown());
    run(world, 0.2f);
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(dialog().title->text(), "ERROR");
    EXPECT_EQ(dialog().content->text(), "Load ADS failed");
    auto buttonText = [](engine::UIButton* b) {
        return b->sceneObject().getComponentInChildren<engine::UILabel>()->text();
    };
    EXPECT_EQ(buttonText(dialog().btn1.get()), "Retry");
    EXPECT_EQ(buttonText(dialog().btn2.get()), engine::Localization::translate("ui/no"));
    EXPECT_TRUE(dialog().btn1->sceneObject().activeSelf());
    EXPECT_TRUE(dialog().btn2->sceneObject().activeSelf());
    EXPECT_FALSE(dialog().btnClose->sceneObject().activeSelf());
    EXPECT_TRUE(gm.timeoutAds.empty());
    EXPECT_TRUE(overlay());

    dialog().btn1->click();
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(overlay());
    ASSERT_EQ(gm.timeoutAds.size(), 1u);
    EXPECT_FLOAT_EQ(gm.timeoutAds[0].currentTime, 10);
    run(world, 9.9f);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(results.seen.empty());
    run(world, 0.2f);
    ASSERT_TRUE(dialogShown());

    dialog().btn2->click();
    EXPECT_EQ(results.seen, std::vector<ResultStatusAds>{ResultStatusAds::TimeOut});
    EXPECT_FALSE(overlay());
}

TEST_F(Adverts, WithoutADialogToAskTheWaitThatRunsOutGivesTimeOut) {
    Results results;
    engine::testing::World world;
    Ads::settings().loadOutcome = engine::AdLoadOutcome::TimeOut;
    Ads::settings().loadTimeout = 60;
    GameManager& gm = start(world, false);

    request(world, gm, results);
    run(world, 10.1f);
    EXPECT_EQ(results.seen, std::vector<ResultStatusAds>{ResultStatusAds::TimeOut});
    EXPECT_FALSE(overlay());
    EXPECT_TRUE(gm.rewardAds.empty());
}

TEST_F(Adverts, WithoutAConnectionTheRequestTimesOutWithoutDialogOrWait) {
    enum class Probe { Unset, Refused, Silent };
    struct Case {
        const char* name;
        Probe probe;
    };
    for (const Case& c : {Case{"no probe address", Probe::Unset}, Case{"nothing listens", Probe::Refused},
                          Case{"the page never answers", Probe::Silent}}) {
        SCOPED_TRACE(c.name);
        app_test::ActivityServer server;
        Results results;
        engine::testing::World world;
        ASSERT_TRUE(server.connect(world));
        GameManager& gm = start(world);
        ServerConfig::connectionProbeTimeoutMs = 300;
        ServerConfig::webProbe = c.probe == Probe::Unset ? ""
                                 : c.probe == Probe::Refused
                                     ? "http://127.0.0.1:" + std::to_string(engine::testing::refusedPort())
                                     : probe.http.url("/hang");

        gm.showRewardAds("", results.callback(), PositionADS::Reborn);
        if (c.probe == Probe::Unset) {
            EXPECT_EQ(results.seen, std::vector<ResultStatusAds>{ResultStatusAds::TimeOut}) << "at once";
        } else {
            EXPECT_TRUE(results.seen.empty());
            ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return !results.seen.empty(); }));
        }
        EXPECT_EQ(results.seen, std::vector<ResultStatusAds>{ResultStatusAds::TimeOut});
        EXPECT_TRUE(gm.timeoutAds.empty());
        EXPECT_TRUE(gm.rewardAds.empty());
        EXPECT_FALSE(overlay());
        EXPECT_FALSE(dialogShown());

        ASSERT_TRUE(server.await(world, 2));
        run(world, 0.5f);
        std::vector<std::string> names;
        for (auto& a : server.seen()) names.push_back(a.name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"LoadADS", "LoadADSConnectionFailed"}));
        EXPECT_TRUE(
            server.has({"LoadADS", {{"Position", "Reborn"}, {"Status", "Loading"}, {"matchID", ""}}}));
        EXPECT_TRUE(server.has({"LoadADSConnectionFailed", {{"matchID", ""}}}));
    }
}

TEST_F(Adverts, TwoRequestsBeforeAnyResultPayTheAdvertOnceToTheLaterOne) {
    engine::testing::World world;
    Ads::settings().loadDelay = 1;
    Ads::settings().advertLength = 0.5f;
    GameManager& gm = start(world);

    // Whichever probe answers first, the later request is the one paid.
    for (bool olderAnswersLast : {false, true}) {
        SCOPED_TRACE(olderAnswersLast ? "older probe answers last" : "probes answer in order");
        Results older, newer;
        const int before = watched(gm, false);
        ServerConfig::webProbe = probe.http.url(olderAnswersLast ? "/held" : "/");
        gm.showRewardAds("", older.callback(), PositionADS::DaiLy);
        ServerConfig::webProbe = probe.http.url("/");
        gm.showRewardAds("", newer.callback(), PositionADS::X2Reward);
        if (olderAnswersLast) {
            ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return !gm.rewardAds.empty(); }));
            probe.letGo();
        }
        ASSERT_TRUE(engine::testing::stepUntil(
            world, [&] { return !older.seen.empty() && !gm.rewardAds.empty(); }));
        EXPECT_EQ(older.seen, std::vector<ResultStatusAds>{ResultStatusAds::TimeOut}) << "superseded";
        EXPECT_TRUE(newer.seen.empty());
        EXPECT_EQ(gm.timeoutAds.size(), 1u) << "one wait for both";

        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return !newer.seen.empty(); }));
        run(world, 1);
        EXPECT_EQ(newer.seen, std::vector<ResultStatusAds>{ResultStatusAds::Success});
        EXPECT_EQ(older.seen, std::vector<ResultStatusAds>{ResultStatusAds::TimeOut});
        EXPECT_EQ(watched(gm, false), before + 1);
    }
}

TEST_F(Adverts, AnAdvertThatCannotBeShownFailsItsRequestAndIsNotPaidByTheNextAdvert) {
    Results first, second;
    engine::testing::World world;
    Ads::settings().loadDelay = 0.2f;
    Ads::settings().advertLength = 0.5f;
    GameManager& gm = start(world);
    preload(world);
    Ads::loadInterstitialAd();
    run(world, 0.3f);
    ASSERT_TRUE(Ads::isInterstitialAdReady());
    gm.showInterstitialAds();
    ASSERT_TRUE(Ads::isShowingAd());

    request(world, gm, first);  // the interstitial is still on screen
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return !first.seen.empty(); }));
    EXPECT_EQ(first.seen, std::vector<ResultStatusAds>{ResultStatusAds::Failed});
    EXPECT_TRUE(gm.rewardAds.empty());

    run(world, 0.6f);
    ASSERT_FALSE(Ads::isShowingAd());
    ASSERT_TRUE(Ads::isRewardedAdReady());
    request(world, gm, second);
    EXPECT_TRUE(Ads::isShowingAd());
    run(world, 0.6f);
    EXPECT_EQ(second.seen, std::vector<ResultStatusAds>{ResultStatusAds::Success});
    EXPECT_EQ(first.seen, std::vector<ResultStatusAds>{ResultStatusAds::Failed}) << "paid once, never late";
}

TEST_F(Adverts, ACompletedAdvertCountsEvenWithoutARequest) {
    data_test::Recorder<MessageGamePlayEvent> messages;
    engine::testing::World world;
    Ads::settings().loadDelay = 0.2f;
    Ads::settings().advertLength = 0.5f;
    GameManager& gm = start(world);
    preload(world);
    const int before = watched(gm, true);
    messages.seen.clear();

    Ads::showRewardedAd();
    run(world, 0.6f);
    EXPECT_EQ(watched(gm, true), before + 1);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0]._message, "MissionDirty");
    EXPECT_TRUE(messages.seen[0]._objects.empty());
}

TEST_F(Adverts, InterstitialsAreAskedForEveryThreeSecondsWhileNoneIsReady) {
    std::vector<double> failedAt;
    int loaded = 0;
    engine::testing::World world;
    Ads::settings().loadOutcome = engine::AdLoadOutcome::Fail;
    Ads::settings().loadDelay = 0;
    Ads::interstitialAdLoadFailed().subscribe(
        [&](const std::string&) { failedAt.push_back(world.runtime().time()); });
    Ads::interstitialAdLoaded().subscribe([&](const engine::AdPlacement&) { ++loaded; });
    GameManager& gm = start(world);

    run(world, 10);
    ASSERT_EQ(failedAt.size(), 3u);
    for (std::size_t i = 1; i < failedAt.size(); ++i)
        EXPECT_NEAR(failedAt[i] - failedAt[i - 1], 3.0, 2.5 * Frame);

    // Once one is ready nothing more is asked for; after it is shown the next is asked for at once.
    Ads::settings().loadOutcome = engine::AdLoadOutcome::Succeed;
    Ads::settings().loadDelay = 0.5f;
    run(world, 3);
    ASSERT_TRUE(Ads::isInterstitialAdReady());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(gm.checkAds, 0);
    run(world, 4);
    EXPECT_EQ(loaded, 1);
    gm.showInterstitialAds();
    EXPECT_TRUE(Ads::isShowingAd());
    run(world, 0.6f);
    EXPECT_EQ(loaded, 2);
}

TEST_F(Adverts, TheBannerShowsAtTheTopInTheSmartSizeAndHides) {
    engine::testing::World world;
    Ads::settings().loadDelay = 0.2f;
    GameManager& gm = start(world);

    gm.showBannerAds(true);
    run(world, 0.3f);
    EXPECT_TRUE(Ads::isBannerVisible());
    EXPECT_EQ(Ads::bannerPosition(), engine::BannerPosition::Top);
    EXPECT_EQ(Ads::bannerSize(), engine::BannerSize::SmartBanner);
    gm.showBannerAds(false);
    EXPECT_FALSE(Ads::isBannerVisible());
}

TEST_F(Adverts, IndexOfAdsFindsTheFirstWaitOfAPlacementByName) {
    engine::testing::World world;
    GameManager& gm = start(world);
    gm.timeoutAds = {{true, std::nullopt, 10},
                     {false, engine::AdPlacement("Shop"), 10},
                     {false, engine::AdPlacement("Wheel"), 10},
                     {false, engine::AdPlacement("Shop"), 10}};
    EXPECT_EQ(gm.indexOfads(engine::AdPlacement("Shop")), 1);
    EXPECT_EQ(gm.indexOfads(engine::AdPlacement("Wheel")), 2);
    EXPECT_EQ(gm.indexOfads(engine::AdPlacement::Default), -1) << "waits without a placement are passed over";
}
