// The extra-damage entries that weapons, bullets, beams and weapon configurations hand to what they hit.
#pragma once

namespace VexaEngine::Space {

enum class DamageType { Normal = 0, PercentCurrentDamage = 1, PecentMaxHp = 2, PecentHp = 3 };

struct DamageExtra {
    DamageType type = DamageType::Normal;
    float damageExtra = 0;
};

}  // namespace VexaEngine::Space
