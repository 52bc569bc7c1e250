/*
 * Keeps a weapon's bullet store and refills it over time. Callers test and change the store; the
 * late frame update runs the refill countdown and notifies the weapon, which can then restart.
 */
#include "combat/weapon_ammo.h"

#include "combat/weapon.h"
#include "engine/util/random.h"

namespace VexaEngine::Space {

float WeaponAmmo::drawRestoreTime() const {
    return isRandomTimeRestore ? engine::Random::range(randomTimeRestore.x, randomTimeRestore.y)
                               : timeToRestore;
}

void WeaponAmmo::awake() {
    storageBullet = initStorage;
    _weapon = getComponent<Weapon>();
    RestoreTimeReal = drawRestoreTime();
}

bool WeaponAmmo::EnoughToFire(int consume) {
    if (storageBullet >= consume) return true;
    onNotEnough.invoke();
    return false;
}

void WeaponAmmo::changeStorage(int step) {
    storageBullet += step;
    // There is no clamp, and the hook fires on every call that leaves nothing.
    if (storageBullet <= 0) onEmptyStorage.invoke();
}

void WeaponAmmo::onRespawn() {
    totalRestore = 0;
    idle = true;
    currentRestoreTime = 0;
    storageBullet = initStorage;
}

void WeaponAmmo::lateUpdate() {
    // The limit counts bullets, not refills: at limit 10 with 4 per refill, the total runs 4, 8,
    // 12, then refilling stops.
    if (limitRestore != NoLimit && totalRestore >= limitRestore) return;
    const bool refill =
        (storageBullet < initStorage && conditonRestore == ConditionRestoreAmmo::SmallerStorage) ||
        storageBullet <= 0;
    if (!refill) {
        idle = true;
        return;
    }
    // Drawn once per shortage; refills that still leave too few bullets reuse the same time.
    if (idle) {
        onStartRestore.invoke();
        RestoreTimeReal = drawRestoreTime();
    }
    Weapon* weapon = _weapon.get();
    const float rate = weapon ? weapon->FactorSpeed() * weapon->factorSpeedWeapon : 1.0f;
    currentRestoreTime += time()->deltaTime() * rate;
    if (currentRestoreTime >= RestoreTimeReal) {
        currentRestoreTime = 0;
        totalRestore += quantityRestoreEachTime;
        storageBullet += quantityRestoreEachTime;
        if (weapon) weapon->onRestoreAmmo(quantityRestoreEachTime);
    }
    idle = false;
}

}  // namespace VexaEngine::Space
