/*
 * Converts match records to compact JSON text and reads the match id out of a start reply. The
 * JSON library finds the `to_json` overloads by argument type, so a history converts its lives,
 * and each life its item and drop lists, without explicit calls. Members appear in the output in
 * the order they are assigned.
 */
#include "level/match_info.h"

#include <nlohmann/json.hpp>

#include "combat/character.h"
#include "combat/health.h"

namespace VexaEngine::Space {

namespace {
template <class T>
std::string compact(const T& record) {
    // Indent -1 gives a single line and `false` leaves non-ASCII characters unescaped. The
    // `replace` handler matters because the default one throws on invalid UTF-8.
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

void to_json(nlohmann::ordered_json& j, const DetailItemUsedInfo& item) {
    j = nlohmann::ordered_json::object();
    j["itemID"] = item.itemID;
    j["time"] = item.time;
}

void to_json(nlohmann::ordered_json& j, const DropItemInfo& drop) {
    j = nlohmann::ordered_json::object();
    j["nameItem"] = drop.nameItem;
    j["state"] = drop.state;
    j["nameOwner"] = drop.nameOwner;
}

void to_json(nlohmann::ordered_json& j, const HistoryDetailLifeInfo& life) {
    j = nlohmann::ordered_json::object();
    j["timeStart"] = life.timeStart;
    j["startHeath"] = life.startHeath;
    // `ordered_json` stores members in a vector, so adding a key can move the existing values.
    // This reference must not be used once `usedItems` is assigned below.
    auto& instigators = j["instigatorInfos"] = nlohmann::ordered_json::array();
    for (const auto& info : life.instigatorInfos) {
        // Empty pointers are skipped, so the array can be shorter than the list.
        if (!info) continue;
        // The attacking object itself is a live reference, never part of the report.
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["name"] = info->name;
        entry["state"] = info->state;
        entry["totalDamage"] = info->totalDamage;
        entry["damageType"] = info->damageType;
        instigators.push_back(std::move(entry));
    }
    j["usedItems"] = life.usedItems;
    j["eatedItems"] = life.eatedItems;
    j["skillUsed"] = life.skillUsed;
    j["boosterChange"] = life.boosterChange;
    j["dropItem"] = life.dropItem;
    j["reborn"] = life.reborn;
    j["IsDeath"] = life.IsDeath;
    j["timeEnd"] = life.timeEnd;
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

std::optional<std::string> matchIdOfReply(const std::string& pData) {
    // With exceptions off, malformed text yields a discarded value, which is no object and so ends
    // in `nullopt` on the next line.
    const auto reply = nlohmann::ordered_json::parse(pData, nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    auto it = reply.find("match_id");
    if (it == reply.end()) return std::nullopt;
    // The value is dumped, not read as a string: {"match_id":"a7"} gives "a7" with its quotes,
    // {"match_id":12} gives 12.
    return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace VexaEngine::Space
