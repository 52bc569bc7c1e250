// A weapon's magazine: every shot draws from the stock, which refills by itself over time at the weapon's
// fire rate and tells the weapon after each refill, so that a weapon that ran dry can restart.
#pragma once
#include <cstdint>

#include "core/time_groups.h"
#include "engine/object/event_hook.h"
#include "engine/util/vector.h"
#include "level/character_instanced_config.h"

namespace VexaEngine::Space {

class Weapon;

/// `SmallerStorage` refills whenever the stock is below the initial stock; `Zero` only once it is empty.
enum class ConditionRestoreAmmo : std::int32_t { SmallerStorage = 0, Zero = 1 };

class WeaponAmmo : public TimeControlBehavior, public IRespawn {
public:
    /// Refill limits of exactly this value mean no limit.
    static constexpr int NoLimit = 999999;

    int initStorage = 100;
    /// The current stock; set to `initStorage` when the component is created.
    int storageBullet = 100;
    bool isRandomTimeRestore = false;
    float timeToRestore = 0.1f;
    engine::Vector2 randomTimeRestore{0.1f, 0.2f};
    int quantityRestoreEachTime = 1;
    /// Refills stop once the bullets added since the weapon last went idle reach it.
    int limitRestore = NoLimit;
    ConditionRestoreAmmo conditonRestore = ConditionRestoreAmmo::SmallerStorage;
    float currentRestoreTime = 0;
    /// The refill time in force, drawn when created and at the start of every refill phase.
    float RestoreTimeReal = 0.1f;
    /// Bullets added since the weapon last went idle.
    int totalRestore = 0;
    engine::Ref<Weapon> _weapon;
    engine::EventHook<> onEmptyStorage;
    engine::EventHook<> onStartRestore;
    engine::EventHook<> onNotEnough;
    /// No refill phase ran in the last frame.
    bool idle = true;

    /// Whether the stock holds `consume` bullets; fires `onNotEnough` when it does not. Takes nothing.
    bool EnoughToFire(int consume);
    /// Adds `step` (negative for a shot) without bounds; fires `onEmptyStorage` at 0 or less.
    void changeStorage(int step);
    void onRespawn() override;

    float TimeToRestore() const { return RestoreTimeReal; }
    /// Used from the next refill phase on.
    void TimeToRestore(float value) { timeToRestore = value; }
    int TotalRestore() const { return totalRestore; }
    void TotalRestore(int value) { totalRestore = value; }
    int QuantityRestoreEachTime() const { return quantityRestoreEachTime; }
    void QuantityRestoreEachTime(int value) { quantityRestoreEachTime = value; }
    int InitStorage() const { return initStorage; }
    void InitStorage(int value) { initStorage = value; }
    /// Both the initial stock and the refill quantity.
    void CountBullet(int value) { initStorage = quantityRestoreEachTime = value; }
    float CurrentRestoreTime() const { return currentRestoreTime; }
    void CurrentRestoreTime(float value) { currentRestoreTime = value; }

protected:
    void awake() override;
    void lateUpdate() override;

private:
    float drawRestoreTime() const;
};

}  // namespace VexaEngine::Space
