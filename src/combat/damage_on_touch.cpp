#include "combat/damage_on_touch.h"

#include <algorithm>
#include <cmath>

#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "core/math_extends.h"
#include "core/pool_managers.h"
#include "engine/physics/types.h"
#include "engine/reflect/reflect.h"
#include "engine/render/lightning_bolt.h"
#include "engine/serial/codec.h"
#include "level/level_manger.h"

namespace VexaEngine::Space {

namespace {
bool present(const engine::SceneObject* o) {
    return !engine::isAbsent(o);
}
}  // namespace

DamageOnTouch::DamageOnTouch(const DamageOnTouch& other)
    : TimeControlBehavior(other),
      TargetMaskLayer(other.TargetMaskLayer),
      TakenDamageMask(other.TakenDamageMask),
      DamageCaused(other.DamageCaused),
      factorDamage(other.factorDamage),
      factorDamageSelfConfig(other.factorDamageSelfConfig),
      factorDamageDecreaseSameObjects(other.factorDamageDecreaseSameObjects),
      factorMinDamageDecrease(other.factorMinDamageDecrease),
      limitDamage(other.limitDamage),
      durationForNextDame(other.durationForNextDame),
      DamageTakenWithEveryThing(other.DamageTakenWithEveryThing),
      ignoreOnDamaged(other.ignoreOnDamaged),
      autoGetOwnerMainPlane(other.autoGetOwnerMainPlane),
      extraDamageSelf(other.extraDamageSelf),
      extraDamge(other.extraDamge),
      _listIgnoreObject(other._listIgnoreObject),
      damagedEffect(other.damagedEffect),
      onDamageAnother(other.onDamageAnother),
      damageChilds(other.damageChilds),
      tableExtraDamage(other.tableExtraDamage) {}

void DamageOnTouch::awake() {
    _health = getComponent<Health>();
    _collider = getComponent<engine::Collider>();
    for (auto& child : damageChilds)
        if (DamageOnTouch* c = child.get()) c->parentDamage = this;
    // A bullet touches a few ships in its life; room for them up front keeps hits off the heap.
    nextDamageSameObject.reserve(8);
    keys_.reserve(8);
    pExtras.reserve(extraDamageSelf.size() + extraDamge.size() + 2);
}

void DamageOnTouch::onEnable() {
    nextDamageSameObject.clear();
    recordsChanged();
}

void DamageOnTouch::recordsChanged() {
    recordsKnown_ = nextDamageSameObject.size();
    if (recordsKnown_ == 0) {
        cooling_.clear();
        keys_.clear();
    }
}

void DamageOnTouch::CoolingSet::add(std::uint32_t i, const engine::Object* object) {
    if (all) return;
    for (std::uint8_t k = 0; k < count; ++k)
        if (index[k] == i) return;
    if (count == Room) {
        all = true;
        return;
    }
    key[count] = object;
    index[count++] = i;
}

void DamageOnTouch::relearnCooling() {
    cooling_.clear();
    keys_.clear();
    for (std::size_t i = 0; i < nextDamageSameObject.size(); ++i) {
        if (nextDamageSameObject[i].duration > 0)
            cooling_.add(static_cast<std::uint32_t>(i), nextDamageSameObject[i].pObject.stored());
        keys_.push_back(nextDamageSameObject[i].pObject.stored());
    }
    recordsKnown_ = nextDamageSameObject.size();
}

void DamageOnTouch::onRespawn() {
    nextDamageSameObject.clear();
    recordsChanged();
    for (auto& child : damageChilds) {
        DamageOnTouch* c = child.get();
        if (!c) continue;
        c->sceneObject().setActive(true);
        if (Health* h = c->getComponent<Health>()) h->Revive();
    }
}

void DamageOnTouch::update() {
    // Most parts hold no record: they leave the loop until a hit records one (what the tick knows is learned
    // again at the next record).
    if (nextDamageSameObject.empty()) {
        sleepUpdate();
        return;
    }
    if (recordsKnown_ != nextDamageSameObject.size()) relearnCooling();
    // A record of an object that is gone or switched off can never block a hit again: dropping it keeps the
    // list as short as the objects in reach. Nothing departed anywhere since the last look: nothing to drop.
    if (const std::uint64_t departures = engine::SceneObject::departures(); prunedAt_ != departures) {
        prunedAt_ = departures;
        const std::size_t before = nextDamageSameObject.size();
        std::erase_if(nextDamageSameObject, [](const SceneObjectIgnoreTime& r) {
            const engine::SceneObject* o = r.pObject.get();
            return !o || !o->activeInHierarchy();
        });
        if (nextDamageSameObject.size() != before) relearnCooling();
    }
    if (cooling_.count == 0 && !cooling_.all) return;
    const float dt = time()->deltaTime();
    // Without weakening repeat hits, a record whose cool-down is over tells a later hit nothing: it goes, so
    // that a bullet sweeping a formation keeps records only of the ships it still cools down on.
    const bool forgetEnded = factorDamageDecreaseSameObjects == 0;
    auto dropEnded = [this] {
        std::erase_if(nextDamageSameObject, [](const SceneObjectIgnoreTime& r) { return r.duration <= 0; });
        relearnCooling();
    };
    if (cooling_.all) {
        for (std::size_t i = nextDamageSameObject.size(); i-- > 0;)
            if (nextDamageSameObject[i].duration > 0) nextDamageSameObject[i].duration -= dt;
        if (forgetEnded)
            dropEnded();
        else
            relearnCooling();
        return;
    }
    bool ended = false;
    for (std::uint8_t k = cooling_.count; k-- > 0;) {
        SceneObjectIgnoreTime& r = nextDamageSameObject[cooling_.index[k]];
        if (r.duration > 0) r.duration -= dt;
        if (r.duration > 0) continue;
        ended = true;
        --cooling_.count;
        cooling_.index[k] = cooling_.index[cooling_.count];
        cooling_.key[k] = cooling_.key[cooling_.count];
    }
    if (ended && forgetEnded) dropEnded();
}

bool DamageOnTouch::getObjectIgnore(const engine::SceneObject* pObject, int& index) const {
    index = -1;
    if (!present(pObject)) {
        // A destroyed object equals a missing one: the first record of a gone object.
        for (std::size_t i = 0; i < nextDamageSameObject.size(); ++i) {
            if (nextDamageSameObject[i].pObject) continue;
            index = static_cast<int>(i);
            return nextDamageSameObject[i].duration > 0;
        }
        return false;
    }
    const engine::Object* target = pObject;
    // A live object has one record at most (one is added only when none is found), and a touch that lasts
    // finds its record among the few that cool down.
    if (!cooling_.all && recordsKnown_ == nextDamageSameObject.size())
        for (std::uint8_t k = 0; k < cooling_.count; ++k) {
            if (cooling_.key[k] != target) continue;
            const std::uint32_t i = cooling_.index[k];
            // Nothing departed since the last look: the record's object is the live one, and a record in the
            // set still cools down (the tick takes out those that end).
            if (prunedAt_ == engine::SceneObject::departures()) {
                index = static_cast<int>(i);
                return true;
            }
            const SceneObjectIgnoreTime& r = nextDamageSameObject[i];
            if (!r.pObject) continue;
            index = static_cast<int>(i);
            return r.duration > 0;
        }
    // A short list is read where the hit reads it anyway; a long one through its packed objects.
    if (nextDamageSameObject.size() > 4 && recordsKnown_ == nextDamageSameObject.size()) {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            // Another object in the same place is told apart by the liveness test.
            if (keys_[i] != target || !nextDamageSameObject[i].pObject) continue;
            index = static_cast<int>(i);
            return nextDamageSameObject[i].duration > 0;
        }
        return false;
    }
    for (std::size_t i = 0; i < nextDamageSameObject.size(); ++i) {
        const SceneObjectIgnoreTime& r = nextDamageSameObject[i];
        if (r.pObject.stored() != target || !r.pObject) continue;
        index = static_cast<int>(i);
        return r.duration > 0;
    }
    return false;
}

void DamageOnTouch::onTriggerEnter(engine::Collider& other) {
    prefetchOwnCollider();
    int index = -1;
    if (getObjectIgnore(&other.sceneObject(), index)) return;
    if (DamageOnTouch* parent = parentDamage.get()) parent->Collider(&sceneObject(), other);
    engine::Collider* own = _collider.get();
    // The parent's hit cannot touch this component's records, so the look-up above still holds.
    if (own && own->isTrigger() && own->enabled()) hit(&sceneObject(), other, index);
}

void DamageOnTouch::onTriggerStay(engine::Collider& other) {
    prefetchOwnCollider();
    int index = -1;
    if (getObjectIgnore(&other.sceneObject(), index)) return;
    engine::Collider* own = _collider.get();
    if (own && own->isTrigger() && own->enabled()) hit(&sceneObject(), other, index);
}

void DamageOnTouch::prefetchOwnCollider() const {
    // The record search below and the own collider's state are misses of their own: overlap them.
    if (const engine::Object* own = _collider.stored())
        static_cast<const engine::Collider*>(own)->prefetchState();
}

bool DamageOnTouch::ignoring(const engine::SceneObject* pObject) const {
    for (auto& o : _listIgnoreObject)
        if (o.get() == pObject) return true;
    return false;
}

const std::vector<DamageExtra>& DamageOnTouch::PExtras() {
    pExtras.clear();
    pExtras.insert(pExtras.end(), extraDamageSelf.begin(), extraDamageSelf.end());
    pExtras.insert(pExtras.end(), extraDamge.begin(), extraDamge.end());
    return pExtras;
}

int DamageOnTouch::DamageCausedProp() const {
    if (autoGetOwnerMainPlane)
        if (LevelManger* level = LevelManger::InstanceRaw())
            if (Character* plane = level->CurrentPlayer())
                if (CharacterHandleWeapon* handler = plane->handleWeapon.get()) return handler->fixDamage;
    return DamageCaused;
}

void DamageOnTouch::Collider(engine::SceneObject* pSelf, engine::Collider& collider) {
    hit(pSelf, collider, Unknown);
}

void DamageOnTouch::hit(engine::SceneObject* pSelf, engine::Collider& collider, int knownIndex) {
    engine::SceneObject& touched = collider.sceneObject();
    engine::SceneObject& self = sceneObject();
    if (!TargetMaskLayer.contains(touched.layer())) return;
    if (LevelManger* level = LevelManger::InstanceRaw())
        if (ConnectLayerTrigger* record = level->checkAssignedObject(&touched);
            record && engine::LayerMask(record->layer).contains(self.layer()))
            return;
    if (ignoring(&touched)) return;

    if (engine::SceneObject* effect = damagedEffect.get()) {
        const engine::Vector3 from = self.transform().position(), to = touched.transform().position();
        engine::Vector2 dir{to.x - from.x, to.y - from.y};
        const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        if (len > 0) dir = {dir.x / len, dir.y / len};
        for (const engine::RayHit& hit :
             DebugTools::RayCastAll({from.x, from.y}, dir, 20, TargetMaskLayer, engine::Color::red(), true))
            if (hit.collider && &hit.collider->sceneObject() == &touched)
                if (auto* effects = ParticleEnviroment::Instance())
                    effects->createEffect(effect, hit.point.x, hit.point.y, 0, 3, false);
    }

    // A component is only ever added after the others, so a live health found at the first hit is still the
    // first one.
    Health* target =
        knownIndex >= 0 ? nextDamageSameObject[static_cast<std::size_t>(knownIndex)].health.get() : nullptr;
    if (!target) target = collider.getComponent<Health>();
    if (!target) return;

    int k = 0, index = knownIndex;
    // Known to be free when handed in by the contact handlers; a relayed or parent route looks it up.
    const bool cooling = knownIndex == Unknown ? getObjectIgnore(&touched, index) : false;
    if (durationForNextDame > 0 && !cooling) {
        if (recordsKnown_ != nextDamageSameObject.size()) relearnCooling();
        std::uint32_t cooled = 0;
        if (index < 0) {
            cooled = static_cast<std::uint32_t>(nextDamageSameObject.size());
            nextDamageSameObject.push_back({engine::Ref<engine::SceneObject>(&touched), durationForNextDame,
                                            1, engine::Ref<Health>(target)});
            wakeUpdate();
            keys_.push_back(&touched);
            recordsKnown_ = nextDamageSameObject.size();
            // A record of an object already off (a relayed hit) is dropped at the next tick, as any other.
            if (!touched.activeInHierarchy()) prunedAt_ = ~0ull;
        } else {
            SceneObjectIgnoreTime& r = nextDamageSameObject[static_cast<std::size_t>(index)];
            k = r.indexDamaged;
            r.duration = durationForNextDame;
            r.indexDamaged = k + 1;
            r.health = target;
            cooled = static_cast<std::uint32_t>(index);
        }
        cooling_.add(cooled, &touched);
    }

    const float base = static_cast<float>(DamageCausedProp());
    const float f = factorDamage * base * factorDamageSelfConfig;
    float sum = 0;
    // The combined list in its order (own entries, then those handed over), read in place: a hit builds no
    // list.
    auto add = [&](const DamageExtra& e) {
        float g = 0;
        switch (e.type) {
            case DamageType::Normal:
                g = e.damageExtra;
                break;
            case DamageType::PecentHp:
                g = e.damageExtra * static_cast<float>(target->currentHealth) / 100;
                break;
            case DamageType::PecentMaxHp:
                g = e.damageExtra * static_cast<float>(target->MaxiumHealth) / 100;
                break;
            case DamageType::PercentCurrentDamage:
                g = f * e.damageExtra / 100;
                break;
        }
        if ((e.type == DamageType::PecentHp || e.type == DamageType::PecentMaxHp) && limitDamage > 0 &&
            g > limitDamage * base)
            g = limitDamage * base;
        sum += g;
    };
    for (const DamageExtra& e : extraDamageSelf) add(e);
    for (const DamageExtra& e : extraDamge) add(e);
    float r = 1 - factorDamageDecreaseSameObjects * static_cast<float>(k);
    if (r < factorMinDamageDecrease) r = factorMinDamageDecrease;
    const int damage = static_cast<int>((f + sum) * r);
    const int before = target->currentHealth;
    engine::SceneObject& affected = target->sceneObject();
    target->Damage(damage, &self, 0, 0, true);
    if (!onDamageAnother.empty())
        onDamageAnother.invoke(DamageGivenEvent(&affected, &self, static_cast<float>(target->currentHealth),
                                                static_cast<float>(damage), static_cast<float>(before)));
    if (ignoreOnDamaged) IgnoreSceneObject(&affected);

    if (!TakenDamageMask.contains(touched.layer())) return;
    if (Health* own = _health.get()) own->Damage(DamageTakenWithEveryThing, &self, 0, 0, true);
    if (pSelf && pSelf != &self) {
        if (Health* h = pSelf->getComponent<Health>())
            h->Damage(DamageTakenWithEveryThing, pSelf, 0, 0, true);
        else
            pSelf->setActive(false);
    }
}

void DamageOnTouch::IgnoreSceneObject(engine::SceneObject* pObject) {
    // Already ignoring it: the forwarding below has been here, so stopping ends loops between parts that
    // forward to each other and keeps the list free of repeats.
    if (ignoring(pObject)) return;
    _listIgnoreObject.emplace_back(pObject);
    std::vector<IgnoreObject*> others;
    for (engine::Component* c : sceneObject().getComponentsInChildren<engine::Component>())
        if (auto* i = dynamic_cast<IgnoreObject*>(c); i && i != this) others.push_back(i);
    for (IgnoreObject* i : others) i->IgnoreSceneObject(pObject);
}

std::vector<engine::SceneObject*> DamageOnTouch::IgnoreObjects() const {
    std::vector<engine::SceneObject*> out;
    out.reserve(_listIgnoreObject.size());
    for (auto& o : _listIgnoreObject) out.push_back(o.get());
    return out;
}

void DamageOnTouch::IgnoreObjects(const std::vector<engine::SceneObject*>& value) {
    _listIgnoreObject.clear();
    for (auto* o : value) _listIgnoreObject.emplace_back(o);
}

void DamageOnTouch::addExtraDamge(DamageExtra pDamage, const std::string& pID) {
    auto it = tableExtraDamage.find(pID);
    if (it == tableExtraDamage.end()) {
        extraDamge.push_back(pDamage);
        tableExtraDamage[pID] = static_cast<int>(extraDamge.size()) - 1;
        return;
    }
    if (it->second >= 0 && it->second < static_cast<int>(extraDamge.size()))
        extraDamge[static_cast<std::size_t>(it->second)] = pDamage;
}

void DamageOnTouch::ExtraDamge(std::vector<DamageExtra> value) {
    extraDamge = std::move(value);
    tableExtraDamage.clear();
}

// ---- DamageElectric -------------------------------------------------------------------------------------

void DamageElectric::awake() {
    line = getComponent<engine::LightningBolt>();
}

void DamageElectric::update() {
    engine::LightningBolt* bolt = line.get();
    if (!bolt || !bolt->connected()) {
        carry_ = damageCarry_ = 0;
        return;
    }
    // Fixed ticks on the time group, with the left-over time and damage carried to the next frame, so that
    // the damage of a second does not depend on the frame rate. Frame times add up with rounding: a tick
    // falls due a hair early rather than a frame late.
    carry_ += time()->deltaTime();
    while (carry_ >= Tick - 1e-6f) {
        carry_ -= Tick;
        const engine::Vector3 a = bolt->startObject->transform().position();
        const engine::Vector3 b = bolt->endObject->transform().position();
        engine::Vector2 dir{b.x - a.x, b.y - a.y};
        const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        if (len <= 0) continue;
        dir = {dir.x / len, dir.y / len};
        engine::RayHit hit =
            DebugTools::RayCast({a.x, a.y}, dir, len, targetDamage, engine::Color::red(), true);
        if (!hit.collider) continue;
        Health* health = hit.collider->getComponent<Health>();
        if (!health) continue;
        damageCarry_ += Tick * static_cast<float>(damamagePerSec);
        const int damage = static_cast<int>(damageCarry_);
        damageCarry_ -= static_cast<float>(damage);
        // The rapid-hit reduction counts calls in windows cut by frames, so through it a second's damage
        // would again follow the frame rate; the bolt's damage is already a rate.
        health->Damage(damage, &sceneObject(), 0, 0, false);
    }
}

namespace {
const bool registered = [] {
    engine::registerPhysicsTypes();  // the target mask
    engine::serial::define<DamageOnTouch>("VexaEngine::Space::DamageOnTouch")
        .field("TargetMaskLayer", &DamageOnTouch::TargetMaskLayer)
        .field("DamageCaused", &DamageOnTouch::DamageCaused)
        .field("DamageTakenWithEveryThing", &DamageOnTouch::DamageTakenWithEveryThing)
        .field("durationForNextDame", &DamageOnTouch::durationForNextDame);
    engine::reflect::define<DamageElectric>("VexaEngine::Space::DamageElectric");
    return true;
}();
}  // namespace

}  // namespace VexaEngine::Space
