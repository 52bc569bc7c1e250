/*
 * Keeps the physics world's record of a collider in step with its enabled state, trigger flag,
 * offset and shape, and turns each shape into convex pieces. Setters store the new value and then
 * call outlineChanged, which asks the world to rebuild the collider if it holds a slot there. The
 * box, circle and polygon overrides of outline supply the pieces in local space with the offset
 * added. Polygons go through splitConvex, which drops needless corners, then keeps, fans or
 * ear-clips the outline.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/util/log.h"

namespace engine {

// ---- Collider ------------------------------------------------------------------------------------------

Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), offset_(other.offset_) {}

// Uses find rather than get, so that destroying a collider late in shutdown neither creates a
// world nor throws.
Collider::~Collider() {
    if (slot_ >= 0)
        if (Physics* p = Physics::find()) p->world_->removeCollider(*this, false);
}

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    outlineChanged();
}

void Collider::setOffset(Vector2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    outlineChanged();
}

void Collider::outlineChanged() {
    // Without a slot there is no record to rebuild, so a change made while disabled just stays in
    // the fields.
    if (slot_ < 0) return;
    if (Physics* p = Physics::find()) p->world_->rebuildCollider(*this);
}

Rigidbody2D* Collider::attachedRigidbody() const {
    if (Physics* p = Physics::find(); p && slot_ >= 0) {
        // While in the world, the answer comes from the record that slot_ picks, whose body index
        // is negative for a static collider. Outside it the body is looked up afresh.
        int body = p->world_->colliders[slot_].body;
        return body >= 0 ? p->world_->bodies[body].rigidbody : nullptr;
    }
    return alive() ? Physics::World::resolveBody(*this) : nullptr;
}

void Collider::onEnable() {
    // The first collider enabled creates the world through get, which throws when there is no
    // runtime.
    Physics::get().world_->addCollider(*this);
}

void Collider::onDisable() {
    if (Physics* p = Physics::find()) p->world_->removeCollider(*this, true);
}

// ---- Shapes --------------------------------------------------------------------------------------------

void BoxCollider2D::setSize(Vector2 size) {
    if (size_ == size) return;
    size_ = size;
    outlineChanged();
}

void BoxCollider2D::outline(std::vector<ColliderShape>& out) const {
    // Absolute values keep the corners counter-clockwise for a negative size: size (-2, 1) at
    // offset (3, 0) runs from (2, -0.5) to (4, 0.5).
    const float hx = std::fabs(size_.x) / 2, hy = std::fabs(size_.y) / 2;
    const Vector2 o = offset();
    ColliderShape& s = out.emplace_back();
    s.points[0] = {o.x - hx, o.y - hy};
    s.points[1] = {o.x + hx, o.y - hy};
    s.points[2] = {o.x + hx, o.y + hy};
    s.points[3] = {o.x - hx, o.y + hy};
    s.count = 4;
}

void CircleCollider2D::setRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    outlineChanged();
}

void CircleCollider2D::outline(std::vector<ColliderShape>& out) const {
    ColliderShape& s = out.emplace_back();
    s.circle = true;
    s.center = offset();
    s.radius = std::fabs(radius_);
}

void PolygonCollider2D::setPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    // This trial split only decides on the warning. An empty list passes silently, and the points
    // are kept either way.
    if (!points_.empty() && splitConvex(points_).empty())
        Log::warning("PolygonCollider2D on '" +
                     (alive() && isActiveAndEnabled() ? sceneObject().name() : name()) +
                     "': the outline has fewer than 3 corners or no area, so it takes no part");
    outlineChanged();
}

void PolygonCollider2D::outline(std::vector<ColliderShape>& out) const {
    const Vector2 o = offset();
    // The limit matches the fixed array in ColliderShape, so count cannot run past its end.
    for (auto& piece : splitConvex(points_, ColliderShape::MaxCorners)) {
        ColliderShape& s = out.emplace_back();
        for (auto& p : piece) s.points[s.count++] = p + o;
    }
}

// ---- Convex pieces -------------------------------------------------------------------------------------

namespace {

// Positive when o, a, b turn left, negative when they turn right, zero when in line. The size is
// twice the triangle's area: (0, 0), (2, 0), (0, 1) give 2.
float cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float signedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// Expects a, b, c counter-clockwise; a point on an edge counts as inside.
bool inTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

std::vector<std::vector<Vector2>> splitConvex(const std::vector<Vector2>& polygon, std::size_t maxCorners) {
    if (maxCorners < 3) maxCorners = 3;
    // Drop repeated corners (the closing one too) and corners on a straight edge.
    std::vector<Vector2> p;
    for (auto& v : polygon) {
        // One infinite or NaN coordinate rejects the whole outline.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
        if (p.empty() || (v - p.back()).sqrMagnitude() > 1e-12f) p.push_back(v);
    }
    while (p.size() > 1 && (p.front() - p.back()).sqrMagnitude() <= 1e-12f) p.pop_back();
    const float scale = [&] {
        float m = 0;
        for (auto& v : p) m = std::max({m, std::fabs(v.x), std::fabs(v.y)});
        return m > 0 ? m : 1.0f;
    }();
    // The tolerance grows with the square of the largest coordinate, as cross products do: corners
    // up to 10 units out give 1e-5.
    const float flat = 1e-7f * scale * scale;
    for (bool changed = true; changed && p.size() >= 3;) {
        changed = false;
        // After an erase the next corner slides into i and is passed over in this round, so rounds
        // repeat until one removes nothing.
        for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const std::size_t n = p.size();
            if (std::fabs(cross(p[(i + n - 1) % n], p[i], p[(i + 1) % n])) <= flat) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    if (p.size() < 3) return {};
    float area = signedArea(p);
    if (std::fabs(area) <= flat) return {};
    // The tests below take a left turn as convex, so a clockwise outline is reversed first.
    if (area < 0) std::reverse(p.begin(), p.end());

    bool convex = true;
    for (std::size_t i = 0, n = p.size(); i < n && convex; ++i)
        convex = cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) > 0;

    std::vector<std::vector<Vector2>> out;
    if (convex) {
        if (p.size() <= maxCorners) {
            out.push_back(std::move(p));
            return out;
        }
        // A fan from the first corner, each blade as wide as allowed.
        for (std::size_t start = 1; start + 1 < p.size(); start += maxCorners - 2) {
            // Neighbouring blades share a corner, so no gap is left: 10 corners with a limit of 8
            // give corners 0 to 7, then 0, 7, 8 and 9.
            std::vector<Vector2> blade{p[0]};
            for (std::size_t i = start; i < p.size() && blade.size() < maxCorners; ++i) blade.push_back(p[i]);
            out.push_back(std::move(blade));
        }
        return out;
    }

    // Ear clipping into triangles.
    std::vector<Vector2> ring = p;
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            Vector2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            if (cross(a, b, c) <= 0) continue;
            bool ear = true;
            for (std::size_t j = 0; j < n && ear; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                // Another corner inside or on the triangle means that cutting it off could cut
                // through the outline.
                ear = !inTriangle(ring[j], a, b, c);
            }
            if (!ear) continue;
            out.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The ring is now one corner shorter, so n and the neighbours must be worked out
            // again.
            break;
        }
        if (!clipped) {
            Log::warning("splitConvex: the outline crosses itself; only part of it is used");
            return out;
        }
    }
    if (cross(ring[0], ring[1], ring[2]) > flat) out.push_back(ring);
    return out;
}

}  // namespace engine
