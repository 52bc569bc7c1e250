#include "core/schedule_layer.h"

#include "engine/runtime/runtime.h"

std::shared_ptr<UpdateObject> ScheduleLayer::scheduleUpdate(ScheduleUpdate pUpdate, float pSec) {
    auto entry = std::make_shared<UpdateObject>(std::move(pUpdate), pSec);
    scheduleUpdate(entry);
    return entry;
}

void ScheduleLayer::scheduleUpdate(std::shared_ptr<UpdateObject> pUpdate) { _listUpdate.push_back(std::move(pUpdate)); }

std::shared_ptr<UpdateObject> ScheduleLayer::getObjectUpdateName(const std::string& pName) const {
    for (auto& e : _listUpdate)
        if (e->_name == pName) return e;
    return nullptr;
}

void ScheduleLayer::update() {
    // The count is read at every step: an entry a callback adds is handled in this same frame.
    for (std::size_t i = 0; i < _listUpdate.size(); ++i) {
        std::shared_ptr<UpdateObject> e = _listUpdate[i];
        // Real-time entries gather the fixed physics interval, which the time scale does not touch.
        float step = e->RunOnRealTime() ? engine::Time::fixedDeltaTime() : engine::Time::deltaTime();
        e->_currentUpdate += step;
        if (e->_currentUpdate >= e->_limitUpdate) {
            if (e->_sche) e->_sche(e->_currentUpdate);
            e->_currentUpdate = 0;
        }
    }
}
