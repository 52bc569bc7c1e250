// Pooled objects with a limited life, and the bullets weapons fire. A bullet's flight state is a plain
// record in its scene's `ProjectileSystem`, stepped with every other bullet in one loop; the `Projectile`
// component is the bullet's face (its fields and operations), with no frame callback of its own. Movement
// modules beside it add their displacement every frame in priority order.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "combat/character.h"
#include "combat/damage_on_touch.h"
#include "core/event_hooks.h"
#include "core/singleton.h"
#include "core/time_groups.h"
#include "engine/object/event_hook.h"
#include "engine/util/animation_curve.h"

namespace VexaEngine::Space {

class Weapon;
class Projectile;
class CircleMovement;
class BezierSplineRaw;

/// A movement module: a component on the bullet asked every frame for a displacement.
class IMovementProjectile {
public:
    virtual ~IMovementProjectile() = default;
    /// The bullet has a new direction (not normalised): on launch and on every turn.
    virtual void setDirection(engine::Vector2 pDir) = 0;
    /// The bullet's current speed, before every `Movement` and whenever it changes.
    virtual void setSpeed(float pSpeed) = 0;
    /// This frame's displacement in world units.
    virtual engine::Vector2 Movement() = 0;
    /// With the module enabled: later modules, the straight step, weave and drift are skipped.
    virtual bool isBlock() = 0;
    /// The bullet does not turn to face its motion this frame.
    virtual bool isBlockRotation() = 0;
    /// Priority: higher runs first.
    virtual int getIndex() = 0;
    virtual bool IsEnable() = 0;
    /// `Movement` with the frame time already read by the bullet (the same time element's).
    virtual engine::Vector2 movementStep(float) { return Movement(); }
};

/// Wants the weapon's target.
class ISetTarget {
public:
    virtual ~ISetTarget() = default;
    virtual void setTarget(engine::SceneObject* pObject) = 0;
};

/// One step of a speed profile.
class SpeedModule {
public:
    float delayStart = 0;
    /// On: the step runs from the value it finds; off: from `start`.
    bool noStart = false;
    float start = 0;
    float destiny = 0;
    float duration = 2;
    engine::AnimationCurve curve{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
    engine::EventHook<> onComplete;
};

/// A chain of speed steps played once in engine time, as plain data: the steps are read where they live.
struct SpeedStepRun {
    /// The step being played; -1 when not running.
    int index = -1;
    int count = 0;
    const SpeedModule* const* steps = nullptr;
    float elapsed = 0;
    float from = 0;
    bool inDelay = false;
    /// Fire each step's `onComplete` when it ends.
    bool fireComplete = false;
    /// The boomerang's reading of its two steps: no delays, and the first runs from the value it finds.
    bool boomerang = false;

    bool running() const { return index >= 0; }
    void stop() { index = -1; }
    /// Starts at the first step; `value` takes the start of every step that has one, as building the chain
    /// does, so it ends on the last such start.
    void play(const SpeedModule* const* pSteps, int pCount, float& value);
    /// Advances by `dt` seconds, writing the value through `set`; `ended(k)` runs as step k completes.
    template <class Get, class Set, class Ended>
    void advance(float dt, Get get, Set set, Ended ended);
};

/// The bullet's flight state: what the per-frame loop reads and writes, and its editor flags copied at
/// launch so that the loop stays in the record.
struct ProjectileFlight {
    // What a straight bullet's frame reads fills the first two cache lines; the rest comes after.
    Projectile* projectile = nullptr;
    engine::Transform* transform = nullptr;
    int clock = -1;
    /// The transform's change count and position after the last step: a transform nobody else moved since
    /// is not read back.
    std::uint32_t seenChange = ~0u;
    float delayLifeTime = 0;
    float currentDelayMove = 0;
    float currentSpeed = 0;
    float currentTime = 0;
    engine::Vector2 direction;
    engine::Vector2 cachePos;

    bool ignoreLiveTime = false;
    bool ignoreMove = false;
    bool moveSin = false;
    bool isAngularX = false;
    bool moveToTarget = false;
    bool hasModules = false;
    bool hasTurning = false;
    std::uint8_t moduleCount = 0;

    engine::Vector3 lastPos;
    /// The way last faced.
    engine::Vector2 faceDir;
    SpeedStepRun ramp;     // `Speed` ramp
    SpeedStepRun drift;    // sideways drift
    SpeedStepRun profile;  // a speed profile beside it, or the boomerang's steps

    /// The modules in priority order, up to two held here so the loop reaches them without the bullet.
    IMovementProjectile* modules[2] = {};
    float currentVelocityX = 0;
    float velocityX = 0;
    engine::Vector2 target;
    float frequency = 5;
    float magnitude = 0.1f;
};

/// Anything pooled with a limited life; goes back to its pool by being deactivated.
class PoolableObject : public TimeControlBehavior {
public:
    engine::EventHook<> onEndLifeTime;
    float lifeTime = 3;
    float lifeTimeRandomTo = 0;
    bool ignoreLiveTime = false;

    float LifeTime() const { return lifeTime; }
    /// A new value restarts a running life with that length.
    void LifeTime(float value);
    /// Seconds of life left in this life.
    virtual float delayLifeTime() const { return delayLifeTime_; }
    virtual void KillObject();

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
    /// A length for a new life: `lifeTime`, or drawn up to `lifeTimeRandomTo`.
    float drawLife(float length) const;
    virtual void setLifeLeft(float value) { delayLifeTime_ = value; }
    void stripBlock();

private:
    float delayLifeTime_ = 0;
};

class Projectile : public PoolableObject {
public:
    Projectile() = default;
    Projectile(const Projectile& other);
    ~Projectile() override;

    EventHookInt onIndexBullet;
    float Speed = 1;
    float delayMove = 0;
    bool _SpeedConstraint = true;
    float SpeedStart = 0;
    float durationToMax = 1;
    engine::AnimationCurve curve{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
    std::vector<engine::Ref<Projectile>> childs;
    engine::Ref<Character> owner;
    engine::Ref<Weapon> weapon;
    bool MovetoTarget = false;
    engine::EventHook<> onMoveToTarget;
    std::vector<engine::Ref<Weapon>> weaponChilds;
    std::vector<IMovementProjectile*> movementModules;
    std::vector<ISetTarget*> setTargetAbles;
    int Index = 0;
    std::optional<BulletInstancedConfig> data;
    engine::Ref<DamageOnTouch> damage;
    bool moveSin = false;
    float frequency = 5;
    float magnitude = 0.1f;
    bool isAngularX = false;
    float delayX = 0;
    engine::Vector2 velocityXRandom{1, 1};
    engine::Vector2 timeVelocityX{0.5f, 0.5f};
    engine::AnimationCurve curveVelocityX{{{0, 0, 0, 0}, {1, 1, 0, 0}}};

    // The flight state, live in the scene's record while flying.
    engine::Vector2 Direction() const { return flight().direction; }
    float currentTime() const { return flight().currentTime; }
    engine::Vector2 cachePos() const { return flight().cachePos; }
    float currentDelayMove() const { return flight().currentDelayMove; }
    float currentVelocityX() const { return flight().currentVelocityX; }
    float velocityX() const { return flight().velocityX; }
    engine::Vector2 target() const { return flight().target; }
    void target(engine::Vector2 value) { flight().target = value; }
    float delayLifeTime() const override { return flight().delayLifeTime; }
    /// The speed ramp is running.
    bool tweenRunning() const { return flight().ramp.running(); }
    /// The sideways drift ramp is running.
    bool seqXRunning() const { return flight().drift.running(); }
    bool flying() const { return slot_ >= 0; }
    /// Counts the lives: a holder that noted it knows a bullet it fired from one reused for another shot.
    std::uint32_t life() const { return life_; }

    virtual bool onSpeedConstraintFeature() { return true; }
    virtual float CurrentSpeed() const { return flight().currentSpeed; }
    /// Every module hears a changed speed.
    virtual void CurrentSpeed(float value);
    virtual void setDirectionFromQuantenion(engine::Quaternion rotation);
    virtual void setDirection(engine::Vector2 direction) { setDirectionAxis(direction, {0, 1}); }
    /// The launch and turn step: faces `direction`, tells the modules, draws the drift.
    virtual void setDirectionAxis(engine::Vector2 direction, engine::Vector2 axis);
    virtual void setSplineMove(const BezierSplineRaw& pSpline);
    virtual void setOwner(Character* pOwner);
    virtual void setWeapon(Weapon* pWeapon);
    /// One frame of flight, by the bullet's own frame time.
    virtual void Movement();

    bool IgnoreMove() const { return flight().ignoreMove; }
    void IgnoreMove(bool value) { flight().ignoreMove = value; }
    Character* Owner() const { return owner.get(); }
    void Owner(Character* value) { owner = value; }
    void setDamage(int damageBasic, float FactorDamage, const std::vector<DamageExtra>& extras);
    /// `Speed` and the field edits of a bullet configuration.
    void setData(const BulletInstancedConfig& pData);
    void setTarget(engine::SceneObject* pObject);
    void setIndex(int index);
    const std::vector<DamageExtra>& CacheExtras() const { return cacheExtras; }
    /// The time element's group index, seen by the flight loop at once.
    void setTimeGroup(int group);

    /// The live record (the system's while flying, else the parked one).
    ProjectileFlight& flight() { return slot_ >= 0 ? *live_ : parked_; }
    const ProjectileFlight& flight() const { return slot_ >= 0 ? *live_ : parked_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    /// Never called after the first frame: the scene's system steps the bullet.
    void update() override { engine::Component::update(); }
    void setLifeLeft(float value) override { flight().delayLifeTime = value; }
    /// The speed at the end of the move delay or at once: `Speed`, or the ramp from `SpeedStart`.
    void startSpeed();
    /// The modules and target receivers, looked up once: at creation, or at the first launch of a bullet
    /// set up before it was ever active.
    void findModules();

private:
    friend class ProjectileSystem;
    friend class BoomerangProjectile;
    friend class SpeedProjectileModule;

    std::vector<DamageExtra> cacheExtras;
    std::vector<CircleMovement*> turning_;
    SpeedModule rampStep_;
    SpeedModule driftStep_;
    const SpeedModule* rampList_[1] = {&rampStep_};
    const SpeedModule* driftList_[1] = {&driftStep_};
    ProjectileFlight parked_;
    ProjectileFlight* live_ = nullptr;
    int slot_ = -1;
    bool modulesFound_ = false;
    bool carriesWeapons_ = false;
    std::uint32_t life_ = 0;
};

/// Steps every flying bullet of its scene once a frame, in one loop over packed records.
class ProjectileSystem : public Tools::Singleton<ProjectileSystem> {
public:
    ProjectileSystem() = default;
    ProjectileSystem(const ProjectileSystem& other) : Tools::Singleton<ProjectileSystem>(other) {}

    std::size_t flyingCount() const { return flights_.size(); }
    /// One frame: lifetimes, move delays, ramps in engine time, then the flight of each bullet.
    void step();

protected:
    void update() override { step(); }
    void onDestroy() override;

private:
    friend class Projectile;
    struct Clock {
        engine::Ref<VexaEngine::Timer::TimeControllerElement> element;
        float dt = 0;
        std::int64_t frame = -1;
    };

    void add(Projectile& p);
    void remove(Projectile& p);
    /// The clock of the element a bullet's time follows, made when new.
    int clockOf(Projectile& p);
    float clockTime(int clock, std::int64_t frame);
    void reseat();
    /// One bullet's frame; true when the record at `i` is still that bullet's. Both are written out in the
    /// loop that calls them (their own source file): a call each per bullet costs a twentieth of the frame.
    inline bool stepOne(std::size_t i, float engineDt, std::int64_t frame);
    /// The movement step of a flying bullet by `dt` seconds.
    inline void fly(Projectile& p, ProjectileFlight& f, float dt);

    std::vector<ProjectileFlight> flights_;
    std::vector<Clock> clocks_;
    std::unordered_map<const VexaEngine::Timer::TimeControllerElement*, int> clockIndex_;
};

/// Registers the bullets' content types once (also done before the first frame of any program using them).
void registerProjectileTypes();

template <class Get, class Set, class Ended>
void SpeedStepRun::advance(float dt, Get get, Set set, Ended ended) {
    while (index >= 0) {
        const SpeedModule& s = *steps[index];
        if (inDelay) {
            const float delay = boomerang ? 0 : s.delayStart;
            if (elapsed + dt < delay) {
                elapsed += dt;
                return;
            }
            dt -= delay - elapsed;
            inDelay = false;
            elapsed = 0;
            from = s.noStart || (boomerang && index == 0) ? get() : s.start;
        }
        if (elapsed + dt < s.duration) {
            elapsed += dt;
            set(from + (s.destiny - from) * s.curve.evaluate(elapsed / s.duration));
            return;
        }
        dt -= s.duration - elapsed;
        set(from + (s.destiny - from) * s.curve.evaluate(1));
        const int done = index;
        index = index + 1 < count ? index + 1 : -1;
        elapsed = 0;
        inDelay = true;
        ended(done);
    }
}

}  // namespace VexaEngine::Space
