#include "app/game_manager.h"

#include "engine/serial/codec.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"

templateBulletGroup* GameManager::getGroupTemplate(const engine::SceneObject* pObject) {
    if (engine::isAbsent(pObject)) return nullptr;
    for (auto& group : groupTemplateBullet)
        for (auto& t : group.templateBullet)
            if (t.get() == pObject) return &group;
    return nullptr;
}

void GameManager::SaveGame() {
    if (delaySave > 0) {
        saveGameAgain = true;
        return;
    }
    delaySave = 0.1f;
    saveGameAgain = false;
    if (!_databaseInstanced) {
        engine::Log::error("GameManager: no player record to save");
        return;
    }
    try {
        SaveFile<VexaEngine::Space::GameDataBaseInstance>("/GameInfo.dat", _databaseInstanced);
    } catch (const engine::FormatError& e) {
        engine::Log::error(e.what());
    } catch (const engine::ContentError& e) {
        engine::Log::error(e.what());
    }
}

void GameManager::update() {
    if (delaySave <= 0) return;
    delaySave -= engine::Time::deltaTime();
    if (delaySave <= 0 && saveGameAgain) SaveGame();
}

std::filesystem::path GameManager::dataFile(const std::string& fileName) {
    return std::filesystem::path(engine::Application::persistentDataPath() + "/" + fileName);
}

void registerGameManagerTypes() {
    static bool done = [] {
        using engine::serial::define;
        define<templateBulletGroup>("templateBulletGroup")
            .field("templateBullet", &templateBulletGroup::templateBullet);
        define<GameManager>("GameManager")
            .field("groupTemplateBullet", &GameManager::groupTemplateBullet)
            .field("pendingObjects", &GameManager::pendingObjects);
        return true;
    }();
    (void)done;
}
