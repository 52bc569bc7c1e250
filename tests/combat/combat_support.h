// A level field for combat tests: a real runtime, a level manager whose play camera sits at the origin, and
// ships made of real components.
#pragma once
#include <vector>

#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "core/event_manager.h"
#include "engine/render/camera.h"
#include "level/level_manger.h"
#include "support/world.h"

namespace combat_test {

constexpr float Frame = 1.0f / 60;

struct Field {
    engine::testing::World world;
    VexaEngine::Space::LevelManger* level = nullptr;

    explicit Field(bool withLevel = true) {
        if (!withLevel) return;
        auto& camera = world.add<engine::Camera>("Play Camera");
        level = &world.add<VexaEngine::Space::LevelManger>("Level");
        level->mainPlayCamera = &camera;
    }
};

/// A ship at `at` with a health of `hp` (maximum and initial), a character when asked.
inline VexaEngine::Space::Health& ship(const char* name, int hp, engine::Vector3 at = {},
                                       bool character = true) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setPosition(at);
    auto& h = o.addComponent<VexaEngine::Space::Health>();
    h.MaxiumHealth = h.InitialHealth = hp;
    if (character) o.addComponent<VexaEngine::Space::Character>();
    return h;
}

/// Every `DamageTakenEvent` raised while it lives.
struct DamageLog : VexaEngine::Tools::VxEventListener<VexaEngine::Space::DamageTakenEvent> {
    std::vector<VexaEngine::Space::DamageTakenEvent> events;
    DamageLog() { VexaEngine::Tools::VxEventManager::AddListener<VexaEngine::Space::DamageTakenEvent>(this); }
    ~DamageLog() override {
        VexaEngine::Tools::VxEventManager::RemoveListener<VexaEngine::Space::DamageTakenEvent>(this);
    }
    void OnVxEvent(VexaEngine::Space::DamageTakenEvent e) override { events.push_back(e); }
    std::vector<int> caused() const {
        std::vector<int> out;
        for (auto& e : events) out.push_back(static_cast<int>(e.DamageCaused));
        return out;
    }
};

}  // namespace combat_test
