#include "core/asset_loader_manager.h"

#include <algorithm>

#include "core/string_split.h"

namespace VexaEngine::Tools {

using VexaEngine::Space::TriggerLoadAsset;

SubAssetInfo* SubAssetInfo::getJob(std::vector<std::string>& names) {
    SubAssetInfo* at = this;
    while (!names.empty()) {
        SubAssetInfo* next = nullptr;
        for (auto& s : at->subAssets)
            if (s.name == names.front()) {
                next = &s;
                break;
            }
        if (!next) return nullptr;
        names.erase(names.begin());
        at = next;
    }
    return at;
}

void SubAssetInfo::clearProgress() {
    currentPercent = 0;
    for (auto& s : subAssets) s.clearProgress();
}

SubAssetInfo* AssetLoaderManager::getJob(const std::string& pID) {
    std::vector<std::string> names = splitJobId(pID);
    if (names.empty()) return nullptr;
    for (auto& top : subAssets) {
        if (top.name != names.front()) continue;
        names.erase(names.begin());
        return top.getJob(names);
    }
    return nullptr;
}

float AssetLoaderManager::getPercentJob(const std::string& pID) {
    std::vector<std::string> names = splitJobId(pID);
    auto top = std::find_if(subAssets.begin(), subAssets.end(), [&](auto& j) { return j.name == names.front(); });
    if (top == subAssets.end()) return 1;
    names.erase(names.begin());
    SubAssetInfo* job = top->getJob(names);
    return job ? job->CurrentPercent() : 0;
}

void AssetLoaderManager::clearJob() {
    std::stable_sort(destroyJob.begin(), destroyJob.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    AssetLoaderManager* manager = Instance();
    if (!manager) return;
    for (const std::string& id : destroyJob)
        if (SubAssetInfo* job = manager->getJob(id)) job->clearProgress();
}

void AssetLoaderManager::OnVxEvent(TriggerLoadAsset pEvent) {
    if (SubAssetInfo* job = getJob(pEvent.name)) job->currentPercent = pEvent.percent;
}

void AssetLoaderManager::onEnable() { VxEventManager::AddListener<TriggerLoadAsset>(this); }

void AssetLoaderManager::onDisable() { VxEventManager::RemoveListener<TriggerLoadAsset>(this); }

// ---- EnableJob -------------------------------------------------------------------------------------------

void EnableJob::awake() { startRoutine(run()); }

engine::Routine EnableJob::run() {
    currentPreload = 0;
    const std::size_t n = objectEnable.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (currentPreload >= countItemPreloadPerFrame) {
            co_await engine::endOfFrame();
            currentPreload = 0;
        }
        ++currentPreload;
        if (auto* o = objectEnable[i].get()) o->setActive(true);
        float percent = i + 1 == n ? 1.0f : static_cast<float>(i + 1) / static_cast<float>(n);
        VxEventManager::TriggerAssetLoaded(TriggerLoadAsset{idJob, percent});
    }
}

// ---- EnableListenJob -------------------------------------------------------------------------------------

void EnableListenJob::awake() { startRoutine(run()); }

void EnableListenJob::onEnable() { VxEventManager::AddListener<TriggerLoadAsset>(this); }

void EnableListenJob::onDisable() { VxEventManager::RemoveListener<TriggerLoadAsset>(this); }

engine::Routine EnableListenJob::run() {
    co_await engine::endOfFrame();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        currentJob = jobs[i].JobID;
        if (auto* o = jobs[i].objectEnable.get()) o->setActive(true);
        while (jobDone != currentJob) co_await engine::endOfFrame();
        if (auto* o = jobs[i].objectEnable.get()) o->setActive(false);
    }
}

void EnableListenJob::OnVxEvent(TriggerLoadAsset pEvent) {
    if (currentJob.empty() || pEvent.name.find(currentJob) == std::string::npos) return;
    AssetLoaderManager* manager = AssetLoaderManager::Instance();
    if (manager && manager->getPercentJob(currentJob) >= 1) jobDone = currentJob;
}

// ---- TriggerLoadJob --------------------------------------------------------------------------------------

void TriggerLoadJob::Trigger() { VxEventManager::TriggerAssetLoaded(trigger); }

}  // namespace VexaEngine::Tools
