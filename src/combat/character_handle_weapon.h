// The ship's weapon handler: it builds the ship's weapons group by group, starts and stops the current ones
// together, rotates and swaps groups, applies named triggers (boosters, messages, zones), writes damage and
// fire-rate factors, and keeps the booster level with its super mode and the booster pick-up dropped on a
// hit. Every attack start and end goes out as `AttackEvent`.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "combat/character.h"
#include "combat/weapon.h"
#include "combat/weapon_attack_event.h"
#include "combat/weapon_group.h"
#include "core/event_manager.h"
#include "engine/graph/blackboard.h"
#include "engine/render/renderer.h"
#include "engine/runtime/routine.h"

namespace VexaEngine::Space {

enum class ChangeWeaponCondition { NeverChange = 0, ChangeWhenNotEnough = 1, ChangeWhenAllStopAttack = 2 };

enum class TriggerWeaponState { None = 0, EnableSkill = 1, DisableSkill = 2 };
inline TriggerWeaponState operator|(TriggerWeaponState a, TriggerWeaponState b) {
    return static_cast<TriggerWeaponState>(static_cast<int>(a) | static_cast<int>(b));
}

class CharacterHandleWeapon : public CharacrerAbility,
                              public Tools::IListenerTriggerAnimator,
                              public IRespawn,
                              public Tools::VxEventListener<MessageGamePlayEvent>,
                              public Tools::VxEventListener<CharacterChangeState> {
public:
    bool registerDamagedDownBooster = false;
    bool registerListenAnimatorTrigger = false;
    bool registerMessEvent = false;
    bool registerMessGameChangeWeapon = false;
    bool shoortOnStart = false;
    bool insideScreenRequire = false;
    float factorDamage = 1;
    float factorSpeed = 1;
    ChangeWeaponCondition conditionChangeWeapon = ChangeWeaponCondition::NeverChange;
    std::vector<WeaponGroupIntance> DatabaseWeapon;
    float blockTimeDropBooster = 0;
    bool isShooting = false;
    std::vector<engine::Ref<Weapon>> countShooting;
    std::vector<engine::Ref<Weapon>> _currentWeapons;
    std::vector<std::vector<engine::Ref<Weapon>>> _storageWeapons;
    std::vector<engine::Ref<engine::SceneObject>> damageOnTouchExtension;
    std::vector<engine::Ref<CharacterHandleWeapon>> handleChilds;
    engine::Ref<engine::SceneObject> modelBooster;
    engine::Ref<Character> _char;
    engine::Ref<engine::SceneObject> _targetDirection;
    bool _isRandom = false;
    bool isInit = false;
    int indexGroup = 0;
    int startLevelBooster = 0;
    bool firstShoot = true;
    int fixDamage = 0;
    std::vector<WeaponInstancedConfig> cacheWeaponData;
    std::map<Weapon*, engine::Ref<Weapon>> weaponPaths;
    bool disableShoot = false;
    std::vector<std::string> stackPlane;
    std::vector<engine::Ref<engine::SpriteRenderer>> icons;
    engine::Ref<engine::SceneObject> circleStatus;
    engine::Color circle{1, 1, 1, 1};
    std::vector<engine::Ref<Weapon>> holdWeapon;
    float currentDurationSuper = 0;
    std::vector<engine::Ref<CharacterHandleWeapon>> anotherPlane;
    int cacheLevelBooster = 0;
    bool isSupering = false;

    CharacterHandleWeapon() = default;
    /// A copy (a template instantiated) takes the editor data; the weapons, lists and hooks are its own.
    CharacterHandleWeapon(const CharacterHandleWeapon& other);

    void initialAbility() override;
    void addChild(Character* pChild) override;
    void ShootStart();
    void ShootStop();
    void ShootStopComon();
    void triggerStopWeapon(Weapon* pWeapon);
    void triggerNotEngough(Weapon* pWeapon);
    void triggerHandleWepaon(const std::string& pTrigger);
    TriggerWeaponState checkTriggerHandleWeapon(const std::string& pTrigger);
    std::vector<Weapon*> triggerAndGetReactionWeapon(const std::string& pTrigger,
                                                     engine::graph::Blackboard* pParentVars = nullptr);
    void triggerChangeWeapon(const std::string& pTrigger);
    void TriggerFromAnimator(const engine::AnimationEvent& pEvent) override;
    bool registerListen() override { return registerListenAnimatorTrigger; }
    void setTarget(engine::SceneObject* pTargetDirection);
    bool IsRandom() const { return _isRandom; }
    void IsRandom(bool value);
    int FixDamage() const { return fixDamage; }
    void FixDamage(int value);
    void setData(const std::vector<WeaponInstancedConfig>& pDatas);
    std::vector<WeaponInstanceInfo*> InitialWeapons();
    void setFactorSpeedWeapon(float pFactor);
    void setFactorDamageWeapon(float pFactor);
    void addBoosterDamage(float pFactor);
    void boosterDamage(float pFactor);
    void EnableShoot();
    void DisableShoot();
    void EnablePlanes(const std::string& pID);
    void setOverrideWeapon(const std::vector<WeaponInstanceInfo>&) {}

    /// The booster level change for a pick-up name ("Booster", "Booster6", "Booster" + level).
    void booster(const std::string& pID);
    int CacheLevelBooster() const { return cacheLevelBooster; }
    /// Stores the level and sends "ChangeBooster" with it, also when it is unchanged.
    void CacheLevelBooster(int value);
    bool IsSuper() const { return isSupering; }
    void IsSuper(bool value) { isSupering = value; }
    /// A damaging hit: one level down and a booster pick-up thrown into the field.
    void onDamaged(int pDamaged);
    engine::Routine delayAction(float pDelay, std::function<void()> pAction);

    void onRespawn() override;
    void OnVxEvent(MessageGamePlayEvent e) override;
    void OnVxEvent(CharacterChangeState e) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

private:
    /// The group index of a stored weapon, or -1.
    int groupOf(const Weapon* pWeapon) const;
    bool isCurrent(const Weapon* pWeapon) const;
    bool insideField() const;
    void boosterFromMessage(const std::string& pMessage);
    void dropBooster();
    void writeHistory(const std::string& pTrigger);

    engine::Ref<Health> deathHealth_;
    std::uint64_t deathHook_ = 0;
};

}  // namespace VexaEngine::Space
