// The settings box's cloud copy against the desktop game services and real files: the controls while
// signed out and in, saves reported on the services' answer, and a restore that changes nothing unless the
// record is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/serialize_game_data_base.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "screens/box_setting.h"
#include "screens/wheel_support.h"

using namespace VexaEngine::Space;
namespace fs = std::filesystem;

namespace {

// Builds the settings box with just the controls the cloud copy uses, on top of a running game
// whose files are already on disk.
struct CloudRig : wheel_test::MetaRig {
    BoxSetting* box = nullptr;
    engine::UILabel* status = nullptr;
    engine::UIButton *save = nullptr, *load = nullptr;

    CloudRig() {
        registerBoxSettingTypes();
        auto& o = engine::SceneObject::create("Settings");
        // Kept inactive while the parts are attached, so the box is first enabled with its label
        // and buttons in place.
        o.setActive(false);
        box = &o.addComponent<BoxSetting>();
        auto part = [&](const char* name) -> engine::SceneObject& {
            return engine::SceneObject::create(name, o.transform());
        };
        status = &part("Status").addComponent<engine::UILabel>();
        save = &part("Save").addComponent<engine::UIButton>();
        load = &part("Load").addComponent<engine::UIButton>();
        box->statussave = status;
        box->btnSave = save;
        box->btnLoad = load;
        box->btnLogOut = &part("LogOut").addComponent<engine::UIButton>();
        // Both files are written up front, so that the tests have something on disk to compare
        // with and to restore over.
        game->SaveGame();
        game->SaveLevel();
        world.step(wheel_test::Frame);
    }
    void open() {
        box->sceneObject().setActive(true);
        // Enabling the box starts requests to the services. The half second lets their answers
        // arrive before a test looks at the controls.
        seconds(0.5f);
    }
    // Files are compared byte for byte, so even a rewrite with slightly different content would be
    // noticed.
    static std::string bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path recordFile() const { return GameManager::dataFile("GameInfo.dat"); }
    fs::path levelFile() const { return GameManager::dataFile("level_container.dat"); }
    /// Writes `data` as the cloud saved game, as another device would have.
    void putCloud(std::vector<std::uint8_t> data) {
        bool done = false;
        // The saved game must already be open, as its handle is dereferenced here. Writing through
        // the services goes round the box, which therefore knows nothing of the new data.
        engine::GameServices::writeSavedGameData(
            *box->mySavedGame, std::move(data), {},
            [&](const engine::SavedGame&, const std::string&) { done = true; });
        seconds(0.2f);
        ASSERT_TRUE(done);
    }
    std::vector<std::uint8_t> record(std::shared_ptr<UI::SerizalizeDataGame> cloud) {
        std::vector<std::uint8_t> out;
        SerializeGameDataBase::Formatter f;
        // The game's own serializer is used, so a whole record made here has the form a restore
        // expects.
        SerializeGameDataBase::VxSerializeData(cloud, out, f);
        return out;
    }
};

}  // namespace

TEST(BoxSettingCloud, SignedOutBothButtonsAreOffAndSigningInOpensTheSavedGame) {
    CloudRig c;
    c.open();
    EXPECT_FALSE(c.save->isEnabled());
    EXPECT_FALSE(c.load->isEnabled());
    EXPECT_EQ(c.status->text(), "Login GameService before use Save Game to Cloud");
    EXPECT_FALSE(c.box->btnLogOut->sceneObject().activeSelf());

    // The player signs in while the box is open, so the controls have to follow without the box
    // being reopened.
    c.signIn();
    c.seconds(0.5f);
    // The saved game is opened even when it holds no data. That is enough to allow saving, while
    // loading needs data to be there.
    ASSERT_TRUE(c.box->mySavedGame);
    EXPECT_TRUE(c.save->isEnabled());
    EXPECT_FALSE(c.load->isEnabled()) << "nothing saved yet";
    EXPECT_EQ(c.status->text(), "No data saved on cloud.");
    EXPECT_TRUE(c.box->btnLogOut->sceneObject().activeSelf());

    c.box->logout();
    c.seconds(0.3f);
    EXPECT_FALSE(c.save->isEnabled());
    EXPECT_FALSE(c.load->isEnabled());
    EXPECT_FALSE(c.box->btnLogOut->sceneObject().activeSelf());
}

TEST(BoxSettingCloud, ASaveIsReportedOnTheServicesAnswer) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        CloudRig c;
        c.signIn();
        c.open();
        // Set after the box has opened, so that only the write fails and not the steps before it.
        engine::GameServices::settings().savedGameWriteFails = fails;
        c.box->saveGame();
        EXPECT_NE(c.status->text(), "Save succesfully") << "not before the answer";
        c.seconds(0.2f);
        EXPECT_EQ(c.status->text(), fails ? "Save failed" : "Save succesfully");
        // The file in the cloud folder must agree with the message: present after a success,
        // absent after a failure.
        EXPECT_EQ(fs::exists(engine::GameServices::cloudFolder() / "My_Saved_Game.json"), !fails);
        c.seconds(5.1f);
        EXPECT_FALSE(c.status->sceneObject().activeSelf()) << "the status hides 5 s later";
    }
}

TEST(BoxSettingCloud, AFailedFetchOrOpenLeavesLoadOff) {
    for (bool fetchFails : {false, true}) {
        CloudRig c;
        c.signIn();
        c.open();
        // A good save comes first. Load would be off without one anyway, so only with data in the
        // cloud does the check show the effect of the failure.
        c.box->saveGame();
        c.seconds(0.2f);
        engine::GameServices::settings().savedGameFetchFails = fetchFails;
        // Exactly one of the two steps fails in each pass: the opening in the first, the fetch in
        // the second.
        engine::GameServices::settings().savedGameOpenFails = !fetchFails;
        // Forgetting the handle and switching the box off and on makes it go through opening and
        // fetching again, this time with the failure in force.
        c.box->mySavedGame.reset();
        c.box->sceneObject().setActive(false);
        c.open();
        EXPECT_FALSE(c.load->isEnabled());
        // When the fetch fails the opening has already succeeded, so a handle is present. When the
        // opening fails there is none.
        EXPECT_EQ(c.box->mySavedGame.has_value(), fetchFails);
        if (fetchFails) {
            EXPECT_EQ(c.status->text(), "No data saved on cloud.");
        }
    }
}

TEST(BoxSettingCloud, ARecordThatIsNotWholeChangesNothing) {
    struct Case {
        const char* name;
        // The bytes are made on demand from the rig of the case, because they are built from its
        // live record and levels.
        std::function<std::vector<std::uint8_t>(CloudRig&)> data;
    };
    const std::vector<Case> cases{
        {"truncated",
         [](CloudRig& c) {
             auto cloud = std::make_shared<UI::SerizalizeDataGame>();
             cloud->gameinfo = c.game->_databaseInstanced;
             cloud->levelInfo = c.game->container;
             auto bytes = c.record(cloud);
             // Half of a valid stream: the start reads well and the end is missing, so the fault
             // only shows partway through reading.
             bytes.resize(bytes.size() / 2);
             return bytes;
         }},
        {"foreign",  // a well-formed stream of something else
         [](CloudRig& c) {
             std::vector<std::uint8_t> out;
             SerializeGameDataBase::Formatter f;
             SerializeGameDataBase::VxSerializeData(c.game->container, out, f);
             return out;
         }},
        {"without levels",
         [](CloudRig& c) {
             // `levelInfo` stays null. The stream itself can be read, so the restore has to look
             // at the contents as well.
             auto cloud = std::make_shared<UI::SerizalizeDataGame>();
             cloud->gameinfo = c.game->_databaseInstanced;
             return c.record(cloud);
         }},
        {"without planes",
         [](CloudRig& c) {
             auto cloud = std::make_shared<UI::SerizalizeDataGame>();
             // A freshly made record in place of the player's, so both parts are present but there
             // are no planes in it.
             cloud->gameinfo = std::make_shared<GameDataBaseInstance>();
             cloud->levelInfo = c.game->container;
             return c.record(cloud);
         }},
        {"empty", [](CloudRig&) { return std::vector<std::uint8_t>{}; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CloudRig c;
        c.signIn();
        c.open();
        // A proper save opens the way for the load. Its data is then replaced by the broken
        // record.
        c.box->saveGame();
        c.seconds(0.2f);
        c.putCloud(k.data(c));
        c.box->haveData = true;
        // The files, the live record's address and one preference are noted just before the load.
        // Together they show whether a restore that fails partway has left anything changed.
        const std::string record = c.bytes(c.recordFile()), levels = c.bytes(c.levelFile());
        auto* live = c.game->_databaseInstanced.get();
        engine::Prefs::setInt("Handle", 1);
        c.box->ReadSavedGame(c.box->mySavedGame);
        // The message appears at once, while the data is still being fetched. The outcome replaces
        // it when the answer comes.
        EXPECT_EQ(c.status->text(), "Loading...");
        c.seconds(0.2f);
        EXPECT_EQ(c.status->text(), "Load failed");
        EXPECT_EQ(c.bytes(c.recordFile()), record);
        EXPECT_EQ(c.bytes(c.levelFile()), levels);
        EXPECT_EQ(c.game->_databaseInstanced.get(), live);
        EXPECT_EQ(engine::Prefs::getInt("Handle", 0), 1);
    }
}

TEST(BoxSettingCloud, ARestoreWritesOnlyTheListedPreferencesAndKeepsTheOldFilesBeside) {
    CloudRig c;
    c.signIn();
    c.open();
    // Saved as 0 and changed to 1 later, so finding 0 at the end proves that the restore wrote it.
    engine::Prefs::setInt("Control", 0);
    ASSERT_FALSE(engine::Prefs::hasKey("FirstOpenGoogle"));
    c.hold("Coin", 4321);
    c.box->saveGame();
    c.seconds(0.2f);
    // A record carrying a key of nobody's: it is not written.
    auto cloud = std::make_shared<UI::SerizalizeDataGame>();
    // A copy, so that the timer added below goes into the cloud record only and not into the one
    // the game is running on.
    cloud->gameinfo = SerializeGameDataBase::CloneData(c.game->_databaseInstanced);
    cloud->levelInfo = c.game->container;
    cloud->playerPrefInt = {{"Control", 0}, {"Stranger", 5}};
    // A timer of 600 s under a known key, used to check that timers come across with the record.
    auto free = std::make_shared<TimeCountDown>();
    free->key = "WheelFree";
    free->lastimeWheelFree = engine::DateTime::now();
    free->length = 600;
    cloud->gameinfo->timers.push_back(free);
    c.putCloud(c.record(cloud));

    c.hold("Coin", 7);
    engine::Prefs::setInt("Control", 1);
    engine::Prefs::setInt("FirstOpenGoogle", 3);  // set after the save: not in the record, left alone
    // The changed state is saved so that the file on disk differs from the cloud record. Its bytes
    // are what the kept copy must hold afterwards.
    c.game->SaveGame();
    c.seconds(0.2f);
    const std::string before = c.bytes(c.recordFile());
    // The lambda reads the cloud data back and hands it straight to `restore`. The read is
    // answered later, so time has to pass inside the lambda before the bytes can be returned.
    ASSERT_TRUE(BoxSetting::restore([&] {
        std::vector<std::uint8_t> d;
        bool got = false;
        engine::GameServices::readSavedGameData(
            *c.box->mySavedGame, [&](const engine::SavedGame&, const std::vector<std::uint8_t>& data,
                                     const std::string&) { d = data, got = true; });
        c.seconds(0.2f);
        EXPECT_TRUE(got);
        return d;
    }()));
    EXPECT_EQ(c.held("Coin"), 4321);
    // The run now counts down and gathers gift progress in the restored record.
    GameDataBaseInstance& restored = *c.game->Database();
    // The pointers are compared, not the values. The running timers must be the very objects in
    // the restored record, or their progress would be counted in copies that are never saved with
    // it.
    ASSERT_EQ(c.game->timer.size(), restored.timers.size());
    for (auto& t : c.game->timer)
        EXPECT_NE(std::find(restored.timers.begin(), restored.timers.end(), t), restored.timers.end());
    EXPECT_TRUE(GameDataBaseSupport::getTimer(restored.timers, "WheelFree"));
    // The gift module may be absent, and is checked only when there is one. It too must be an
    // object of the restored record.
    if (c.game->giftOnlineModule) {
        EXPECT_NE(std::find(restored.giftOnlineModules.begin(), restored.giftOnlineModules.end(),
                            c.game->giftOnlineModule),
                  restored.giftOnlineModules.end());
    }
    EXPECT_EQ(engine::Prefs::getInt("Control", 1), 0);
    EXPECT_EQ(engine::Prefs::getInt("FirstOpenGoogle", 0), 3);
    EXPECT_FALSE(engine::Prefs::hasKey("Stranger"));
    fs::path kept = c.recordFile();
    // The suffix is appended to the full name, giving `GameInfo.dat.beforeload`, so the old file
    // lies beside the new one.
    kept += ".beforeload";
    EXPECT_EQ(c.bytes(kept), before);
    // The value is read from the file as well, because the earlier check on the coins held only
    // covers the record in memory.
    EXPECT_EQ(SerializeGameDataBase::readFile<GameDataBaseInstance>(c.recordFile())
                  ->getComonItem("Coin")
                  ->Quantity(),
              4321);
}

TEST(BoxSettingCloud, LoadAsksFirstAndWithoutDataLoadsNothing) {
    CloudRig c;
    c.signIn();
    c.open();
    // `LoadGame` only raises the question. Nothing is read until the first button confirms it.
    c.box->LoadGame();
    auto& dialog = *c.overlay->hud->boxDialog;
    ASSERT_TRUE(dialog.sceneObject().activeSelf());
    EXPECT_EQ(dialog.content->text(),
              "Load game will lost currently data. Are you sure want to load saved data?");
    dialog.onButtonFunc1();
    // Nothing was saved in this test, so the confirmed load ends with this message.
    EXPECT_EQ(c.status->text(), "No data exist to load");
}
