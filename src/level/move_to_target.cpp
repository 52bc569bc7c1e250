/*
 * Moves an object toward targets through named actions, started by name or on enabling. Each run
 * builds a sequence of delay, aiming and move for the motion controller, and a looping action adds
 * a last step that goes home and starts the name again. The finish event runs on a separate timer
 * routine.
 */
#include "level/move_to_target.h"

#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/util/random.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/sequences.h"
#include "presentation/actions/value_actions.h"

namespace VexaEngine::Space {

using namespace VexaCustomAction;

RootMotionController* MoveToTarget::Root() {
    if (!_root) _root = getComponent<RootMotionController>();
    return _root.get();
}

void MoveToTarget::onEnable() {
    for (const TargetAction& a : actions)
        if (a.isEnable || (a.isAwake && isFirst)) startRoutine(delayIn(0.1f, a.nameAction));
    // Cleared after the loop so that all `isAwake` entries see the first enabling; later ones
    // start only `isEnable` entries.
    isFirst = false;
}

void MoveToTarget::setTarget(engine::SceneObject* target, int index) {
    if (index < 0 || index >= static_cast<int>(actions.size())) return;
    // A run already under way keeps the target it was started with; the new one counts from the
    // next run.
    actions[static_cast<std::size_t>(index)].target = target;
}

// `hook` points into an element of `actions`, so that element must stay in place until the wait
// ends.
engine::Routine MoveToTarget::delayEvent(float seconds, engine::EventHook<>* hook) {
    co_await engine::waitSeconds(seconds);
    if (hook) hook->invoke();
}

// The name is taken by value because the coroutine outlives the call that started it.
engine::Routine MoveToTarget::delayIn(float seconds, std::string name) {
    co_await engine::waitSeconds(seconds);
    runActionName(name);
}

engine::Routine MoveToTarget::restartNextFrame(std::string name) {
    co_await engine::nextFrame();
    runActionName(name);
}

// Runs every entry with this name, not just the first.
void MoveToTarget::runActionName(const std::string& name) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
        TargetAction& a = actions[i];
        if (a.nameAction != name) continue;
        // Invoked before the target is read, so a listener can still set it for this run. It fires
        // even when there is no target or controller.
        a.onStartAction.invoke();
        RootMotionController* runner = Root();
        engine::SceneObject* goal = a.target.get();
        if (runner && goal) {
            const engine::Vector3 home = transform().position();
            // `home` is only a placeholder destination; the sequence step before the move replaces
            // it.
            auto move = VexaMove::to(home, a.time, true);
            engine::Ref<engine::SceneObject> aim(goal);
            std::vector<VexaActionPtr> steps{
                DelayTime::create(engine::Random::range(a.delayBeforeAction.x, a.delayBeforeAction.y)),
                // The destination is where the target stands when the move begins, not when it was asked.
                CallFunc::create([move, aim, time = a.time] {
                    if (engine::SceneObject* o = aim.get())
                        move->setTo(o->transform().position(), time, true);
                }),
                move};
            if (a.isLoop) {
                // The step holds a checked reference, so a loop whose object has gone simply
                // stops.
                engine::Ref<MoveToTarget> self(this);
                steps.push_back(CallFunc::create([self, home, name] {
                    MoveToTarget* m = self.get();
                    if (!m) return;
                    m->transform().setPosition(home);
                    const std::int64_t frame = engine::Time::frameCount();
                    // Keeps a loop that takes no time from restarting itself endlessly within one
                    // frame. If a pass ends in frame 10, the next starts at once; if that also
                    // ends in frame 10, the restart waits for frame 11. The frame number is shared
                    // by all entries of the object.
                    if (m->lastLoopFrame_ == frame) {
                        m->startRoutine(m->restartNextFrame(name));
                        return;
                    }
                    m->lastLoopFrame_ = frame;
                    m->runActionName(name);
                }));
            }
            runner->runAction({Sequences::create(std::move(steps))});
        }
        // A time of 0 or less schedules no finish event.
        if (a.time > 0) startRoutine(delayEvent(a.time, &a.onFinishedAction));
    }
}

void registerMoveToTargetTypes() {
    static bool done = [] {
        using namespace engine::serial;
        const std::string S = "VexaEngine::Space::";
        define<TargetAction>(S + "TargetAction")
            .field("nameAction", &TargetAction::nameAction)
            .field("target", &TargetAction::target)
            .field("time", &TargetAction::time)
            .field("isAwake", &TargetAction::isAwake)
            .field("isEnable", &TargetAction::isEnable)
            .field("isLoop", &TargetAction::isLoop)
            .field("delayBeforeAction", &TargetAction::delayBeforeAction)
            .field("onStartAction", &TargetAction::onStartAction)
            .field("onFinishedAction", &TargetAction::onFinishedAction);
        define<MoveToTarget>(S + "MoveToTarget")
            .field("actions", &MoveToTarget::actions)
            // A copy moves toward, and calls into, the objects of its own copy, not the template's.
            .refsWithin("actions",
                        [](void* p, const std::function<void(engine::RefBase&)>& fn) {
                            // Each reference inside an entry has to be passed to `fn`; one added
                            // to `TargetAction` later needs a call here too.
                            for (TargetAction& a : *static_cast<std::vector<TargetAction>*>(p)) {
                                fn(a.target);
                                for (auto& call : a.onStartAction.persistentCalls) fn(call.target);
                                for (auto& call : a.onFinishedAction.persistentCalls) fn(call.target);
                            }
                        })
            .method("runActionName", &MoveToTarget::runActionName);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
