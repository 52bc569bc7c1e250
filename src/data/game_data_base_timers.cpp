// The record's countdowns brought up to date: finished countdowns dropped, restorable items refilled.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "app/game_manager.h"
#include "data/game_data_base.h"
#include "engine/util/log.h"

namespace VexaEngine::Space {

namespace {
bool restoreKey(const std::string& key) {
    return key.rfind("MainInventory", 0) == 0;
}

/// The part of `key` after its first "/" (up to the next one); none when there is no "/".
std::optional<std::string> secondPart(const std::string& key) {
    auto slash = key.find('/');
    if (slash == std::string::npos) return std::nullopt;
    auto end = key.find('/', slash + 1);
    return key.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
}
}  // namespace

void GameDataBaseInstance::reupdateTimerCount() {
    GameManager* manager = GameManager::InstanceRaw();
    const engine::DateTime now = engine::DateTime::now();
    auto drop = [&](const std::shared_ptr<TimeCountDown>& t) {
        if (manager) manager->removeTimer(t);
        auto it = std::find(timers.begin(), timers.end(), t);
        if (it != timers.end()) timers.erase(it);
    };

    for (std::size_t i = timers.size(); i-- > 0;) {
        // The quantity setter's listeners may change the list while it is walked.
        if (i >= timers.size()) continue;
        std::shared_ptr<TimeCountDown> t = timers[i];
        if (!t) continue;
        const double elapsed = now.secondsSince(t->lastimeWheelFree);
        if (!restoreKey(t->key)) {
            if (elapsed > t->length) drop(t);
            continue;
        }
        std::optional<std::string> id = secondPart(t->key);
        if (!id) continue;
        std::shared_ptr<BaseItemGameInstanced> entry = getComonItem(*id);
        BaseItemGame* item = entry ? entry->item.get() : nullptr;
        if (!item || !item->limitModule) {
            // Nothing can ever refill it; left running it would end again in every frame.
            engine::Log::warning("GameDataBaseInstance: the countdown '" + t->key +
                                 "' names no item with an inventory limit; dropped");
            drop(t);
            continue;
        }
        const LimitedModule& limit = *item->limitModule;
        // A step shorter than a second counts as one second (whole seconds of it would be 0).
        const std::int64_t period =
            limit.timeToRestore >= 1 ? static_cast<std::int64_t>(limit.timeToRestore) : 1;
        t->length = limit.timeToRestore >= 1 ? static_cast<double>(limit.timeToRestore) : 1.0;
        if (!(elapsed > 0)) continue;
        const auto served = static_cast<std::int64_t>(std::min(elapsed, 1e15));
        const std::int64_t n = std::min<std::int64_t>(served / period, std::numeric_limits<int>::max());
        if (n <= 0) continue;
        std::int64_t q = static_cast<std::int64_t>(entry->quantity) + n * limit.quantityRestore;
        if (q < limit.limitInInventory) {
            // The part of a step already served carries over into the next one.
            t->lastimeWheelFree = now.addSeconds(-static_cast<double>(served % period));
        } else {
            q = limit.limitInInventory;
            drop(t);
        }
        q = std::clamp<std::int64_t>(q, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        entry->Quantity(static_cast<int>(q));
        if (manager) manager->SaveGame();
    }
}

}  // namespace VexaEngine::Space
