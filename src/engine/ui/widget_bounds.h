// The box a widget tree covers, measured in the local space of another transform (or of the tree's own
// top), children included: what a layout needs to fit one widget to another.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/util/bounds.h"

namespace engine {

/// Bounds of every active widget at or under `content`, in the local space of `relativeTo`; a zero box
/// at the origin when there is none.
Bounds relativeWidgetBounds(const Transform& relativeTo, const Transform& content);
/// Bounds of the tree under `content` in its own local space.
inline Bounds relativeWidgetBounds(const Transform& content) {
    return relativeWidgetBounds(content, content);
}

}  // namespace engine
