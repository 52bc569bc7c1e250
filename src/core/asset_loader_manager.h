// The weighted tree of loading jobs, addressed by "/"-separated ids ("Main", "Main/Upgrade").
#pragma once
#include <string>
#include <vector>

#include "core/singleton.h"

namespace VexaEngine::Tools {

/// One loading job: its own progress plus the weighted progress of its sub-jobs.
struct SubAssetInfo {
    std::string name;
    /// Weight of this job in its parent's progress.
    float percent = 0;
    std::vector<SubAssetInfo> subAssets;
    float currentPercent = 0;

    float CurrentPercent() const {
        float p = currentPercent;
        for (auto& s : subAssets) p += s.CurrentPercent() * s.percent;
        return p;
    }
    void CurrentPercent(float value) { currentPercent = value; }

    /// The descendant the names lead to; `names` is consumed from the front.
    SubAssetInfo* getJob(std::vector<std::string>& names);
};

class AssetLoaderManager : public Singleton<AssetLoaderManager> {
public:
    std::vector<std::string> destroyJob;
    std::vector<SubAssetInfo> subAssets;

    /// The job the id names, or null.
    SubAssetInfo* getJob(const std::string& pID);
};

}  // namespace VexaEngine::Tools
