// Flow graphs: nodes with named ports. A flow enters a node through a flow input (its handler runs) and
// leaves through flow outputs; values are pulled through value inputs from the value outputs they are
// connected to (or read from their defaults). Every port has a name and an id (the name unless declared
// otherwise); authored connections use the ids. Latent nodes run a routine that the graph steps once per
// frame before the flow goes on.
#pragma once
#include <any>
#include <array>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/graph/graph.h"

namespace engine::graph {

class FlowNode;
class FlowGraph;
class FlowInputPort;

/// One flow running through the graph: carries the break blocks opened along its way.
class Flow {
public:
    Flow() = default;
    // Flows are copied at every hop; the blocks are shared by a plain count (everything runs on one thread).
    Flow(const Flow& other) : block_(other.block_), depth_(other.depth_) {
        if (block_) ++block_->refs;
    }
    Flow(Flow&& other) noexcept : block_(std::exchange(other.block_, nullptr)), depth_(other.depth_) {}
    Flow& operator=(Flow other) noexcept {
        std::swap(block_, other.block_);
        depth_ = other.depth_;
        return *this;
    }
    ~Flow() { release(block_); }

    /// Opens a block: a `breakFlow` inside it (on this flow or one carried on from it) calls `onBreak`.
    void beginBreakBlock(std::function<void()> onBreak);
    /// Closes the innermost block.
    void endBreakBlock();
    /// Calls the innermost block's handler; false when the flow is in no block.
    bool breakFlow() const;
    /// How many nodes this flow has passed through.
    int depth() const { return depth_; }

private:
    friend class FlowOutputPort;
    struct Block {
        std::function<void()> onBreak;
        Block* outer = nullptr;  // one count held
        int refs = 1;
    };
    static void release(Block* block);

    Block* block_ = nullptr;
    int depth_ = 0;
};

enum class PortKind { FlowInput, FlowOutput, ValueInput, ValueOutput };

/// A port's name and, when it differs, its id.
struct PortName {
    PortName(const char* name) : name(name), id(name) {}
    PortName(std::string name) : name(name), id(std::move(name)) {}
    PortName(std::string name, std::string id) : name(std::move(name)), id(std::move(id)) {}
    std::string name, id;
};

class Port {
public:
    virtual ~Port() = default;
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    PortKind kind() const { return kind_; }
    FlowNode& node() const { return *node_; }
    /// The type of a value port's values; void for flow ports.
    std::type_index valueType() const { return type_; }

protected:
    Port(PortName name, PortKind kind, FlowNode& node, std::type_index type)
        : name_(std::move(name.name)), id_(std::move(name.id)), kind_(kind), node_(&node), type_(type) {}

private:
    std::string name_, id_;
    PortKind kind_;
    FlowNode* node_;
    std::type_index type_;
};

class FlowInputPort : public Port {
public:
    FlowInputPort(PortName name, FlowNode& node, std::function<void(Flow)> handler)
        : Port(std::move(name), PortKind::FlowInput, node, typeid(void)), handler_(std::move(handler)) {}
    void enter(Flow flow) const { handler_(flow); }

private:
    std::function<void(Flow)> handler_;
};

class FlowOutputPort : public Port {
public:
    FlowOutputPort(PortName name, FlowNode& node)
        : Port(std::move(name), PortKind::FlowOutput, node, typeid(void)) {}
    /// Carries the flow on to the connected input (nothing when unconnected or the graph has ended).
    void call(Flow flow) const;
    FlowInputPort* target() const { return target_; }

private:
    friend class FlowGraph;
    FlowInputPort* target_ = nullptr;
};

class ValueOutputPort : public Port {
public:
    virtual std::any getAny() const = 0;

protected:
    ValueOutputPort(PortName name, FlowNode& node, std::type_index type)
        : Port(std::move(name), PortKind::ValueOutput, node, type) {}
};

template <class T>
class TypedValueOutput : public ValueOutputPort {
public:
    TypedValueOutput(PortName name, FlowNode& node, std::function<T()> getter)
        : ValueOutputPort(std::move(name), node, typeid(T)), getter_(std::move(getter)) {}
    T get() const { return getter_(); }
    std::any getAny() const override { return std::any(getter_()); }

private:
    std::function<T()> getter_;
};

namespace detail {
/// Guards value pulls against connections that loop back on themselves.
struct PullGuard {
    PullGuard() { ++depth; }
    ~PullGuard() { --depth; }
    bool tooDeep() const { return depth > 256; }
    static inline int depth = 0;
};
void reportPullLoop(const Port& port);
}  // namespace detail

class ValueInputPort : public Port {
public:
    ValueOutputPort* source() const { return source_; }
    /// The value used while nothing is connected: a literal or a blackboard variable.
    virtual ParamBase& defaultValue() = 0;
    /// Sets the default from an authored literal; throws ContentError when it does not fit the type.
    virtual void readDefault(const nlohmann::json& literal, ReadContext& context) = 0;
    /// Takes the default of a port of the same type (a clone's port from its original's).
    virtual void copyDefault(const ValueInputPort& other) = 0;
    virtual std::any readAny() const = 0;

protected:
    ValueInputPort(PortName name, FlowNode& node, std::type_index type)
        : Port(std::move(name), PortKind::ValueInput, node, type) {}

private:
    friend class FlowGraph;
    ValueOutputPort* source_ = nullptr;
};

template <class T>
class TypedValueInput : public ValueInputPort {
public:
    TypedValueInput(PortName name, FlowNode& node, T defaultValue)
        : ValueInputPort(std::move(name), node, typeid(T)), default_(std::move(defaultValue)) {}

    /// The connected output's value (converted to T), else the default.
    T read() const {
        if (ValueOutputPort* s = source()) {
            detail::PullGuard guard;
            if (guard.tooDeep()) {
                detail::reportPullLoop(*this);
                return default_.literal();
            }
            if constexpr (!std::is_same_v<T, std::any>)
                if (s->valueType() == typeid(T)) return static_cast<const TypedValueOutput<T>*>(s)->get();
            if (auto v = valueAs<T>(s->getAny())) return std::move(*v);
            return default_.literal();
        }
        return default_.value();
    }
    std::any readAny() const override { return std::any(read()); }
    ParamBase& defaultValue() override { return default_; }
    void readDefault(const nlohmann::json& literal, ReadContext& context) override {
        default_.readLiteral(literal, context);
    }
    void copyDefault(const ValueInputPort& other) override {
        if (auto* o = dynamic_cast<const TypedValueInput<T>*>(&other)) default_ = o->default_;
    }

private:
    Param<T> default_;
};

/// Handle of a flow output, kept by the node that declared it.
class FlowOutput {
public:
    FlowOutput() = default;
    explicit FlowOutput(FlowOutputPort* port) : port_(port) {}
    void call(Flow flow) const {
        if (port_) port_->call(flow);
    }
    bool isConnected() const { return port_ && port_->target(); }

private:
    FlowOutputPort* port_ = nullptr;
};

/// Handle of a value input, kept by the node that declared it.
template <class T>
class ValueInput {
public:
    ValueInput() = default;
    explicit ValueInput(TypedValueInput<T>* port) : port_(port) {}
    T value() const { return port_ ? port_->read() : T{}; }
    bool isConnected() const { return port_ && port_->source(); }

private:
    TypedValueInput<T>* port_ = nullptr;
};

class FlowNode : public GraphElement {
public:
    /// The node's id as authored, unique within its graph.
    const std::string& id() const { return *id_; }
    /// Every port, in the order declared.
    const std::vector<std::unique_ptr<Port>>& ports() const { return ports_; }
    /// The port of that kind and id, or null.
    Port* port(PortKind kind, std::string_view id) const;
    FlowGraph& flowGraph() const;

    /// Declares the node's ports. Runs when the node joins a graph (its fields are set by then) and again
    /// on every copy, so it must assign every port handle the node keeps.
    virtual void registerPorts() = 0;
    void forEachParam(const std::function<void(ParamBase&)>& fn) override;

protected:
    FlowNode() = default;
    /// A copy has the same id and fields; its ports are declared again.
    FlowNode(const FlowNode& other) : GraphElement(other), id_(other.id_), updates_(other.updates_) {}

    /// Adds a flow input whose handler runs when a flow enters it.
    void addFlowInput(PortName name, std::function<void(Flow)> handler);
    FlowOutput addFlowOutput(PortName name);
    template <class T>
    ValueInput<T> addValueInput(PortName name, T defaultValue = T{}) {
        auto port = std::make_unique<TypedValueInput<T>>(std::move(name), *this, std::move(defaultValue));
        auto* p = port.get();
        addPort(std::move(port));
        return ValueInput<T>(p);
    }
    template <class T>
    void addValueOutput(PortName name, std::function<T()> getter) {
        addPort(std::make_unique<TypedValueOutput<T>>(std::move(name), *this, std::move(getter)));
    }

    /// Asks for `onUpdate` at every step of the graph (call it in the constructor).
    void wantUpdates() { updates_ = true; }
    virtual void onUpdate() {}
    /// After every element knows the graph started: entry nodes begin their flows here.
    virtual void onFlowStart() {}

private:
    friend class FlowGraph;
    void addPort(std::unique_ptr<Port> port);

    const std::string* id_ = &internName("");
    std::vector<std::unique_ptr<Port>> ports_;
    bool updates_ = false;
    int index_ = -1;
};

/// The routine of a latent node: each `co_await nextStep()` waits for the graph's next step.
class Steps {
public:
    struct promise_type {
        std::exception_ptr error;
        Steps get_return_object() { return Steps(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Steps() = default;
    explicit Steps(Handle h) : handle_(h) {}
    Steps(Steps&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Steps& operator=(Steps&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Steps(const Steps&) = delete;
    ~Steps() {
        if (handle_) handle_.destroy();
    }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

/// Inside a latent node's routine: wait for the graph's next step.
inline std::suspend_always nextStep() {
    return {};
}

/// A node whose work is a routine stepped once per frame: "In" starts one (a node entered again runs
/// several at once), "Out" carries the flow on when it ends, "Break" ends them all early (`onBreak`), as
/// does the graph stopping.
class LatentNode : public FlowNode {
public:
    /// Declares "In", "Break" and "Out"; a node with more ports calls this first.
    void registerPorts() override;
    /// How many of the node's routines are running.
    std::size_t runningCount() const { return active_.size(); }

protected:
    LatentNode() = default;
    LatentNode(const LatentNode& other) : FlowNode(other), breakIdle_(other.breakIdle_) {}

    virtual Steps run() = 0;
    /// The node was broken while running (or, after `breakWhenIdle`, at any time).
    virtual void onBreak() {}
    /// Asks for `onBreak` on a break or the graph's end even when no routine runs: for nodes whose work
    /// goes on after their routine has ended (call it in the constructor).
    void breakWhenIdle() { breakIdle_ = true; }
    /// Ends every running routine of the node.
    void breakAll();

private:
    friend class FlowGraph;
    struct Active {
        Steps steps;
        Flow flow;
        std::uint64_t enteredAt;  // the graph's step in which it started (and took its first step)
    };
    void enter(Flow flow);
    void step();
    bool resume(Steps::Handle h);
    void settle();

    std::vector<Active> active_;
    FlowOutput out_;
    int stepping_ = 0;
    bool breakPending_ = false;
    bool breakIdle_ = false;
};

/// A latent node whose routine takes the values of its inputs, named (in order) at construction:
///     struct PunchScale : LatentAction<Transform*, Vector3, float> {
///         PunchScale() : LatentAction({"transform", "punch", "duration"}) {}
///         Steps invoke(Transform* t, Vector3 punch, float duration) override;
///     };
template <class... Args>
class LatentAction : public LatentNode {
public:
    void registerPorts() override {
        LatentNode::registerPorts();
        declare(std::index_sequence_for<Args...>{});
    }

protected:
    explicit LatentAction(std::array<PortName, sizeof...(Args)> names) : names_(std::move(names)) {}
    LatentAction(const LatentAction& other) : LatentNode(other), names_(other.names_) {}

    virtual Steps invoke(Args... args) = 0;
    Steps run() final {
        return std::apply([this](auto&... in) { return invoke(in.value()...); }, inputs_);
    }

private:
    template <std::size_t... I>
    void declare(std::index_sequence<I...>) {
        ((std::get<I>(inputs_) = addValueInput<std::tuple_element_t<I, std::tuple<Args...>>>(names_[I])),
         ...);
    }
    std::array<PortName, sizeof...(Args)> names_;
    std::tuple<ValueInput<Args>...> inputs_;
};

class FlowGraph : public Graph {
public:
    FlowGraph() = default;
    ~FlowGraph() override;

    /// Adds a node and declares its ports. Throws ContentError when the id is taken.
    FlowNode& add(std::unique_ptr<FlowNode> node, std::string id);
    template <class T>
    T& add(std::string id) {
        return static_cast<T&>(add(std::make_unique<T>(), std::move(id)));
    }
    /// Connects an output port to an input port of the same family, by id. Throws ContentError naming the
    /// node when a port is missing, or when the value types do not convert.
    void connect(FlowNode& from, std::string_view outputId, FlowNode& to, std::string_view inputId);
    FlowNode* find(std::string_view id) const;
    const std::vector<std::unique_ptr<FlowNode>>& nodes() const { return nodes_; }

protected:
    std::shared_ptr<Graph> cloneGraph() const override;
    void forEachElement(const std::function<void(GraphElement&)>& fn) override;
    void onStarted() override;
    void onUpdate() override;
    void onStopped() override;

private:
    std::vector<std::unique_ptr<FlowNode>> nodes_;
    std::vector<LatentNode*> latent_;
    std::vector<FlowNode*> updating_;
};

/// A copy of a flow graph run inside another graph's element (a tree node hosting a flow): started with
/// the host graph's agent and blackboard as its child, stepped by the host.
class NestedFlow {
public:
    NestedFlow() = default;
    /// A copy starts out empty.
    NestedFlow(const NestedFlow&) {}
    NestedFlow& operator=(const NestedFlow&) { return *this; }
    ~NestedFlow();

    /// Starts a copy of `flow` for `host`'s graph; `onFinish` gets the result, possibly before this returns.
    /// A copy made earlier from the same graph is reused. False when `flow` is null.
    bool start(GraphElement& host, const std::shared_ptr<FlowGraph>& flow,
               std::function<void(bool)> onFinish);
    void update();
    /// Stops the running copy, reporting failure.
    void stop();
    bool isRunning() const { return instance_ && instance_->isRunning(); }
    FlowGraph* instance() const { return instance_.get(); }

private:
    std::shared_ptr<FlowGraph> source_, instance_;
};

}  // namespace engine::graph
