// The tree nodes the runtime brings, registered under their class names. Authored fields in quotes.
#pragma once
#include <memory>

#include "engine/graph/behaviour_tree.h"
#include "engine/graph/flow_graph.h"

namespace engine::graph {

/// Runs its children in order while they succeed; fails at the first failure. "dynamic": every tick
/// checks the children before the running one again, and one of them failing interrupts it.
class Sequence : public Composite {
public:
    bool dynamic = false;

protected:
    Status onExecute() override;
    void onReset() override { current_ = 0; }

private:
    std::uint32_t current_ = 0;
};

/// Runs its children in order until one succeeds; fails when all fail. "dynamic": every tick tries the
/// children before the running one again, and one of them succeeding interrupts it.
class Selector : public Composite {
public:
    bool dynamic = false;

protected:
    Status onExecute() override;
    void onReset() override { current_ = 0; }

private:
    std::uint32_t current_ = 0;
};

enum class ParallelPolicy { FirstFailure, FirstSuccess };

/// Runs all children every tick. "policy" FirstFailure: fails as soon as one fails, succeeds when all have
/// succeeded; FirstSuccess: the other way round. "dynamic": children that ended run again.
class Parallel : public Composite {
public:
    ParallelPolicy policy = ParallelPolicy::FirstFailure;
    bool dynamic = false;

protected:
    Status onExecute() override;
};

/// Reports success for failure and failure for success.
class Inverter : public Decorator {
protected:
    Status onExecute() override;
};

enum class RepeatMode { Forever, Times, UntilSuccess, UntilFailure };

/// Runs its child again, one run per tick at most. "mode": Forever, Times ("times" runs, then reports the
/// last run), UntilSuccess or UntilFailure.
class Repeat : public Decorator {
public:
    RepeatMode mode = RepeatMode::Forever;
    Param<int> times{1};

protected:
    Status onExecute() override;
    void onReset() override { count_ = 0; }

private:
    int count_ = 0;
};

/// Reports "success" (true or false) once its child has ended, whatever the child reported.
class ForceResult : public Decorator {
public:
    bool success = true;

protected:
    Status onExecute() override;
};

/// Runs its child only while its condition "task" holds; fails otherwise. Without "dynamic" the condition
/// is checked when the child starts, with it at every tick (interrupting the child when it fails).
class Conditional : public Decorator {
public:
    TaskSlot<ConditionTask> condition;
    bool dynamic = false;

    std::optional<ElementKind> taskKind() const override { return ElementKind::ConditionTask; }
    void setTask(std::unique_ptr<Task> task) override;
    Task* hostedTask() const override { return condition.get(); }

protected:
    Status onExecute() override;
};

/// Fails (interrupting its child) when the child runs longer than "seconds".
class Timeout : public Decorator {
public:
    Param<float> seconds{1.0f};

protected:
    Status onExecute() override;
    void onReset() override { elapsed_ = 0; }

private:
    float elapsed_ = 0;
};

/// A leaf hosting an action task.
class ActionNode : public TreeNode {
public:
    TaskSlot<ActionTask> action;

    std::optional<ElementKind> taskKind() const override { return ElementKind::ActionTask; }
    void setTask(std::unique_ptr<Task> task) override;
    Task* hostedTask() const override { return action.get(); }

protected:
    Status onExecute() override;
    void onReset() override;
};

/// A leaf hosting a condition task: success when it holds.
class ConditionNode : public TreeNode {
public:
    TaskSlot<ConditionTask> condition;

    std::optional<ElementKind> taskKind() const override { return ElementKind::ConditionTask; }
    void setTask(std::unique_ptr<Task> task) override;
    Task* hostedTask() const override { return condition.get(); }

protected:
    Status onExecute() override;
};

/// A leaf running a copy of the flow graph "flow" (a graph or a blackboard variable holding one) with the
/// tree's agent and blackboard; it reports how the flow graph ends. No flow graph: failure.
class SubFlow : public TreeNode {
public:
    Param<std::shared_ptr<FlowGraph>> flow;

protected:
    Status onExecute() override;
    void onReset() override;

private:
    NestedFlow runner_;
    bool done_ = false, success_ = false;
};

}  // namespace engine::graph
