// Registers the physics components and the layer mask with the content reader, so that templates can
// author bodies and colliders with their fields. Safe to call more than once.
#pragma once

namespace engine {

void registerPhysicsTypes();

}  // namespace engine
