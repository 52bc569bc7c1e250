// Stat configuration of one enemy at one difficulty, and the reset hook of respawned objects. Only what the
// ships read lives here so far.
#pragma once
#include <string>
#include <vector>

#include "combat/damage_extra.h"
#include "core/load_assets.h"
#include "core/reflection_values.h"

namespace VexaEngine::Space {

/// Settings for the bullets of one template that a weapon launches.
class BulletInstancedConfig {
public:
    Tools::AssetSelectorRef templateRef;
    float speedBullet = 0;
    std::vector<VexaVariableConfigGroup> propEdits;
};

/// A per-ship adjustment of one weapon template: extra damage, field edits of the weapon object, and
/// settings for its bullets.
class WeaponInstancedConfig {
public:
    std::string desWeapon;
    /// The weapon template this entry applies to.
    Tools::AssetSelectorRef targetRef;
    DamageExtra extraDamge;
    std::vector<VexaVariableConfigGroup> propEdits;
    std::vector<BulletInstancedConfig> bullets;
};

class CharacterInstancedConfig {
public:
    int Health = 0;
    int DamgageBasic = 0;
    int Defense = 0;
    /// 0 or less: the body deals no contact damage of its own.
    int DamgeSelf = 0;
    /// Seconds between two contact hits on one object.
    float DurationDamage = 0.1f;
    std::vector<WeaponInstancedConfig> weapon;
    std::vector<VexaVariableConfigGroup> propEdits;
    /// A boss: killing it makes the main plane invulnerable.
    bool isBoss = false;
    /// What killing it by the main plane adds to the match score.
    int score = 0;
};

/// Called by revives and the level's spawners on every component of an object that implements it.
class IRespawn {
public:
    virtual ~IRespawn() = default;
    virtual void onRespawn() = 0;
};

}  // namespace VexaEngine::Space
