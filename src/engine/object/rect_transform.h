// Layout rectangles and position constraints on scene objects.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/util/rect.h"

namespace engine {

/// A rectangle around its object: `sizeDelta` wide and high, placed by `pivot` (0..1 on each axis).
class RectTransform : public Component {
public:
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    /// The rectangle in the object's own space: its lower-left corner at -pivot x size.
    Rect rect() const { return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y}; }
};

/// Keeps its object at one source's position (blended by `weight`) after every frame's updates while on.
class PositionConstraint : public Component {
public:
    /// The object whose position is followed.
    Ref<SceneObject> source;
    /// 1 puts the object on the source; 0 leaves it where it is.
    float weight = 1;
    bool constraintActive = false;

    /// Moves the object now, as the after-frame step does.
    void apply();

protected:
    void lateUpdate() override { apply(); }
};

}  // namespace engine
