/*
 * Runs state machines described by shared controllers and steps them together once a frame.
 * Enabling an animator resets its machine and lists it with the frame system; disabling takes it
 * off. A step enters the default state if none is current, tries transitions, advances the time,
 * fires the animation events passed, calls the state's behaviours and finally applies root motion.
 * Behaviours, event receivers and move listeners can switch state, disable the animator or destroy
 * it, so the code checks for this after such calls and stops early. The controller is only read;
 * parameter values and behaviour clones belong to the animator.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/reflect.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {

/// Steps every enabled animator of a runtime once a frame, after the updates and routines.
class AnimatorSystem {
public:
    static AnimatorSystem& get() {
        if (current_) return *current_;
        Runtime* rt = Runtime::instance();
        if (!rt) throw std::logic_error("Animator needs a running runtime");
        // It lives in the runtime's own hook, so it goes when the runtime goes.
        std::shared_ptr<AnimatorSystem> system(new AnimatorSystem());
        rt->addHook(FramePhase::AfterUpdate, [system, rt] { system->stepAll(rt->deltaTime()); });
        return *system;
    }
    // Unlike `get`, this never creates a system, so it suits teardown, where null simply means
    // there is no list to leave.
    static AnimatorSystem* find() { return current_; }
    ~AnimatorSystem() {
        // Animators that outlive the system are marked as unlisted, so their own destructors do
        // not use an old index on another system's list.
        for (Animator* a : animators_)
            if (a) a->slot_ = -1;
        if (current_ == this) current_ = nullptr;
    }

    // `slot_` is the animator's index in `animators_`, or -1 when it is not listed. That makes a
    // second add harmless and removal free of any search.
    void add(Animator& a) {
        if (a.slot_ >= 0) return;
        a.slot_ = static_cast<int>(animators_.size());
        animators_.push_back(&a);
    }
    void remove(Animator& a) {
        if (a.slot_ < 0) return;
        // The entry is blanked, not erased, because this may run in the middle of `stepAll`;
        // erasing would shift the later animators and make the walk skip one.
        animators_[a.slot_] = nullptr;
        a.slot_ = -1;
        holes_ = true;
    }

private:
    AnimatorSystem() { current_ = this; }
    void stepAll(float dt) {
        // Animators enabled during the walk start next frame.
        const std::size_t n = animators_.size();
        // Walks by index because a step may enable another animator, and the resulting push_back
        // can reallocate the vector.
        for (std::size_t i = 0; i < n; ++i)
            if (Animator* a = animators_[i]) a->step(dt);
        if (!holes_) return;
        // Closes the gaps once the walk is over and rewrites the slots to match: [A, null, B]
        // becomes [A, B], with B's slot going from 2 to 1.
        std::size_t w = 0;
        for (Animator* a : animators_)
            if (a) {
                a->slot_ = static_cast<int>(w);
                animators_[w++] = a;
            }
        animators_.resize(w);
        holes_ = false;
    }

    static AnimatorSystem* current_;
    std::vector<Animator*> animators_;
    bool holes_ = false;
};

AnimatorSystem* AnimatorSystem::current_ = nullptr;

// ---- Animator ------------------------------------------------------------------------------------------

Animator::Animator(const Animator& other)
    : Component(other),
      applyRootMotion(other.applyRootMotion),
      controller_(other.controller_),
      speed_(other.speed_) {
    // The copy shares the controller but gets its own default parameter values and behaviour
    // clones, and starts with no current state.
    resetMachine();
}

Animator::~Animator() {
    if (slot_ >= 0)
        if (AnimatorSystem* s = AnimatorSystem::find()) s->remove(*this);
}

void Animator::onEnable() {
    // Enabling again starts afresh: parameters return to their defaults and the next step enters
    // the default state.
    resetMachine();
    rootPosition_ = transform().position();
    AnimatorSystem::get().add(*this);
}

void Animator::onDisable() {
    if (AnimatorSystem* s = AnimatorSystem::find()) s->remove(*this);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Indices and values of the previous controller mean nothing in the new one, so the machine is
    // rebuilt. The state being left gets no `onStateExit`.
    resetMachine();
}

// Keeps `values_` parallel to the controller's parameters and `behaviours_` parallel to its
// states, so one index serves both sides. A `state_` of -1 means that no state has been entered
// yet.
void Animator::resetMachine() {
    values_.clear();
    behaviours_.clear();
    state_ = -1;
    time_ = 0;
    if (!controller_) return;
    for (auto& p : controller_->parameters) values_.push_back({p.defaultBool, p.defaultInt});
    for (auto& s : controller_->states) {
        // A list is added even for a state without behaviours, to keep the indices aligned.
        // Cloning keeps one animator's behaviour data apart from that of others using the same
        // controller.
        auto& list = behaviours_.emplace_back();
        for (auto& b : s.behaviours)
            if (b) list.push_back(b->clone());
    }
}

// Finds a parameter by name and type. The first one with the name decides: if its type differs,
// the search ends with a warning naming the calling method and the result is -1, which the setters
// ignore and the getters turn into false or 0.
int Animator::parameterIndex(std::string_view name, AnimatorParameterType type, const char* use) const {
    if (controller_) {
        auto& params = controller_->parameters;
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (params[i].name != name) continue;
            if (params[i].type == type) return static_cast<int>(i);
            break;
        }
    }
    Log::warning("Animator on '" + owner() + "': " + use + " '" + std::string(name) +
                 "' is no parameter of that type");
    return -1;
}

// The flag stays set until a transition that names the trigger is taken, `resetTrigger` clears it
// or the machine is reset.
void Animator::setTrigger(std::string_view name) {
    if (int i = parameterIndex(name, AnimatorParameterType::Trigger, "setTrigger"); i >= 0)
        values_[i].flag = true;
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = parameterIndex(name, AnimatorParameterType::Trigger, "resetTrigger"); i >= 0)
        values_[i].flag = false;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameterIndex(name, AnimatorParameterType::Bool, "setBool"); i >= 0) values_[i].flag = value;
}

bool Animator::getBool(std::string_view name) const {
    int i = parameterIndex(name, AnimatorParameterType::Bool, "getBool");
    return i >= 0 && values_[i].flag;
}

void Animator::setInteger(std::string_view name, int value) {
    if (int i = parameterIndex(name, AnimatorParameterType::Int, "setInteger"); i >= 0)
        values_[i].number = value;
}

int Animator::getInteger(std::string_view name) const {
    int i = parameterIndex(name, AnimatorParameterType::Int, "getInteger");
    return i >= 0 ? values_[i].number : 0;
}

bool Animator::hasState(std::string_view name) const {
    if (!controller_) return false;
    return std::any_of(controller_->states.begin(), controller_->states.end(),
                       [&](const AnimatorState& s) { return s.name == name; });
}

AnimatorStateInfo Animator::infoOf(int state, float time) const {
    AnimatorStateInfo info;
    if (!controller_ || state < 0) return info;
    const AnimatorState& s = controller_->states[state];
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    // Not wrapped for loops: 5 seconds into a state of length 2 gives 2.5. A state without length
    // counts as finished, 1, as soon as any time has passed.
    info.normalizedTime = s.length > 0 ? time / s.length : (time > 0 ? 1.0f : 0.0f);
    return info;
}

AnimatorStateInfo Animator::currentStateInfo() const {
    return infoOf(state_, time_);
}

std::string Animator::owner() const {
    return isActiveAndEnabled() ? sceneObject().name() : name();
}

// Exit callbacks run while the old state is still current, then state and time change together,
// then the enter callbacks run. The state index must be valid, as it is used unchecked.
void Animator::enter(int state, float time) {
    Ref<Animator> self(this);
    if (state_ >= 0) {
        const int leaving = state_;
        AnimatorStateInfo info = infoOf(leaving, time_);
        for (std::size_t i = 0; i < behaviours_[leaving].size(); ++i) {
            behaviours_[leaving][i]->onStateExit(*this, info, 0);
            if (!self || state_ != leaving) return;  // the behaviour switched states itself
        }
    }
    state_ = state;
    time_ = time;
    AnimatorStateInfo info = infoOf(state, time);
    for (std::size_t i = 0; i < behaviours_[state].size(); ++i) {
        behaviours_[state][i]->onStateEnter(*this, info, 0);
        // A behaviour that moved on to another state has already had that state entered by a
        // nested call, so the remaining enter callbacks of this one are dropped.
        if (!self || state_ != state) return;
    }
}

bool Animator::play(std::string_view name, float normalizedTime) {
    if (!controller_) return false;
    auto& states = controller_->states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            // The start is a fraction of the state's length: 0.5 in a state of length 2 starts at
            // 1 second, and negative values start at 0.
            enter(static_cast<int>(i), std::max(0.0f, normalizedTime) * states[i].length);
            return true;
        }
    Log::warning("Animator on '" + owner() + "': no state '" + std::string(name) + "' to play");
    return false;
}

// All conditions must hold, along with the exit time if there is one. A transition with neither
// never fires by itself.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    if (t.conditions.empty() && !t.hasExitTime) return false;
    // Compares unwrapped time, so an exit time of 0.75 in a state of length 2 is met from 1.5
    // seconds on, through later loops as well.
    if (t.hasExitTime && infoOf(state_, time_).normalizedTime < t.exitTime) return false;
    auto& params = controller_->parameters;
    for (auto& c : t.conditions) {
        auto it = std::find_if(params.begin(), params.end(),
                               [&](const AnimatorParameter& p) { return p.name == c.parameter; });
        // A condition on an unknown parameter blocks the transition.
        if (it == params.end()) return false;
        const Value& v = values_[it - params.begin()];
        bool ok = false;
        // A mode that does not fit the parameter's type leaves `ok` false: `If` accepts bools and
        // triggers, `IfNot` bools alone, and the comparisons need an int.
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = it->type != AnimatorParameterType::Int && v.flag;
                break;
            case AnimatorConditionMode::IfNot:
                ok = it->type == AnimatorParameterType::Bool && !v.flag;
                break;
            case AnimatorConditionMode::Greater:
                ok = it->type == AnimatorParameterType::Int && v.number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = it->type == AnimatorParameterType::Int && v.number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = it->type == AnimatorParameterType::Int && v.number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = it->type == AnimatorParameterType::Int && v.number != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition. Those from any state come before the current state's own, and
// within a list the first that holds and has an existing destination wins. A state must be
// current, which `step` ensures first.
bool Animator::tryTransitions() {
    auto take = [this](const std::vector<AnimatorTransition>& list) {
        for (auto& t : list) {
            if (!conditionsHold(t)) continue;
            auto& states = controller_->states;
            auto dest = std::find_if(states.begin(), states.end(),
                                     [&](const AnimatorState& s) { return s.name == t.destination; });
            if (dest == states.end()) continue;
            // Uses up just the triggers this transition names. Clearing them before `enter` means
            // that a trigger set again by a behaviour's callback survives for a later transition.
            for (auto& c : t.conditions) {
                auto& params = controller_->parameters;
                for (std::size_t i = 0; i < params.size(); ++i)
                    if (params[i].name == c.parameter && params[i].type == AnimatorParameterType::Trigger)
                        values_[i].flag = false;
            }
            enter(static_cast<int>(dest - states.begin()), 0);
            return true;
        }
        return false;
    };
    const int from = state_;
    return take(controller_->anyStateTransitions) || take(controller_->states[from].transitions);
}

// Calls the method named by the event on the object's components, at most one per component. Every
// live component with a match receives it, unless a handler destroys the animator or deactivates
// the object.
void Animator::relay(const AnimationEvent& e) {
    bool received = false;
    SceneObject& obj = sceneObject();
    Ref<Animator> self(this);
    // The size and the component are read afresh on each pass, since a handler may add components.
    for (std::size_t i = 0; i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        if (!c->alive()) continue;
        const reflect::Type* type = reflect::Registry::typeOf(*c);
        if (!type) continue;
        // The method of that name taking the event record, else a string, an int or a float (first
        // found of each, this type before its bases), else one taking nothing.
        const reflect::Method* best = nullptr;
        // A lower rank is better and 5 means no usable match. With the strict comparison below, a
        // base method taking a string (1) beats a derived one taking a float (3), while at equal
        // rank the derived one stays.
        int bestRank = 5;
        for (const reflect::Type* t = type; t; t = t->base())
            for (auto& m : t->ownMethods()) {
                if (m.name != e.functionName || m.arity != 1) continue;
                const std::type_index p = m.parameters[0];
                const int rank = p == typeid(AnimationEvent) ? 0
                                 : p == typeid(std::string)  ? 1
                                 : p == typeid(int)          ? 2
                                 : p == typeid(float)        ? 3
                                                             : 5;
                if (rank < bestRank) {
                    best = &m;
                    bestRank = rank;
                }
            }
        std::any argument;
        switch (bestRank) {
            case 0:
                argument = e;
                break;
            case 1:
                argument = e.stringParameter;
                break;
            case 2:
                argument = e.intParameter;
                break;
            case 3:
                argument = e.floatParameter;
                break;
            default:
                break;
        }
        // With no one-parameter match `argument` is still empty, so the method without parameters
        // is called with an empty list.
        if (!best) best = type->method(e.functionName, 0);
        if (!best) continue;
        received = true;
        // The method may come from a base type, so the pointer is converted to the type that
        // declares it before the call.
        void* target = type->castTo(type->fromObject(c), *best->declaringType);
        if (!target) continue;
        std::vector<std::any> args;
        if (argument.has_value()) args.push_back(std::move(argument));
        try {
            best->invoke(target, args);
        } catch (const reflect::ReflectError& err) {
            // A reflection error is logged and the other components still get the event; it also
            // counts as received, so the warning below does not follow.
            Log::error("Animator on '" + obj.name() + "': animation event " + e.functionName + ": " +
                       err.what());
        }
        if (!self || !obj.activeInHierarchy()) return;
    }
    if (!received)
        Log::warning("Animator on '" + obj.name() + "': animation event '" + e.functionName +
                     "' has no receiver");
}

// Fires the events with `from` <= time < `to`. An event exactly at `to` is left for the next step,
// which begins there, so it does not fire twice.
void Animator::fireEvents(float from, float to) {
    const AnimatorState& s = controller_->states[state_];
    if (s.events.empty() || !(to > from)) return;
    const int playing = state_;
    Ref<Animator> self(this);
    // Events in time order within each play-through passed.
    std::vector<const AnimationEvent*> order;
    for (auto& e : s.events) order.push_back(&e);
    // Sorts pointers because the controller is shared and const. Events at the same time keep
    // their listed order.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->time < b->time; });
    const bool loop = s.loop && s.length > 0;
    // For a looping state of length 2 with an event at 0.5, going from 1.9 to 2.6 starts in cycle
    // 0, where 0.5 is already past. Cycle 1 puts the event at 2.5 and fires it, and cycle 2 starts
    // at 4, beyond the range.
    double cycle = loop ? std::floor(from / s.length) : 0;
    // The guard caps the play-throughs handled in one call, so a tiny length with a large time
    // step cannot hold up the frame without end.
    for (int guard = 0; guard < 10000; ++guard, ++cycle) {
        const double base = loop ? cycle * s.length : 0;
        if (base >= to) break;
        for (auto* e : order) {
            const double at = base + e->time;
            if (at < from || at >= to) continue;
            relay(*e);
            // The remaining events belong to a state that is no longer playing, or to an animator
            // that is gone or disabled.
            if (!self || !isActiveAndEnabled() || state_ != playing) return;
        }
        if (!loop) break;
    }
}

void Animator::step(float dt) {
    if (!controller_ || controller_->states.empty()) return;
    Ref<Animator> self(this);
    if (state_ < 0) {
        // Falls back to the first state when the controller's default name matches none.
        int first = 0;
        auto& states = controller_->states;
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].name == controller_->defaultState) first = static_cast<int>(i);
        enter(first, 0);
        if (!self || !isActiveAndEnabled()) return;
    }
    // Conditions see the time reached in the previous step. A state entered here is advanced by
    // this frame's time right away.
    tryTransitions();
    if (!self || !isActiveAndEnabled() || state_ < 0) return;
    const int playing = state_;
    const float before = time_;
    // Negative frame times and state speeds count as 0. With a `dt` of 0.1, an animator speed of 2
    // and a state speed of 0.5, the state advances by 0.1.
    time_ += std::max(0.0f, dt) * speed_ * std::max(0.0f, controller_->states[playing].speed);
    fireEvents(before, time_);
    if (!self || !isActiveAndEnabled() || state_ != playing) return;
    // Taken after the advance, so the update and move callbacks see the new time.
    AnimatorStateInfo info = currentStateInfo();
    for (std::size_t i = 0; i < behaviours_[playing].size(); ++i) {
        behaviours_[playing][i]->onStateUpdate(*this, info, 0);
        if (!self || !isActiveAndEnabled() || state_ != playing) return;
    }
    // A separate loop, so all update callbacks of the state have run before the first move
    // callback.
    for (std::size_t i = 0; i < behaviours_[playing].size(); ++i) {
        behaviours_[playing][i]->onStateMove(*this, info, 0);
        if (!self || !isActiveAndEnabled() || state_ != playing) return;
    }
    // Reached only if the same state played through the whole step; a switch by an event or
    // behaviour skips root motion for this frame.
    moveRoot(playing, time_ - before);
}

// Turns the state's root velocity, given in the object's own axes, into a target position.
// `advanced` is state time with the speeds applied, so a velocity of 2 over 0.5 moves the root by
// 1.
void Animator::moveRoot(int state, float advanced) {
    Transform& t = transform();
    rootPosition_ = t.position() + t.rotation() * (controller_->states[state].rootVelocity * advanced);
    Ref<Animator> self(this);
    bool taken = false;
    // By index: a listener may add components to the object.
    for (std::size_t i = 0; i < sceneObject().components().size(); ++i) {
        Component* c = sceneObject().components()[i].get();
        auto* listener = dynamic_cast<AnimatorMoveListener*>(c);
        if (!listener || !c->alive()) continue;
        // One live listener is enough to take over the movement: the position is then not set
        // here, even with `applyRootMotion` on.
        taken = true;
        listener->onAnimatorMove(*this);
        // A listener may have destroyed the animator, after which its members must not be touched.
        if (!self) return;
    }
    if (!taken && applyRootMotion) t.setPosition(rootPosition_);
}

}  // namespace engine
