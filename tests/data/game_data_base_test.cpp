/*
 * Pins down how a player record and a level container answer lookups, and which of those reads
 * change the data behind them. The tests write public fields directly to set up a state and then
 * call the methods, so no setter gets in between. Where the item database or the game manager is
 * needed, a World is built first, because both are reached through globals rather than passed in.
 * A Recorder stands by where the number and kind of events matter.
 */
#include "data/game_data_base.h"

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "data/data_support.h"
#include "data/game_database.h"
#include "data/level_container.h"
#include "support/save_sample.h"

using namespace VexaEngine::Space;
using data_test::Recorder;

namespace {
std::shared_ptr<BaseItemGameInstanced> entry(BaseItemGame* item, int quantity) {
    return std::make_shared<BaseItemGameInstanced>(item, quantity);
}

// Holds the engine clock at one moment for as long as the object lives. The override is global, so
// the destructor clears it; it also runs when a failed ASSERT leaves the test early, and later
// tests do not inherit the fixed date.
struct FixedClock {
    explicit FixedClock(engine::DateTime local) {
        engine::Clock::setNow(local.withKind(engine::DateTimeKind::Local).toTimePoint());
    }
    ~FixedClock() { engine::Clock::setNow(std::nullopt); }
};
}  // namespace

TEST(GameDataBaseInstance, LookupByIdMakesAMissingEntryOnceAndWithoutEvent) {
    engine::testing::World world;
    GameDataBaseInstance record;
    Recorder<GameDatabaseInventoryEvent> events;
    auto made = record.getComonItem("Crystal");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->quantity, 0);
    EXPECT_EQ(made->item.get(), GameDatabase::Instance()->getItem("Crystal"));
    EXPECT_EQ(record.items.size(), 1u);
    EXPECT_EQ(record.getComonItem("Crystal"), made);
    EXPECT_EQ(record.items.size(), 1u);
    EXPECT_TRUE(events.seen.empty());

    // An id the database does not hold makes an entry the next lookup drops again.
    record.getComonItem("NoSuchItem");
    // Crystal plus the entry for the unknown id make 2. The clean-up happens inside the next
    // lookup, even one for another id, so a lookup can shrink items and an index taken before it
    // may no longer fit.
    EXPECT_EQ(record.items.size(), 2u);
    record.getComonItem("Crystal");
    EXPECT_EQ(record.items.size(), 1u);

    // Crystal already has an entry with quantity 0, yet adding 3 raises exactly one event, and it
    // says NEWITEM rather than a change of quantity.
    record.addItem(entry(made->item.get(), 3), true);
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].behavior, BehaviorDatabase::NEWITEM);
}

TEST(GameDataBaseInstance, TwoEntriesOfOneIdFoundFromEitherEnd) {
    engine::testing::World world;
    auto* coin = SaveSample::asset<BaseItemGame>("Variants/Database/Items/Coin");
    GameDataBaseInstance record;
    auto first = entry(coin, 1);
    auto second = entry(coin, 2);
    // Assigning the list directly is what puts two entries of one id side by side, without going
    // through addItem.
    record.items = {first, second};
    // With duplicates the two overloads disagree: the id lookup gives the later entry, the lookup
    // by definition the earlier one. Swapping one call for the other can therefore change which
    // quantity is read.
    EXPECT_EQ(record.getComonItem("Coin"), second);
    EXPECT_EQ(record.getComonItem(coin), first);
    auto* crystal = SaveSample::asset<BaseItemGame>("Variants/Database/Items/Crystal");
    auto made = record.getComonItem(crystal);
    EXPECT_EQ(made->item.get(), crystal);
    EXPECT_EQ(record.items.size(), 3u);
    // Removal takes out both Coin entries, not just the first match, so 3 entries become 1.
    record.removeItem("Coin");
    ASSERT_EQ(record.items.size(), 1u);
    EXPECT_EQ(record.items[0], made);
}

TEST(GameDataBaseInstance, SelectionsRememberTheLastDifferentChoice) {
    GameDataBaseInstance record;
    record.SelectedMainPlane("MainPlane1");
    record.SelectedMainPlane("MainPlane2");
    record.SelectedMainPlane("");
    EXPECT_EQ(record.SelectedMainPlane(), "MainPlane2");
    EXPECT_EQ(record.CacheSelectedMainPlane(), "MainPlane2");
    record.SelectedSupportPlane1("SpPlane1");
    record.SelectedSupportPlane1("");
    EXPECT_EQ(record.SelectedSupportPlane1(), "SpPlane1");
    record.SelectedSupportPlane2("SpPlane3");
    // This cache carries no slot number; a choice made for the second support slot lands in it
    // too.
    EXPECT_EQ(record.CacheSelectedSpPlane(), "SpPlane3");
    record.SelectedSupportPlane2("");
    EXPECT_EQ(record.SelectedSupportPlane2(), "");
    EXPECT_EQ(record.CacheSelectedSpPlane(), "");
}

TEST(GameDataBaseInstance, WheelExperienceRaisesAtMostOneLevel) {
    engine::testing::World world;
    GameDatabase* database = GameDatabase::Instance();
    // Taken as a copy, because the database is one shared object and its table has to be put back
    // at the end for later tests.
    std::vector<int> saved = database->wheelLevelExp;
    database->wheelLevelExp = {0, 10, 20, 30, 40};
    GameDataBaseInstance record;
    // Written to the field, which bypasses the setter and its level check.
    record.currentExpWheel = 8;
    Recorder<GameDatabasePropertyChanged<int>> changes;
    // The setter takes the new total, not an amount to add. 12 reaches the 10 that the table asks
    // for level 1, so the level goes from 0 to 1 and 12 - 10 = 2 is left over.
    record.CurrentExpWheel(12);
    EXPECT_EQ(record.CurrentLevelWheel(), 1);
    EXPECT_EQ(record.CurrentExpWheel(), 2);
    ASSERT_EQ(changes.seen.size(), 1u);
    // The single event is about the level; the experience going from 8 to 2 raises none of this
    // type.
    EXPECT_EQ(changes.seen[0].nameProperty, "CurrentLevelWheel");
    EXPECT_EQ(changes.seen[0].value, 1);
    EXPECT_EQ(changes.seen[0].beforValue, 0);
    record.CurrentExpWheel(1);
    EXPECT_EQ(record.CurrentExpWheel(), 1) << "a smaller value is stored as it is";
    // Level 4 is the last index of the five-entry table. Even 500 must not make the setter look
    // for an entry at index 5.
    record.currentLevelWheel = 4;
    record.CurrentExpWheel(500);
    EXPECT_EQ(record.CurrentLevelWheel(), 4) << "the last level has no next one";
    EXPECT_EQ(changes.seen.size(), 1u);
    database->wheelLevelExp = saved;
}

TEST(GameDataBaseInstance, DatesAndDailyCountsFollowTheClock) {
    FixedClock clock(engine::DateTime(2024, 6, 6, 10, 0, 0, engine::DateTimeKind::Local));
    GameDataBaseInstance record;
    EXPECT_EQ(record.FirstOnline().year(), 2024) << "a date before 2000 becomes now";
    record.lastInGameTime = engine::DateTime(2023, 1, 2, engine::DateTimeKind::Local);
    EXPECT_EQ(record.LastInGameTime().year(), 2023);

    record.lastGoldWheel = engine::DateTime(2024, 6, 6, 1, 0, 0, engine::DateTimeKind::Local);
    record.currentWheelToday = 3;
    EXPECT_EQ(record.CurrentWheelToday(), 3);
    // Only 11 hours before the fixed time of 10:00, but on the previous calendar day. The date
    // decides the reset, not the time elapsed.
    record.lastGoldWheel = engine::DateTime(2024, 6, 5, 23, 0, 0, engine::DateTimeKind::Local);
    EXPECT_EQ(record.CurrentWheelToday(), 0);
    // Reading the count has a side effect: along with the reset it moves the stored date to today,
    // so spins counted later that day survive the next read.
    EXPECT_EQ(record.lastGoldWheel.day(), 6);

    auto gift = std::make_shared<UI::GiftOnlineModule>();
    gift->id = "online";
    gift->onlineTime = 300;
    gift->calimedIndex = 2;
    // The fixed date is day 158 of a leap year (152 days up to the end of May, plus 6), so the
    // module is stamped 157, which is yesterday.
    gift->DateInYear = dayOfYear(engine::DateTime::now()) - 1;
    record.giftOnlineModules = {gift};
    // The lookup resets an outdated module in place and returns the same object: claimed index
    // back to -1, online time to 0, day to 158.
    auto found = record.getModuleGiftOnline("online");
    ASSERT_EQ(found, gift);
    EXPECT_EQ(found->calimedIndex, -1);
    EXPECT_EQ(found->onlineTime, 0);
    EXPECT_EQ(found->DateInYear, 158);
    EXPECT_FALSE(record.getModuleGiftOnline("other"));
    record.clearModules({"online"});
    EXPECT_TRUE(record.giftOnlineModules.empty());
    EXPECT_EQ(UI::GiftOnlineModule().calimedIndex, -1);
    EXPECT_EQ(UI::DailyGiftModule().currentDay, -1);
}

TEST(GameDataBaseInstance, PlanesCountdownsAndStatistics) {
    engine::testing::World world;
    auto& manager = world.add<GameManager>("GameManager");
    manager.container = std::make_shared<LevelContainer>();
    // Asking for a level record creates it, so this fills the container with one normal pass, two
    // hard ones and one super hard.
    for (auto [level, hard] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}})
        manager.container->getLevelInfo(level, hard)->isPassed = true;
    // A record that exists without being passed; the hard total below stays at 2 because of it.
    manager.container->getLevelInfo(3, 1);

    auto record = SaveSample::makeRecord();
    EXPECT_EQ(record->getPlane("MainPlane2"), record->planes[1]);
    EXPECT_FALSE(record->getPlane("SpPlane1"));
    EXPECT_EQ(record->getSPPlane("SpPlane1"), record->spPlanes[0]);
    EXPECT_TRUE(record->comparePlane("MainPlane1", 33));
    // 33 holds and 34 does not, so the sample plane sits right at the boundary. An unknown plane
    // fails even against 0.
    EXPECT_FALSE(record->comparePlane("MainPlane1", 34));
    EXPECT_FALSE(record->comparePlane("Nothing", 0));

    auto* energy = SaveSample::asset<BaseItemGame>("Variants/Database/Items/Energy");
    EXPECT_EQ(record->getTimerCountdownId("WheelFree"), record->timers[2]);
    EXPECT_TRUE(record->checkTimerCountdownResotreModule(energy));
    EXPECT_EQ(record->getTimerCountdownRestoreModule(energy), record->timers[0]);
    EXPECT_FALSE(record->checkTimerCountdownResotreModule(
        SaveSample::asset<BaseItemGame>("Variants/Database/Items/Star")));
    EXPECT_FALSE(GameDataBaseSupport::getTimer(record->timers, "none"));

    auto daily = record->getCollectionInfo(true);
    EXPECT_EQ(daily, record->collectionDailyInfo);
    // With the field empty, the getter has to supply a fresh object instead of handing back null.
    record->collectionInfo = nullptr;
    auto all = record->getCollectionInfo(false);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->enemyBoss, 0);
    // The pass totals are not kept up to date by themselves here; this call counts them from the
    // game manager's container.
    all->singletonRecalculate();
    EXPECT_EQ(all->passNormal, 1);
    EXPECT_EQ(all->passHard, 2);
    EXPECT_EQ(all->passSuperHard, 1);
    EXPECT_EQ(all->PassedAllLevelAndMode(), 4);
    // 7 lies outside the modes 0 to 2 used above and still gives a count instead of failing.
    EXPECT_EQ(all->PassedLevelMode(7), 1);
    EXPECT_EQ(KestrovaSupport::CountPassMode(1), 2);

    all->addQuantityDestroyEnemy(3, EnemyType::BOSS);
    all->addQuantityDestroyEnemy(2, EnemyType::SMALL);
    // Kills of type NONE are dropped: the total is 3 + 2 = 5, not 14.
    all->addQuantityDestroyEnemy(9, EnemyType::NONE);
    EXPECT_EQ(all->getQuantityEnemyDestroy(EnemyType::BOSS), 3);
    EXPECT_EQ(all->getQuantityEnemyDestroy(EnemyType::NONE), 0);
    EXPECT_EQ(all->GetAllDestroyed(), 5);
    all->addQuantityBoxOpen(2, 1);
    all->addQuantityBoxOpen(1, 2);
    // Box kind 3 is ignored in the same way. Kind 1 is elite, and the total is 2 + 1 = 3.
    all->addQuantityBoxOpen(5, 3);
    EXPECT_EQ(all->openBoxElite, 2);
    EXPECT_EQ(all->getAllOpened(), 3);

    std::vector<std::string> lines;
    engine::Log::setSink([&](engine::LogLevel, std::string_view s) { lines.emplace_back(s); });
    record->logData();
    // The sink refers to the local list, so it has to be removed before that list goes out of
    // scope.
    engine::Log::setSink(nullptr);
    std::vector<std::string> expected = {"Log Data Planes:3",
                                         "Log Data SPPlanes:3",
                                         "Log Data missionContainerInfo.main:16",
                                         "Log Data missionContainerInfo.daily:6",
                                         "Log Data notify:3",
                                         "Log Data GiftOnlineModule:2",
                                         "Log Data DailyGiftModule:2",
                                         "Log Data items:27"};
    EXPECT_EQ(lines, expected);
}

TEST(LevelContainer, LookupsAddLockedRecordsAndCopiesShareMissions) {
    engine::testing::World world;
    LevelContainer container;
    auto record = container.getLevelInfo(3, 1);
    EXPECT_TRUE(record->isLocked);
    EXPECT_FALSE(record->isPassed);
    EXPECT_TRUE(record->infos->missions.empty());
    EXPECT_EQ(record->infos->score, 0);
    EXPECT_EQ(container.levels.size(), 1u);
    EXPECT_EQ(container.getLevelInfo(3, 1), record);
    EXPECT_EQ(container.levels.size(), 1u);

    for (const char* name : {"MissionSpin", "MissionUseCoin", "MissionOpenBox"})
        record->infos->missions.push_back(SaveSample::mission(name, 0.5f, 1));
    record->infos->score = 900;
    record->isLocked = false;
    record->isPassed = true;
    // The copy gets its own mission list, but the list points to the same mission objects.
    // Changing a mission through the copy would show in the original, while adding to the list, as
    // below, does not.
    auto copy = KestrovaSupport::CloneData(record->infos);
    EXPECT_EQ(copy->missions, record->infos->missions);
    EXPECT_EQ(copy->score, 900);
    EXPECT_EQ(copy->inputConfig, record->infos->inputConfig);
    EXPECT_TRUE(copy->inputConfig) << "the given record gets its item choice on the way";
    copy->missions.push_back(nullptr);
    EXPECT_EQ(record->infos->missions.size(), 3u);

    // Cloning a whole level record starts it afresh: the source is unlocked and passed, the clone
    // is locked and not passed. Level and difficulty carry over, and infos is a new object that
    // still shares the missions.
    auto instance = KestrovaSupport::CloneData(record);
    EXPECT_EQ(instance->level, 3);
    EXPECT_EQ(instance->hard, 1);
    EXPECT_TRUE(instance->isLocked);
    EXPECT_FALSE(instance->isPassed);
    EXPECT_NE(instance->infos, record->infos);
    EXPECT_EQ(instance->infos->missions, record->infos->missions);
    EXPECT_EQ(KestrovaSupport::CountPassMode(1), 0) << "no game manager, no container";
}
