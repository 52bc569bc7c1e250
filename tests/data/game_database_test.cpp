/*
 * Checks the content database from two sides. Small databases built by hand make scene ranges,
 * table order and wheel quantities easy to work out, while the real content pack is loaded to
 * confirm that items, registry ids and shop prices fit together. The pack's database is a single
 * cached object, so the tests that use it only read from it. The last test writes its own language
 * files to see when a text is translated again.
 */
#include "data/game_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "data/planes.h"
#include "data/shop.h"
#include "engine/l10n/localization.h"
#include "support/content_root.h"

using namespace VexaEngine::Space;

TEST(ContentDatabase, LevelScenesMapNamesAndTables) {
    GameDatabase db;
    // An entry covers the levels from its own number up to the one before the next entry: 5 is
    // still A, 6 is already B, and 40 stays with C because nothing follows. Level 0 comes before
    // the first entry and falls back to Zone1, as does an empty list.
    db.levelConfigScene = {{1, "A", 0}, {6, "B", 0}, {11, "C", 0}};
    for (auto [index, scene] : std::vector<std::pair<int, std::string>>{
             {0, "Zone1"}, {1, "A"}, {5, "A"}, {6, "B"}, {10, "B"}, {11, "C"}, {40, "C"}})
        EXPECT_EQ(db.LevelScene(index), scene) << index;
    GameDatabase empty;
    EXPECT_EQ(empty.LevelScene(7), "Zone1");

    db.mapInfos = {{1, LocalString("One"), LocalString("Z")}, {2, LocalString("Two"), LocalString("Z")}};
    EXPECT_EQ(db.getMapInfo(2).mapName.Value(), "Two");
    EXPECT_EQ(db.getMapInfo(9).mapName.Value(), "One") << "an unknown level gives the first entry";

    // Two separate definitions share the id X, so the returned address tells which table answered.
    BaseItemGame x1, x2, y;
    x1.itemID = "X";
    x2.itemID = "X";
    y.itemID = "Y";
    BaseItemTable first, second;
    first.cateGory = CategoryItem::CRAFT;
    first.info = {&x1};
    second.cateGory = CategoryItem::COMON;
    second.info = {&x2, &y};
    BaseItemTable third;
    third.cateGory = CategoryItem::CRAFT;
    third.info = {&y};
    db.tables = {&first, &second, &third};
    EXPECT_EQ(db.getItem("X"), &x1) << "all tables in order";
    // The category filter skips the first table, although it comes earlier and holds an X as well.
    EXPECT_EQ(db.getItem("X", CategoryItem::COMON), &x2);
    EXPECT_EQ(db.getItem("Y", CategoryItem::CRAFT), &y) << "later tables of the category are asked too";
    EXPECT_EQ(db.getItem("Z"), nullptr);
    // The two calls report a missing category differently: getAllItem gives nothing that may be
    // dereferenced, findItemsNameTable an empty list. Callers of getAllItem have to test the
    // result first.
    EXPECT_FALSE(db.getAllItem(CategoryItem::PLANE)) << "no table of the category: no array";
    EXPECT_TRUE(db.findItemsNameTable(CategoryItem::PLANE).empty());
    // Only the first CRAFT table is returned. Merging it with the third would give 2, so this call
    // covers less than getItem, which searches both.
    EXPECT_EQ(db.getAllItem(CategoryItem::CRAFT)->size(), 1u);
    EXPECT_TRUE(db.getMissionForLevel(3, 0).empty());
}

TEST(ContentDatabase, WheelSlotsInBothRules) {
    ItemWheelInfoConfig slot;
    slot.quantityStart = 4;
    slot.priceStep = 3;
    slot.CurrentLevel(2);
    // The default rule is linear: 4 + 3 * 2 = 10 at level 2.
    EXPECT_EQ(slot.Quantity(), 10);
    slot.algrothimTypeUpgrade = AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel;
    EXPECT_EQ(slot.Quantity(), 4) << "the default single step gives the start quantity";
    slot.priceDefines = {{0, 1}, {5, 2}, {10, 3}};
    // A step's first number is the last level it covers: levels 1 to 5 give 2, and from 6 on the
    // result is 3, also past the final step at 10. Level 0 falls into the first step, which yields
    // quantityStart, 4, and not the 1 written in it.
    for (auto [level, q] : std::vector<std::pair<int, int>>{{0, 4}, {1, 2}, {5, 2}, {6, 3}, {20, 3}}) {
        slot.CurrentLevel(level);
        EXPECT_EQ(slot.Quantity(), q) << level;
    }
    // A database that was never loaded already carries a full wheel setup from its defaults.
    GameDatabase db;
    ASSERT_EQ(db.itemWheelConfig.size(), 12u);
    EXPECT_FLOAT_EQ(db.itemWheelConfig[2].percent, 2.5f);
    EXPECT_EQ(db.configWheelGold.back(), 10000);
    EXPECT_FLOAT_EQ(db.timeWheelFree, 28800);
}

TEST(ContentDatabase, TheContentPackLoadsWholeAndOnce) {
    GameDatabase* db = GameDatabase::Instance();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(GameDatabase::Instance(), db);
    // Loading by name and folder gives the very object Instance holds, so a change made through
    // either is seen by both.
    EXPECT_EQ(VexaEngine::Tools::LoadAssets::loadAsset<GameDatabase>("GameDatabase", "Variants/Database/"),
              db);
    for (const char* id : {"Coin", "Crystal", "Energy", "Star", "TicketSpin", "BoxComon", "BoxElite",
                           "BoxSupreme", "PackStarter", "CraftPlane2", "CraftSpPlane3"})
        EXPECT_NE(db->getItem(id, CategoryItem::COMON), nullptr) << id;
    // An item's own category is not that of its table: Coin was just found among the COMON tables,
    // yet it calls itself COIN.
    EXPECT_EQ(db->getItem("Coin")->categoryItem, CategoryItem::COIN);
    EXPECT_EQ(db->getItem("Energy")->categoryItem, CategoryItem::ENERGY);
    // The comparison covers order as well as content, so rearranging the table breaks it.
    EXPECT_EQ(db->findItemsNameTable(CategoryItem::SP_PLANE),
              (std::vector<std::string>{"SpPlane1", "SpPlane2", "SpPlane3", "SpPlane4"}));
    EXPECT_GE(db->getAllItem(CategoryItem::SP_ITEM)->size(), 3u);
    EXPECT_EQ(db->LevelScene(7), "Zone2");
    ASSERT_EQ(db->dropMonyeconfig.size(), 15u);
    for (auto& level : db->dropMonyeconfig) EXPECT_EQ(level.infos.size(), 3u) << "one entry per difficulty";
    EXPECT_EQ(db->itemWheelConfig.size(), 12u);
    for (auto& slot : db->itemWheelConfig) EXPECT_TRUE(slot.item);
    ASSERT_TRUE(db->databaseDailyGift);
    EXPECT_EQ(db->databaseDailyGift->item.size(), 7u);
    ASSERT_TRUE(db->databaseGiftOnline);
    EXPECT_NE(DatabaseNotifyReward::Instance(), nullptr);
    EXPECT_EQ(DatabaseNotifyReward::Instance()->container.size(), 2u);
    EXPECT_EQ(db->getItem("Coin")->displayNameItem.Value(), "Coin") << "names are localisation terms";
    EXPECT_EQ(db->getMapInfo(7).ZoneName.Value(), "Red Nebula");
    auto* energy = db->getItem("Energy");
    ASSERT_TRUE(energy->limitModule);
    EXPECT_TRUE(energy->limitModule->isRestoreAble);
}

TEST(ContentDatabase, TheRegistryGivesEverySaveableAssetOneFixedId) {
    namespace fs = std::filesystem;
    VexaEngine::Tools::registerContentTypes();
    fs::path file = engine::Resources::root() / "Database/DatabaseReference.json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    nlohmann::json j = nlohmann::json::parse(in);
    const auto& refs = j["$template"]["components"][0]["references"];
    // Indexing a non-const json value inserts a missing key as null instead of throwing. A file
    // without these keys is therefore caught here, before the loop could pass over nothing.
    ASSERT_TRUE(refs.is_array());
    std::set<int> ids;
    std::set<std::string> assets;
    for (auto& r : refs) {
        int id = r["guid"].get<int>();
        EXPECT_GE(id, 0);
        EXPECT_LE(id, 999998);
        // insert reports false in second when the value was already there, which is how a
        // duplicate id or path is noticed.
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
        std::string path = r["asset"].get<std::string>();
        EXPECT_TRUE(assets.insert(path).second) << path << " registered twice";
        // An entry whose asset was moved or renamed fails here, because its registered path no
        // longer loads.
        EXPECT_NE(engine::Resources::load(path), nullptr) << path;
    }
    GameDatabase* db = GameDatabase::Instance();
    for (auto& table : db->tables) {
        // The loop above went from registry to content; this one goes the other way, so an item
        // added to a table without a registry entry is found too.
        auto items = table->getAllItem();
        ASSERT_TRUE(items);
        for (BaseItemGame* item : *items)
            EXPECT_TRUE(assets.count(item->resourcePath())) << item->itemID << " has no registry id";
    }
    EXPECT_TRUE(assets.count("Variants/Database/GameDatabase"));
}

TEST(ContentDatabase, ShopCataloguesPriceUpgradesByLevel) {
    auto* upgrade = VexaEngine::Tools::LoadAssets::LoadShop("UpgradePlane");
    ASSERT_NE(upgrade, nullptr);
    ShopItemInfo* entry = upgrade->getInfoItem("MainPlane1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->limitUpgrade, 80);
    EXPECT_EQ(entry->getPriceFirst(1), 150);
    EXPECT_EQ(entry->getPriceFirst(25), 2000);
    // A price is a list of alternatives, and each alternative is a list of things needed together.
    // The first index picks the way to pay, the second a part of it.
    Price late = entry->getPrice(41);
    ASSERT_EQ(late.size(), 2u) << "from level 40 on, coins or crystals";
    EXPECT_EQ(late[0][0].item->itemID, "Coin");
    EXPECT_EQ(late[1][0].item->itemID, "Crystal");
    auto* skills = VexaEngine::Tools::LoadAssets::LoadShop("UpgradeSkill");
    ASSERT_NE(skills, nullptr);
    Price skill = skills->items.at(0).getPrice(2);
    ASSERT_EQ(skill.size(), 2u) << "coins or crystals";
    // Each way to pay has two parts here: the currency at index 0 and the required item at index
    // 1.
    ASSERT_EQ(skill[0].size(), 2u);
    EXPECT_TRUE(skill[0][1].isRequire);
    ASSERT_EQ(skill[1].size(), 2u);
    EXPECT_EQ(skill[1][0].item->itemID, "Crystal");
    EXPECT_TRUE(skill[1][1].isRequire) << "the ticket is held, not spent";
    auto* main = VexaEngine::Tools::LoadAssets::LoadShop("MainShop");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getAllItemCateGoryID("Energy").size(), 1u);
    EXPECT_EQ(main->getInfoItem("Crystal")->FormartString(), "2000 coins");
}

TEST(LocalString, PlainTextOrTermTranslatedOnEveryRead) {
    engine::testing::ContentRoot root;
    root.write("Localization/English.json", R"({"terms": {"ui/yes": "Yes"}})");
    root.write("Localization/French.json", R"({"terms": {"ui/yes": "Oui"}})");
    // The same text as the term key, but without the term flag, so it is shown as written even
    // though a translation exists.
    LocalString plain("ui/yes");
    EXPECT_EQ(plain.Value(), "ui/yes");
    EXPECT_TRUE(plain.value.empty()) << "a plain text never touches value";
    plain.refresh();
    EXPECT_TRUE(plain.value.empty());
    LocalString term("ui/yes", true);
    EXPECT_EQ(term.Value(), "Yes");
    EXPECT_EQ(term.value, "Yes");
    ASSERT_TRUE(engine::Localization::setCurrentLanguage("French"));
    // Switching the language leaves the cached text alone. Code that reads value directly sees the
    // old language until refresh or Value runs.
    EXPECT_EQ(term.value, "Yes");
    term.refresh();
    EXPECT_EQ(term.value, "Oui");
    EXPECT_EQ(term.Value(), "Oui");
    // The current language is global and outlives this test, so it is set back to the one the
    // other tests expect.
    engine::Localization::setCurrentLanguage("English");
}
