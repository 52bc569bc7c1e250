// The whole-run game manager. Only what the object pools and the sound manager ask of it lives here so far:
// the bullet groups whose templates share one waiting pool, the templates the pools registered, the in-level flag.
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
    /// A level has been launched and its result not yet left.
    bool inGame = false;
    std::vector<templateBulletGroup> groupTemplateBullet;
    /// Templates registered by the object pools while a scene loads; kept, nothing else is done with them.
    std::vector<engine::Ref<engine::SceneObject>> pendingObjects;

    /// The first group whose templates include `pObject`, or null.
    templateBulletGroup* getGroupTemplate(const engine::SceneObject* pObject);
};

/// Registers the game manager's content types with the content reader.
void registerGameManagerTypes();
