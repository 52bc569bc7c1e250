/*
 * Works out a collider's axis-aligned world box straight from its transform and outline, without
 * asking the physics world. Box and polygon corners go through one lambda that scales, rotates and
 * moves each of them and widens a running minimum and maximum; a circle needs only its centre and
 * radius, so it returns early.
 */
#include "engine/physics/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Bounds worldBounds(const Collider& collider) {
    const Transform& t = collider.transform();
    const Vector3 origin = t.position();
    const Vector3 scale = t.lossyScale();
    const Quaternion rotation = t.rotation();
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    bool any = false;
    auto add = [&](Vector2 local) {
        Vector3 p = rotation * Vector3{local.x * scale.x, local.y * scale.y, 0};
        lo = {std::min(lo.x, origin.x + p.x), std::min(lo.y, origin.y + p.y)};
        hi = {std::max(hi.x, origin.x + p.x), std::max(hi.y, origin.y + p.y)};
        any = true;
    };
    const Vector2 off = collider.offset();
    if (auto* box = dynamic_cast<const BoxCollider2D*>(&collider)) {
        const Vector2 h = box->size() * 0.5f;
        for (Vector2 c : {Vector2{-h.x, -h.y}, Vector2{h.x, -h.y}, Vector2{h.x, h.y}, Vector2{-h.x, h.y}})
            add(off + c);
    } else if (auto* circle = dynamic_cast<const CircleCollider2D*>(&collider)) {
        // A circle stays round: the larger scale applies, as in the world.
        const float r = circle->radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
        // Rotation moves only the centre. With radius 0.5 and scale (2, -3), r is 1.5 and the box
        // is 3 by 3.
        Vector3 c = rotation * Vector3{off.x * scale.x, off.y * scale.y, 0};
        return Bounds({origin.x + c.x, origin.y + c.y, 0}, {2 * r, 2 * r, 0});
    } else if (auto* poly = dynamic_cast<const PolygonCollider2D*>(&collider)) {
        for (Vector2 c : poly->points()) add(off + c);
    }
    // A polygon without points gets here with lo and hi still inverted, which would make a
    // meaningless box.
    if (!any) return Bounds({origin.x, origin.y, 0}, {});
    return Bounds::minMax({lo.x, lo.y, 0}, {hi.x, hi.y, 0});
}

}  // namespace engine
