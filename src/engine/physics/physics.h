// Trigger colliders, rigid bodies and ray casts on top of Box2D. One unit is one world unit.
// One world per runtime, stepped in the runtime's fixed step after every fixedUpdate. After each step the
// trigger contacts go to every component of both objects, and of the rigid bodies' objects when a collider
// sits on a child (disabled components too, so that a contact can switch behaviour back on):
// onTriggerEnter on the first step two colliders overlap, onTriggerStay on every step they overlap (that
// first one included), onTriggerExit on the step they part, or at once when one of them leaves the world
// (disabled, deactivated, destroyed, its body no longer simulated). A trigger contact needs a trigger on
// one side and a moving (dynamic or kinematic) rigid body on one side, and the two layers must collide in
// the layer matrix. Solid colliders push each other through Box2D and report nothing.
// Queries (ray casts, point tests) see the colliders where the last step, `syncTransforms` or their
// enabling left them, and they hit triggers too.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"

namespace engine {

struct RayHit {
    Collider* collider = nullptr;
    /// Where the ray meets the outline (the origin for a ray that starts inside a collider).
    Vector2 point;
    /// Outward normal at `point` (against the ray for a ray that starts inside).
    Vector2 normal;
    /// From the origin, in world units.
    float distance = 0;
    /// Share of the cast's length, 0 to 1.
    float fraction = 0;

    Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
public:
    /// The world of the running runtime, made on first use; it lives as long as that runtime.
    static Physics& get();
    /// The world of the running runtime, or null when none has been made yet.
    static Physics* find();

    ~Physics();
    Physics(const Physics&) = delete;

    /// World units per second squared; (0, -9.81) by default.
    Vector2 gravity() const;
    void setGravity(Vector2 gravity);
    /// Off: the fixed step leaves the world alone (no movement, no contacts) until switched on again.
    bool autoSimulation() const { return autoSimulation_; }
    void setAutoSimulation(bool on) { autoSimulation_ = on; }

    /// Layer collision matrix, symmetric; every layer collides with every layer by default.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;
    /// The layers `layer` collides with.
    LayerMask getLayerCollisionMask(int layer) const;
    void setLayerCollisionMask(int layer, LayerMask mask);

    /// First collider hit along the ray within `distance`, or none. A zero direction finds nothing.
    std::optional<RayHit> rayCast(Vector2 origin, Vector2 direction,
                                  float distance = std::numeric_limits<float>::infinity(),
                                  LayerMask mask = LayerMask::everything());
    /// Every collider hit along the ray, nearest first, each once.
    std::vector<RayHit> rayCastAll(Vector2 origin, Vector2 direction,
                                   float distance = std::numeric_limits<float>::infinity(),
                                   LayerMask mask = LayerMask::everything());
    /// As `rayCastAll`, written into `hits` (storage the caller keeps, so a cast allocates nothing); returns
    /// how many were written. A full buffer keeps the nearest. Colliders off `mask` cost one bit test each.
    std::size_t rayCastAllInto(Vector2 origin, Vector2 direction, float distance, LayerMask mask,
                               std::span<RayHit> hits);
    /// A collider whose outline holds the point, or null.
    Collider* overlapPoint(Vector2 point, LayerMask mask = LayerMask::everything());
    /// For each origin, whether a ray from it along `direction` within `distance` meets a collider of
    /// `mask`, as `rayCast` from there would find one: `hits[i]` is 1 when the ray from `origins[i]` meets
    /// one, else 0. Parallel rays are cast together: the colliders near any of them are gathered once.
    void rayCastParallel(std::span<const Vector2> origins, Vector2 direction, float distance, LayerMask mask,
                         std::span<std::uint8_t> hits);

    /// Brings bodies and colliders to where their transforms are now, without stepping.
    void syncTransforms();
    /// One step of `dt` seconds: transforms to bodies, simulation, bodies to transforms, trigger contacts.
    /// The runtime calls it every fixed step while `autoSimulation` is on.
    void step(float dt);

    /// Colliders and rigid bodies now in the world.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    /// Pairs of colliders whose trigger contact is touching now.
    std::size_t touchingCount() const;

    struct World;

private:
    friend class Collider;
    friend class Rigidbody2D;
    Physics();

    // The world's way into the components' private state and callbacks.
    static int& slotOf(Collider& c) { return c.slot_; }
    static int& slotOf(Rigidbody2D& b) { return b.slot_; }
    static int slotOf(const Collider& c) { return c.slot_; }
    static int slotOf(const Rigidbody2D& b) { return b.slot_; }
    static bool dying(const Rigidbody2D& b) { return b.dying_; }
    static void outlineOf(const Collider& c, std::vector<ColliderShape>& out) { c.outline(out); }
    /// False once the receiver's type has shown it ignores that contact (0 enter, 1 stay, 2 exit).
    static bool handles(const Component& receiver, int kind) {
        return !((receiver.ignoredContacts_ >> kind) & 1u);
    }
    static void prefetchKinds(const Component& receiver) { __builtin_prefetch(&receiver.ignoredContacts_); }
    static void sendEnter(Component& receiver, Collider& other) { receiver.onTriggerEnter(other); }
    static void sendStay(Component& receiver, Collider& other) { receiver.onTriggerStay(other); }
    static void sendExit(Component& receiver, Collider& other) { receiver.onTriggerExit(other); }

    static Physics* current_;
    static inline std::uint64_t serials_ = 0;
    /// Tells this world from an earlier one made at the same address (for indexes kept across calls).
    std::uint64_t serial_ = ++serials_;
    std::unique_ptr<World> world_;
    bool autoSimulation_ = true;
};

/// Shorthands for the running runtime's world.
inline std::optional<RayHit> rayCast(Vector2 origin, Vector2 direction,
                                     float distance = std::numeric_limits<float>::infinity(),
                                     LayerMask mask = LayerMask::everything()) {
    return Physics::get().rayCast(origin, direction, distance, mask);
}
inline std::vector<RayHit> rayCastAll(Vector2 origin, Vector2 direction,
                                      float distance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = LayerMask::everything()) {
    return Physics::get().rayCastAll(origin, direction, distance, mask);
}
inline std::size_t rayCastAllInto(Vector2 origin, Vector2 direction, float distance, LayerMask mask,
                                  std::span<RayHit> hits) {
    return Physics::get().rayCastAllInto(origin, direction, distance, mask, hits);
}
inline Collider* overlapPoint(Vector2 point, LayerMask mask = LayerMask::everything()) {
    return Physics::get().overlapPoint(point, mask);
}

}  // namespace engine
