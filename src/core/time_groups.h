// Named time groups: a group's frame time is its parent's times its own scale, the root being the engine's
// frame time. Pausing the game sets the scale of "Global" to 0 and leaves the engine's time scale alone.
#pragma once
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/object/object.h"

namespace VexaEngine::Timer {

class TimeController;

/// The whole-run list of groups; entry k has group index k + 1 (0 is "Root", the engine's frame time).
class TimeKeeper : public Tools::PersistentSingleton<TimeKeeper> {
public:
    std::vector<engine::Ref<TimeController>> timerGroup;

    /// "Root" followed by every group's name.
    std::vector<std::string> getAllTimerName() const;
    void addTimerGroup(TimeController* pController);
    void removeTimerGroup(TimeController* pController);
    /// Index of the first group of that name; 1 (the first group) when none has it, "Root" included.
    int getTimeLineIndex(const std::string& pString) const;
    TimeController* getTimer(const std::string& pGroup) const;
    /// The group at index `pGroup` (1 .. count); null otherwise, also for the root.
    TimeController* getTimeController(int pGroup) const;
};

class TimeController : public engine::Component {
public:
    std::string nameGroup;
    int _parent = 0;

    /// The group's frame time in seconds: the parent group's (or the engine's) times this scale.
    float getDeltaTime() const;
    float TimScale() const { return timScale; }
    void TimScale(float value) { timScale = value; }
    /// The engine's frame time, not the group's.
    float deltaTime() const;
    /// Limits an index chosen in the editor to the groups the keeper has.
    int customParent(int pValue, const std::string& label) const;

protected:
    void awake() override;
    void onDestroy() override;

private:
    float timScale = 1;
};

/// The per-object time handle: a group index and a scale of its own, or the time of a parent element.
class TimeControllerElement : public engine::Component {
public:
    int _groupName = 0;
    engine::Ref<TimeControllerElement> timeLineParent;

    /// The object's frame time in seconds.
    float deltaTime() const;
    float TimeScale() const { return timeScale; }
    void TimeScale(float value) { timeScale = value; }
    int customParent(int pValue, const std::string& label) const;

private:
    float timeScale = 1;
};

}  // namespace VexaEngine::Timer

/// Base of every time-scaled gameplay component: its object's time handle, found or added on first use.
class TimeControlBehavior : public engine::Component {
public:
    TimeControlBehavior() = default;
    /// A copy finds (or adds) the element of its own object, not the original's.
    TimeControlBehavior(const TimeControlBehavior& other) : engine::Component(other) {}

    /// The element on this object (added in the group "Global" when there is none).
    VexaEngine::Timer::TimeControllerElement* time();
    /// The cached element, or a new one in group 0 added without looking for one already there.
    VexaEngine::Timer::TimeControllerElement* timeRaw();

private:
    engine::Ref<VexaEngine::Timer::TimeControllerElement> _time;
};

/// As `TimeControlBehavior`, on the serialised component base; a new element goes to group 1 directly.
class TimeControlSrializeBehavior : public engine::Component {
public:
    TimeControlSrializeBehavior() = default;
    TimeControlSrializeBehavior(const TimeControlSrializeBehavior& other) : engine::Component(other) {}

    VexaEngine::Timer::TimeControllerElement* time();

private:
    engine::Ref<VexaEngine::Timer::TimeControllerElement> _time;
};
