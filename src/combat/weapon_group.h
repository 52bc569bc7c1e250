// Weapons put together: a weapon made of child weapons that fire as one, the handler's weapon groups and
// their entries, a weapon's attachment groups and their selection, and weapon overrides.
#pragma once
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "core/object_pooler.h"

namespace VexaEngine::Space {

/// One child weapon template of a group weapon and the mount it is made under.
class WeaponIntanceAttachMent {
public:
    engine::Ref<engine::SceneObject> attachMent;
    engine::Ref<Weapon> weapon;
};

/// A weapon made of child weapons: one state machine for all, every step passed on to each child.
class WeaponGroup : public Weapon {
public:
    std::vector<WeaponIntanceAttachMent> dataWeapons;
    /// The child weapons.
    std::vector<engine::Ref<Weapon>> weapons;

    void setData(const WeaponInstancedConfig& pConfig) override;
    int currentTargetCount() const override;
    int countTargetNeeded() const override;
    int getConsumeShoot() const override;
    Character* Owner() const override { return Weapon::Owner(); }
    void Owner(Character* pOwner) override;
    void addTargetDirection(engine::SceneObject* pTarget) override;
    void init() override;
    void InputStop() override;
    void onTrigger(const std::string& pName) override;
    void AnimUse() override;
    void WeaponStart() override;
    void changeState(WeaponState pNext) override;
    bool IsFirstActive() const override { return Weapon::IsFirstActive(); }
    void IsFirstActive(bool value) override;
    bool ReActive() const override { return Weapon::ReActive(); }
    void ReActive(bool value) override;
    void WeaponIdle() override;
    void WeaponUse() override;
    int FixDamage() const override { return Weapon::FixDamage(); }
    void FixDamage(int value) override;

private:
    void adopt(Weapon& child);
    /// Calls `f` with each child still there, in list order.
    template <class F>
    void eachChild(F f) {
        for (auto& w : weapons)
            if (Weapon* child = w.get()) f(child);
    }
};

/// One weapon of a handler's group.
class WeaponInstanceInfo {
public:
    /// The template, or a weapon already placed in the ship.
    engine::Ref<Weapon> IntialWeapon;
    /// The live weapon, written by the handler.
    engine::Ref<Weapon> IntancedWeapon;
    /// The mount the template is made under.
    engine::Ref<engine::SceneObject> AttachmentWeapon;
    /// The turning part, copied into the weapon's `anchorRotation`.
    engine::Ref<engine::SceneObject> AnchorGunToRotate;
};

/// One weapon group of a weapon handler.
class WeaponGroupIntance {
public:
    std::vector<WeaponInstanceInfo> weapons;
    bool isUseOnInnital = true;
    std::vector<std::string> triggerToForceChange;
    std::vector<std::string> triggerToForceDisable;
    bool removeOnStop = false;
    bool skipChangeWeapon = false;
    engine::EventHook<> onStop;
    engine::EventHook<> onStart;
    /// The group's weapons counted as running.
    int activeWeapon = 0;

    int ActiveWeapon() const { return activeWeapon; }
    void ActiveWeapon(int value) { activeWeapon = value; }
    /// The first force-change trigger, or "None".
    std::string nameLabel() const;
};

/// Bullet templates that share one waiting pool.
class templateBulletGroup {
public:
    std::vector<engine::Ref<engine::SceneObject>> templateBullet;
};

/// Weapons that may stand in for the handler's for a while; only the list and the countdown are kept.
class WeaponOverride : public TimeControlBehavior, public IRespawn {
public:
    std::vector<WeaponInstanceInfo> weaponOverrides;
    float currentTimeOverride = 0;
    engine::Ref<CharacterHandleWeapon> _handleWeapon;

    void overrideWeapon(float seconds);
    void onRespawn() override { currentTimeOverride = 0; }

protected:
    void awake() override;
    void update() override;
};

/// One attachment group of a multi-projectile weapon: its launch points and, when set, its own pool.
class ObjectGroupAttachMent {
public:
    engine::Ref<ObjectPooler> pooler;
    /// Range (x to y) of the random delay in seconds before each launch point fires.
    engine::Vector2 randomOffset;
    /// The launch points fire in a fresh random order at every shot.
    bool isShuffe = false;
    std::vector<engine::Ref<engine::SceneObject>> attachMentPosStart;
};

/// Attachment groups and the selection of them that graphs switch by index.
class AttachmentContainer : public engine::Component {
public:
    std::vector<ObjectGroupAttachMent> infos;
    std::vector<engine::Ref<engine::SceneObject>> currentAttachMent;
    std::vector<ObjectGroupAttachMent> attachMentSelected;

    /// The launch points of the selected groups, the last selected first; built once, then kept.
    const std::vector<engine::Ref<engine::SceneObject>>& CurrentAttachMent();
    /// Selects the groups whose indices the text names, separated by "|"; other parts are skipped.
    void setAttachMentInts(const std::string& pText);
    /// As `setAttachMentInts`, keeping the groups already selected.
    void addAttachMentInts(const std::string& pText);
    void UpdateWeapon() {}

protected:
    void awake() override;
};

class IWeaponModule {
public:
    virtual ~IWeaponModule() = default;
    virtual void startFire(ObjectGroupAttachMent& currentAttack, int indexAttachMent) = 0;
};

class WeaponFireGroupBulletModule : public engine::Component, public IWeaponModule {
public:
    void startFire(ObjectGroupAttachMent&, int) override {}
};

}  // namespace VexaEngine::Space
