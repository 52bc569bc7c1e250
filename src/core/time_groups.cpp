/*
 * An object's frame time comes from the topmost element of its parent chain: that element's scale
 * times the time of its group, which multiplies its own scale with those of its ancestors,
 * starting from the engine's frame time. Groups are addressed by index, entry k of the keeper's
 * list being index k + 1, and an index without a group falls back to the engine's frame time. The
 * behaviours at the end find or add an element on their own object and then keep the reference.
 */
#include "core/time_groups.h"

#include <algorithm>

#include "engine/runtime/runtime.h"

namespace VexaEngine::Timer {

std::vector<std::string> TimeKeeper::getAllTimerName() const {
    // "Root" takes position 0, so a position in this list equals a group index. An empty entry
    // still adds an empty name, which keeps the later positions aligned.
    std::vector<std::string> names{"Root"};
    for (auto& g : timerGroup) names.push_back(g ? g->nameGroup : std::string());
    return names;
}

void TimeKeeper::addTimerGroup(TimeController* pController) {
    for (auto& g : timerGroup)
        if (g.get() == pController) return;
    timerGroup.emplace_back(pController);
}

void TimeKeeper::removeTimerGroup(TimeController* pController) {
    for (auto it = timerGroup.begin(); it != timerGroup.end(); ++it)
        if (it->get() == pController) {
            // Erasing invalidates `it`, so the loop must be left at once.
            timerGroup.erase(it);
            return;
        }
}

int TimeKeeper::getTimeLineIndex(const std::string& pString) const {
    for (std::size_t i = 0; i < timerGroup.size(); ++i)
        if (timerGroup[i] && timerGroup[i]->nameGroup == pString) return static_cast<int>(i) + 1;
    return 1;
}

TimeController* TimeKeeper::getTimer(const std::string& pGroup) const {
    for (auto& g : timerGroup)
        if (g && g->nameGroup == pGroup) return g.get();
    return nullptr;
}

TimeController* TimeKeeper::getTimeController(int pGroup) const {
    // Index 0 fails this check too, and that null is what ends the recursion in
    // `TimeController::getDeltaTime`.
    if (pGroup < 1 || pGroup > static_cast<int>(timerGroup.size())) return nullptr;
    return timerGroup[pGroup - 1].get();
}

float TimeController::getDeltaTime() const {
    TimeKeeper* keeper = TimeKeeper::Instance();
    if (keeper) {
        // Recurses up to the first group whose `_parent` names no group. With a frame time of
        // 0.02, a parent scale of 0.5 and a scale of 3 here, the result is 0.02 * 0.5 * 3 = 0.03;
        // a scale of 0 stops every group below it.
        if (TimeController* parent = keeper->getTimeController(_parent)) return parent->getDeltaTime() * timScale;
    }
    return engine::Time::deltaTime() * timScale;
}

float TimeController::deltaTime() const { return engine::Time::deltaTime(); }

int TimeController::customParent(int pValue, const std::string&) const {
    TimeKeeper* keeper = engine::findObjectOfType<TimeKeeper>();
    if (!keeper) return pValue;
    // The names include "Root", so size - 1 is the highest group index: with three groups, 7
    // becomes 3. Only the upper end is limited.
    return std::min(pValue, static_cast<int>(keeper->getAllTimerName().size()) - 1);
}

void TimeController::awake() {
    // Outside play the editor keeps the keeper's list in step with the groups it holds.
    if (engine::Application::isPlaying()) return;
    // A group already listed is not added twice.
    if (TimeKeeper* keeper = engine::findObjectOfType<TimeKeeper>()) keeper->addTimerGroup(this);
}

void TimeController::onDestroy() {
    if (engine::Application::isPlaying()) return;
    if (TimeKeeper* keeper = engine::findObjectOfType<TimeKeeper>()) keeper->removeTimerGroup(this);
}

float TimeControllerElement::deltaTime() const {
    // Only the topmost element's group and scale count; the scales of the elements below it are
    // not applied.
    const TimeControllerElement* source = this;
    while (TimeControllerElement* p = source->timeLineParent.get()) source = p;
    if (TimeKeeper* keeper = TimeKeeper::Instance()) {
        if (TimeController* group = keeper->getTimeController(source->_groupName))
            return group->getDeltaTime() * source->timeScale;
    }
    return engine::Time::deltaTime() * source->timeScale;
}

int TimeControllerElement::customParent(int pValue, const std::string&) const {
    TimeKeeper* keeper = engine::findObjectOfType<TimeKeeper>();
    if (!keeper) return pValue;
    return std::min(pValue, static_cast<int>(keeper->getAllTimerName().size()) - 1);
}

}  // namespace VexaEngine::Timer

using VexaEngine::Timer::TimeControllerElement;
using VexaEngine::Timer::TimeKeeper;

TimeControllerElement* TimeControlBehavior::time() {
    if (auto* t = _time.get()) return t;
    _time = getComponent<TimeControllerElement>();
    if (!_time) {
        auto& e = sceneObject().addComponent<TimeControllerElement>();
        TimeKeeper* keeper = TimeKeeper::Instance();
        // The lookup also gives 1 when no group is called "Global", so both branches share that
        // fallback.
        e._groupName = keeper ? keeper->getTimeLineIndex("Global") : 1;
        _time = &e;
    }
    return _time.get();
}

TimeControllerElement* TimeControlBehavior::timeRaw() {
    // The cache is shared with `time()`, so whichever of the two runs first decides which element
    // both return.
    if (auto* t = _time.get()) return t;
    _time = &sceneObject().addComponent<TimeControllerElement>();
    return _time.get();
}

TimeControllerElement* TimeControlSrializeBehavior::time() {
    if (auto* t = _time.get()) return t;
    _time = getComponent<TimeControllerElement>();
    if (!_time) {
        auto& e = sceneObject().addComponent<TimeControllerElement>();
        e._groupName = 1;
        _time = &e;
    }
    return _time.get();
}
