/*
 * Helpers for plane geometry, transforms, cameras and ray casts that keep no state between calls.
 * Two angle conventions meet here, and mixing them up turns things the wrong way. Rotate and the
 * facing helpers count counter-clockwise from +X, while FindDegree and Rotate2DAround use a
 * bearing, clockwise from +Y. The transform helpers read the present pose, change part of it and
 * write it back whole. The ray casts ask for an existing physics world and report a miss as a
 * default hit.
 */
#include "core/math_extends.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "core/number_text.h"
#include "engine/object/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/widget.h"
#include "engine/util/log.h"

namespace {
// The single-precision factors the game's angles are computed with.
constexpr float DegToRad = 0.017453292f;
constexpr float RadToDeg = 57.29578f;

std::int32_t truncated(float v) {
    // Converting a NaN or out-of-range float to an integer is undefined behaviour, so these cases
    // are settled first. The upper limit rounds to 2147483648 as a float, and every float below it
    // fits.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

/// Rotation whose forward axis is `forward` and whose up axis leans towards +Y.
engine::Quaternion lookRotation(engine::Vector3 forward) {
    return engine::Quaternion::lookRotation(forward);
}

float facingAngle(engine::Vector2 direction, TranformExtension::FacingDirection facing) {
    // The enumerator's integer value is taken as degrees and subtracted. For a value of 90, the
    // direction (0, 1) gives 90 - 90 = 0, so no turn is needed.
    return std::atan2(direction.y, direction.x) * RadToDeg - static_cast<float>(static_cast<int>(facing));
}
}  // namespace

engine::Vector2 VectorExtension::Rotate(engine::Vector2 v, float degrees) {
    // Positive degrees turn counter-clockwise: (1, 0) turned by 90 becomes (0, 1), up to rounding.
    float a = degrees * DegToRad;
    float s = std::sin(a), c = std::cos(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float VectorExtension::FindDegree(engine::Vector2 direction) {
    // The swapped arguments, x before y, make this a bearing: (0, 1) gives 0, (1, 0) gives 90, and
    // (-1, 0) gives -90, which becomes 270. A zero vector gives 0.
    float r = std::atan2(direction.x, direction.y);
    auto deg = static_cast<float>(static_cast<double>(r) / std::numbers::pi * 180.0);
    if (deg < 0) deg += 360.0f;
    // A bearing a hair below zero rounds up to 360 in single precision; it is the same bearing as 0.
    return deg >= 360.0f ? 0.0f : deg;
}

engine::Vector2 VectorExtension::Rotate2DAround(engine::Vector2, engine::Vector2 pivot, float radius,
                                                float angle) {
    // The angle is an absolute bearing, not a step from the present position, which is why the
    // first argument goes unused. Pivot (1, 1), radius 2 and angle 90 give (3, 1).
    double a = static_cast<double>(angle) * std::numbers::pi / 180.0;
    engine::Vector2 unit{static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a))};
    return pivot + unit * radius;
}

engine::Vector3 VectorExtension::changeDestinationByDirection(engine::Vector3 v, engine::Vector3 target,
                                                              float distance) {
    engine::Vector3 d = target - v;
    float length = d.magnitude();
    // No direction to move along: staying put beats filling a path with non-finite points.
    if (length == 0) return v;
    // The distance is not limited to the gap. From (0, 0, 0) towards (3, 4, 0) the length is 5, so
    // a distance of 10 passes the target and ends at (6, 8, 0). A negative distance moves away
    // from it.
    return v + d * (distance / length);
}

Pos VectorExtension::ConvetPos(engine::Vector2 v) {
    // Truncation goes towards zero, not down: (-1.7, 2.9) becomes (-1, 2).
    return {truncated(v.x), truncated(v.y)};
}

std::vector<engine::Vector2>& MathExtends::convertAfterRotation(std::vector<engine::Vector2>& points,
                                                                engine::Vector2 pivot, float degrees) {
    // The minus sign makes positive degrees turn clockwise, opposite to Rotate: around the origin,
    // (1, 0) by 90 becomes (0, -1). The points are changed in place and the same vector is
    // returned.
    for (auto& p : points) p = pivot + VectorExtension::Rotate(p - pivot, -degrees);
    return points;
}

std::vector<std::vector<engine::Vector2>>& MathExtends::convertAfterRotation(
    std::vector<std::vector<engine::Vector2>>& points, engine::Vector2 pivot, float degrees) {
    for (auto& inner : points) convertAfterRotation(inner, pivot, degrees);
    return points;
}

bool MathExtends::LineIntersection(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3,
                                   engine::Vector2 p4, engine::Vector2& intersection) {
    // First a cheap rejection: segments whose x or y ranges do not overlap cannot meet. The sign
    // of bx tells which end of the second segment is the smaller one, so only the first segment
    // needs min and max.
    float ax = p2.x - p1.x, bx = p3.x - p4.x;
    float lo = std::min(p1.x, p2.x), hi = std::max(p1.x, p2.x);
    if (bx > 0) {
        if (hi < p4.x || p3.x < lo) return false;
    } else if (hi < p3.x || p4.x < lo) {
        return false;
    }

    float ay = p2.y - p1.y, by = p3.y - p4.y;
    lo = std::min(p1.y, p2.y);
    hi = std::max(p1.y, p2.y);
    if (by > 0) {
        if (hi < p4.y || p3.y < lo) return false;
    } else if (hi < p3.y || p4.y < lo) {
        return false;
    }

    float cx = p1.x - p3.x, cy = p1.y - p3.y;
    float d = by * cx - bx * cy;
    // The crossing lies at fraction d / f along the first segment and e / f along the second. Both
    // must be within 0 to 1, ends included. Comparing with f before dividing avoids a division by
    // zero, and a negative f reverses the comparisons.
    float f = ay * bx - ax * by;
    float e = ax * cy - ay * cx;
    if (f > 0) {
        if (d < 0 || d > f || e < 0 || e > f) return false;
    } else if (d > 0 || d < f || e > 0 || e < f) {
        return false;
    }
    // Parallel segments have f = 0. Those on one line also have d and e at 0 and pass the tests
    // above, so they are turned away here; an overlap has no single crossing point.
    if (f == 0) return false;

    // For (0, 0)-(4, 4) and (0, 4)-(4, 0), d is -16 and f is -32, so the point is 4 * 16 / 32 = 2
    // on both axes. On a false return the output argument is left untouched.
    intersection = {p1.x + ax * d / f, p1.y + ay * d / f};
    return true;
}

engine::Vector2 MathExtends::getPointFromIndex(const std::vector<std::vector<engine::Vector2>>& points,
                                               int index) {
    if (index < 0) return engine::Vector2::zero();
    auto left = static_cast<std::size_t>(index);
    // The index counts through the inner lists as if they were joined. With sizes 3 and 2, index 4
    // leaves 1 after the first list and picks the second point of the second. An index outside the
    // lists gives the zero point, which looks the same as a real point at the origin.
    for (auto& inner : points) {
        if (left < inner.size()) return inner[left];
        left -= inner.size();
    }
    return engine::Vector2::zero();
}

engine::Vector3 MathExtends::paraboldDraw(engine::Vector3 start, engine::Vector3 end, float height, float t) {
    using engine::Vector3;
    // Maps t from 0..1 to -1..1, so the lift is 0 at both ends and equals the height at t = 0.5;
    // at 0.25 it is 0.75 of the height. Nothing clamps t, and outside 0..1 the lift changes sign.
    float u = 2 * t - 1;
    float lift = (1 - u * u) * height;
    // Nearly level ends make the cross products below shrink towards zero, leaving no usable
    // direction, so the lift is added straight to y.
    if (std::fabs(start.y - end.y) < 0.1f) {
        Vector3 p = start + (end - start) * t;
        p.y += lift;
        return p;
    }
    Vector3 travel = end - start;
    Vector3 level = end - Vector3{start.x, end.y, start.z};
    Vector3 right = Vector3::cross(travel, level);
    Vector3 up = Vector3::cross(right, level);
    // The double cross product is vertical but points down when the end is higher. From (0, 0, 0)
    // to (4, 2, 0) it is (0, -32, 0), and the flip makes the arc rise.
    if (start.y < end.y) up = -up;
    return start + travel * t + up.normalized() * lift;
}

std::vector<float> MathExtends::intersectLine(float start1, float start2, float end1, float end2) {
    std::vector<float> out;
    // The product is zero or negative exactly when the end lies between the two starts, whichever
    // start is larger. Starts 0 and 10 with ends 4 and 12 give only 4.
    if ((start1 - end1) * (start2 - end1) <= 0) out.push_back(end1);
    if ((start1 - end2) * (start2 - end2) <= 0) out.push_back(end2);
    return out;
}

void TranformExtension::RotationDirect2D(engine::Transform& transform, engine::Vector2 direction,
                                         FacingDirection facing) {
    // Only the z angle is replaced; ConvertToQuaternion, by contrast, yields a pure turn about the
    // forward axis.
    engine::Vector3 before = transform.eulerAngles();
    transform.setRotation(engine::Quaternion::euler(before.x, before.y, facingAngle(direction, facing)));
}

engine::Quaternion TranformExtension::ConvertToQuaternion(engine::Vector2 direction, FacingDirection facing) {
    return engine::Quaternion::angleAxis(facingAngle(direction, facing), engine::Vector3::forward());
}

void TranformExtension::RotationDirect(engine::Transform& transform, engine::Vector3 direction) {
    transform.setRotation(lookRotation({direction.x, direction.y, 0}));
}

void TranformExtension::RotationLocalDirect(engine::Transform& transform, engine::Vector3 direction) {
    transform.setLocalRotation(lookRotation({direction.x, direction.y, 0}));
}

void TranformExtension::TranposeAroundLocal2D(engine::Transform& transform, engine::Vector2 pivot,
                                              float angle) {
    engine::Vector3 local = transform.localPosition();
    engine::Vector2 p = local.xy();
    // Passing the present distance as the radius keeps the object on its circle around the pivot.
    // Since the angle is absolute, repeating a call with the same angle does not move it further.
    engine::Vector2 moved =
        VectorExtension::Rotate2DAround(p, pivot, engine::Vector2::distance(p, pivot), angle);
    transform.setLocalPosition({moved.x, moved.y, local.z});
}

void TranformExtension::setLocalPosition2D(engine::Transform& transform, engine::Vector2 position) {
    transform.setLocalPosition({position.x, position.y, transform.localPosition().z});
}

void TranformExtension::setLocaPosX(engine::Transform& transform, float value) {
    engine::Vector3 p = transform.localPosition();
    p.x = value;
    transform.setLocalPosition(p);
}

void TranformExtension::setLocaPosY(engine::Transform& transform, float value) {
    engine::Vector3 p = transform.localPosition();
    p.y = value;
    transform.setLocalPosition(p);
}

void TranformExtension::setLocaPosZ(engine::Transform& transform, float value) {
    engine::Vector3 p = transform.localPosition();
    p.z = value;
    transform.setLocalPosition(p);
}

void TranformExtension::setParent(engine::Transform& transform, engine::Transform* parent) {
    transform.setParent(parent);
    // Zeroed after the parent is set, so that the zero counts from the new parent.
    transform.setLocalPosition(engine::Vector3::zero());
}

void TranformExtension::detachFromParent(engine::Transform& transform) {
    transform.setParent(nullptr);
}

engine::Camera* CameraExtension::getCameraByName(std::string_view name) {
    engine::Runtime* rt = engine::Runtime::instance();
    if (!rt) return nullptr;
    for (engine::Scene* scene : rt->scenes().loaded()) {
        for (engine::SceneObject* root : scene->rootObjects()) {
            for (engine::Camera* c : root->getComponentsInChildren<engine::Camera>()) {
                // Inactive or disabled cameras are passed over even when the name fits; the first
                // match in scene and hierarchy order wins.
                if (c->isActiveAndEnabled() && c->sceneObject().name() == name) return c;
            }
        }
    }
    return nullptr;
}

engine::Bounds BoundExtend::getBound(const engine::Transform& transform) {
    const engine::SceneObject& o = transform.sceneObject();
    // A sprite renderer takes precedence over a widget, and a widget answers with its local
    // bounds. With neither, the result is a default Bounds.
    if (auto* renderer = o.getComponent<engine::SpriteRenderer>()) return renderer->bounds();
    if (auto* widget = o.getComponent<engine::UIWidget>()) return widget->localBounds();
    return {};
}

namespace {
// No world yet means no collider was ever enabled: nothing to hit, and no world made just to ask.
std::vector<engine::RayHit> castAll(engine::Vector2 origin, engine::Vector2 direction, float distance,
                                    engine::LayerMask mask) {
    engine::Physics* physics = engine::Physics::find();
    return physics ? physics->rayCastAll(origin, direction, distance, mask) : std::vector<engine::RayHit>{};
}
}  // namespace

engine::RayHit DebugTools::RayCast(engine::Vector2 origin, engine::Vector2 direction, float distance,
                                   engine::LayerMask mask, engine::Color, bool) {
    engine::Physics* physics = engine::Physics::find();
    if (!physics) return {};
    // A miss becomes a default RayHit, the same result as having no physics world.
    return physics->rayCast(origin, direction, distance, mask).value_or(engine::RayHit{});
}

engine::RayHit DebugTools::RayCast(engine::Vector2 origin, engine::Vector2 direction, float distance,
                                   engine::LayerMask mask, const engine::SceneObject* ignore, engine::Color,
                                   bool) {
    // Handing back the ignored object's own hit when it is all the ray meets would tell a shooter that
    // it hit something when it only met itself.
    for (const engine::RayHit& hit : castAll(origin, direction, distance, mask))
        if (&hit.collider->sceneObject() != ignore) return hit;
    return {};
}

std::vector<engine::RayHit> DebugTools::RayCastAll(engine::Vector2 origin, engine::Vector2 direction,
                                                   float distance, engine::LayerMask mask, engine::Color,
                                                   bool) {
    return castAll(origin, direction, distance, mask);
}

engine::RayHit DebugTools::MonoRayCastNonAlloc(std::span<engine::RayHit> hits, engine::Vector2 origin,
                                               engine::Vector2 direction, float distance,
                                               engine::LayerMask mask, engine::Color, bool) {
    engine::Physics* physics = engine::Physics::find();
    // The hits go into the caller's buffer, and n must not exceed its size, because the fill below
    // starts at that offset.
    const std::size_t n = physics ? physics->rayCastAllInto(origin, direction, distance, mask, hits) : 0;
    // Entries of an earlier cast left in place would read as hits of this one.
    std::fill(hits.begin() + static_cast<std::ptrdiff_t>(n), hits.end(), engine::RayHit{});
    return hits.empty() ? engine::RayHit{} : hits.front();
}

void DebugTools::DebugLogTime(std::string_view message, std::string_view color) {
    std::string prefix, suffix;
    if (!color.empty()) {
        prefix = "<color=" + std::string(color) + ">";
        suffix = "</color>";
    }
    // Without a runtime there is no clock to read, so the message is logged with time 0.
    float time = engine::Runtime::instance() ? engine::Time::time() : 0.0f;
    engine::Log::info(prefix + number_text::of(time) + " " + std::string(message) + suffix);
}
