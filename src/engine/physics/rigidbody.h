// The 2D rigid body: moves its object (and the colliders on it and its children) by velocity, forces and
// gravity. Moving the object's transform moves the body; after each step the body writes its pose back.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/util/vector.h"

class b2Body;

namespace engine {

class Physics;

enum class RigidbodyType2D {
    Dynamic,    // moved by velocity, forces, gravity and solid contacts
    Kinematic,  // moved by its velocity only; pushes dynamic bodies
    Static,     // does not move by itself
};

enum class ForceMode2D {
    Force,    // applied over the next step (mass x units / s^2)
    Impulse,  // a change of momentum at once (mass x units / s)
};

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void setBodyType(RigidbodyType2D type);

    /// World units per second.
    Vector2 velocity() const;
    void setVelocity(Vector2 velocity);
    /// Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    /// Multiplies the world's gravity for this body; 1 by default.
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    /// 1 by default.
    float mass() const { return mass_; }
    void setMass(float mass);
    /// Off takes the body and its colliders out of the world (no contacts, no queries).
    bool simulated() const { return simulated_; }
    void setSimulated(bool simulated);

    /// Pushes a dynamic body through its centre; kinematic and static bodies ignore forces.
    void addForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    /// True while the body is in the world (enabled, on an active object, simulated).
    bool inWorld() const { return slot_ >= 0; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class Physics;
    b2Body* body() const;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    Vector2 velocity_;
    float angularVelocity_ = 0;
    float gravityScale_ = 1;
    float mass_ = 1;
    bool simulated_ = true;
    bool dying_ = false;
    int slot_ = -1;
};

}  // namespace engine
