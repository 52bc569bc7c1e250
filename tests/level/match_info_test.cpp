#include "level/match_info.h"

#include <gtest/gtest.h>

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
    info.matchID = "\"abc\"";
    info.selectedMainPlane = "MainPlane5";
    info.levelMain = 7;
    info.levelSkillMain = {1, 3, 0};
    info.selectedSupport = "SpPlane4";
    info.levelMainSp = 2;
    info.levelSkillSp = {2};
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
    history.timeLifes.resize(2);
    history.resultGame = "Win";
    EXPECT_EQ(toJsonText(history), R"({"matchID":"17","timeLifes":[{},{}],"resultGame":"Win"})");
}

TEST(MatchInfo, TheLevelManagerStartsWithAnEmptyMatchId) {
    engine::testing::World world;
    auto& manager = world.add<LevelManger>();
    EXPECT_EQ(LevelManger::InstanceRaw(), &manager);
    EXPECT_EQ(manager.startMatchInfo.matchID, "");
    EXPECT_TRUE(manager.startMatchInfo.usedItem.empty());
}
