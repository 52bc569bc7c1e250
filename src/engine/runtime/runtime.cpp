/*
 * Runs the engine frame by frame and owns what a frame touches: component loops, routines, delayed
 * calls, pending destruction, hooks, modules and scenes. A step advances the clocks, then goes
 * through starts, fixed steps, updates, routines, delayed calls and late updates, and ends with
 * destruction. Code called on the way may change these same lists, so a removal during a pass
 * leaves a hole or sets a flag, and a later sweep closes the gaps.
 */
#include "engine/runtime/runtime.h"

#include <algorithm>
#include <cstdlib>

#include "engine/input/input.h"
#include "engine/reflect/reflect.h"
#include "engine/util/log.h"

namespace engine {

Runtime* Runtime::current_ = nullptr;
bool Application::lowBackgroundLoadingPriority = false;
bool Application::neverSleep = false;

Runtime::Runtime() : scenes_(std::make_unique<Scenes>()) {
    if (current_) throw std::logic_error("only one runtime may run at a time");
    current_ = this;
    Input::reset();
}

// Order matters: routines go first while their owners still exist, scenes go before the modules,
// and the current pointer is cleared last so that destructors can still reach the runtime.
Runtime::~Runtime() {
    auto dropRoutines = [this] {
        for (auto& r : routines_) {
            unlinkRoutine(*r);
            // Only the root needs destroying: an awaited child is held by the awaiter inside its
            // parent's frame and goes with it.
            if (r->root) r->root.destroy();
        }
        routines_.clear();
    };
    dropRoutines();
    scenes_->clear();
    // Unloading runs disable hooks, and an object they switch on may start a routine of its own.
    dropRoutines();
    scenes_.reset();
    while (!modules_.empty()) {
        auto last = std::move(modules_.back().second);  // out of the list before it ends
        modules_.pop_back();
    }
    current_ = nullptr;
}

void Runtime::removeModule(std::type_index type) {
    for (auto it = modules_.begin(); it != modules_.end(); ++it)
        if (it->first == type) {
            auto gone = std::move(it->second);  // its destructor may look at the other modules
            modules_.erase(it);
            return;
        }
}

int Runtime::addHook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back({nextHookId_, phase, std::move(hook)});
    return nextHookId_++;
}

// Only empties the callback. Erasing here would shift the entries under a running runHooks; step
// erases the empty ones at the end of the frame.
void Runtime::removeHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

void Runtime::runHooks(FramePhase phase) {
    // The size is read on each turn, so a hook added for this phase during the walk still runs in
    // it.
    for (std::size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase && hooks_[i].fn) {
            auto fn = hooks_[i].fn;  // a hook may add hooks
            fn();
        }
}

void Runtime::step(float unscaledDelta) {
    ++frameCount_;
    unscaledDeltaTime_ = std::max(0.0f, unscaledDelta);
    // The cut applies before the scale, and only to scaled time. A 0.5 s stall with the default
    // maximum of 1/3 and a scale of 2 gives a delta of about 0.667, while unscaled time moves the
    // full 0.5.
    deltaTime_ = std::min(unscaledDeltaTime_, maximumDeltaTime_) * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;

    Input::beginFrame();
    scenes_->advance();
    runStarts();
    runHooks(FramePhase::BeforeUpdate);
    runFixedSteps();
    runLoop(updates_, &Component::updateSlot_, [](Component* c) { c->update(); });
    compact(updates_, &Component::updateSlot_);
    runRoutines(WaitKind::NextFrame);
    runInvokes();
    runHooks(FramePhase::AfterUpdate);
    runLoop(lateUpdates_, &Component::lateUpdateSlot_, [](Component* c) { c->lateUpdate(); });
    compact(lateUpdates_, &Component::lateUpdateSlot_);
    runHooks(FramePhase::Render);
    runRoutines(WaitKind::EndOfFrame);
    runHooks(FramePhase::EndOfFrame);
    runDestroys();
    scenes_->collectGarbage();
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }),
                 hooks_.end());
}

void Runtime::runStarts() {
    // Starts may enable further components; they start in this same pass.
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        auto* c = static_cast<Component*>(starts_[i].object());
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->enabledState_) continue;
        c->started_ = true;
        c->start();
        if (c->alive() && c->enabledState_) addToLoops(*c);
    }
    starts_.clear();
}

void Runtime::runFixedSteps() {
    fixedAccumulator_ += deltaTime_;
    int guard = 0;
    // The small tolerance lets a rounding error still count as a full step. With a step of 0.02, a
    // delta of 0.05 runs two steps and carries 0.01 over to the next frame.
    while (fixedAccumulator_ >= fixedDeltaTime_ - 1e-7 && guard++ < 8) {
        fixedAccumulator_ -= fixedDeltaTime_;
        inFixedStep_ = true;
        runLoop(fixedUpdates_, &Component::fixedUpdateSlot_, [](Component* c) { c->fixedUpdate(); });
        compact(fixedUpdates_, &Component::fixedUpdateSlot_);
        runHooks(FramePhase::Physics);
        inFixedStep_ = false;
        runRoutines(WaitKind::FixedStep);
    }
    // guard reaches 9 only when time for another step was left after eight. That backlog is
    // dropped so it cannot pile up: 0.32 s at 0.02 runs 8 steps and discards the other 0.16.
    if (guard > 8) fixedAccumulator_ = 0;
}

template <class Fn>
void Runtime::runLoop(std::vector<Component*>& list, int Component::*slot, Fn call) {
    // Components added during the walk wait for the next frame; removed ones leave a hole.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // The callbacks are indirect calls the processor cannot look past: fetch a few components ahead.
        if (i + 16 < n && list[i + 16]) __builtin_prefetch(list[i + 16]);
        if (!c) continue;
        const std::uint64_t before = Component::unusedCallbacks_;
        call(c);
        // The call may have taken c out of the list or destroyed it, so c is touched only while it
        // still holds its place.
        if (Component::unusedCallbacks_ != before && list[i] == c) {
            // The base callback ran: the type does not use this loop.
            list[i] = nullptr;
            c->*slot = -1;
        }
    }
}

// Closes holes in place, keeps the running order and rewrites the slot of each moved component.
// From [A, null, B, C], B moves to 1, C to 2, and the size becomes 3. Must not run during a walk
// of the same list.
void Runtime::compact(std::vector<Component*>& list, int Component::*slot) {
    std::size_t w = 0;
    while (w < list.size() && list[w]) ++w;  // nothing to do up to the first hole
    if (w == list.size()) return;
    for (std::size_t r = w; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[w] = list[r];
        list[w]->*slot = static_cast<int>(w);
        ++w;
    }
    list.resize(w);
}

// A negative slot means the component is not in that loop, so repeated calls do not add it twice.
// New entries go to the end and run last.
void Runtime::addToLoops(Component& c) {
    if (!c.noUpdate_ && !c.sleepsUpdate_ && c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<int>(updates_.size());
        updates_.push_back(&c);
    }
    if (!c.noLateUpdate_ && !c.sleepsLateUpdate_ && c.lateUpdateSlot_ < 0) {
        c.lateUpdateSlot_ = static_cast<int>(lateUpdates_.size());
        lateUpdates_.push_back(&c);
    }
    if (!c.noFixedUpdate_ && c.fixedUpdateSlot_ < 0) {
        c.fixedUpdateSlot_ = static_cast<int>(fixedUpdates_.size());
        fixedUpdates_.push_back(&c);
    }
}

void Runtime::removeFromLoops(Component& c) {
    auto drop = [](std::vector<Component*>& list, int& slot, Component* c) {
        // Checks that the slot really points at this component, then leaves a hole instead of
        // erasing, so a walk in progress keeps its indices.
        if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == c) list[slot] = nullptr;
        slot = -1;
    };
    drop(updates_, c.updateSlot_, &c);
    drop(lateUpdates_, c.lateUpdateSlot_, &c);
    drop(fixedUpdates_, c.fixedUpdateSlot_, &c);
}

void Runtime::sleep(Component& c, bool late) {
    std::vector<Component*>& list = late ? lateUpdates_ : updates_;
    int& slot = late ? c.lateUpdateSlot_ : c.updateSlot_;
    (late ? c.sleepsLateUpdate_ : c.sleepsUpdate_) = true;
    // A hole, as a component leaving mid-pass leaves; the compaction after the pass closes it.
    if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == &c) list[slot] = nullptr;
    slot = -1;
}

void Runtime::wake(Component& c, bool late) {
    bool& sleeps = late ? c.sleepsLateUpdate_ : c.sleepsUpdate_;
    if (!sleeps) return;
    sleeps = false;
    // A component not yet started joins its loops when it starts; a disabled one when it is enabled again.
    if (c.started_ && c.enabledState_ && c.alive()) addToLoops(c);
}

void Runtime::queueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    starts_.emplace_back(&c);
}

// ---- Routines --------------------------------------------------------------------------------------------

std::uint64_t Runtime::startRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner.reset(owner);
    entry->root = routine.release();
    entry->leaf = entry->root;
    entry->root.promise().entry = entry.get();
    RoutineEntry& e = *entry;
    if (owner) {
        e.ownerComponent = owner;
        // Pushes the entry at the head of the owner's list. Entries live on the heap, so these
        // links stay valid when routines_ grows.
        e.nextOfOwner = owner->routines_;
        if (owner->routines_) owner->routines_->prevOfOwner = &e;
        owner->routines_ = &e;
    }
    routines_.push_back(std::move(entry));
    std::uint64_t id = e.id;
    resumeRoutine(e);  // runs synchronously up to its first wait
    return id;
}

void Runtime::resumeRoutine(RoutineEntry& e) {
    // While this is set, runRoutines neither resumes the entry again nor destroys its frame, even
    // if the routine stops itself.
    e.running = true;
    e.leaf.resume();
    // An ended leaf hands control to its parent, which may wait, end or await another child and so
    // set a new leaf. If A awaits B and B awaits C, the end of C resumes B, and if B ends too, A
    // resumes in this same call.
    while (!e.stopped) {
        Routine::Handle h = e.leaf;
        if (!h.done()) break;
        Routine::Handle parent = h.promise().parent;
        if (!parent) {
            e.finished = true;
            break;
        }
        e.leaf = parent;
        parent.resume();
    }
    e.running = false;
}

// Marks the entry only; a later runRoutines pass destroys the frame. A routine that stops itself
// therefore runs on to its next suspension.
void Runtime::stopRoutine(std::uint64_t id) {
    for (auto& r : routines_)
        if (r->id == id) r->stopped = true;
}

void Runtime::stopRoutines(const Component* owner) {
    if (!owner) return;
    for (RoutineEntry* e = owner->routines_; e; e = e->nextOfOwner) e->stopped = true;
}

void Runtime::unlinkRoutine(RoutineEntry& e) {
    if (!e.ownerComponent) return;
    if (e.prevOfOwner)
        e.prevOfOwner->nextOfOwner = e.nextOfOwner;
    else
        e.ownerComponent->routines_ = e.nextOfOwner;
    if (e.nextOfOwner) e.nextOfOwner->prevOfOwner = e.prevOfOwner;
    e.ownerComponent = nullptr;
    e.prevOfOwner = e.nextOfOwner = nullptr;
}

std::size_t Runtime::routineCount() const {
    std::size_t n = 0;
    for (auto& r : routines_) n += !r->stopped && !r->finished;
    return n;
}

void Runtime::runRoutines(WaitKind phase) {
    // Routines started during this walk ran up to their first wait already; they wait for the next turn.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped || e.finished || e.running) continue;
        if (!e.owner.alive()) {
            e.stopped = true;
            continue;
        }
        auto& p = e.leaf.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                // The frame check keeps a wait begun earlier in this frame, say in update(), from
                // ending in it: begun in frame 7, it resumes in frame 8.
                ready = phase == WaitKind::NextFrame && frameCount_ > p.frame;
                break;
            case WaitKind::Seconds:
                // The tolerance absorbs rounding in the summed clock: a deadline of 1.7 is met at
                // 1.6999995 instead of a frame later.
                ready = phase == WaitKind::NextFrame && time_ >= p.until - 1e-6;
                break;
            case WaitKind::RealSeconds:
                ready = phase == WaitKind::NextFrame && unscaledTime_ >= p.until - 1e-6;
                break;
            case WaitKind::Until:
                ready = phase == WaitKind::NextFrame && (!p.condition || p.condition());
                break;
            case WaitKind::EndOfFrame:
                ready = phase == WaitKind::EndOfFrame;
                break;
            case WaitKind::FixedStep:
                ready = phase == WaitKind::FixedStep;
                break;
        }
        // The condition just called may have stopped this very routine, so the flag is read again.
        if (ready && !e.stopped) {
            p.wait = WaitKind::None;
            resumeRoutine(*routines_[i]);
        }
    }
    auto dead = [](const std::unique_ptr<RoutineEntry>& e) {
        return !e->running && (e->stopped || e->finished);
    };
    // Unlinking must come before the erase frees the entries, since neighbours in an owner's list
    // point at them.
    for (auto& e : routines_)
        if (dead(e)) {
            unlinkRoutine(*e);
            if (e->root) e->root.destroy();
            e->root = {};
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
}

// ---- Delayed calls ---------------------------------------------------------------------------------------

void Runtime::addInvoke(Component* owner, std::string method, float delay, float repeat) {
    Invoke inv;
    inv.owner.reset(owner);
    inv.method = std::move(method);
    // Due times are on the scaled clock, so delayed calls stand still while the time scale is 0. A
    // negative delay counts as 0.
    inv.due = time_ + std::max(0.0f, delay);
    inv.repeat = repeat;
    invokes_.push_back(std::move(inv));
}

// An empty method name matches all of the owner's calls. Entries are only flagged, so a method
// called by runInvokes may cancel calls without disturbing its walk.
void Runtime::cancelInvokes(const Component* owner, std::string_view method) {
    for (auto& inv : invokes_)
        if (inv.owner.object() == owner && (method.empty() || inv.method == method)) inv.cancelled = true;
}

bool Runtime::isInvoking(const Component* owner, std::string_view method) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner.object() == owner && (method.empty() || inv.method == method))
            return true;
    return false;
}

void Runtime::runInvokes() {
    // Calls added during the pass lie beyond n and wait for the next frame, even with no delay.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || invokes_[i].due > time_ + 1e-6) continue;
        auto* c = static_cast<Component*>(invokes_[i].owner.object());
        if (!c) {
            invokes_[i].cancelled = true;
            continue;
        }
        std::string method = invokes_[i].method;
        // Settled before the call, so the method can cancel its own repetition. The next due time
        // counts from the last one: due 1.0 with repeat 0.1 at time 1.35 fires once and becomes
        // 1.1, so late calls are made up one per frame.
        if (invokes_[i].repeat > 0)
            invokes_[i].due += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        // Like the platform, a delayed call reaches a disabled component but not an inactive object.
        if (!c->sceneObject().activeInHierarchy()) continue;
        if (!reflect::invokeMethod(*c, method, {}))
            Log::error("Invoke: '" + c->sceneObject().name() + "' has no method " + method);
    }
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return i.cancelled; }),
        invokes_.end());
}

// ---- Destruction -----------------------------------------------------------------------------------------

void Runtime::queueDestroy(Object* object, float delay) {
    destroys_.push_back({RefBase(object), time_ + std::max(0.0f, delay)});
}

void Runtime::runDestroys() {
    // Destruction may request more destruction; those run in this same pass.
    for (std::size_t i = 0; i < destroys_.size(); ++i) {
        if (destroys_[i].due > time_ + 1e-6) continue;
        Object* o = destroys_[i].object.object();
        // Emptied before the call because destroyNow may grow the vector; the empty reference also
        // marks the entry as done for the sweep below.
        destroys_[i].object.reset();
        if (o) o->destroyNow();
    }
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [](const PendingDestroy& d) { return !d.object.alive(); }),
                    destroys_.end());
}

// ---- Focus -----------------------------------------------------------------------------------------------

namespace {
// Gathers references first and calls afterwards, because a callback may destroy objects or change
// the tree. An inactive object is skipped with its whole subtree, and a component disabled by an
// earlier callback gets no call.
template <class Fn>
void forEachComponent(Scenes& scenes, Fn fn) {
    std::vector<RefBase> all;
    std::vector<SceneObject*> todo;
    for (Scene* s : scenes.loaded())
        for (SceneObject* r : s->rootObjects()) todo.push_back(r);
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) all.emplace_back(c.get());
        for (auto& ch : o->children()) todo.push_back(ch.get());
    }
    for (auto& r : all)
        if (auto* c = static_cast<Component*>(r.object()); c && c->isActiveAndEnabled()) fn(*c);
}
}  // namespace

void Runtime::sendFocus(bool focused) {
    forEachComponent(*scenes_, [focused](Component& c) { c.onApplicationFocus(focused); });
}

void Runtime::sendPause(bool paused) {
    forEachComponent(*scenes_, [paused](Component& c) { c.onApplicationPause(paused); });
}

// ---- Application -----------------------------------------------------------------------------------------

std::string Application::version() {
    return "1.0.0";
}

namespace {
std::string& dataPath() {
    static std::string p;
    return p;
}
}  // namespace

// Chosen on the first read and then kept, so later changes to the environment have no effect. Only
// builds the text and creates no folder.
const std::string& Application::persistentDataPath() {
    std::string& p = dataPath();
    if (p.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            p = std::string(xdg) + "/kestrova";
        else if (const char* home = std::getenv("HOME"); home && *home)
            p = std::string(home) + "/.local/share/kestrova";
        else
            p = "./kestrova-data";
    }
    return p;
}

// References handed out earlier by persistentDataPath() point to this same string, so their
// holders see the new path.
void Application::setPersistentDataPath(std::string path) {
    dataPath() = std::move(path);
}

}  // namespace engine
