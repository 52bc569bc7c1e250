// An enemy's pick-up carrier: the pick-ups its wave dealt it, dropped when it dies. The dropping itself comes
// with the loot; waves only fill the list.
#pragma once
#include <vector>

#include "engine/object/scene_object.h"
#include "level/character_instanced_config.h"
#include "level/pick_able_item.h"

namespace VexaEngine::Space {

class DopItem : public engine::Component, public IRespawn {
public:
    std::vector<engine::Ref<PickAbleItem>> itemDropOnDeath;

    /// A respawned enemy starts with nothing to drop; its next wave deals again.
    void onRespawn() override { itemDropOnDeath.clear(); }
};

}  // namespace VexaEngine::Space
