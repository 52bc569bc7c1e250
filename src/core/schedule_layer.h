// Callbacks at intervals: each entry gathers frame time and fires once it reaches its interval.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"

/// Called with the seconds gathered since the last call.
using ScheduleUpdate = std::function<void(float pSec)>;

class UpdateObject {
public:
    std::string _name;
    float _limitUpdate = 0;
    float _currentUpdate = 0;
    ScheduleUpdate _sche;

    UpdateObject(ScheduleUpdate pSche, float pSec) : _limitUpdate(pSec), _sche(std::move(pSche)) {}

    /// Gathers the unscaled fixed step instead of the scaled frame time.
    bool RunOnRealTime() const { return _runOnRealTime; }
    void RunOnRealTime(bool value) { _runOnRealTime = value; }

private:
    bool _runOnRealTime = false;
};

class ScheduleLayer : public engine::Component {
public:
    /// Registers a new entry firing every `pSec` seconds.
    std::shared_ptr<UpdateObject> scheduleUpdate(ScheduleUpdate pUpdate, float pSec);
    /// Appends the entry (no duplicate test: an entry added twice fires twice a frame).
    void scheduleUpdate(std::shared_ptr<UpdateObject> pUpdate);
    /// The first entry of that name, or null.
    std::shared_ptr<UpdateObject> getObjectUpdateName(const std::string& pName) const;

protected:
    void update() override;

private:
    std::vector<std::shared_ptr<UpdateObject>> _listUpdate;
};
