// The component that runs one wave. Deep copies of wave tables keep referring to the same instance.
#pragma once
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class GroupManager : public engine::Component {};

}  // namespace VexaEngine::Space
