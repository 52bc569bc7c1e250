#include "combat/weapon.h"

#include <algorithm>

#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "core/event_manager.h"

namespace VexaEngine::Space {

bool Weapon::InputStartResult(std::vector<Weapon*>& pList) {
    if (state_ != WeaponState::WeaponIdle || !sceneObject().activeInHierarchy()) return false;
    pList.push_back(this);
    state_ = WeaponState::WeaponStart;
    untilShot_ = timeReload / std::max(factorSpeed, 0.01f);
    return true;
}

void Weapon::InputStop() {
    if (state_ == WeaponState::WeaponIdle) return;
    state_ = WeaponState::WeaponStop;
    if (parrentGroup) parrentGroup->activeWeapon = std::max(0, parrentGroup->activeWeapon - 1);
    if (Character* c = owner_.get())
        if (CharacterHandleWeapon* h = c->handleWeapon.get()) h->triggerStopWeapon(this);
    state_ = WeaponState::WeaponIdle;
}

bool Weapon::boosterGetReaction(const std::string& pTrigger, engine::graph::Blackboard*) {
    return std::find(boosterReactions.begin(), boosterReactions.end(), pTrigger) != boosterReactions.end();
}

void Weapon::WeaponUse() {
    Character* c = owner_.get();
    Tools::VxEventManager::TriggerEvent(AttackEvent(AttackStatus::Running, c ? &c->sceneObject() : nullptr));
}

void Weapon::update() {
    if (state_ != WeaponState::WeaponStart && state_ != WeaponState::WeaponUse) return;
    untilShot_ -= time()->deltaTime();
    if (untilShot_ > 0) return;
    state_ = WeaponState::WeaponUse;
    WeaponUse();
    untilShot_ = timeReload / std::max(factorSpeed, 0.01f);
    if (typeFire == TypeFire::Semi) InputStop();
}

void Weapon::onDisable() {
    InputStop();
}

}  // namespace VexaEngine::Space
