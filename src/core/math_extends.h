// Plane geometry for everything that moves on the play field: rotations and bearings, point sets,
// segment intersection, arcs, turning and placing objects, colour helpers.
// Angles are in degrees and turn counter-clockwise; a bearing runs from +Y (up) towards +X (right).
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "core/pos.h"
#include "engine/object/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/util/bounds.h"
#include "engine/util/color.h"
#include "engine/util/quaternion.h"
#include "engine/util/vector.h"

namespace engine {
class Camera;
}

class VectorExtension {
public:
    /// `v` turned counter-clockwise by `degrees`.
    static engine::Vector2 Rotate(engine::Vector2 v, float degrees);
    /// Bearing of a direction in [0, 360): up 0, right 90, down 180, left 270.
    static float FindDegree(engine::Vector2 direction);
    /// pivot + (sin a, cos a) × radius: the point at bearing `angle` on the circle about the pivot.
    /// `v` does not enter the result.
    static engine::Vector2 Rotate2DAround(engine::Vector2 v, engine::Vector2 pivot, float radius,
                                          float angle);
    /// The point `distance` away from `v` towards `target` (also beyond it); `v` itself when the target is
    /// `v`.
    static engine::Vector3 changeDestinationByDirection(engine::Vector3 v, engine::Vector3 target,
                                                        float distance);
    /// (p.x, p.y, v.z).
    static constexpr engine::Vector3 insert(engine::Vector3 v, engine::Vector2 p) { return {p.x, p.y, v.z}; }
    /// Both components cut towards zero.
    static Pos ConvetPos(engine::Vector2 v);
};

class MathExtends {
public:
    /// Turns every point clockwise by `degrees` about the pivot, in place; returns the same list.
    static std::vector<engine::Vector2>& convertAfterRotation(std::vector<engine::Vector2>& points,
                                                              engine::Vector2 pivot, float degrees);
    static std::vector<std::vector<engine::Vector2>>& convertAfterRotation(
        std::vector<std::vector<engine::Vector2>>& points, engine::Vector2 pivot, float degrees);
    /// Whether the closed segments p1–p2 and p3–p4 meet, and where. Parallel and collinear segments
    /// never meet; `intersection` is left alone when they do not.
    static bool LineIntersection(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3,
                                 engine::Vector2 p4, engine::Vector2& intersection);
    /// a × b ≥ 0 (zero counts as either sign).
    static constexpr bool same_sign(float a, float b) { return a * b >= 0; }
    /// The index-th point counting through the inner lists in order; zero when out of range.
    static engine::Vector2 getPointFromIndex(const std::vector<std::vector<engine::Vector2>>& points,
                                             int index);
    /// The point at `t` of an arc from start to end raised by `height` at its middle.
    static engine::Vector3 paraboldDraw(engine::Vector3 start, engine::Vector3 end, float height, float t);
    static constexpr float LerpWithOutClamp(float a, float b, float t) { return (b - a) * t + a; }
    /// Where `t` lies from a (0) to b (1), unclamped: the inverse of `LerpWithOutClamp`. 1 when a equals b.
    static constexpr float InverseLerpWithOutClamp(float a, float b, float t) {
        return a - b == 0 ? 1.0f : (t - a) / (b - a);
    }
    /// The ends among end1, end2 (in that order) that lie within [start1, start2] in either order.
    static std::vector<float> intersectLine(float start1, float start2, float end1, float end2);
};

class TranformExtension {
public:
    /// Subtracted from a direction's angle when an object is turned towards that direction.
    enum class FacingDirection { RIGHT = 0, DOWN = 90, LEFT = 180, UP = 270 };

    /// Turns the object about the view axis to face `direction`, keeping its x and y angles.
    static void RotationDirect2D(engine::Transform& transform, engine::Vector2 direction,
                                 FacingDirection facing);
    static engine::Quaternion ConvertToQuaternion(engine::Vector2 direction, FacingDirection facing);
    /// World rotation looking along (direction.x, direction.y, 0) with +Y as up.
    static void RotationDirect(engine::Transform& transform, engine::Vector3 direction);
    static void RotationLocalDirect(engine::Transform& transform, engine::Vector3 direction);
    /// Moves the local (x, y) round the pivot to bearing `angle`, keeping its distance; z unchanged.
    static void TranposeAroundLocal2D(engine::Transform& transform, engine::Vector2 pivot, float angle);
    static void setLocalPosition2D(engine::Transform& transform, engine::Vector2 position);
    static void setLocaPosX(engine::Transform& transform, float value);
    static void setLocaPosY(engine::Transform& transform, float value);
    static void setLocaPosZ(engine::Transform& transform, float value);
    /// Makes it a child of `parent` at the parent's origin.
    static void setParent(engine::Transform& transform, engine::Transform* parent);
    /// Moves it to the scene root, keeping its place in the world.
    static void detachFromParent(engine::Transform& transform);
};

class ColorExtension {
public:
    static constexpr engine::Color setAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
    static constexpr engine::Color converFloatToColorA(float v) { return {0, 0, 0, v}; }
    static constexpr engine::Vector3 convertColortoVector3(engine::Color c) { return {c.r, c.g, c.b}; }
    static constexpr engine::Color coppyFromVector3(engine::Color c, engine::Vector3 v) {
        return {v.x, v.y, v.z, c.a};
    }
};

class BoundExtend {
public:
    /// What the object shows: the world-space bounds of its sprite renderer when it has one, else its UI
    /// widget's bounds in the widget's own space (virtual pixels), else empty bounds at the origin.
    static engine::Bounds getBound(const engine::Transform& transform);
};

class CameraExtension {
public:
    /// The first enabled camera of the loaded scenes whose object has exactly this name; null when none.
    static engine::Camera* getCameraByName(std::string_view name);
};

/// Debugging helpers. The game has no editor views, so the drawing calls draw nothing; they stay so
/// that debugging code reads the same everywhere.
class DebugTools {
public:
    /// Logs "<color=c>" + game time + " " + message + "</color>" (no colour tags for an empty colour).
    static void DebugLogTime(std::string_view message, std::string_view color);

    // 2D ray casts through the physics world; `direction` need not be of unit length, `distance` is in
    // world units. `color` and `draw` ask for the ray to be drawn, which the game does not show.
    // There is no 3D ray cast: the game has no 3D physics.

    /// The first collider hit within the mask, or an empty hit.
    static engine::RayHit RayCast(engine::Vector2 origin, engine::Vector2 direction, float distance,
                                  engine::LayerMask mask, engine::Color color, bool draw);
    /// The first hit on a collider of another object than `ignore`; an empty hit when nothing else is hit.
    static engine::RayHit RayCast(engine::Vector2 origin, engine::Vector2 direction, float distance,
                                  engine::LayerMask mask, const engine::SceneObject* ignore,
                                  engine::Color color, bool draw);
    /// Every collider hit within the mask, nearest first.
    static std::vector<engine::RayHit> RayCastAll(engine::Vector2 origin, engine::Vector2 direction,
                                                  float distance, engine::LayerMask mask, engine::Color color,
                                                  bool draw);
    /// Fills `hits` with the nearest hits, as many as it holds, and empties the entries left over; gives the
    /// first entry (an empty hit when nothing was hit).
    static engine::RayHit MonoRayCastNonAlloc(std::span<engine::RayHit> hits, engine::Vector2 origin,
                                              engine::Vector2 direction, float distance,
                                              engine::LayerMask mask, engine::Color color, bool draw);

    static void DrawGizmoArrow(engine::Vector3, engine::Vector3, engine::Color) {}
    static void DebugDrawArrow(engine::Vector3, engine::Vector3, engine::Color) {}
    static void DebugDrawArrow(engine::Vector3, engine::Vector3, engine::Color, float, float, float) {}
    static void DrawArrowEnd(bool, engine::Vector3, engine::Vector3, engine::Color, float, float) {}
    static void DebugDrawCross(engine::Vector3, float, engine::Color) {}
    static void DrawGizmoPoint(engine::Vector3, float, engine::Color) {}
    static void DrawGizmoRectangle(engine::Vector2, engine::Vector2, engine::Color) {}
    static void DrawHandlesBounds(const engine::Bounds&, engine::Color) {}
};
