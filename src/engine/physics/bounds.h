// World-space bounding boxes of colliders, from their outline, offset and their object's pose.
#pragma once
#include "engine/physics/collider.h"
#include "engine/util/bounds.h"

namespace engine {

/// The box around the collider's outline where its transform is now (rotation and scale applied; z 0 and
/// no depth); a zero-size box at the object's position for an outline with no corners.
Bounds worldBounds(const Collider& collider);

}  // namespace engine
