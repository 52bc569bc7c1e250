// An enemy's pick-ups: what its wave dealt it, spilled from the pick-up pool when it dies, except boosters
// the main plane cannot use and shields while it cannot be hurt. Also the plane core, a pick-up that names a
// plane of the level's collection, and the marker that lists pulled objects with the level.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/object/scene_object.h"
#include "level/character_instanced_config.h"
#include "level/pick_able_item.h"

namespace VexaEngine::Space {

class Health;
class CollectionPlayer;

class DopItem : public engine::Component, public IRespawn {
public:
    DopItem() = default;
    DopItem(const DopItem& o) : engine::Component(o), itemDropOnDeath(o.itemDropOnDeath) {}
    ~DopItem() override;

    engine::Ref<Health> _health;
    /// Filled by the wave's loot when the enemy is spawned.
    std::vector<engine::Ref<PickAbleItem>> itemDropOnDeath;

    /// Spills the pick-ups at the enemy's position.
    void dropItem();
    /// A respawned enemy starts with nothing to drop; its next wave deals again.
    void onRespawn() override { itemDropOnDeath.clear(); }

protected:
    void awake() override;

private:
    std::uint64_t deathHook_ = 0;
};

/// A plane-core pick-up: names a plane of the collection other than the main one and shows its icon.
class CoreItem : public engine::Component {
public:
    engine::Ref<CollectionPlayer> players;
    engine::Ref<PickAbleItem> itemPickAble;

protected:
    void onEnable() override;
};

/// Adds its object to the level manager's pulled objects every time it is enabled.
class PullAbleObject : public engine::Component {
protected:
    void onEnable() override;
};

/// Registers the pick-ups, their motion and the loot carrier with the content reader (once).
void registerLootTypes();

}  // namespace VexaEngine::Space
