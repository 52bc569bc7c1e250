/*
 * Turns elapsed time into bullet displacement and loads speed profiles. For the spiral, orbit and
 * level-front movers, setDirection records the launch point and each step returns the offset from
 * oldPos, not a position. That makes setDirection a precondition of stepping. The rigid-body
 * steering instead sets velocities and returns zero. The two profile classes act on enable,
 * replacing whatever the projectile's flight profile was playing.
 */
#include "combat/projectile_modules.h"

#include <cmath>

#include "core/math_extends.h"
#include "engine/util/mathf.h"

namespace VexaEngine::Space {

// ---- CircleHoleMovement ----

void CircleHoleMovement::setDirection(engine::Vector2 pDir) {
    cachePos = oldPos = transform().position().xy();
    currentRadius = 0;
    direction = pDir.normalized();
}

engine::Vector2 CircleHoleMovement::movementStep(float dt) {
    // With the defaults, a step of 0.1 s turns the ray 12 degrees and adds 0.5 to the radius.
    direction = VectorExtension::Rotate(direction, SpeedRad * dt);
    currentRadius += dt * SpeedSpread;
    const engine::Vector2 p = cachePos + direction.normalized() * currentRadius;
    const engine::Vector2 d = p - oldPos;
    // Holds the ideal spiral point, not the transform, so displacement added by anything else is
    // kept instead of being pulled back.
    oldPos = p;
    return d;
}

// ---- CircleMovement ----

Projectile* CircleMovement::proj() {
    if (!_proj) _proj = getComponent<Projectile>();
    return _proj.get();
}

void CircleMovement::onEnable() {
    list_.clear();
    // These pointers lead into speedModules, so resizing that vector leaves them dangling until
    // the next enable rebuilds the list.
    for (const SpeedModule& m : speedModules) list_.push_back(&m);
    seq.play(list_.data(), static_cast<int>(list_.size()), CurrentSpeed);
    // Clears the speed after play, so movementStep yields nothing until tick writes a nonzero
    // value.
    CurrentSpeed = 0;
}

void CircleMovement::onDisable() {
    seq.stop();
}

void CircleMovement::tick(float dt) {
    if (!seq.running()) return;
    seq.advance(
        dt, [this] { return CurrentSpeed; }, [this](float v) { CurrentSpeed = v; }, [](int) {});
}

void CircleMovement::setDirection(engine::Vector2 pDir) {
    cachePos = oldPos = transform().position().xy();
    currentRadius = 0;
    direction = pDir.normalized();
}

engine::Vector2 CircleMovement::movementStep(float dt) {
    const engine::Vector2 at = transform().position().xy();
    oldPos = at;
    if (CurrentSpeed == 0) return {};
    direction = VectorExtension::Rotate(direction, CurrentSpeed * dt);
    // The radius is measured afresh from the real position, so outward travel from other motion
    // widens the orbit. At the launch point it is 0 and the turn gives no displacement.
    const float r = engine::Vector2::distance(cachePos, at);
    const engine::Vector2 p = cachePos + direction.normalized() * r;
    // Turns the flight heading with the ray; otherwise forward flight would keep following the old
    // bearing.
    if (Projectile* owner = proj()) owner->flight().direction = direction.normalized();
    const engine::Vector2 d = p - oldPos;
    oldPos = p;
    return d;
}

// ---- DirectionAngular ----

float DirectionAngular::side() const {
    const engine::Vector2 a = directionTarget.normalized();
    const engine::Vector3 up3 = transform().up();
    const engine::Vector2 b = engine::Vector2{up3.x, up3.y}.normalized();
    // The 2D cross product of unit vectors, the sine of the angle between them: target (1, 0) with
    // up (0, 1) gives 1, so positive means the target lies clockwise.
    return a.x * b.y - a.y * b.x;
}

void DirectionAngular::setDirection(engine::Vector2 pDir) {
    defaultDirection = pDir;
    if (engine::Rigidbody2D* body = rb.get()) body->setAngularVelocity(0);
    pSide = side();
    const float a = (pSide > 0 ? overRotation : -overRotation) * engine::mathf::Deg2Rad;
    // The angle runs clockwise from +y, hence sine in x: 30 degrees gives (0.5, 0.866).
    directionTarget = {std::sin(a), std::cos(a)};
}

engine::Vector2 DirectionAngular::Movement() {
    pSide = side();
    if (engine::Rigidbody2D* body = rb.get()) {
        body->setAngularVelocity(-(pSide * rotationSpeed));
        const engine::Vector3 up3 = transform().up();
        body->setVelocity(engine::Vector2{up3.x, up3.y} * speed);
    }
    return {};
}

// ---- TriangleMovement ----

void TriangleMovement::setDirection(engine::Vector2 pDir) {
    cachePos = oldPos = transform().position().xy();
    dir = pDir;
    if (engine::Vector2::angle(axis, pDir) > 90) axis = -axis;
    axis = axis.normalized();
    // The axis and the bearing hold for the whole flight: the front's geometry is worked out once.
    const engine::Vector2 a = axis.normalized();
    const engine::Vector2 d = dir.normalized();
    // Square to the axis the front never reaches it (tan 90): such a bullet flies straight at `Speed`.
    square_ = std::abs(engine::Vector2::dot(a, d)) < 1e-4f;
    if (square_) {
        perUnit_ = d;
        return;
    }
    engine::Vector2 side{-axis.y, axis.x};
    if (engine::Vector2::angle(side, dir) >= 90) side = -side;
    const float t = engine::Vector2::angle(a, d) * engine::mathf::Deg2Rad;
    // One unit along the axis plus the sideways share. At 60 degrees tan is 1.73, so the bullet
    // covers 2 units for each unit of advance.
    perUnit_ = a + side * std::tan(t);
}

engine::Vector2 TriangleMovement::movementStep(float dt) {
    const float before = currentPos;
    currentPos += dt * Speed;
    if (square_) {
        const engine::Vector2 step = perUnit_ * (currentPos - before);
        oldPos += step;
        return step;
    }
    const engine::Vector2 p = cachePos + perUnit_ * currentPos;
    const engine::Vector2 result = p - oldPos;
    oldPos = p;
    return result;
}

// ---- SpeedProjectileModule ----

Projectile* SpeedProjectileModule::proj() {
    if (!_proj) _proj = getComponent<Projectile>();
    return _proj.get();
}

void SpeedProjectileModule::onEnable() {
    Projectile* p = proj();
    if (!p) return;
    list_.clear();
    for (const SpeedModule& m : speeds) list_.push_back(&m);
    ProjectileFlight& f = p->flight();
    f.profile.stop();
    float value = f.currentSpeed;
    f.profile.play(list_.data(), static_cast<int>(list_.size()), value);
    f.profile.fireComplete = true;
    p->CurrentSpeed(value);
}

// ---- BoomerangProjectile ----

void BoomerangProjectile::onEnable() {
    Projectile::onEnable();
    ProjectileFlight& f = flight();
    f.profile.stop();
    if (!firstModule.noStart) f.currentSpeed = firstModule.start;
    // Only the second step's start is set while building: the first runs from the speed it finds.
    float value = f.currentSpeed;
    if (!secondModule.noStart) value = secondModule.start;
    float unused = 0;
    // steps_ points at this object's own modules; the copy constructor leaves it to its default
    // initialiser, so a copy never plays its source's steps.
    f.profile.play(steps_, 2, unused);
    f.profile.boomerang = true;
    f.currentSpeed = value;
}

}  // namespace VexaEngine::Space
