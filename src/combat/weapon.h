// The weapon base as far as the weapon handler drives it: start and stop, the firing state, damage and
// fire-rate factors, targets, animation events and booster reactions. A started weapon shoots every
// `timeReload` / `factorSpeed` seconds of its time group, the first time one such wait after its start; a
// `Semi` weapon stops after one shot.
#pragma once
#include <string>
#include <vector>

#include "core/time_groups.h"
#include "engine/graph/blackboard.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "level/character_instanced_config.h"

namespace VexaEngine::Space {

class Character;
class Weapon;

enum class AttackStatus { Start = 0, Running = 1, Complete = 2 };

/// Start and end of an attack (handler) and each shot (weapon).
struct AttackEvent {
    AttackStatus status = AttackStatus::Start;
    engine::Ref<engine::SceneObject> owner;

    AttackEvent() = default;
    AttackEvent(AttackStatus pStatus, engine::SceneObject* pOwner) : status(pStatus), owner(pOwner) {}
};

enum class WeaponState {
    WeaponIdle = 0,
    WeaponStart = 1,
    WeaponStop = 2,
    WeaponUse = 3,
    WeaponReloading = 4,
    WeaponReloadComplete = 5
};

enum class TypeFire { Auto = 0, Semi = 1 };

/// One weapon of a handler's group: the template (or a weapon placed in the ship) and its instance.
struct WeaponInstanceInfo {
    engine::Ref<Weapon> IntialWeapon;
    engine::Ref<Weapon> IntancedWeapon;
    engine::Ref<engine::SceneObject> AttachmentWeapon;
    engine::Ref<engine::SceneObject> AnchorGunToRotate;
};

/// One weapon group of a handler.
struct WeaponGroupIntance {
    std::vector<WeaponInstanceInfo> weapons;
    bool isUseOnInnital = true;
    std::vector<std::string> triggerToForceChange;
    std::vector<std::string> triggerToForceDisable;
    bool removeOnStop = false;
    bool skipChangeWeapon = false;
    engine::EventHook<> onStop;
    engine::EventHook<> onStart;
    int activeWeapon = 0;
};

class Weapon : public TimeControlBehavior, public IRespawn {
public:
    WeaponGroupIntance* parrentGroup = nullptr;
    TypeFire typeFire = TypeFire::Semi;
    float timeReload = 0.2f;
    float factorSpeed = 1;
    float factorDamage = 1;
    engine::Ref<engine::SceneObject> anchorRotation;
    bool isInitialized = false;
    /// Booster trigger texts this weapon reacts to.
    std::vector<std::string> boosterReactions;

    void init() {}
    void initDone() { isInitialized = true; }
    Character* Owner() const { return owner_.get(); }
    void Owner(Character* value) { owner_ = value; }
    int FixDamage() const { return fixDamage_; }
    void FixDamage(int value) { fixDamage_ = value; }
    WeaponState CurrentState() const { return state_; }
    bool isReady() const { return true; }
    /// An idle weapon active in the scene joins the list and starts; true when it started.
    bool InputStartResult(std::vector<Weapon*>& pList);
    void InputStop();
    void onTrigger(const std::string&) {}
    bool boosterGetReaction(const std::string& pTrigger, engine::graph::Blackboard*);
    void setData(const WeaponInstancedConfig&) {}
    engine::SceneObject* TargetDirection() const { return target_.get(); }
    void TargetDirection(engine::SceneObject* value) { target_ = value; }
    bool IsRandom() const { return isRandom_; }
    void IsRandom(bool value) { isRandom_ = value; }
    void onRespawn() override {}

protected:
    /// The shot: raises `AttackEvent` Running; subclasses launch what they fire.
    virtual void WeaponUse();
    void update() override;
    void onDisable() override;

private:
    engine::Ref<Character> owner_;
    engine::Ref<engine::SceneObject> target_;
    int fixDamage_ = 0;
    bool isRandom_ = false;
    WeaponState state_ = WeaponState::WeaponIdle;
    float untilShot_ = 0;
};

}  // namespace VexaEngine::Space
