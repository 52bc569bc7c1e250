// Keeps an object at the weighted mean position of its sources (plus an offset), applied after the frame's
// updates so that the object sits where its sources ended the frame before anything is drawn (an effect that
// follows the gun that fired it, a companion plane pinned to the main plane).
#pragma once
#include <vector>

#include "engine/object/scene_object.h"

namespace engine {

struct ConstraintSource {
    Ref<SceneObject> sourceTransform;
    float weight = 1;
};

class PositionConstraint : public Component {
public:
    std::vector<ConstraintSource> sources;
    /// Added to the mean position, in world units.
    Vector3 translationOffset;
    /// Off: the object keeps its own position.
    bool constraintActive = true;

    void addSource(ConstraintSource source) { sources.push_back(std::move(source)); }
    int sourceCount() const { return static_cast<int>(sources.size()); }
    /// The source at `index`; an empty one past the end.
    ConstraintSource getSource(int index) const {
        return index >= 0 && index < sourceCount() ? sources[static_cast<std::size_t>(index)]
                                                   : ConstraintSource{};
    }
    /// Stores the source at `index`, growing the list with empty sources when it is shorter.
    void setSource(int index, ConstraintSource source);
    /// Puts the object at the mean of the living sources with a positive weight; nothing without any.
    void apply();

protected:
    void lateUpdate() override { apply(); }
};

}  // namespace engine
