/*
 * Resolves a "/"-separated job id one name per tree level: the manager matches the top-level job,
 * which then descends through its sub-jobs.
 */
#include "core/asset_loader_manager.h"

#include "core/string_split.h"

namespace VexaEngine::Tools {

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

// The result points into the `subAssets` vectors, so adding or removing jobs can invalidate it.
SubAssetInfo* AssetLoaderManager::getJob(const std::string& pID) {
    std::vector<std::string> names = splitJobId(pID);
    if (names.empty()) return nullptr;
    for (auto& top : subAssets) {
        if (top.name != names.front()) continue;
        names.erase(names.begin());
        // "Main/Upgrade" arrives here as just "Upgrade"; with duplicate top-level names only the
        // first is searched.
        return top.getJob(names);
    }
    return nullptr;
}

}  // namespace VexaEngine::Tools
