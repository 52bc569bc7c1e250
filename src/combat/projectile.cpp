/*
 * Runs the life of pooled bullets, from launch through flight to deactivation. Enabling a
 * Projectile fills its parked record and hands it to ProjectileSystem, which copies it into a
 * packed array and steps it each frame: lifetime, speed ramps, move delay, then movement and
 * facing. Disabling copies the record back. Code reaches the state through flight(), which picks
 * the live or the parked record. Hooks and modules called during a step may remove bullets or add
 * new ones, so pointers into the array have to be fetched again after such calls.
 */
#include "combat/projectile.h"

#include <algorithm>
#include <cmath>

#include "combat/health.h"
#include "combat/projectile_modules.h"
#include "combat/weapon.h"
#include "core/math_extends.h"
#include "engine/util/random.h"
#include "level/bezier_walk_action.h"
#include "presentation/actions/root_motion_controller.h"

namespace VexaEngine::Space {

using Timer::TimeControllerElement;

namespace {
// The comma expression calls the registration during static initialisation and yields true to
// initialise the constant.
const bool registered = (registerProjectileTypes(), true);

constexpr std::string_view BlockMark = "[block]";

void face(engine::Transform& t, engine::Vector2 direction) {
    TranformExtension::RotationDirect2D(t, direction, TranformExtension::FacingDirection::DOWN);
}

/// Puts the object at a world position; under a parent at the origin's pose (a pool's parking object), the
/// world position is the local one offset.
void place(engine::Transform& t, engine::Vector3 world) {
    // Under a plain parent a subtraction replaces the full conversion: with the parent at (2, 0),
    // world (5, 1) becomes local (3, 1).
    engine::Transform* parent = t.parent();
    if (!parent) {
        t.setLocalPosition(world);
    } else if (parent->isPlain()) {
        t.setLocalPosition(world - parent->position());
    } else {
        t.setPosition(world);
    }
}

/// Whether `a` points the way of the unit vector `way`.
bool sameWay(engine::Vector2 a, engine::Vector2 way) {
    // The cross product is compared with the dot product, so the tolerance is an angle and does
    // not depend on the length of a. A zero vector or an opposite direction fails on dot > 0.
    const float cross = a.x * way.y - a.y * way.x;
    const float dot = a.x * way.x + a.y * way.y;
    return dot > 0 && std::abs(cross) <= 1e-6f * dot;
}

/// Faces `direction` (local up along it) and remembers the way faced.
void faceAlong(engine::Transform& t, engine::Vector2 direction, engine::Vector2& faced) {
    faced = direction.normalized();
    // A rotation with an x or y part is tilted out of the plane, and writing a pure z turn would
    // lose that tilt; such poses take the general path at the end.
    const engine::Quaternion q = t.localRotation();
    engine::Transform* parent = t.parent();
    if (q.x == 0 && q.y == 0 && (!parent || parent->isPlain())) {
        // A flat turn about the view axis taking up to `faced`: its half angle from the cosine (faced.y) and
        // the sine (-faced.x), without trigonometry.
        const float c = std::clamp(faced.y, -1.0f, 1.0f);
        // Half-angle formulas: sin is sqrt((1 - c) / 2) and cos is sqrt((1 + c) / 2). Facing
        // right, (1, 0), gives c = 0, so z = -0.707 and w = 0.707, a turn of -90 degrees. The
        // clamp and the max keep rounding from putting a negative number under the root.
        float sinHalf = std::sqrt(std::max(0.0f, (1 - c) * 0.5f));
        // The root loses the sign: turning up toward +x is clockwise, hence negative.
        if (faced.x > 0) sinHalf = -sinHalf;
        t.setLocalRotation({0, 0, sinHalf, std::sqrt(std::max(0.0f, (1 + c) * 0.5f))});
        return;
    }
    face(t, direction);
}
}  // namespace

void SpeedStepRun::play(const SpeedModule* const* pSteps, int pCount, float& value) {
    // The step list is borrowed, not copied, so it must outlive the run.
    steps = pSteps;
    count = pCount;
    elapsed = 0;
    inDelay = true;
    // Both options are reset here, so a caller that wants them sets them after play.
    fireComplete = false;
    boomerang = false;
    index = pCount > 0 ? 0 : -1;
    for (int k = 0; k < pCount; ++k)
        if (!pSteps[k]->noStart) value = pSteps[k]->start;
}

// ---- PoolableObject ----

float PoolableObject::drawLife(float length) const {
    // A lifeTimeRandomTo of 0 switches the draw off; otherwise the life falls between length and
    // that value.
    return lifeTimeRandomTo != 0 ? engine::Random::range(length, lifeTimeRandomTo) : length;
}

void PoolableObject::LifeTime(float value) {
    // Setting the same value again does not restart the life.
    if (value == lifeTime) return;
    setLifeLeft(drawLife(value));
    lifeTime = value;
}

void PoolableObject::KillObject() {
    // Listeners run while the object is still active; deactivating comes after and leads to
    // onDisable.
    onEndLifeTime.invoke();
    sceneObject().setActive(false);
}

void PoolableObject::onEnable() {
    setLifeLeft(drawLife(lifeTime));
}

void PoolableObject::onDisable() {
    setLifeLeft(0);
    stripBlock();
}

void PoolableObject::stripBlock() {
    const std::string& name = sceneObject().name();
    // The prefix is checked first, so a name without the mark keeps its characters.
    if (name.starts_with(BlockMark)) sceneObject().dropNamePrefix(BlockMark.size());
}

void PoolableObject::update() {
    // A life of 0 or less is not counted down at all, so such an object stays until something else
    // deactivates it. That also keeps an expired one from being killed twice.
    if (delayLifeTime_ <= 0 || ignoreLiveTime) return;
    delayLifeTime_ -= time()->deltaTime();
    if (delayLifeTime_ <= 0) KillObject();
}

// ---- Projectile ----

Projectile::Projectile(const Projectile& o)
    : PoolableObject(o),
      onIndexBullet(o.onIndexBullet),
      Speed(o.Speed),
      delayMove(o.delayMove),
      _SpeedConstraint(o._SpeedConstraint),
      SpeedStart(o.SpeedStart),
      durationToMax(o.durationToMax),
      curve(o.curve),
      MovetoTarget(o.MovetoTarget),
      onMoveToTarget(o.onMoveToTarget),
      moveSin(o.moveSin),
      frequency(o.frequency),
      magnitude(o.magnitude),
      isAngularX(o.isAngularX),
      delayX(o.delayX),
      velocityXRandom(o.velocityXRandom),
      timeVelocityX(o.timeVelocityX),
      curveVelocityX(o.curveVelocityX) {
    // Child projectiles are parts of the copied tree; they are found again on the copy.
    parked_.ignoreMove = o.parked_.ignoreMove;
    // Of the flight state just these two fields carry over; slot_ stays -1, so the copy starts
    // parked. This constructor also lets rampList_ and driftList_ take their default values: a
    // memberwise copy would leave them pointing at the source's steps.
    parked_.direction = o.parked_.direction;
}

Projectile::~Projectile() {
    // The array holds raw pointers back to its bullets, so one destroyed in flight has to be taken
    // out first.
    if (slot_ >= 0)
        if (ProjectileSystem* s = ProjectileSystem::InstanceRaw()) s->remove(*this);
}

void Projectile::awake() {
    findModules();
    time();
}

void Projectile::findModules() {
    if (modulesFound_) return;
    // The flag is set before the search, and the many callers make this cheap on later calls:
    // setters can run on a bullet that has not been awake yet.
    modulesFound_ = true;
    movementModules.clear();
    for (engine::Component* c : getComponents<engine::Component>())
        if (auto* m = dynamic_cast<IMovementProjectile*>(c)) movementModules.push_back(m);
    // Higher index first; the stable sort keeps component order among equals, so the result is
    // repeatable.
    std::stable_sort(
        movementModules.begin(), movementModules.end(),
        [](IMovementProjectile* a, IMovementProjectile* b) { return a->getIndex() > b->getIndex(); });
    // Most bullets carry no weapon: their launches then skip the search of the tree.
    carriesWeapons_ = sceneObject().getComponentInChildren<Weapon>(true) != nullptr;
    turning_.clear();
    for (IMovementProjectile* m : movementModules)
        if (auto* c = dynamic_cast<CircleMovement*>(m)) turning_.push_back(c);
    setTargetAbles.clear();
    for (engine::Component* c : getComponents<engine::Component>())
        if (auto* t = dynamic_cast<ISetTarget*>(c)) setTargetAbles.push_back(t);
}

void Projectile::onEnable() {
    findModules();
    // Everything up to add() is written to the parked record, because add() copies it into the
    // array. After that the code must go through flight(), or it would change the stale copy.
    ProjectileFlight& f = parked_;
    f.currentTime = 0;
    f.delayLifeTime = drawLife(lifeTime);
    f.ignoreLiveTime = ignoreLiveTime;
    f.moveSin = moveSin;
    f.frequency = frequency;
    f.magnitude = magnitude;
    f.isAngularX = isAngularX;
    f.moveToTarget = MovetoTarget;
    f.hasModules = !movementModules.empty();
    f.moduleCount = static_cast<std::uint8_t>(std::min<std::size_t>(movementModules.size(), 255));
    // Unused places are set to null, as step() tests the first one before prefetching it. Modules
    // from the third on are read from movementModules.
    for (std::size_t k = 0; k < 2; ++k)
        f.modules[k] = k < movementModules.size() ? movementModules[k] : nullptr;
    f.hasTurning = !turning_.empty();
    damage = getComponent<DamageOnTouch>();
    // Weapons the bullet carries fire for its owner.
    weaponChilds.clear();
    if (carriesWeapons_)
        for (Weapon* w : getComponentsInChildren<Weapon>()) {
            weaponChilds.emplace_back(w);
            // A carried weapon without an owner is left half set up here; setOwner finishes it
            // with initDone once an owner arrives.
            w->initWithInfo(&sceneObject());
            if (w->Owner()) w->initDone();
        }
    if (ProjectileSystem* s = ProjectileSystem::Instance()) s->add(*this);
    // With a delay, the system calls startSpeed when the delay has run out.
    if (delayMove != 0) {
        flight().currentDelayMove = delayMove;
    } else {
        startSpeed();
    }
}

void Projectile::startSpeed() {
    if (_SpeedConstraint) {
        CurrentSpeed(Speed);
        return;
    }
    // The ramp's first value is applied at once, so the start that play() writes out can be
    // discarded. With SpeedStart 0, Speed 10 and durationToMax 2, the speed after 1 s is 5 where
    // the curve reads 0.5.
    CurrentSpeed(SpeedStart);
    rampStep_.start = SpeedStart;
    rampStep_.destiny = Speed;
    rampStep_.duration = durationToMax;
    rampStep_.curve = curve;
    float unused = 0;
    flight().ramp.play(rampList_, 1, unused);
}

void Projectile::onDisable() {
    // Counted before the bullet returns to the pool, so a holder comparing life() sees that its
    // shot is over.
    ++life_;
    if (slot_ >= 0)
        if (ProjectileSystem* s = ProjectileSystem::InstanceRaw()) s->remove(*this);
    // After remove() this is the parked record, which the next launch reuses. onEnable does not
    // reset the runs, so a drift or profile left running would go on into the next life.
    ProjectileFlight& f = flight();
    f.delayLifeTime = 0;
    if (!_SpeedConstraint) f.ramp.stop();
    f.drift.stop();
    f.profile.stop();
    stripBlock();
}

void Projectile::CurrentSpeed(float value) {
    findModules();
    ProjectileFlight& f = flight();
    // Modules are told before the record changes, so one that reads CurrentSpeed() inside setSpeed
    // still sees the old value.
    if (value != f.currentSpeed)
        for (IMovementProjectile* m : movementModules) m->setSpeed(value);
    f.currentSpeed = value;
}

void Projectile::setDirectionFromQuantenion(engine::Quaternion rotation) {
    setDirection(VectorExtension::Rotate({0, 1}, rotation.eulerAngles().z));
}

void Projectile::setDirectionAxis(engine::Vector2 direction, engine::Vector2) {
    findModules();
    engine::Transform& t = transform();
    // The weave is built around cachePos, so a new direction starts its centre line at the current
    // position.
    flight().cachePos = t.position().xy();
    face(t, direction);
    for (IMovementProjectile* m : movementModules) m->setDirection(direction);
    // Fetched after the modules have run: one that launches a bullet can make the array grow,
    // which would leave an earlier reference dangling.
    ProjectileFlight& f = flight();
    f.direction = direction.normalized();
    f.faceDir = f.direction;
    f.velocityX = engine::Random::range(velocityXRandom.x, velocityXRandom.y);
    f.currentVelocityX = 0;
    if (isAngularX) {
        driftStep_.delayStart = delayX;
        // With noStart the drift runs from the sideways speed it finds, just set to 0, up to the
        // drawn velocityX, once delayX has passed.
        driftStep_.noStart = true;
        driftStep_.destiny = f.velocityX;
        driftStep_.duration = engine::Random::range(timeVelocityX.x, timeVelocityX.y);
        driftStep_.curve = curveVelocityX;
        float unused = 0;
        f.drift.play(driftList_, 1, unused);
    }
}

void Projectile::setOwner(Character* pOwner) {
    owner = pOwner;
    TimeControllerElement* mine = time();
    mine->timeLineParent = pOwner ? pOwner->time() : nullptr;
    // The clock belongs to the root of the time line, and the new parent may have changed that
    // root.
    if (slot_ >= 0)
        if (ProjectileSystem* s = ProjectileSystem::InstanceRaw()) flight().clock = s->clockOf(*this);
    for (auto& ref : weaponChilds)
        if (Weapon* w = ref.get()) {
            // initDone is owed to weapons that had no owner until now. On an inactive bullet it is
            // left to onEnable, which calls it for weapons with an owner.
            const bool had = w->Owner() != nullptr;
            w->Owner(pOwner);
            if (!had && sceneObject().activeInHierarchy()) w->initDone();
        }
    for (auto& ref : childs)
        if (Projectile* c = ref.get()) c->setOwner(pOwner);
}

void Projectile::setWeapon(Weapon* pWeapon) {
    weapon = pWeapon;
    for (auto& ref : childs)
        if (Projectile* c = ref.get()) c->setWeapon(pWeapon);
}

void Projectile::setData(const BulletInstancedConfig& pData) {
    data = pData;
    // Written before the edits, so an edit that touches Speed has the last word. The current speed
    // does not change here; startSpeed reads Speed at launch or after the move delay.
    Speed = pData.speedBullet;
    for (VexaVariableConfigGroup& group : data->propEdits)
        for (VexaVariableConfig& edit : group.propEdits) edit.setValue(&sceneObject());
}

void Projectile::setTimeGroup(int group) {
    time()->_groupName = group;
    if (slot_ >= 0)
        if (ProjectileSystem* s = ProjectileSystem::InstanceRaw()) flight().clock = s->clockOf(*this);
}

void Projectile::setDamage(int damageBasic, float FactorDamage, const std::vector<DamageExtra>& extras) {
    if (!damage) damage = getComponent<DamageOnTouch>();
    // Without a DamageOnTouch the carried weapons are skipped too, while child projectiles still
    // get the values. A damageBasic of 0 keeps the present DamageCaused, and an empty list keeps
    // the weapons' own extras.
    if (DamageOnTouch* d = damage.get()) {
        cacheExtras = extras;
        d->factorDamage = FactorDamage;
        if (damageBasic != 0) d->DamageCaused = damageBasic;
        d->ExtraDamge(extras);
        for (auto& ref : weaponChilds)
            if (Weapon* w = ref.get()) {
                w->FixDamage(damageBasic);
                if (!extras.empty()) w->extraDamage.assign(extras.begin(), extras.end());
                w->factorDamage = FactorDamage;
            }
    }
    for (auto& ref : childs)
        if (Projectile* c = ref.get()) c->setDamage(damageBasic, FactorDamage, extras);
}

void Projectile::setTarget(engine::SceneObject* pObject) {
    findModules();
    for (ISetTarget* t : setTargetAbles) t->setTarget(pObject);
}

void Projectile::setIndex(int index) {
    // Listeners get the new index as argument; the Index field still holds the old one while they
    // run.
    onIndexBullet.invoke(index);
    Index = index;
}

void Projectile::setSplineMove(const BezierSplineRaw& pSpline) {
    IgnoreMove(true);
    RootMotionController::stopAllAction(&sceneObject());
    // The path is a shared copy, since the walk goes on after the caller's spline may be gone.
    auto path = std::make_shared<BezierSplineRaw>(pSpline);
    auto walk = BezierWalkAction::create(path, Speed, false);
    // The action can outlast the bullet, so the callback holds a reference it can test instead of
    // a bare this.
    engine::Ref<Projectile> self(this);
    walk->setUpdateEvent([self, path](float t) {
        Projectile* p = self.get();
        if (!p) return;
        engine::Vector2 v = path->GetVelocity(t).xy();
        face(p->transform(), v);
        ProjectileFlight& f = p->flight();
        f.direction = v.normalized();
        f.ignoreMove = false;
    });
    RootMotionController::runAction(&sceneObject(), {walk});
}

void Projectile::Movement() {
    // A parked bullet has no live record to move, so the call does nothing.
    if (slot_ < 0) return;
    if (ProjectileSystem* s = ProjectileSystem::InstanceRaw()) s->fly(*this, *live_, time()->deltaTime());
}

// ---- ProjectileSystem ----

void ProjectileSystem::add(Projectile& p) {
    if (p.slot_ >= 0) return;
    // When push_back reallocates, the live_ pointers of all flying bullets dangle; a changed
    // capacity is the sign that reseat() must renew them.
    const std::size_t before = flights_.capacity();
    p.parked_.projectile = &p;
    p.parked_.transform = &p.transform();
    flights_.push_back(p.parked_);
    p.slot_ = static_cast<int>(flights_.size() - 1);
    if (flights_.capacity() != before) reseat();
    p.live_ = &flights_.back();
    p.live_->clock = clockOf(p);
}

void ProjectileSystem::remove(Projectile& p) {
    const auto slot = static_cast<std::size_t>(p.slot_);
    // The state is saved first, then the last record fills the gap and its bullet learns its new
    // place. With five flying, removing slot 1 moves record 4 into slot 1. Callers must check that
    // slot_ is not negative.
    p.parked_ = flights_[slot];
    p.slot_ = -1;
    p.live_ = nullptr;
    if (slot + 1 != flights_.size()) {
        flights_[slot] = flights_.back();
        Projectile* moved = flights_[slot].projectile;
        moved->live_ = &flights_[slot];
        moved->slot_ = static_cast<int>(slot);
    }
    flights_.pop_back();
}

void ProjectileSystem::reseat() {
    for (std::size_t i = 0; i < flights_.size(); ++i) flights_[i].projectile->live_ = &flights_[i];
}

void ProjectileSystem::onDestroy() {
    // Bullets may outlive the system, so they get their state back and a slot of -1, which keeps
    // their later onDisable or destructor from calling remove().
    for (ProjectileFlight& f : flights_) {
        f.projectile->parked_ = f;
        f.projectile->slot_ = -1;
        f.projectile->live_ = nullptr;
    }
    flights_.clear();
    Tools::Singleton<ProjectileSystem>::onDestroy();
}

int ProjectileSystem::clockOf(Projectile& p) {
    // Bullets under the same root share one clock, so its frame time is read once a frame, not
    // once per bullet. Clocks are not erased, which keeps the indices stored in the records valid.
    const TimeControllerElement* root = p.time();
    while (TimeControllerElement* up = root->timeLineParent.get()) root = up;
    auto [it, fresh] = clockIndex_.try_emplace(root, static_cast<int>(clocks_.size()));
    if (fresh) {
        clocks_.push_back({root, 0, -1});
    } else if (clocks_[static_cast<std::size_t>(it->second)].element.get() != root) {
        // A new element where a destroyed one was: the clock is its now.
        clocks_[static_cast<std::size_t>(it->second)] = {root, 0, -1};
    }
    return it->second;
}

float ProjectileSystem::clockTime(int clock, std::int64_t frame) {
    Clock& c = clocks_[static_cast<std::size_t>(clock)];
    // The first request in a frame reads the time and the rest reuse it. A new clock has frame -1,
    // which forces that read; a destroyed element falls back to engine time.
    if (c.frame != frame) {
        const TimeControllerElement* e = c.element.get();
        c.dt = e ? e->deltaTime() : engine::Time::deltaTime();
        c.frame = frame;
    }
    return c.dt;
}

void ProjectileSystem::step() {
    const float engineDt = engine::Time::deltaTime();
    const std::int64_t frame = engine::Time::frameCount();
    // The size is read again on each pass because hooks can launch or remove bullets; those
    // appended during the loop are stepped in the same frame.
    for (std::size_t i = 0; i < flights_.size();) {
        // The records are packed; the transforms they write are not: ask for those a few bullets ahead.
        if (i + 8 < flights_.size()) {
            const char* ahead = reinterpret_cast<const char*>(flights_[i + 8].transform);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
            if (IMovementProjectile* m = flights_[i + 8].modules[0]) __builtin_prefetch(m);
        }
        if (i + 4 < flights_.size()) flights_[i + 4].transform->prefetchMove();
        // On false the slot holds another record, or none, so i stays and the newcomer gets its
        // step.
        if (stepOne(i, engineDt, frame)) ++i;
    }
}

__attribute__((always_inline)) inline bool ProjectileSystem::stepOne(std::size_t i, float engineDt,
                                                                     std::int64_t frame) {
    ProjectileFlight* f = &flights_[i];
    Projectile* p = f->projectile;
    const float dt = f->clock >= 0 ? clockTime(f->clock, frame) : p->time()->deltaTime();
    // A hook may take this bullet (or others) out of the loop, or bring new ones in: after any call out,
    // the record is found again through its bullet.
    auto still = [&]() -> ProjectileFlight* {
        if (p->slot_ < 0) return nullptr;
        return p->live_;
    };

    // Lifetime.
    if (f->delayLifeTime > 0 && !f->ignoreLiveTime) {
        f->delayLifeTime -= dt;
        if (f->delayLifeTime <= 0) {
            p->KillObject();
            // Deactivation normally removed the bullet, giving false. f may point at another
            // bullet's record by now and is not used again.
            return p->slot_ == static_cast<int>(i);
        }
    }

    // Ramps run in engine time, whatever the bullet's group does.
    if (engineDt != 0) {
        if (f->ramp.running())
            f->ramp.advance(
                engineDt, [p] { return p->flight().currentSpeed; }, [p](float v) { p->CurrentSpeed(v); },
                [](int) {});
        if (f->drift.running())
            f->drift.advance(
                engineDt, [p] { return p->flight().currentVelocityX; },
                [p](float v) { p->flight().currentVelocityX = v; }, [](int) {});
        if (f->hasTurning)
            for (CircleMovement* c : p->turning_) c->tick(engineDt);
        if (f->profile.running()) {
            // Advanced on a local copy because the callbacks can resize the array while advance()
            // is still using its fields; the result is written back once the record is found
            // again.
            SpeedStepRun run = f->profile;
            const bool boomerang = run.boomerang;
            run.advance(
                engineDt, [p] { return p->flight().currentSpeed; },
                [p, boomerang](float v) {
                    // The boomerang sets the speed without calling the modules; fly() passes it to
                    // them before their step anyway.
                    if (boomerang)
                        p->flight().currentSpeed = v;
                    else
                        p->CurrentSpeed(v);
                },
                [&run, p, boomerang](int k) {
                    if (boomerang) {
                        // The end of the first step is the turning point: the bullet heads back
                        // the way it came.
                        if (k == 0) p->setDirection(-p->flight().direction);
                    } else if (run.fireComplete) {
                        run.steps[k]->onComplete.invoke();
                    }
                });
            if (!(f = still())) return p->slot_ == static_cast<int>(i);
            f->profile = run;
        }
    }

    // Life and ramps above go on during the delay, but the bullet does not move, not even on the
    // frame the delay ends. With a delay of 0.05 and dt 0.02, the third frame starts the speed and
    // the fourth moves.
    if (f->currentDelayMove > 0) {
        f->currentDelayMove -= dt;
        if (f->currentDelayMove <= 0) p->startSpeed();
        return p->slot_ == static_cast<int>(i);
    }
    if (f->ignoreMove) return true;
    fly(*p, *f, dt);
    return i < flights_.size() && flights_[i].projectile == p;
}

__attribute__((always_inline)) inline void ProjectileSystem::fly(Projectile& bullet, ProjectileFlight& flight,
                                                                 float dt) {
    Projectile* p = &bullet;
    ProjectileFlight* f = &flight;
    auto still = [p]() -> ProjectileFlight* { return p->slot_ < 0 ? nullptr : p->live_; };

    engine::Transform& t = *f->transform;
    // Untouched since our last write, the transform is where we put it: no pose to work out again.
    const bool touched = t.changeCount() != f->seenChange;
    const engine::Vector3 pos3 = touched ? t.position() : f->lastPos;
    engine::Vector2 pos = pos3.xy();
    float z = pos3.z;

    // The common bullet: straight at its speed, facing its way already unless something turned it.
    if (!f->hasModules && !f->moveToTarget && !f->moveSin && !f->isAngularX) {
        // Plain flight has no callbacks, so f stays valid throughout. A zero step leaves the
        // transform unwritten.
        const engine::Vector2 s = f->direction * (f->currentSpeed * dt);
        f->cachePos += s;
        f->currentTime += dt;
        if (s.x != 0 || s.y != 0) {
            pos += s;
            place(t, {pos.x, pos.y, z});
            if (touched || !sameWay(s, f->faceDir)) faceAlong(t, s, f->faceDir);
        }
        f->lastPos = {pos.x, pos.y, z};
        // Read after the last write, or the bullet's own move would count as someone else's on the
        // next frame.
        f->seenChange = t.changeCount();
        return;
    }

    if (f->moveToTarget) {
        engine::Vector2 to = f->target - pos;
        f->direction = to.normalized();
        // Arrival means the target is within this frame's step: at speed 10 and dt 0.02, within
        // 0.2 units.
        if (to.magnitude() <= dt * f->currentSpeed) {
            p->onMoveToTarget.invoke();
            if (!(f = still())) return;
            // The hook may have moved the bullet; stepping on from the old position would undo
            // that.
            if (t.changeCount() != f->seenChange) {
                const engine::Vector3 now = t.position();
                pos = now.xy();
                z = now.z;
            }
        }
    }

    // Taken after the hook, so the facing below follows this frame's flight and not a jump made by
    // the hook.
    const engine::Vector2 start = pos;
    bool noTurn = false, blocked = false;
    const std::size_t count = f->moduleCount;
    for (std::size_t k = 0; k < count; ++k) {
        IMovementProjectile* m = k < 2 ? f->modules[k] : p->movementModules[k];
        m->setSpeed(f->currentSpeed);
        engine::Vector2 d = m->movementStep(dt);
        if (!(f = still())) return;
        if (m->isBlockRotation()) noTurn = true;
        if (d.x != 0 || d.y != 0) {
            pos += d;
            place(t, {pos.x, pos.y, z});  // later modules read where it is
        }
        f->cachePos += d;
        // A blocking module's own displacement still counts. A disabled one does not block, though
        // its displacement is added all the same.
        if (m->isBlock() && m->IsEnable()) {
            blocked = true;
            break;
        }
    }
    if (!blocked) {
        const engine::Vector2 s = f->direction * (f->currentSpeed * dt);
        pos += s;
        f->cachePos += s;
        // Weave time advances just on unblocked frames, so a blocking module also pauses the wave.
        f->currentTime += dt;
        if (f->moveSin) {
            const engine::Vector3 right = t.right();
            const float w = std::sin(f->currentTime * f->frequency) * f->magnitude;
            // The offset replaces the position instead of adding to it, so the weave does not pile
            // up: cachePos is the centre line. With frequency 5 and magnitude 0.1, at 0.1 s the
            // offset is sin(0.5) * 0.1, about 0.048.
            pos = f->cachePos + engine::Vector2{right.x, right.y} * w;
            z = 0;
        } else if (f->isAngularX) {
            // The direction turned a quarter to the left: flying up, (0, 1), gives (-1, 0), so a
            // positive drift goes left.
            const engine::Vector2 side = engine::Vector2{-f->direction.y, f->direction.x}.normalized();
            pos += side * (f->currentVelocityX * dt);
        }
        place(t, {pos.x, pos.y, z});
    }
    if (dt != 0 && !f->moveSin && !f->ignoreMove && !noTurn) {
        // Facing follows the whole displacement, modules and drift included. A weaving bullet
        // keeps its facing, which also holds its right axis steady for the wave.
        const engine::Vector2 moved = pos - start;
        if ((moved.x != 0 || moved.y != 0) && (touched || !sameWay(moved, f->faceDir)))
            faceAlong(t, moved, f->faceDir);
    }
    f->lastPos = {pos.x, pos.y, z};
    f->seenChange = t.changeCount();
}

}  // namespace VexaEngine::Space
