/*
 * Runs the life of a graph from start to finish and hands out the memory of its elements. `start`
 * binds the agent and blackboard, files the graph under its running parent or among the roots,
 * prepares the elements and begins the run; `update` then steps it. Stopping, failing, abandoning
 * and losing the agent end in `finish`, which stops the children, tells the elements, unregisters
 * the graph and reports the result last. Elements and callbacks may end the run from inside a
 * call, so `running_` is tested again after calling out.
 */
#include "engine/graph/graph.h"

#include <algorithm>
#include <stdexcept>

#include "engine/graph/owner.h"
#include "engine/graph/registry.h"
#include "engine/graph/task.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine::graph {
namespace {
/// Running graphs without a parent: the ones a global event goes to.
std::vector<Graph*>& roots() {
    static std::vector<Graph*> list;
    return list;
}

// Compares addresses only, so it may be asked about a graph that has since been destroyed.
bool isRoot(Graph* g) {
    auto& r = roots();
    return std::find(r.begin(), r.end(), g) != r.end();
}
}  // namespace

// ---- Elements ------------------------------------------------------------------------------------------

namespace {
/// Hands out memory in allocation order from large slabs, with no per-block header; freed blocks are
/// reused by size.
class ElementSlabs {
public:
    void* allocate(std::size_t size) {
        // Rounds up to a multiple of 8, so that one free list serves one block size: 20 becomes 24
        // and uses `free_[3]`.
        size = (size + 7) & ~std::size_t{7};
        if (size > MaxBlock) return ::operator new(size);
        if (Block* b = free_[size / 8]) {
            free_[size / 8] = b->next;
            return b;
        }
        // A new slab starts when the rest of the current one is too short; that rest is not used
        // again. A block is at most 1024 bytes, so a fresh slab is large enough.
        if (left_ < size) {
            slabs_.push_back(std::make_unique<char[]>(SlabBytes));
            next_ = slabs_.back().get();
            left_ = SlabBytes;
        }
        void* p = next_;
        next_ += size;
        left_ -= size;
        return p;
    }
    // `size` must be the one given to `allocate`, since it alone tells a heap block from a slab
    // block and picks the free list. The virtual destructor of `GraphElement` makes a delete
    // through the base pass the size of the real type.
    void release(void* p, std::size_t size) {
        size = (size + 7) & ~std::size_t{7};
        if (size > MaxBlock) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<Block*>(p);
        b->next = free_[size / 8];
        free_[size / 8] = b;
    }

private:
    // Laid over the first bytes of a freed block, so the free lists need no memory of their own.
    struct Block {
        Block* next;
    };
    static constexpr std::size_t MaxBlock = 1024, SlabBytes = 64 * 1024;
    Block* free_[MaxBlock / 8 + 1] = {};
    std::vector<std::unique_ptr<char[]>> slabs_;  // kept for the whole process, like the component slabs
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

ElementSlabs& elementSlabs() {
    // Never destroyed, so elements deleted while other statics are torn down can still give their
    // memory back.
    static auto* s = new ElementSlabs();
    return *s;
}
}  // namespace

void* GraphElement::operator new(std::size_t size) {
    return elementSlabs().allocate(size);
}
void GraphElement::operator delete(void* p, std::size_t size) {
    elementSlabs().release(p, size);
}

Component* GraphElement::agent() const {
    return graph_ ? graph_->agent() : nullptr;
}

SceneObject* GraphElement::agentObject() const {
    Component* a = agent();
    return a ? &a->sceneObject() : nullptr;
}

Blackboard* GraphElement::blackboard() const {
    return graph_ ? graph_->blackboard() : nullptr;
}

const ElementType& GraphElement::elementType() const {
    const ElementType* t = findElementType(typeid(*this));
    if (!t)
        throw std::logic_error(std::string("graph element type is not registered: ") + typeid(*this).name());
    return *t;
}

void GraphElement::forEachParam(const std::function<void(ParamBase&)>& fn) {
    for (auto& f : elementType().fields()) f.params(*this, fn);
}

// ---- Graph ---------------------------------------------------------------------------------------------

Graph::~Graph() {
    // A derived graph has already abandoned its run; what is left is bookkeeping.
    running_ = false;
    // Children point back with raw pointers, which must not outlive this graph.
    for (Graph* c : children_) c->parent_ = nullptr;
    children_.clear();
    unregister();
}

// Declaring a name again replaces its type and value in place, so the order of the variables stays
// as it was.
void Graph::declareVariable(std::string name, std::type_index type, std::any initial) {
    for (auto& v : variables_)
        if (v.name == name) {
            v.type = type;
            v.value = std::move(initial);
            return;
        }
    variables_.push_back(Variable{std::move(name), type, std::move(initial)});
}

bool Graph::declares(std::string_view name) const {
    return std::any_of(variables_.begin(), variables_.end(),
                       [&](const Variable& v) { return v.name == name; });
}

void Graph::copySettingsTo(Graph& copy) const {
    copy.name_ = name_;
    copy.variables_ = variables_;
    copy.unscaledTime_ = unscaledTime_;
}

void Graph::start(Component* agent, Blackboard* blackboard, bool autoUpdate,
                  std::function<void(bool)> onFinish, Graph* parent) {
    if (running_) {
        if (paused_) resume();
        return;
    }
    // Null unless a shared_ptr owns the graph. Tested before any state changes, so a throw leaves
    // the graph as it was.
    std::shared_ptr<Graph> self = weak_from_this().lock();
    if (autoUpdate && !self)
        throw std::logic_error("a graph that updates itself must be held by a shared_ptr");

    agent_.reset(agent);
    blackboard_.reset(blackboard);
    // Remembered so that `update` can tell a run begun without an agent from one whose agent has
    // gone.
    hadAgent_ = agent != nullptr;
    hadBlackboard_ = blackboard != nullptr;
    onFinish_ = std::move(onFinish);
    running_ = true;
    paused_ = false;
    lastResult_.reset();
    deltaTime_ = 0;
    elapsed_ = 0;
    steps_ = 0;
    Runtime* runtime = Runtime::instance();
    // Without a runtime the frames are simply counted: `lastFrame_` begins at -1, so the first
    // start gives 0.
    lastFrame_ = runtime ? runtime->frameCount() : lastFrame_ + 1;

    if (blackboard)
        for (auto& v : variables_) blackboard->declare(v.name, v.type, v.value);

    // A parent that is not running is ignored and the graph becomes a root, so it sits in one of
    // the two lists.
    parent_ = parent && parent->running_ ? parent : nullptr;
    if (parent_)
        parent_->children_.push_back(this);
    else
        roots().push_back(this);

    try {
        listeners_.clear();
        // The first pass readies all elements before the second announces the start to any.
        // `initialise` is for the first run only; if this pass throws, `initialised_` stays false
        // and the next start calls it again.
        forEachElement([&](GraphElement& e) {
            e.forEachParam([&](ParamBase& p) { p.resolve(blackboard); });
            if (e.receivesEvents_) listeners_.push_back(&e);
            if (auto* c = dynamic_cast<ConditionTask*>(&e)) c->trueOnce_ = false;
            if (!initialised_)
                if (auto* t = dynamic_cast<Task*>(&e)) t->initialise();
        });
        initialised_ = true;
        forEachElement([&](GraphElement& e) {
            if (running_) e.onGraphStarted();
        });
        if (running_) onStarted();
    } catch (const std::exception& e) {
        fail(e.what());
    }
    // The run may already have ended during `onStarted`, in which case there is nothing to update.
    if (running_ && autoUpdate) GraphUpdater::instance().add(self);
}

void Graph::update() {
    if (!running_ || paused_) return;
    if ((hadAgent_ && !agent_) || (hadBlackboard_ && !blackboard_)) {
        // What the graph acted for is gone: whoever waits on it is likely gone too.
        finish(false, false);
        return;
    }
    Runtime* runtime = Runtime::instance();
    if (runtime) {
        deltaTime_ = unscaledTime_ ? runtime->unscaledDeltaTime() : runtime->deltaTime();
        lastFrame_ = runtime->frameCount();
    } else {
        deltaTime_ = 0;
        ++lastFrame_;
    }
    elapsed_ += deltaTime_;
    ++steps_;
    // Holds the graph alive should the step drop its last outside owner.
    std::shared_ptr<Graph> keep = weak_from_this().lock();
    try {
        onUpdate();
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void Graph::stop(bool success) {
    finish(success, true);
}

void Graph::fail(std::string_view what) {
    Log::error("graph \"" + name_ + "\": " + std::string(what));
    finish(false, true);
}

void Graph::finish(bool success, bool notify) {
    if (!running_) return;
    std::shared_ptr<Graph> keep = weak_from_this().lock();
    // Cleared before anything is called, so a nested `stop` or `fail` returns at the guard above
    // and the end is handled once.
    running_ = false;
    paused_ = false;
    lastResult_ = success;

    // Taken out of `children_` first, because ending children would otherwise edit the list during
    // the loop.
    std::vector<Graph*> kids;
    kids.swap(children_);
    for (Graph* c : kids) {
        c->parent_ = nullptr;
        c->finish(false, notify);
    }
    // An exception here is only logged, so that the graph is still unregistered and its result
    // reported.
    try {
        onStopped();
        forEachElement([](GraphElement& e) { e.onGraphStopped(); });
    } catch (const std::exception& e) {
        Log::error("graph \"" + name_ + "\": " + e.what());
    }
    listeners_.clear();
    unregister();

    // Moved to a local because the callback may start this graph again, which sets a new
    // `onFinish_`.
    auto callback = std::move(onFinish_);
    onFinish_ = nullptr;
    if (notify && callback) callback(success);
}

void Graph::unregister() {
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        parent_ = nullptr;
    }
    auto& r = roots();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// Holds back steps, not events: `update` tests `paused_`, `sendEvent` does not.
void Graph::pause() {
    if (!running_ || paused_) return;
    paused_ = true;
    onPaused();
    forEachElement([](GraphElement& e) { e.onGraphPaused(); });
}

void Graph::resume() {
    paused_ = false;
}

void Graph::sendEvent(const GraphEvent& event) {
    if (!running_) return;
    std::shared_ptr<Graph> keep = weak_from_this().lock();
    try {
        // Listeners are fixed for the run; a handler may end it.
        for (std::size_t i = 0; i < listeners_.size() && running_; ++i) listeners_[i]->onGraphEvent(event);
    } catch (const std::exception& e) {
        fail(e.what());
        return;
    }
    // Handlers may start or end children, so the loop walks a copy and touches a child only while
    // it is still listed. One started meanwhile misses this event.
    std::vector<Graph*> kids = children_;
    for (Graph* c : kids)
        if (running_ && std::find(children_.begin(), children_.end(), c) != children_.end())
            c->sendEvent(event);
}

void Graph::sendGlobalEvent(std::string name, std::any value) {
    GraphEvent event{std::move(name), std::move(value)};
    std::vector<Graph*> snapshot = roots();
    for (Graph* g : snapshot)
        if (isRoot(g)) g->sendEvent(event);
}

// Reaches graphs through the object's owners, not through the list of roots; without an owner
// nothing happens.
void sendEvent(SceneObject& object, std::string name, std::any value) {
    GraphEvent event{std::move(name), std::move(value)};
    for (GraphOwner* owner : object.getComponents<GraphOwner>()) owner->sendEvent(event);
}

}  // namespace engine::graph
