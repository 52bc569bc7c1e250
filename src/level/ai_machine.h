// The attack brains of a wave, in the least form the waves need: the group brain on a wave runner keeps the
// wave, its attack set-up and its members; each enemy's element knows its brain. Shooting comes with the
// attack brains themselves.
#pragma once
#include <memory>
#include <vector>

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class LevelState;
class AIMachine;

/// Who acts: the wave's group brain for all its enemies, or every enemy for itself.
enum class AIBaseType : int { Group = 0, SelfEmiter = 1 };

/// The attack set-up of a wave (conditions, delays, reloads, aim); read by the attack brains.
struct AIElementAttackInfo {
    float delayFirst = 0;
};

struct AIAttackInfo {
    AIBaseType BaseAI = AIBaseType::Group;
    AIElementAttackInfo infoAI;
};

/// One enemy's part of a brain.
class AIElement : public engine::Component {
public:
    engine::Ref<AIMachine> parent;

    AIMachine* Parent() const { return parent.get(); }
    void Parent(AIMachine* value) { parent = value; }
};

/// A wave's group brain.
class AIMachine : public engine::Component {
public:
    std::vector<engine::Ref<AIElement>> elements;
    AIAttackInfo infoAttack;
    std::shared_ptr<LevelState> _parentState;

    /// Adds the element (once) and makes this brain its parent.
    void addElement(AIElement* element) {
        if (!element) return;
        element->Parent(this);
        for (auto& e : elements)
            if (e.get() == element) return;
        elements.emplace_back(element);
    }
    void setInfoAIMachine(const AIAttackInfo& info) { infoAttack = info; }
    const std::shared_ptr<LevelState>& ParentState() const { return _parentState; }
    void ParentState(std::shared_ptr<LevelState> state) { _parentState = std::move(state); }
};

}  // namespace VexaEngine::Space
