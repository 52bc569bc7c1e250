// The game manager's hold on the player's record: first start, reload, the fall-back chain over damaged
// files, the 0.1 s save window, the level file, unlocks, stars and start-up completion, all on real files in
// a temporary data folder and the authored template of the content pack.
#include "app/game_manager.h"

#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/clean_run.h"
#include "core/load_assets.h"
#include "core/time_extension.h"
#include "data/mission_records.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/services/game_services.h"
#include "engine/util/log.h"
#include "support/interop.h"
#include "support/world.h"

using namespace VexaEngine::Space;
namespace fs = std::filesystem;

namespace {

struct DataFolder {
    engine::testing::TempDir dir;
    // Read before the constructor body redirects the path, so it holds the path to go back to.
    // Tests declare the folder before the world, so that the world is destroyed first and its last
    // saves still land in this folder.
    std::string saved = engine::Application::persistentDataPath();
    DataFolder() { engine::Application::setPersistentDataPath(dir.path().string()); }
    ~DataFolder() { engine::Application::setPersistentDataPath(saved); }
    fs::path file(const std::string& name) const { return dir.path() / name; }
};

/// The game manager as start-up makes it: from its authored template.
GameManager& startManager() {
    // The content types must be known before the template is loaded. The new object belongs to the
    // current world, so a world must exist before the call and the returned reference is good only
    // while it lives.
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
    // Works on a clone, because the default record is also what a start falls back on and must not
    // change. A mark should not be 0, the value by which tests recognise the default record.
    auto r = SerializeGameDataBase::CloneData(gm._databaseDefault1);
    r->firstTimeGame = mark;
    // An old date would make the next start treat every guide as seen, so the record counts as new
    // unless a test changes this.
    r->firstOnline = engine::DateTime::now();
    return r;
}

void writeRecord(const fs::path& path, const std::shared_ptr<GameDataBaseInstance>& r) {
    SerializeGameDataBase::writeFile(path, r);
}

void cutInHalf(const fs::path& path) {
    auto bytes = engine::testing::readBytes(path.string());
    // Integer division, so 1001 bytes become 500. The beginning of the file stays readable and the
    // reader fails only partway through.
    bytes.resize(bytes.size() / 2);
    engine::testing::writeBytes(path.string(), bytes);
}

/// Flips the top bit of the first record tag after the stream header, which no reader can take for a record.
void flipBit(const fs::path& path) {
    auto bytes = engine::testing::readBytes(path.string());
    // Index 17 is the first byte after a header of 17 bytes. `at` throws on a shorter file, so a
    // wrong set-up cannot pass unnoticed.
    bytes.at(17) ^= 0x80;
    engine::testing::writeBytes(path.string(), bytes);
}

/// Counts the log lines naming a file.
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        // The line is copied into the list, as the view need not outlast the call. The sink holds
        // `this`, so the object must not move while it is installed.
        engine::Log::setSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { engine::Log::setSink(nullptr); }
    // The slash in front keeps "GameInfo.dat" from matching another name that merely ends in it. A
    // line counts once even if it also names the ".damaged.1" copy, since that contains the same
    // text.
    int naming(const std::string& file) const {
        int n = 0;
        for (const std::string& l : lines)
            if (l.find("/" + file) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST(GameManagerRecord, AFirstStartSavesACopyOfTheAuthoredRecordAndASecondStartLoadsIt) {
    // Declared outside both worlds, so the second start finds the files of the first.
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        GameDataBaseInstance* record = gm.Database();
        ASSERT_NE(record, nullptr);
        // Compares the pointers and not the contents, which are meant to be alike at this point.
        EXPECT_NE(gm._databaseInstanced, gm._databaseDefault1) << "a copy, not the template's own record";
        EXPECT_EQ(record->selectedMainPlane, "MainPlane1");
        EXPECT_EQ(record->getComonItem("Energy")->Quantity(), 5);
        // The clock runs freely here, hence a limit of five seconds where other tests ask for
        // equality.
        EXPECT_LT(engine::DateTime::now().secondsSince(record->firstOnline), 5.0);
        EXPECT_TRUE(fs::exists(data.file("GameInfo.dat")));
        EXPECT_TRUE(fs::exists(data.file("level_container.dat")));
        EXPECT_FALSE(engine::Prefs::hasKey("FirstGuideItem")) << "a new player's guides stay to be shown";

        world.step();  // start-up completes at the end of the first frame
        EXPECT_FALSE(gm.first);
        EXPECT_TRUE(fs::exists(data.file("GameInfoCache.dat")))
            << "a record with both kinds of plane is backed up";
        // The scope ends right after the two saves, with no frame in between, so the value 7 can
        // only reach the second start if ending the run writes what is still waiting.
        record->firstTimeGame = 7;
        gm.SaveGame();
        gm.SaveGame();  // inside the window: still written when the run ends at once
    }
    engine::testing::World world;
    GameManager& gm = startManager();
    EXPECT_EQ(gm.Database()->firstTimeGame, 7);
    EXPECT_EQ(gm.Database()->spPlanes.size(), 1u);
}

TEST(GameManagerRecord, DamagedSavesFallBackOnTheBackupThenOnTheDefaultRecordAndAreKeptWhole) {
    enum class Backup { Good, Missing, Damaged };
    struct Case {
        const char* name;
        // Applied to the save in every case, and to the backup as well when that is `Damaged`.
        void (*damage)(const fs::path&);
        Backup backup;
        int expectedMark;  // 0: the default record
    };
    const Case cases[] = {
        {"truncated save, good backup", cutInHalf, Backup::Good, 2},
        {"bit-flipped save, good backup", flipBit, Backup::Good, 2},
        {"truncated save, no backup", cutInHalf, Backup::Missing, 0},
        {"bit-flipped save, no backup", flipBit, Backup::Missing, 0},
        {"truncated save, truncated backup", cutInHalf, Backup::Damaged, 0},
        {"bit-flipped save, bit-flipped backup", flipBit, Backup::Damaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case makes the numbering of damaged copies begin at 1 again.
        DataFolder data;
        {
            engine::testing::World world;
            GameManager& gm = startManager();
            // Mark 1 goes into the save and mark 2 into the backup, so the mark found after the
            // next start tells which file it used; 0 means neither.
            writeRecord(data.file("GameInfo.dat"), markedRecord(gm, 1));
            writeRecord(data.file("GameInfoCache.dat"), markedRecord(gm, 2));
        }
        // Done once the first world is gone, so no manager is left that could write over the
        // damage.
        c.damage(data.file("GameInfo.dat"));
        if (c.backup == Backup::Damaged) c.damage(data.file("GameInfoCache.dat"));
        if (c.backup == Backup::Missing) fs::remove(data.file("GameInfoCache.dat"));
        // Must be read before the next start, which puts a recovered record in this place.
        const auto damaged = engine::testing::readBytes(data.file("GameInfo.dat").string());

        // Installed before the manager starts, since the damage is found and reported during the
        // start.
        LogLines log;
        engine::testing::World world;
        GameManager& gm = startManager();
        ASSERT_NE(gm.Database(), nullptr);
        EXPECT_EQ(gm.Database()->firstTimeGame, c.expectedMark);
        EXPECT_FALSE(gm.Database()->spPlanes.empty());
        // The save file holds the recovered record again; the damaged bytes are kept beside it, whole.
        auto saved = readSaved(data.file("GameInfo.dat"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->firstTimeGame, c.expectedMark);
        EXPECT_EQ(engine::testing::readBytes(data.file("GameInfo.dat.damaged.1").string()), damaged);
        // The fall-back must set the damaged file aside once, and not again when it writes the
        // recovered record.
        EXPECT_FALSE(fs::exists(data.file("GameInfo.dat.damaged.2")));
        EXPECT_EQ(log.naming("GameInfo.dat"), 1) << "one message for the damaged file";
        EXPECT_EQ(log.naming("GameInfoCache.dat"), 0) << "a backup that cannot be read is dropped quietly";
    }
}

TEST(GameManagerRecord, ARecordWithoutSupportPlanesIsUnusableAndKeptAsItWasRead) {
    enum class Backup { Good, Unusable, Missing };
    struct Case {
        const char* name;
        Backup backup;
        int expectedMark;  // 0: the default record
    };
    const Case cases[] = {
        {"good backup", Backup::Good, 2},
        {"unusable backup", Backup::Unusable, 0},
        {"no backup", Backup::Missing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        {
            engine::testing::World world;
            GameManager& gm = startManager();
            auto noPlanes = markedRecord(gm, 1);
            // This record reads without any error; what makes it unusable is the empty list alone.
            // The check therefore has to come after a successful read.
            noPlanes->spPlanes.clear();
            writeRecord(data.file("GameInfo.dat"), noPlanes);
            if (c.backup == Backup::Good) writeRecord(data.file("GameInfoCache.dat"), markedRecord(gm, 2));
            // Save and backup are the same record here, so both are turned down and the default
            // one is left.
            if (c.backup == Backup::Unusable) writeRecord(data.file("GameInfoCache.dat"), noPlanes);
        }
        const auto unusable = engine::testing::readBytes(data.file("GameInfo.dat").string());
        engine::testing::World world;
        GameManager& gm = startManager();
        EXPECT_EQ(gm.Database()->firstTimeGame, c.expectedMark);
        if (c.backup == Backup::Unusable) {
            EXPECT_EQ(gm.Database()->firstOnline, gm._databaseDefault1->firstOnline)
                << "the default record keeps its first-online date";
        }
        EXPECT_EQ(readSaved(data.file("GameInfo.dat"))->firstTimeGame, c.expectedMark);
        // Byte equality shows that the file itself was kept, and not a record that was read and
        // written anew.
        EXPECT_EQ(engine::testing::readBytes(data.file("GameInfo.dat.damaged.1").string()), unusable);
        EXPECT_FALSE(fs::exists(data.file("GameInfo.dat.damaged.2")));
    }
}

TEST(GameManagerRecord, RepeatedDamageKeepsTheFirstDamagedFilesAndTheLatest) {
    DataFolder data;
    std::vector<std::vector<std::uint8_t>> damaged;
    // Damages the save five times, cutting it in rounds 1, 3 and 5 and flipping a bit in 2 and 4.
    // Rounds 1 and 2 keep their own copies, while the third slot ends up with the bytes of round
    // 5, which is `damaged[4]`; there is no fourth.
    for (int mark = 1; mark <= 5; ++mark) {
        {
            engine::testing::World world;
            GameManager& gm = startManager();
            writeRecord(data.file("GameInfo.dat"), markedRecord(gm, mark));
        }
        (mark % 2 ? cutInHalf : flipBit)(data.file("GameInfo.dat"));
        damaged.push_back(engine::testing::readBytes(data.file("GameInfo.dat").string()));
        engine::testing::World world;
        // The start alone does the recovery and sets the damaged file aside, so its result is not
        // needed.
        startManager();
    }
    EXPECT_EQ(engine::testing::readBytes(data.file("GameInfo.dat.damaged.1").string()), damaged[0]);
    EXPECT_EQ(engine::testing::readBytes(data.file("GameInfo.dat.damaged.2").string()), damaged[1]);
    EXPECT_EQ(engine::testing::readBytes(data.file("GameInfo.dat.damaged.3").string()), damaged[4]);
    EXPECT_FALSE(fs::exists(data.file("GameInfo.dat.damaged.4")));
}

TEST(GameManagerRecord, OldRecordsMarkEveryGuideAsSeen) {
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        auto old = markedRecord(gm, 1);
        // Has to follow `markedRecord`, which sets this date to now.
        old->firstOnline = engine::DateTime(2020, 7, 4, engine::DateTimeKind::Local);
        writeRecord(data.file("GameInfo.dat"), old);
    }
    engine::testing::World world;
    startManager();
    // The default of 0 makes a key that was never written fail, just like one written as not seen.
    for (const char* key : {"FirstGuideItem", "FirstGuideSkill", "FirstOpenPrepare", "OnlineGiftFirstPress",
                            "FirstPressMission", "FirstPressDailyGift", "FirstPressUpgrade"})
        EXPECT_EQ(engine::Prefs::getInt(key, 0), 1) << key;
}

TEST(GameManagerRecord, QuickSavesWriteOnceAtOnceAndOnceMoreAtTheEndOfTheWindow) {
    DataFolder data;
    engine::testing::World world;
    GameManager& gm = startManager();
    world.step();  // start-up completes; the save delay counts from now on
    // Lets the window opened by the manager's creation run out. Were it still open, the first
    // request below would wait too, and the test would measure something else.
    world.step(0.2f, 2);
    ASSERT_LE(gm.delaySave, 0);
    const fs::path file = data.file("GameInfo.dat");

    GameDataBaseInstance& record = *gm.Database();
    // Request 1 finds the window closed and writes at once. Requests 2 to 5 fall into the window
    // it opened and only ask for another write, which takes the record as it stands by then, so 5
    // is saved and 2, 3 and 4 never are.
    for (int i = 1; i <= 5; ++i) {
        record.firstTimeGame = i;
        gm.SaveGame();
    }
    EXPECT_EQ(readSaved(file)->firstTimeGame, 1) << "the first request writes at once";
    world.step(0.05f);
    EXPECT_EQ(readSaved(file)->firstTimeGame, 1) << "the others wait for the window";
    // Brings the time since the first write to 0.11 s, just past the window of 0.1 s.
    world.step(0.06f);
    EXPECT_EQ(readSaved(file)->firstTimeGame, 5) << "one more write at the end of the window";
    // With the file removed, any further write would bring it back. The six steps make 0.3 s,
    // three times the window.
    fs::remove(file);
    world.step(0.05f, 6);
    EXPECT_FALSE(fs::exists(file)) << "two writes in all";

    // A single request writes once only.
    gm.SaveGame();
    EXPECT_TRUE(fs::exists(file));
    // Nothing asked for a second write inside the window, so its end must pass without one.
    fs::remove(file);
    world.step(0.05f, 6);
    EXPECT_FALSE(fs::exists(file));
}

TEST(GameManagerRecord, TheSaveWindowWaitsForStartUpToComplete) {
    DataFolder data;
    engine::testing::World world;
    GameManager& gm = startManager();  // its creation wrote the new record and opened a window
    gm.Database()->firstTimeGame = 9;
    // Falls into the window opened at creation, so it only sets `saveGameAgain`; the file still
    // holds the record written then.
    gm.SaveGame();
    EXPECT_TRUE(gm.saveGameAgain);
    EXPECT_NE(readSaved(data.file("GameInfo.dat"))->firstTimeGame, 9);
    world.step(0.2f);  // the first frame runs no per-frame work
    EXPECT_TRUE(gm.saveGameAgain);
    // The second frame is the first to count the delay down, and its 0.2 s cover the whole window
    // at once.
    world.step(0.2f);
    EXPECT_FALSE(gm.saveGameAgain);
    EXPECT_EQ(readSaved(data.file("GameInfo.dat"))->firstTimeGame, 9);
}

TEST(GameManagerLevels, ADamagedLevelFileIsKeptBesideAFreshContainer) {
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        // Gives the file a level entry, so the empty container found later cannot be the old one
        // read back.
        gm.container->getLevelInfo(3, 0)->isLocked = false;
        gm.SaveLevel();
    }
    // Round 1 truncates the file and round 2 flips a bit in it; each must add its own numbered
    // copy without touching the one before.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        (n == 1 ? cutInHalf : flipBit)(data.file("level_container.dat"));
        const auto damaged = engine::testing::readBytes(data.file("level_container.dat").string());

        LogLines log;
        engine::testing::World world;
        GameManager& gm = startManager();
        ASSERT_TRUE(gm.container);
        EXPECT_TRUE(gm.container->levels.empty());
        const std::string kept = "level_container.dat.damaged." + std::to_string(n);
        EXPECT_EQ(engine::testing::readBytes(data.file(kept).string()), damaged);
        EXPECT_TRUE(SerializeGameDataBase::readFile<LevelContainer>(data.file("level_container.dat")))
            << "the fresh container is on disk";
        EXPECT_EQ(log.naming("level_container.dat"), 1) << "one message for the damaged file";
        // Puts an entry into the fresh container and saves it, so that round 2 damages a new file
        // with content of its own.
        gm.container->getLevelInfo(2, 0);
        gm.SaveLevel();
    }
}

TEST(GameManagerLevels, UnlocksFollowTheHighestUnlockedLevel) {
    DataFolder data;
    engine::testing::World world;
    GameManager& gm = startManager();
    gm.container = std::make_shared<LevelContainer>();
    // Asking for a level that is not there creates it, locked.
    for (int level = 1; level <= 9; ++level) gm.container->getLevelInfo(level, 0);
    // The query has a side effect: when no level is open it unlocks level 1, which the next line
    // checks.
    EXPECT_EQ(gm.CurrentLevelUnlock(), 1) << "nothing unlocked: level 1 opens";
    EXPECT_FALSE(gm.container->getLevelInfo(1, 0)->isLocked);

    gm.container->getLevelInfo(7, 1)->isLocked = false;  // any difficulty counts
    EXPECT_EQ(gm.CurrentLevelUnlock(), 7);
    // With an argument the call raises the highest open level. 7 is open already, so asking for 5
    // must not unlock it.
    gm.CurrentLevelUnlock(5);  // not higher: nothing changes
    EXPECT_TRUE(gm.container->getLevelInfo(5, 0)->isLocked);
    gm.CurrentLevelUnlock(9);
    EXPECT_FALSE(gm.container->getLevelInfo(9, 0)->isLocked);
    EXPECT_TRUE(gm.container->getLevelInfo(8, 0)->isLocked) << "the levels between wait for the next load";

    gm.SaveLevel();
    // Loading is what fills the gaps: the highest open level is 9, so levels 1 to 8 open as well,
    // in the normal difficulty only.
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
        // Spreads twelve completed missions over four levels of three difficulties: i = 7 lands in
        // level 3, difficulty 1. Counting only one level or one difficulty would give too few
        // stars.
        gm.container->getLevelInfo(1 + i / 3, i % 3)->infos->missions.push_back(m);
    }
    auto half = std::make_shared<MissionItemInstanced>();
    // Half done and so worth no star; the total stays at 12.
    half->process = 0.5f;
    gm.container->getLevelInfo(1, 0)->infos->missions.push_back(half);

    struct Case {
        int before, after;
    };
    // There are twelve completed missions. A player with 15 stars keeps them, and one with 10 is
    // raised to 12.
    for (Case c : {Case{15, 15}, Case{10, 12}}) {
        auto star = gm.Database()->getComonItem("Star");
        star->quantity = c.before;
        int events = 0;
        // A local struct cannot capture the counter, so it is handed over as a pointer. The
        // listener has to be removed before the pass ends, because both it and the counter go out
        // of scope there.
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
    // The manager and the record share one module, so progress counted by the manager is saved
    // along with the record.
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
        // The manager goes away together with this world; the clean-up under test happens at that
        // moment, which is why the checks stand outside the scope.
        startManager();
        engine::Prefs::setString("ItemUsed", "ItemShield,");
        engine::Prefs::setInt("firstGame", 1);
    }
    // The default "?" tells a key that was emptied from one that is missing.
    EXPECT_EQ(engine::Prefs::getString("ItemUsed", "?"), "");
    EXPECT_EQ(engine::Prefs::getInt("firstGame", 0), 3);
}

TEST(GameManagerRecord, ResetDataLeavesTheBackupAndTheNextStartBeginsAfresh) {
    DataFolder data;
    {
        engine::testing::World world;
        GameManager& gm = startManager();
        // Start-up has to complete first, because that is what writes the backup this test expects
        // to find later.
        world.step();
        gm.Database()->firstTimeGame = 4;
        gm.resetData();
        EXPECT_FALSE(fs::exists(data.file("GameInfo.dat")));
        EXPECT_FALSE(fs::exists(data.file("level_container.dat")));
        EXPECT_TRUE(fs::exists(data.file("GameInfoCache.dat")));
        EXPECT_EQ(gm.Database()->firstTimeGame, 4) << "the record in memory stays";
    }
    engine::testing::World world;
    // Neither the backup nor the 4 left in memory may come back: a save that is missing means a
    // new player, unlike one that is damaged.
    EXPECT_EQ(startManager().Database()->firstTimeGame, 0);
}

// ---- the save files are replaced whole or not at all
// -------------------------------------------------------

namespace {

/// Every file under `folder` with its bytes.
std::map<std::string, std::vector<std::uint8_t>> filesIn(const fs::path& folder) {
    // Keyed by the path relative to the folder, such as "cloud/My_Saved_Game.json". Comparing two
    // of these maps finds changed bytes and also any extra file a failed save leaves behind.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = engine::testing::readBytes(e.path().string());
    return files;
}

/// Names and sizes, for a readable failure.
std::string describe(const std::map<std::string, std::vector<std::uint8_t>>& files) {
    std::string text;
    for (auto& [name, bytes] : files) text += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return text;
}

/// Runs `save` in a child process that cannot make a file longer than `limit` bytes: with SIGXFSZ ignored,
/// a write past it fails with EFBIG, as a full disk would fail it. The child exits 0 when `save` says the
/// failure was reported.
bool failsReportedUnderFileLimit(rlim_t limit, const std::function<bool()>& save) {
    // The child works on a copy of the memory but on the same files, so the parent's objects stay
    // as they were and only the disk shows what happened. It leaves through `_exit`, which runs no
    // destructors and so does not delete the data folder the parent still needs.
    pid_t pid = ::fork();
    if (pid == 0) {
        // By default this signal would kill the child at the first write past the limit, before
        // the save could report anything.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(save() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashed or was killed also counts as not having reported the failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Runs `save` in a traced child process and kills it as it enters its first rename, after everything
/// was written and flushed. False when the child never got there.
bool killedAtRename(const std::function<void()>& save) {
#if defined(__x86_64__)
    // The child asks to be traced and then stops itself, so the parent can set its options before
    // the save makes its first system call.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        save();
        ::_exit(0);
    }
    // Collects that first stop; the options can only be set while the child is stopped.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    // Each turn lets the child run up to its next stop, which comes at both the entry to and the
    // return from a system call.
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
        if (::waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) return false;
        // The option set above adds 0x80 to the signal number of system call stops, so they can be
        // told from an ordinary trap. Other stops are passed over.
        if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
        user_regs_struct regs{};
        ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
        // On x86-64 the kernel puts -ENOSYS in rax at the entry to a call, where the result will
        // go later, while orig_rax holds the number of the call.
        const bool entering = static_cast<long>(regs.rax) == -ENOSYS;
        const auto call = static_cast<long>(regs.orig_rax);
        // A C library may carry out a rename through any of these three calls. Killing the child
        // at the entry means the rename itself has not taken place.
        if (entering && (call == SYS_rename || call == SYS_renameat || call == SYS_renameat2)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return true;
        }
    }
#else
    (void)save;
    return false;
#endif
}

/// A manager with its record, a level file of ten levels and a written cloud copy, as a test of the save
/// files starts from.
struct SavedRun {
    // The order of the members matters: the data folder must exist before the world, and the world
    // before the manager created in it. They are destroyed in reverse.
    CleanRun run;
    engine::testing::World world;
    GameManager& gm = startManager();
    engine::SavedGame cloud;

    SavedRun() {
        world.step();
        for (int level = 1; level <= 10; ++level) gm.container->getLevelInfo(level, 0);
        gm.SaveLevel();
        // Closes any open save window. Otherwise `SaveGame` in the child would only note the
        // request and write nothing, and the tests would have no write to interrupt.
        gm.delaySave = 0;
        engine::GameServices::settings().responseDelay = 0;
        engine::GameServices::managedInit();
        world.step(0.1f);
        // Opening follows the sign-in, and its callback fills `cloud`, which every later write
        // needs. A frame is stepped after each request so that its answer can arrive before the
        // next one relies on it.
        engine::GameServices::openWithAutomaticConflictResolution(
            "My_Saved_Game", [this](const engine::SavedGame& g, const std::string&) { cloud = g; });
        world.step(0.1f);
        EXPECT_TRUE(cloud.isOpen);
        EXPECT_TRUE(saveCloud());
        world.step(0.1f);
    }
    // The service settings are global, so the zero delay must not carry over into other tests.
    ~SavedRun() { engine::GameServices::settings() = engine::GameServicesSettings{}; }

    /// What the settings screen hands the services: the record and the level progress in one stream.
    bool saveCloud() {
        auto copy = std::make_shared<UI::SerizalizeDataGame>();
        // Shares the live record and container without cloning them, so a change made just before
        // the call is part of the stream.
        copy->gameinfo = gm._databaseInstanced;
        copy->levelInfo = gm.container;
        std::vector<std::uint8_t> bytes;
        SerializeGameDataBase::Formatter f;
        SerializeGameDataBase::VxSerializeData(copy, bytes, f);
        // The callback writes to this local, so the step below has to deliver the answer before
        // the function returns.
        bool failed = false;
        engine::GameServices::writeSavedGameData(
            cloud, bytes, {},
            [&](const engine::SavedGame&, const std::string& error) { failed = !error.empty(); });
        world.step(0.1f);
        return !failed;
    }

    /// The saves of the three files, each changing what it writes first.
    struct Save {
        // Relative to the data folder, in the same form as the keys of `filesIn`.
        const char* file;
        std::function<bool(SavedRun&)> run;  // true when a failure was reported
    };
    static std::vector<Save> saves() {
        // Runs a save and tells whether it logged an error naming the file. This is needed for the
        // two local saves, whose failures are read from the log, while the cloud save hands back
        // an error text.
        auto loggedAbout = [](const char* file, const std::function<void()>& save) {
            bool reported = false;
            engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
                if (level == engine::LogLevel::Error && line.find(file) != std::string_view::npos)
                    reported = true;
            });
            save();
            engine::Log::setSink(nullptr);
            return reported;
        };
        // The lambdas capture by copy, because they are called after this function has returned
        // and `loggedAbout` is gone.
        return {
            {"GameInfo.dat",
             [=](SavedRun& r) {
                 // Changes the record first, so that a write which did get through would leave
                 // bytes different from the old ones.
                 r.gm.Database()->firstTimeGame = 99;
                 return loggedAbout("/GameInfo.dat", [&] { r.gm.SaveGame(); });
             }},
            {"level_container.dat",
             [=](SavedRun& r) {
                 // One level more than the ten saved at set-up, which makes the new file differ
                 // from the old.
                 r.gm.container->getLevelInfo(11, 0);
                 return loggedAbout("/level_container.dat", [&] { r.gm.SaveLevel(); });
             }},
            {"cloud/My_Saved_Game.json",
             [](SavedRun& r) {
                 r.gm.Database()->firstTimeGame = 99;
                 // Turned round, because `saveCloud` returns true on success and `run` returns
                 // true when a failure was reported.
                 return !r.saveCloud();
             }},
        };
    }
};

}  // namespace

TEST(GameManagerSaves, AWriteThatFailsPartwayLeavesEveryPreviousFileAsItWas) {
    for (const SavedRun::Save& save : SavedRun::saves()) {
        SCOPED_TRACE(save.file);
        SavedRun r;
        const auto before = filesIn(r.run.folder.dir.path());
        // With old files over 1000 bytes and new ones of much the same content, a limit of 300 is
        // sure to cut the write short.
        ASSERT_GT(before.at(save.file).size(), 1000u) << "larger than the limit below";
        EXPECT_TRUE(failsReportedUnderFileLimit(300, [&] { return save.run(r); }))
            << "the write stops at 300 bytes and says so";
        const auto after = filesIn(r.run.folder.dir.path());
        // Compares the whole folder, so a half-written file left beside the old one fails the test
        // too.
        EXPECT_TRUE(after == before) << "the old files whole, and nothing left beside them: before "
                                     << describe(before) << "; after " << describe(after);
    }
}

TEST(GameManagerSaves, ASaveKilledBetweenTheWriteAndTheRenameLeavesTheOldFileWhole) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the test stops the child at its rename through x86-64 registers";
#endif
    for (const SavedRun::Save& save : SavedRun::saves()) {
        SCOPED_TRACE(save.file);
        SavedRun r;
        const fs::path file = r.run.folder.dir.path() / save.file;
        const auto before = engine::testing::readBytes(file.string());
        // What the save returns is of no use here, since the child is killed before it gets that
        // far.
        EXPECT_TRUE(killedAtRename([&] { save.run(r); })) << "the save goes through a rename";
        // Only the file itself is compared, not the folder: a process killed at this point has no
        // chance to remove what it wrote beside it.
        const auto after = engine::testing::readBytes(file.string());
        EXPECT_TRUE(after == before) << "the old file whole: " << before.size() << " bytes before, "
                                     << after.size() << " after";
    }
}
