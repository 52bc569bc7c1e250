#include "engine/ui/widget_bounds.h"

#include "engine/ui/widget.h"

namespace engine {

Bounds relativeWidgetBounds(const Transform& relativeTo, const Transform& content) {
    Bounds b;
    bool any = false;
    for (UIWidget* w : content.sceneObject().getComponentsInChildren<UIWidget>()) {
        if (!w->enabled() || !w->sceneObject().activeInHierarchy()) continue;
        for (const Vector3& c : w->worldCorners()) {
            Vector3 p = relativeTo.inverseTransformPoint(c);
            p.z = 0;
            if (!any)
                b = Bounds(p, {});
            else
                b.encapsulate(p);
            any = true;
        }
    }
    return b;
}

}  // namespace engine
