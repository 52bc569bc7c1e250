/*
 * Each setter records its value in the component's own fields and, while the component holds a
 * slot, hands it on to the Box2D body in that slot. The motion getters read the live body when
 * there is one, since a step changes it there, and fall back to the fields otherwise. Enabling
 * joins the world; disabling copies the motion back into the fields before the body goes.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/util/mathf.h"

namespace engine {

// Null without a physics instance or a slot. Callers that got a body may therefore use
// Physics::find() unchecked.
b2Body* Rigidbody2D::body() const {
    Physics* p = Physics::find();
    return p && slot_ >= 0 ? p->world_->bodies[slot_].body : nullptr;
}

// Takes the other's motion through its getters, as its fields may be out of date while it is live.
// slot_ and dying_ keep their defaults, so the copy is outside the world until its own onEnable.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      type_(other.type_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()),
      gravityScale_(other.gravityScale_),
      mass_(other.mass_),
      simulated_(other.simulated_) {}

Rigidbody2D::~Rigidbody2D() {
    if (slot_ >= 0)
        if (Physics* p = Physics::find()) p->world_->removeBody(*this, false);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type_ == type) return;
    type_ = type;
    if (b2Body* b = body()) {
        b->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                   : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                        : b2_staticBody);
        Physics::World& w = *Physics::find()->world_;
        // Box2D's SetType recomputes the mass from the fixtures, so mass_ has to be applied again
        // after it.
        w.applyMass(w.bodies[slot_]);
        w.touchBody(w.bodies[slot_]);
    }
}

Vector2 Rigidbody2D::velocity() const {
    if (b2Body* b = body()) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return velocity_;
}

void Rigidbody2D::setVelocity(Vector2 velocity) {
    velocity_ = velocity;
    if (b2Body* b = body()) {
        b->SetLinearVelocity({velocity.x, velocity.y});
        Physics::find()->world_->refreshMotion(Physics::find()->world_->bodies[slot_]);
    }
}

float Rigidbody2D::angularVelocity() const {
    if (b2Body* b = body()) return b->GetAngularVelocity() * mathf::Rad2Deg;
    return angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = body()) {
        // Box2D turns in radians: 180 degrees per second goes in as about 3.14.
        b->SetAngularVelocity(degreesPerSecond * mathf::Deg2Rad);
        Physics::find()->world_->refreshMotion(Physics::find()->world_->bodies[slot_]);
    }
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = body()) b->SetGravityScale(scale);
}

void Rigidbody2D::setMass(float mass) {
    // Zero and negative masses become 0.0001, which mass() then returns.
    mass_ = std::max(mass, 1e-4f);
    if (body()) {
        Physics::World& w = *Physics::find()->world_;
        w.applyMass(w.bodies[slot_]);
    }
}

void Rigidbody2D::setSimulated(bool simulated) {
    // An unchanged value must stop here, or a body already in the world would be added again.
    if (simulated_ == simulated) return;
    simulated_ = simulated;
    if (!simulated) {
        onDisable();
    } else if (isActiveAndEnabled()) {
        onEnable();
    }
}

void Rigidbody2D::addForce(Vector2 force, ForceMode2D mode) {
    b2Body* b = body();
    // Out of the world the push is dropped, not kept for later. The `true` below wakes a sleeping
    // body.
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse)
        b->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    else
        b->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::onEnable() {
    Physics::get().world_->addBody(*this);
}

void Rigidbody2D::onDisable() {
    if (slot_ < 0) return;
    // The motion outlives a spell out of the world.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    // Comes last, because both getters above need the live body.
    if (Physics* p = Physics::find()) p->world_->removeBody(*this, true);
}

void Rigidbody2D::onDestroy() {
    // Set first, so the flag already reads true while the colliders are readmitted.
    dying_ = true;
    // Its colliders fall to the next body up, or become static.
    if (Physics* p = Physics::find()) p->world_->readmitColliders(sceneObject());
}

}  // namespace engine
