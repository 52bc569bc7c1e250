// A reward to present: raised after a grant outside a level, shown by the reward reveal box.
#pragma once
#include <memory>

#include "data/items.h"

namespace VexaEngine::Space {

struct RewardEvent {
    std::shared_ptr<BaseItemGameInstanced> item;

    RewardEvent() = default;
    explicit RewardEvent(std::shared_ptr<BaseItemGameInstanced> pItem) : item(std::move(pItem)) {}
};

}  // namespace VexaEngine::Space
