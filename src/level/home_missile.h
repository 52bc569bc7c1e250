// Homing movement: picks the nearest valid character of a layer, turns its body toward it through the
// physics engine's angular velocity within a total turn budget, and flies nose first. It is a projectile's
// movement module and target receiver. `EnemyFollow` is the kamikaze enemy built on it: it keeps its row
// until it is on screen and has found the plane, then leaves the row and is turned onto the plane.
#pragma once
#include <vector>

#include "combat/damage_on_touch.h"
#include "combat/projectile.h"
#include "core/math_extends.h"
#include "engine/object/event_hook.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "level/character_instanced_config.h"

namespace VexaEngine::Space {

class Character;
class Health;
class GroupElement;

class HomeMissile : public engine::Component,
                    public IMovementProjectile,
                    public IgnoreObject,
                    public ISetTarget {
public:
    HomeMissile() = default;
    HomeMissile(const HomeMissile& o);

    /// Lost targets that may be replaced; -1 without limit.
    int countFindTarget = -1;
    /// Units per second.
    float speed = 5;
    /// Degrees per second at full deflection.
    float rotatingSpeed = 200;
    /// Degrees of turn allowed while chasing; past it the missile flies straight.
    float limitRotate = 200;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Health> healTarget;
    /// UP: the object's up side is its nose; any other value its down side.
    ::TranformExtension::FacingDirection facingDefault = ::TranformExtension::FacingDirection::DOWN;
    bool autoTarget = false;
    bool useSpeedMain = false;
    /// A candidate must be nearer than this.
    float range = 0;
    bool isBlockMove = false;
    /// Flown when there is no target.
    engine::Vector2 defaultDirection{0, 1};
    engine::LayerMask TargetLayer;
    engine::EventHook<> onFindTarget;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<Health> _health;
    int currentCountFindTarget = 0;
    std::vector<engine::Ref<engine::SceneObject>> _listIgnoreCollider;
    float currentRotate = 0;
    engine::Vector2 CachePosLastTarget;
    bool blockRotation = true;

    engine::Vector2 velocity() const { return velocity_; }
    void velocity(engine::Vector2 value) { velocity_ = value; }

    // As a projectile's movement module: the missile moves itself.
    void setTarget(engine::SceneObject* pObject) override;
    void setDirection(engine::Vector2) override {}
    void setSpeed(float pSpeed) override {
        if (useSpeedMain) speed = pSpeed;
    }
    engine::Vector2 Movement() override { return {}; }
    bool isBlock() override { return isBlockMove; }
    bool isBlockRotation() override { return blockRotation; }
    int getIndex() override { return 0; }
    bool IsEnable() override { return enabled(); }

    void IgnoreSceneObject(engine::SceneObject* pObject) override {
        _listIgnoreCollider.emplace_back(pObject);
    }
    void ClearIgnoreList() override { _listIgnoreCollider.clear(); }
    std::vector<engine::SceneObject*> IgnoreObjects() const override;
    void IgnoreObjects(const std::vector<engine::SceneObject*>& value) override;

    /// Drops the target and searches at once.
    void forceFoundTarget();
    /// Stops turning and moving and disables the component.
    void KillProcess();
    /// Revives the missile's own health and restores the turn budget.
    void Revie();
    /// The candidates: the level's enabled characters (a list the missile reuses between searches).
    virtual const std::vector<Character*>& findChar();
    virtual void findTargetMinDistance();
    /// A target was taken.
    virtual void OnFindTarget() {}
    /// The missile searches by itself while this holds.
    virtual bool isUpdateAble() { return countFindTarget == -1 || currentCountFindTarget > 0; }

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    bool ignored(const engine::SceneObject* o) const;
    /// Turn toward `dir` (from the aim point to the missile), scaled to degrees a second.
    float turnToward(engine::Vector2 dir) const;
    std::vector<Character*> candidates_;

private:
    engine::Vector2 velocity_;
};

/// The kamikaze enemy.
class EnemyFollow : public HomeMissile, public IRespawn {
public:
    engine::Ref<GroupElement> _element;
    /// The enemy has been on screen.
    bool isActive = false;
    bool findTarget = false;

    /// Only the level's current plane.
    const std::vector<Character*>& findChar() override;
    void OnFindTarget() override;
    bool isUpdateAble() override { return isActive; }
    void onRespawn() override;

protected:
    void awake() override;
    /// Watches the screen edge instead of moving by the homing velocity.
    void update() override;

private:
    void leaveRow();
};

/// Carries a kamikaze forward along its nose once it has left its row, on its own time group.
class DiveForward : public TimeControlBehavior {
public:
    float speed = 7;
    ::TranformExtension::FacingDirection facingDefault = ::TranformExtension::FacingDirection::DOWN;

protected:
    void update() override;
};

}  // namespace VexaEngine::Space
