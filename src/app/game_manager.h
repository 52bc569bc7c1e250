// The whole-run manager of the application shell. Only what the scene loader, the object pools and the
// sound manager read lives here so far: the chosen level, its difficulty and the free-play flag, the bullet
// groups whose templates share one waiting pool, the templates the pools registered, the in-level flag.
#pragma once
#include <vector>

#include "core/singleton.h"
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

    /// The first group whose templates include `pObject`, or null.
    templateBulletGroup* getGroupTemplate(const engine::SceneObject* pObject);
};

/// Registers the game manager's content types with the content reader.
void registerGameManagerTypes();
