/*
 * Records the offset from the parent once in awake, then restores it with an identity rotation in
 * lateUpdate, counting a missing parent as the origin.
 */
#include "level/static_rotation.h"

namespace VexaEngine::Space {

engine::Vector3 StaticRotation::parentPosition() const {
    engine::Transform* parent = transform().parent();
    return parent ? parent->position() : engine::Vector3::zero();
}

void StaticRotation::awake() {
    cacheDetalWorldPos = transform().position() - parentPosition();
}

void StaticRotation::lateUpdate() {
    transform().setRotation(engine::Quaternion::identity());
    transform().setPosition(parentPosition() + cacheDetalWorldPos);
}

}  // namespace VexaEngine::Space
