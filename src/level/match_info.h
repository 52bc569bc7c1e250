// The two records a match reports to the game server: the match start ("StartGame") and the match history
// ("EndGame"), each sent as JSON text with its members in declared order. Times are whole match seconds.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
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
    /// Ids of the chosen items, in the order chosen, repeats kept.
    std::vector<std::string> usedItem;
    bool IsFreePlay = false;
};

class InstigatorInfo;

/// Something used or picked up during a life, with the match second it happened.
struct DetailItemUsedInfo {
    std::string itemID;
    int time = 0;
};

/// An enemy's death drop other than a coin.
struct DropItemInfo {
    std::string nameItem;
    /// The wave of the dropping enemy; empty when the dropping object has no character.
    std::string state;
    std::string nameOwner;
};

/// One life of the main plane in the match history.
struct HistoryDetailLifeInfo {
    int timeStart = 0;
    int startHeath = 0;
    /// The damage records of the life, shared with the plane's health, so later sums show through.
    std::vector<std::shared_ptr<InstigatorInfo>> instigatorInfos;
    std::vector<DetailItemUsedInfo> usedItems;
    std::vector<DetailItemUsedInfo> eatedItems;
    std::vector<DetailItemUsedInfo> skillUsed;
    std::vector<DetailItemUsedInfo> boosterChange;
    std::vector<DropItemInfo> dropItem;
    /// "None", or how the player came back from this life: "Crystal" or "ADS".
    std::string reborn = "None";
    bool IsDeath = false;
    int timeEnd = 0;
};

/// The match history the result screen reports.
struct HistoryMatchInfo {
    std::string matchID;
    std::vector<HistoryDetailLifeInfo> timeLifes;
    /// "Win" or "Lose".
    std::string resultGame;
};

void to_json(nlohmann::ordered_json& j, const StartGameInfo& info);
void to_json(nlohmann::ordered_json& j, const DetailItemUsedInfo& item);
void to_json(nlohmann::ordered_json& j, const DropItemInfo& drop);
void to_json(nlohmann::ordered_json& j, const HistoryDetailLifeInfo& life);
void to_json(nlohmann::ordered_json& j, const HistoryMatchInfo& history);

/// Compact JSON text of a record; text that is not valid UTF-8 is written with replacement characters.
std::string toJsonText(const StartGameInfo& info);
std::string toJsonText(const HistoryMatchInfo& history);

/// The match id a start reply's data text names: the JSON text of its "match_id" (a string keeps its
/// quotes), or none when the text is not a JSON object or has no such member.
std::optional<std::string> matchIdOfReply(const std::string& pData);

}  // namespace VexaEngine::Space
