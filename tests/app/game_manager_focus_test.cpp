/*
 * Sends focus changes, sign-in results and opened notifications to a GameManager in a small test
 * world and reads the effects back from engine-wide state: pending notifications, frame rate,
 * audio pause, event subscriptions and the saved record. That state outlives a single test, so the
 * helpers install themselves in their constructors and undo it in their destructors. The fixture
 * fixes the clock and supplies three come-back rewards, which makes due times exact. A test first
 * calls `start`, which steps one frame to complete start-up, and only then raises the events it is
 * about.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/activity_server.h"
#include "app/game_manager.h"
#include "data/data_support.h"
#include "data/planes.h"
#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "engine/services/game_services.h"
#include "engine/util/clock.h"
#include "engine/util/date_time.h"
#include "engine/util/log.h"
#include "screens/ui_mess_event.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::Notifications;
using VexaEngine::Tools::VxEventManager;

namespace {

constexpr float Frame = 1.0f / 60;

/// The device clock fixed at one moment for the length of a test.
struct FixedClock {
    engine::Clock::TimePoint at = engine::Clock::fromUnixSeconds(1781000000);
    FixedClock() { engine::Clock::setNow(at); }
    ~FixedClock() { engine::Clock::setNow(std::nullopt); }
};

/// Come-back rewards of the test's own, in use while it lives.
struct ComeBackRewards {
    DatabaseNotifyReward db;
    // Owns the rewards, while `db.container` holds plain pointers to them. Each reward is
    // allocated on its own, so those pointers stay valid when this vector grows.
    std::vector<std::unique_ptr<ItemNotifyReward>> rewards;
    explicit ComeBackRewards(std::vector<double> awayTimes) {
        for (double away : awayTimes) {
            auto reward = std::make_unique<ItemNotifyReward>();
            reward->TimeAFK = away;
            // The away time goes into the title, so a reward of 3600 reads "Back after 3600" and a
            // test can tell the rewards apart by title alone.
            reward->displayNameItem = LocalString("Back after " + std::to_string(static_cast<int>(away)));
            reward->descriptionItem = LocalString("A gift waits");
            // The pointer has to be taken before the next line moves `reward` away and leaves it
            // null.
            db.container.push_back(reward.get());
            rewards.push_back(std::move(reward));
        }
        // The global now points at a member of this object, so the object must stay where it was
        // built for as long as it is in use.
        DatabaseNotifyReward::dataBase = &db;
    }
    ~ComeBackRewards() { DatabaseNotifyReward::dataBase = nullptr; }
};

/// Runs `fn` for every UI message while it lives.
struct MessageWatch : VexaEngine::Tools::VxEventListener<UIMessEvent> {
    std::function<void(const UIMessEvent&)> fn;
    explicit MessageWatch(std::function<void(const UIMessEvent&)> f) : fn(std::move(f)) {
        // Registers this very object, so it must keep its address until the destructor removes it
        // again.
        VxEventManager::AddListener<UIMessEvent>(this);
    }
    ~MessageWatch() override { VxEventManager::RemoveListener<UIMessEvent>(this); }
    void OnVxEvent(UIMessEvent e) override { fn(e); }
};

/// Seconds from now to when a notification is due.
double dueIn(const engine::LocalNotification& n) {
    // With the clock fixed, no time passes between scheduling and this call, so a reward of 3600
    // seconds gives exactly 3600 and can be compared without a tolerance.
    return std::chrono::duration<double>(n.due - engine::Clock::now()).count();
}

// Each test: its own data folder and clock, three come-back rewards, sign-in and frame rate restored after.
class Focus : public ::testing::Test {
protected:
    void TearDown() override {
        engine::GameServices::settings() = engine::GameServicesSettings{};
        engine::AudioListener::setPaused(false);
    }

    GameManager& start(engine::testing::World& world) {
        auto& gm = world.add<GameManager>("GameManager");
        world.step(Frame);
        // The first frame completes start-up and clears `first`. This is EXPECT rather than ASSERT
        // because a function that returns a value cannot hold a fatal assertion.
        EXPECT_FALSE(gm.first);
        return gm;
    }
    /// The titles of the notifications of `ids`, in the order of `ids`.
    static std::vector<std::string> titles(const std::vector<std::string>& ids) {
        std::map<std::string, std::string> byId;
        for (auto& n : Notifications::pendingLocalNotifications()) byId[n.id] = n.content.title;
        std::vector<std::string> out;
        // An id that is not pending keeps its place in the result as a marker, so a failed
        // comparison shows which one is missing.
        for (auto& id : ids) out.push_back(byId.count(id) ? byId[id] : "<not pending>");
        return out;
    }

    data_test::DataFolder folder;
    FixedClock clock;
    // These times are neither rising nor falling, so ids listed longest away first cannot simply
    // repeat the container's order.
    ComeBackRewards comeBack{{3600, 86400, 7200}};
};

}  // namespace

TEST_F(Focus, LosingFocusSlowsTheGameAndSchedulesTheComeBackRewardsLongestAwayFirst) {
    for (bool hasSupportPlane : {true, false}) {
        SCOPED_TRACE(hasSupportPlane ? "with a support plane" : "without a support plane");
        // Each pass gets its own folder, otherwise the second would load the record the first one
        // saved.
        data_test::DataFolder own;
        engine::testing::World world;
        GameManager& gm = start(world);
        if (hasSupportPlane) gm.Database()->spPlanes.push_back(std::make_shared<SupportPlaneInfoConfig>());
        world.step(Frame, 10);  // past the save delay of the start
        // A value other than 1 shows that the cached scale was really read at the loss of focus.
        world.runtime().setTimeScale(0.5f);

        world.runtime().sendFocus(false);
        EXPECT_FALSE(gm.isFocus);
        EXPECT_EQ(engine::Application::targetFrameRate(), 10);
        EXPECT_TRUE(engine::AudioListener::paused());
        EXPECT_FLOAT_EQ(gm.TimeScaleCache, 0.5f);
        EXPECT_EQ(gm.Database()->lastInGameTime, engine::DateTime::now());

        const std::vector<std::string> ids = gm.Database()->IdNotifySchedule();
        EXPECT_EQ(titles(ids),
                  (std::vector<std::string>{"Back after 86400", "Back after 7200", "Back after 3600"}));
        const auto pending = Notifications::pendingLocalNotifications();
        ASSERT_EQ(pending.size(), 3u);
        // Pending notifications come soonest first (3600, 7200, 86400), the reverse of the ids in
        // the record, which run longest away first.
        EXPECT_DOUBLE_EQ(dueIn(pending[0]), 3600);
        EXPECT_DOUBLE_EQ(dueIn(pending[1]), 7200);
        EXPECT_DOUBLE_EQ(dueIn(pending[2]), 86400);

        // Ten frames are about 0.17 s, enough for a save held back by the 0.1 s window to reach
        // the disk.
        world.step(Frame, 10);
        auto saved = GameManager::LoadFile<GameDataBaseInstance>("/GameInfo.dat", false);
        ASSERT_TRUE(saved);
        // The record in memory holds the ids in both passes, but only with a support plane do they
        // show up in the file; without one the file still has an empty list.
        EXPECT_EQ(saved->idNotifySchedule, hasSupportPlane ? ids : std::vector<std::string>{});

        // A second report of the same loss changes nothing.
        world.runtime().sendFocus(false);
        // Scheduling again would show as a changed id list or as more than three pending
        // notifications.
        EXPECT_EQ(gm.Database()->IdNotifySchedule(), ids);
        EXPECT_EQ(Notifications::pendingLocalNotifications().size(), 3u);

        // The return has to undo the loss completely: notifications cancelled, ids cleared, 60
        // frames a second and sound back on.
        world.runtime().sendFocus(true);
        EXPECT_TRUE(gm.isFocus);
        EXPECT_TRUE(Notifications::pendingLocalNotifications().empty());
        EXPECT_TRUE(gm.Database()->IdNotifySchedule().empty());
        EXPECT_EQ(engine::Application::targetFrameRate(), 60);
        EXPECT_FALSE(engine::AudioListener::paused());

        world.runtime().sendFocus(true);
        EXPECT_TRUE(gm.isFocus);
        EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    }
}

TEST_F(Focus, AComeBackNotificationCarriesTheRewardsTextsAndTheFixedDetails) {
    ItemNotifyReward reward;
    reward.displayNameItem = LocalString("Your squadron misses you");
    reward.descriptionItem = LocalString("Come back for 500 coins");
    const engine::NotificationContent content = GameManager::PrepareNotificationContent(reward);
    EXPECT_EQ(content.title, "Your squadron misses you");
    EXPECT_EQ(content.body, "Come back for 500 coins");
    // Vector equality goes pair by pair, so the order of the entries counts as well as their
    // values.
    const std::vector<std::pair<std::string, engine::NotificationValue>> info{
        {"string", std::string("OK")}, {"number", std::int64_t{3}}, {"bool", true}};
    EXPECT_EQ(content.userInfo, info);
    EXPECT_EQ(content.categoryId, "notification.category.callplayerback");
    EXPECT_EQ(content.largeIcon, "ic_stat_home_gift");
    EXPECT_EQ(content.smallIcon, "ic_game");
}

TEST_F(Focus, ASignInResultRunsTheFocusWorkOnlyWhileUnfocused) {
    struct Case {
        const char* name;
        bool unfocused;
        bool fails;
    };
    for (const Case& c :
         {Case{"success while focused", false, false}, Case{"failure while focused", false, true},
          Case{"success while unfocused", true, false}, Case{"failure while unfocused", true, true}}) {
        SCOPED_TRACE(c.name);
        data_test::DataFolder own;
        // What the game looked like when the UI message or the log line came.
        struct Seen {
            std::string what;
            bool focus;
            int fps;
            bool paused;
        };
        std::vector<Seen> seen;
        GameManager* manager = nullptr;
        // Takes the state at the moment the message arrives. That shows whether the focus work ran
        // before the message went out, which a look after the frames could not tell. `manager`
        // must be set before a watched message can come, as it is dereferenced here.
        const auto note = [&](std::string what) {
            seen.push_back({std::move(what), manager->isFocus, engine::Application::targetFrameRate(),
                            engine::AudioListener::paused()});
        };
        MessageWatch messages([&](const UIMessEvent& e) { note(e.Event); });
        const bool logging = engine::Log::enabled();
        engine::Log::setEnabled(true);
        // A success is seen as a UI message, but a failure only as this log line, so both feed the
        // same list. The sink refers to locals of this loop pass and is therefore taken out before
        // the pass ends.
        engine::Log::setSink([&](engine::LogLevel, std::string_view line) {
            if (line == "User login failed.") note(std::string(line));
        });
        engine::testing::World world;
        GameManager& gm = start(world);
        manager = &gm;
        if (c.unfocused) world.runtime().sendFocus(false);
        // The focus work sets 10 or 60, so 30 is a value it never produces; finding 30 later
        // proves that it did not run in the focused cases.
        engine::Application::setTargetFrameRate(c.unfocused ? 10 : 30);
        EXPECT_EQ(Notifications::pendingLocalNotifications().size(), c.unfocused ? 3u : 0u);

        engine::GameServices::settings().signInFails = c.fails;
        engine::GameServices::settings().responseDelay = 0.1f;
        engine::GameServices::managedInit();
        // Thirty frames are 0.5 s, well past the response delay of 0.1 s.
        world.step(Frame, 30);
        engine::Log::setSink(nullptr);
        engine::Log::setEnabled(logging);

        // Fatal, because the checks below read `seen[0]`. Exactly one entry also rules out a
        // success and a failure both being reported.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].what, c.fails ? "User login failed." : "GameServiceInitialized");
        // No focus event was sent in the unfocused cases, so the sign-in result itself must have
        // brought the focus back.
        EXPECT_TRUE(seen[0].focus);
        EXPECT_FALSE(seen[0].paused);
        // Focused, the frame rate stays where it was; unfocused, the return to focus set 60 first.
        EXPECT_EQ(seen[0].fps, c.unfocused ? 60 : 30);
        EXPECT_TRUE(Notifications::pendingLocalNotifications().empty());
        EXPECT_TRUE(gm.Database()->IdNotifySchedule().empty());
    }
}

TEST_F(Focus, FocusChangesAndOpenedNotificationsAreReported) {
    {
        engine::testing::World earlier;  // a run that left a notification due now
        // A delay of 0 under the fixed clock makes it due at the very moment of the next start,
        // and it stays pending after this world is gone.
        Notifications::scheduleLocalNotification({"Come back", "A gift waits", {}, "", "", ""}, 0);
    }
    app_test::ActivityServer server;
    engine::testing::World world;
    // Comes before the start, because the opened notification is already reported during it.
    VexaEngine::Tools::VexaAnalyticTool::Init({});
    start(world);  // this start finds the notification opened

    world.runtime().sendFocus(false);
    world.runtime().sendFocus(true);
    engine::Notifications::remoteNotificationOpened().raise({"From the server", "", {}, "", "", ""});
    ASSERT_TRUE(server.await(world, 4));
    // Extra frames give an unwanted fifth report time to arrive; it would then break the
    // comparison of names.
    world.step(Frame, 10);
    std::vector<std::string> names;
    for (auto& a : server.seen()) {
        names.push_back(a.name);
        EXPECT_EQ(a.parameters, nlohmann::json::object()) << a.name;
    }
    // Sorted so that the order in which the reports reach the server does not matter.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FocusGame", "LocalNTF", "RemoteNTF", "UnFocusGame"}));
}

TEST_F(Focus, DisablingAndEnablingAgainLeavesOneSubscriptionPerEvent) {
    engine::testing::World world;
    // Counts from before the manager exists. The checks compare against these, so subscribers from
    // elsewhere do not disturb them. The order must match the one in `counts`, since the lists are
    // compared place by place.
    const std::vector<std::size_t> before{
        engine::Ads::rewardedAdLoadFailed().count(),       engine::GameServices::userLoginSucceeded().count(),
        engine::GameServices::userLoginFailed().count(),   engine::Ads::rewardedAdCompleted().count(),
        engine::Ads::rewardedAdSkipped().count(),          Notifications::localNotificationOpened().count(),
        Notifications::remoteNotificationOpened().count(), engine::Ads::rewardedAdShowFailed().count()};
    const auto counts = [] {
        return std::vector<std::size_t>{engine::Ads::rewardedAdLoadFailed().count(),
                                        engine::GameServices::userLoginSucceeded().count(),
                                        engine::GameServices::userLoginFailed().count(),
                                        engine::Ads::rewardedAdCompleted().count(),
                                        engine::Ads::rewardedAdSkipped().count(),
                                        Notifications::localNotificationOpened().count(),
                                        Notifications::remoteNotificationOpened().count(),
                                        engine::Ads::rewardedAdShowFailed().count()};
    };
    std::vector<std::size_t> once = before;
    for (auto& n : once) ++n;
    const std::size_t listeners = VxEventManager::ListenerCount<GameDatabaseInventoryEvent>();

    GameManager& gm = start(world);
    EXPECT_EQ(counts(), once);
    EXPECT_EQ(VxEventManager::ListenerCount<GameDatabaseInventoryEvent>(), listeners + 1);
    gm.setEnabled(false);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(VxEventManager::ListenerCount<GameDatabaseInventoryEvent>(), listeners);
    gm.setEnabled(true);
    gm.setEnabled(false);
    // A subscription that a disable missed would now stand at two above `before` instead of one.
    gm.setEnabled(true);
    EXPECT_EQ(counts(), once);
    EXPECT_EQ(VxEventManager::ListenerCount<GameDatabaseInventoryEvent>(), listeners + 1);
}
