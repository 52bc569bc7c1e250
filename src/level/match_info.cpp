#include "level/match_info.h"

#include <nlohmann/json.hpp>

namespace VexaEngine::Space {

namespace {
template <class T>
std::string compact(const T& record) {
    return nlohmann::ordered_json(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

void to_json(nlohmann::ordered_json& j, const StartGameInfo& info) {
    j = nlohmann::ordered_json::object();
    j["level"] = info.level;
    j["mode"] = info.mode;
    j["matchID"] = info.matchID;
    j["selectedMainPlane"] = info.selectedMainPlane;
    j["levelMain"] = info.levelMain;
    j["levelSkillMain"] = info.levelSkillMain;
    j["selectedSupport"] = info.selectedSupport;
    j["levelMainSp"] = info.levelMainSp;
    j["levelSkillSp"] = info.levelSkillSp;
    j["usedItem"] = info.usedItem;
    j["IsFreePlay"] = info.IsFreePlay;
}

void to_json(nlohmann::ordered_json& j, const HistoryDetailLifeInfo&) {
    j = nlohmann::ordered_json::object();
}

void to_json(nlohmann::ordered_json& j, const HistoryMatchInfo& history) {
    j = nlohmann::ordered_json::object();
    j["matchID"] = history.matchID;
    j["timeLifes"] = history.timeLifes;
    j["resultGame"] = history.resultGame;
}

std::string toJsonText(const StartGameInfo& info) {
    return compact(info);
}

std::string toJsonText(const HistoryMatchInfo& history) {
    return compact(history);
}

}  // namespace VexaEngine::Space
