// Numbers that grow with a level: a linear rule (start + level × step) or a table of level steps; the
// plane stat built on them; and the interface through which owners push a level into such values.
#pragma once
#include <any>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "core/vx_component_serialize.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class AbilityInfo;

enum class AlgrothimPriceItem { StepConstrainEachLevel = 0, ConstrainDefineFromeSpecifiedLevel = 1 };

/// One step of a level table: from `levelRequire` on, `unit` applies.
template <class T>
struct SpecifiedLevelStepUnitGeneric {
    int levelRequire = 0;
    T unit{};
};

struct SpecifiedLevelStepUnit : SpecifiedLevelStepUnitGeneric<int> {
    SpecifiedLevelStepUnit() = default;
    SpecifiedLevelStepUnit(int pLevel, int pUnit) {
        levelRequire = pLevel;
        unit = pUnit;
    }
};

/// Something whose values follow a level the owner pushes in.
class ILevelSetter {
public:
    virtual ~ILevelSetter() = default;
    virtual void setLevel(int pLevel) = 0;
};

/// The sum over the levels 1..L of the unit of the last step at or below each level (0 for L <= 0). The
/// scan only moves down the table, as the authored tables are ascending.
int levelStepSum(const std::vector<SpecifiedLevelStepUnit>& table, int level);

/// An integer that depends on a level.
class UnitDefineLevel : public ILevelSetter {
public:
    int startUnit = 0;
    AlgrothimPriceItem algrothimTypeUpgrade = AlgrothimPriceItem::StepConstrainEachLevel;
    int stepUnit = 0;
    /// In the table rule: the value is the step's own unit rather than a running sum.
    bool isSpecifiedUnit = false;
    std::vector<SpecifiedLevelStepUnit> unitDefines;
    int currentLevel = 0;

    UnitDefineLevel() = default;
    explicit UnitDefineLevel(int pStartUnit) : startUnit(pStartUnit) {}

    int getUnit(int pLevel) const;
    void setLevel(int pLevel) override { currentLevel = pLevel; }
    int CurrentLevel() const { return currentLevel; }
    void CurrentLevel(int value) { currentLevel = value; }

    /// The value at the current level.
    operator int() const { return getUnit(currentLevel); }
    std::string toString() const { return std::to_string(getUnit(currentLevel)); }
    /// The value converted to a 32-bit or 64-bit integer, a float or a text; any other type is not
    /// implemented and throws `std::logic_error`.
    std::any convertTo(std::type_index type) const;
};

/// One stat of a plane definition ("Hp", "Defense", "Damage", "SpeedFire"), at the plane's level.
class AbilityConfig {
public:
    engine::Ref<AbilityInfo> _ability;
    bool isDisplay = true;
    int startUnit = 0;
    /// The stat's maximum; stat bars fill to `CurrentUnit` / `limitUnit`.
    int limitUnit = 0;
    /// The stat's rating on the radar chart.
    int statUnit = 1;
    AlgrothimPriceItem algrothimTypeUpgrade = AlgrothimPriceItem::StepConstrainEachLevel;
    int priceStep = 0;
    std::vector<SpecifiedLevelStepUnit> priceDefines{SpecifiedLevelStepUnit(0, 0)};
    /// Bonus from critical upgrades, computed by the owned plane; table rule only.
    int ExtraDamage = 0;
    int currentLevel = 0;

    int getUnitAtLevel(int oLevel) const;
    int CurrentUnit() const { return getUnitAtLevel(currentLevel); }
    int NextUnit() const { return getUnitAtLevel(currentLevel + 1); }
    int CurrentLevel() const { return currentLevel; }
    void CurrentLevel(int value) { currentLevel = value; }
    /// The item id of the stat, or "" when none is set.
    std::string abilityId() const;
};

/// A scene component holding a list of stats; nothing reads it.
class AbilityContainer : public VexaReflectionSupport::VxComponentSerialize {
public:
    std::vector<AbilityConfig> abilities;
};

}  // namespace VexaEngine::Space
