// The game manager's hold on the player's record: first start, reload, the fall-back chain over damaged
// files, the 0.1 s save window, the level file, unlocks, stars and start-up completion, all on real files in
// a temporary data folder and the authored template of the content pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_manager.h"
#include "core/time_extension.h"
#include "core/load_assets.h"
#include "data/mission_records.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "support/interop.h"
#include "support/world.h"

using namespace VexaEngine::Space;
namespace fs = std::filesystem;

namespace {

struct DataFolder {
    engine::testing::TempDir dir;
    std::string saved = engine::Application::persistentDataPath();
    DataFolder() { engine::Application::setPersistentDataPath(dir.path().string()); }
    ~DataFolder() { engine::Application::setPersistentDataPath(saved); }
    fs::path file(const std::string& name) const { return dir.path() / name; }
};

/// The game manager as start-up makes it: from its authored template.
GameManager& startManager() {
    VexaEngine::Tools::registerContentTypes();
    auto* authored = engine::Resources::load<engine::SceneObject>("Variants/Database/GameManager");
    EXPECT_NE(authored, nullptr);
    return *engine::instantiate(*authored).getComponent<GameManager>();
}

std::shared_ptr<GameDataBaseInstance> readSaved(const fs::path& path) {
    return SerializeGameDataBase::readFile<GameDataBaseInstance>(path);
}

/// A record that differs from the default one in a way a test can see.
std::shared_ptr<GameDataBaseInstance> markedRecord(GameManager& gm, int mark) {
    auto r = SerializeGameDataBase::CloneData(gm._databaseDefault1);
    r->firstTimeGame = mark;
    r->firstOnline = engine::DateTime::now();
    return r;
}

void writeRecord(const fs::path& path, const std::shared_ptr<GameDataBaseInstance>& r) {
    SerializeGameDataBase::writeFile(path, r);
}

void truncate(const fs::path& path) {
    auto bytes = engine::testing::readBytes(path.string());
    bytes.resize(bytes.size() / 2);
    engine::testing::writeBytes(path.string(), bytes);
}

/// Flips the top bit of the first record tag after the stream header, which no reader can take for a record.
void flipBit(const fs::path& path) {
    auto bytes = engine::testing::readBytes(path.string());
    bytes.at(17) ^= 0x80;
    engine::testing::writeBytes(path.string(), bytes);
}

}  // namespace

TEST(GameManagerRecord, AFirstStartSavesACopyOfTheAuthoredRecordAndASecondStartLoadsIt) {
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        GameDataBaseInstance* record = gm.Database();
        ASSERT_NE(record, nullptr);
        EXPECT_NE(gm._databaseInstanced, gm._databaseDefault1) << "a copy, not the template's own record";
        EXPECT_EQ(record->selectedMainPlane, "MainPlane1");
        EXPECT_EQ(record->getComonItem("Energy")->Quantity(), 5);
        EXPECT_LT(engine::DateTime::now().secondsSince(record->firstOnline), 5.0);
        EXPECT_TRUE(fs::exists(data.file("GameInfo.dat")));
        EXPECT_TRUE(fs::exists(data.file("level_container.dat")));
        EXPECT_FALSE(engine::Prefs::hasKey("FirstGuideItem")) << "a new player's guides stay to be shown";

        world.step();  // start-up completes at the end of the first frame
        EXPECT_FALSE(gm.first);
        EXPECT_TRUE(fs::exists(data.file("GameInfoCache.dat"))) << "a record with both kinds of plane is backed up";
        record->firstTimeGame = 7;
        gm.SaveGame();
        gm.SaveGame();  // inside the window: still written when the run ends at once
    }
    engine::testing::World world;
    GameManager& gm = startManager();
    EXPECT_EQ(gm.Database()->firstTimeGame, 7);
    EXPECT_EQ(gm.Database()->spPlanes.size(), 1u);
}

TEST(GameManagerRecord, DamagedSavesFallBackOnTheBackupThenOnTheDefaultRecord) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path&);
        bool backupGood;
        int expectedMark;  // 0: the default record
    };
    const Case cases[] = {
        {"truncated save, good backup", truncate, true, 2},
        {"bit-flipped save, good backup", flipBit, true, 2},
        {"truncated save, truncated backup", truncate, false, 0},
        {"bit-flipped save, bit-flipped backup", flipBit, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        {
            engine::testing::World world;
            GameManager& gm = startManager();
            writeRecord(data.file("GameInfo.dat"), markedRecord(gm, 1));
            writeRecord(data.file("GameInfoCache.dat"), markedRecord(gm, 2));
        }
        c.damage(data.file("GameInfo.dat"));
        if (!c.backupGood) c.damage(data.file("GameInfoCache.dat"));

        engine::testing::World world;
        GameManager& gm = startManager();
        ASSERT_NE(gm.Database(), nullptr);
        EXPECT_EQ(gm.Database()->firstTimeGame, c.expectedMark);
        EXPECT_FALSE(gm.Database()->spPlanes.empty());
        // The save file holds the recovered record again; the damaged one is kept beside it.
        auto saved = readSaved(data.file("GameInfo.dat"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->firstTimeGame, c.expectedMark);
        EXPECT_TRUE(fs::exists(data.file("GameInfo.dat.damaged")));
    }
}

TEST(GameManagerRecord, ARecordWithoutSupportPlanesIsUnusable) {
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        auto noPlanes = markedRecord(gm, 1);
        noPlanes->spPlanes.clear();
        writeRecord(data.file("GameInfo.dat"), noPlanes);
        writeRecord(data.file("GameInfoCache.dat"), markedRecord(gm, 2));
    }
    {
        engine::testing::World world;
        EXPECT_EQ(startManager().Database()->firstTimeGame, 2) << "the backup";
    }
    // Neither file usable: the default record, keeping the default's first-online date.
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        auto noPlanes = markedRecord(gm, 3);
        noPlanes->spPlanes.clear();
        writeRecord(data.file("GameInfo.dat"), noPlanes);
        writeRecord(data.file("GameInfoCache.dat"), noPlanes);
    }
    engine::testing::World world;
    GameManager& gm = startManager();
    EXPECT_EQ(gm.Database()->firstTimeGame, 0);
    EXPECT_EQ(gm.Database()->firstOnline, gm._databaseDefault1->firstOnline);
    EXPECT_EQ(readSaved(data.file("GameInfo.dat"))->firstTimeGame, 0);
}

TEST(GameManagerRecord, OldRecordsMarkEveryGuideAsSeen) {
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        auto old = markedRecord(gm, 1);
        old->firstOnline = engine::DateTime(2020, 7, 4, engine::DateTimeKind::Local);
        writeRecord(data.file("GameInfo.dat"), old);
    }
    engine::testing::World world;
    startManager();
    for (const char* key : {"FirstGuideItem", "FirstGuideSkill", "FirstOpenPrepare", "OnlineGiftFirstPress",
                            "FirstPressMission", "FirstPressDailyGift", "FirstPressUpgrade"})
        EXPECT_EQ(engine::Prefs::getInt(key, 0), 1) << key;
}

TEST(GameManagerRecord, QuickSavesWriteOnceAtOnceAndOnceMoreAtTheEndOfTheWindow) {
    DataFolder data;
    engine::testing::World world;
    GameManager& gm = startManager();
    world.step();  // start-up completes; the save delay counts from now on
    world.step(0.2f, 2);
    ASSERT_LE(gm.delaySave, 0);
    const fs::path file = data.file("GameInfo.dat");

    GameDataBaseInstance& record = *gm.Database();
    for (int i = 1; i <= 5; ++i) {
        record.firstTimeGame = i;
        gm.SaveGame();
    }
    EXPECT_EQ(readSaved(file)->firstTimeGame, 1) << "the first request writes at once";
    world.step(0.05f);
    EXPECT_EQ(readSaved(file)->firstTimeGame, 1) << "the others wait for the window";
    world.step(0.06f);
    EXPECT_EQ(readSaved(file)->firstTimeGame, 5) << "one more write at the end of the window";
    fs::remove(file);
    world.step(0.05f, 6);
    EXPECT_FALSE(fs::exists(file)) << "two writes in all";

    // A single request writes once only.
    gm.SaveGame();
    EXPECT_TRUE(fs::exists(file));
    fs::remove(file);
    world.step(0.05f, 6);
    EXPECT_FALSE(fs::exists(file));
}

TEST(GameManagerRecord, TheSaveWindowWaitsForStartUpToComplete) {
    DataFolder data;
    engine::testing::World world;
    GameManager& gm = startManager();  // its creation wrote the new record and opened a window
    gm.Database()->firstTimeGame = 9;
    gm.SaveGame();
    EXPECT_TRUE(gm.saveGameAgain);
    EXPECT_NE(readSaved(data.file("GameInfo.dat"))->firstTimeGame, 9);
    world.step(0.2f);  // the first frame runs no per-frame work
    EXPECT_TRUE(gm.saveGameAgain);
    world.step(0.2f);
    EXPECT_FALSE(gm.saveGameAgain);
    EXPECT_EQ(readSaved(data.file("GameInfo.dat"))->firstTimeGame, 9);
}

TEST(GameManagerLevels, ADamagedLevelFileIsKeptBesideAFreshContainer) {
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        gm.container->getLevelInfo(3, 0)->isLocked = false;
        gm.SaveLevel();
    }
    truncate(data.file("level_container.dat"));
    const auto damaged = engine::testing::readBytes(data.file("level_container.dat").string());

    engine::testing::World world;
    GameManager& gm = startManager();
    ASSERT_TRUE(gm.container);
    EXPECT_TRUE(gm.container->levels.empty());
    EXPECT_EQ(engine::testing::readBytes(data.file("level_container.dat.damaged").string()), damaged);
    EXPECT_TRUE(SerializeGameDataBase::readFile<LevelContainer>(data.file("level_container.dat")))
        << "the fresh container is on disk";
}

TEST(GameManagerLevels, UnlocksFollowTheHighestUnlockedLevel) {
    DataFolder data;
    engine::testing::World world;
    GameManager& gm = startManager();
    gm.container = std::make_shared<LevelContainer>();
    for (int level = 1; level <= 9; ++level) gm.container->getLevelInfo(level, 0);
    EXPECT_EQ(gm.CurrentLevelUnlock(), 1) << "nothing unlocked: level 1 opens";
    EXPECT_FALSE(gm.container->getLevelInfo(1, 0)->isLocked);

    gm.container->getLevelInfo(7, 1)->isLocked = false;  // any difficulty counts
    EXPECT_EQ(gm.CurrentLevelUnlock(), 7);
    gm.CurrentLevelUnlock(5);  // not higher: nothing changes
    EXPECT_TRUE(gm.container->getLevelInfo(5, 0)->isLocked);
    gm.CurrentLevelUnlock(9);
    EXPECT_FALSE(gm.container->getLevelInfo(9, 0)->isLocked);
    EXPECT_TRUE(gm.container->getLevelInfo(8, 0)->isLocked) << "the levels between wait for the next load";

    gm.SaveLevel();
    gm.LoadAllLevel();
    for (int level = 1; level <= 9; ++level)
        EXPECT_FALSE(gm.container->getLevelInfo(level, 0)->isLocked) << level;
    EXPECT_TRUE(gm.container->getLevelInfo(2, 1)->isLocked) << "only the normal difficulty";
}

TEST(GameManagerLevels, StarsCatchUpWithCompletedMissionsButNeverDrop) {
    DataFolder data;
    engine::testing::World world;
    GameManager& gm = startManager();
    gm.container = std::make_shared<LevelContainer>();
    for (int i = 0; i < 12; ++i) {
        auto m = std::make_shared<MissionItemInstanced>();
        m->process = 1;
        gm.container->getLevelInfo(1 + i / 3, i % 3)->infos->missions.push_back(m);
    }
    auto half = std::make_shared<MissionItemInstanced>();
    half->process = 0.5f;
    gm.container->getLevelInfo(1, 0)->infos->missions.push_back(half);

    struct Case {
        int before, after;
    };
    for (Case c : {Case{15, 15}, Case{10, 12}}) {
        auto star = gm.Database()->getComonItem("Star");
        star->quantity = c.before;
        int events = 0;
        struct Listener : VexaEngine::Tools::VxEventListener<GameDatabaseInventoryEvent> {
            int* count;
            void OnVxEvent(GameDatabaseInventoryEvent) override { ++*count; }
        } listener;
        listener.count = &events;
        VexaEngine::Tools::VxEventManager::AddListener<GameDatabaseInventoryEvent>(&listener);
        gm.reCalCulateStar();
        VexaEngine::Tools::VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(&listener);
        EXPECT_EQ(star->quantity, c.after);
        EXPECT_EQ(events, 0) << "set directly, without an inventory event";
    }
}

TEST(GameManagerRecord, StartUpCompletesOnceWithTheRunsGiftProgress) {
    DataFolder data;
    engine::testing::World world;
    GameManager& gm = startManager();
    EXPECT_TRUE(gm.first);
    EXPECT_FALSE(gm.giftOnlineModule);
    world.step(0.1f);
    EXPECT_FALSE(gm.first);
    ASSERT_TRUE(gm.giftOnlineModule);
    ASSERT_TRUE(gm.dailyGiftModule);
    EXPECT_EQ(gm.giftOnlineModule->id, gm.databaseGame->databaseGiftOnline->idModule);
    EXPECT_EQ(gm.Database()->giftOnlineModules.back(), gm.giftOnlineModule);
    EXPECT_EQ(gm.dailyGiftModule->currentDay, -1);
    ASSERT_TRUE(gm.Database()->missionContainerInfo) << "the mission container's state is loaded";
    EXPECT_TRUE(gm.Database()->missionContainerInfo->mainMission);

    // The online-gift clock counts the frames' time from the next frame on.
    const float before = gm.giftOnlineModule->onlineTime;
    world.step(0.25f, 2);
    EXPECT_NEAR(gm.giftOnlineModule->onlineTime - before, 0.5f, 1e-4f);
}

TEST(GameManagerRecord, LeavingTheRunClearsTheChosenItemsAndMarksTheFirstGames) {
    DataFolder data;
    {
        engine::testing::World world;
        startManager();
        engine::Prefs::setString("ItemUsed", "ItemShield,");
        engine::Prefs::setInt("firstGame", 1);
    }
    EXPECT_EQ(engine::Prefs::getString("ItemUsed", "?"), "");
    EXPECT_EQ(engine::Prefs::getInt("firstGame", 0), 3);
}

TEST(GameManagerRecord, ResetDataLeavesTheBackupAndTheNextStartBeginsAfresh) {
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        world.step();
        gm.Database()->firstTimeGame = 4;
        gm.resetData();
        EXPECT_FALSE(fs::exists(data.file("GameInfo.dat")));
        EXPECT_FALSE(fs::exists(data.file("level_container.dat")));
        EXPECT_TRUE(fs::exists(data.file("GameInfoCache.dat")));
        EXPECT_EQ(gm.Database()->firstTimeGame, 4) << "the record in memory stays";
    }
    engine::testing::World world;
    EXPECT_EQ(startManager().Database()->firstTimeGame, 0);
}
