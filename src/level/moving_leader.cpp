/*
 * Drives formation rows through a wave's steps. `setInfoMove` queues a delay, a path walk and a
 * call to `onComplete` on the leader's runner, while each member chases its own spot beside the
 * leader in `lateUpdate`. When a walk ends, `onComplete` moves on through `nextStep`, except on
 * the last step, where it waits until the members have reported their spots through `RightPlace`.
 * Deaths and custom messages can also end or skip steps. Row and members share the wave's state
 * through `_parentState`, and its step list, not the leader's copy, supplies the node and
 * completion hooks.
 */
#include "level/moving_leader.h"

#include <algorithm>
#include <cmath>

#include "combat/character.h"
#include "combat/health.h"
#include "core/math_extends.h"
#include "engine/util/mathf.h"
#include "level/bezier_walk_action.h"
#include "level/group_manager.h"
#include "level/level_manger.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/sequences.h"

namespace VexaEngine::Space {

namespace {
using Facing = ::TranformExtension::FacingDirection;
// Rows of rocket enemies start late enough for their warning to show first.
constexpr float RocketDelay = 1.5f;
// Distance in local units within which a member counts as standing on its spot.
constexpr float InPlace = 0.01f;

// An object with its own time element runs on that clock, so slowing or pausing it affects its
// turning and following together.
float timeOf(engine::Component& c) {
    auto* element = c.sceneObject().getComponent<Timer::TimeControllerElement>();
    return element ? element->deltaTime() : engine::Time::deltaTime();
}
}  // namespace

// ---- MovingLeader
// -------------------------------------------------------------------------------------------

MovingLeader::MovingLeader(const MovingLeader& o) : TimeControlBehavior(o), stopRotation(o.stopRotation) {}

// Rewinds the row to its first step. Members, wave and manager are left as they were.
void MovingLeader::onEnable() {
    setUpIndex = 0;
    completeAllandWait = false;
    stopRotation = true;
    currentStep = 0;
}

// Works from a copy of the step, but fires `onStart` from `info` itself, so `nextStep` passes the
// wave's own entry to reach hooks added there.
void MovingLeader::setInfoMove(const MoveInfo& info, int indexLeader) {
    _moveInfo = info;
    setUpIndex = indexLeader;
    const MoveInfo& step = _moveInfo;
    // A walk of no duration has no speed to follow at; members keep theirs.
    float speed = -1;
    // With `speedBase` set, `durationMove` is already a speed. Otherwise speed is length over
    // time: a path 24 long walked in 3 s gives 8, which lifts a member at 6 to 8, while a result
    // of 4 would leave it at 6.
    if (step.speedBase)
        speed = step.durationMove;
    else if (step.durationMove > 0)
        speed = BezierSplineRaw(step.splineRaw).totalLength() / step.durationMove;
    for (int i = 0; i < elements.Count(); ++i)
        if (GroupElement* m = elements[i].get(); m && speed > 0)
            m->speedSpringPoss = std::max(m->speedSpringPoss, speed);
    // Other look types leave the flag alone. Both `onEnable` and `onComplete` set it, so the
    // leader keeps its present heading through such a step.
    if (step.lookType == TypeLook::LookDirection) stopRotation = false;

    auto* runner = getComponent<RootMotionController>();
    if (!runner) runner = &sceneObject().addComponent<RootMotionController>();
    // This may run inside the previous sequence's own final callback, or in mid-walk after a
    // message. Two sequences left running would both move the leader.
    runner->stopAllAction(false);

    // Only the first member's name decides for the whole row. With `DelayStart` 0.5 a rocket row
    // starts from 1.5; at `RowDelay` 0.4, row 2 then sets off after 1.5 + 0.8 = 2.3 s.
    float delay = step.DelayStart;
    if (elements.Count() > 0)
        if (GroupElement* first = elements[0].get();
            first && first->sceneObject().name().find("Rocket") != std::string::npos && delay < RocketDelay)
            delay = RocketDelay;
    const float start = delay + step.RowDelay * static_cast<float>(indexLeader);
    // Members hear of the step now, before the delay has run; the message carries the wait so that
    // they can time themselves.
    for (int i = 0; i < elements.Count(); ++i) {
        GroupElement* m = elements[i].get();
        if (!m) continue;
        m->sceneObject().sendMessage("moveAfter", start, engine::SendMessageOptions::DontRequireReceiver);
        info.onStart.invoke(&m->sceneObject());
    }

    // The callbacks outlive this call, so they hold Refs and look the objects up each time instead
    // of keeping raw pointers.
    engine::Ref<MovingLeader> self(this);
    auto* element = getComponent<Timer::TimeControllerElement>();
    engine::Ref<Timer::TimeControllerElement> clock(element);
    auto walk = BezierWalkAction::create(std::make_shared<BezierSplineRaw>(step.splineRaw), step.durationMove,
                                         !step.speedBase);
    walk->setNodeEvent([self](int node) {
        if (MovingLeader* l = self.get()) l->nodeChanged(node);
    });
    // A loop count of zero or less still walks the path once.
    walk->loop(std::max(1, step.loop));
    if (step.curvesMoving) walk->Curve(step.curvesMoving);
    auto sequence = VexaCustomAction::Sequences::create(
        {VexaCustomAction::DelayTime::create(start), walk, VexaCustomAction::CallFunc::create([self] {
             if (MovingLeader* l = self.get()) l->onComplete();
         })});
    // Delay and walk both run on the leader's own clock, falling back to engine time when it has
    // none.
    sequence->setCustomDeltaTime([clock] {
        if (Timer::TimeControllerElement* e = clock.get()) return e->deltaTime();
        return engine::Time::deltaTime();
    });
    runner->runAction({sequence});
    // Keeps `lateUpdate` from turning the leader until something moves it.
    transform().setHasChanged(false);
}

// The returned reference points into the wave's list or this leader, so use it before the list or
// `currentStep` changes.
const MoveInfo& MovingLeader::hooks() const {
    // Hooks are the running wave's, so that what is added to them reaches every row.
    if (_parentState && currentStep >= 0 && currentStep < static_cast<int>(_parentState->moveInfos.size()))
        return _parentState->moveInfos[static_cast<std::size_t>(currentStep)];
    return _moveInfo;
}

void MovingLeader::nodeChanged(int node) {
    const std::vector<EventNodeMove>& hooks = this->hooks().onCompleteNode;
    for (std::size_t h = 0; h < hooks.size(); ++h) {
        // A `nodeListen` of -1 hears every node.
        if (hooks[h].nodeListen != node && hooks[h].nodeListen != -1) continue;
        for (int i = 0; i < elements.Count(); ++i)
            if (GroupElement* m = elements[i].get()) hooks[h].onComplate.invoke(&m->sceneObject());
    }
}

void MovingLeader::lateUpdate() {
    if (!transform().hasChanged() || stopRotation) return;
    const engine::Vector3 p = transform().localPosition();
    const engine::Vector2 now{p.x, p.y};
    const engine::Vector2 d = now - oldPos;
    // Standing still gives no heading to turn to.
    if (d.x != 0 || d.y != 0)
        ::TranformExtension::RotationDirect2D(transform(), d.normalized(), Facing::DOWN);
    oldPos = now;
}

// An empty row counts as in place, and inactive members hold nothing up.
bool MovingLeader::rightPlaceAll() const {
    for (int i = 0; i < elements.Count(); ++i) {
        const GroupElement* m = elements[i].get();
        if (m && !m->RightPlace() && m->sceneObject().activeInHierarchy()) return false;
    }
    return true;
}

// Reports made while the walk is still running are ignored. Once it has ended, each report makes
// `onComplete` check the whole row again, so the last member to arrive lets it through.
void MovingLeader::triggerRightPositionElement() {
    if (completeAllandWait) onComplete();
}

// Entered from the end of the walk and again from member reports. Without a wave there are zero
// steps, so it only stops the turning.
void MovingLeader::onComplete() {
    stopRotation = true;
    const int steps = _parentState ? static_cast<int>(_parentState->moveInfos.size()) : 0;
    // A row that has passed its last step is over: a late spot report must not end it twice.
    if (currentStep >= steps) return;
    // Stragglers delay only the final step: with three steps, steps 0 and 1 end as soon as the
    // leader arrives. A step without an `EndMove` condition stays current until something else
    // calls `nextStep`.
    if (currentStep != steps - 1 || rightPlaceAll()) {
        for (std::size_t i = 0; i < _moveInfo.conditionComplete.size(); ++i)
            if (_moveInfo.conditionComplete[i].condition == ConditionEndMoveType::EndMove) nextStep();
        return;
    }
    completeAllandWait = true;
}

// Tells `nextStep` whether a step is already over before it starts. With 5 deaths in the wave, a
// `DestroyQuantity` of 3 is met at once.
bool MovingLeader::conditionMet(const MoveInfo& info) const {
    if (!_parentState) return false;
    const LevelState& wave = *_parentState;
    for (const ConditionEndMoveInfo& c : info.conditionComplete) {
        if (c.condition == ConditionEndMoveType::DestroyAll && wave.totalDeath >= wave.formatInfo.quantity)
            return true;
        if (c.condition == ConditionEndMoveType::DestroyQuantity && wave.totalDeath >= c.destroyQuantity)
            return true;
    }
    return false;
}

// Ends the current step, then passes over following steps whose death conditions are already met.
// A skipped step still fires its `onComplete` hooks, on the manager and then the members, but
// never its `onStart`. The hooks must run before `currentStep` rises, because `hooks()` looks them
// up by that index.
void MovingLeader::nextStep() {
    if (!_parentState) return;
    const int steps = static_cast<int>(_parentState->moveInfos.size());
    while (currentStep < steps) {
        const EventHookObject& done = hooks().onComplete;
        if (GroupManager* manager = _manager.get()) done.invoke(&manager->sceneObject());
        for (int i = 0; i < elements.Count(); ++i)
            if (GroupElement* m = elements[i].get()) done.invoke(&m->sceneObject());
        ++currentStep;
        if (currentStep >= steps) {
            onCompleteStateForthis();
            return;
        }
        const MoveInfo& next = _parentState->moveInfos[static_cast<std::size_t>(currentStep)];
        _moveInfo = next;
        if (conditionMet(next)) continue;
        setInfoMove(next, setUpIndex);
        return;
    }
}

void MovingLeader::onCompleteStateForthis() {
    if (GroupManager* m = _manager.get()) m->onComplete(this);
}

// A matching message ends the step even in mid-walk; starting the next one then stops the old
// walk. After the last step `nextStep` finds nothing to do.
void MovingLeader::OnVxEvent(const MessageGamePlayEvent& message) {
    for (std::size_t i = 0; i < _moveInfo.conditionComplete.size(); ++i) {
        const ConditionEndMoveInfo& c = _moveInfo.conditionComplete[i];
        if (c.condition == ConditionEndMoveType::CustomTrigger && c.triggerString == message._message)
            nextStep();
    }
}

// ---- GroupElement
// -------------------------------------------------------------------------------------------

GroupElement::GroupElement(const GroupElement& o)
    : TimeControlBehavior(o), RotationSpeed(o.RotationSpeed), speedSpringPoss(o.speedSpringPoss) {}

// The death listener captures `this`, so it must go before the member does. A `deathHook_` of 0
// means none was added.
GroupElement::~GroupElement() {
    if (Health* h = _health.get(); h && deathHook_) h->onDeath.removeListener(deathHook_);
}

void GroupElement::awake() {
    _health = getComponent<Health>();
    if (Health* h = _health.get()) deathHook_ = h->onDeath.addListener([this] { onDeath(); });
}

// Reporting can advance the row, or end it at the manager, before this call returns.
void GroupElement::RightPlace(bool value) {
    _rightPlace = value;
    if (value)
        if (MovingLeader* l = objectAnchor.get()) l->triggerRightPositionElement();
}

// Expects leader and member to share a parent and the leader to be unturned, since the offset is
// stored without removing any rotation. Passing null only clears the anchor.
void GroupElement::setAnchor(MovingLeader* leader) {
    objectAnchor = leader;
    if (!leader) return;
    const engine::Vector3 l = leader->transform().localPosition(), m = transform().localPosition();
    deltaPos = {l.x - m.x, l.y - m.y};
}

// A leader at (0, 5) and a member at (2, 4) store `deltaPos` (-2, 1). Negated, that is (2, -1); a
// leader turned 90 degrees makes it (1, 2), so the spot becomes (1, 7). Without a leader the last
// spot stands.
engine::Vector2 GroupElement::spot() const {
    const MovingLeader* leader = objectAnchor.get();
    if (!leader) return targetPoint;
    // The leader turns about the screen axis only, so its rotation turns the offset counter-clockwise by
    // its z angle without going through the angle itself.
    const engine::Vector3 l = leader->transform().localPosition();
    const engine::Vector3 o =
        leader->transform().localRotation() * engine::Vector3{-deltaPos.x, -deltaPos.y, 0};
    return {l.x + o.x, l.y + o.y};
}

void GroupElement::sortImediately() {
    targetPoint = spot();
    transform().setLocalPosition({targetPoint.x, targetPoint.y, 0});
}

void GroupElement::onDeath() {
    if (GroupManager* g = _parentGroup.get()) g->detachElement(this);
}

// Off the list, the member no longer holds up `rightPlaceAll`. The anchor stays set, so
// `pauseGroup` still finds the leader.
void GroupElement::detachMoveGroup() {
    ignoreMoveFollowLeader = true;
    if (MovingLeader* l = objectAnchor.get()) l->elements.Remove(engine::Ref<GroupElement>(this));
}

// Halts the leader's walk for the whole row; members still glide to their spots. Nothing happens
// before the leader has a runner.
void GroupElement::pauseGroup(bool pause) {
    MovingLeader* l = objectAnchor.get();
    auto* runner = l ? l->getComponent<RootMotionController>() : nullptr;
    if (!runner) return;
    if (pause)
        runner->pauseAllAction();
    else
        runner->resumeAllAction();
}

// Runs after the frame's updates, once the leader has moved. A member exactly on its spot returns
// early, so it neither turns nor reports again until the spot moves.
void GroupElement::lateUpdate() {
    MovingLeader* leader = objectAnchor.get();
    if (!leader || ignoreMoveFollowLeader) return;
    targetPoint = spot();
    engine::Transform& t = transform();
    const engine::Vector3 p = t.localPosition();
    if (p.x == targetPoint.x && p.y == targetPoint.y) return;
    const float dt = timeOf(*this);
    const float maxTurn = RotationSpeed * dt;
    switch (leader->_moveInfo.lookType) {
        // Half a turn from the leader's heading, approached by at most `maxTurn`: 7.2 degrees for
        // a 0.02 s frame at the default 360 a second.
        case TypeLook::LookDirection:
            t.setLocalRotation(engine::Quaternion::rotateTowards(
                t.localRotation(), leader->transform().localRotation() * engine::Quaternion::euler(0, 0, 180),
                maxTurn));
            break;
        case TypeLook::LookDown:
            t.setLocalRotation(engine::Quaternion::identity());
            break;
        case TypeLook::LookMainPlayer: {
            LevelManger* level = LevelManger::InstanceRaw();
            Character* plane = level ? level->CurrentPlayer() : nullptr;
            if (!plane) break;
            const engine::Vector3 v = plane->transform().position() - t.position();
            // The added 90 makes downward the unturned pose: a player straight below gives -90 +
            // 90 = 0. This case uses world positions and rotation, unlike the others.
            const float angle = std::atan2(v.y, v.x) * engine::mathf::Rad2Deg + 90;
            t.setRotation(engine::Quaternion::rotateTowards(t.rotation(),
                                                            engine::Quaternion::euler(0, 0, angle), maxTurn));
            break;
        }
        case TypeLook::None:
            break;
    }
    const engine::Vector2 to{targetPoint.x - p.x, targetPoint.y - p.y};
    const float distance = to.magnitude();
    // At speed 6 a 0.02 s frame covers 0.12, and a member closer than that lands exactly on the
    // spot instead of overshooting. The zero test keeps the division below defined.
    const float stepLength = speedSpringPoss * dt;
    engine::Vector2 now = distance <= stepLength || distance == 0
                              ? targetPoint
                              : engine::Vector2{p.x, p.y} + to * (stepLength / distance);
    t.setLocalPosition({now.x, now.y, 0});
    const engine::Vector2 left = targetPoint - now;
    if (left.magnitude() <= InPlace)
        RightPlace(true);
    else
        _rightPlace = false;
}

// ---- MovingAbility
// -------------------------------------------------------------------------------------------

void MovingAbility::setInfoMove(std::shared_ptr<MoveInfo> info, int index) {
    // A null step is stored, but any walk already running goes on.
    _moveInfo = std::move(info);
    if (!_moveInfo) return;
    const MoveInfo& step = *_moveInfo;
    auto walk = BezierWalkAction::create(std::make_shared<BezierSplineRaw>(step.splineRaw), step.durationMove,
                                         !step.speedBase);
    walk->loop(std::max(1, step.loop));
    // The same row stagger as for a leader: `DelayStart` 1, `RowDelay` 0.5 and index 3 wait 2.5 s.
    RootMotionController::runAction(
        &sceneObject(),
        {VexaCustomAction::Sequences::create(
            {VexaCustomAction::DelayTime::create(step.DelayStart + step.RowDelay * static_cast<float>(index)),
             walk})});
}

}  // namespace VexaEngine::Space
