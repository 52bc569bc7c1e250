// The bullet patterns: movement modules beside a `Projectile` (a spiral out of the launch point, an orbit
// about it, a physics steering toward a heading, a level front for fans) and the speed profiles (a chain of
// speed steps, and the boomerang that flies out, turns and comes back). Each module works from the launch
// point it took at the last direction and the position it reported last.
#pragma once
#include <vector>

#include "combat/projectile.h"
#include "engine/physics/rigidbody.h"

namespace VexaEngine::Space {

/// Spirals out of the launch point: turns `SpeedRad` degrees a second while the radius grows.
class CircleHoleMovement : public TimeControlBehavior, public IMovementProjectile {
public:
    float SpeedRad = 120;
    /// Take the bullet's speed as the growth of the radius.
    bool UseSpeedMain = false;
    float SpeedSpread = 5;
    int piorityIndex = 0;
    bool _isBlock = true;
    engine::Vector2 direction;
    engine::Vector2 cachePos;
    engine::Vector2 oldPos;
    float currentRadius = 0;

    void setDirection(engine::Vector2 pDir) override;
    void setSpeed(float pSpeed) override {
        if (UseSpeedMain) SpeedSpread = pSpeed;
    }
    engine::Vector2 Movement() override { return movementStep(time()->deltaTime()); }
    engine::Vector2 movementStep(float dt) override;
    bool isBlock() override { return _isBlock; }
    bool isBlockRotation() override { return false; }
    int getIndex() override { return piorityIndex; }
    bool IsEnable() override { return enabled(); }
};

/// Turns the bullet about its launch point at its present distance, at a turning speed played from a
/// profile in engine time.
class CircleMovement : public TimeControlBehavior, public IMovementProjectile {
public:
    CircleMovement() = default;
    CircleMovement(const CircleMovement& o)
        : TimeControlBehavior(o),
          piorityIndex(o.piorityIndex),
          _isBlock(o._isBlock),
          speedModules(o.speedModules) {}

    int piorityIndex = 0;
    bool _isBlock = true;
    std::vector<SpeedModule> speedModules;
    engine::Vector2 direction;
    engine::Vector2 cachePos;
    engine::Vector2 oldPos;
    float currentRadius = 0;
    /// Degrees per second.
    float CurrentSpeed = 0;
    SpeedStepRun seq;

    Projectile* proj();
    void setDirection(engine::Vector2 pDir) override;
    void setSpeed(float) override {}
    engine::Vector2 Movement() override { return movementStep(time()->deltaTime()); }
    engine::Vector2 movementStep(float dt) override;
    bool isBlock() override { return _isBlock; }
    bool isBlockRotation() override { return false; }
    int getIndex() override { return piorityIndex; }
    bool IsEnable() override { return enabled(); }
    /// The turning-speed profile by `dt` seconds of engine time.
    void tick(float dt);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Ref<Projectile> _proj;
    std::vector<const SpeedModule*> list_;
};

/// Steers the bullet's rigid body toward `directionTarget` and flies it forward at the bullet's speed.
class DirectionAngular : public engine::Component, public IMovementProjectile {
public:
    engine::Vector2 directionTarget;
    float overRotation = 0;
    float rotationSpeed = 0;
    float speed = 0;
    engine::Vector2 defaultDirection;
    float pSide = 0;
    engine::Ref<engine::Rigidbody2D> rb;

    void setDirection(engine::Vector2 pDir) override;
    void setSpeed(float pSpeed) override { speed = pSpeed; }
    engine::Vector2 Movement() override;
    bool isBlock() override { return true; }
    bool isBlockRotation() override { return true; }
    int getIndex() override { return 0; }
    bool IsEnable() override { return enabled(); }

protected:
    void awake() override { rb = getComponent<engine::Rigidbody2D>(); }

private:
    float side() const;
};

/// Keeps the bullets of one fan on a level front: each advances `Speed` a second along the axis and keeps
/// its own bearing.
class TriangleMovement : public TimeControlBehavior, public IMovementProjectile {
public:
    float Speed = 7;
    engine::Vector2 axis{0, -1};
    float currentPos = 0;
    engine::Vector2 cachePos;
    engine::Vector2 oldPos;
    engine::Vector2 dir;

    void setDirection(engine::Vector2 pDir) override;
    void setSpeed(float pSpeed) override { Speed = pSpeed; }

    engine::Vector2 Movement() override { return movementStep(time()->deltaTime()); }
    engine::Vector2 movementStep(float dt) override;
    bool isBlock() override { return true; }
    bool isBlockRotation() override { return false; }
    int getIndex() override { return 0; }
    bool IsEnable() override { return enabled(); }

protected:
    void onDisable() override { currentPos = 0; }

private:
    /// Worked out at each direction: where a unit of advance puts the bullet, and whether it flies straight.
    engine::Vector2 perUnit_;
    bool square_ = false;
};

/// A formation mark on a bullet; it moves nothing.
class MovingFormatingBulletElement : public engine::Component, public IMovementProjectile {
public:
    engine::Ref<engine::SceneObject> leader;
    engine::Vector2 deltaOffset;
    float speed = 5;
    bool Horizontal = true;
    bool Vertical = true;

    void setDirection(engine::Vector2) override {}
    void setSpeed(float) override {}
    engine::Vector2 Movement() override { return {}; }
    bool isBlock() override { return false; }
    bool isBlockRotation() override { return false; }
    int getIndex() override { return 0; }
    bool IsEnable() override { return enabled(); }
};

/// Plays a chain of speed steps on the bullet's speed each time it is launched.
class SpeedProjectileModule : public engine::Component {
public:
    SpeedProjectileModule() = default;
    SpeedProjectileModule(const SpeedProjectileModule& o) : engine::Component(o), speeds(o.speeds) {}

    std::vector<SpeedModule> speeds;

    Projectile* proj();

protected:
    void onEnable() override;

private:
    engine::Ref<Projectile> _proj;
    std::vector<const SpeedModule*> list_;
};

/// Flies out on the first step, turns around, and comes back on the second.
class BoomerangProjectile : public Projectile {
public:
    BoomerangProjectile() = default;
    BoomerangProjectile(const BoomerangProjectile& o)
        : Projectile(o), firstModule(o.firstModule), secondModule(o.secondModule) {}

    SpeedModule firstModule;
    SpeedModule secondModule;

    bool onSpeedConstraintFeature() override { return true; }

protected:
    void onEnable() override;

private:
    const SpeedModule* steps_[2] = {&firstModule, &secondModule};
};

}  // namespace VexaEngine::Space
