// The body of every plane and every enemy: its lifecycle state (told to everyone on the event bus), whether
// it is inside the play field, its stats from an owned plane record or an enemy configuration, and the
// explosion of mini-bosses and bosses. Also the camera shake that explosions and hooks ask for.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/enemy_type.h"
#include "core/animator_relays.h"
#include "core/singleton.h"
#include "core/time_groups.h"
#include "data/planes.h"
#include "level/character_instanced_config.h"

namespace VexaEngine::Space {

class Health;
class CharacterHandleWeapon;

enum class StateCharacter { Idle = 0, Birth = 1, AliveOutSide = 2, AliveInSide = 3, Death = 4 };

class Character;

/// A state change; the new state is read from `target`.
struct CharacterChangeState {
    Character* target = nullptr;
    StateCharacter previousState = StateCharacter::Idle;
};

/// Base of a ship's abilities; every hook does nothing here.
class CharacrerAbility : public engine::Component {
public:
    virtual void initialAbility() {}
    virtual void EveryFrame(float) {}
    virtual void InputButton(const std::string&) {}
    virtual void addChild(Character*) {}
};

class Character : public TimeControlBehavior {
public:
    Character() = default;
    Character(const Character& other);
    ~Character() override;

    ::SpaceAnimator machine;
    engine::Ref<engine::SceneObject> modelObject;
    engine::Ref<Health> _health;
    engine::Ref<CharacterHandleWeapon> handleWeapon;
    std::vector<engine::Ref<CharacrerAbility>> abilities;
    std::shared_ptr<PlaneInfoConfig> _info;
    VexaEngine::Space::EnemyType enemyType = VexaEngine::Space::EnemyType::NONE;
    StateCharacter currentState = StateCharacter::Birth;
    engine::Ref<engine::SceneObject> originalPreb;
    std::string currentLevelState;
    std::vector<PlaneInfoToCoppy> infoPreload;
    float factorHP = 1;
    std::shared_ptr<CharacterInstancedConfig> mainInfo;
    std::map<std::string, float> factorItem;

    StateCharacter CurrentState() const { return currentState; }
    void CurrentState(StateCharacter value) { currentState = value; }
    /// Stores the state and raises `CharacterChangeState`; `Birth` resolves at once to inside or outside.
    void changeState(StateCharacter state);
    /// The targetable parts of the health; empty without one.
    std::vector<Health*> AvailableTargets() const;
    const std::string& CurrentLevelState() const { return currentLevelState; }
    void CurrentLevelState(std::string value) { currentLevelState = std::move(value); }
    VexaEngine::Space::EnemyType EnemyType() const { return enemyType; }
    /// Stores the type and hooks the boss explosion to the health's death, once.
    void EnemyType(VexaEngine::Space::EnemyType value);
    /// Mini-bosses and bosses: "BossExplore" and a camera shake.
    void enemyTypeDeath();
    void setData(std::shared_ptr<PlaneInfoConfig> pData);
    void setDataConfig(std::shared_ptr<CharacterInstancedConfig> pInfo);
    void refresh();
    void setFactorHP(float pFactor);
    static AbilityConfig* getAbility(const std::string& pID, std::vector<AbilityConfig>& abilities);
    float getFactorWithItem(const std::string& pID) const;
    void setFactorWithItemId(const std::string& pId, float factor);
    void addChild(Character* child);
    void SetTrigger(const std::string& pTrigger) { machine.SetTrigger(pTrigger); }
    void setDataPreload(std::vector<PlaneInfoToCoppy> pInfos) { infoPreload = std::move(pInfos); }
    /// A random preset index (0 .. count - 1), applying nothing; -1 without presets.
    int randomInfo() const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

private:
    std::uint64_t deathHook_ = 0, revieHook_ = 0, enemyDeathHook_ = 0;
    engine::Ref<Health> enemyDeathHealth_;
};

/// Shakes the camera it sits on while `shakeDuration` lasts.
class CameraShake : public Tools::Singleton<CameraShake> {
public:
    engine::Transform* camTransform = nullptr;
    float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    engine::Vector3 originalPos;

protected:
    void awake() override;
    void onEnable() override;
    void update() override;
};

/// Shakes for event hooks and animation events.
class CameraShakeInvoke : public engine::Component {
public:
    /// Amount 0.25 for 0.2 s.
    void shake();
    /// Amount 0.1 for `pDurtion` seconds.
    void shakeDuration(float pDurtion);
};

}  // namespace VexaEngine::Space
