// The extra-damage entries that weapons, bullets, beams and weapon configurations hand to what they hit.
#pragma once

namespace VexaEngine::Space {

enum class DamageType { Normal = 0, PercentCurrentDamage = 1, PecentMaxHp = 2, PecentHp = 3 };

struct DamageExtra {
    DamageType type = DamageType::Normal;
    float damageExtra = 0;
};

/// What one entry adds to `base` against a target of that health, uncapped.
inline float extraAmount(const DamageExtra& e, float base, int currentHealth, int maxHealth) {
    switch (e.type) {
        case DamageType::Normal:
            return e.damageExtra;
        case DamageType::PecentHp:
            return e.damageExtra * static_cast<float>(currentHealth) / 100;
        case DamageType::PecentMaxHp:
            return e.damageExtra * static_cast<float>(maxHealth) / 100;
        case DamageType::PercentCurrentDamage:
            return base * e.damageExtra / 100;
    }
    return 0;
}

}  // namespace VexaEngine::Space
