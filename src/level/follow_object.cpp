/*
 * Places the object at its source's position plus the turned offset while following, and
 * otherwise, outside play mode, records the offset from where the two objects stand.
 */
#include "level/follow_object.h"

#include "core/math_extends.h"
#include "engine/runtime/runtime.h"

namespace VexaEngine::Space {

float FollowObject::currentRotation() const {
    return transform().eulerAngles().z;
}

void FollowObject::start() {
    if (activeOnStart) isActive = !isActive;
}

void FollowObject::lateUpdate() {
    if (!source) return;
    engine::Transform& from = source->transform();
    if (isActive) {
        engine::Vector3 at = from.position();
        engine::Vector2 turned = VectorExtension::Rotate(offset, from.eulerAngles().z);
        // The offset shifts x and y only; z is the source's own.
        transform().setPosition({at.x + turned.x, at.y + turned.y, at.z});
        transform().setRotation(from.rotation());
        return;
    }
    if (engine::Application::isPlaying()) return;
    // Editing: the offset follows wherever either object was put.
    engine::Vector3 own = transform().position(), other = from.position();
    // Once both positions are recorded, an offset typed in stays until one object moves.
    if (own == lastOwn_ && other == lastSource_) return;
    lastOwn_ = own;
    lastSource_ = other;
    offset = (own - other).xy();
}

}  // namespace VexaEngine::Space
