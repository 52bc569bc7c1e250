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

IgnoreTimeList& IgnoreTimeList::operator=(const IgnoreTimeList& other) {
    if (this == &other) return *this;
    clear();
    for (std::size_t i = 0; i < other.size(); ++i) push_back(other[i]);
    return *this;
}

SceneObjectIgnoreTime IgnoreTimeList::operator[](std::size_t i) const {
    if (i >= Inline) return more_[i - Inline];
    const Held& h = held_[i];
    return {h.object, durations_[i], h.indexDamaged, h.health};
}

void IgnoreTimeList::set(std::size_t i, const SceneObjectIgnoreTime& record) {
    if (i >= Inline) {
        more_[i - Inline] = record;
        return;
    }
    keys_[i] = record.pObject.stored();
    durations_[i] = record.duration;
    held_[i] = {record.pObject, record.health, record.indexDamaged};
}

void IgnoreTimeList::push_back(const SceneObjectIgnoreTime& record) {
    if (size_ >= Inline) {
        // One heap block for a part's whole life in the common crowd, instead of one for each doubling.
        if (more_.capacity() == 0) more_.reserve(Inline * 2);
        more_.push_back(record);
    } else {
        set(size_, record);
    }
    ++size_;
}

void IgnoreTimeList::clear() {
    size_ = 0;
    more_.clear();  // keeps its room
}

int IgnoreTimeList::find(const engine::Object* object, bool pointerIsObject) const {
    const std::size_t packed = size_ < Inline ? size_ : Inline;
    for (std::size_t i = 0; i < packed; ++i)
        if (keys_[i] == object && (pointerIsObject || held_[i].object)) return static_cast<int>(i);
    for (std::size_t i = 0; i < more_.size(); ++i)
        if (more_[i].pObject.stored() == object && (pointerIsObject || more_[i].pObject))
            return static_cast<int>(Inline + i);
    return -1;
}

int IgnoreTimeList::findGone() const {
    for (std::size_t i = 0; i < size_; ++i)
        if (!(i < Inline ? held_[i].object : more_[i - Inline].pObject)) return static_cast<int>(i);
    return -1;
}

std::size_t IgnoreTimeList::dropDeparted() {
    auto departed = [](const engine::SceneObject* o) { return !o || !o->activeInHierarchy(); };
    // Most lists keep every record: they are looked at in place, and rebuilt only when one goes.
    std::size_t i = 0;
    while (i < size_ && !departed(i < Inline ? held_[i].object.get() : more_[i - Inline].pObject.get())) ++i;
    if (i == size_) return 0;
    return eraseIf([&](const SceneObjectIgnoreTime& r) { return departed(r.pObject.get()); });
}

Health* IgnoreTimeList::health(std::size_t i) const {
    return i < Inline ? held_[i].health.get() : more_[i - Inline].health.get();
}

int IgnoreTimeList::rehit(std::size_t i, float duration, Health* health) {
    if (i >= Inline) {
        SceneObjectIgnoreTime& r = more_[i - Inline];
        const int k = r.indexDamaged;
        r.duration = duration;
        r.indexDamaged = k + 1;
        r.health = health;
        return k;
    }
    Held& h = held_[i];
    const int k = h.indexDamaged;
    durations_[i] = duration;
    h.indexDamaged = k + 1;
    h.health = health;
    return k;
}

void DamageOnTouch::awake() {
    _health = getComponent<Health>();
    _collider = getComponent<engine::Collider>();
    for (auto& child : damageChilds)
        if (DamageOnTouch* c = child.get()) c->parentDamage = this;
    pExtras.reserve(extraDamageSelf.size() + extraDamge.size() + 2);
}

void DamageOnTouch::onEnable() {
    nextDamageSameObject.clear();
}

void DamageOnTouch::onRespawn() {
    nextDamageSameObject.clear();
    for (auto& child : damageChilds) {
        DamageOnTouch* c = child.get();
        if (!c) continue;
        c->sceneObject().setActive(true);
        if (Health* h = c->getComponent<Health>()) h->Revive();
    }
}

void DamageOnTouch::update() {
    // Most parts hold no record: they leave the loop until a hit records one.
    if (nextDamageSameObject.empty()) {
        sleepUpdate();
        return;
    }
    // A record of an object that is gone or switched off can never block a hit again: dropping it keeps the
    // list as short as the objects in reach. Nothing departed anywhere since the last look: nothing to drop.
    if (const std::uint64_t departures = engine::SceneObject::departures(); prunedAt_ != departures) {
        prunedAt_ = departures;
        nextDamageSameObject.dropDeparted();
    }
    // The frame time is read once, and only when a record still cools down.
    const bool ended = nextDamageSameObject.tick([this] { return time()->deltaTime(); });
    // Without weakening repeat hits, a record whose cool-down is over tells a later hit nothing: it goes, so
    // that a bullet sweeping a formation keeps records only of the ships it still cools down on.
    if (ended && factorDamageDecreaseSameObjects == 0)
        nextDamageSameObject.eraseIf([](const SceneObjectIgnoreTime& r) { return r.duration <= 0; });
}

bool DamageOnTouch::cooling(const engine::SceneObject* pObject, int& index) const {
    // A live object has one record at most (one is added only when none is found). Nothing departed since
    // the records' objects were last known alive: a matching pointer is the object itself.
    index = nextDamageSameObject.find(pObject, prunedAt_ == engine::SceneObject::departures());
    return index >= 0 && nextDamageSameObject.duration(static_cast<std::size_t>(index)) > 0;
}

bool DamageOnTouch::getObjectIgnore(const engine::SceneObject* pObject, int& index) const {
    if (present(pObject)) return cooling(pObject, index);
    // A destroyed object equals a missing one: the first record of a gone object.
    index = nextDamageSameObject.findGone();
    return index >= 0 && nextDamageSameObject.duration(static_cast<std::size_t>(index)) > 0;
}

void DamageOnTouch::onTriggerEnter(engine::Collider& other) {
    prefetchOwnCollider();
    int index = -1;
    // The touched collider is in the world, so its object is alive.
    if (cooling(&other.sceneObject(), index)) return;
    if (DamageOnTouch* parent = parentDamage.get()) parent->Collider(&sceneObject(), other);
    engine::Collider* own = _collider.get();
    // The parent's hit cannot touch this component's records, so the look-up above still holds.
    if (own && own->isTrigger() && own->enabled()) hit(&sceneObject(), other, index);
}

void DamageOnTouch::onTriggerStay(engine::Collider& other) {
    prefetchOwnCollider();
    int index = -1;
    if (cooling(&other.sceneObject(), index)) return;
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
        knownIndex >= 0 ? nextDamageSameObject.health(static_cast<std::size_t>(knownIndex)) : nullptr;
    if (!target) target = collider.getComponent<Health>();
    if (!target) return;

    int k = 0, index = knownIndex;
    // Known to be free when handed in by the contact handlers; a relayed or parent route looks it up.
    const bool waits = knownIndex == Unknown ? getObjectIgnore(&touched, index) : false;
    if (durationForNextDame > 0 && !waits) {
        if (index < 0) {
            nextDamageSameObject.push_back({engine::Ref<engine::SceneObject>(&touched), durationForNextDame,
                                            1, engine::Ref<Health>(target)});
            wakeUpdate();
            // A record of an object already off or gone (a relayed hit) is dropped at the next tick, as any
            // other; until then it is matched only through its handle.
            if (!touched.activeInHierarchy() || !touched.alive()) prunedAt_ = ~0ull;
        } else {
            k = nextDamageSameObject.rehit(static_cast<std::size_t>(index), durationForNextDame, target);
        }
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

void DamageOnTouch::ExtraDamge(const std::vector<DamageExtra>& value) {
    if (&value != &extraDamge) extraDamge.assign(value.begin(), value.end());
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
