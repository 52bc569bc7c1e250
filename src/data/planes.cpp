/*
 * Keeps a plane's level-dependent parts in step with the player's record of it. `PlaneInfoConfig`
 * holds the level and the skill and ability upgrades and pushes them onto the `PlaneInfo` it
 * refers to. That object stores the level it was last given, so `Info()` pushes again on each call
 * before handing it out. Extra damage is worked out only by `ExtraInfo()`, which has to run again
 * after the level or the ability upgrades change.
 */
#include "data/planes.h"

#include <algorithm>
#include <cmath>

#include "core/event_manager.h"
#include "data/game_database.h"

namespace VexaEngine::Space {

void SkillInfo::CurrentLevel(int value) {
    currentLevel = value;
    // Variables that aren't level setters keep their value.
    for (auto& [name, v] : VariableDict)
        if (auto* setter = v.as<ILevelSetter>()) setter->setLevel(value);
}

std::string SkillInfo::Desc() {
    std::string text = BaseItemGame::Desc();
    // Written anew on each call so that "$Duration" shows the present value; it replaces any entry
    // of that name.
    VariableDict["Duration"] = engine::serial::AnyValue(Duration());
    std::string result = text;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        if (piece.size() > 1 && piece[0] == '$') {
            auto it = VariableDict.find(piece.substr(1));
            if (it != VariableDict.end() && it->second.hasValue()) {
                std::string shown;
                if (auto* unit = it->second.as<UnitDefineLevel>())
                    shown = unit->toString();
                else
                    shown = it->second.toString();
                for (std::size_t at = result.find(piece); at != std::string::npos; at = result.find(piece, at + shown.size()))
                    result.replace(at, piece.size(), shown);
            }
        }
        start = end + 1;
    }
    return result;
}

void PlaneInfo::setLevel(int pLevel) {
    upgradeRateCriticalConfig.setLevel(pLevel);
    upgradeIncreaseRate.setLevel(pLevel);
    power.setLevel(pLevel);
    for (auto& a : currentAbility) a.currentLevel = pLevel;
    // Skills receive the owning plane's level here; their own level comes from `pushSkillLevels`.
    for (auto& s : skills) s.currentLevelPlaneOwner = pLevel;
}

// The result points into `currentAbility`, so don't keep it across changes to that list; null when
// no ability has the id.
AbilityConfig* PlaneInfo::ability(const std::string& pID) {
    for (auto& a : currentAbility)
        if (a.abilityId() == pID) return &a;
    return nullptr;
}

void PlaneInfoConfig::pushSkillLevels() {
    if (!info) return;
    for (auto& s : info->skills) {
        auto it = upgradeSkill.find(s.skillId());
        s.CurrentLevelSkill(it == upgradeSkill.end() ? 0 : it->second);
    }
}

PlaneInfo* PlaneInfoConfig::Info() {
    if (!info) return nullptr;
    info->setLevel(currentLevel);
    pushSkillLevels();
    return info.get();
}

void PlaneInfoConfig::CurrentLevel(int value) {
    // Unlocks skills at 0: one requiring level 10 gets its entry when the level is set to 12.
    // Existing entries are kept, and lowering the level removes none.
    if (info)
        for (auto& s : info->skills)
            if (!upgradeSkill.count(s.skillId()) && value >= s.requireLevelUnlock) upgradeSkill[s.skillId()] = 0;
    int previous = currentLevel;
    currentLevel = value;
    if (info) info->setLevel(value);
    // Sent only on a real change, and after the plane has been levelled, so listeners see the new
    // values.
    if (value != previous) Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
}

int PlaneInfoConfig::LimitUpgrade() const { return info ? std::min(info->limitUpgrade, limitUpgrade) : limitUpgrade; }

// Searches from the highest rank down for a threshold strictly below the level. With thresholds 0,
// 10, 20, level 20 is still rank 1 and level 21 is rank 2. Entry 0 is the fallback and isn't
// tested.
int PlaneInfoConfig::Rank() const {
    if (!info) return 0;
    const auto& t = info->configRank;
    for (int k = static_cast<int>(t.size()) - 1; k >= 1; --k)
        if (t[static_cast<std::size_t>(k)].levelUpRank < currentLevel) return k;
    return 0;
}

// True when the level stands exactly on a threshold or at or above the last one. With 10, 20, 30:
// level 20 is true, 25 is false (highest reached is 20), 35 is true. Relies on the last entry
// being the highest.
bool PlaneInfoConfig::isMax() const {
    if (!info || info->configRank.empty()) return false;
    const auto& t = info->configRank;
    if (currentLevel >= t.back().levelUpRank) return true;
    int reached = -1;
    for (auto& r : t)
        if (r.levelUpRank <= currentLevel) reached = std::max(reached, r.levelUpRank);
    return reached >= 0 && currentLevel == reached;
}

void PlaneInfoConfig::ExtraInfo() {
    if (!info) return;
    info->setLevel(currentLevel);
    pushSkillLevels();
    // Cleared for all abilities first, since those without upgrades are skipped below and would
    // keep an earlier value.
    for (auto& a : info->currentAbility) a.ExtraDamage = 0;
    for (auto& a : info->currentAbility) {
        auto it = upgradeExtraAbility.find(a.abilityId());
        if (it == upgradeExtraAbility.end()) continue;
        int extra = 0;
        for (int s : it->second) {
            float rate = static_cast<float>(info->upgradeIncreaseRate.getUnit(s));
            float gain = static_cast<float>(a.getUnitAtLevel(s + 1) - a.getUnitAtLevel(s));
            // Only the part of the rate above 100 counts: rate 150 on a gain of 40 adds 20. Each
            // step is truncated by itself, so two steps worth 1.5 add 2, not 3.
            extra += static_cast<int>(std::trunc(((rate - 100.0f) * gain) / 100.0f));
        }
        a.ExtraDamage = extra;
    }
}

int PlaneInfoConfig::getNextStepAbilityUpgrade(const std::string& pID) {
    PlaneInfo* p = Info();
    AbilityConfig* a = p ? p->ability(pID) : nullptr;
    return a ? a->NextUnit() - a->CurrentUnit() : 0;
}

// Skills start at 1 here, unlike the 0 of a skill unlocked by levelling. The level is set
// directly, so no "MissionDirty" is raised, but `ExtraInfo` does level the plane passed in.
PlaneInfoConfig PlaneInfoConfig::CloneDefault(PlaneInfo* pInfo, int pLevel) {
    PlaneInfoConfig c;
    c.info = pInfo;
    c.currentLevel = pLevel;
    c.limitUpgrade = 80;
    if (pInfo)
        for (auto& s : pInfo->skills) c.upgradeSkill[s.skillId()] = 1;
    c.ExtraInfo();
    return c;
}

std::vector<std::string> PlaneInfoConfig::planes() {
    GameDatabase* db = Tools::LoadAssets::loadAsset<GameDatabase>("GameDatabase", "Variants/Database/");
    return db ? db->findItemsNameTable(CategoryItem::PLANE) : std::vector<std::string>{};
}

// Starts at a fixed level 20 and leaves `limitUpgrade` at its default.
SupportPlaneInfoConfig SupportPlaneInfoConfig::CloneDefaultSp(PlaneInfo* pInfo) {
    SupportPlaneInfoConfig c;
    c.info = pInfo;
    c.currentLevel = 20;
    if (pInfo)
        for (auto& s : pInfo->skills) c.upgradeSkill[s.skillId()] = 1;
    c.ExtraInfo();
    return c;
}

}  // namespace VexaEngine::Space
