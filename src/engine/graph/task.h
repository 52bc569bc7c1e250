// Tasks: the leaves of behaviour trees. An action task does something over one or more ticks and ends with
// success or failure; a condition task answers true or false when checked. Game tasks derive from these,
// override the `on...` callbacks and register by name (see registry.h).
#pragma once
#include <memory>
#include <string>

#include "engine/graph/graph.h"

namespace engine::graph {

/// What a tree node (or an action) reports after a tick.
enum class Status { Failure, Success, Running, Resting };

class Task : public GraphElement {
public:
    /// `onInit` reported an error (it was logged).
    bool initFailed() const { return initFailed_; }

protected:
    Task() = default;
    /// A copy is initialised again in its own graph.
    Task(const Task& other) : GraphElement(other) {}

    /// Runs once, before the task's first use in a running graph; a non-empty text is an error (logged, and
    /// the task then fails whenever it runs).
    virtual std::string onInit() { return {}; }

private:
    friend class Graph;
    void initialise();

    bool initialised_ = false, initFailed_ = false;
};

class ActionTask : public Task {
public:
    /// Runs one tick: starts the action when idle (`onExecute`), else advances it (`onUpdate`). Returns
    /// Running until it ends.
    Status execute();
    /// Interrupts a running action (`onStop`).
    void stop();
    /// Holds a running action until its next tick (`onPause`).
    void pause();
    bool isRunning() const { return running_; }
    bool isPaused() const { return paused_; }
    /// Seconds the action has been running, in the graph's time.
    float elapsedTime() const { return elapsed_; }

protected:
    ActionTask() = default;
    ActionTask(const ActionTask& other) : Task(other) {}

    /// The action starts.
    virtual void onExecute() {}
    /// Every later tick while it runs.
    virtual void onUpdate() {}
    /// It stops running: ended by `endAction` or interrupted.
    virtual void onStop() {}
    /// The graph pauses while the action runs.
    virtual void onPause() {}
    /// Ends the action; callable from the callbacks or from an event handler between ticks (the tree then
    /// sees the result at its next tick).
    void endAction(bool success = true);

private:
    bool running_ = false, paused_ = false, ended_ = false, success_ = false;
    float elapsed_ = 0;
};

class ConditionTask : public Task {
public:
    /// The answer, turned round when `invert` is set.
    bool check() {
        if (trueOnce_) {
            trueOnce_ = false;
            return !invert && !initFailed();
        }
        return !initFailed() && onCheck() != invert;
    }
    /// Authored as "invert".
    bool invert = false;

protected:
    ConditionTask() = default;
    ConditionTask(const ConditionTask& other) : Task(other), invert(other.invert) {}

    virtual bool onCheck() = 0;
    /// Makes the next check answer true once, whatever `onCheck` says (for conditions fed by events).
    void reportTrueOnce() { trueOnce_ = true; }

private:
    friend class Graph;
    bool trueOnce_ = false;
};

}  // namespace engine::graph
