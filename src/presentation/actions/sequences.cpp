/*
 * Steps a list of child actions one at a time: apply goes to the child at `_currentIndex`, and
 * extendCallBack lets that same child write to the object. All children are set up with the
 * sequence, and later ones again when reached, so a child starts from what those before it left.
 * When no child remains, the pass ends and the sequence either finishes or goes back to the first
 * entry.
 */
#include "presentation/actions/sequences.h"

#include "presentation/actions/root_motion_controller.h"

namespace VexaCustomAction {

void VexaActionManager::setUpAction(RootMotionController* pRoot) {
    mainTarget = pRoot;
}

std::shared_ptr<Sequences> Sequences::create(std::vector<VexaActionPtr> pCustomAction) {
    auto s = std::make_shared<Sequences>();
    s->_listAction = std::move(pCustomAction);
    return s;
}

std::shared_ptr<Sequences> Sequences::create() {
    return std::make_shared<Sequences>();
}

void Sequences::setUpAction(RootMotionController* pRoot) {
    VexaActionManager::setUpAction(pRoot);
    _currentIndex = 0;
    for (auto& child : _listAction)
        if (child) child->setUpAction(pRoot);
}

VexaAction* Sequences::present() {
    while (inside() && !_listAction[_currentIndex]) ++_currentIndex;
    return inside() ? _listAction[_currentIndex].get() : nullptr;
}

float Sequences::apply(float pTime) {
    if (!ease) setEase(EaseCustomType::linear);
    if (_currentLoop < 1 || _listAction.empty()) {
        // With nothing to run, waiting would never end.
        IsDone = true;
        return 0;
    }
    if (!inside()) return -1;
    VexaAction* child = _listAction[_currentIndex].get();
    if (!child || child->IsDone) {
        // Missing entries are skipped; the child reached starts now, reading the object as it is.
        if (child) ++_currentIndex;
        child = present();
        if (child) child->setUpAction(mainTarget.get());
    }
    if (child) {
        float r = child->apply(pTime);
        _typeAction = child->_typeAction;
        // A result of 0 or more means the child has finished. The sequence still returns -1, so
        // the next child starts one step later: two one-step children run on steps 1 and 2, and
        // the sequence ends on step 3.
        if (r >= 0) child->IsDone = true;
        return -1;
    }
    // The index has run past the end; back on the last entry, extendCallBack and isLocal still
    // find a child after the sequence has finished.
    _currentIndex = static_cast<int>(_listAction.size()) - 1;
    if (endRun()) {
        IsDone = true;
        return 0;
    }
    _currentIndex = 0;
    VexaAction* first = _listAction.front().get();
    if (first && !hasFrom()) first->setUpAction(mainTarget.get());
    // resetTime puts `_currentLoop` back to `loop1`, so the count left is carried across it;
    // otherwise each pass would start with the full count.
    int left = _currentLoop;
    resetTime();
    _currentLoop = left;
    return -1;
}

void Sequences::extendCallBack(engine::SceneObject* pObject) {
    if (!inside()) return;
    if (VexaAction* child = _listAction[_currentIndex].get()) child->extendCallBack(pObject);
}

void Sequences::resetTime() {
    _currentTime = 0;
    IsDone = false;
    _currentIndex = 0;
    _currentLoop = loop1;
    resetChild();
}

void Sequences::resetChild() {
    for (auto& child : _listAction)
        if (child) child->resetTime();
}

bool Sequences::isLocal() {
    if (inside())
        if (VexaAction* child = _listAction[_currentIndex].get()) _islocal = child->isLocal();
    return _islocal;
}

float Sequences::getTime() {
    float total = _time;
    for (auto& child : _listAction)
        if (child) total += child->getTime();
    return total;
}

TypeBehaviorAction Sequences::getTypeBehaviorAction() {
    if (inside()) {
        int at = nextAction && _currentIndex > 0 ? _currentIndex - 1 : _currentIndex;
        if (VexaAction* child = _listAction[at].get()) _typeActionBehavior = child->getTypeBehaviorAction();
    }
    return _typeActionBehavior;
}

}  // namespace VexaCustomAction
