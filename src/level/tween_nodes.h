// Graph nodes that animate objects through the tween runner: punches and shakes of position, rotation and
// scale, colour and number tweens, moves along waypoints and to a position, and the behaviour-tree task that
// punches its agent's scale. A "transform" input left empty means the graph's own object. Every tween a node
// started dies when the node is broken or its graph ends, however often the node was entered.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/graph/flow_graph.h"
#include "engine/graph/param.h"
#include "engine/graph/task.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_effects.h"

namespace VexaEngine::Space {

/// The callback `TweenPosition` calls when its move begins, with the moved object.
using NodeEventSceneObject = std::function<void(engine::SceneObject*)>;
using SceneObjectInput = engine::Ref<engine::SceneObject>;

/// What the tween nodes share: the tweens they started, killed on a break.
template <class... Args>
class TweenNode : public engine::graph::LatentAction<Args...> {
public:
    /// The tween started last.
    engine::Ref<engine::Tween> tween;

    ~TweenNode() override { killAll(); }

protected:
    explicit TweenNode(std::array<engine::graph::PortName, sizeof...(Args)> names)
        : engine::graph::LatentAction<Args...>(std::move(names)) {
        this->breakWhenIdle();
    }
    TweenNode(const TweenNode& other) : engine::graph::LatentAction<Args...>(other) {}

    /// Keeps `t` as the node's tween (and among those a break kills).
    engine::Tween& keep(engine::Tween& t) {
        std::erase_if(started_, [](const engine::Ref<engine::Tween>& r) { return !r; });
        tween = &t;
        started_.emplace_back(&t);
        return t;
    }
    void killAll() {
        for (auto& r : started_)
            if (engine::Tween* t = r.get()) t->kill(false);
        started_.clear();
    }
    void onBreak() override { killAll(); }
    /// The object to animate: the input's, else the graph's own.
    engine::SceneObject* objectOf(const SceneObjectInput& input) const {
        if (input) return input.get();
        return this->agentObject();
    }

private:
    std::vector<engine::Ref<engine::Tween>> started_;
};

using PunchArgs = TweenNode<SceneObjectInput, engine::Vector3, float, engine::Ease, int>;

/// What a transform tween node animates, and how.
enum class TransformTweenKind {
    PunchPosition,
    PunchRotation,
    PunchScale,
    ShakePosition,
    ShakeRotation,
    ShakeScale
};

/// Latent: a punch ("punch", elasticity 1, no snapping) or shake ("strength" per axis, randomness 90, no
/// snapping, fading out) of the local position, rotation (degrees) or scale; goes on when it is over.
template <TransformTweenKind Kind>
class TransformTweenNode : public PunchArgs {
public:
    static constexpr bool IsPunch = Kind == TransformTweenKind::PunchPosition ||
                                    Kind == TransformTweenKind::PunchRotation ||
                                    Kind == TransformTweenKind::PunchScale;
    TransformTweenNode()
        : PunchArgs({"transform", IsPunch ? "punch" : "strength", "duration", "easeType", "vibrato"}) {}

protected:
    engine::graph::Steps invoke(SceneObjectInput transform, engine::Vector3 amount, float duration,
                                engine::Ease easeType, int vibrato) override;
};

using PunchPosition = TransformTweenNode<TransformTweenKind::PunchPosition>;
using PunchRotation = TransformTweenNode<TransformTweenKind::PunchRotation>;
using PunchScale = TransformTweenNode<TransformTweenKind::PunchScale>;
using ShakePosition = TransformTweenNode<TransformTweenKind::ShakePosition>;
using ShakeRotation = TransformTweenNode<TransformTweenKind::ShakeRotation>;
using ShakeScale = TransformTweenNode<TransformTweenKind::ShakeScale>;

using ColorArgs = TweenNode<engine::Color, engine::Color, float, engine::Ease>;

/// Latent: value out "value" (colour) goes from "from" to "to"; goes on when it is there.
class TweenColor : public ColorArgs {
public:
    engine::Color value;
    TweenColor() : ColorArgs({"from", "to", "duration", "easeType"}) {}
    TweenColor(const TweenColor& other) : ColorArgs(other), value(other.value) {}
    void registerPorts() override;

protected:
    engine::graph::Steps invoke(engine::Color from, engine::Color to, float duration,
                                engine::Ease easeType) override;
};

using FloatArgs = TweenNode<float, float, float, engine::Ease, SceneObjectInput, bool>;

/// Latent: value out "value" goes from "from" to "to", value out "target" is "pTarget". With "wait" it goes
/// on when the value is there, without it one frame later while the value keeps moving (a break then
/// leaves it moving).
class TweenFloat : public FloatArgs {
public:
    float value = 0;
    SceneObjectInput target;
    bool _wait = false;
    TweenFloat() : FloatArgs({"from", "to", "duration", "easeType", "pTarget", "wait"}) {}
    TweenFloat(const TweenFloat& other) : FloatArgs(other), value(other.value), _wait(other._wait) {}
    void registerPorts() override;

protected:
    engine::graph::Steps invoke(float from, float to, float duration, engine::Ease easeType,
                                SceneObjectInput pTarget, bool wait) override;
    void onBreak() override;
};

using PathArgs = TweenNode<SceneObjectInput, std::vector<engine::Vector3>, float, engine::Ease,
                           engine::PathType, engine::PathMode>;

/// Latent: moves the world position through "waypoints" (path resolution 10); goes on at the end.
class TweenPath : public PathArgs {
public:
    TweenPath() : PathArgs({"transform", "waypoints", "duration", "easeType", "pathType", "pathMode"}) {}

protected:
    engine::graph::Steps invoke(SceneObjectInput transform, std::vector<engine::Vector3> waypoints,
                                float duration, engine::Ease easeType, engine::PathType pathType,
                                engine::PathMode pathMode) override;
};

using PositionArgs = TweenNode<SceneObjectInput, engine::Vector3, float, engine::Ease, bool, bool, bool, bool,
                               float, NodeEventSceneObject>;

/// Latent: after "delay" seconds calls "onStart" with the object, then moves it to "position" (local with
/// "islocal", by that offset with "relative"); with "isFrom" it first jumps to "position" and moves back to
/// where it was. With "waitingQueue" it goes on when the move is over, else at once.
class TweenPosition : public PositionArgs {
public:
    TweenPosition()
        : PositionArgs({"transform", "position", "duration", "easeType", "relative", "isFrom", "islocal",
                        "waitingQueue", "delay", "onStart"}) {}

protected:
    engine::graph::Steps invoke(SceneObjectInput transform, engine::Vector3 position, float duration,
                                engine::Ease easeType, bool relative, bool isFrom, bool islocal,
                                bool waitingQueue, float delay, NodeEventSceneObject onStart) override;
};

/// Punches its agent's scale by "ammount" after "delay" over "duration"; with `waitActionFinish` it runs
/// until the punch is over, and stopping it kills the punch.
class TweenPunchScale : public engine::graph::ActionTask {
public:
    engine::graph::Param<engine::Vector3> ammount;
    engine::graph::Param<float> delay{0.0f};
    engine::graph::Param<float> duration{0.5f};
    engine::Ease easeType = engine::Ease::Linear;
    int vibrato = 10;
    float elasticity = 1;
    bool waitActionFinish = true;
    /// The identifier of the running punch.
    std::string id;

    TweenPunchScale() = default;
    TweenPunchScale(const TweenPunchScale& other)
        : ActionTask(other),
          ammount(other.ammount),
          delay(other.delay),
          duration(other.duration),
          easeType(other.easeType),
          vibrato(other.vibrato),
          elasticity(other.elasticity),
          waitActionFinish(other.waitActionFinish) {}
    /// The caption in a tree view.
    std::string info() const;

protected:
    void onExecute() override;
    void onUpdate() override;
    void onStop() override;
};

/// Registers the tween nodes, the task and the tween enumerations with the graph reader (once).
void registerTweenNodes();

}  // namespace VexaEngine::Space
