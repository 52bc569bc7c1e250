// Stat configuration of one enemy at one difficulty, and the reset hook of respawned objects. Only what the
// ships read lives here so far.
#pragma once
#include <memory>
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
    /// The enemy template in the editor.
    engine::Ref<engine::SceneObject> target;
    /// The enemy template by runtime key: what the enemy pool matches.
    Tools::AssetSelectorRef targetRef;
    int Health = 0;
    int DamgageBasic = 0;
    int Defense = 0;
    /// 0 or less: the body deals no contact damage of its own.
    int DamgeSelf = 0;
    /// Seconds between two contact hits on one object.
    float DurationDamage = 0.1f;
    /// A kill of this enemy by the current plane makes that plane invulnerable.
    bool isBoss = false;
    /// Level score of a kill; the enemy pool sets it by class and difficulty.
    int score = 0;
    std::vector<WeaponInstancedConfig> weapon;
    std::vector<VexaVariableConfigGroup> propEdits;
};

/// One enemy template over the three difficulties.
class CharacterInstancedConfigGroup {
public:
    std::shared_ptr<CharacterInstancedConfig> easy, medium, hard;

    /// [easy, medium, hard], indexed by the difficulty.
    std::vector<std::shared_ptr<CharacterInstancedConfig>> elements() const { return {easy, medium, hard}; }
};

/// Called by revives and the level's spawners on every component of an object that implements it.
class IRespawn {
public:
    virtual ~IRespawn() = default;
    virtual void onRespawn() = 0;
};

}  // namespace VexaEngine::Space
