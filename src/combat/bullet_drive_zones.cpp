/*
 * Takes bullets over from their own flight and moves them with action sequences, in two ways. A
 * trigger zone leads a caught bullet to a random point from which a ray meets a target, then lets
 * it fly on by itself; a row layout gives each bullet a free row and moves it there. Both switch
 * the projectile's own movement off with `IgnoreMove(true)`, so each path that ends or cuts short
 * a drive has to switch it on again. The zone catches nothing until `findPoints` has found a
 * point, and that search needs the lengths computed in `awake`.
 */
#include "combat/bullet_drive_zones.h"

#include <cmath>

#include "combat/character.h"
#include "combat/health.h"
#include "combat/projectile.h"
#include "core/math_extends.h"
#include "core/scene_object_extensions.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/util/random.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/sequences.h"
#include "presentation/actions/value_actions.h"

namespace VexaEngine::Space {

using namespace VexaCustomAction;

namespace {
// Reach of each search ray: a target farther than this from an origin does not make that origin a
// drive point.
constexpr float RayLength = 20;

}  // namespace

// ---- DriveBulletToTarget ----------------------------------------------------------------------------------

void DriveBulletToTarget::awake() {
    // The length is computed once and `findPoints` divides by it, so a `start` or `destiny`
    // changed later needs it computed again.
    for (TrajectorDriver& d : drivers) d.cacheDistance = (d.destiny - d.start).magnitude();
}

// Rebuilds the list of drive points from scratch: origins are spaced along each driver's line, and
// those whose ray hits something in `maskTarget` are kept. `start` and `destiny` are offsets from
// the zone's current position, so a zone that has moved needs a new search.
void DriveBulletToTarget::findPoints() {
    posAbleDriveTo.clear();
    const engine::Vector3 at3 = transform().position();
    const engine::Vector2 at{at3.x, at3.y};
    engine::Physics* physics = engine::Physics::find();
    if (!physics) return;  // no world yet: no collider was ever enabled, nothing to meet
    for (const TrajectorDriver& d : drivers) {
        // A spacing of 0 or less would ask for endless origins.
        if (d.snapRayCast <= 0 || d.cacheDistance <= 0) continue;
        // Rounded down, and the end of the line is not an origin itself: a length of 10 with
        // spacing 2.5 gives 4 origins, at 0, 2.5, 5 and 7.5. A spacing larger than the length
        // gives none.
        const int n = static_cast<int>(d.cacheDistance / d.snapRayCast);
        const engine::Vector2 dir = d.directionRayCast.normalized();
        const engine::Vector2 along = d.destiny - d.start;
        rayOrigins_.clear();
        for (int k = 0; k < n; ++k)
            rayOrigins_.push_back(d.start +
                                  along * (static_cast<float>(k) * d.snapRayCast / d.cacheDistance) + at);
        // The driver's rays are parallel: cast as one batch.
        rayHits_.resize(rayOrigins_.size());
        // `rayHits_` is sized to the origins beforehand, and the loop below pairs the two by
        // index.
        physics->rayCastParallel(rayOrigins_, dir, RayLength, maskTarget, rayHits_);
        for (std::size_t k = 0; k < rayOrigins_.size(); ++k)
            if (rayHits_[k]) posAbleDriveTo.push_back(rayOrigins_[k]);
    }
}

void DriveBulletToTarget::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.sceneObject();
    if (!Tools::Layers::LayerInLayerMask(o.layer(), mask.value)) return;
    auto* bullet = o.getComponent<DriveAble>();
    Projectile* p = bullet ? bullet->prop.get() : nullptr;
    // With no point found there is nowhere to lead the bullet: it keeps its own flight.
    if (!bullet || !p || posAbleDriveTo.empty() || drivers.empty()) return;
    // Own movement goes off before the drive starts; otherwise both would move the bullet at once.
    p->IgnoreMove(true);
    listObjectDrive.emplace_back(bullet);
    // The callback is stored on the bullet and may run after the zone has gone, so it holds a
    // `Ref` to the zone and checks it instead of keeping a raw `this`.
    engine::Ref<DriveBulletToTarget> self(this);
    engine::Ref<DriveAble> caught(bullet);
    bullet->_onDeath = [self, caught] {
        DriveBulletToTarget* zone = self.get();
        if (!zone) return;
        auto& list = zone->listObjectDrive;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const engine::Ref<DriveAble>& e) { return e.get() == caught.get(); });
        if (it != list.end()) list.erase(it);
    };
    const engine::Vector3 b = o.transform().position();
    const int pick = engine::Random::range(0, static_cast<int>(posAbleDriveTo.size()));
    // Two legs: first to the zone's height at the bullet's own x, then to the chosen point. A
    // bullet at (2, -3) in a zone at y 5 with the point (4, 6) goes to (2, 5), then to (4, 6).
    bullet->onStartDrive({{b.x, transform().position().y}, posAbleDriveTo[static_cast<std::size_t>(pick)]},
                         drivers.front().directionRayCast);
}

// ---- DriveAble --------------------------------------------------------------------------------------------

void DriveAble::awake() {
    // The zone reads `prop` to decide whether it can take the bullet; without a `Projectile` the
    // bullet is left alone.
    prop = getComponent<Projectile>();
    if (Health* h = getComponent<Health>()) h->onDeath.addListener([this] { onDeath(); });
}

// Runs one move per point at the bullet's own speed, then a last step that gives the flight back
// and points it along `lastDirection`.
void DriveAble::onStartDrive(const std::vector<engine::Vector2>& poss, engine::Vector2 lastDirection) {
    Projectile* p = prop.get();
    if (!p) return;
    std::vector<VexaActionPtr> steps;
    for (engine::Vector2 q : poss)
        steps.push_back(VexaMove::to(engine::Vector3{q.x, q.y, 0}, p->Speed, false));
    engine::Ref<Projectile> bullet(p);
    steps.push_back(CallFunc::create([bullet, lastDirection] {
        if (Projectile* b = bullet.get()) {
            b->IgnoreMove(false);
            b->setDirection(lastDirection);
        }
    }));
    // Kept as the mark that a drive was started; `onDisable` tests it. It is not cleared when the
    // sequence ends normally, and the clean-up then merely repeats.
    _seq = Sequences::create(std::move(steps));
    RootMotionController::runAction(&sceneObject(), {_seq});
}

void DriveAble::onRespawn() {
    RootMotionController::stopAllAction(&sceneObject());
    trajectors.clear();
    if (Projectile* p = prop.get()) p->IgnoreMove(false);
}

void DriveAble::onDisable() {
    BaseElementEnviroment::onDisable();
    // A drive cut short would leave the bullet's own flight off in its next life.
    if (_seq) {
        RootMotionController::stopAllAction(&sceneObject());
        _seq.reset();
        if (Projectile* p = prop.get()) p->IgnoreMove(false);
    }
    // Lets the zone drop the bullet from its list. Clearing it only after the call keeps the
    // running function alive, and stops a later disable from telling the old zone again.
    if (_onDeath) {
        _onDeath();
        _onDeath = nullptr;
    }
}

// ---- HorizontalLayoutDriveBullet --------------------------------------------------------------------------

void HorizontalLayoutDriveBullet::awake() {
    // `clampRange` is inclusive at both ends: 0 to 4 gives the rows 0, 1, 2, 3 and 4. For a
    // reversed range `limit` is negative and `registerElement` refuses every bullet.
    limit = clampRange.y - clampRange.x;
    if (limit < 0) return;
    slots.clear();
    for (int row = clampRange.x; row <= clampRange.y; ++row) slots.push_back(row);
}

void HorizontalLayoutDriveBullet::registerElement(DriveAbleHorizontal* e) {
    // The size is cast to `int` because a negative `limit` compared as unsigned would become a
    // huge number and let bullets in. A bullet that already has a row is refused too, so it cannot
    // take a second one.
    if (!e || static_cast<int>(fillSloot.size()) >= limit || fillSloot.count(e) || slots.empty()) return;
    auto* p = e->getComponent<Projectile>();
    if (!p) return;
    BaseEnviroment::registerElement(e);
    p->IgnoreMove(true);
    const int i = engine::Random::range(0, static_cast<int>(slots.size()));
    const int row = slots[static_cast<std::size_t>(i)];
    fillSloot[e] = row;
    const float bottom = rect ? rect->rect().yMin() : 0;
    // The target is the middle of the row, measured from the rectangle's lower edge, or from 0
    // without a rectangle. With `heightCell` 2, row 1 and a bottom of -5, y is 2 * 1.5 - 5 = -2.
    auto move = VexaMove::to(engine::Vector3{0, heightCell * (static_cast<float>(row) + 0.5f) + bottom, 0},
                             p->Speed, false);
    if (e->curve) move->setCurve(e->curve);
    // The last step runs after the move and the delay, when the bullet may be gone, so it goes
    // through a `Ref`.
    engine::Ref<engine::SceneObject> bullet(&e->sceneObject());
    RootMotionController::runAction(
        &e->sceneObject(), {Sequences::create({move, DelayTime::create(1), CallFunc::create([bullet] {
                                                   if (engine::SceneObject* o = bullet.get())
                                                       if (auto* a = o->getComponent<engine::Animator>())
                                                           a->setTrigger("Open");
                                               })})});
    // The row leaves the free list while `fillSloot` holds it, so two bullets never share one;
    // `unregisterElement` gives it back.
    slots.erase(slots.begin() + i);
}

// A bullet that never got a row ends at the lookup, so no row is returned twice. Returned rows go
// to the end of the list, whose order does not matter because the pick is random.
void HorizontalLayoutDriveBullet::unregisterElement(DriveAbleHorizontal* e) {
    BaseEnviroment::unregisterElement(e);
    auto it = fillSloot.find(e);
    if (it == fillSloot.end()) return;
    slots.push_back(it->second);
    fillSloot.erase(it);
}

// Runs its clean-up on every disable, whether or not a row was given. The actions stop before the
// flight comes back, so an unfinished move cannot pull against it.
void DriveAbleHorizontal::onDisable() {
    BaseElementEnviroment::onDisable();
    // The row layout switched the bullet's own flight off; its next life flies by itself again.
    RootMotionController::stopAllAction(&sceneObject());
    if (auto* p = getComponent<Projectile>()) p->IgnoreMove(false);
}

}  // namespace VexaEngine::Space
