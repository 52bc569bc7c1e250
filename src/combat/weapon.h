// The base of every ship weapon: the one firing state machine all weapons share (start, wait for a target,
// the aim and ammunition, shoot, reload on a timer or on animation events), the turning of a turret
// towards its target, the values every shot hands on (owner, fixed damage, factors, extra damage, objects
// not to hit) and the weapon's reactions to booster levels.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "combat/character.h"
#include "combat/damage_extra.h"
#include "combat/damage_on_touch.h"
#include "core/event_hooks.h"
#include "core/time_groups.h"
#include "engine/object/event_hook.h"
#include "level/character_instanced_config.h"

namespace engine::graph {
class Blackboard;
class FlowGraph;
class FlowGraphOwner;
}  // namespace engine::graph

namespace VexaEngine::Space {

class CharacterHandleWeapon;
class WeaponAmmo;
class WeaponFindTarget;
class WeaponGroup;
class WeaponGroupIntance;

enum class WeaponState : std::int32_t {
    WeaponIdle = 0,
    WeaponStart = 1,
    WeaponStop = 2,
    WeaponUse = 3,
    WeaponReloading = 4,
    WeaponReloadComplete = 5
};

/// `Auto` shoots, reloads and shoots again until stopped; `Semi` stops after one shot.
enum class TypeFire : std::int32_t { Auto = 0, Semi = 1 };

/// `Normal` shoots at once and reloads on the timer; `AnimationWait` waits for the owner's animation events.
enum class BehaviourType : std::int32_t { Normal = 0, AnimationWait = 1 };

/// Animation names and hooks of one phase of a weapon. An empty event name means "do not wait for it".
struct AnimationMachine {
    /// Animator trigger set on the owner when a shot starts.
    std::string AnimUse = "Shoot";
    engine::EventHook<> onUse;
    /// Animator trigger set on the owner when a reload starts; empty: the reload runs on the timer.
    std::string AnimReload = "Reload";
    engine::EventHook<> onReload;
    /// Animation event that fires the shot; empty: fire at once.
    std::string TriggerShoot = "Shoot";
    engine::EventHook<> onListenShoot;
    /// Animation event that ends the shot and starts the reload; empty: reload right after the shot.
    std::string TriggerShootDone = "ShootDone";
    engine::EventHook<> onListenShootDone;
    /// Animation event that ends the reload.
    std::string TriggerReloadDone = "ReloadDone";
    engine::EventHook<> onListenReloadDone;
};

/// One muzzle effect of a weapon.
struct EffectInfo {
    engine::Ref<engine::SceneObject> particleEffect;
    bool onePerUse = false;
    int orderlayer = 0;
    float scale = 1;
    bool isLocal = false;
};

/// One reaction of a weapon to a booster name, or one transition between booster states.
struct LevelBoosterInfo {
    /// Each layer keeps its own current state.
    int layer = 0;
    /// The booster name answered ("Booster3"); in a transition, the transition text ("Default->Booster1").
    std::string trigger;
    /// Names of further reactions to run, separated by "+".
    std::string resuseAction;
    /// When another reaction reuses this one, run it whole instead of only its hook.
    bool includeChild = false;
    engine::EventHook<> actions;
    /// Handed to the weapon's behaviour tree through the blackboard variable "FlowAction".
    std::shared_ptr<engine::graph::FlowGraph> flow;
};

class Weapon : public TimeControlBehavior, public IRespawn, public IgnoreObject {
public:
    Weapon() = default;
    Weapon(const Weapon& other) = default;

    // ---- hot state, read by every frame's update --------------------------------------------------------
    WeaponState _currentState = WeaponState::WeaponIdle;
    TypeFire typeFire = TypeFire::Semi;
    BehaviourType typeBehaviour = BehaviourType::Normal;
    /// With it set, `changeState` only records the state and the frame update does nothing.
    bool blockState = false;
    bool needTargetToFire = false;
    bool requireFaceTargetToFire = false;
    bool rotating = false;
    bool comebackDefaultWhenStop = false;
    bool _ignoreReloadAnim = false;
    bool isFirstActive = false;
    bool reActive = false;
    bool unlockFire = false;
    bool waitingTarget = false;
    bool waitingRotate = false;
    /// Reload countdown in seconds.
    float _currentTimReload = 0;
    float factorSpeed = 1;
    float factorSpeedWeapon = 1;
    float factorDamage = 1;
    /// Targets at this distance or farther are dropped every frame; 0 or less: never.
    float sizeRemoveTarget = -1;
    /// The first one is the aim target.
    std::vector<engine::Ref<engine::SceneObject>> targetDirection;
    /// Named fire-rate additions (skills).
    std::map<std::string, float> factorTable;

    // ---- editor data and the rest ----------------------------------------------------------------------
    bool isPause = false;
    WeaponGroupIntance* parrentGroup = nullptr;
    std::vector<LevelBoosterInfo> boosterInfos;
    std::vector<LevelBoosterInfo> transitionAction;
    int currentIndexBullet = 0;
    bool startWithReloadFirst = false;
    float timeReloadFirst = 0.1f;
    /// Written by the weapon generator; nothing reads them while playing.
    bool randomReloadFirst = false;
    float randomTo = 0.1f;
    bool prepareBulletWhenReload = false;
    /// Read by the projectile weapons.
    bool forceDirectionFollowGun = false;
    engine::EventHook<> onStartRotate;
    /// The turning part of the turret.
    engine::Ref<engine::SceneObject> anchorRotation;
    /// Turn rates as fractions of the remaining angle per second, once fire is unlocked and before.
    float rotationSpeedUnlock = 0.5f;
    float rotationSpeedd = 0.5f;
    /// Where the anchor points at local angle 0.
    engine::Vector2 defaultFace{0, 1};
    /// Where to turn when there is no target.
    engine::Vector2 directionTargetDefault{0, 1};
    /// Leave the radar and drop the targets on stop; no turning while idle.
    bool stopTargetingWhenstop = false;
    bool allowRotationStart = false;
    /// When ammunition runs short, wait for the next refill and restart instead of stopping.
    bool restartOnRestoreAmmo = false;
    engine::Vector2 initialOffset;
    bool isRamdomTimeReload = false;
    engine::Vector2 reloadRamdom{0.1f, 0.2f};
    float timeReload = 0;
    AnimationMachine machine;
    AnimationMachine firstMachine;
    AnimationMachine reactiveMachine;
    int fixDamage = 0;
    std::vector<DamageExtra> extraDamage{DamageExtra{}};
    /// Id → (start index, count) of the entries added under that id.
    std::map<std::string, engine::Vector2> extraDamageDict;
    engine::Ref<WeaponGroup> weaponParrent;
    /// The configuration applied last.
    std::optional<WeaponInstancedConfig> data;
    engine::EventHook<> onActiveWeapon;
    /// Fired on every entry to `WeaponStart` with `IsFirstActive`.
    EventHookBool onStartEvent;
    /// Fired right before every shot.
    engine::EventHook<> onUse;
    /// Fired on stop and when a shot waits for ammunition.
    engine::EventHook<> onIdle;
    engine::EventHook<> onInitDone;
    std::vector<EffectInfo> particleEffects;
    std::vector<engine::Ref<engine::SceneObject>> _listIgnoreObject;
    engine::Ref<Character> _owner;
    engine::Ref<WeaponAmmo> _ammo;
    bool _isRandom = false;
    bool isShootingActive = false;
    bool forceTimeLife = false;
    float timelife = 0;
    bool isInitialized = false;
    /// The radar that supplies targets.
    engine::Ref<WeaponFindTarget> Radar;
    /// Current booster state per booster layer.
    std::map<int, std::string> layerManager;

    // ---- the virtual slots ------------------------------------------------------------------------------
    void onRespawn() override;
    void IgnoreSceneObject(engine::SceneObject* pObject) override;
    void ClearIgnoreList() override { _listIgnoreObject.clear(); }
    std::vector<engine::SceneObject*> IgnoreObjects() const override;
    void IgnoreObjects(const std::vector<engine::SceneObject*>& value) override;
    /// Appends the entries; under an id, only once until that id is removed.
    virtual void addDamageExtra(const std::vector<DamageExtra>& pEntries, const std::string& pId);
    virtual void pauseWeapon(bool pPause) { isPause = pPause; }
    /// Applies a configuration: its extra damage and its field edits of the weapon object.
    virtual void setData(const WeaponInstancedConfig& pConfig);
    /// Up turned by the weapon's world z angle: where it points.
    virtual engine::Vector2 directionWeapon() const;
    virtual void setTimeLifeProj(float pTime) {
        forceTimeLife = true;
        timelife = pTime;
    }
    /// Restart after a refill of `pCount` bullets.
    virtual void onRestoreAmmo(int pCount);
    /// Targets whose object is active by its own flag.
    virtual int currentTargetCount() const;
    virtual int countTargetNeeded() const { return 1; }
    /// Bullets taken from the ammunition per shot.
    virtual int getConsumeShoot() const { return 1; }
    virtual Character* Owner() const { return _owner.get(); }
    virtual void Owner(Character* pOwner) { _owner = pOwner; }
    virtual void addTargetDirection(engine::SceneObject* pTarget);
    /// Finds the ammunition beside the weapon.
    virtual void init();
    /// `init`, then the owner of the projectile on `pObject` (a weapon carried by a bullet).
    virtual void initWithInfo(engine::SceneObject* pObject);
    virtual void InputStart();
    virtual void WeaponPrepare() {}
    virtual void InputStop();
    /// An animation event of the owner.
    virtual void onTrigger(const std::string& pName);
    /// Projectile weapons prepare their next bullets here.
    virtual void obtainBulletRelaoding() {}
    /// The current record's `AnimUse` on the owner's animator, and its hook.
    virtual void AnimUse();
    virtual void AnimReload();
    /// Asks the radar for targets when the weapon needs them.
    virtual void WeaponStart();
    /// The state machine's transition.
    virtual void changeState(WeaponState pNext);
    virtual bool IsFirstActive() const { return isFirstActive; }
    virtual void IsFirstActive(bool value) { isFirstActive = value; }
    virtual bool ReActive() const { return reActive; }
    virtual void ReActive(bool value) { reActive = value; }
    virtual bool WaitingTarget() const { return waitingTarget; }
    virtual void WaitingTarget(bool value) { waitingTarget = value; }
    virtual bool UnlockFire() const { return unlockFire; }
    virtual void UnlockFire(bool value) { unlockFire = value; }
    virtual bool WaitingRotate() const { return waitingRotate; }
    virtual void WaitingRotate(bool value) { waitingRotate = value; }
    /// On stop: clears the waiting flags, may leave the radar, resets the ammunition's refill count.
    virtual void WeaponIdle();
    /// The gate before a shot: target, aim, ammunition.
    virtual void ShootRequest();
    /// The shot itself; the base only raises `AttackEvent` {`Running`}.
    virtual void WeaponUse();
    virtual int FixDamage() const { return fixDamage; }
    virtual void FixDamage(int value) { fixDamage = value; }

    // ---- set-up, starting and stopping -----------------------------------------------------------------
    void initDone();
    /// True without ammunition, else whether it holds a shot's bullets.
    bool isReady() const;
    /// `InputStart` when it can start, adding the weapon to `pList` (once); false when it cannot.
    bool InputStartResult(std::vector<engine::Ref<Weapon>>& pList);
    /// A start counted in the handler's group, without the start hook and the first reload.
    void InputStartWithReload();

    // ---- properties ------------------------------------------------------------------------------------
    WeaponState CurrentState() const { return _currentState; }
    void CurrentState(WeaponState value) { _currentState = value; }
    /// The first target, or null.
    engine::SceneObject* TargetDirection() const;
    /// The targets become exactly that one object (none for null).
    void TargetDirection(engine::SceneObject* pTarget);
    /// `factorSpeed` plus every named addition.
    float FactorSpeed() const;
    void FactorSpeed(float value) { factorSpeed = value; }
    float FactorSpeedWeapon() const { return factorSpeedWeapon; }
    void FactorSpeedWeapon(float value) { factorSpeedWeapon = value; }
    float FactorDamage() const { return factorDamage; }
    void FactorDamage(float value) { factorDamage = value; }
    void setSpeedFactor(const std::string& pId, float pFactor) { factorTable[pId] = pFactor; }
    void removeSpeedFactor(const std::string& pId) { factorTable.erase(pId); }
    void addFactorSpeed(float pFactor) { factorSpeed = FactorSpeed() + pFactor; }
    void addFactorDamage(float pFactor) { factorDamage += pFactor; }
    /// Removes the entries added under the id, once; the id may then be added again.
    void removeExtraDamge(const std::string& pId);
    /// `timeReloadFirst` on a first start with a first reload, else a random or the fixed reload time.
    float TimeReload() const;
    void TimeReload(float value) { timeReload = value; }
    /// `firstMachine` while first active, `reactiveMachine` after a refill restart, else `machine`.
    AnimationMachine& Machine();
    void Machine(const AnimationMachine& value) { machine = value; }
    void setTriggerShootListenString(const std::string& pTrigger);
    void triggerToOwner(const std::string& pTrigger);
    bool IsPause() const { return isPause; }
    bool IsRandom() const { return _isRandom; }
    void IsRandom(bool value) { _isRandom = value; }
    bool BlockState() const { return blockState; }
    void BlockState(bool value) { blockState = value; }
    bool Rotating() const { return rotating; }
    void Rotating(bool value) { rotating = value; }
    WeaponGroup* WeaponParrent() const;
    void WeaponParrent(WeaponGroup* value);
    void changeRequireFace();
    bool showInfoAnimationWaitReload() const { return typeBehaviour == BehaviourType::AnimationWait; }

    // ---- booster reactions -----------------------------------------------------------------------------
    /// Runs the reaction to `pTrigger` and its layer's transitions; true when a reaction answered.
    bool boosterGetReaction(const std::string& pTrigger, engine::graph::Blackboard* parentVars);
    bool boosterGetReaction(const std::string& pTrigger) { return boosterGetReaction(pTrigger, nullptr); }
    /// The simpler reaction: no result and no "Any" transitions.
    void booster(const std::string& pTrigger);
    void executeAction(int pIndex, engine::graph::Blackboard* parentVars);
    void executeAction(int pIndex) { executeAction(pIndex, nullptr); }
    /// The flow-graph owner on the weapon's object, or null.
    engine::graph::FlowGraphOwner* flow() const;

protected:
    void start() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    /// The shot on entry to `WeaponUse`.
    void shoot();
    /// Turns the anchor; false when another weapon holds it (the frame's work ends).
    bool aim(float dt);
    CharacterHandleWeapon* ownerHandler() const;
    /// The index of the first layer reaction for `pTrigger` (the last match wins) and the layer's state.
    int boosterIndex(const std::string& pTrigger, int& layer);

    /// The id each entry of `extraDamage` was added under (empty: none).
    std::vector<std::string> extraDamageIds_;
    /// Reactions running in the current reuse chain.
    std::vector<int> runningActions_;
};

}  // namespace VexaEngine::Space
