// Transform tweens beyond plain moves: punches (a kick that swings back and settles where it began), shakes
// (random jolts that settle where they began), moves along waypoints and moves by an offset. Punches and
// shakes add their swing to whatever else moves the value meanwhile, so a walking enemy shakes as it walks.
// Each is an ordinary `Tween` run by the tween runner, tied to its object (it dies with it), taking ease,
// delay, id and callbacks as usual; times in seconds, angles in degrees.
//     engine::punchScale(ship.transform(), {0.3f, 0.3f, 0}, 0.5f).setEase(engine::Ease::Linear);
#pragma once
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

/// The shape of the line through the waypoints.
enum class PathType {
    Linear,
    /// A smooth curve through every waypoint.
    CatmullRom,
    /// Waypoints in threes: the two control points of a segment, then its end point.
    CubicBezier,
};

/// How a path move turns its object: Ignore keeps the rotation; TopDown2D and Full3D turn the object's up
/// (+y) along the path, Sidescroller2D its right (+x); turning is about the view axis.
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };

/// Kicks the local position towards `punch` and swings back `vibrato` times with falling strength, the
/// swings past the start scaled by `elasticity` (0..1); ends exactly where it began. `snapping` rounds to
/// whole units.
Tween& punchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                     float elasticity = 1, bool snapping = false);
/// As `punchPosition`, on the local rotation (Euler degrees).
Tween& punchRotation(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                     float elasticity = 1);
/// As `punchPosition`, on the local scale.
Tween& punchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                  float elasticity = 1);

/// Jolts the local position about `vibrato` times a second by up to `strength` per axis, each jolt turned
/// from the opposite of the last by up to `randomness` degrees; with `fadeOut` the jolts shrink towards the
/// end. Ends exactly where it began.
Tween& shakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                     float randomness = 90, bool snapping = false, bool fadeOut = true);
/// As `shakePosition`, on the local rotation (Euler degrees).
Tween& shakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                     float randomness = 90, bool fadeOut = true);
/// As `shakePosition`, on the local scale.
Tween& shakeScale(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                  float randomness = 90, bool fadeOut = true);

/// Moves the world position from where it is when the tween begins through `waypoints` at an even speed
/// along the line; `resolution` is the number of samples per curved segment that measure it.
Tween& pathMove(Transform& transform, std::vector<Vector3> waypoints, float duration,
                PathType type = PathType::Linear, PathMode mode = PathMode::Ignore, int resolution = 10);

/// Moves the world (or, with `local`, the local) position by `offset` from where it is when the tween
/// begins.
Tween& moveBy(Transform& transform, Vector3 offset, float duration, bool local = false);

/// Where a path of that type from `start` through `waypoints` is at share `t` of its length.
Vector3 pathPoint(Vector3 start, const std::vector<Vector3>& waypoints, PathType type, float t,
                  int resolution = 10);

}  // namespace engine
