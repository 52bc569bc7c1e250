// The whole-run game manager. Only what the object pools ask of it lives here so far: the bullet groups
// whose templates share one waiting pool, and the list of templates the pools registered.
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
    /// Templates registered by the object pools while a scene loads; kept, nothing else is done with them.
    std::vector<engine::Ref<engine::SceneObject>> pendingObjects;

    /// The first group whose templates include `pObject`, or null.
    templateBulletGroup* getGroupTemplate(const engine::SceneObject* pObject);
};

/// Registers the game manager's content types with the content reader.
void registerGameManagerTypes();
