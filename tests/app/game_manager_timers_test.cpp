/*
 * Runs a GameManager against a clock moved by hand and checks how countdowns are registered, shown
 * on labels, ended, restarted and refilled. A countdown can sit in two lists, the manager's
 * running list and the record that is written to disk, and many checks are about which of the two
 * still holds it. Most tests build a Manager, change the record or call addTimer, advance the
 * clock, then step the world so the manager notices. TimerState events are recorded in order, and
 * the saved file is read back where persistence matters. The later tests also refill a record
 * without a manager and spend items that unlock planes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "data/data_support.h"
#include "data/game_database.h"
#include "data/serialize_game_data_base.h"
#include "engine/ui/label.h"
#include "support/save_sample.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using data_test::Recorder;
using VexaEngine::Tools::VxEventListener;
using VexaEngine::Tools::VxEventManager;

namespace {
constexpr float Frame = 1.0f / 60;

/// The device clock held at a local time, moved by hand.
struct FixedClock {
    // The clock setting is global, so a test holds one of these for as long as it needs exact
    // times.
    FixedClock() {
        engine::Clock::setNow(
            engine::DateTime(2024, 6, 6, 10, 0, 0, engine::DateTimeKind::Local).toTimePoint());
    }
    // Releases the held time; otherwise tests that run later in the process would inherit it.
    ~FixedClock() { engine::Clock::setNow(std::nullopt); }
    void advance(double seconds) {
        // Parts below a millisecond are cut off: 1.5 becomes 1500 ms, 0.0004 becomes 0.
        engine::Clock::advance(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    }
};

/// The manager hears inventory changes while this lives (it would while enabled in a full run).
struct Listening {
    // Not owned; the manager must outlive this object, because the destructor still hands the
    // pointer to RemoveListener.
    GameManager* gm;
    explicit Listening(GameManager& m) : gm(&m) {
        VxEventManager::AddListener<GameDatabaseInventoryEvent>(gm);
    }
    ~Listening() { VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(gm); }
};

// Builds a new, unregistered countdown with length - secondsAgo seconds left; ("Last", 20, 10) is
// therefore already 10 seconds past its end. As each call makes a separate object, pointer
// comparisons can tell a stored countdown from one passed in with the same key.
std::shared_ptr<TimeCountDown> countdown(const std::string& key, double secondsAgo, double length) {
    auto t = std::make_shared<TimeCountDown>();
    t->key = key;
    t->lastimeWheelFree = engine::DateTime::now().addSeconds(-secondsAgo);
    t->length = length;
    return t;
}

// Compares pointers, not keys, so another countdown with an equal key does not count.
bool holds(const std::vector<std::shared_ptr<TimeCountDown>>& list, const std::shared_ptr<TimeCountDown>& t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

// Reduces the events to state and key in order of arrival, so one comparison checks their number,
// order and content.
std::vector<std::pair<TimerState, std::string>> seen(const Recorder<EventTimer>& r) {
    std::vector<std::pair<TimerState, std::string>> out;
    for (auto& e : r.seen) out.emplace_back(e.state, e.key);
    return out;
}

std::filesystem::path recordFile() {
    return engine::Application::persistentDataPath() + "/GameInfo.dat";
}

std::shared_ptr<GameDataBaseInstance> readSaved() {
    return SerializeGameDataBase::readFile<GameDataBaseInstance>(recordFile());
}

// Reads the file again on every call, so it reports what was really written and not the record in
// memory. The result is -1 when the item has no entry, which keeps that apart from a saved
// quantity of 0.
int savedQuantity(const std::string& id) {
    auto saved = readSaved();
    for (auto& e : saved->items)
        if (e && e->item && e->item->itemID == id) return e->quantity;
    return -1;
}

/// Sets an item definition of the content pack for one test and puts it back afterwards.
struct LimitOverride {
    // Must stay declared before saved, whose initialiser reads through this pointer.
    BaseItemGame* item;
    std::optional<LimitedModule> saved;
    // The definition is shared through the pointer, so the new limit applies to every entry that
    // refers to this item until the destructor restores it.
    LimitOverride(const std::string& path, LimitedModule limit)
        : item(SaveSample::asset<BaseItemGame>(path)), saved(item->limitModule) {
        item->limitModule = limit;
    }
    ~LimitOverride() { item->limitModule = saved; }
};

/// A game manager in a fresh data folder, past its start-up and its first save delay.
struct Manager {
    // Members are destroyed in reverse order, so the world and its manager go first while the
    // recorder, the held clock and the data folder still exist. Keep the folder first and the
    // world after the recorder.
    data_test::DataFolder folder;
    FixedClock clock;
    Recorder<EventTimer> timers;
    engine::testing::World world;
    GameManager* gm = nullptr;
    std::unique_ptr<Listening> listening;

    Manager() {
        SerializeGameDataBase::registerTypes();
        gm = &world.add<GameManager>("GameManager");
        listening = std::make_unique<Listening>(*gm);
        // Fifteen frames are a quarter of a second of stepped time; the tests start counting from
        // here.
        world.step(Frame, 15);
    }
    // Unregisters while the world still owns a live manager. Being declared last gives listening
    // the same order, but the reset keeps that from depending on the layout.
    ~Manager() { listening.reset(); }
    GameDataBaseInstance& record() { return *gm->Database(); }
};
}  // namespace

// ---- registering and texts -------------------------------------------------------------------------------

TEST(GameManagerTimers, AddTimerWithAStoredKeyRunsTheStoredCountdownWithoutStart) {
    Manager run;
    auto stored = countdown("WheelFree", 100, 1000);
    // Written straight into the record, past addTimer, this is a countdown the manager is not yet
    // running, like one that came from a save.
    run.record().timers.push_back(stored);

    // The argument would have 5 seconds left, the stored one has 900; the stored object comes back
    // and the argument is dropped.
    auto result = run.gm->addTimer(countdown("WheelFree", 0, 5));
    EXPECT_EQ(result, stored) << "the stored start and length win";
    EXPECT_TRUE(run.timers.seen.empty());
    EXPECT_EQ(run.record().timers.size(), 1u);
    EXPECT_EQ(run.gm->addTimer(countdown("WheelFree", 0, 5)), stored);
    EXPECT_EQ(std::count(run.gm->timer.begin(), run.gm->timer.end(), stored), 1) << "listed once";

    auto fresh = countdown("FreeShopItem", 0, 60);
    EXPECT_EQ(run.gm->addTimer(fresh), fresh);
    EXPECT_EQ(seen(run.timers),
              (std::vector<std::pair<TimerState, std::string>>{{TimerState::Start, "FreeShopItem"}}));
    EXPECT_TRUE(holds(run.record().timers, fresh));
    EXPECT_TRUE(holds(run.gm->timer, fresh));

    // Removing stops the running only. Completion, tested further down, takes the countdown out of
    // the record as well.
    run.gm->removeTimer(fresh);
    EXPECT_FALSE(holds(run.gm->timer, fresh));
    EXPECT_TRUE(holds(run.record().timers, fresh)) << "the record keeps it";
    EXPECT_EQ(run.gm->addTimer(nullptr), nullptr);
}

TEST(GameManagerTimers, LabelsShowTheTimeLeftWithinTheDay) {
    Manager run;
    // 90000 seconds are 25 hours. The label shows the part within the day, 90000 - 86400 = 3600,
    // hence 01:00:00.
    auto day = run.gm->addTimer(countdown("Long", 0, 90000));
    // Fractions are cut, not rounded, so 59.9 shows as 59 seconds.
    auto minute = run.gm->addTimer(countdown("Short", 0, 59.9));
    auto& a = run.world.add<engine::UILabel>("A");
    auto& b = run.world.add<engine::UILabel>("B");
    auto& gone = run.world.add<engine::UILabel>("Gone");
    day->LabelTimer().push_back(&a);
    day->LabelTimer().push_back(&gone);
    minute->LabelTimer().push_back(&b);
    // Destruction is deferred, so the countdown still holds this label's pointer during the next
    // frame, and a second step is needed before the list is checked.
    engine::Object::destroy(&gone.sceneObject());
    run.world.step(Frame);  // the label goes at the end of this frame
    run.world.step(Frame);
    EXPECT_EQ(a.text(), "01:00:00");
    EXPECT_EQ(b.text(), "00:00:59");
    EXPECT_EQ(day->labeltimers.size(), 1u) << "a destroyed label is dropped";

    // 90000 - 3661.5 leaves 86338.5 seconds, which is under a day and reads 23:58:58.
    run.clock.advance(3600 + 61.5);
    run.world.step(Frame);
    EXPECT_EQ(a.text(), "23:58:58");
}

TEST(GameManagerTimers, ConvertTimeShowsSpansUpToOneDay) {
    // Zero, negative spans and anything above 86400 give an empty text. Exactly 86400 is still
    // accepted, but its hours wrap round to 00:00:00.
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, ""}, {-5, ""}, {86401, ""}, {3661, "01:01:01"}, {86400, "00:00:00"}, {59, "00:00:59"}};
    for (auto& c : cases) EXPECT_EQ(GameManager::convertTime(c.seconds), c.text) << c.seconds;
    // Differs from convertTime, which gives an empty text for a negative span.
    EXPECT_EQ(GameManager::formatSpan(-3.5), "00:00:00") << "a countdown past its end shows zero";
}

// ---- the frame
// ---------------------------------------------------------------------------------------------

TEST(GameManagerTimers, APlainCountdownEndsOnceAndLeavesBothLists) {
    Manager run;
    auto wheel = run.gm->addTimer(countdown("WheelFree", 0, 10));
    // Drops the Start event raised by addTimer, so what follows is the work of the frames.
    run.timers.seen.clear();
    run.clock.advance(9);
    run.world.step(Frame, 3);
    EXPECT_TRUE(run.timers.seen.empty());
    // Now 10.5 of 10 seconds have passed; at 9 nothing was reported.
    run.clock.advance(1.5);
    run.world.step(Frame);
    EXPECT_EQ(seen(run.timers),
              (std::vector<std::pair<TimerState, std::string>>{{TimerState::Complete, "WheelFree"}}));
    EXPECT_FALSE(holds(run.gm->timer, wheel));
    EXPECT_FALSE(holds(run.record().timers, wheel));
    // With the countdown gone from both lists, further frames must not report it again.
    run.world.step(Frame, 5);
    EXPECT_EQ(run.timers.seen.size(), 1u);

    // A countdown of no length leaves the running list without a word; the record keeps it.
    auto empty = run.gm->addTimer(countdown("Nothing", 0, 0));
    run.timers.seen.clear();
    run.world.step(Frame);
    EXPECT_FALSE(holds(run.gm->timer, empty));
    EXPECT_TRUE(holds(run.record().timers, empty));
    EXPECT_TRUE(run.timers.seen.empty());
}

TEST(GameManagerTimers, ListenersChangingTheListsMidStepAreSafe) {
    Manager run;
    auto first = run.gm->addTimer(countdown("First", 0, 100));
    auto second = run.gm->addTimer(countdown("Second", 0, 100));
    // Already over when added, so it completes in the first step, with First and Second ahead of
    // it in the list.
    auto last = run.gm->addTimer(countdown("Last", 20, 10));
    // Changes the running list from inside the Complete event, while the manager is still in its
    // step: it removes an earlier entry and appends a new one. A loop that trusted its old
    // positions or size would skip or overrun entries here.
    struct Meddler : VxEventListener<EventTimer> {
        GameManager* gm = nullptr;
        std::shared_ptr<TimeCountDown> drop;
        std::vector<std::string> completed;
        Meddler() { VxEventManager::AddListener<EventTimer>(this); }
        ~Meddler() override { VxEventManager::RemoveListener<EventTimer>(this); }
        void OnVxEvent(EventTimer e) override {
            // Adding a countdown with a new key raises Start, which arrives here again from within
            // this handler; returning early stops that from recursing.
            if (e.state != TimerState::Complete) return;
            completed.push_back(e.key);
            gm->removeTimer(drop);
            // The second call asks for a countdown no longer in the list and must change nothing.
            gm->removeTimer(drop);
            gm->addTimer(countdown("Added", 0, 100));
        }
    } meddler;
    meddler.gm = run.gm;
    meddler.drop = first;
    run.world.step(Frame);
    EXPECT_EQ(meddler.completed, std::vector<std::string>{"Last"});
    EXPECT_FALSE(holds(run.gm->timer, first));
    EXPECT_TRUE(holds(run.gm->timer, second));
    EXPECT_FALSE(holds(run.gm->timer, last));
    EXPECT_TRUE(run.gm->addTimer(countdown("Added", 0, 1)));
    run.world.step(Frame);
    EXPECT_EQ(meddler.completed.size(), 1u);
}

// ---- restorable items
// --------------------------------------------------------------------------------------

TEST(GameManagerTimers, SpendingARestorableItemStartsOneCountdownAndFillingItEndsIt) {
    Manager run;
    auto energy = run.record().getComonItem("Energy");
    // Assigning the field bypasses the Quantity call, so the starting amount raises no event and
    // starts no countdown.
    energy->quantity = 5;
    const std::string key = "MainInventory/Energy";

    // Quantity raises the inventory event the manager listens to, so the countdown and the save
    // are checked without stepping a frame.
    energy->Quantity(4);
    EXPECT_EQ(seen(run.timers), (std::vector<std::pair<TimerState, std::string>>{{TimerState::Start, key}}));
    auto restore = run.record().getTimerCountdownId(key);
    ASSERT_TRUE(restore);
    EXPECT_DOUBLE_EQ(restore->length, 1200);
    EXPECT_TRUE(holds(run.gm->timer, restore));
    EXPECT_EQ(savedQuantity("Energy"), 4) << "saved at once";
    EXPECT_TRUE(readSaved()->getTimerCountdownId(key));

    energy->Quantity(3);
    EXPECT_EQ(run.timers.seen.size(), 1u) << "no second countdown while one runs";
    EXPECT_EQ(run.record().timers.size(), 1u);

    run.timers.seen.clear();
    energy->Quantity(5);  // a reward fills it up
    EXPECT_EQ(seen(run.timers),
              (std::vector<std::pair<TimerState, std::string>>{{TimerState::Complete, key}}));
    EXPECT_FALSE(run.record().getTimerCountdownId(key));
    EXPECT_FALSE(holds(run.gm->timer, restore));
    // The refill is looked for on disk after ten more frames, whereas the spending above was
    // expected there immediately.
    run.world.step(Frame, 10);  // past the save delay
    EXPECT_EQ(savedQuantity("Energy"), 5);
    EXPECT_FALSE(readSaved()->getTimerCountdownId(key));
}

TEST(GameManagerTimers, ARestoreCountdownEndingBelowTheLimitStartsAgainInTheSameFrame) {
    Manager run;
    auto energy = run.record().getComonItem("Energy");
    energy->quantity = 3;
    energy->Quantity(2);
    auto restore = run.record().getTimerCountdownId("MainInventory/Energy");
    ASSERT_TRUE(restore);
    run.timers.seen.clear();

    // One full restore time plus 0.4 seconds: the quantity goes from 2 to 3, still below the
    // limit, so Complete is followed by Start.
    run.clock.advance(1200.4);
    run.world.step(Frame);
    EXPECT_EQ(seen(run.timers),
              (std::vector<std::pair<TimerState, std::string>>{{TimerState::Complete, "MainInventory/Energy"},
                                                               {TimerState::Start, "MainInventory/Energy"}}));
    EXPECT_EQ(energy->quantity, 3);
    // The restart reuses the same object with its start moved to now, so pointers held elsewhere
    // stay valid.
    EXPECT_TRUE(holds(run.gm->timer, restore));
    EXPECT_EQ(restore->lastimeWheelFree, engine::DateTime::now()) << "no whole second carried over";
    run.world.step(Frame, 3);
    EXPECT_EQ(run.timers.seen.size(), 2u);
}

TEST(GameManagerTimers, ARefillAfterALongAbsenceIsCreditedWhenTheRecordLoads) {
    // Built by hand instead of with Manager, because the file has to be on disk before the manager
    // is created.
    data_test::DataFolder folder;
    FixedClock clock;
    LimitOverride limit("Variants/Database/Items/Energy", LimitedModule{4, true, 1200, 1});
    {
        auto saved = std::make_shared<GameDataBaseInstance>();
        saved->planes = {SaveSample::plane<PlaneInfoConfig>("Variants/Database/Planes/MainPlane1", 3)};
        saved->spPlanes = {
            SaveSample::plane<SupportPlaneInfoConfig>("Variants/Database/SupportPlanes/SpPlane1", 20)};
        saved->items = {std::make_shared<BaseItemGameInstanced>(limit.item, 2)};
        // Energy has 3700 seconds behind it, three whole steps of 1200. WheelFree is past its 3600
        // seconds, and OnlineGift has 3590 left.
        saved->timers = {countdown("MainInventory/Energy", 3 * 1200 + 100, 1200),
                         countdown("WheelFree", 5000, 3600), countdown("OnlineGift", 10, 3600)};
        SerializeGameDataBase::writeFile(recordFile(), saved);
    }
    Recorder<EventTimer> timers;
    engine::testing::World world;
    auto& gm = world.add<GameManager>("GameManager");
    // No frame has run yet, so the checks below show that the refill, the clean-up and the save
    // were done by the time the record was handed out.
    auto& record = *gm.Database();
    EXPECT_EQ(record.getComonItem("Energy")->quantity, 4) << "2 + 3 steps, held at the limit of 4";
    ASSERT_EQ(record.timers.size(), 1u) << "the full item's and the finished countdown are gone";
    EXPECT_EQ(record.timers[0]->key, "OnlineGift");
    EXPECT_EQ(savedQuantity("Energy"), 4);
    EXPECT_EQ(readSaved()->timers.size(), 1u);

    world.step(Frame);  // start-up registers what is left, without Start
    ASSERT_EQ(gm.timer.size(), 1u);
    EXPECT_EQ(gm.timer[0]->key, "OnlineGift");
    EXPECT_TRUE(timers.seen.empty());
}

TEST(GameManagerTimers, TheRecordRefillCreditsWholeStepsAndCarriesTheRest) {
    engine::testing::World world;
    FixedClock clock;
    BaseItemGame fuel;
    fuel.itemID = "Fuel";
    // Whole seconds are divided into steps. 150.7 seconds give 150, two steps of 60 with 30 left
    // over, so 2 becomes 4 and the start moves to 30 seconds ago. 400 seconds give six steps,
    // capped at 5, and the full item's countdown goes. At 59.5 no step is complete, so the start
    // keeps even its fraction. With a restore time of 0.5 or 0 the step is 1 second: 3.2 seconds
    // add three, 2.5 add two.
    struct Case {
        float timeToRestore;
        double secondsAgo;
        int quantity;
        int expected;
        bool stays;
        double startAgo;  // where the start has moved, when it stays
        double length;
    } cases[] = {
        {60, 150.7, 2, 4, true, 30, 60}, {60, 400, 2, 5, false, 0, 60}, {60, 59.5, 2, 2, true, 59.5, 60},
        {0.5f, 3.2, 1, 4, true, 0, 1},  // a step below a second counts as one second
        {0, 2.5, 1, 3, true, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        fuel.limitModule = LimitedModule{5, true, c.timeToRestore, 1};
        GameDataBaseInstance record;
        auto entry = record.addItem(std::make_shared<BaseItemGameInstanced>(&fuel, c.quantity), false);
        // The length of 999 matches no case on purpose: the refill has to replace it with the step
        // taken from the item.
        auto restore = countdown("MainInventory/Fuel", c.secondsAgo, 999);
        record.timers = {restore};
        record.reupdateTimerCount();
        EXPECT_EQ(entry->quantity, c.expected);
        EXPECT_EQ(holds(record.timers, restore), c.stays);
        EXPECT_DOUBLE_EQ(restore->length, c.length);
        if (c.stays) {
            EXPECT_NEAR(engine::DateTime::now().secondsSince(restore->lastimeWheelFree), c.startAgo, 1e-6);
        }
    }

    GameDataBaseInstance record;
    auto atLength = countdown("WheelFree", 60, 60);
    auto past = countdown("DailyFree", 61, 60);
    auto unknown = countdown("MainInventory/NoSuchItem", 5000, 60);
    // Stays although 4940 seconds past its end, so a bare inventory name without an item part is
    // not treated as an ordinary finished countdown.
    auto noPart = countdown("MainInventory", 5000, 60);
    record.timers = {atLength, past, unknown, noPart};
    record.reupdateTimerCount();
    EXPECT_EQ(record.timers, (std::vector<std::shared_ptr<TimeCountDown>>{atLength, noPart}))
        << "a countdown exactly at its length stays; one naming no known item goes";
}

// ---- plane unlocks
// ----------------------------------------------------------------------------------------------

TEST(GameManagerTimers, AnUnlockItemOwnsThePlaneOrGivesItsEquivalent) {
    Manager run;
    auto& record = run.record();
    // Level 0 stands for a plane that is listed but not owned; unlocking raises it to 1.
    record.planes = {SaveSample::plane<PlaneInfoConfig>("Variants/Database/Planes/MainPlane1", 10),
                     SaveSample::plane<PlaneInfoConfig>("Variants/Database/Planes/MainPlane2", 0)};
    auto unlock = [&](const std::string& id) { record.getComonItem(id)->Quantity(1); };
    // Searches the list itself, because getComonItem hands back a usable entry even for an item
    // the inventory does not list, as the repeated unlock below relies on.
    auto inInventory = [&](const std::string& id) {
        return std::any_of(record.items.begin(), record.items.end(),
                           [&](auto& e) { return e && e->item && e->item->itemID == id; });
    };

    unlock("UnlockMainPlane2");
    EXPECT_EQ(record.getPlane("MainPlane2")->currentLevel, 1);
    EXPECT_FALSE(inInventory("UnlockMainPlane2"));
    EXPECT_FALSE(inInventory("CraftPlane2"));

    // The plane is now at level 1, so the same item is turned into 60 CraftPlane2 and is used up
    // once more.
    unlock("UnlockMainPlane2");
    EXPECT_EQ(record.getPlane("MainPlane2")->currentLevel, 1) << "an owned plane stays as it is";
    EXPECT_EQ(record.getComonItem("CraftPlane2")->quantity, 60);
    EXPECT_FALSE(inInventory("UnlockMainPlane2"));

    // A plane the record does not list yet is added, owned.
    unlock("UnlockMainPlane3");
    ASSERT_TRUE(record.getPlane("MainPlane3"));
    EXPECT_EQ(record.getPlane("MainPlane3")->currentLevel, 1);
    EXPECT_FALSE(inInventory("UnlockMainPlane3"));
    run.world.step(Frame, 2);
}
