// Contact damage: a trigger that hurts what it touches on its target layers, from a base damage, factors and
// extra-damage entries, with an ignore list, a per-target re-hit cool-down whose repeats can weaken, a hit
// effect, self-damage and child parts that hand their contacts to a parent. Also the extra-damage records
// weapons share, and the electric line that hurts what crosses a lightning bolt.
#pragma once
#include <cstdint>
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

/// The re-hit records of one contact part, in the order they were made. The first few sit in the part
/// itself, the objects and cool-downs packed apart from the rest: a bullet touches a few ships at a time, and
/// every contact searches the objects and every frame ticks the cool-downs, so they share a couple of the
/// part's cache lines instead of a heap line a record. More go to the heap, whose room is kept once grown.
class IgnoreTimeList {
public:
    static constexpr std::size_t Inline = 8;

    IgnoreTimeList() = default;
    IgnoreTimeList(const IgnoreTimeList& other) { *this = other; }
    IgnoreTimeList& operator=(const IgnoreTimeList& other);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// A copy of the record at `i`.
    SceneObjectIgnoreTime operator[](std::size_t i) const;
    void push_back(const SceneObjectIgnoreTime& record);
    void clear();

    /// Index of the record whose object is `object`, -1 when none. With `pointerIsObject` a matching pointer
    /// is taken for the object without a look at its handle (every record's object known alive).
    int find(const engine::Object* object, bool pointerIsObject) const;
    /// Index of the first record whose object is gone, -1 when none.
    int findGone() const;
    float duration(std::size_t i) const { return i < Inline ? durations_[i] : more_[i - Inline].duration; }
    Health* health(std::size_t i) const;
    /// Starts record `i`'s cool-down again for one more hit by `health`; the hits it had counted.
    int rehit(std::size_t i, float duration, Health* health);
    /// Takes `dt()` off every running cool-down (`dt` read once, and only when one runs); true when one
    /// ended.
    template <class Dt>
    bool tick(Dt dt) {
        float step = 0;
        bool timed = false, ended = false;
        auto one = [&](float& d) {
            if (d <= 0) return;
            if (!timed) {
                step = dt();
                timed = true;
            }
            d -= step;
            ended = ended || d <= 0;
        };
        const std::size_t packed = size_ < Inline ? size_ : Inline;
        for (std::size_t i = 0; i < packed; ++i) one(durations_[i]);
        for (SceneObjectIgnoreTime& r : more_) one(r.duration);
        return ended;
    }
    /// Removes the records of objects gone or switched off, keeping the others in order; the number removed.
    std::size_t dropDeparted();
    /// Removes the records `drop` holds true of, keeping the others in order; the number removed.
    template <class Pred>
    std::size_t eraseIf(Pred drop) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            const SceneObjectIgnoreTime r = (*this)[i];
            if (drop(r)) continue;
            if (kept != i) set(kept, r);
            ++kept;
        }
        const std::size_t removed = size_ - kept;
        size_ = static_cast<std::uint32_t>(kept);
        more_.resize(kept > Inline ? kept - Inline : 0);  // keeps the room
        return removed;
    }

private:
    struct Held {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<Health> health;
        int indexDamaged = 0;
    };
    void set(std::size_t i, const SceneObjectIgnoreTime& record);

    std::uint32_t size_ = 0;
    // What every contact and every frame reads, together.
    const engine::Object* keys_[Inline] = {};
    float durations_[Inline] = {};
    Held held_[Inline];
    std::vector<SceneObjectIgnoreTime> more_;  // the records past `Inline`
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

private:
    // Records whose objects were all alive and active at this count of departures: while it holds, a record
    // whose object pointer matches is that object's, with no look in the handle table.
    std::uint64_t prunedAt_ = ~0ull;

public:
    engine::Ref<engine::Collider> _collider;
    IgnoreTimeList nextDamageSameObject;
    engine::Ref<DamageOnTouch> parentDamage;
    std::vector<DamageExtra> extraDamageSelf;
    std::vector<DamageExtra> extraDamge;
    std::vector<engine::Ref<engine::SceneObject>> _listIgnoreObject;
    engine::Ref<engine::SceneObject> damagedEffect;
    engine::Ref<Health> _health;
    DamageGivenEventHook onDamageAnother;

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
    /// Copied into the part's own list, whose room is kept: a pooled bullet armed at each launch allocates
    /// only the first time.
    void ExtraDamge(const std::vector<DamageExtra>& value);
    /// The own entries, then those handed over; rebuilt in place on every read.
    const std::vector<DamageExtra>& PExtras();
    void PExtras(std::vector<DamageExtra> value) { pExtras = std::move(value); }
    int DamageCausedProp() const;
    void DamageCausedProp(int value) { DamageCaused = value; }
    float FactorDamage() const { return factorDamage; }
    void FactorDamage(float value) { factorDamage = value; }
    IgnoreTimeList& NextDamageSameObject() { return nextDamageSameObject; }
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
    /// `getObjectIgnore` for an object known to be alive (a contact's).
    bool cooling(const engine::SceneObject* pObject, int& index) const;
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
