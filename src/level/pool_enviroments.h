// The level's pools of enemies and of pick-ups. The enemy pool configures every enemy instance it makes from
// the content asset "EnemyConfig" at the difficulty being played (class, score, size, stats scaled by the
// level's factors) and stamps the wave being started on every enemy it hands out.
#pragma once
#include "core/pool_managers.h"

namespace VexaEngine::Space {
class VexaSpaceConfigDatabase;
}

class EnemyEnviroment : public PoolManagerGeneric<EnemyEnviroment> {
public:
    /// Configures a new instance of `pTemplate`; a pool that grows during a match reports "NotEnough".
    void onNewCreateObject(engine::SceneObject* instance, engine::SceneObject* pTemplate) override;
    /// An inactive instance of the template (its pool made on demand), neither moved nor activated, with
    /// the wave last started by name as its level state; none when the pool can give none.
    engine::SceneObject* getEnemyFromPool(engine::SceneObject* pTemplate);
    /// Adds default pools for the templates the wave table names, and preloads less of the unnamed ones.
    void findNonExistPreload();
    /// Registers an empty pool for the template.
    void getObjectFromPoolZero(engine::SceneObject* pTemplate);

    /// The content asset "EnemyConfig", loaded once; null when it cannot be loaded.
    static VexaEngine::Space::VexaSpaceConfigDatabase* config();
};

class ItemEnviroment : public PoolManagerGeneric<ItemEnviroment> {
public:
    /// An inactive instance of the pick-up template, or null.
    engine::SceneObject* getItem(engine::SceneObject* pObject) { return getObjectFromPool(pObject); }
};
