/*
 * Holds a behaviour tree and runs it by executing the root once per tick until it succeeds or
 * fails. `nodes_` owns the nodes, `childIndex_` lists each node's children by position, and `link`
 * turns those lists into the pointers that nodes walk. Positions stay valid in a copy, so
 * `cloneGraph` copies the lists and links again.
 */
#include "engine/graph/behaviour_tree.h"

#include "engine/graph/registry.h"
#include "engine/graph/tree_nodes.h"

namespace engine::graph {

void TreeNode::reset() {
    // The walk stops at a resting node, so nothing below it is visited.
    if (status_ == Status::Resting) return;
    status_ = Status::Resting;
    onReset();
    for (TreeNode* c : children()) c->reset();
}

void TreeNode::adoptTask(Task& task) {
    identify(task);
    // A task set before its node joins a graph is adopted later, by `adoptNode`.
    if (inGraph()) adopt(task, &graph());
}

BehaviourTree::~BehaviourTree() {
    abandon();
}

TreeNode& BehaviourTree::adoptNode(std::unique_ptr<TreeNode> node) {
    identify(*node);
    adoptElement(*node);
    if (Task* t = node->hostedTask()) {
        identify(*t);
        adoptElement(*t);
    }
    // `index_` is the node's place in both `nodes_` and `childIndex_`, so the two grow together.
    node->index_ = static_cast<int>(nodes_.size());
    nodes_.push_back(std::move(node));
    childIndex_.emplace_back();
    return *nodes_.back();
}

TreeNode& BehaviourTree::add(std::unique_ptr<TreeNode> node, std::string id, TreeNode* parent) {
    // All checks come before the first change, so a refused node leaves the tree as it was.
    if (find(id)) throw ContentError("two nodes have the id \"" + id + "\"");
    if (!parent && root_) throw ContentError("node \"" + id + "\": the tree already has a root");
    if (parent) {
        const int max = parent->maxChildren();
        // A negative maximum means no limit.
        if (max >= 0 && static_cast<int>(parent->kidCount_) >= max)
            throw ContentError(
                "node \"" + parent->id() + "\" takes " +
                (max == 0 ? std::string("no children") : "at most " + std::to_string(max) + " child"));
    }
    node->id_ = &internName(id);
    TreeNode& n = adoptNode(std::move(node));
    if (parent) {
        childIndex_[parent->index_].push_back(n.index_);
        link();
    } else {
        root_ = &n;
    }
    return n;
}

void BehaviourTree::link() {
    std::size_t total = 0;
    for (auto& c : childIndex_) total += c.size();
    links_.clear();
    // Nodes keep pointers into `links_`, so it must not reallocate while it is filled. If node 0
    // has children 1 and 2, and node 1 has child 3, it holds 1, 2, 3: node 0 starts at 0 with two,
    // node 1 at 2 with one.
    links_.reserve(total);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        TreeNode& n = *nodes_[i];
        n.kids_ = links_.data() + links_.size();
        n.kidCount_ = static_cast<std::uint32_t>(childIndex_[i].size());
        for (int k : childIndex_[i]) links_.push_back(nodes_[k].get());
    }
}

TreeNode& BehaviourTree::addAction(std::string id, TreeNode* parent, std::unique_ptr<ActionTask> task) {
    auto node = std::make_unique<ActionNode>();
    node->setTask(std::move(task));
    return add(std::move(node), std::move(id), parent);
}

TreeNode& BehaviourTree::addCondition(std::string id, TreeNode* parent, std::unique_ptr<ConditionTask> task) {
    auto node = std::make_unique<ConditionNode>();
    node->setTask(std::move(task));
    return add(std::move(node), std::move(id), parent);
}

TreeNode* BehaviourTree::find(std::string_view id) const {
    for (auto& n : nodes_)
        if (*n->id_ == id) return n.get();
    return nullptr;
}

std::shared_ptr<Graph> BehaviourTree::cloneGraph() const {
    auto copy = std::make_shared<BehaviourTree>();
    copySettingsTo(*copy);
    copy->repeat_ = repeat_;
    // Each node is allocated with its task, in the order ticks visit them, and then the one list of links.
    copy->nodes_.reserve(nodes_.size());
    for (auto& n : nodes_) {
        std::unique_ptr<TreeNode> c(static_cast<TreeNode*>(copyElement(*n).release()));
        copy->adoptNode(std::move(c));
    }
    // Replaces the empty lists that `adoptNode` added; `link` must follow to give the copies their
    // own pointers.
    copy->childIndex_ = childIndex_;
    copy->link();
    if (root_) copy->root_ = copy->nodes_[root_->index_].get();
    return copy;
}

void BehaviourTree::forEachElement(const std::function<void(GraphElement&)>& fn) {
    for (auto& n : nodes_) {
        fn(*n);
        if (Task* t = n->hostedTask()) fn(*t);
    }
}

void BehaviourTree::onStarted() {
    // A run starts from rest, also in a clone of a tree that was running (copies keep the nodes' places).
    for (auto& n : nodes_) {
        // Set directly because `reset` would skip resting nodes, and here `onReset` has to run on
        // every node.
        n->status_ = Status::Resting;
        n->onReset();
    }
    tick();
}

void BehaviourTree::tick() {
    if (!root_) {
        // A tree without a root ends at once as a success.
        stop(true);
        return;
    }
    const Status s = root_->execute();
    if (!isRunning()) {  // stopped from inside the tick
        // Repeated after `execute` has returned, as the stop came while nodes were still on the
        // call stack.
        root_->reset();
        return;
    }
    if (s == Status::Running) return;
    if (repeat_) {
        // The next round begins with the next tick, so a tree that finishes at once cannot loop
        // forever inside one.
        root_->reset();
        return;
    }
    stop(s == Status::Success);
}

void BehaviourTree::onStopped() {
    if (root_) root_->reset();
}

void BehaviourTree::onPaused() {
    // Only running action tasks are paused; for a node without a task the cast gives null and it
    // is passed over.
    for (auto& n : nodes_)
        if (auto* a = dynamic_cast<ActionTask*>(n->hostedTask()); a && a->isRunning()) a->pause();
}

}  // namespace engine::graph
