// The whole-run game manager. Only what the scene loader, the object pools, the sound manager, the save
// format and the missions ask of it lives here so far: the chosen level, its difficulty and the free-play
// flag, the bullet groups, the in-level flag, the player record, the level container and their saving.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "data/game_data_base.h"
#include "data/serialize_game_data_base.h"
#include "engine/object/scene_object.h"

/// Projectile templates that share one waiting pool.
class templateBulletGroup {
public:
    std::vector<engine::Ref<engine::SceneObject>> templateBullet;
};

class GameManager : public VexaEngine::Tools::PersistentSingleton<GameManager> {
public:
    std::vector<templateBulletGroup> groupTemplateBullet;
    /// A level has been launched and its result not yet left.
    bool inGame = false;
    /// The chosen level number, from 1.
    int choosedLevel = 0;
    /// The chosen difficulty: 0 normal, 1 hard, 2 super hard.
    int choosedHard = 0;
    /// The next or current level is a free-play level.
    bool isFree = false;
    /// Templates registered by the object pools while a scene loads; kept, nothing else is done with them.
    std::vector<engine::Ref<engine::SceneObject>> pendingObjects;

    int ChoosedLevel() const { return choosedLevel; }
    void ChoosedLevel(int value) { choosedLevel = value; }
    int ChoosedHard() const { return choosedHard; }
    void ChoosedHard(int value) { choosedHard = value; }
    /// The level progress.
    std::shared_ptr<VexaEngine::Space::LevelContainer> container;
    /// The live player record.
    std::shared_ptr<VexaEngine::Space::GameDataBaseInstance> _databaseInstanced;
    /// A save was asked for while the save delay ran.
    bool saveGameAgain = false;
    /// Seconds left of the save delay.
    float delaySave = 0;

    /// The live player record; none while no record is in hand.
    VexaEngine::Space::GameDataBaseInstance* Database() const { return _databaseInstanced.get(); }
    /// Writes the record to "/GameInfo.dat" at once; a request within the next 0.1 s gives one more write at
    /// the end of that delay. A failure is logged.
    void SaveGame();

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
    /// The persistent data folder + "/" + `fileName`.
    static std::filesystem::path dataFile(const std::string& fileName);

protected:
    void update() override;
};

/// Registers the game manager's content types with the content reader.
void registerGameManagerTypes();
