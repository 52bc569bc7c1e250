/*
 * Decides, tick by tick, which children of a behaviour tree run and what their parent reports.
 * Each `onExecute` runs children through `execute` and turns their statuses into its own;
 * `Running` means it expects another tick. Composites reset their children once they have a
 * result, so the next run starts afresh. Leaf nodes hand the tick to a task, and `SubFlow` hands
 * it to a nested flow graph.
 */
#include "engine/graph/tree_nodes.h"

#include <algorithm>

#include "engine/util/errors.h"

namespace engine::graph {
namespace {
void resetAll(std::span<TreeNode* const> nodes) {
    for (TreeNode* n : nodes) n->reset();
}

Status result(bool success) {
    return success ? Status::Success : Status::Failure;
}

/// Sequence and selector differ only in which result moves on to the next child.
Status runInOrder(std::span<TreeNode* const> kids, std::uint32_t& current, bool dynamic, Status goOn) {
    const std::uint32_t n = static_cast<std::uint32_t>(kids.size());
    // Without dynamic, the children before `current` have already passed and are skipped. With it
    // they are asked again on every tick.
    for (std::uint32_t i = dynamic ? 0 : current; i < n; ++i) {
        const Status s = kids[i]->execute();
        if (s == goOn) continue;
        // Must happen before `current` changes. If child 2 of a dynamic selector was running and
        // child 0 now succeeds, child 2 is interrupted and the selector succeeds.
        if (dynamic && i < current) kids[current]->reset();  // an earlier child decides now
        if (s == Status::Running) {
            current = i;
            return s;
        }
        current = 0;
        resetAll(kids);
        return s;
    }
    // Every child passed, or there are none: an empty sequence succeeds and an empty selector
    // fails.
    current = 0;
    resetAll(kids);
    return goOn;
}
}  // namespace

Status Sequence::onExecute() {
    return runInOrder(children(), current_, dynamic, Status::Success);
}

Status Selector::onExecute() {
    return runInOrder(children(), current_, dynamic, Status::Failure);
}

Status Parallel::onExecute() {
    const Status decisive = policy == ParallelPolicy::FirstFailure ? Status::Failure : Status::Success;
    bool running = false;
    const auto kids = children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        TreeNode* c = kids[i];
        Status s = c->status();
        // A finished child keeps its status and is not run again unless dynamic. Under
        // `FirstFailure`, after Success and Running only the second child runs on the next tick.
        if (dynamic || s == Status::Resting || s == Status::Running) s = c->execute();
        if (s == decisive) {
            // Interrupts siblings still running; children later in the list are not run in this
            // tick.
            resetAll(children());
            return s;
        }
        if (s == Status::Running) running = true;
    }
    if (running) return Status::Running;
    resetAll(children());
    return decisive == Status::Failure ? Status::Success : Status::Failure;
}

Status Inverter::onExecute() {
    TreeNode* c = decorated();
    if (!c) return Status::Failure;
    const Status s = c->execute();
    if (s == Status::Success) return Status::Failure;
    if (s == Status::Failure) return Status::Success;
    return s;
}

Status Repeat::onExecute() {
    TreeNode* c = decorated();
    if (!c) return Status::Failure;
    const Status s = c->execute();
    if (s == Status::Running) return s;
    switch (mode) {
        case RepeatMode::UntilSuccess:
            if (s == Status::Success) return s;
            break;
        case RepeatMode::UntilFailure:
            if (s == Status::Failure) return s;
            break;
        case RepeatMode::Times:
            // A count below 1 is treated as 1. With 3, the first two finished rounds restart the
            // child and the third returns that round's own result.
            if (++count_ >= std::max(1, times.value())) {
                count_ = 0;
                return s;
            }
            break;
        case RepeatMode::Forever:
            break;
    }
    // The next round waits for the next tick, so a child that finishes at once cannot loop forever
    // inside one tick.
    c->reset();
    return Status::Running;
}

Status ForceResult::onExecute() {
    TreeNode* c = decorated();
    if (!c) return result(success);
    const Status s = c->execute();
    return s == Status::Running ? s : result(success);
}

void Conditional::setTask(std::unique_ptr<Task> task) {
    auto* c = dynamic_cast<ConditionTask*>(task.get());
    if (!c) throw ContentError("a Conditional node takes a condition task");
    // Released only after the type check, so a task of the wrong kind is still owned, and freed,
    // when the throw leaves.
    task.release();
    condition.reset(std::unique_ptr<ConditionTask>(c));
    adoptTask(*c);
}

Status Conditional::onExecute() {
    TreeNode* c = decorated();
    if (!c || !condition) return Status::Failure;
    // The condition guards the child's start; once the child runs, only dynamic asks again, and a
    // false answer then interrupts it.
    if (dynamic || c->status() != Status::Running) {
        if (!condition->check()) {
            c->reset();
            return Status::Failure;
        }
    }
    return c->execute();
}

Status Timeout::onExecute() {
    TreeNode* c = decorated();
    if (!c) return Status::Failure;
    if (c->status() == Status::Running) {
        elapsed_ += deltaTime();
        // Tested before the child runs. With 1.0 seconds and ticks of 0.4, the starting tick
        // counts 0, then 0.4, 0.8, and at 1.2 the child is reset without another run.
        if (elapsed_ >= seconds.value()) {
            c->reset();
            elapsed_ = 0;
            return Status::Failure;
        }
    } else {
        elapsed_ = 0;
    }
    return c->execute();
}

void ActionNode::setTask(std::unique_ptr<Task> task) {
    auto* a = dynamic_cast<ActionTask*>(task.get());
    if (!a) throw ContentError("an Action node takes an action task");
    task.release();
    action.reset(std::unique_ptr<ActionTask>(a));
    adoptTask(*a);
}

Status ActionNode::onExecute() {
    return action ? action->execute() : Status::Failure;
}

void ActionNode::onReset() {
    // Stopping also discards an end the action reached between ticks.
    if (action) action->stop();
}

void ConditionNode::setTask(std::unique_ptr<Task> task) {
    auto* c = dynamic_cast<ConditionTask*>(task.get());
    if (!c) throw ContentError("a Condition node takes a condition task");
    task.release();
    condition.reset(std::unique_ptr<ConditionTask>(c));
    adoptTask(*c);
}

Status ConditionNode::onExecute() {
    return condition ? result(condition->check()) : Status::Failure;
}

Status SubFlow::onExecute() {
    if (!done_ && !runner_.isRunning()) {
        std::shared_ptr<FlowGraph> f = flow.value();
        if (!f) return Status::Failure;
        // The callback may run before `start` returns, so `done_` is tested again below and a flow
        // that ends at once takes one tick.
        runner_.start(*this, f, [this](bool ok) {
            done_ = true;
            success_ = ok;
        });
    } else if (!done_) {
        runner_.update();
    }
    if (done_) {  // ended in this tick, in its start, or between ticks
        done_ = false;
        return result(success_);
    }
    return Status::Running;
}

void SubFlow::onReset() {
    runner_.stop();
    // Cleared after the stop, so a result recorded while stopping cannot leak into the next run.
    done_ = false;
}

}  // namespace engine::graph
