// Graphs: behaviour trees and flow graphs share this base. A graph runs for an agent (the component it acts
// for) on a blackboard, advances once per frame in scaled time unless told to use real time, receives named
// events, and reports success or failure to whoever started it when it ends (which may happen inside
// `start`). Authored graphs are templates: what runs is always a `clone`.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graph/blackboard.h"
#include "engine/graph/param.h"

namespace engine::graph {

class Graph;
class ElementType;

/// A named event sent to graphs, with an optional value.
struct GraphEvent {
    std::string name;
    std::any value;
};

class GraphElement;
/// Checks that `element`'s C++ type is registered; throws std::logic_error when it is not.
void identify(const GraphElement& element);
/// A copy of a registered element (the way every graph is cloned).
std::unique_ptr<GraphElement> copyElement(const GraphElement& element);

/// A part of a graph: a tree node, a task or a flow node.
class GraphElement {
public:
    virtual ~GraphElement() = default;

    // From shared slabs in allocation order: a clone lies in memory the way its ticks walk it.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    Graph& graph() const { return *graph_; }
    bool inGraph() const { return graph_ != nullptr; }
    /// The component the graph acts for, or null.
    Component* agent() const;
    /// The agent's scene object, or null.
    SceneObject* agentObject() const;
    /// The first component of type T on the agent's object, or null.
    template <class T>
    T* agentComponent() const {
        SceneObject* o = agentObject();
        return o ? o->getComponent<T>() : nullptr;
    }
    /// The blackboard the graph reads and writes, or null.
    Blackboard* blackboard() const;
    /// Seconds of the current tick (scaled unless the graph runs in real time).
    inline float deltaTime() const;
    /// The registered type of this element.
    const ElementType& elementType() const;

    /// Checks the element once its authored fields are read; a non-empty text is a content error.
    virtual std::string checkFields() const { return {}; }
    /// Calls `fn` for every parameter of the element (its registered fields, and for flow nodes the
    /// defaults of the value inputs).
    virtual void forEachParam(const std::function<void(ParamBase&)>& fn);

protected:
    GraphElement() = default;
    /// A copy belongs to no graph until one adopts it.
    GraphElement(const GraphElement& other) : receivesEvents_(other.receivesEvents_) {}
    GraphElement& operator=(const GraphElement&) = delete;

    /// Asks for `onGraphEvent` calls while the graph runs (call it in the constructor).
    void receiveEvents() { receivesEvents_ = true; }
    /// Every event the running graph receives, when asked for.
    virtual void onGraphEvent(const GraphEvent&) {}
    /// When the graph starts (before anything runs) and when it stops.
    virtual void onGraphStarted() {}
    virtual void onGraphStopped() {}
    virtual void onGraphPaused() {}

    /// Puts `element` into `graph` (graphs adopt the elements they are built from).
    static void adopt(GraphElement& element, Graph* graph) { element.graph_ = graph; }

private:
    friend class Graph;

    // Small: graphs hold many elements, and the derived classes' flags fill the space after this one.
    Graph* graph_ = nullptr;
    bool receivesEvents_ = false;
};

class Graph : public std::enable_shared_from_this<Graph> {
public:
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    virtual ~Graph();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    /// Variables the graph expects, in order; those its blackboard lacks are added (with these values) at
    /// start.
    const std::vector<Variable>& variables() const { return variables_; }
    void declareVariable(std::string name, std::type_index type, std::any initial = {});
    bool declares(std::string_view name) const;

    /// Advances in real time instead of scaled time.
    bool unscaledTime() const { return unscaledTime_; }
    void setUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

    /// A fresh, stopped copy of this graph.
    std::shared_ptr<Graph> clone() const { return cloneGraph(); }

    /// Runs the graph for `agent` on `blackboard` (either may be null). With `autoUpdate` the graph runtime
    /// advances it every frame until it ends (the graph must then be held by a shared_ptr); otherwise the
    /// caller calls `update`. `onFinish` receives the result when the graph ends, which may be before
    /// `start` returns. A `parent` passes its events on to this graph and stops it when it stops.
    /// Starting a paused graph resumes it; starting a running one does nothing.
    void start(Component* agent, Blackboard* blackboard, bool autoUpdate,
               std::function<void(bool)> onFinish = {}, Graph* parent = nullptr);
    /// One step: trees tick from the root, flow graphs step their latent nodes and their update entries.
    void update();
    /// Ends the run, interrupting whatever runs, and reports `success`.
    void stop(bool success = true);
    /// Ends the run without reporting it, for when whoever waits on it is going away.
    void abandon() { finish(false, false); }
    void pause();
    void resume();
    bool isRunning() const { return running_; }
    bool isPaused() const { return paused_; }
    /// How the last run ended; none while running or before the first run ends.
    std::optional<bool> lastResult() const { return lastResult_; }

    /// Delivers an event to the graph's listeners and to its running child graphs.
    void sendEvent(const GraphEvent& event);
    void sendEvent(std::string name, std::any value = {}) {
        sendEvent(GraphEvent{std::move(name), std::move(value)});
    }
    /// Delivers an event to every running graph.
    static void sendGlobalEvent(std::string name, std::any value = {});

    Component* agent() const { return agent_.get(); }
    Blackboard* blackboard() const { return blackboard_.get(); }
    Graph* parent() const { return parent_; }
    /// Seconds of the current tick; 0 in the tick of `start`.
    float deltaTime() const { return deltaTime_; }
    /// Seconds since the run started.
    double elapsedTime() const { return elapsed_; }
    /// The frame of the last step (or of the start).
    std::int64_t lastUpdateFrame() const { return lastFrame_; }
    /// Steps taken since the run started (0 during the start).
    std::uint64_t stepCount() const { return steps_; }

protected:
    Graph() = default;

    virtual std::shared_ptr<Graph> cloneGraph() const = 0;
    /// Copies the name, variables and settings into a clone.
    void copySettingsTo(Graph& copy) const;
    virtual void forEachElement(const std::function<void(GraphElement&)>& fn) = 0;
    /// The run begins: trees tick once, flow graphs begin their entry flows.
    virtual void onStarted() = 0;
    virtual void onUpdate() = 0;
    /// The run ends: interrupt whatever runs.
    virtual void onStopped() {}
    virtual void onPaused() {}
    /// Logs a failure inside the graph and ends the run with failure.
    void fail(std::string_view what);
    /// Makes `element` a part of this graph.
    void adoptElement(GraphElement& element) { element.graph_ = this; }

private:
    void finish(bool success, bool notify);
    void unregister();

    std::string name_;
    std::vector<Variable> variables_;
    bool unscaledTime_ = false;

    Ref<Component> agent_;
    Ref<Blackboard> blackboard_;
    bool hadAgent_ = false, hadBlackboard_ = false;
    Graph* parent_ = nullptr;
    std::vector<Graph*> children_;
    std::vector<GraphElement*> listeners_;
    std::function<void(bool)> onFinish_;
    bool running_ = false, paused_ = false, initialised_ = false;
    std::optional<bool> lastResult_;
    float deltaTime_ = 0;
    double elapsed_ = 0;
    std::int64_t lastFrame_ = -1;
    std::uint64_t steps_ = 0;
};

inline float GraphElement::deltaTime() const {
    return graph_ ? graph_->deltaTime() : 0.0f;
}

/// Sends an event to every graph owner on `object`.
void sendEvent(SceneObject& object, std::string name, std::any value = {});

}  // namespace engine::graph
