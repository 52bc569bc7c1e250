// Level progress: one record per level and difficulty met (locked, passed, the last won match's missions
// and score), the items taken into a level, and the small helpers the level screens and the level manager
// use on them.
#pragma once
#include <memory>
#include <vector>

#include "data/items.h"
#include "data/mission_records.h"

namespace VexaEngine::Space {

/// The items the player takes into a level. Lives only while a match is prepared and runs.
class LevelConfig {
public:
    std::vector<engine::Ref<ItemGame>> itemUsed;
};

/// The result of the last won match at one level and difficulty; `goldTaken`, `enemyKill` and
/// `inputConfig` belong to the running match and are not saved.
class LevelInfo {
public:
    std::vector<std::shared_ptr<MissionItemInstanced>> missions;
    int score = 0;
    int goldTaken = 0;
    int enemyKill = 0;
    std::shared_ptr<LevelConfig> inputConfig;

    std::vector<std::shared_ptr<MissionItemInstanced>>& Missions() { return missions; }
    void Missions(std::vector<std::shared_ptr<MissionItemInstanced>> value) { missions = std::move(value); }
    /// The match's items, made empty on first use.
    const std::shared_ptr<LevelConfig>& InputConfig();
    void InputConfig(std::shared_ptr<LevelConfig> value) { inputConfig = std::move(value); }
};

/// One level at one difficulty (0 normal, 1 hard, 2 super hard).
class LevelInfoInstance {
public:
    int level = 0;
    int hard = 0;
    bool isLocked = true;
    bool isPassed = false;
    std::shared_ptr<LevelInfo> infos = std::make_shared<LevelInfo>();
};

/// Every level record met, in the order they were first asked for.
class LevelContainer {
public:
    std::vector<std::shared_ptr<LevelInfoInstance>> levels;

    /// The record of the level at the difficulty; a missing one is added, locked and not passed.
    std::shared_ptr<LevelInfoInstance> getLevelInfo(int pLevel, int pHard);
};

class KestrovaSupport {
public:
    /// Passed records of the game manager's level container at the difficulty; 0 without a container.
    static int CountPassMode(int pMode);
    /// A new result with the same score, a new list of the same mission objects and the same item choice
    /// (made on the given record when it had none); gold and kills start at 0.
    static std::shared_ptr<LevelInfo> CloneData(const std::shared_ptr<LevelInfo>& pLevel);
    /// A locked, not passed record of the same level and difficulty with a copy of its result as above.
    static std::shared_ptr<LevelInfoInstance> CloneData(const std::shared_ptr<LevelInfoInstance>& pLevel);
};

/// Registers the level records with the content reader and the binary formatter.
void registerLevelContainerTypes();

}  // namespace VexaEngine::Space
