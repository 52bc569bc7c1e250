// Weapons on a real runtime: a level field with the "Global" time group, the "Player" layer and counters of
// shots.
#pragma once
#include <string>
#include <vector>

#include "combat/combat_support.h"
#include "combat/weapon.h"
#include "combat/weapon_ammo.h"
#include "combat/weapon_attack_event.h"
#include "combat/weapon_find_target.h"
#include "combat/weapon_group.h"
#include "combat/weapon_types.h"
#include "core/time_groups.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"

namespace weapon_test {

constexpr int PlayerLayer = 8;
constexpr int EnemyLayer = 9;

struct WeaponField : combat_test::Field {
    VexaEngine::Timer::TimeKeeper* keeper = nullptr;
    VexaEngine::Timer::TimeController* global = nullptr;

    explicit WeaponField(bool withLevel = true) : combat_test::Field(withLevel) {
        VexaEngine::Space::registerWeaponTypes();
        engine::LayerMask::setLayerName(PlayerLayer, "Player");
        engine::LayerMask::setLayerName(EnemyLayer, "Enemy");
        keeper = &world.add<VexaEngine::Timer::TimeKeeper>("Keeper");
        global = &engine::SceneObject::create("Global", keeper->transform())
                      .addComponent<VexaEngine::Timer::TimeController>();
        global->nameGroup = "Global";
        keeper->addTimerGroup(global);
    }
};

/// A weapon on its own object, in the "Global" group.
template <class W = VexaEngine::Space::Weapon>
W& weapon(const std::string& name = "Gun", engine::Transform* parent = nullptr) {
    auto& o = parent ? engine::SceneObject::create(name, *parent) : engine::SceneObject::create(name);
    return o.addComponent<W>();
}

/// Counts the weapon's shots (its `onUse`).
struct Shots {
    int count = 0;
    explicit Shots(VexaEngine::Space::Weapon& w) {
        w.onUse.addListener([this] { ++count; });
    }
};

/// A target the aim ray sees: a box collider on the "Player" layer.
inline engine::SceneObject& target(const std::string& name, engine::Vector3 at, int layer = PlayerLayer) {
    auto& o = engine::SceneObject::create(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider2D>();
    return o;
}

/// Every `AttackEvent` raised while it lives.
struct AttackLog : VexaEngine::Tools::VxEventListener<VexaEngine::Space::AttackEvent> {
    std::vector<VexaEngine::Space::AttackEvent> events;
    AttackLog() { VexaEngine::Tools::VxEventManager::AddListener<VexaEngine::Space::AttackEvent>(this); }
    ~AttackLog() override {
        VexaEngine::Tools::VxEventManager::RemoveListener<VexaEngine::Space::AttackEvent>(this);
    }
    void OnVxEvent(VexaEngine::Space::AttackEvent e) override { events.push_back(e); }
};

}  // namespace weapon_test
