// The weighted tree of loading jobs, addressed by "/"-separated ids ("Main", "Main/Upgrade"), fed by
// `TriggerLoadAsset` records; and the scene components that drive jobs from scene data.
#pragma once
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "engine/runtime/routine.h"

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
    /// Sets the progress of this job and of every job below it to 0.
    void clearProgress();
};

class AssetLoaderManager : public Singleton<AssetLoaderManager>,
                           public VxEventListener<VexaEngine::Space::TriggerLoadAsset> {
public:
    /// Job ids that `clearJob` resets; the list is kept, so they are reset again each time.
    std::vector<std::string> destroyJob;
    std::vector<SubAssetInfo> subAssets;

    /// The job the id names, or null.
    SubAssetInfo* getJob(const std::string& pID);
    /// The job's progress with its sub-jobs; 1 for an id whose first name is no top-level job, and 0 for
    /// one whose later names lead nowhere (a job that does not exist yet is not done).
    float getPercentJob(const std::string& pID);
    /// Resets the queued jobs, shortest id first.
    void clearJob();
    void OnVxEvent(VexaEngine::Space::TriggerLoadAsset pEvent) override;

protected:
    void onEnable() override;
    void onDisable() override;
};

/// Activates a list of objects, a few per frame, reporting one job's progress as it goes.
class EnableJob : public engine::Component {
public:
    std::string idJob;
    int countItemPreloadPerFrame = 3;
    std::vector<engine::Ref<engine::SceneObject>> objectEnable;
    int currentPreload = 0;

protected:
    void awake() override;

private:
    engine::Routine run();
};

struct ListenJob {
    std::string JobID;
    engine::Ref<engine::SceneObject> objectEnable;
};

/// Activates objects one at a time, moving on when each one's job completes.
class EnableListenJob : public engine::Component, public VxEventListener<VexaEngine::Space::TriggerLoadAsset> {
public:
    std::string currentJob;
    std::string jobDone;
    std::vector<ListenJob> jobs;

    void OnVxEvent(VexaEngine::Space::TriggerLoadAsset pEvent) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine run();
};

/// Reports a fixed progress when `Trigger` is invoked (bound in scene data).
class TriggerLoadJob : public engine::Component {
public:
    VexaEngine::Space::TriggerLoadAsset trigger;
    void Trigger();
};

}  // namespace VexaEngine::Tools
