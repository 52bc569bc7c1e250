// Planes and skills: the shared definitions, the player's owned records that push their levels into
// them, the skill slots, the critical-upgrade bonus and the plane's rank.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/items.h"
#include "engine/serial/any_value.h"
#include "engine/util/array.h"

namespace VexaEngine::Space {

class Character;

/// A usable item whose values and description follow its level.
class SkillInfo : public ItemGame {
public:
    bool blackBoardExtra = false;
    /// Named values for the skill's graphs and description; values that are `ILevelSetter` follow the level.
    std::map<std::string, engine::serial::AnyValue> VariableDict;
    int currentLevel = 0;

    int CurrentLevel() const { return currentLevel; }
    void CurrentLevel(int value);
    float CoolDownTime() override { return static_cast<float>(coolDownTime.getUnit(currentLevel)); }
    float Duration() override { return static_cast<float>(duration.getUnit(currentLevel)); }
    float AnimationTime() override { return static_cast<float>(animationTime.getUnit(currentLevel)); }
    /// The description with its "$Name" pieces replaced by the values of those names.
    std::string Desc() override;
};

/// One skill slot of a plane definition.
class SkillInfoInstance {
public:
    engine::Ref<SkillInfo> info;
    /// Variables the HUD copies into the skill's in-level graph.
    std::map<std::string, engine::serial::AnyValue> skillBlackBoard;
    /// Plane level from which the slot is enabled.
    int requireLevelUnlock = 0;
    int limitUpgrade = 1;
    /// Cap from the skill's shop entry; run time only.
    int limitUpgradeFromOut = 999;
    /// The owning plane's level; run time only.
    int currentLevelPlaneOwner = 0;

    bool isEnabled() const { return currentLevelPlaneOwner >= requireLevelUnlock; }
    int CurrentLevelSkill() const { return info ? info->CurrentLevel() : 0; }
    void CurrentLevelSkill(int value) {
        if (info) info->CurrentLevel(value);
    }
    int LimitUpgrade() const { return std::min(limitUpgrade, limitUpgradeFromOut); }
    void LimitUpgrade(int value) { limitUpgradeFromOut = value; }
    SkillInfo* Info() const { return info.get(); }
    void Info(SkillInfo* value) { info = value; }
    int CurrentLevelPlaneOwner() const { return currentLevelPlaneOwner; }
    void CurrentLevelPlaneOwner(int value) { currentLevelPlaneOwner = value; }
    /// The skill's item id, or "" without a skill.
    std::string skillId() const { return info ? info->itemID : std::string(); }
};

/// One row of the HUD's skill bar.
struct SkillInputData {
    SkillInfoInstance* _info = nullptr;
    engine::Ref<Character> _targetOwner;
    SkillInputData(SkillInfoInstance* pInfo, engine::Ref<Character> pOwner) : _info(pInfo), _targetOwner(pOwner) {}
};

struct RankConfig {
    int levelUpRank = 0;
};

/// The craft item and quantity the main menu spends to unlock a plane.
struct RequireCondition {
    engine::Ref<BaseItemGame> craftItem;
    int quantityRequire = 0;
};

/// A plane definition, shared: owned records push their levels into it before it is read.
class PlaneInfo : public BaseItemGame {
public:
    /// The loaded ship template; run time only.
    engine::Ref<Character> modelPlane;
    Tools::AssetSelectorRef modelPlaneRef;
    int limitUpgrade = 80;
    int RankPlane = 0;
    /// Fire-speed factor added at each booster level (index = level - 1).
    std::vector<float> speedBoosters{0.2f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    /// Damage factor added at each booster level (index = level - 1).
    std::vector<float> damageBoosters{0, -0.2f, -0.3f, -0.4f, -0.5f, -0.5f};
    UnitDefineLevel power;
    std::vector<SkillInfoInstance> skills;
    std::vector<AbilityConfig> currentAbility;
    std::optional<RequireCondition> conditionUnlock;
    std::vector<RankConfig> configRank{{20}, {40}, {60}};
    /// Chance in percent that an upgrade at the plane's level is critical.
    UnitDefineLevel upgradeRateCriticalConfig;
    /// Size of a critical upgrade in percent of a normal one.
    UnitDefineLevel upgradeIncreaseRate;

    void setLevel(int pLevel);
    /// The stat with that ability id, or null.
    AbilityConfig* ability(const std::string& pID);
};

class TablePlane : public BaseTableGeneric<PlaneInfo> {};
class TableSkill : public BaseTableGeneric<SkillInfo> {};

/// A plane the player owns: its level, its skills' levels and the levels of its critical upgrades.
class PlaneInfoConfig {
public:
    engine::Ref<PlaneInfo> info;
    /// Level cap set at run time from the plane's shop entry.
    int limitUpgrade = 0;
    std::map<std::string, int> upgradeSkill;
    /// Ability id → the plane levels at which a critical upgrade was made.
    std::map<std::string, engine::Array<int>> upgradeExtraAbility;
    int currentLevel = 0;

    virtual ~PlaneInfoConfig() = default;

    /// The definition with this record's levels pushed into it.
    PlaneInfo* Info();
    void Info(PlaneInfo* value) { info = value; }
    int CurrentLevel() const { return currentLevel; }
    void CurrentLevel(int value);
    std::map<std::string, int>& UpgradeSkill() { return upgradeSkill; }
    void UpgradeSkill(std::map<std::string, int> value) { upgradeSkill = std::move(value); }
    int LimitUpgrade() const;
    void LimitUpgrade(int value) { limitUpgrade = value; }
    int Rank() const;
    bool isMax() const;
    /// Recomputes what derives from the levels: the pushed levels and every stat's critical bonus.
    void ExtraInfo();
    int getNextStepAbilityUpgrade(const std::string& pID);
    /// A new record of the plane at `pLevel` with every skill at level 1.
    static PlaneInfoConfig CloneDefault(PlaneInfo* pInfo, int pLevel);
    /// The ids of the content database's plane table.
    static std::vector<std::string> planes();

protected:
    void pushSkillLevels();
};

class SupportPlaneInfoConfig : public PlaneInfoConfig {
public:
    /// A new support-plane record of the plane at level 20 with every skill at level 1.
    static SupportPlaneInfoConfig CloneDefaultSp(PlaneInfo* pInfo);
};

/// A plane preset kept by a character for the editor: a model, where it attaches and its definition.
struct PlaneInfoToCoppy {
    engine::Ref<engine::SceneObject> model;
    engine::Vector3 attachMentPos;
    engine::Ref<PlaneInfo> info;
};

/// Holds a plane definition and a copy of it for the editor; it does nothing while the game runs.
class SkillLoader : public engine::Component {
public:
    engine::Ref<PlaneInfo> pInfo;
    engine::Ref<PlaneInfo> pInfoClone;
};

}  // namespace VexaEngine::Space
