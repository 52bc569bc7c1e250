// The start, each shot and the end of an attack, told to everyone on the event bus.
#pragma once
#include <cstdint>

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

enum class AttackStatus : std::int32_t { Start = 0, Running = 1, Complete = 2 };

/// Raised by the weapon handler at the start (`Start`) and end (`Complete`) of an attack and by a weapon at
/// each shot (`Running`); `owner` is the attacking ship's object, or null.
struct AttackEvent {
    AttackStatus status = AttackStatus::Start;
    engine::SceneObject* owner = nullptr;

    AttackEvent() = default;
    AttackEvent(AttackStatus pStatus, engine::SceneObject* pOwner) : status(pStatus), owner(pOwner) {}
};

}  // namespace VexaEngine::Space
