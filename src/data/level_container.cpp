/*
 * Finds and creates level records, counts the passed ones, copies results and registers the record
 * types for saving. Records are handed out as shared pointers, so a caller that changes one
 * changes the container's own record.
 */
#include "data/level_container.h"

#include "app/game_manager.h"
#include "engine/serial/codec.h"

namespace VexaEngine::Space {

const std::shared_ptr<LevelConfig>& LevelInfo::InputConfig() {
    if (!inputConfig) inputConfig = std::make_shared<LevelConfig>();
    return inputConfig;
}

// Level and difficulty together form the key, found by a linear search. An unknown pair grows
// `levels`, so don't call this while iterating over that list.
std::shared_ptr<LevelInfoInstance> LevelContainer::getLevelInfo(int pLevel, int pHard) {
    for (auto& l : levels)
        if (l && l->level == pLevel && l->hard == pHard) return l;
    auto made = std::make_shared<LevelInfoInstance>();
    made->level = pLevel;
    made->hard = pHard;
    levels.push_back(made);
    return made;
}

int KestrovaSupport::CountPassMode(int pMode) {
    GameManager* manager = GameManager::InstanceRaw();
    if (!manager || !manager->container) return 0;
    int count = 0;
    for (auto& l : manager->container->levels)
        if (l && l->isPassed && l->hard == pMode) ++count;
    return count;
}

std::shared_ptr<LevelInfo> KestrovaSupport::CloneData(const std::shared_ptr<LevelInfo>& pLevel) {
    if (!pLevel) return nullptr;
    auto copy = std::make_shared<LevelInfo>();
    copy->score = pLevel->score;
    // Only the list is copied: progress made on a mission through one result shows in the other.
    copy->missions = pLevel->missions;
    // Going through `InputConfig()` rather than the field ensures that both results share one
    // non-null item choice.
    copy->inputConfig = pLevel->InputConfig();
    return copy;
}

std::shared_ptr<LevelInfoInstance> KestrovaSupport::CloneData(
    const std::shared_ptr<LevelInfoInstance>& pLevel) {
    if (!pLevel) return nullptr;
    auto copy = std::make_shared<LevelInfoInstance>();
    copy->level = pLevel->level;
    copy->hard = pLevel->hard;
    // A null result stays null in the copy, replacing the empty one the constructor made.
    copy->infos = CloneData(pLevel->infos);
    return copy;
}

void registerLevelContainerTypes() {
    // The static initializer runs the lambda once, so repeated calls register nothing twice.
    static bool done = [] {
        // `LevelInfo` holds mission records, so their types are registered first.
        registerMissionRecordTypes();
        using namespace engine::serial;
        using engine::reflect::NotSerialized;
        const std::string S = "VexaEngine::Space::";
        define<LevelInfo>(S + "LevelInfo")
            .field("missions", &LevelInfo::missions)
            .field("score", &LevelInfo::score)
            .field("goldTaken", &LevelInfo::goldTaken, NotSerialized)
            .field("enemyKill", &LevelInfo::enemyKill, NotSerialized)
            .field("inputConfig", &LevelInfo::inputConfig, NotSerialized);
        define<LevelInfoInstance>(S + "LevelInfoInstance")
            .field("level", &LevelInfoInstance::level)
            .field("hard", &LevelInfoInstance::hard)
            .field("isLocked", &LevelInfoInstance::isLocked)
            .field("isPassed", &LevelInfoInstance::isPassed)
            .field("infos", &LevelInfoInstance::infos);
        define<LevelContainer>(S + "LevelContainer").field("levels", &LevelContainer::levels);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
