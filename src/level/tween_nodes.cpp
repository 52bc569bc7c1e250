/*
 * Runs tweens from graph nodes and keeps each node's coroutine waiting until its tween dies. An
 * invoke builds the tween, hands it to keep so that a break can reach it, sets the ease and then
 * polls a flag that the tween's kill callback clears. Completion and a break therefore leave the
 * loop by the same path. The behaviour-tree task works differently: it finds its punch by id and
 * measures the elapsed time itself. Registration at the end makes the nodes, the task and their
 * value types available by name.
 */
#include "level/tween_nodes.h"

#include <memory>

#include "engine/graph/registry.h"
#include "engine/graph/values.h"
#include "engine/util/errors.h"
#include "engine/util/guid.h"

namespace VexaEngine::Space {

using engine::graph::nextStep;
using engine::graph::Steps;

namespace {
/// Set while the tween runs; cleared when it dies, whether it completed or its object went away.
std::shared_ptr<bool> runningFlag(engine::Tween& t) {
    // The flag lives on the heap because the callback and the coroutine frame share it, and either
    // may be destroyed before the other.
    auto running = std::make_shared<bool>(true);
    t.onKill([running] { *running = false; });
    return running;
}
}  // namespace

// One body serves the six kinds, with Kind choosing the effect at compile time. A missing object
// ends the node at once, without a tween.
template <TransformTweenKind Kind>
Steps TransformTweenNode<Kind>::invoke(SceneObjectInput transform, engine::Vector3 amount, float duration,
                                       engine::Ease easeType, int vibrato) {
    engine::SceneObject* o = objectOf(transform);
    if (!o) co_return;
    engine::Transform& tr = o->transform();
    // Only the branch for Kind is compiled in. A new kind needs its own branch here, since
    // reaching the end of the lambda without returning a reference is undefined behaviour.
    auto make = [&]() -> engine::Tween& {
        using K = TransformTweenKind;
        if constexpr (Kind == K::PunchPosition)
            return engine::punchPosition(tr, amount, duration, vibrato, 1, false);
        if constexpr (Kind == K::PunchRotation)
            return engine::punchRotation(tr, amount, duration, vibrato, 1);
        if constexpr (Kind == K::PunchScale) return engine::punchScale(tr, amount, duration, vibrato, 1);
        // The shakes take the duration before the amount, while the punches above take the amount
        // first.
        if constexpr (Kind == K::ShakePosition)
            return engine::shakePosition(tr, duration, amount, vibrato, 90, false, true);
        if constexpr (Kind == K::ShakeRotation)
            return engine::shakeRotation(tr, duration, amount, vibrato, 90, true);
        if constexpr (Kind == K::ShakeScale)
            return engine::shakeScale(tr, duration, amount, vibrato, 90, true);
    };
    // The tween is kept before the first wait, so a break during the wait kills it, which clears
    // the flag.
    engine::Tween& t = keep(make());
    t.setEase(easeType);
    auto running = runningFlag(t);
    while (*running) co_await nextStep();
}

// The body of invoke is only visible in this source file, so each kind needs an explicit
// instantiation here; without it, other files that use the kind would not link.
template class TransformTweenNode<TransformTweenKind::PunchPosition>;
template class TransformTweenNode<TransformTweenKind::PunchRotation>;
template class TransformTweenNode<TransformTweenKind::PunchScale>;
template class TransformTweenNode<TransformTweenKind::ShakePosition>;
template class TransformTweenNode<TransformTweenKind::ShakeRotation>;
template class TransformTweenNode<TransformTweenKind::ShakeScale>;

void TweenColor::registerPorts() {
    ColorArgs::registerPorts();
    // The port reads the member when it is asked, so a graph that pulls it during the tween sees
    // the current colour.
    addValueOutput<engine::Color>("value", [this] { return value; });
}

Steps TweenColor::invoke(engine::Color from, engine::Color to, float duration, engine::Ease easeType) {
    // The tween is given no start value, only a getter that reads this member, so the start colour
    // must be stored first.
    value = from;
    // Getter and setter hold a bare `this`. Keeping the tween lets the base destructor kill it, so
    // the setter cannot run on a destroyed node.
    engine::Tween& t = keep(
        engine::Tweens::to([this] { return value; }, [this](engine::Color c) { value = c; }, to, duration));
    t.setEase(easeType);
    auto running = runningFlag(t);
    while (*running) co_await nextStep();
}

void TweenFloat::registerPorts() {
    FloatArgs::registerPorts();
    addValueOutput<float>("value", [this] { return value; });
    addValueOutput<SceneObjectInput>("target", [this] { return target; });
}

// Going from 2 to 5, `value` becomes 2 here and the setter then carries it to 5. Both outputs are
// set before the first wait, so whatever follows the node finds them filled.
Steps TweenFloat::invoke(float from, float to, float duration, engine::Ease easeType,
                         SceneObjectInput pTarget, bool wait) {
    value = from;
    target = pTarget;
    engine::Tween& t =
        keep(engine::Tweens::to([this] { return value; }, [this](float v) { value = v; }, to, duration));
    t.setEase(easeType);
    t.play();
    // Stored because onBreak receives no arguments and has to know which mode the node was entered
    // in.
    _wait = wait;
    auto running = runningFlag(t);
    // Without waiting, the coroutine ends after one step, but the tween stays in the node's list
    // and goes on writing `value`.
    if (!wait) {
        co_await nextStep();
        co_return;
    }
    while (*running) co_await nextStep();
}

// Skipping the base call leaves the tweens alive and listed, so the destructor still kills them.
// The flag is that of the latest entry and decides for every tween the node holds.
void TweenFloat::onBreak() {
    if (_wait) FloatArgs::onBreak();
}

Steps TweenPath::invoke(SceneObjectInput transform, std::vector<engine::Vector3> waypoints, float duration,
                        engine::Ease easeType, engine::PathType pathType, engine::PathMode pathMode) {
    engine::SceneObject* o = objectOf(transform);
    if (!o) co_return;
    engine::Tween& t =
        keep(engine::pathMove(o->transform(), std::move(waypoints), duration, pathType, pathMode, 10));
    t.setEase(easeType);
    auto running = runningFlag(t);
    while (*running) co_await nextStep();
}

Steps TweenPosition::invoke(SceneObjectInput transform, engine::Vector3 position, float duration,
                            engine::Ease easeType, bool relative, bool isFrom, bool islocal,
                            bool waitingQueue, float delay, NodeEventSceneObject onStart) {
    engine::SceneObject* o = objectOf(transform);
    if (!o) co_return;
    engine::Transform& tr = o->transform();
    engine::Vector3 destination = position;
    // The current position has to be read before the jump overwrites it. An object at x = 0 with
    // position x = 5 and no `relative` jumps to 5 and travels back to 0. The jump happens right
    // here, ahead of the delay.
    if (isFrom) {
        destination = islocal ? tr.localPosition() : tr.position();
        if (islocal)
            tr.setLocalPosition(position);
        else
            tr.setPosition(position);
    }
    // `relative` is tested first and passes `islocal` on. There the vector is an offset: an object
    // at x = 3 given 2 ends at 5, where the other two calls would end at 2.
    engine::Tween& move = relative  ? engine::moveBy(tr, destination, duration, islocal)
                          : islocal ? engine::Tweens::localMove(tr, destination, duration)
                                    : engine::Tweens::move(tr, destination, duration);
    move.setEase(easeType);
    engine::Sequence& sequence = engine::Tweens::sequence();
    // The sequence ends with the move, or when its object goes.
    auto running = runningFlag(sequence);
    sequence.setTarget(*o);
    // The callback fires after the delay, so it holds a reference and resolves the object only
    // then.
    engine::Ref<engine::SceneObject> moved(o);
    // The parts run one after another: with a delay of 0.5 and a duration of 2, the callback comes
    // at 0.5 and the move ends at 2.5.
    sequence.appendInterval(delay);
    sequence.appendCallback([onStart, moved] {
        // The input may be left empty, and calling an empty std::function throws.
        if (onStart) onStart(moved.get());
    });
    sequence.append(move);
    keep(sequence);
    // The sequence was kept just before, so a later break still kills it although the coroutine is
    // over.
    if (!waitingQueue) co_return;
    while (*running) co_await nextStep();
}

// ---- TweenPunchScale --------------------------------------------------------------------------------------

std::string TweenPunchScale::info() const {
    // Falls back to the word "agent" without an object. std::to_string prints six decimals, so 0.5
    // shows as 0.500000.
    engine::SceneObject* o = agentObject();
    engine::Vector3 a = ammount.value();
    return "Punch " + (o ? o->name() : std::string("agent")) + " Scale By (" + std::to_string(a.x) + ", " +
           std::to_string(a.y) + ", " + std::to_string(a.z) + ")";
}

// Without an agent the task fails and starts nothing.
void TweenPunchScale::onExecute() {
    engine::SceneObject* o = agentObject();
    if (!o) {
        endAction(false);
        return;
    }
    // A fresh id for each run makes onStop kill this run's punch and no other.
    id = engine::newGuid();
    engine::punchScale(o->transform(), ammount.value(), duration.value(), vibrato, elasticity)
        .setDelay(delay.value())
        .setEase(easeType)
        .setId(id);
    // Ends the task at once and leaves the punch running; onStop checks the same switch and does
    // not kill it.
    if (!waitActionFinish) endAction(true);
}

void TweenPunchScale::onUpdate() {
    // Goes by time and does not ask the tween: with the default delay of 0 and duration of 0.5,
    // the task succeeds on the first update at or after 0.5 seconds.
    if (elapsedTime() >= duration.value() + delay.value()) endAction(true);
}

void TweenPunchScale::onStop() {
    // The id is empty until the first run. The copy constructor leaves it out too, so a copied
    // task cannot kill the original's punch.
    if (waitActionFinish && !id.empty()) engine::Tweens::kill(id);
}

// ---- registration -----------------------------------------------------------------------------------------

void registerTweenNodes() {
    // The initialiser of a local static runs once, so repeated calls register nothing twice.
    static bool done = [] {
        using engine::graph::ValueTypes;
        using engine::Ease;
        ValueTypes::addEnum<Ease>("Ease", {{"Linear", Ease::Linear},
                                           {"InQuad", Ease::InQuad},
                                           {"OutQuad", Ease::OutQuad},
                                           {"InOutQuad", Ease::InOutQuad},
                                           {"InCubic", Ease::InCubic},
                                           {"OutCubic", Ease::OutCubic},
                                           {"InOutCubic", Ease::InOutCubic},
                                           {"InSine", Ease::InSine},
                                           {"OutSine", Ease::OutSine},
                                           {"InOutSine", Ease::InOutSine},
                                           {"InExpo", Ease::InExpo},
                                           {"OutExpo", Ease::OutExpo},
                                           {"InOutExpo", Ease::InOutExpo},
                                           {"InBack", Ease::InBack},
                                           {"OutBack", Ease::OutBack},
                                           {"InOutBack", Ease::InOutBack},
                                           {"InElastic", Ease::InElastic},
                                           {"OutElastic", Ease::OutElastic},
                                           {"InOutElastic", Ease::InOutElastic},
                                           {"InBounce", Ease::InBounce},
                                           {"OutBounce", Ease::OutBounce},
                                           {"InOutBounce", Ease::InOutBounce}});
        ValueTypes::addEnum<engine::PathType>("PathType", {{"Linear", engine::PathType::Linear},
                                                           {"CatmullRom", engine::PathType::CatmullRom},
                                                           {"CubicBezier", engine::PathType::CubicBezier}});
        ValueTypes::addEnum<engine::PathMode>("PathMode",
                                              {{"Ignore", engine::PathMode::Ignore},
                                               {"Full3D", engine::PathMode::Full3D},
                                               {"TopDown2D", engine::PathMode::TopDown2D},
                                               {"Sidescroller2D", engine::PathMode::Sidescroller2D}});
        // Keeps the order of the points; an empty array gives an empty path, and anything but an
        // array raises a ContentError that quotes the value.
        ValueTypes::add<std::vector<engine::Vector3>>("Vector3List", [](const nlohmann::json& j) {
            if (!j.is_array()) throw engine::ContentError("waypoints are a list of points, not " + j.dump());
            std::vector<engine::Vector3> points;
            // The reader demands a context for looking up graphs. A point refers to none, so this
            // one answers null.
            struct NoGraphs : engine::graph::ReadContext {
                std::shared_ptr<engine::graph::Graph> graphAt(const nlohmann::json&) override {
                    return nullptr;
                }
            } context;
            for (const auto& p : j)
                points.push_back(
                    std::any_cast<engine::Vector3>(ValueTypes::read(typeid(engine::Vector3), p, context)));
            return points;
        });

        using engine::graph::registerType;
        registerType<PunchPosition>("PunchPosition");
        registerType<PunchRotation>("PunchRotation");
        registerType<PunchScale>("PunchScale");
        registerType<ShakePosition>("ShakePosition");
        registerType<ShakeRotation>("ShakeRotation");
        registerType<ShakeScale>("ShakeScale");
        registerType<TweenColor>("TweenColor");
        registerType<TweenFloat>("TweenFloat");
        registerType<TweenPath>("TweenPath");
        registerType<TweenPosition>("TweenPosition");
        // The field names are the keys for the task's settings. `id` is left out because it
        // belongs to a run.
        registerType<TweenPunchScale>("TweenPunchScale")
            .field("ammount", &TweenPunchScale::ammount)
            .field("delay", &TweenPunchScale::delay)
            .field("duration", &TweenPunchScale::duration)
            .field("easeType", &TweenPunchScale::easeType)
            .field("vibrato", &TweenPunchScale::vibrato)
            .field("elasticity", &TweenPunchScale::elasticity)
            .field("waitActionFinish", &TweenPunchScale::waitActionFinish);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
