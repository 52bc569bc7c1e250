#include "app/game_manager.h"

#include "engine/serial/codec.h"

templateBulletGroup* GameManager::getGroupTemplate(const engine::SceneObject* pObject) {
    if (engine::isAbsent(pObject)) return nullptr;
    for (auto& group : groupTemplateBullet)
        for (auto& t : group.templateBullet)
            if (t.get() == pObject) return &group;
    return nullptr;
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
