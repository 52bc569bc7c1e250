// The two records a match reports to the game server: the match start ("StartGame") and the match history
// ("EndGame"), each sent as JSON text with its members in declared order.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace VexaEngine::Space {

/// The match-start record, filled while the level is prepared.
struct StartGameInfo {
    int level = 0;
    /// The difficulty.
    int mode = 0;
    /// The JSON text of the server's "match_id" (a string keeps its quotes); empty until the reply comes.
    std::string matchID;
    /// Item id of the main plane.
    std::string selectedMainPlane;
    int levelMain = 0;
    std::vector<int> levelSkillMain;
    /// Item id of the support plane.
    std::string selectedSupport;
    int levelMainSp = 0;
    std::vector<int> levelSkillSp;
    /// Ids of the chosen items.
    std::vector<std::string> usedItem;
    bool IsFreePlay = false;
};

class InstigatorInfo;

/// An item used or a booster change, with the whole seconds into the match.
struct DetailItemUsedInfo {
    std::string itemID;
    int time = 0;
};

/// One life of the main plane in the match history; its other members join with the level's match history.
struct HistoryDetailLifeInfo {
    /// The damage records of the life, shared with the plane's health, so later sums show through.
    std::vector<std::shared_ptr<InstigatorInfo>> instigatorInfos;
    bool IsDeath = false;
    /// The booster levels the main plane went through ("Booster" + level).
    std::vector<DetailItemUsedInfo> boosterChange;
};

/// The match history the result screen reports.
struct HistoryMatchInfo {
    std::string matchID;
    std::vector<HistoryDetailLifeInfo> timeLifes;
    /// "Win" or "Lose".
    std::string resultGame;
};

void to_json(nlohmann::ordered_json& j, const StartGameInfo& info);
void to_json(nlohmann::ordered_json& j, const HistoryDetailLifeInfo& life);
void to_json(nlohmann::ordered_json& j, const HistoryMatchInfo& history);

/// Compact JSON text of a record; text that is not valid UTF-8 is written with replacement characters.
std::string toJsonText(const StartGameInfo& info);
std::string toJsonText(const HistoryMatchInfo& history);

}  // namespace VexaEngine::Space
