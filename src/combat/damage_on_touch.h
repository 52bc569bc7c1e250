// Contact damage: a trigger that hurts what it touches on its target layers, from a base damage, factors and
// extra-damage entries, with an ignore list, a per-target re-hit cool-down whose repeats can weaken, a hit
// effect, self-damage and child parts that hand their contacts to a parent. Also the extra-damage records
// weapons share, and the electric line that hurts what crosses a lightning bolt.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "combat/damage_extra.h"
#include "core/time_groups.h"
#include "data/level_values.h"
#include "engine/object/event_hook.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "level/character_instanced_config.h"

namespace engine {
class LightningBolt;
}

namespace VexaEngine::Space {

class Health;

/// An extra damage whose amount grows with a level.
class DamageExtraVariant : public ILevelSetter {
public:
    DamageType type = DamageType::Normal;
    UnitDefineLevel valueExtra;

    void setLevel(int pLevel) override { valueExtra.setLevel(pLevel); }
    DamageExtra toNormal() const { return {type, static_cast<float>(static_cast<int>(valueExtra))}; }
    std::vector<DamageExtra> toNormalArray() const { return {toNormal()}; }
    std::string toString() const { return valueExtra.toString(); }
};

class DamageExtraVariants : public std::vector<DamageExtraVariant>, public ILevelSetter {
public:
    void setLevel(int pLevel) override {
        for (auto& v : *this) v.setLevel(pLevel);
    }
    std::vector<DamageExtra> toNormalArray() const {
        std::vector<DamageExtra> out;
        out.reserve(size());
        for (const auto& v : *this) out.push_back(v.toNormal());
        return out;
    }
};

struct DamageGivenEvent {
    engine::SceneObject* Affected = nullptr;
    engine::SceneObject* Instigator = nullptr;
    float CurrentHealth = 0;
    float DamageCaused = 0;
    float PreviousHealth = 0;

    DamageGivenEvent() = default;
    DamageGivenEvent(engine::SceneObject* affected, engine::SceneObject* instigator, float currentHealth,
                     float damageCaused, float previousHealth)
        : Affected(affected),
          Instigator(instigator),
          CurrentHealth(currentHealth),
          DamageCaused(damageCaused),
          PreviousHealth(previousHealth) {}
};

class DamageGivenEventHook : public engine::EventHook<DamageGivenEvent> {};

/// One re-hit record per touched object.
struct SceneObjectIgnoreTime {
    engine::Ref<engine::SceneObject> pObject;
    float duration = 0;
    int indexDamaged = 0;
    /// The object's health as found at its first hit, so that repeat hits skip the component search.
    engine::Ref<Health> health;
};

/// Every damage source that can be told to leave objects alone.
class IgnoreObject {
public:
    virtual ~IgnoreObject() = default;
    virtual void IgnoreSceneObject(engine::SceneObject* pObject) = 0;
    virtual void ClearIgnoreList() = 0;
    virtual std::vector<engine::SceneObject*> IgnoreObjects() const = 0;
    virtual void IgnoreObjects(const std::vector<engine::SceneObject*>& value) = 0;
};

class DamageOnTouch : public TimeControlBehavior, public IgnoreObject, public IRespawn {
public:
    DamageOnTouch() = default;
    DamageOnTouch(const DamageOnTouch& other);

    // What every contact reads comes first and together: a heavy wave touches thousands of these parts a
    // frame, and each cache line a hit reaches costs more than the arithmetic.
    engine::LayerMask TargetMaskLayer;
    engine::LayerMask TakenDamageMask = engine::LayerMask::everything();
    int DamageCaused = 10;
    float factorDamage = 1;
    float factorDamageSelfConfig = 1;
    float factorDamageDecreaseSameObjects = 0;
    float factorMinDamageDecrease = 1;
    float limitDamage = 1.5f;
    float durationForNextDame = 0.1f;
    int DamageTakenWithEveryThing = 0;
    bool ignoreOnDamaged = false;
    bool autoGetOwnerMainPlane = false;
    std::vector<SceneObjectIgnoreTime> nextDamageSameObject;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<DamageOnTouch> parentDamage;
    std::vector<DamageExtra> extraDamageSelf;
    std::vector<DamageExtra> extraDamge;
    std::vector<engine::Ref<engine::SceneObject>> _listIgnoreObject;
    engine::Ref<engine::SceneObject> damagedEffect;
    engine::Ref<Health> _health;
    DamageGivenEventHook onDamageAnother;

private:
    /// Indices of the records whose cool-down runs, kept in the component; past its room it means "any".
    struct CoolingSet {
        static constexpr std::uint8_t Room = 24;
        std::uint8_t count = 0;
        bool all = false;
        std::uint32_t index[Room] = {};
        /// The records' objects, so that a lasting touch is matched without reading the records.
        const engine::Object* key[Room] = {};
        void clear() {
            count = 0;
            all = false;
        }
        void add(std::uint32_t i, const engine::Object* object);
    };

    // The tick walks only the records that cool down, and looks for records of departed objects only after
    // an object departed somewhere: a bullet that swept a formation keeps a record per ship it touched.
    // Beside the fields every contact reads, as a contact reads these too.
    std::size_t recordsKnown_ = 0;
    std::uint64_t prunedAt_ = ~0ull;
    CoolingSet cooling_;

public:
    std::vector<engine::Ref<DamageOnTouch>> damageChilds;
    std::map<std::string, int> tableExtraDamage;
    std::vector<DamageExtra> pExtras;

    /// One hit on `collider`, `pSelf` being the object that touched.
    void Collider(engine::SceneObject* pSelf, engine::Collider& collider);
    /// A relayed contact: hits at once, with no cool-down check.
    void OnVexaTriggerEnter2D(engine::SceneObject* pObject, engine::Collider& collider) {
        Collider(pObject, collider);
    }
    /// True only while the object's record cools down; `index` is the record's, -1 when none.
    bool getObjectIgnore(const engine::SceneObject* pObject, int& index) const;

    void IgnoreSceneObject(engine::SceneObject* pObject) override;
    void ClearIgnoreList() override { _listIgnoreObject.clear(); }
    std::vector<engine::SceneObject*> IgnoreObjects() const override;
    void IgnoreObjects(const std::vector<engine::SceneObject*>& value) override;
    void addExtraDamge(DamageExtra pDamage, const std::string& pID);
    const std::vector<DamageExtra>& ExtraDamge() const { return extraDamge; }
    void ExtraDamge(std::vector<DamageExtra> value);
    /// The own entries, then those handed over; rebuilt in place on every read.
    const std::vector<DamageExtra>& PExtras();
    void PExtras(std::vector<DamageExtra> value) { pExtras = std::move(value); }
    int DamageCausedProp() const;
    void DamageCausedProp(int value) { DamageCaused = value; }
    float FactorDamage() const { return factorDamage; }
    void FactorDamage(float value) { factorDamage = value; }
    std::vector<SceneObjectIgnoreTime>& NextDamageSameObject() { return nextDamageSameObject; }
    void onRespawn() override;

    // The physics step's contacts.
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    static constexpr int Unknown = -2;
    /// `Collider`, with the record index already looked up (`Unknown`: look it up).
    void hit(engine::SceneObject* pSelf, engine::Collider& collider, int knownIndex);
    bool ignoring(const engine::SceneObject* pObject) const;
    void prefetchOwnCollider() const;
    /// The list was cleared or grown here: what the tick knows of it starts again.
    void recordsChanged();
    /// Learns the list again: which records cool down, and their objects (after it changed from outside, or
    /// lost records).
    void relearnCooling();

    /// The records' objects, packed in the records' order: a search reads these instead of the records.
    std::vector<const engine::Object*> keys_;
};

/// Hurts what crosses the lightning bolt on its object, `damamagePerSec` a second on its time group.
class DamageElectric : public TimeControlBehavior {
public:
    engine::LayerMask targetDamage;
    int damamagePerSec = 500;
    engine::Ref<engine::LightningBolt> line;

    /// Ticks of this length: a second deals the same at any frame rate.
    static constexpr float Tick = 1.0f / 60;

protected:
    void awake() override;
    void update() override;

private:
    float carry_ = 0;
    float damageCarry_ = 0;
};

}  // namespace VexaEngine::Space
