// The level's enemy stat scaling: one factor set for every enemy and sets for single templates. Only what
// the ships read lives here so far.
#pragma once
#include <vector>

#include "core/singleton.h"

namespace VexaEngine::Space {

/// Enemy stat multipliers.
struct FactorEnemy {
    float scaleHealth = 1;
    float scaleDeffense = 1;
    float scaleDamage = 1;
    float scaleDamageSelf = 1;
};

struct FactorEnemySpecific {
    engine::Ref<engine::SceneObject> templateEnemy;
    FactorEnemy factor;
};

struct FactorEnemyState {
    FactorEnemy scaleGlobal;
    std::vector<FactorEnemySpecific> specifics;
};

class LevelStateManager : public Tools::Singleton<LevelStateManager> {
public:
    FactorEnemyState scaleState;

    /// The factors of the first entry for the template, else all 1.
    FactorEnemy getScaleFactor(const engine::SceneObject* pTemplate) const {
        for (const FactorEnemySpecific& s : scaleState.specifics)
            if (pTemplate && s.templateEnemy.get() == pTemplate) return s.factor;
        return {};
    }
};

}  // namespace VexaEngine::Space
