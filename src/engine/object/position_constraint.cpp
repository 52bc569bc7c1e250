/*
 * Places an object at the weighted mean of its sources' positions plus an offset, leaving it alone
 * when no source counts.
 */
#include "engine/object/position_constraint.h"

namespace engine {

void PositionConstraint::setSource(int index, ConstraintSource source) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= sources.size())
        sources.resize(static_cast<std::size_t>(index) + 1);
    sources[static_cast<std::size_t>(index)] = std::move(source);
}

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
    // Sources at x 0 and 10 with weights 1 and 3 give 30 / 4 = 7.5, before the offset.
    transform().setPosition(sum * (1 / weights) + translationOffset);
}

}  // namespace engine
