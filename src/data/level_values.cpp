/*
 * Computes level-dependent numbers, either linearly or from a step table. Both value classes share
 * `levelStepSum` for the running sum.
 */
#include "data/level_values.h"

#include <cstdint>

#include "data/items.h"

namespace VexaEngine::Space {

// With steps 1:5 and 3:10, level 4 gives 10 + 10 + 5 + 5 = 30. The index is never reset, so the
// cost is one pass over levels and table together.
int levelStepSum(const std::vector<SpecifiedLevelStepUnit>& table, int level) {
    if (level <= 0 || table.empty()) return 0;
    int i = static_cast<int>(table.size()) - 1;
    int sum = 0;
    for (int l = level; l >= 1; --l) {
        while (i >= 0 && table[static_cast<std::size_t>(i)].levelRequire > l) --i;
        // Levels below the first step add nothing, and lower ones can't match either.
        if (i < 0) break;
        sum += table[static_cast<std::size_t>(i)].unit;
    }
    return sum;
}

int UnitDefineLevel::getUnit(int pLevel) const {
    if (algrothimTypeUpgrade == AlgrothimPriceItem::StepConstrainEachLevel) return startUnit + pLevel * stepUnit;
    if (unitDefines.empty()) return startUnit;
    if (!isSpecifiedUnit) return startUnit + levelStepSum(unitDefines, pLevel);
    // Here `startUnit` plays no part: with steps 1:5 and 3:10, level 2 gives 5, and a level below
    // the first step gives 0.
    if (pLevel <= 0) return 0;
    for (auto it = unitDefines.rbegin(); it != unitDefines.rend(); ++it)
        if (it->levelRequire <= pLevel) return it->unit;
    return 0;
}

std::any UnitDefineLevel::convertTo(std::type_index type) const {
    int v = getUnit(currentLevel);
    if (type == typeid(int)) return v;
    if (type == typeid(std::int64_t)) return static_cast<std::int64_t>(v);
    if (type == typeid(float)) return static_cast<float>(v);
    if (type == typeid(std::string)) return toString();
    throw std::logic_error(std::string("UnitDefineLevel cannot be converted to ") + type.name());
}

int AbilityConfig::getUnitAtLevel(int oLevel) const {
    if (algrothimTypeUpgrade == AlgrothimPriceItem::StepConstrainEachLevel) return startUnit + oLevel * priceStep;
    return startUnit + levelStepSum(priceDefines, oLevel) + ExtraDamage;
}

std::string AbilityConfig::abilityId() const { return _ability ? _ability->itemID : std::string(); }

}  // namespace VexaEngine::Space
