/*
 * Describes the group type and its one field to the reflection registry while the program's static
 * objects are initialised.
 */
#include "level/list_scene_object.h"

#include "engine/reflect/reflect.h"

namespace VexaEngine::Space {

ListSceneObject::ListSceneObject() = default;

namespace {
const bool registered = [] {
    engine::reflect::define<ListSceneObject>("VexaEngine::Space::ListSceneObject")
        .field("objects", &ListSceneObject::objects);
    return true;
}();
}  // namespace

}  // namespace VexaEngine::Space
