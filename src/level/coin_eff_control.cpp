/*
 * Drives a reusable pick-up through its life: placed and activated, pushed, frozen while no match
 * runs, then flown to the plane. The body's velocity is the shared state: `update` first freezes
 * or restores it, then lets the flight to the plane override it. Disabling resets the flags for
 * the next use.
 */
#include "level/coin_eff_control.h"

#include "combat/character.h"
#include "engine/physics/collider.h"
#include "engine/util/random.h"
#include "level/level_manger.h"

namespace VexaEngine::Space {

void CoinEffControl::SetInfo(engine::Vector3 newPos) {
    transform().setLocalScale(sizeForRoll(engine::Random::range(0, 101)));
    transform().setPosition(newPos + engine::Random::insideUnitSphere() * 0.5f);
    sceneObject().setActive(true);
}

void CoinEffControl::awake() {
    rb = getComponent<engine::Rigidbody2D>();
    // The starting gravity is kept because `update` sets the body's scale to 0 during a freeze and
    // needs a value to restore.
    if (engine::Rigidbody2D* body = rb.get()) cacheGravity = body->gravityScale();
}

void CoinEffControl::onEnable() {
    // Clearing this keeps a velocity saved in an earlier use from being restored in this one.
    cacheVelocity = {};
    if (engine::Rigidbody2D* body = rb.get(); body && addForceOnEnable)
        body->addForce(engine::Random::insideUnitCircle() * 15.0f, engine::ForceMode2D::Force);
}

void CoinEffControl::onDisable() {
    isEnable = true;
    if (auto* collider = getComponent<engine::Collider>()) collider->setEnabled(true);
    isTarget = false;
}

void CoinEffControl::update() {
    if (!isEnable) return;
    LevelManger* level = LevelManger::InstanceRaw();
    engine::Rigidbody2D* body = rb.get();
    if (body) {
        if (level && level->isMatching) {
            body->setGravityScale(cacheGravity);
            if (cacheVelocity.sqrMagnitude() != 0) body->setVelocity(cacheVelocity);
        } else {
            body->setGravityScale(0);
            // Only a moving body is saved. The next frozen frame finds it at rest and leaves the
            // saved velocity alone instead of overwriting it with zero.
            if (body->velocity().sqrMagnitude() != 0) {
                cacheVelocity = body->velocity();
                body->setVelocity({0, 0});
            }
        }
    }
    if (level && !level->isPause()) {
        Character* plane = level->CurrentPlayer();
        const engine::Vector3 here = transform().position();
        if (isTarget) {
            // Without a plane to fly to, the pick-up stops where it is.
            engine::Vector2 v;
            if (plane) {
                transform().setRotation(engine::Quaternion::identity());
                const engine::Vector3 to = plane->transform().position() - here;
                v = engine::Vector2{to.x, to.y}.normalized() * 18.0f;
            }
            if (body) body->setVelocity(v);
        } else if (plane && plane->sceneObject().activeSelf()) {
            // A base of 0.5 with a factor of 3 reaches 1.5 units. Once set, `isTarget` holds until
            // the object is disabled, even if the plane moves away.
            const float reach = distancePlane * plane->getFactorWithItem("Collect");
            if (engine::Vector3::distance(here, plane->transform().position()) <= reach) isTarget = true;
        } else if (body) {
            body->setVelocity({0, 0});
        }
    }
    if (transform().position().y < -10) sceneObject().setActive(false);
}

}  // namespace VexaEngine::Space
