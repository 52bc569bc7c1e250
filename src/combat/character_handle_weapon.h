// The ship's weapon handler. Only what characters and contact damage read lives here so far: the fixed
// damage, the damage and fire-speed factors, the weapon configurations and the support planes attached.
#pragma once
#include <string>
#include <vector>

#include "combat/character.h"

namespace VexaEngine::Space {

class CharacterHandleWeapon : public CharacrerAbility, public IRespawn {
public:
    int fixDamage = 0;
    float factorDamage = 1;
    float factorSpeedWeapon = 1;
    std::vector<WeaponInstancedConfig> weaponConfigs;
    std::vector<engine::Ref<Character>> childs;
    /// The hidden companion planes' handlers, filled by the level for the first plane.
    std::vector<engine::Ref<CharacterHandleWeapon>> anotherPlane;

    int FixDamage() const { return fixDamage; }
    void FixDamage(int value) { fixDamage = value; }
    void setFactorSpeedWeapon(float pFactor) { factorSpeedWeapon = pFactor; }
    void setData(const std::vector<WeaponInstancedConfig>& pConfigs) { weaponConfigs = pConfigs; }
    void addChild(Character* pChild) override { childs.emplace_back(pChild); }
    void onRespawn() override {}
    /// The trigger strings a zone sends, kept until the weapon groups answer them.
    std::vector<std::string> triggers;
    void triggerChangeWeapon(const std::string& pTrigger) { triggers.push_back(pTrigger); }
};

}  // namespace VexaEngine::Space
