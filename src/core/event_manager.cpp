/*
 * Keeps one listener list per record type for the bus templates, and records loading progress in
 * the job tree before announcing it.
 */
#include "core/event_manager.h"

#include <algorithm>

#include "core/asset_loader_manager.h"

namespace VexaEngine::Tools {

// `cached<T>()` holds pointers to the map's values, which stay valid when an unordered_map
// rehashes.
std::unordered_map<std::type_index, VxEventManager::List>& VxEventManager::_subscribersList() {
    static auto* map = new std::unordered_map<std::type_index, List>();  // lives for the whole process
    return *map;
}

bool VxEventManager::SubscriptionExists(const List& list, const void* receiver) {
    return std::find(list.listeners.begin(), list.listeners.end(), receiver) != list.listeners.end();
}

// Run only when no dispatch of this type is active, since shifting entries would upset its index
// loop.
void VxEventManager::Compact(List& list) {
    auto& v = list.listeners;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    list.holes = false;
}

void VxEventManager::TriggerAssetLoaded(const VexaEngine::Space::TriggerLoadAsset& pEvent) {
    AssetLoaderManager* manager = AssetLoaderManager::Instance();
    if (!manager) return;
    SubAssetInfo* job = manager->getJob(pEvent.name);
    // An unknown id names no job: nothing to record, nothing to report.
    if (!job) return;
    // This total includes weighted sub-jobs: own 0.5 plus a finished sub-job weighing 0.5 gives 1,
    // and further reports are dropped.
    if (job->CurrentPercent() >= 1) return;
    job->currentPercent = pEvent.percent;
    TriggerEvent(pEvent);
}

}  // namespace VexaEngine::Tools
