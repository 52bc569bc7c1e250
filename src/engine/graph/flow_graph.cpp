/*
 * Moves flows through a graph by nested calls: an output port calls its connected input, whose
 * handler calls the next output, all on one stack. A latent node breaks that chain by storing the
 * flow beside its suspended coroutine, and a later graph update resumes the coroutine and carries
 * the flow on. Nodes have to be added before they are connected, since adding declares the ports
 * that connections look up by id. Cloning repeats both stages, because ports and their handlers
 * belong to one node object and cannot be shared.
 */
#include "engine/graph/flow_graph.h"

#include <algorithm>

#include "engine/graph/registry.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"

namespace engine::graph {
namespace {
/// Deeper than any authored chain goes: a flow this deep loops back on itself.
constexpr int MaxFlowDepth = 2000;

const char* kindText(PortKind k) {
    switch (k) {
        case PortKind::FlowInput:
            return "flow input";
        case PortKind::FlowOutput:
            return "flow output";
        case PortKind::ValueInput:
            return "value input";
        case PortKind::ValueOutput:
            return "value output";
    }
    return "port";
}
}  // namespace

// ---- Flow ----------------------------------------------------------------------------------------------

void Flow::release(Block* block) {
    // A deleted block gives up the count it held on its outer block, so the loop moves outward
    // until some block is still in use. With an inner block at 1 and its outer at 2, the inner is
    // deleted and the outer stops at 1.
    while (block && --block->refs == 0) {
        Block* outer = block->outer;
        delete block;
        block = outer;
    }
}

// Copies of the flow made earlier stay in the enclosing block; copies made from here on share the
// new one, and keep it alive even after this flow closes it.
void Flow::beginBreakBlock(std::function<void()> onBreak) {
    block_ = new Block{std::move(onBreak), block_, 1};  // the new block takes over this flow's count
}

void Flow::endBreakBlock() {
    if (!block_) return;
    Block* outer = block_->outer;
    // The flow's own count on the outer block must be taken before the release, which may delete
    // the inner block and drop the count that one held. For a sole holder the outer goes 1, 2, 1;
    // the other way round it would reach 0 and be deleted while still needed.
    if (outer) ++outer->refs;
    release(block_);
    block_ = outer;
}

bool Flow::breakFlow() const {
    if (!block_ || !block_->onBreak) return false;
    // The block stays open and the flow is not cut short: ending the loop or sequence is up to the
    // handler and the node that opened the block.
    block_->onBreak();
    return true;
}

void FlowOutputPort::call(Flow flow) const {
    if (!target_) return;
    Graph& g = node().graph();
    // A node may call several outputs in a row, and the first may have ended the graph.
    if (!g.isRunning()) return;
    // The flow is passed by value, so the count follows one path: two outputs called in turn with
    // the same flow start from the same depth. Hop 2001 is the first to be refused.
    if (++flow.depth_ > MaxFlowDepth) {
        Log::error("graph \"" + g.name() + "\", node \"" + node().id() + "\": the flow loops back on itself");
        g.stop(false);
        return;
    }
    target_->enter(flow);
}

// The pull depth is shared by all nested pulls, so the port named is the one where the 257th level
// was reached.
void detail::reportPullLoop(const Port& port) {
    Log::error("graph \"" + port.node().graph().name() + "\", node \"" + port.node().id() +
               "\": value input \"" + port.id() + "\" is connected in a loop");
}

// ---- Nodes ---------------------------------------------------------------------------------------------

Port* FlowNode::port(PortKind kind, std::string_view id) const {
    // The kind is part of the key, so a flow input and a value input of one node may share an id.
    for (auto& p : ports_)
        if (p->kind() == kind && p->id() == id) return p.get();
    return nullptr;
}

FlowGraph& FlowNode::flowGraph() const {
    return static_cast<FlowGraph&>(graph());
}

void FlowNode::addPort(std::unique_ptr<Port> port) {
    if (this->port(port->kind(), port->id()))
        throw ContentError(std::string("two ") + kindText(port->kind()) + "s have the id \"" + port->id() +
                           "\"");
    ports_.push_back(std::move(port));
}

void FlowNode::addFlowInput(PortName name, std::function<void(Flow)> handler) {
    addPort(std::make_unique<FlowInputPort>(std::move(name), *this, std::move(handler)));
}

FlowOutput FlowNode::addFlowOutput(PortName name) {
    auto port = std::make_unique<FlowOutputPort>(std::move(name), *this);
    auto* p = port.get();
    addPort(std::move(port));
    return FlowOutput(p);
}

void FlowNode::forEachParam(const std::function<void(ParamBase&)>& fn) {
    GraphElement::forEachParam(fn);
    // Defaults are visited even for connected inputs, as a failed conversion still falls back to
    // their literal.
    for (auto& p : ports_)
        if (p->kind() == PortKind::ValueInput) fn(static_cast<ValueInputPort&>(*p).defaultValue());
}

// ---- Latent nodes --------------------------------------------------------------------------------------

void LatentNode::registerPorts() {
    addFlowInput("In", [this](Flow f) { enter(std::move(f)); });
    addFlowInput("Break", [this](Flow) { breakAll(); });
    out_ = addFlowOutput("Out");
}

bool LatentNode::resume(Steps::Handle h) {
    // A count rather than a flag, because a routine can lead the flow back into its own node and
    // resume another one inside this call. An exception in the routine is stored in its promise,
    // so the decrement is still reached.
    ++stepping_;
    h.resume();
    --stepping_;
    if (h.promise().error) {
        std::string what = "the routine failed";
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        h.promise().error = nullptr;
        throw ContentError("node \"" + id() + "\": " + what);
    }
    return h.done();
}

void LatentNode::enter(Flow flow) {
    // The coroutine is created suspended; its first stretch runs in the resume below. One that
    // ends without waiting sends the flow on at once and never enters active_.
    Steps steps = run();
    Steps::Handle h = steps.handle();
    if (!h) return;
    const bool done = resume(h);
    if (done && !breakPending_) {
        out_.call(flow);
        return;
    }
    // Stored before settling, so that a break requested during the first stretch ends this routine
    // too.
    if (!done) active_.push_back(Active{std::move(steps), std::move(flow), graph().stepCount()});
    settle();
}

void LatentNode::step() {
    // A routine entered in this step (from this node or an earlier one) took its first step on entry.
    std::vector<Flow> finished;
    const std::uint64_t now = graph().stepCount();
    // Resuming can append to active_ and reallocate it. Hence the fixed count, which leaves
    // newcomers out, and the indexing afresh after each resume instead of a held reference.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n && i < active_.size() && !breakPending_; ++i) {
        if (active_[i].enteredAt == now) continue;
        Steps::Handle h = active_[i].steps.handle();
        if (!h.done() && resume(h)) finished.push_back(active_[i].flow);
    }
    // Finished routines are removed before their flows go on, since such a flow may come straight
    // back to this node's "In" or "Break".
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [](const Active& a) { return a.steps.handle().done(); }),
                  active_.end());
    settle();
    for (Flow& f : finished) out_.call(f);
}

void LatentNode::breakAll() {
    if (stepping_ > 0) {  // a routine of this node is on the stack: end them once it has suspended
        breakPending_ = true;
        return;
    }
    if (active_.empty()) {
        if (breakIdle_) onBreak();
        return;
    }
    // Cleared first, so onBreak already sees no running routines. It is called once, however many
    // were ended.
    active_.clear();
    onBreak();
}

void LatentNode::settle() {
    // While an outer resume is still on the stack, clearing would destroy a coroutine that is
    // executing; the outermost enter or step does it instead.
    if (!breakPending_ || stepping_ > 0) return;
    breakPending_ = false;
    active_.clear();
    onBreak();
}

// ---- Graph ---------------------------------------------------------------------------------------------

FlowGraph::~FlowGraph() {
    // Has to happen here: in the base destructor the nodes would be gone and virtual calls would
    // no longer reach this class.
    abandon();
}

FlowNode& FlowGraph::add(std::unique_ptr<FlowNode> node, std::string id) {
    if (find(id)) throw ContentError("two nodes have the id \"" + id + "\"");
    identify(*node);
    node->id_ = &internName(id);
    node->ports_.clear();
    adoptElement(*node);
    node->registerPorts();
    // The position in nodes_, which cloneGraph uses to find a node's counterpart. The lists are
    // touched only after registerPorts has succeeded, so a node with clashing port ids is not
    // listed.
    node->index_ = static_cast<int>(nodes_.size());
    if (auto* l = dynamic_cast<LatentNode*>(node.get())) latent_.push_back(l);
    if (node->updates_) updating_.push_back(node.get());
    nodes_.push_back(std::move(node));
    return *nodes_.back();
}

FlowNode* FlowGraph::find(std::string_view id) const {
    for (auto& n : nodes_)
        if (*n->id_ == id) return n.get();
    return nullptr;
}

void FlowGraph::connect(FlowNode& from, std::string_view outputId, FlowNode& to, std::string_view inputId) {
    // Flow outputs are tried first, so an id borne by both a flow and a value output means the
    // flow output.
    if (Port* out = from.port(PortKind::FlowOutput, outputId)) {
        auto* in = static_cast<FlowInputPort*>(to.port(PortKind::FlowInput, inputId));
        if (!in) {
            if (to.port(PortKind::ValueInput, inputId))
                throw ContentError("node \"" + from.id() + "\": flow output \"" + std::string(outputId) +
                                   "\" cannot lead to value input \"" + std::string(inputId) +
                                   "\" of node \"" + to.id() + "\"");
            throw ContentError("node \"" + to.id() + "\" has no flow input \"" + std::string(inputId) + "\"");
        }
        // An output has one target, and connecting it again replaces that; several outputs may
        // lead to the same input.
        static_cast<FlowOutputPort*>(out)->target_ = in;
        return;
    }
    if (Port* out = from.port(PortKind::ValueOutput, outputId)) {
        auto* in = static_cast<ValueInputPort*>(to.port(PortKind::ValueInput, inputId));
        if (!in) {
            if (to.port(PortKind::FlowInput, inputId))
                throw ContentError("node \"" + from.id() + "\": value output \"" + std::string(outputId) +
                                   "\" cannot feed flow input \"" + std::string(inputId) + "\" of node \"" +
                                   to.id() + "\"");
            throw ContentError("node \"" + to.id() + "\" has no value input \"" + std::string(inputId) +
                               "\"");
        }
        if (!ValueTypes::canConvert(out->valueType(), in->valueType()))
            throw ContentError("node \"" + to.id() + "\": value input \"" + std::string(inputId) +
                               "\" takes " + ValueTypes::nameOf(in->valueType()) + ", but \"" + from.id() +
                               "\" gives " + ValueTypes::nameOf(out->valueType()));
        in->source_ = static_cast<ValueOutputPort*>(out);
        return;
    }
    throw ContentError("node \"" + from.id() + "\" has no output \"" + std::string(outputId) + "\"");
}

std::shared_ptr<Graph> FlowGraph::cloneGraph() const {
    auto copy = std::make_shared<FlowGraph>();
    copySettingsTo(*copy);
    // All nodes are copied before any connection, as connections may point forward or in circles.
    // The order is kept, so the node at index 4 here corresponds to index 4 in the copy.
    for (auto& n : nodes_) {
        std::unique_ptr<FlowNode> c(static_cast<FlowNode*>(copyElement(*n).release()));
        copy->add(std::move(c), *n->id_);
    }
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        FlowNode& src = *nodes_[i];
        FlowNode& dst = *copy->nodes_[i];
        for (auto& p : src.ports_) {
            if (p->kind() == PortKind::FlowOutput) {
                if (FlowInputPort* t = static_cast<FlowOutputPort&>(*p).target_)
                    copy->connect(dst, p->id(), *copy->nodes_[t->node().index_], t->id());
            } else if (p->kind() == PortKind::ValueInput) {
                auto& in = static_cast<ValueInputPort&>(*p);
                if (auto* q = static_cast<ValueInputPort*>(dst.port(PortKind::ValueInput, p->id())))
                    q->copyDefault(in);
                if (ValueOutputPort* s = in.source_)
                    copy->connect(*copy->nodes_[s->node().index_], s->id(), dst, p->id());
            }
        }
    }
    return copy;
}

void FlowGraph::forEachElement(const std::function<void(GraphElement&)>& fn) {
    for (auto& n : nodes_) fn(*n);
}

void FlowGraph::onStarted() {
    for (auto& n : nodes_) {
        // An entry node's flow may run to its end and stop the graph before the remaining nodes
        // have begun.
        if (!isRunning()) return;
        n->onFlowStart();
    }
}

void FlowGraph::onUpdate() {
    // Routines step before the update entries, whose flows may start new ones (stepped on entry).
    for (std::size_t i = 0; i < latent_.size() && isRunning(); ++i)
        if (latent_[i]->runningCount() > 0) latent_[i]->step();
    for (std::size_t i = 0; i < updating_.size() && isRunning(); ++i) updating_[i]->onUpdate();
}

void FlowGraph::onStopped() {
    // If the graph is stopped from inside a routine, that node's break waits until the routine has
    // suspended.
    for (LatentNode* l : latent_) l->breakAll();
}

// ---- Nested flows --------------------------------------------------------------------------------------

// The copy ends quietly with this: its host is going away and must not hear about it.
NestedFlow::~NestedFlow() = default;

bool NestedFlow::start(GraphElement& host, const std::shared_ptr<FlowGraph>& flow,
                       std::function<void(bool)> onFinish) {
    if (!flow) return false;
    if (isRunning()) instance_->stop(false);
    // Holding source_ keeps the original alive, so an equal pointer really means the same graph
    // and the earlier copy can be started again.
    if (!instance_ || source_ != flow) {
        source_ = flow;
        instance_ = std::static_pointer_cast<FlowGraph>(flow->clone());
    }
    Graph* parent = host.inGraph() ? &host.graph() : nullptr;
    instance_->start(host.agent(), host.blackboard(), false, std::move(onFinish), parent);
    return true;
}

void NestedFlow::update() {
    if (isRunning()) instance_->update();
}

void NestedFlow::stop() {
    if (isRunning()) instance_->stop(false);
}

}  // namespace engine::graph
