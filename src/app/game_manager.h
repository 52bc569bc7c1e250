// The whole-run game manager. Only what the object pools, the sound manager and the save format ask of it
// lives here so far: the bullet groups whose templates share one waiting pool, the templates the pools
// registered, the in-level flag, the level container and the file operations of the level file.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "data/serialize_game_data_base.h"
#include "engine/object/scene_object.h"

/// Projectile templates that share one waiting pool.
class templateBulletGroup {
public:
    std::vector<engine::Ref<engine::SceneObject>> templateBullet;
};

class GameManager : public VexaEngine::Tools::PersistentSingleton<GameManager> {
public:
    /// A level has been launched and its result not yet left.
    bool inGame = false;
    std::vector<templateBulletGroup> groupTemplateBullet;
    /// Templates registered by the object pools while a scene loads; kept, nothing else is done with them.
    std::vector<engine::Ref<engine::SceneObject>> pendingObjects;

    /// The level progress.
    std::shared_ptr<VexaEngine::Space::LevelContainer> container;

    /// The first group whose templates include `pObject`, or null.
    templateBulletGroup* getGroupTemplate(const engine::SceneObject* pObject);

    /// The T in `fileName` of the persistent data folder. A missing file gives none, or, with `createNew`,
    /// a new T that is written there first. Throws engine::FormatError (logged) for a damaged file or one
    /// holding another type, engine::ContentError for a file that cannot be read or, with `createNew`,
    /// written.
    template <class T>
    static std::shared_ptr<T> LoadFile(const std::string& fileName, bool createNew) {
        std::filesystem::path path = VexaEngine::Space::SerializeGameDataBase::dataFile(fileName);
        if (auto found = VexaEngine::Space::SerializeGameDataBase::readFile<T>(path)) return found;
        if (std::filesystem::exists(path)) return nullptr;  // the file holds a null root
        if (!createNew) return nullptr;
        auto made = std::make_shared<T>();
        SaveFile<T>(fileName, made);
        return made;
    }
    /// Makes `pDataRaw` (a new T when none) the whole content of `fileName` in the persistent data folder,
    /// through a temporary file renamed into place. Throws engine::FormatError (logged) when it cannot be
    /// written as a stream and engine::ContentError when the file cannot be written; the previous file
    /// is then left untouched.
    template <class T>
    static void SaveFile(const std::string& fileName, std::shared_ptr<T> pDataRaw) {
        VexaEngine::Space::SerializeGameDataBase::writeFile<T>(
            VexaEngine::Space::SerializeGameDataBase::dataFile(fileName), std::move(pDataRaw));
    }
};

/// Registers the game manager's content types with the content reader.
void registerGameManagerTypes();
