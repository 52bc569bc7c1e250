/*
 * Runs a task's one-time setup and moves an action between idle, running and ended. `execute`
 * starts or advances the action, `endAction` records the result, and the tick that reports it
 * clears it.
 */
#include "engine/graph/task.h"

#include "engine/graph/registry.h"
#include "engine/util/log.h"

namespace engine::graph {

void Task::initialise() {
    if (initialised_) return;
    // Set first, so a failed `onInit` is not tried again.
    initialised_ = true;
    const std::string error = onInit();
    initFailed_ = !error.empty();
    if (initFailed_)
        Log::error("graph \"" + graph().name() + "\", task " + elementType().name() + ": " + error);
}

Status ActionTask::execute() {
    // Delivers the stored result without starting a new run.
    if (ended_) {  // ended between ticks
        ended_ = false;
        return success_ ? Status::Success : Status::Failure;
    }
    if (initFailed()) return Status::Failure;
    if (!running_) {
        // Must precede `onExecute`, since `endAction` ignores an action that is not running.
        running_ = true;
        paused_ = false;
        elapsed_ = 0;
        onExecute();
    } else {
        paused_ = false;
        elapsed_ += deltaTime();
        onUpdate();
    }
    if (running_) return Status::Running;
    ended_ = false;
    return success_ ? Status::Success : Status::Failure;
}

void ActionTask::endAction(bool success) {
    if (!running_) return;
    running_ = false;
    paused_ = false;
    success_ = success;
    ended_ = true;
    onStop();
}

void ActionTask::stop() {
    // Also drops a result no tick has collected.
    ended_ = false;
    if (!running_) return;
    running_ = false;
    paused_ = false;
    onStop();
}

void ActionTask::pause() {
    if (!running_ || paused_) return;
    paused_ = true;
    onPause();
}

}  // namespace engine::graph
