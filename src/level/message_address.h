// The addressee of a game message: a message that carries objects is meant for its first one; listeners that
// belong to one object pass over messages meant for another.
#pragma once
#include "core/event_manager.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

struct MessageAddress {
    /// The message carries objects.
    bool present = false;
    /// The first of them; null when that one is empty, gone or no scene object.
    engine::SceneObject* object = nullptr;
};
MessageAddress addressOf(const MessageGamePlayEvent& e);

}  // namespace VexaEngine::Space
