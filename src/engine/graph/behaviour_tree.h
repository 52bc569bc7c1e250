// Behaviour trees: nodes ticked from the root once per step. Composites run their children in some order,
// decorators change what their one child reports, and leaves host tasks or nested flow graphs. A node keeps
// its place across ticks, so an action that runs for several frames is resumed, not restarted.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graph/graph.h"
#include "engine/graph/task.h"

namespace engine::graph {

enum class ElementKind { TreeNode, ActionTask, ConditionTask, FlowNode };

class TreeNode : public GraphElement {
public:
    /// The node's id as authored, unique within its tree.
    const std::string& id() const { return *id_; }
    /// What the node reported at its last tick; Resting before it runs and after a reset.
    Status status() const { return status_; }
    std::span<TreeNode* const> children() const { return {kids_, kidCount_}; }

    /// Runs the node for this tick.
    Status execute() {
        status_ = Status::Running;  // a reset from inside the tick then reaches what this node started
        status_ = onExecute();
        return status_;
    }
    /// Brings the node and every node below it back to rest, interrupting what runs.
    void reset();

    /// How many children the node takes: 0 for a leaf, 1 for a decorator, -1 for any number.
    virtual int maxChildren() const { return 0; }
    /// The kind of task the node hosts, if it hosts one.
    virtual std::optional<ElementKind> taskKind() const { return std::nullopt; }
    /// Gives the node its task (of `taskKind`).
    virtual void setTask(std::unique_ptr<Task>) {}
    virtual Task* hostedTask() const { return nullptr; }

protected:
    TreeNode() = default;
    /// A copy has the same id and no children until its tree links them.
    TreeNode(const TreeNode& other) : GraphElement(other), id_(other.id_) {}

    virtual Status onExecute() = 0;
    /// The node returns to rest (and its task, if running, has to stop).
    virtual void onReset() {}

    /// Adopts a task into the node's tree (for nodes that host tasks).
    void adoptTask(Task& task);

private:
    friend class BehaviourTree;

    // Kept small, and what a tick touches first: a node then fits a cache line with its own fields.
    Status status_ = Status::Resting;
    TreeNode* const* kids_ = nullptr;  // the node's children in its tree's list of links
    std::uint32_t kidCount_ = 0;
    int index_ = -1;
    const std::string* id_ = &internName("");
};

/// A node with any number of children.
class Composite : public TreeNode {
public:
    int maxChildren() const override { return -1; }
};

/// A node with exactly one child.
class Decorator : public TreeNode {
public:
    int maxChildren() const override { return 1; }
    TreeNode* decorated() const { return children().empty() ? nullptr : children()[0]; }
};

/// An owned task that is copied (through the registry) when its node is copied.
template <class T>
class TaskSlot {
public:
    TaskSlot() = default;
    TaskSlot(const TaskSlot& other) : task_(other.task_ ? copyTask(*other.task_) : nullptr) {}
    TaskSlot& operator=(const TaskSlot& other) {
        if (this != &other) task_ = other.task_ ? copyTask(*other.task_) : nullptr;
        return *this;
    }
    TaskSlot(TaskSlot&&) noexcept = default;
    TaskSlot& operator=(TaskSlot&&) noexcept = default;

    T* get() const { return task_.get(); }
    T* operator->() const { return task_.get(); }
    explicit operator bool() const { return task_ != nullptr; }
    void reset(std::unique_ptr<T> task) { task_ = std::move(task); }

private:
    static std::unique_ptr<T> copyTask(const T& task) {
        return std::unique_ptr<T>(static_cast<T*>(copyElement(task).release()));
    }
    std::unique_ptr<T> task_;
};

class BehaviourTree : public Graph {
public:
    BehaviourTree() = default;
    ~BehaviourTree() override;

    /// Ticks again from the root after the tree ends, instead of ending the graph.
    bool repeat() const { return repeat_; }
    void setRepeat(bool repeat) { repeat_ = repeat; }

    /// Adds a node under `parent`, or as the root when `parent` is null. Throws ContentError when the id is
    /// taken, a second root is added or the parent takes no more children.
    TreeNode& add(std::unique_ptr<TreeNode> node, std::string id, TreeNode* parent = nullptr);
    template <class T>
    T& add(std::string id, TreeNode* parent = nullptr) {
        return static_cast<T&>(add(std::make_unique<T>(), std::move(id), parent));
    }
    /// A leaf hosting `task`.
    TreeNode& addAction(std::string id, TreeNode* parent, std::unique_ptr<ActionTask> task);
    TreeNode& addCondition(std::string id, TreeNode* parent, std::unique_ptr<ConditionTask> task);

    TreeNode* root() const { return root_; }
    TreeNode* find(std::string_view id) const;
    const std::vector<std::unique_ptr<TreeNode>>& nodes() const { return nodes_; }
    /// The root's status after the last tick.
    Status rootStatus() const { return root_ ? root_->status() : Status::Resting; }

protected:
    std::shared_ptr<Graph> cloneGraph() const override;
    void forEachElement(const std::function<void(GraphElement&)>& fn) override;
    void onStarted() override;
    void onUpdate() override { tick(); }
    void onStopped() override;
    void onPaused() override;

private:
    void tick();
    TreeNode& adoptNode(std::unique_ptr<TreeNode> node);
    /// Lays every node's children out in one list and points the nodes at their part of it.
    void link();

    std::vector<std::unique_ptr<TreeNode>> nodes_;
    std::vector<std::vector<int>> childIndex_;  // by node index: the indices of its children
    std::vector<TreeNode*> links_;
    TreeNode* root_ = nullptr;
    bool repeat_ = false;
};

}  // namespace engine::graph
