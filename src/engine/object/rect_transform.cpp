/*
 * Moves an object part of the way to its source: 0 towards 10 at weight 0.25 gives 2.5.
 */
#include "engine/object/rect_transform.h"

namespace engine {

void PositionConstraint::apply() {
    SceneObject* s = source.get();
    if (!constraintActive || !s) return;
    const Vector3 from = transform().position(), to = s->transform().position();
    transform().setPosition(from + (to - from) * weight);
}

}  // namespace engine
