// Named moves authored on an object: after a random delay the object glides to another object's position in
// a fixed time, optionally jumping back and going again, with start and finish hooks. Moves start by
// themselves when the object is enabled, or by name from hooks and graphs ("in", "out").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"

class RootMotionController;

namespace VexaEngine::Space {

struct TargetAction {
    std::string nameAction;
    /// Its position, read when the move begins, is the destination.
    engine::Ref<engine::SceneObject> target;
    /// Seconds the move takes; also the delay of `onFinishedAction`.
    float time = 0;
    /// Start when the object is enabled for the first time.
    bool isAwake = false;
    /// Start every time the object is enabled.
    bool isEnable = false;
    /// After arriving, jump back to the start and run the name again.
    bool isLoop = false;
    /// The delay before the move, drawn in [x, y] seconds.
    engine::Vector2 delayBeforeAction;
    engine::EventHook<> onStartAction;
    engine::EventHook<> onFinishedAction;
};

class MoveToTarget : public engine::Component {
public:
    MoveToTarget() = default;
    MoveToTarget(const MoveToTarget& o) : engine::Component(o), actions(o.actions) {}

    std::vector<TargetAction> actions;
    engine::Ref<RootMotionController> _root;
    bool isFirst = true;

    /// The object's action runner, cached; none when it has none.
    RootMotionController* Root();
    /// Starts every move of that name.
    void runActionName(const std::string& name);
    /// The target of the move at `index`; an index past the moves is ignored.
    void setTarget(engine::SceneObject* target, int index);
    engine::Routine delayEvent(float seconds, engine::EventHook<>* hook);
    engine::Routine delayIn(float seconds, std::string name);

protected:
    void awake() override { isFirst = true; }
    void onEnable() override;

private:
    /// A loop whose move takes no time would otherwise restart within the same frame without end.
    engine::Routine restartNextFrame(std::string name);
    std::int64_t lastLoopFrame_ = -1;
};

/// Registers the moves with the content reader (once).
void registerMoveToTargetTypes();

}  // namespace VexaEngine::Space
