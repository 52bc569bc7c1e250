#include "engine/object/position_constraint.h"

namespace engine {

void PositionConstraint::apply() {
    if (!constraintActive) return;
    Vector3 sum;
    float weights = 0;
    for (const ConstraintSource& s : sources) {
        SceneObject* o = s.sourceTransform.get();
        if (!o || s.weight <= 0) continue;
        sum = sum + o->transform().position() * s.weight;
        weights += s.weight;
    }
    if (weights <= 0) return;
    transform().setPosition(sum * (1 / weights) + translationOffset);
}

}  // namespace engine
