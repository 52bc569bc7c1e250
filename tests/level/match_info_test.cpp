/*
 * Pins the exact JSON text that toJsonText gives for a match's start record and its history, and
 * the id that matchIdOfReply takes out of a reply. Whole strings are compared, so a member that is
 * renamed, moved, added or dropped fails here. The two halves meet in the id: it is kept as raw
 * JSON, quote marks included, and is escaped once more when a record is written.
 */
#include "level/match_info.h"

#include <gtest/gtest.h>

#include "combat/health.h"
#include "level/level_manger.h"
#include "support/world.h"

using namespace VexaEngine::Space;

TEST(MatchInfo, TheMatchStartIsWrittenWithItsMembersInDeclaredOrder) {
    StartGameInfo fresh;
    EXPECT_EQ(toJsonText(fresh),
              R"({"level":0,"mode":0,"matchID":"","selectedMainPlane":"","levelMain":0,"levelSkillMain":[],)"
              R"("selectedSupport":"","levelMainSp":0,"levelSkillSp":[],"usedItem":[],"IsFreePlay":false})");

    StartGameInfo info;
    info.level = 12;
    info.mode = 1;
    // The id carries its own quote marks, the form matchIdOfReply returns for a string id, so they
    // come out escaped inside the written string.
    info.matchID = "\"abc\"";
    info.selectedMainPlane = "MainPlane5";
    info.levelMain = 7;
    info.levelSkillMain = {1, 3, 0};
    info.selectedSupport = "SpPlane4";
    info.levelMainSp = 2;
    info.levelSkillSp = {2};
    // Duplicates stay, in order. C3 A9 is valid UTF-8 and passes unchanged, while a lone FF can't
    // occur in UTF-8 and is replaced by U+FFFD, the bytes EF BF BD.
    info.usedItem = {"Bomb", "Bomb", "Shi\xC3\xA9ld", "bad\xFF"};
    info.IsFreePlay = true;
    EXPECT_EQ(toJsonText(info),
              "{\"level\":12,\"mode\":1,\"matchID\":\"\\\"abc\\\"\",\"selectedMainPlane\":\"MainPlane5\","
              "\"levelMain\":7,\"levelSkillMain\":[1,3,0],\"selectedSupport\":\"SpPlane4\",\"levelMainSp\":2,"
              "\"levelSkillSp\":[2],\"usedItem\":[\"Bomb\",\"Bomb\",\"Shi\xC3\xA9ld\",\"bad\xEF\xBF\xBD\"],"
              "\"IsFreePlay\":true}");
}

TEST(MatchInfo, TheHistoryIsWrittenWithOneObjectPerLife) {
    HistoryMatchInfo history;
    EXPECT_EQ(toJsonText(history), R"({"matchID":"","timeLifes":[],"resultGame":""})");
    history.matchID = "17";
    // Two default lives, so the expected text holds the same fresh object twice.
    history.timeLifes.resize(2);
    history.resultGame = "Win";
    const std::string fresh =
        R"({"timeStart":0,"startHeath":0,"instigatorInfos":[],"usedItems":[],"eatedItems":[],"skillUsed":[],)"
        R"("boosterChange":[],"dropItem":[],"reborn":"None","IsDeath":false,"timeEnd":0})";
    EXPECT_EQ(toJsonText(history),
              R"({"matchID":"17","timeLifes":[)" + fresh + "," + fresh + R"(],"resultGame":"Win"})");
}

TEST(MatchInfo, TheLevelManagerStartsWithAnEmptyMatchId) {
    engine::testing::World world;
    auto& manager = world.add<LevelManger>();
    // Compared by address: the manager must already be the registered instance when add returns.
    EXPECT_EQ(LevelManger::InstanceRaw(), &manager);
    EXPECT_EQ(manager.startMatchInfo.matchID, "");
    EXPECT_TRUE(manager.startMatchInfo.usedItem.empty());
}

TEST(MatchInfo, ALifeIsWrittenWithItsAttackersButNotTheirObjects) {
    engine::testing::World world;
    auto& enemy = engine::SceneObject::create("Enemy");
    HistoryMatchInfo history;
    history.matchID = "\"abc\"";
    HistoryDetailLifeInfo life;
    life.startHeath = 1000;
    auto hit = std::make_shared<InstigatorInfo>();
    hit->name = "Enemy";
    // Set on purpose to a live object: the expected text has no key for it, just the four plain
    // members.
    hit->sceneObject = &enemy;
    hit->state = "Wave1";
    hit->totalDamage = 40;
    hit->damageType = 1;
    life.instigatorInfos.push_back(hit);
    life.eatedItems.push_back({"Shield", 7});
    life.timeEnd = 42;
    history.timeLifes.push_back(life);
    history.resultGame = "Win";
    EXPECT_EQ(
        toJsonText(history),
        R"({"matchID":"\"abc\"","timeLifes":[{"timeStart":0,"startHeath":1000,"instigatorInfos":[{"name":"Enemy",)"
        R"("state":"Wave1","totalDamage":40,"damageType":1}],"usedItems":[],"eatedItems":[{"itemID":"Shield",)"
        R"("time":7}],"skillUsed":[],"boosterChange":[],"dropItem":[],"reborn":"None","IsDeath":false,)"
        R"("timeEnd":42}],"resultGame":"Win"})");
}

TEST(MatchInfo, TheMatchIdIsTheRawJsonOfTheReplysMember) {
    struct Case {
        std::string data;
        std::optional<std::string> id;
    };
    // A string id keeps its quotes and 17 becomes the text 17. A missing member, text that doesn't
    // parse, an array and empty data all give nullopt rather than an exception.
    const std::vector<Case> cases = {
        {R"({"match_id":"abc"})", "\"abc\""}, {R"({"match_id":17})", "17"},
        {R"({"other":1})", std::nullopt},     {"not json", std::nullopt},
        {R"(["match_id"])", std::nullopt},    {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(matchIdOfReply(c.data), c.id) << c.data;
}
