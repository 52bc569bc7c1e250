/*
 * Covers the plane records a player owns and the shared plane, skill and stat definitions they
 * point to. An owned record keeps levels and upgrades and pushes them into the definitions, so a
 * value read from a definition depends on the record that last updated it. The early tests use
 * small planes built in code, while the last two load real and temporary content to check that the
 * same types can be read from data.
 */
#include "data/planes.h"

#include <gtest/gtest.h>

#include "core/load_assets.h"
#include "data/data_support.h"
#include "data/game_database.h"
#include "engine/serial/codec.h"
#include "support/content_root.h"

using namespace VexaEngine::Space;
using data_test::Recorder;

namespace {
/// A plane with two skills (A from level 1, B from level 5) and one table-rule stat of +10 per level.
struct Fixture {
    // The plane's slots and its stat point at these members, so a fixture has to outlive the
    // records built on it and must not be copied: a copy's plane would still point into the
    // original.
    SkillInfo a, b;
    AbilityInfo damage;
    PlaneInfo plane;
    Fixture() {
        a.itemID = "A";
        b.itemID = "B";
        damage.itemID = "Damage";
        SkillInfoInstance sa, sb;
        sa.info = &a;
        sa.requireLevelUnlock = 1;
        sb.info = &b;
        sb.requireLevelUnlock = 5;
        plane.skills = {sa, sb};
        AbilityConfig stat;
        stat._ability = &damage;
        stat.algrothimTypeUpgrade = AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel;
        // With no start value set, the stat is simply 10 times the level.
        stat.priceDefines = {{1, 10}};
        plane.currentAbility = {stat};
        plane.upgradeIncreaseRate = UnitDefineLevel(150);
    }
};
}  // namespace

TEST(Planes, RaisingTheLevelUnlocksSkillsAndRaisesMissionDirtyOnce) {
    Fixture f;
    PlaneInfoConfig owned;
    owned.info = &f.plane;
    owned.currentLevel = 3;
    owned.upgradeSkill = {{"A", 2}};
    Recorder<MessageGamePlayEvent> messages;
    // Going from 3 to 5 reaches the level of slot B, which the record did not list yet. The second
    // call with the same level changes nothing and so sends no message.
    owned.CurrentLevel(5);
    EXPECT_EQ(owned.upgradeSkill.at("B"), 0) << "the slot that opens at 5 is added at level 0";
    EXPECT_EQ(owned.upgradeSkill.at("A"), 2);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0]._message, "MissionDirty");
    owned.CurrentLevel(5);
    EXPECT_EQ(messages.seen.size(), 1u);
    // The new level went into the shared plane definition, not just into the owned record.
    EXPECT_EQ(f.plane.currentAbility[0].currentLevel, 5);
    EXPECT_TRUE(f.plane.skills[1].isEnabled());

    PlaneInfo* info = owned.Info();
    EXPECT_EQ(info, &f.plane);
    // Info() does more than return the pointer: skill A goes to 2 here only because the record was
    // read through it. Taking the definition directly would leave older skill levels in place.
    EXPECT_EQ(f.a.CurrentLevel(), 2) << "reading through the record pushes its skill levels";
    EXPECT_EQ(f.b.CurrentLevel(), 0);
}

TEST(Planes, CriticalUpgradesAddTheirShareOfTheNormalGain) {
    Fixture f;
    PlaneInfoConfig owned;
    owned.info = &f.plane;
    owned.currentLevel = 8;
    owned.upgradeExtraAbility = {{"Damage", {4, 7}}};
    owned.ExtraInfo();
    // The two entries for Damage add 5 each, half of the normal gain of 10, which fits an increase
    // rate of 150 read as a percentage.
    EXPECT_EQ(f.plane.currentAbility[0].ExtraDamage, 10);
    EXPECT_EQ(f.plane.currentAbility[0].CurrentUnit(), 80 + 10);
    EXPECT_EQ(owned.getNextStepAbilityUpgrade("Damage"), 10);
    // A stat the plane does not have yields 0 instead of an error.
    EXPECT_EQ(owned.getNextStepAbilityUpgrade("Hp"), 0);
}

TEST(Planes, RankAndRankThresholds) {
    PlaneInfo plane;
    PlaneInfoConfig owned;
    owned.info = &plane;
    struct Case {
        int level, rank;
        bool max;
    };
    // Ranks change just above 40 and 60, not at them: 40 is still rank 0 and 41 is rank 1. A level
    // is at its maximum at 20, 40 and 60, where a rank-up is due, and also at 61, past the last
    // threshold.
    for (Case c : {Case{20, 0, true}, Case{21, 0, false}, Case{40, 0, true}, Case{41, 1, false},
                   Case{59, 1, false}, Case{60, 1, true}, Case{61, 2, true}, Case{10, 0, false}}) {
        owned.currentLevel = c.level;
        EXPECT_EQ(owned.Rank(), c.rank) << c.level;
        EXPECT_EQ(owned.isMax(), c.max) << c.level;
    }
}

TEST(Planes, DefaultRecordsAndCaps) {
    Fixture f;
    PlaneInfoConfig main = PlaneInfoConfig::CloneDefault(&f.plane, 1);
    EXPECT_EQ(main.currentLevel, 1);
    // A default record gives both skills level 1, even B, whose slot opens at 5. A slot opened by
    // raising the level starts at 0 instead.
    EXPECT_EQ(main.upgradeSkill, (std::map<std::string, int>{{"A", 1}, {"B", 1}}));
    EXPECT_EQ(main.LimitUpgrade(), 80);
    main.LimitUpgrade(30);
    EXPECT_EQ(main.LimitUpgrade(), 30);
    SupportPlaneInfoConfig sp = SupportPlaneInfoConfig::CloneDefaultSp(&f.plane);
    EXPECT_EQ(sp.currentLevel, 20);
    EXPECT_EQ(sp.upgradeSkill.size(), 2u);
    // Reads the stored field, not the LimitUpgrade() getter used for the main plane above.
    EXPECT_EQ(sp.limitUpgrade, 0);

    SkillInfoInstance slot;
    slot.limitUpgrade = 10;
    EXPECT_EQ(slot.LimitUpgrade(), 10);
    slot.LimitUpgrade(5);
    EXPECT_EQ(slot.LimitUpgrade(), 5);
}

TEST(Planes, SkillValuesAndDescriptionFollowTheSkillLevel) {
    engine::testing::ContentRoot root;
    root.write(
        "Localization/English.json",
        R"({"terms": {"skill/desc": "Deals $Damage damage for $Duration s. $Missing stays, $Damage, too."}})");
    SkillInfo skill;
    // The second argument makes the text a key to look up in the localisation file written above.
    skill.descriptionItem = LocalString("skill/desc", true);
    skill.duration.algrothimTypeUpgrade = AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel;
    skill.duration.startUnit = 3;
    skill.duration.unitDefines = {{2, 1}};
    UnitDefineLevel damage(100);
    damage.stepUnit = 25;
    skill.VariableDict["Damage"] = engine::serial::AnyValue(damage);
    skill.CurrentLevel(4);
    // The start of 3 plus 1 for each of the levels 2, 3 and 4 gives 6.
    EXPECT_FLOAT_EQ(skill.Duration(), 6);
    EXPECT_EQ(skill.VariableDict["Damage"].as<UnitDefineLevel>()->CurrentLevel(), 4) << "level values follow";
    // Every occurrence of a known piece is replaced, also inside a longer piece ("$Damage,").
    EXPECT_EQ(skill.Desc(), "Deals 200 damage for 6 s. $Missing stays, 200, too.");
    EXPECT_FLOAT_EQ(*skill.VariableDict["Duration"].as<float>(), 6);
}

TEST(Planes, ContentPlanesCarryTheirStatsAndBoosterTables) {
    auto* db = GameDatabase::Instance();
    ASSERT_NE(db, nullptr);
    auto* plane = dynamic_cast<PlaneInfo*>(db->getItem("MainPlane1", CategoryItem::PLANE));
    ASSERT_NE(plane, nullptr);
    PlaneInfoConfig owned = PlaneInfoConfig::CloneDefault(plane, 6);
    PlaneInfo* info = owned.Info();
    for (const char* id : {"Hp", "Defense", "Damage", "LuckyRate"})
        EXPECT_NE(info->ability(id), nullptr) << id;
    EXPECT_EQ(info->ability("Hp")->CurrentUnit(), 145);
    EXPECT_EQ(info->speedBoosters, (std::vector<float>{0.2f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(info->damageBoosters.size(), 6u);
    EXPECT_FALSE(info->skills.empty());
    // The content has no MainPlane4, so code must not build these ids by counting up.
    EXPECT_EQ(PlaneInfoConfig::planes(),
              (std::vector<std::string>{"MainPlane1", "MainPlane2", "MainPlane3", "MainPlane5"}));
    for (int n = 1; n <= 4; ++n) {
        auto* sp =
            dynamic_cast<PlaneInfo*>(db->getItem("SpPlane" + std::to_string(n), CategoryItem::SP_PLANE));
        ASSERT_NE(sp, nullptr);
        EXPECT_NE(sp->ability("SpeedFire"), nullptr);
    }
}

TEST(Planes, EditorRecordsLoadFromContent) {
    // Types are registered before loading because the files name their classes in "$type".
    VexaEngine::Tools::registerContentTypes();
    engine::testing::ContentRoot root;
    root.write("Planes/Falcon.json", R"({"$type": "VexaEngine::Space::PlaneInfo", "itemID": "Falcon"})");
    root.write("Planes/Falcon2.json", R"({"$type": "VexaEngine::Space::PlaneInfo", "itemID": "Falcon2"})");
    root.write("Skills/Burst.json", R"({"$type": "VexaEngine::Space::SkillInfo", "itemID": "Burst"})");
    root.write("Editor/Board.json", R"({"$type": "VexaEngine::Space::VxBlackBoardVar",
        "abc": {"info": "Skills/Burst", "requireLevelUnlock": 4, "skillBlackBoard": {"power": 3}}})");
    root.write("Editor/Loader.json", R"({"$template": {"name": "Loader", "components": [
        {"$type": "VexaEngine::Space::SkillLoader", "pInfo": "Planes/Falcon", "pInfoClone": "Planes/Falcon2"},
        {"$type": "VexaEngine::Space::AbilityContainer", "abilities": [{"startUnit": 7, "priceStep": 2}]}]}})");

    auto* board = engine::Resources::load<VxBlackBoardVar>("Editor/Board");
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->abc.info);
    // References in the content are paths without the .json ending, and loading turns them into
    // the objects themselves.
    EXPECT_EQ(board->abc.info->itemID, "Burst");
    EXPECT_EQ(board->abc.requireLevelUnlock, 4);
    EXPECT_EQ(board->abc.skillBlackBoard.at("power").toString(), "3");

    engine::testing::World world;
    auto* loaderTemplate = engine::Resources::load<engine::SceneObject>("Editor/Loader");
    ASSERT_NE(loaderTemplate, nullptr);
    engine::SceneObject& loader = engine::instantiate(*loaderTemplate);
    world.step();
    auto* skills = loader.getComponent<SkillLoader>();
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(skills->pInfo->itemID, "Falcon");
    EXPECT_EQ(skills->pInfoClone->itemID, "Falcon2");
    // The lookup uses the base class on purpose: it must find the ability holder without knowing
    // its concrete type.
    auto* container = loader.getComponent<VexaReflectionSupport::VxComponentSerialize>();
    ASSERT_NE(container, nullptr) << "the ability holder is a serialised component";
    auto* abilities = dynamic_cast<AbilityContainer*>(container);
    ASSERT_NE(abilities, nullptr);
    ASSERT_EQ(abilities->abilities.size(), 1u);
    // A linear stat: 7 + 3 * 2 = 13.
    EXPECT_EQ(abilities->abilities[0].getUnitAtLevel(3), 13);

    // This type is read straight through its codec from inline JSON, with no content file of its
    // own. The plane reference is still resolved from the content root.
    const engine::serial::Codec* codec = engine::serial::findCodec(typeid(PlaneInfoToCoppy));
    ASSERT_NE(codec, nullptr);
    engine::serial::ReadContext context("preset");
    PlaneInfoToCoppy preset;
    codec->read(context, nlohmann::json::parse(R"({"attachMentPos": [1, 2, 3], "info": "Planes/Falcon"})"),
                &preset);
    EXPECT_EQ(preset.attachMentPos, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(preset.info->itemID, "Falcon");
    // The JSON has no model entry, and the reference stays empty without making the read fail.
    EXPECT_FALSE(preset.model);
}
