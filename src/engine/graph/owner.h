// Graph owners: components that run their own copy of an authored graph for their object, on the object's
// blackboard, advancing it every frame. The graph updater advances the graphs started to update themselves.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/behaviour_tree.h"
#include "engine/graph/blackboard.h"
#include "engine/graph/flow_graph.h"
#include "engine/graph/graph.h"
#include "engine/object/scene_object.h"

namespace engine::graph {

/// What an owner does with its running graph when it is disabled.
enum class DisableAction { Stop, Pause, Nothing };

class GraphOwner : public Component {
public:
    GraphOwner() = default;
    /// A copy runs the same authored graph (its own copy of it, once started).
    GraphOwner(const GraphOwner& other);
    ~GraphOwner() override;

    /// The authored graph; the owner runs a copy. Setting it while the owner is started restarts the run.
    void setGraph(std::shared_ptr<Graph> graph);
    const std::shared_ptr<Graph>& graphAsset() const { return asset_; }
    /// The running (or last run) copy; null before the first start.
    Graph* graph() const { return instance_.get(); }
    const std::shared_ptr<Graph>& graphInstance() const { return instance_; }
    /// The blackboard on the owner's object (added when the object has none).
    Blackboard& blackboard();

    /// Starts (or resumes) the graph now; `onFinish` hears how it ends (at once, with failure, when the
    /// owner has no graph). A graph already running goes on and `onFinish` is not kept.
    void startBehaviour(std::function<void(bool)> onFinish = {});
    void stopBehaviour(bool success = true);
    void pauseBehaviour();
    bool isRunning() const { return instance_ && instance_->isRunning(); }
    bool isPaused() const { return instance_ && instance_->isPaused(); }

    /// Sends an event to the running graph (and its running child graphs).
    void sendEvent(std::string name, std::any value = {});
    void sendEvent(const GraphEvent& event);

    /// Start the graph when the component starts and whenever it is enabled again.
    bool startOnEnable = true;
    DisableAction disableAction = DisableAction::Stop;

protected:
    void start() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    /// Whether this owner runs graphs of this kind (typed owners refuse the others).
    virtual bool accepts(const Graph&) const { return true; }

private:
    friend void registerGraphContentTypes();  // templates author the graph

    std::shared_ptr<Graph> asset_;
    std::shared_ptr<Graph> instance_;
    Ref<Blackboard> blackboard_;
    bool started_ = false;
};

/// An owner of a behaviour tree.
class BehaviourTreeOwner : public GraphOwner {
public:
    BehaviourTree* behaviour() const { return dynamic_cast<BehaviourTree*>(graph()); }

protected:
    bool accepts(const Graph& g) const override { return dynamic_cast<const BehaviourTree*>(&g) != nullptr; }
};

/// An owner of a flow graph.
class FlowGraphOwner : public GraphOwner {
public:
    FlowGraph* flow() const { return dynamic_cast<FlowGraph*>(graph()); }

protected:
    bool accepts(const Graph& g) const override { return dynamic_cast<const FlowGraph*>(&g) != nullptr; }
};

/// Advances the graphs that were started to update themselves, once per frame, and hosts the graph
/// runtime's routines. It lives on an object of its own that survives scene loads; hiding that object
/// holds those graphs.
class GraphUpdater : public Component {
public:
    /// The updater, made when there is none.
    static GraphUpdater& instance();
    /// The updater, or null.
    static GraphUpdater* instanceRaw();

    void add(std::shared_ptr<Graph> graph);
    std::size_t count() const { return graphs_.size(); }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    std::vector<std::shared_ptr<Graph>> graphs_;
};

}  // namespace engine::graph
