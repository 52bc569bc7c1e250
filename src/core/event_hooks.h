// Event hooks with typed arguments, as the editor wires them on switches, scroll views, loaders and
// weapons. A plain hook without arguments is `engine::EventHook<>`.
#pragma once
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"

class EventBool : public engine::EventHook<bool> {};

class EventHookInt : public engine::EventHook<int> {};

class EventHookBool : public engine::EventHook<bool> {};

class EventSceneObject : public engine::EventHook<engine::SceneObject*> {};

class EventHook2SceneObject : public engine::EventHook<engine::SceneObject*, engine::SceneObject*> {};

namespace VexaEngine::Space {

class EventFloat : public engine::EventHook<float> {};

}  // namespace VexaEngine::Space
