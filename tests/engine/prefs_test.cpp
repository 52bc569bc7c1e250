/*
 * Runs the preference store on a file in a temporary data folder and imitates a new run by
 * pointing the store at another folder and back, so that it must read from disk again. One test
 * checks that values, changes of type and deletions survive this. The other starts from broken
 * files and expects an empty store, one warning and a working file after the next change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"
#include "support/world.h"

using namespace engine;

namespace {
/// Points the data folder at a fresh temporary folder for one test.
struct DataFolder {
    engine::testing::TempDir dir;
    // Read before the constructor body replaces the path, so the destructor can put back what was
    // there.
    std::string saved = Application::persistentDataPath();
    DataFolder() { Application::setPersistentDataPath(dir.path().string()); }
    ~DataFolder() { Application::setPersistentDataPath(saved); }
    /// Reads the store again from disk, as the next run would.
    void restart() {
        engine::testing::TempDir elsewhere;
        Application::setPersistentDataPath(elsewhere.path().string());
        // The lookup itself matters, not its result: it makes the store turn to the other folder
        // and drop what it holds in memory.
        Prefs::hasKey("");
        Application::setPersistentDataPath(dir.path().string());
    }
};
}  // namespace

TEST(Prefs, KeepsIntegersAndTextsAcrossRuns) {
    DataFolder data;
    EXPECT_EQ(Prefs::getInt("Sound", 1), 1);
    EXPECT_FALSE(Prefs::hasKey("Sound"));
    Prefs::setInt("Sound", 0);
    Prefs::setString("ItemUsed", "Shield,Bomb,");
    Prefs::setInt("Handle", 2);
    EXPECT_EQ(Prefs::getInt("Sound", 1), 0);
    EXPECT_EQ(Prefs::getString("Sound", "none"), "none") << "an integer key has no text";
    EXPECT_EQ(Prefs::getInt("ItemUsed", -1), -1) << "a text key has no integer";

    data.restart();
    EXPECT_EQ(Prefs::getInt("Sound", 1), 0);
    EXPECT_EQ(Prefs::getString("ItemUsed"), "Shield,Bomb,");
    Prefs::deleteKey("Handle");
    Prefs::setString("Sound", "loud");
    data.restart();
    EXPECT_FALSE(Prefs::hasKey("Handle"));
    EXPECT_EQ(Prefs::getString("Sound"), "loud");
    Prefs::deleteAll();
    data.restart();
    EXPECT_FALSE(Prefs::hasKey("ItemUsed"));
    EXPECT_FALSE(std::filesystem::exists(Prefs::filePath() + ".tmp")) << "the temporary file is renamed into place";
}

TEST(Prefs, DamagedFileStartsEmptyWithAWarning) {
    for (const char* text : {"{\"Sound\": 1, ", "[1, 2]", "{\"Sound\": [1]}", ""}) {
        SCOPED_TRACE(text);
        DataFolder data;
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the restart reads it.
        std::ofstream(Prefs::filePath()) << text;
        std::vector<std::string> warnings;
        Log::setSink([&](LogLevel level, std::string_view m) {
            if (level == LogLevel::Warning) warnings.emplace_back(m);
        });
        data.restart();
        EXPECT_FALSE(Prefs::hasKey("Sound"));
        // Reset before the assertion below, which can leave the test early: the sink refers to the
        // local list of warnings.
        Log::setSink({});
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("prefs.json"), std::string::npos);
        Prefs::setInt("Music", 1);
        data.restart();
        EXPECT_EQ(Prefs::getInt("Music"), 1) << "the next change writes a sound file";
    }
}
