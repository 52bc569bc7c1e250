// The animator: a state machine of timed states driven by named triggers and bool and int parameters.
// Every frame, after the updates and routines, each enabled animator takes at most one transition, moves
// its current state on by the scaled frame time, relays the animation events it passes to the components
// of its object by name, and calls the state's behaviours. The states are plain data, set from code or
// content; an animator starts over in its default state, with default parameters, each time it is enabled.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/scene_object.h"

namespace engine {

class Animator;

/// An event on a state's timeline. When the state passes `time` (seconds from its start), the method
/// `functionName` is called on every component of the animator's object that has it: with this record,
/// or with its string, int or float parameter, or with nothing, as the method takes.
struct AnimationEvent {
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
    float time = 0;
};

enum class AnimatorParameterType { Bool, Int, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultBool = false;
    int defaultInt = 0;
};

enum class AnimatorConditionMode {
    If,        // the trigger is set, or the bool is true
    IfNot,     // the bool is false
    Greater,   // the int is above the threshold
    Less,      // the int is below the threshold
    Equals,    // the int equals the threshold
    NotEqual,  // the int differs from the threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int threshold = 0;
};

struct AnimatorTransition {
    /// Name of the state it leads to (the state itself starts it over).
    std::string destination;
    /// All must hold; the triggers among them are used up when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    /// Also waits until the state's normalised time reaches `exitTime`. A transition with neither
    /// conditions nor an exit time is never taken.
    bool hasExitTime = false;
    float exitTime = 1;
};

/// The current state as behaviours and callers see it.
struct AnimatorStateInfo {
    std::string name;
    /// Seconds of one play-through.
    float length = 0;
    /// Play-throughs so far: 0 at the start, 1 at the end of the first; keeps growing past 1.
    float normalizedTime = 0;
    bool loop = false;
    bool isName(std::string_view n) const { return name == n; }
};

/// Code attached to a state. Each animator works on its own copy (made by `clone`).
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual std::unique_ptr<StateBehaviour> clone() const = 0;
    /// The state has just been entered (its time is where it starts).
    virtual void onStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    /// Every frame in the state, after its time moved on and its events went out.
    virtual void onStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    /// Every frame in the state, after `onStateUpdate`: the motion step.
    virtual void onStateMove(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    /// The state is being left (its info is as it was last).
    virtual void onStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

/// Base for behaviours whose copy is a plain copy.
template <class T>
class StateBehaviourOf : public StateBehaviour {
public:
    std::unique_ptr<StateBehaviour> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

struct AnimatorState {
    std::string name;
    /// Seconds of one play-through.
    float length = 1;
    bool loop = false;
    /// Multiplies the animator's speed in this state.
    float speed = 1;
    std::vector<AnimationEvent> events;
    std::vector<AnimatorTransition> transitions;
    /// Root motion: how far the state moves its object per second of its time, in the object's local axes.
    Vector3 rootVelocity;
    /// Patterns copied into each animator.
    std::vector<std::shared_ptr<const StateBehaviour>> behaviours;
};

/// A state machine as data, shared by every animator that plays it.
struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    /// Empty: the first state.
    std::string defaultState;
    /// Tried from whatever state is playing, before that state's own transitions.
    std::vector<AnimatorTransition> anyStateTransitions;
};

/// A component that takes the animator's root motion itself. After each step of the animator on its object,
/// every such component is called; while one exists the animator does not move the object.
class AnimatorMoveListener {
public:
    virtual ~AnimatorMoveListener() = default;
    virtual void onAnimatorMove(Animator& animator) = 0;
};

class Animator : public Component {
public:
    Animator() = default;
    /// A copy plays the same controller, from the start.
    Animator(const Animator& other);
    ~Animator() override;

    /// Starts over with `controller` in its default state.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    /// Unknown names and parameters of another type are reported and change nothing.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    bool hasState(std::string_view name) const;

    /// Switches to the named state at once, `normalizedTime` into it; false (and no change) when unknown.
    bool play(std::string_view state, float normalizedTime = 0);
    /// The playing state; empty name before the first frame or without a controller.
    AnimatorStateInfo currentStateInfo() const;
    /// Multiplies the frame time; 1 by default, never below 0.
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }

    /// Moves the machine on by `dt` seconds, as the runtime does every frame with the scaled frame time.
    void step(float dt);

    /// The animator moves its object by the state's root motion itself (unless a listener takes it).
    bool applyRootMotion = true;
    /// World position the root motion of the last step leads to (the object's position before any step).
    Vector3 rootPosition() const { return rootPosition_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct Value {
        bool flag = false;
        int number = 0;
    };
    int parameterIndex(std::string_view name, AnimatorParameterType type, const char* use) const;
    void resetMachine();
    std::string owner() const;
    void enter(int state, float time);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool tryTransitions();
    void relay(const AnimationEvent& e);
    void fireEvents(float from, float to);
    AnimatorStateInfo infoOf(int state, float time) const;
    void moveRoot(int state, float advanced);

    std::shared_ptr<const AnimatorController> controller_;
    friend void registerAnimatorTypes();
    std::vector<Value> values_;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;
    int state_ = -1;
    float time_ = 0;
    float speed_ = 1;
    Vector3 rootPosition_;
    int slot_ = -1;
    friend class AnimatorSystem;
};

/// Registers the animator with the content reader: its "controller" is written in place as
/// {"parameters": [{"name", "type"}], "defaultState", "states": [{"name", "length", "loop", "speed",
/// "events": [{"functionName", "stringParameter", "time"}], "transitions": [{"destination", "conditions":
/// [{"parameter", "mode", "threshold"}], "hasExitTime", "exitTime"}]}], "anyStateTransitions": [...]}.
void registerAnimatorTypes();

}  // namespace engine
