// The ship's weapon handler. Only what characters and contact damage read lives here so far: the fixed
// damage, the damage and fire-speed factors, the weapon configurations and the support planes attached.
#pragma once
#include <vector>

#include "combat/character.h"

namespace VexaEngine::Space {

class Weapon;
class WeaponInstanceInfo;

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
    /// A weapon has stopped.
    void triggerStopWeapon(Weapon*) {}
    /// A weapon is short of ammunition.
    void triggerNotEngough(Weapon*) {}
    /// Weapon overrides change nothing on the handler.
    void setOverrideWeapon(const std::vector<WeaponInstanceInfo>&) {}
};

}  // namespace VexaEngine::Space
