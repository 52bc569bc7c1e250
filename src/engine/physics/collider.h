// 2D colliders: box, circle and polygon outlines that take part in trigger contacts, solid contacts and
// queries while they are enabled on an active object. A collider moves with the nearest rigid body on its
// object or a parent; without one it is static and follows its own transform. Sizes are in world units
// before the object's scale.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/util/vector.h"

namespace engine {

class Rigidbody2D;
class Physics;

/// One convex piece of an outline, in the collider's own space before scale (offset included).
struct ColliderShape {
    static constexpr std::size_t MaxCorners = 8;
    bool circle = false;
    Vector2 center;
    float radius = 0;
    /// Polygon corners (at least 3, convex, either winding): the first `count`. Held in place, so that a
    /// collider enabled again builds its outline without a heap block.
    std::array<Vector2, MaxCorners> points;
    std::uint8_t count = 0;
};

class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports contacts (enter, stay, exit) and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    /// Asks ahead for what a contact handler reads of it (liveness, enabled, trigger), so that a handler
    /// about to wait on another miss waits on both at once.
    void prefetchState() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&isTrigger_);
    }
    void setIsTrigger(bool trigger);
    /// Centre of the outline relative to the object, before scale.
    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 offset);

    /// The rigid body it moves with: the nearest one on its object or a parent; null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    /// True while it takes part in contacts and queries (enabled, on an active object, its body simulated).
    bool inWorld() const { return slot_ >= 0; }

protected:
    Collider() = default;
    Collider(const Collider& other);

    /// The outline as convex pieces; `outlineChanged` must follow any change of what it returns.
    virtual void outline(std::vector<ColliderShape>& out) const = 0;
    void outlineChanged();

    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;
    bool isTrigger_ = false;
    Vector2 offset_;
    int slot_ = -1;
};

class BoxCollider2D : public Collider {
public:
    /// Width and height in world units before scale; (1, 1) by default.
    Vector2 size() const { return size_; }
    void setSize(Vector2 size);

protected:
    void outline(std::vector<ColliderShape>& out) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider {
public:
    /// Radius in world units before scale (the larger of the x and y scales applies); 0.5 by default.
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    void outline(std::vector<ColliderShape>& out) const override;

private:
    float radius_ = 0.5f;
};

class PolygonCollider2D : public Collider {
public:
    /// Corners of one closed outline, relative to the offset; concave outlines are split into convex pieces.
    /// An outline with fewer than 3 corners or no area takes no part.
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(std::vector<Vector2> points);

protected:
    void outline(std::vector<ColliderShape>& out) const override;

private:
    std::vector<Vector2> points_;
};

/// Splits a simple polygon (either winding) into convex pieces of at most `maxCorners` corners each.
/// Empty when the polygon has fewer than 3 distinct corners or no area.
std::vector<std::vector<Vector2>> splitConvex(const std::vector<Vector2>& polygon,
                                              std::size_t maxCorners = 8);

}  // namespace engine
