// Layout rectangles on scene objects.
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

}  // namespace engine
