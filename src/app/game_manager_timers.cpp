// Countdowns, the reaction to inventory changes, the offers' tick and delayed actions.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "app/game_manager.h"
#include "data/extra_package_database.h"
#include "data/planes.h"
#include "engine/ui/label.h"
#include "engine/util/log.h"

using namespace VexaEngine::Space;
using VexaEngine::Tools::VxEventManager;

namespace {
/// The length of one refill step; a step shorter than a second counts as one second.
double restoreLength(const LimitedModule& limit) {
    return limit.timeToRestore >= 1 ? static_cast<double>(limit.timeToRestore) : 1.0;
}

void eraseOne(std::vector<std::shared_ptr<TimeCountDown>>& list, const std::shared_ptr<TimeCountDown>& t) {
    auto it = std::find(list.begin(), list.end(), t);
    if (it != list.end()) list.erase(it);
}
}  // namespace

// ---- registering
// -------------------------------------------------------------------------------------------

std::shared_ptr<TimeCountDown> GameManager::addTimer(std::shared_ptr<TimeCountDown> pTime) {
    if (!pTime) return nullptr;
    Record* record = Database();
    std::shared_ptr<TimeCountDown> used =
        record ? GameDataBaseSupport::getTimer(record->timers, pTime->key) : nullptr;
    if (!used) {
        used = std::move(pTime);
        if (record) record->timers.push_back(used);
        VxEventManager::TriggerEvent(EventTimer{TimerState::Start, used->key});
    }
    if (std::find(timer.begin(), timer.end(), used) == timer.end()) timer.push_back(used);
    return used;
}

void GameManager::removeTimer(const std::shared_ptr<TimeCountDown>& pTime) {
    if (pTime) std::erase(timer, pTime);
}

// ---- texts
// ---------------------------------------------------------------------------------------------------

std::string GameManager::convertTime(int pTime) {
    if (pTime <= 0 || pTime > 86400) return {};
    return formatSpan(pTime);
}

std::string GameManager::formatSpan(double seconds) {
    // A countdown a moment past its end shows zero rather than counting up again.
    long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    const int parts[3] = {static_cast<int>(whole / 3600 % 24), static_cast<int>(whole / 60 % 60),
                          static_cast<int>(whole % 60)};
    // Written by hand: every label of every running countdown gets this text in every frame.
    std::string text = "00:00:00";
    for (int i = 0; i < 3; ++i) {
        text[static_cast<std::size_t>(i * 3)] = static_cast<char>('0' + parts[i] / 10);
        text[static_cast<std::size_t>(i * 3 + 1)] = static_cast<char>('0' + parts[i] % 10);
    }
    return text;
}

// ---- routines
// -----------------------------------------------------------------------------------------------

engine::Routine GameManager::delayAction(float pDelay, std::function<void()> action) {
    co_await engine::waitSeconds(pDelay);
    if (action) action();
}

engine::Routine GameManager::checkTimePackage() {
    for (;;) {
        co_await engine::waitSeconds(1);
        if (ExtraPackageDatabase* offers = ExtraPackageDatabase::Instance()) offers->Update();
    }
}

// ---- inventory changes
// --------------------------------------------------------------------------------------

void GameManager::OnVxEvent(GameDatabaseInventoryEvent eventType) {
    BaseItemGameInstanced* entry = eventType.item;
    Record* record = _databaseInstanced.get();
    if (!entry || !entry->item || !record) return;
    BaseItemGame* item = entry->item.get();
    // Read before the entry may leave the inventory below.
    const int changeQuantity = entry->changeQuantity;
    const int quantity = entry->Quantity();

    if (typeid(*item) == typeid(UnlockItem)) unlockPlane(*record, static_cast<UnlockItem&>(*item));

    if (!item->limitModule || !item->limitModule->isRestoreAble) return;
    const LimitedModule& limit = *item->limitModule;
    const std::string key = "MainInventory/" + item->itemID;
    bool changed = false;
    if (changeQuantity < 0 && !record->checkTimerCountdownResotreModule(item)) {
        auto restore = std::make_shared<TimeCountDown>();
        restore->key = key;
        restore->lastimeWheelFree = engine::DateTime::now();
        restore->length = restoreLength(limit);
        addTimer(restore);
        changed = true;
    }
    if (quantity >= limit.limitInInventory) {
        auto& timers = record->timers;
        for (std::size_t i = timers.size(); i-- > 0;) {
            if (i >= timers.size()) continue;  // a listener shortened the list
            std::shared_ptr<TimeCountDown> t = timers[i];
            if (!t || t->key != key) continue;
            VxEventManager::TriggerEvent(EventTimer{TimerState::Complete, t->key});
            eraseOne(timers, t);
            removeTimer(t);
            changed = true;
        }
    }
    if (changed) SaveGame();
}

void GameManager::unlockPlane(Record& record, UnlockItem& unlock) {
    PlaneInfo* plane = unlock.planeUnlock.get();
    if (!plane) {
        // Taking the item away would lose it for nothing.
        engine::Log::error("GameManager: the unlock item '" + unlock.itemID + "' names no plane");
        return;
    }
    // The entry that raised the event may be among those removed; it stays alive until the next frame.
    for (auto& e : record.items)
        if (e && e->item && e->item->itemID == unlock.itemID) retiredItems_.push_back(e);
    record.removeItem(unlock.itemID);

    std::shared_ptr<PlaneInfoConfig> owned = record.getPlane(plane->itemID);
    if (!owned) {
        // The record should list every plane; a missing entry is made so that the unlock is not lost.
        owned = std::make_shared<PlaneInfoConfig>(PlaneInfoConfig::CloneDefault(plane, 0));
        record.planes.push_back(owned);
    }
    if (owned->currentLevel == 0) {
        owned->CurrentLevel(1);
        return;
    }
    for (auto& equal : unlock.itemEqual) {
        if (!equal.item) continue;
        auto have = record.getComonItem(equal.item.get());
        have->Quantity(have->Quantity() + equal.quantity);
    }
}

// ---- the frame
// ----------------------------------------------------------------------------------------------

void GameManager::updateTimers() {
    retiredItems_.clear();
    if (timer.empty()) return;
    const engine::DateTime now = engine::DateTime::now();
    for (std::size_t i = timer.size(); i-- > 0;) {
        // Listeners and the record's refill may change the list while it is walked.
        if (i >= timer.size()) continue;
        std::shared_ptr<TimeCountDown> t = timer[i];
        if (!t || t->length <= 0) {
            timer.erase(timer.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const double elapsed = now.secondsSince(t->lastimeWheelFree);
        auto& labels = t->labeltimers;
        if (!labels.empty()) {
            const std::string text = formatSpan(t->length - elapsed);
            for (std::size_t j = labels.size(); j-- > 0;) {
                if (!labels[j])
                    labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(j));
                else
                    labels[j]->setText(text);
            }
        }
        if (elapsed < t->length) continue;
        VxEventManager::TriggerEvent(EventTimer{TimerState::Complete, t->key});
        if (_databaseInstanced) _databaseInstanced->reupdateTimerCount();
        if (std::find(timer.begin(), timer.end(), t) != timer.end())
            VxEventManager::TriggerEvent(EventTimer{TimerState::Start, t->key});
    }
}
