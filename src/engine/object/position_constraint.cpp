#include "engine/object/position_constraint.h"

namespace engine {

void PositionConstraint::setSource(int index, ConstraintSource source) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= sources.size())
        sources.resize(static_cast<std::size_t>(index) + 1);
    sources[static_cast<std::size_t>(index)] = std::move(source);
}

void PositionConstraint::lateUpdate() {
    if (!constraintActive) return;
    for (const ConstraintSource& s : sources) {
        SceneObject* o = s.sourceTransform.get();
        if (!o || s.weight <= 0) continue;
        transform().setPosition(o->transform().position() + translationOffset);
        return;
    }
}

}  // namespace engine
