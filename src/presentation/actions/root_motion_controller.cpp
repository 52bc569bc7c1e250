/*
 * Runs actions on an object by stepping a list of them each frame and dropping those that end.
 * Actions arrive ready made or are built from named groups of descriptions, in which case each one
 * goes to the runner of its own target object. The play and editor updates differ only in the
 * clocks they hand to the shared step, which walks the list from the newest entry to the oldest.
 * While that walk is under way removals only mark entries, so callbacks may start and stop actions
 * freely. `enableRootMotion` is switched to ACTION when actions start, and the earlier type
 * returns once the list is found empty, unless something else changed it meanwhile.
 */
#include "presentation/actions/root_motion_controller.h"

#include <algorithm>

#include "engine/runtime/runtime.h"

using VexaCustomAction::VexaAction;
using VexaCustomAction::VexaActionPtr;

// Written out so that the descriptions are deep copied and running state is left behind: the
// action list, the preview, the cached animator, the lock and the step flags start from their
// defaults. A new member is not copied unless it is added here. A copy taken during a run starts
// as ACTION with an empty list, and its first step puts `_beforeRootType` back.
RootMotionController::RootMotionController(const RootMotionController& other)
    : TimeControlBehavior(other),
      enableRootMotion(other.enableRootMotion),
      _beforeRootType(other._beforeRootType),
      _isRunOnRealTime(other._isRunOnRealTime),
      infoTest(other.infoTest),
      _applyDefaultPos(other._applyDefaultPos),
      defaultPos(other.defaultPos),
      cachePos(other.cachePos),
      _arrayAction(VexaActionInfoGroup::deepCopy(other._arrayAction)),
      _parrentMoveBy(other._parrentMoveBy),
      _offsetParrent(other._offsetParrent),
      ignoreActive(other.ignoreActive),
      _mainRoot(other._mainRoot),
      _rotateRoot(other._rotateRoot),
      _pointPivotPos(other._pointPivotPos),
      _pointPivotRotate(other._pointPivotRotate),
      _onLaterUpdate(other._onLaterUpdate),
      indexIgnore(other.indexIgnore) {}

// ---- Static operations ----------------------------------------------------------------------------------

void RootMotionController::runAction(engine::SceneObject* pObject, std::vector<VexaActionPtr> pAction) {
    if (engine::isAbsent(pObject)) return;
    // An existing runner is reused, so the new actions join those already running on the object.
    auto* runner = pObject->getComponent<RootMotionController>();
    if (!runner) runner = &pObject->addComponent<RootMotionController>();
    runner->runAction(std::move(pAction));
}

void RootMotionController::stopAllAction(engine::SceneObject* pObject) {
    if (engine::isAbsent(pObject)) return;
    if (auto* runner = pObject->getComponent<RootMotionController>()) runner->stopAllAction(false);
}

// ---- Running and stopping -------------------------------------------------------------------------------

void RootMotionController::runAction(std::vector<VexaActionPtr> pAction) {
    // A null action still gets an entry, which the next step drops. Called from a callback during
    // a step, this appends behind the range being walked, so the new actions get their first step
    // in a later one.
    for (auto& action : pAction) {
        _listCustom.emplace_back(action, nullptr);
        if (action) action->setUpAction(this);
    }
    // The earlier type is saved only when leaving it. Without the test, a second call during a run
    // would save ACTION itself: ANIMATOR, then two runs, must still return to ANIMATOR at the end.
    if (enableRootMotion != TypeRoot::ACTION) {
        _beforeRootType = enableRootMotion;
        enableRootMotion = TypeRoot::ACTION;
    }
}

void RootMotionController::runActionByName(const std::string& name) {
    runActionExist(name, true);
}

// Collects the pairs of every group with this name, then starts them in list order. The actions
// run on the targets' runners, which may not include this one. Pairs without a target, or whose
// description builds nothing, are skipped.
void RootMotionController::runActionExist(const std::string& name, bool isStopAll) {
    // A copy: running may start other runners whose code edits these groups.
    std::vector<VexaActionWithTarget> pairs;
    for (auto& group : _arrayAction)
        if (group._name == name)
            pairs.insert(pairs.end(), group._arrayAction.begin(), group._arrayAction.end());
    if (isStopAll) {
        // Each target once, before anything runs: a target with several descriptions keeps all of them.
        std::vector<RootMotionController*> stopped;
        // For the pairs A-move, A-fade and B-move, `stopped` ends up as A and B, and then all
        // three actions start. Targets that have no runner yet have nothing to stop.
        for (auto& pair : pairs) {
            engine::SceneObject* target = pair._target.get();
            auto* runner = target ? target->getComponent<RootMotionController>() : nullptr;
            if (!runner || std::find(stopped.begin(), stopped.end(), runner) != stopped.end()) continue;
            stopped.push_back(runner);
            runner->stopAllAction(false);
        }
    }
    for (auto& pair : pairs) {
        // The handle is read again instead of being kept from the loop above, since stopping and
        // starting actions may have run other code in between.
        engine::SceneObject* target = pair._target.get();
        if (!target) continue;
        VexaActionPtr action = ActionCustomExtends::covertAction(pair._info.get());
        if (!action) continue;
        runAction(target, {std::move(action)});
    }
}

// Every removal by condition goes through here. During a step, erasing would shift the positions
// the walk relies on, so entries are marked and `removedAny_` asks for one sweep at the end.
// Outside a step they are erased at once.
template <class Pred>
void RootMotionController::removeEntries(Pred remove) {
    if (stepping_) {
        for (auto& e : _listCustom)
            if (!e._removed && remove(e)) e._removed = removedAny_ = true;
    } else {
        _listCustom.eraseIf(remove);
    }
}

void RootMotionController::stopAllAction(bool pBoolInCuleChild) {
    // Sets NONE instead of restoring the saved type. As the type is then no longer ACTION, the
    // next step leaves it alone too. The removed actions do not get their `_endMove` call.
    enableRootMotion = TypeRoot::NONE;
    removeEntries([](const CustomMoveTarget&) { return true; });
    if (!pBoolInCuleChild) return;
    // Each runner found is told to stop only itself, so the search is not repeated below it.
    for (RootMotionController* runner : getComponentsInChildren<RootMotionController>())
        if (runner != this) runner->stopAllAction(false);
}

void RootMotionController::stopAllActionWithTarget(engine::SceneObject* pObject) {
    removeEntries([pObject](const CustomMoveTarget& e) { return e._targetObject.get() == pObject; });
}

void RootMotionController::stopActionIndex(int pIndex) {
    removeEntries([pIndex](const CustomMoveTarget& e) { return e._action && e._action->_index == pIndex; });
}

// Only raises a flag, so the list is not touched and the entry still counts in actionCount until
// the next step reaches it. That step drops it without calling `_endMove`.
void RootMotionController::stopActionByName(const std::string& pName) {
    for (auto& e : _listCustom)
        if (e._action && e._action->_nameAction == pName) e._action->IsStop = true;
}

// Affects the entries present now; actions added later run normally.
void RootMotionController::pauseAllAction() {
    for (auto& e : _listCustom)
        if (e._action) e._action->_pause = true;
}

void RootMotionController::resumeAllAction() {
    for (auto& e : _listCustom)
        if (e._action) e._action->_pause = false;
}

void RootMotionController::pauseActionByName(const std::string& pName) {
    for (auto& e : _listCustom)
        if (e._action && e._action->_nameAction == pName) e._action->_pause = true;
}

void RootMotionController::resumeActionByName(const std::string& pName) {
    for (auto& e : _listCustom)
        if (e._action && e._action->_nameAction == pName) e._action->_pause = false;
}

// During a step the list still holds marked entries, so its size can be too high: with three
// entries, one of which has just ended, this gives 2.
std::size_t RootMotionController::actionCount() const {
    return static_cast<std::size_t>(std::count_if(_listCustom.begin(), _listCustom.end(),
                                                  [](const CustomMoveTarget& e) { return !e._removed; }));
}

void RootMotionController::updateSkin(VexaAction& pMove) {
    pMove.extendCallBack(&sceneObject());
}

bool RootMotionController::isEnabled() const {
    return sceneObject().activeSelf() && enabled();
}

// ---- Stepping -------------------------------------------------------------------------------------------

namespace {
// How far ahead a runner's list, and then its action and transform, are asked for.
constexpr std::size_t ListAhead = 16, ActionAhead = 8;

void prefetchAction(const VexaAction* a) {
    if (!a) return;
    const char* p = reinterpret_cast<const char*>(a);
    // Its leading fields and a value action's values: the first three lines of an object that starts one.
    __builtin_prefetch(p);
    // The offsets assume cache lines of 64 bytes. A prefetch is only a hint and does not fault, so
    // a shorter action costs nothing more than a wasted request.
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
}
}  // namespace

// A step reads its runner's list, then its action's leading fields, then its value fields further in, then
// writes the object's transform: with thousands of runners, one miss after another. The runners a few
// places further on in the runtime's update loop have theirs asked for early, so that the misses overlap;
// a neighbour of another type is passed by.
void RootMotionController::prefetchAhead() const {
    const engine::Runtime* rt = engine::Runtime::instance();
    if (!rt) return;
    // The two distances work as a pair. The runner at place 100 requests the list of the one at
    // 116, and the action and transform of the one at 108, whose list was requested earlier from
    // place 92 and can now be read without waiting.
    if (const RootMotionController* r = rt->updateAhead(*this, ListAhead)) {
        // The two lines are counted from this member, so reordering the class's members changes
        // what is fetched early, though not any result.
        const char* p = reinterpret_cast<const char*>(&r->enableRootMotion);
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
    }
    if (const RootMotionController* r = rt->updateAhead(*this, ActionAhead); r && !r->_listCustom.empty()) {
        // The last entry is the one a step handles first.
        prefetchAction(r->_listCustom[r->_listCustom.size() - 1]._action.get());
        const char* t = reinterpret_cast<const char*>(&r->transform());
        // The second argument asks for the lines with intent to write, as the step will change the
        // transform.
        __builtin_prefetch(t, 1);
        __builtin_prefetch(t + 64, 1);
    }
}

void RootMotionController::stepActions(float scaled, float real, bool ownClocks) {
    // A callback that triggers another step on this runner returns here, so no action advances
    // twice within one walk.
    if (stepping_) return;
    stepping_ = true;
    // Entries are only marked while the walk runs, so positions stay put: an entry added by a callback
    // waits for the next frame, and one removed by a callback is never stepped again.
    const std::size_t count = _listCustom.size();
    // Entries can also be erased between steps, for example by stopActionIndex, and this is where
    // the root type is restored in that case.
    if (count == 0) {
        stepping_ = false;
        if (enableRootMotion == TypeRoot::ACTION) enableRootMotion = _beforeRootType;
        return;
    }
    prefetchAhead();
    // The test reads `i` before lowering it, so a count of 3 visits 2, 1, 0 and stops without the
    // unsigned index wrapping round.
    for (std::size_t i = count; i-- > 0;) {
        if (i > 0) prefetchAction(_listCustom[i - 1]._action.get());
        CustomMoveTarget& entry = _listCustom[i];
        if (entry._removed) continue;
        VexaAction* action = entry._action.get();
        // Tested before the pause, so a paused action can still be stopped.
        if (!action || action->IsStop) {
            entry._removed = removedAny_ = true;
            continue;
        }
        // A paused action gets no time and no callbacks, and goes on from where it was when
        // resumed.
        if (action->_pause) continue;
        // An action's own clock wins if the caller allows it; otherwise the runner's flag decides.
        // With 0.01 scaled and 0.02 real, an action without a clock gets 0.01, or 0.02 when
        // `_isRunOnRealTime` is set.
        float dt = ownClocks && action->deltaTime ? action->deltaTime() : (_isRunOnRealTime ? real : scaled);
        float r = action->apply(dt);
        updateSkin(*action);
        if (action->_evMoving) action->_evMoving(action->_currentTime);
        // A negative result means the action goes on; zero or more ends it. The entry is indexed
        // afresh because callbacks may have appended to the list and moved its storage. `action`
        // is still alive, as its entry can only have been marked.
        if (r >= 0) {
            // Marked first, so an end callback that stops actions here does not reach this one again.
            _listCustom[i]._removed = removedAny_ = true;
            if (action->_endMove) action->_endMove();
        }
    }
    stepping_ = false;
    // Entries added during the walk are unmarked and survive the sweep. If an end callback started
    // a new action, the list is not empty and the type stays ACTION.
    if (removedAny_) _listCustom.eraseIf([](const CustomMoveTarget& e) { return e._removed; });
    removedAny_ = false;
    if (_listCustom.empty() && enableRootMotion == TypeRoot::ACTION) enableRootMotion = _beforeRootType;
}

void RootMotionController::update() {
    engine::Runtime* rt = engine::Runtime::instance();
    if (!rt || !rt->isPlaying()) {
        // Outside play the default position follows the object as it is placed, unless
        // `_applyDefaultPos` holds it fixed. In play it is left alone, so resetDefaultPos can
        // return to it.
        if (!_applyDefaultPos) defaultPos = transform().localPosition();
        return;
    }
    stepActions(rt->deltaTime(), rt->unscaledDeltaTime(), true);
}

void RootMotionController::EditorUpdate() {
    // Outside play the real clock is the fixed step, as the editor ticks it.
    engine::Runtime& rt = engine::Runtime::get();
    stepActions(rt.deltaTime(), rt.fixedDeltaTime(), false);
}

// ---- Life -----------------------------------------------------------------------------------------------

engine::Animator* RootMotionController::animator() {
    // A found animator is reused. While the handle is empty, because there was none or it has
    // gone, each call looks again.
    if (!animatorLooked_ || !animator_) {
        animator_ = getComponent<engine::Animator>();
        animatorLooked_ = true;
    }
    return animator_.get();
}

void RootMotionController::init() {
    _offsetToAnimation = {};
    if (engine::Animator* a = animator()) a->applyRootMotion = false;
}

// Does not stop what is running: start() launches the default groups beside it.
void RootMotionController::reNew() {
    init();
    start();
}

void RootMotionController::awake() {
    init();
}

void RootMotionController::start() {
    resetData();
    // Names first: a default group's run may edit the list.
    std::vector<std::string> defaults;
    for (auto& group : _arrayAction)
        if (group._isDefault) defaults.push_back(group._name);
    // Passes false so that default groups sharing a target do not stop each other's actions.
    for (auto& name : defaults) runActionExist(name, false);
}

void RootMotionController::onDisable() {
    // Outside play a disabled runner takes its preview copy away with it.
    if (!engine::Application::isPlaying()) resetData();
}

void RootMotionController::onAnimatorMove(engine::Animator& a) {
    // The offset is followed only while the type is NONE; under the other types it keeps the last
    // value recorded.
    if (enableRootMotion == TypeRoot::NONE) _offsetToAnimation = a.rootPosition();
}

void RootMotionController::onEventAnimator(const engine::AnimationEvent& e) {
    if (_eventAnimator) _eventAnimator(e);
}

void RootMotionController::setOnLateUpdate(std::function<void()> callback) {
    // The fresh hook drops earlier listeners, so one callback at most remains from this call.
    _onLaterUpdate = engine::EventHook<>();
    _onLaterUpdate.addListener(std::move(callback));
}

void RootMotionController::IsLock(bool value) {
    _isLock = value;
    // The position is taken when locking and is left in place when unlocking.
    if (value) _lockPosition = transform().position();
}

void RootMotionController::resetDefaultPos() {
    transform().setLocalPosition(defaultPos);
}

// ---- Editor preview -------------------------------------------------------------------------------------

void RootMotionController::saveData() {
    engine::SceneObject& copy = engine::instantiate(sceneObject(), transform().parent(), false);
    objectPreview = copy.getComponent<RootMotionController>();
}

void RootMotionController::resetData() {
    // The handle is empty when there is no preview or it was destroyed elsewhere, so repeated
    // calls do nothing.
    if (RootMotionController* preview = objectPreview.get()) {
        engine::Object::destroyImmediate(&preview->sceneObject());
        objectPreview = nullptr;
    }
}

void RootMotionController::runActionPreview(std::vector<VexaActionPtr> pAction) {
    if (RootMotionController* preview = objectPreview.get()) preview->runAction(std::move(pAction));
}

// ---- RootMotionCurves -----------------------------------------------------------------------------------

void RootMotionCurves::update() {
    // Remembers the local position for as long as `applyRoot` is off, and freezes it once that is
    // switched on.
    if (!applyRoot) defaultPos = transform().localPosition();
}

void RootMotionCurves::lateUpdate() {
    // Adds the remembered position to the current one: (2, 0, 0) remembered and (0, 1, 0) current
    // give (2, 1, 0). This counts on the local position being written anew before each call, or
    // the offset would add up.
    if (applyRoot) transform().setLocalPosition(transform().localPosition() + defaultPos);
}
