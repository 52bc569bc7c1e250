// Keeps an object at the position of a source object plus an offset, after every frame's updates (an effect
// that follows the gun that fired it).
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
    /// Only the first source with a live object and a weight above 0 is followed.
    std::vector<ConstraintSource> sources{ConstraintSource{}};
    /// Added to the source's world position.
    Vector3 translationOffset;
    bool constraintActive = true;

    int sourceCount() const { return static_cast<int>(sources.size()); }
    ConstraintSource getSource(int index) const { return sources[static_cast<std::size_t>(index)]; }
    void setSource(int index, ConstraintSource source);

protected:
    void lateUpdate() override;
};

}  // namespace engine
