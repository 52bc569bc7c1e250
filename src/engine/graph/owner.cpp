/*
 * Runs a private clone of an authored graph for a component and steps it from the component's
 * callbacks. The clone is made on the first start and reused by later starts until setGraph drops
 * it. The updater does the same stepping for graphs that belong to no owner, and is reached
 * through one static slot. Both compare the graph's last update frame with the current frame, so
 * that a graph is not stepped twice in a frame.
 */
#include "engine/graph/owner.h"

#include <algorithm>
#include <stdexcept>

#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "engine/util/errors.h"

namespace engine::graph {

// The running clone, the cached blackboard and started_ keep their defaults, so the copy clones
// the asset for itself and looks up the blackboard on its own object.
GraphOwner::GraphOwner(const GraphOwner& other)
    : Component(other),
      startOnEnable(other.startOnEnable),
      disableAction(other.disableAction),
      asset_(other.asset_) {}

GraphOwner::~GraphOwner() {
    if (instance_) instance_->abandon();
}

// The kind check precedes any change, so a refused graph leaves the current run untouched. A null
// graph is accepted and leaves the owner with nothing to run.
void GraphOwner::setGraph(std::shared_ptr<Graph> graph) {
    if (graph && !accepts(*graph))
        throw ContentError(
            "graph \"" + graph->name() + "\" cannot run on a " +
            (dynamic_cast<BehaviourTreeOwner*>(this) ? "behaviour-tree owner" : "flow-graph owner"));
    if (instance_) {
        instance_->stop(false);
        instance_.reset();
    }
    asset_ = std::move(graph);
    if (started_ && isActiveAndEnabled() && startOnEnable) startBehaviour();
}

Blackboard& GraphOwner::blackboard() {
    if (Blackboard* b = blackboard_.get()) return *b;
    Blackboard* b = getComponent<Blackboard>();
    if (!b) b = &sceneObject().addComponent<Blackboard>();
    blackboard_ = b;
    return *b;
}

void GraphOwner::startBehaviour(std::function<void(bool)> onFinish) {
    if (!asset_) {
        if (onFinish) onFinish(false);  // nothing to run: whoever waits hears at once
        return;
    }
    if (!instance_) instance_ = asset_->clone();
    // Tested before isRunning, since a paused graph that still counts as running would otherwise
    // return below without resuming. `onFinish` is dropped on this path too.
    if (instance_->isPaused()) {
        instance_->resume();
        return;
    }
    if (instance_->isRunning()) return;
    instance_->start(this, &blackboard(), false, std::move(onFinish));
}

void GraphOwner::stopBehaviour(bool success) {
    if (instance_) instance_->stop(success);
}

void GraphOwner::pauseBehaviour() {
    if (instance_) instance_->pause();
}

void GraphOwner::sendEvent(std::string name, std::any value) {
    sendEvent(GraphEvent{std::move(name), std::move(value)});
}

void GraphOwner::sendEvent(const GraphEvent& event) {
    if (instance_) instance_->sendEvent(event);
}

void GraphOwner::start() {
    // An onEnable that arrives before this does nothing, so the first automatic run begins here
    // and later enables restart or resume it.
    started_ = true;
    if (startOnEnable) startBehaviour();
}

void GraphOwner::onEnable() {
    if (started_ && startOnEnable) startBehaviour();
}

void GraphOwner::update() {
    Graph* g = instance_.get();
    // A graph started during this frame already took this frame's step.
    if (g && g->isRunning() && !g->isPaused() && g->lastUpdateFrame() != Time::frameCount()) g->update();
}

void GraphOwner::onDisable() {
    if (!instance_) return;
    switch (disableAction) {
        case DisableAction::Stop:
            instance_->stop(false);
            break;
        case DisableAction::Pause:
            instance_->pause();
            break;
        case DisableAction::Nothing:
            break;
    }
}

void GraphOwner::onDestroy() {
    if (instance_) instance_->abandon();
}

// ---- Updater -------------------------------------------------------------------------------------------

namespace {
Ref<GraphUpdater>& updaterSlot() {
    static Ref<GraphUpdater> slot;
    return slot;
}
}  // namespace

GraphUpdater* GraphUpdater::instanceRaw() {
    return updaterSlot().get();
}

GraphUpdater& GraphUpdater::instance() {
    if (GraphUpdater* u = instanceRaw()) return *u;
    Runtime* runtime = Runtime::instance();
    if (!runtime) throw std::logic_error("graphs that update themselves need a running runtime");
    SceneObject& holder = SceneObject::create("GraphUpdater", &runtime->scenes().persistent());
    GraphUpdater& updater = holder.addComponent<GraphUpdater>();
    updaterSlot() = &updater;
    return updater;
}

void GraphUpdater::awake() {
    if (!instanceRaw()) updaterSlot() = this;
}

void GraphUpdater::add(std::shared_ptr<Graph> graph) {
    if (!graph || std::find(graphs_.begin(), graphs_.end(), graph) != graphs_.end()) return;
    graphs_.push_back(std::move(graph));
}

void GraphUpdater::update() {
    const std::int64_t frame = Time::frameCount();
    // Graphs added during the walk took their first step when they started.
    for (std::size_t i = 0, n = graphs_.size(); i < n; ++i) {
        // The walk goes by index and holds its own reference because update() may add graphs,
        // which can reallocate the vector.
        std::shared_ptr<Graph> g = graphs_[i];
        if (g->isRunning() && !g->isPaused() && g->lastUpdateFrame() != frame) g->update();
    }
    // Finished graphs leave only after the walk, which keeps its indices valid. A graph started
    // again later has to be added again.
    graphs_.erase(
        std::remove_if(graphs_.begin(), graphs_.end(), [](const auto& g) { return !g->isRunning(); }),
        graphs_.end());
}

void GraphUpdater::onDestroy() {
    // The list is moved out first, so abandoning a graph cannot disturb the loop by changing
    // graphs_.
    auto graphs = std::move(graphs_);
    graphs_.clear();
    for (auto& g : graphs) g->abandon();
    // Another updater that holds the slot keeps it when this one goes.
    if (!updaterSlot() || updaterSlot().get() == this) updaterSlot() = nullptr;
}

}  // namespace engine::graph
