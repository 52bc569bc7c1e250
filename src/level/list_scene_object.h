// One group of scene objects, as the editor lists them (an activation group of `DelayActive`).
#pragma once
#include <vector>

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

struct ListSceneObject {
    /// Leaves `objects` as the editor data gives it.
    ListSceneObject();

    std::vector<engine::Ref<engine::SceneObject>> objects;
};

}  // namespace VexaEngine::Space
