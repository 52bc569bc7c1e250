// An event hook with one scene-object argument: the start and completion hooks of a wave's movement
// steps. Deep copies keep referring to the same hook.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/util/event_hook.h"

namespace VexaEngine::Space {

class EventHookSceneObject : public engine::BasicEventHook<engine::SceneObject*> {};

}  // namespace VexaEngine::Space
