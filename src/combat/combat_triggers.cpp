/*
 * Turns trigger contacts into weapon changes, removal or switching off. The weapon trigger checks
 * a name prefix before it calls its handler. The border counter ignores contacts until checkInside
 * has set active, which enabling and then late updates attempt until the position lies in the
 * field.
 */
#include "combat/combat_triggers.h"

#include "combat/character_handle_weapon.h"
#include "engine/physics/collider.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "level/orvelline_ulities.h"

namespace VexaEngine::Space {

void Trigger2DHandleWeapon::onTriggerEnter(engine::Collider& other) {
    const std::string& name = other.sceneObject().name();
    // A backward search from position 0 can match only there, so this tests the prefix without
    // scanning the whole name.
    if (name.rfind(compareStr, 0) != 0) return;
    engine::Log::info("trigger enter" + name);
    if (CharacterHandleWeapon* h = handle.get()) h->triggerChangeWeapon(name);
}

void Trigger2DHandleWeapon::onTriggerExit(engine::Collider& other) {
    const std::string& name = other.sceneObject().name();
    if (name.rfind(compareStr, 0) != 0) return;
    engine::Log::info("trigger exits" + name);
    if (CharacterHandleWeapon* h = handle.get()) h->triggerChangeWeapon(name + "off");
}

void DestroyWhenCollision::onTriggerEnter(engine::Collider&) {
    if (destoryObject) {
        // Once gone it hears no further contact.
        if (!destroyPending()) engine::Object::destroy(this);
        return;
    }
    sceneObject().setActive(false);
}

void DisableWhenTrigger::checkInside() {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return;
    const engine::Rect field = Tools::OrvellineUlities::Rect(level->mainPlayCamera.get(), 1);
    const engine::Vector3 p = transform().position();
    if (field.contains({p.x, p.y})) active = true;
}

void DisableWhenTrigger::onTriggerEnter(engine::Collider& other) {
    if (!active) return;
    const bool border = mask.contains(other.sceneObject().layer());
    // The test comes before the decrement: with a count of 1, the first border contact lowers it
    // to 0 and the second switches the object off.
    if (border && countTriggerBoder <= 0) sceneObject().setActive(false);
    if (border) --countTriggerBoder;
}

}  // namespace VexaEngine::Space
