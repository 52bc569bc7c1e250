/*
 * Pushes sample player records, level containers and cloud records through the save formatter and
 * checks what comes back, both as a text dump and as raw bytes. The write and read helpers each
 * build a new formatter, so two byte buffers can be compared without state from an earlier call. A
 * SaveWorld opens each test and clears the cached asset registry, because saved assets are stored
 * as registry ids and resolved through it on reading. Later tests go through the file layer and
 * check that a failed write or a damaged file leaves what is on disk alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_manager.h"
#include "data/data_support.h"
#include "engine/graph/flow_graph.h"
#include "support/save_sample.h"

using namespace VexaEngine::Space;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Uses a new formatter and an empty buffer for each call, which makes its result the reference
// that reused formatters and files on disk are compared with.
template <class T>
Bytes write(const std::shared_ptr<T>& root) {
    Bytes out;
    SerializeGameDataBase::Formatter f;
    SerializeGameDataBase::VxSerializeData(root, out, f);
    return out;
}

// T is the root type the caller expects. A stream with another root, or one that cannot be parsed,
// throws engine::FormatError instead of returning null.
template <class T>
std::shared_ptr<T> read(const Bytes& bytes) {
    SerializeGameDataBase::Formatter f;
    return SerializeGameDataBase::VxDeSerializeData<T>(bytes, f);
}

// Parses the stream into its class and object records without building save objects, so a test can
// look at what was written and not just at what the reader makes of it.
engine::NrbfDocument document(const Bytes& bytes) {
    return engine::readNrbf(bytes);
}

// Returns the first class record with exactly this name, or null. The pointer goes into
// doc.classes, so the document must be a named variable that outlives it; passing a temporary
// would leave it dangling.
const engine::NrbfClassInfo* classNamed(const engine::NrbfDocument& doc, const std::string& name) {
    for (auto& c : doc.classes)
        if (c.name == name) return &c;
    return nullptr;
}

// Binary mode keeps the bytes free of newline translation. A file that cannot be opened yields an
// empty vector, not an error.
Bytes fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces any earlier content. The stream is a temporary that closes at the end of the statement,
// so the bytes can be read back from the path as soon as this returns.
void putFile(const std::filesystem::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// A kind of statistics the formatter does not know.
struct UnsavedCounters : CollectionInfo {};

/// Saved data naming one asset of each kind the registry surrogates take.
struct Holder {
    engine::Ref<BaseItemGame> item;
    engine::Ref<GameDatabase> database;
    engine::Ref<Character> character;
    engine::Ref<engine::Sprite> sprite;

    // The tests are separate ifs, not a chain, so an object that matches several kinds would fill
    // several fields. Null, or an object of none of the four kinds, leaves them all empty. The
    // fields have base types while the object keeps its own, which is what lets a test see whether
    // the exact type is written.
    void set(engine::Object* o) {
        if (auto* i = dynamic_cast<BaseItemGame*>(o)) item = i;
        if (auto* d = dynamic_cast<GameDatabase*>(o)) database = d;
        if (auto* c = dynamic_cast<Character*>(o)) character = c;
        if (auto* s = dynamic_cast<engine::Sprite*>(o)) sprite = s;
    }
    // Gives the first filled field, in the same order as set. When a saved id could not be
    // resolved every field is empty and the result is null, which the lookup test relies on.
    engine::Object* get() const {
        if (item) return item.get();
        if (database) return database.get();
        if (character) return character.get();
        return sprite.get();
    }
};

std::shared_ptr<Holder> holding(engine::Object* o) {
    // A function-local static runs its initializer once, so Holder is described to the reflection
    // layer on the first call and not again. The tests that read a Holder call holding first, so
    // the description is in place by then.
    static bool registered = [] {
        engine::reflect::define<Holder>("SaveTest::Holder")
            .field("item", &Holder::item)
            .field("database", &Holder::database)
            .field("character", &Holder::character)
            .field("sprite", &Holder::sprite);
        return true;
    }();
    (void)registered;
    auto h = std::make_shared<Holder>();
    h->set(o);
    return h;
}

// Saves name the registry's assets; every test starts from the authored registry.
struct SaveWorld {
    data_test::DataFolder folder;
    engine::testing::World world;
    // Drops a registry pointer cached by an earlier test in the same process. Without this,
    // Instance() could return a registry from a scene that is gone.
    SaveWorld() { DatabaseReference::_instance = nullptr; }
    // The destructor body runs before the members are destroyed, so the cached pointer is cleared
    // while the world that may own the registry still exists.
    ~SaveWorld() { DatabaseReference::_instance = nullptr; }
};
}  // namespace

TEST(SaveFiles, RecordsRoundTripAndRewriteToTheSameBytes) {
    SaveWorld w;
    auto record = SaveSample::makeRecord();
    auto levels = SaveSample::makeLevels(12);
    auto cloud = SaveSample::makeCloud();

    Bytes a = write(record);
    EXPECT_GT(a.size(), 15000u);
    EXPECT_LT(a.size(), 30000u);
    auto back = read<GameDataBaseInstance>(a);
    ASSERT_TRUE(back);
    EXPECT_EQ(SaveSample::dump(*back), SaveSample::dump(*record));
    // Equal dumps show that the values survived. Equal bytes also cover how the graph is laid out
    // in the stream, such as the order of its records.
    EXPECT_EQ(write(back), a);
    // Compares addresses: the asset has to be found again through the registry, so a newly built
    // object with the same contents would fail here.
    EXPECT_EQ(back->items[0]->item.get(), record->items[0]->item.get()) << "assets come back as themselves";

    Bytes b = write(levels);
    auto levelsBack = read<LevelContainer>(b);
    ASSERT_TRUE(levelsBack);
    EXPECT_EQ(SaveSample::dump(*levelsBack), SaveSample::dump(*levels));
    EXPECT_EQ(write(levelsBack), b);

    Bytes c = write(cloud);
    auto cloudBack = read<UI::SerizalizeDataGame>(c);
    ASSERT_TRUE(cloudBack);
    EXPECT_EQ(SaveSample::dump(*cloudBack), SaveSample::dump(*cloud));
    EXPECT_EQ(write(cloudBack), c);

    // The cloud copy arrives as the stream's whole buffer, zeros after the message end included.
    c.resize(c.size() + 4096, 0);
    // The reader must stop at the end of the message, not at the end of the buffer. Since c has
    // grown, the byte comparison with it has to stay above the resize.
    auto padded = read<UI::SerizalizeDataGame>(c);
    ASSERT_TRUE(padded);
    EXPECT_EQ(SaveSample::dump(*padded), SaveSample::dump(*cloud));
}

TEST(SaveFiles, AFormatterUsedAgainWritesAndReadsAsAFreshOne) {
    SaveWorld w;
    auto record = SaveSample::makeRecord();
    auto levels = SaveSample::makeLevels(12);
    auto cloud = SaveSample::makeCloud();
    // What one formatter kept from a graph (its classes, its member plans) must not leak into the next.
    SerializeGameDataBase::Formatter f;
    // Round 0 shows whether one kind of graph disturbs the next. Round 1 writes again after the
    // same formatter has also read, so state left by reading would show up as different bytes.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Bytes r, l, c;
        SerializeGameDataBase::VxSerializeData(record, r, f);
        SerializeGameDataBase::VxSerializeData(levels, l, f);
        SerializeGameDataBase::VxSerializeData(cloud, c, f);
        EXPECT_EQ(r, write(record));
        EXPECT_EQ(l, write(levels));
        EXPECT_EQ(c, write(cloud));
        EXPECT_EQ(SaveSample::dump(*SerializeGameDataBase::VxDeSerializeData<UI::SerizalizeDataGame>(c, f)),
                  SaveSample::dump(*cloud));
        EXPECT_EQ(SaveSample::dump(*SerializeGameDataBase::VxDeSerializeData<GameDataBaseInstance>(r, f)),
                  SaveSample::dump(*record));
    }
}

// The cloud record holds both a player record and a level container, so one document contains all
// the classes in the table.
TEST(SaveFiles, ClassesCarryTheirSavedMembersInOrderAndNothingElse) {
    SaveWorld w;
    auto cloud = SaveSample::makeCloud();
    engine::NrbfDocument doc = document(write(cloud));
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        V members;
    };
    // The vectors are compared whole, so the order and number of members count as well as their
    // names. Spellings such as calimedIndex are the names in the stream; correcting one here fails
    // the test. The last four entries are assets, which are written with a single path member in
    // place of their own fields.
    const Case cases[] = {
        {"VexaEngine.Space.GameDataBaseInstance",
         {"planes",
          "spPlanes",
          "selectedMainPlane",
          "selectedSupportPlane1",
          "selectedSupportPlane2",
          "lastPlayStage",
          "currentLevelWheel",
          "currentExpWheel",
          "lastimeWheelFree",
          "lastOnline",
          "lastInGameTime",
          "idNotifySchedule",
          "lastGoldWheel",
          "firstOnline",
          "firstTimeGame",
          "currentWheelToday",
          "collectionInfo",
          "collectionDailyInfo",
          "missionContainerInfo",
          "packageInfo",
          "timers",
          "items",
          "giftOnlineModules",
          "dailyGiftModules",
          "CacheSelectedMainPlane",
          "CacheSelectedSpPlane"}},
        {"Pos", {"x", "y"}},
        {"VexaEngine.Space.CollectionInfo",
         {"enemySmall", "enemyMedium", "enemyMiniBoss", "enemyBoss", "coinTaken", "coinUsed", "crystalUsed",
          "winCount", "spinTime", "watchADS", "openBoxElite", "openBoxCommon", "openBoxSuper",
          "upgradeMainCount", "upgradeSpCount", "passHard", "passSuperHard", "passNormal"}},
        {"VexaEngine.Space.CollectionDailyInfo",
         {"time", "enemySmall", "enemyMedium", "enemyMiniBoss", "enemyBoss", "coinTaken", "coinUsed",
          "crystalUsed", "winCount", "spinTime", "watchADS", "openBoxElite", "openBoxCommon", "openBoxSuper",
          "upgradeMainCount", "upgradeSpCount", "passHard", "passSuperHard", "passNormal"}},
        {"VexaEngine.Space.TimeCountDown", {"key", "lastimeWheelFree", "length"}},
        {"VexaEngine.Space.PackageInfo", {"status", "timeStart", "timeEnd", "version"}},
        {"VexaEngine.Space.UI.GiftOnlineModule", {"id", "onlineTime", "calimedIndex", "DateInYear"}},
        {"VexaEngine.Space.UI.DailyGiftModule", {"id", "currentDay", "lastDate", "lastDateAds"}},
        {"VexaEngine.Space.PlaneInfoConfig", {"info", "upgradeSkill", "upgradeExtraAbility", "currentLevel"}},
        {"VexaEngine.Space.SupportPlaneInfoConfig",
         {"info", "upgradeSkill", "upgradeExtraAbility", "currentLevel"}},
        {"VexaEngine.Space.BaseItemGameInstanced", {"item", "quantity", "isFree", "beforeQuantity"}},
        {"VexaEngine.Space.MissionContainerInfo", {"dailyMission", "mainMission"}},
        {"VexaEngine.Space.MissionDailyModule", {"dateOfYear", "missionProcessing"}},
        {"VexaEngine.Space.MissionModule", {"IDMission", "missions"}},
        {"VexaEngine.Space.MissionItemInstanced",
         {"mission", "process", "claimed", "currentLevel", "rewards"}},
        {"VexaEngine.Space.RewardInfo", {"item", "quantity"}},
        {"VexaEngine.Space.LevelContainer", {"levels"}},
        {"VexaEngine.Space.LevelInfoInstance", {"level", "hard", "isLocked", "isPassed", "infos"}},
        {"VexaEngine.Space.LevelInfo", {"missions", "score"}},
        {"VexaEngine.Space.UI.SerizalizeDataGame",
         {"gameinfo", "levelInfo", "playerPrefInt", "playerPrefstring"}},
        {"VexaEngine.Space.SkillInfo", {"path"}},
        {"VexaEngine.Space.PlaneInfo", {"path"}},
        {"VexaEngine.Space.MissionItem", {"path"}},
        {"VexaEngine.Space.ItemPackage", {"path"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::NrbfClassInfo* info = classNamed(doc, c.name);
        // An ASSERT leaves the whole test, so the first missing class hides the cases after it,
        // while a wrong member list below is reported and the loop goes on.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->memberNames, c.members);
    }
    const engine::NrbfClassInfo* status = nullptr;
    for (auto& c : doc.classes)
        for (std::size_t i = 0; i < c.memberNames.size(); ++i)
            if (c.name == "VexaEngine.Space.PackageInfo" && c.memberNames[i] == "status") status = &c;
    ASSERT_TRUE(status);
    // Index 0 fits because the table above pins status as the first member of PackageInfo. The
    // check is that the member's type is recorded under its own class name.
    EXPECT_EQ(status->memberTypes[0].className, "VexaEngine.Space.StatusPackage");
}

TEST(SaveFiles, ReadingRunsNoConstructorSoUnsavedMembersComeBackZero) {
    SaveWorld w;
    auto record = SaveSample::makeRecord();
    auto back = read<GameDataBaseInstance>(write(record));
    ASSERT_TRUE(back);
    auto& mission = back->missionContainerInfo->mainMission->missions[0];
    // Three values tell the outcomes apart: 5 would mean the member was saved, 1 that the
    // constructor ran, and 0 that neither happened.
    EXPECT_EQ(record->missionContainerInfo->mainMission->missions[0]->limitLevel, 5);
    EXPECT_EQ(mission->limitLevel, 0) << "the constructor's 1 is not run";
    EXPECT_EQ(mission->moduleID, "");
    EXPECT_FALSE(mission->blackBoard);
    EXPECT_EQ(back->missionContainerInfo->mainMission->weight, 0);
    EXPECT_EQ(back->items[0]->changeQuantity, 0);
    EXPECT_EQ(back->planes[0]->limitUpgrade, 0);

    auto levels = SaveSample::makeLevels(6);
    auto levelsBack = read<LevelContainer>(write(levels));
    ASSERT_TRUE(levelsBack);
    auto& passed = levelsBack->levels[0];
    ASSERT_TRUE(passed->isPassed);
    // LevelInfo saves missions and score, as the class table shows. The source must hold a
    // non-zero goldTaken, here 900, or the zero read back would prove nothing.
    EXPECT_EQ(levels->levels[0]->infos->goldTaken, 900);
    EXPECT_EQ(passed->infos->goldTaken, 0);
    EXPECT_FALSE(passed->infos->inputConfig);

    // A deep copy of a mission module keeps its id and missions only.
    auto module = SaveSample::module("daily", 3);
    // The variable and the condition are filled in so that finding them empty in the copy shows
    // they were dropped, not that they were unset from the start.
    module->VariableDict["Goal"] = engine::serial::AnyValue(30);
    module->condition = std::make_shared<engine::graph::FlowGraph>();
    auto copy = SerializeGameDataBase::CloneData(module);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->IDMission, "daily");
    ASSERT_EQ(copy->missions.size(), 3u);
    // The mission entries are new objects, but the asset each one names is shared with the source.
    // Changing an entry in the copy leaves the original entry alone; changing the asset would
    // affect both.
    EXPECT_NE(copy->missions[0], module->missions[0]);
    EXPECT_EQ(copy->missions[0]->mission.get(), module->missions[0]->mission.get());
    EXPECT_FALSE(copy->condition);
    EXPECT_EQ(copy->weight, 0);
    EXPECT_TRUE(copy->VariableDict.empty());
}

TEST(SaveFiles, EachRegistrySurrogateWritesItsExactTypeAsAPathRecord) {
    SaveWorld w;
    DatabaseReference* registry = DatabaseReference::Instance();
    ASSERT_TRUE(registry);
    // This character and the sprite below are made at run time, so the authored registry cannot
    // list them. They get an id while being written, and reading finds them by that id in the same
    // registry.
    auto& character = w.world.add<Character>("Ship");
    auto texture = std::make_shared<engine::Texture>(4, 4);
    auto sprite = engine::Sprite::create(texture);

    // The table keeps raw pointers, so the sprite's shared pointer and the world must stay alive
    // until the loop has finished.
    struct Case {
        const char* className;
        engine::Object* asset;
    };
    const Case cases[] = {
        {"VexaEngine.Space.AbilityInfo", SaveSample::asset<AbilityInfo>("Variants/Database/Abilities/Hp")},
        {"VexaEngine.Space.PlaneInfo", SaveSample::asset<PlaneInfo>("Variants/Database/Planes/MainPlane1")},
        {"VexaEngine.Space.BaseItemGame", SaveSample::asset<BaseItemGame>("Variants/Database/Items/Coin")},
        {"VexaEngine.Space.MissionItem",
         SaveSample::asset<MissionItem>("Variants/Database/Missions/MissionSpin")},
        {"VexaEngine.Space.SkillInfo", SaveSample::asset<SkillInfo>("Variants/Database/Skills/SkillLaser")},
        {"VexaEngine.Space.GameDatabase", SaveSample::asset<GameDatabase>("Variants/Database/GameDatabase")},
        {"VexaEngine.Space.Character", &character},
        {"engine.Sprite", sprite.get()},
        {"VexaEngine.Space.ItemGame",
         SaveSample::asset<ItemGame>("Variants/Database/SupportItems/ItemShield")},
        {"VexaEngine.Space.ItemPackage", SaveSample::asset<ItemPackage>("Variants/Database/Items/BoxComon")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        Bytes bytes = write(holding(c.asset));
        engine::NrbfDocument doc = document(bytes);
        // Looks for the asset's own class, not the type of the field holding it: ItemShield sits
        // in a BaseItemGame field but must be recorded as ItemGame.
        const engine::NrbfClassInfo* info = classNamed(doc, c.className);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->memberNames, std::vector<std::string>{"path"});
        // The id is stored as text, not as an integer, which is why the search further down goes
        // through the string objects.
        EXPECT_EQ(info->memberTypes[0].binaryType, engine::NrbfBinaryType::String);
        auto back = read<Holder>(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->get(), c.asset) << "the very same asset";
    }
    // The authored id of the laser skill is what the stream holds.
    auto entry = std::make_shared<BaseItemGameInstanced>(
        SaveSample::asset<SkillInfo>("Variants/Database/Skills/SkillLaser"), 3);
    engine::NrbfDocument doc = document(write(entry));
    bool found = false;
    // The kind is tested first, so textOf is called for string objects and no others.
    for (auto& o : doc.objects)
        if (o.kind == engine::NrbfObjectKind::String && doc.textOf(o) == "716041") found = true;
    EXPECT_TRUE(found);
}

TEST(SaveFiles, LookupsMatchTheExactTypeAndTheExactIdText) {
    SaveWorld w;
    // The registry must be in the scene before Instance() is first called, because the result is
    // cached and one added later would not be picked up.
    auto& registry = w.world.add<DatabaseReference>("Registry");
    auto* shield = SaveSample::asset<ItemGame>("Variants/Database/SupportItems/ItemShield");
    auto* coin = SaveSample::asset<BaseItemGame>("Variants/Database/Items/Coin");
    registry.references = {{17, shield}, {4, coin}};
    ASSERT_EQ(DatabaseReference::Instance(), &registry) << "a registry in the scene serves first";
    EXPECT_EQ(registry.getAsset<ItemGame>("17"), shield);
    // Id 17 exists, but its asset is an ItemGame. Asking for the base type gives null even though
    // the pointer would convert.
    EXPECT_EQ(registry.getAsset<BaseItemGame>("17"), nullptr) << "a base type does not match";
    // As a number 017 would equal 17, so this shows that ids are compared as text.
    EXPECT_EQ(registry.getAsset<ItemGame>("017"), nullptr);
    EXPECT_EQ(registry.getAsset<BaseItemGame>("4"), coin);
    EXPECT_EQ(registry.getAsset<BaseItemGame>("5"), nullptr);
    EXPECT_EQ(registry.getUnique(shield), "17");
    EXPECT_TRUE(registry.existID(4));
    EXPECT_FALSE(registry.existID(5));

    // An asset the registry lacks gets a fresh id for this run.
    auto* bomb = SaveSample::asset<ItemGame>("Variants/Database/SupportItems/ItemBomb");
    // getUnique also registers: the bomb is appended under a new id, which takes the list from 2
    // entries to 3. The second call must return the same id without adding a fourth.
    std::string id = registry.getUnique(bomb);
    int value = std::stoi(id);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 999999);
    EXPECT_NE(value, 17);
    EXPECT_EQ(registry.getUnique(bomb), id);
    EXPECT_EQ(registry.references.size(), 3u);

    // A saved id this registry does not know reads back as none.
    Bytes bytes = write(holding(bomb));
    // The stream was written while the bomb was registered. Removing the last entry, which is the
    // bomb's, leaves its id in the bytes with nothing to resolve it, and reading must then give an
    // empty reference, not an exception.
    registry.references.pop_back();
    auto back = read<Holder>(bytes);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->get());
}

TEST(SaveFiles, TheAuthoredRegistryIsCopiedIntoTheSceneAndRunTimeIdsStayThere) {
    SaveWorld w;
    DatabaseReference* registry = DatabaseReference::Instance();
    ASSERT_TRUE(registry);
    EXPECT_TRUE(registry->sceneObject().scene()) << "a scene copy, not the template";
    EXPECT_EQ(DatabaseReference::Instance(), registry);
    EXPECT_EQ(registry->getAsset<SkillInfo>("716041"),
              SaveSample::asset<SkillInfo>("Variants/Database/Skills/SkillLaser"));
    // The template is a shared resource. If run-time ids were added to it instead of the scene's
    // copy, they would carry over to any registry copied from it later.
    auto* authored = engine::Resources::load<DatabaseReference>("Database/DatabaseReference");
    // Taken before getUnique adds the character. The copy must then have one entry more than this
    // and the template the same number.
    std::size_t before = authored->references.size();
    registry->getUnique(&w.world.add<Character>("Ship"));
    EXPECT_EQ(registry->references.size(), before + 1);
    EXPECT_EQ(authored->references.size(), before);
}

TEST(SaveFiles, AnItemWithoutASurrogateIsSavedWithoutItsItem) {
    SaveWorld w;
    auto record = std::make_shared<GameDataBaseInstance>();
    auto* unlock = SaveSample::asset<UnlockItem>("Variants/Database/Items/UnlockMainPlane2");
    auto* coin = SaveSample::asset<BaseItemGame>("Variants/Database/Items/Coin");
    // The entry for the unlock item comes first so that the empty one it turns into lies in the
    // path of the lookups below.
    record->items = {std::make_shared<BaseItemGameInstanced>(unlock, 1),
                     std::make_shared<BaseItemGameInstanced>(coin, 50)};
    auto back = read<GameDataBaseInstance>(write(record));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), 2u);
    // An asset type without a surrogate does not fail the save. Its entry stays in the list with
    // an empty item, so code walking items after a load must expect that.
    EXPECT_FALSE(back->items[0]->item);
    EXPECT_EQ(back->items[1]->item.get(), coin);
    EXPECT_EQ(back->getComonItem("Coin")->quantity, 50);
    // Looking up an item the record lacks adds an entry for it. The list starts with 2, loses the
    // empty entry and gains the new one, so the size is 2 again, with the coin moved to index 0.
    back->getComonItem("Crystal");
    ASSERT_EQ(back->items.size(), 2u) << "a lookup that walks past the entry drops it";
    EXPECT_EQ(back->items[0]->item.get(), coin);
}

TEST(SaveFiles, DamagedStreamsAndAWrongRootAreClearErrors) {
    SaveWorld w;
    Bytes good = write(SaveSample::makeRecord());
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    Bytes flipped = good;
    flipped[0] ^= 0x80;  // the header's record type
    Bytes lengthFlipped = good;
    lengthFlipped[good.size() / 3] ^= 0xff;
    Bytes level = write(SaveSample::makeLevels(3));
    struct Case {
        const char* name;
        // A reference, so each buffer has to be a named local that outlives the table.
        const Bytes& bytes;
        const char* says;
    };
    const Bytes empty;
    // Each text is a part of the expected message. The truncated case leaves out the position
    // because that depends on the size of the record.
    const Case cases[] = {
        {"empty", empty, "offset 0"},
        {"truncated", truncated, "offset"},
        {"flipped header", flipped, "offset 0"},
        {"wrong root", level,
         "root is VexaEngine.Space.LevelContainer, not VexaEngine.Space.GameDataBaseInstance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Reaching the next line means the damage went unnoticed. An exception of another type
            // is not caught here and fails the test.
            read<GameDataBaseInstance>(c.bytes);
            ADD_FAILURE() << "read without an error";
        } catch (const engine::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // A flip anywhere either reads or is a FormatError; nothing else happens.
    for (std::size_t i = 0; i < good.size(); i += 13) {
        Bytes b = good;
        b[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
        try {
            read<GameDataBaseInstance>(b);
        } catch (const engine::FormatError&) {
        }
    }
}

TEST(SaveFiles, LevelFileIsMadeWhenMissingAndEachSaveHoldsExactlyTheNewMessage) {
    SaveWorld w;
    std::filesystem::path file = w.folder.dir.path() / "level_container.dat";
    // The second argument says whether a missing file may be made. With false the load returns
    // null and leaves the folder as it was.
    EXPECT_FALSE(GameManager::LoadFile<LevelContainer>("level_container.dat", false));
    EXPECT_FALSE(std::filesystem::exists(file));

    auto made = GameManager::LoadFile<LevelContainer>("level_container.dat", true);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->levels.empty());
    ASSERT_TRUE(std::filesystem::exists(file));
    // Loading with false shows that the file just made is a complete message and not merely an
    // empty placeholder.
    auto again = GameManager::LoadFile<LevelContainer>("level_container.dat", false);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->levels.empty());

    // A smaller container over a larger file: the file holds the new message and nothing after it.
    GameManager::SaveFile("level_container.dat", SaveSample::makeLevels(30));
    auto big = std::filesystem::file_size(file);
    auto small = SaveSample::makeLevels(10);
    GameManager::SaveFile("level_container.dat", small);
    EXPECT_LT(std::filesystem::file_size(file), big);
    // Loading alone might miss leftovers from the larger file, since the reader accepts bytes
    // after the message end. Comparing the whole file does not.
    EXPECT_EQ(fileBytes(file), write(small));
    auto loaded = GameManager::LoadFile<LevelContainer>("level_container.dat", false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(SaveSample::dump(*loaded), SaveSample::dump(*small));

    // None is written as a new, empty container.
    GameManager::SaveFile<LevelContainer>("level_container.dat", nullptr);
    EXPECT_TRUE(GameManager::LoadFile<LevelContainer>("level_container.dat", false)->levels.empty());
}

TEST(SaveFiles, AFailedWriteKeepsThePreviousFileAndIsReported) {
    SaveWorld w;
    std::filesystem::path file = w.folder.dir.path() / "GameInfo.dat";
    auto record = SaveSample::makeRecord();
    SerializeGameDataBase::writeFile(file, record);
    Bytes before = fileBytes(file);
    // The file's place is taken by a folder that cannot be replaced.
    std::filesystem::path blocked = w.folder.dir.path() / "blocked.dat";
    // The inner folder makes blocked.dat a non-empty directory, which a plain remove cannot
    // delete.
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_THROW(SerializeGameDataBase::writeFile(blocked, record), engine::ContentError);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));

    // A graph that cannot be written leaves the file alone as well.
    auto bad = SaveSample::makeRecord();
    // The pointer converts to CollectionInfo, so this compiles, but the object's actual type is
    // unknown to the formatter. The write fails on the graph with FormatError, where the blocked
    // path failed with ContentError.
    bad->collectionInfo = std::make_shared<UnsavedCounters>();
    EXPECT_THROW(SerializeGameDataBase::writeFile(file, bad), engine::FormatError);
    EXPECT_EQ(fileBytes(file), before);
}

TEST(SaveFiles, DamagedFilesAreReportedWithTheirName) {
    SaveWorld w;
    std::filesystem::path file = w.folder.dir.path() / "level_container.dat";
    Bytes good = write(SaveSample::makeLevels(4));
    // Keeps the first 40 bytes, which needs the full message to be at least that long.
    putFile(file, Bytes(good.begin(), good.begin() + 40));
    try {
        // Passing true matters: a damaged file must not be treated as a missing one, or the load
        // would put an empty container over the player's data.
        GameManager::LoadFile<LevelContainer>("level_container.dat", true);
        ADD_FAILURE() << "read a truncated file";
    } catch (const engine::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(fileBytes(file).size(), 40u) << "a damaged file is not replaced by the load";
}
