// One leaderboard row as the rank box shows it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace VexaEngine::Space {

class RankInfo {
public:
    std::string id;
    std::string name;
    std::shared_ptr<engine::Texture> ava;
    /// 0-based place on the board; shown as the place (index + 1).
    int index = 0;
    std::int64_t level = 0;
};

}  // namespace VexaEngine::Space
