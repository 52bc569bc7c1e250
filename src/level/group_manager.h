// The component that runs one wave. Deep copies of wave tables keep referring to the same instance.
#pragma once
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class GroupManager : public engine::Component {
public:
    /// Clears what the last level left behind before another level or the menu: the scene loader's match
    /// state, the planes' shared effects, the in-level sound pool and the sound manager's pending delays, the
    /// top layer's level mode outside a level scene, and every live pooled object is deactivated.
    static void clearCache();
};

}  // namespace VexaEngine::Space
