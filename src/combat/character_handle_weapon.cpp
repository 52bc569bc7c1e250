/*
 * Builds a character's weapons from its group table, keeps them per group in `_storageWeapons` and
 * fires the subset held in `_currentWeapons`. `initialAbility` has to run first, because attacks,
 * triggers and factors work on the lists it fills. A start hands `countShooting` to the current
 * weapons; as they report back through `triggerStopWeapon` or `triggerNotEngough` they leave that
 * list, and its state decides whether the attack ends or other weapons take over. Named triggers
 * add or stop whole groups and are passed on to the child handlers. Group index g means the same
 * group in `DatabaseWeapon` and `_storageWeapons` throughout.
 */
#include "combat/character_handle_weapon.h"

#include <algorithm>

#include "combat/damage_on_touch.h"
#include "combat/health.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "level/level_manger.h"
#include "level/orvelline_ulities.h"

namespace VexaEngine::Space {

namespace {
using WeaponList = std::vector<engine::Ref<Weapon>>;

// Compares identity: two weapons made from one template count as different.
bool contains(const WeaponList& list, const Weapon* w) {
    return std::any_of(list.begin(), list.end(), [w](const engine::Ref<Weapon>& r) { return r.get() == w; });
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Removes at most one entry and keeps the order of the rest; a weapon that is not listed changes
// nothing.
void eraseFirst(WeaponList& list, const Weapon* w) {
    auto it =
        std::find_if(list.begin(), list.end(), [w](const engine::Ref<Weapon>& r) { return r.get() == w; });
    if (it != list.end()) list.erase(it);
}

bool activeInScene(const Weapon& w) {
    return w.sceneObject().activeInHierarchy();
}

// Whether a configuration is meant for the weapon made from this template (its asset loaded already).
bool configTargets(const WeaponInstancedConfig& config, const Weapon& weaponTemplate) {
    engine::Object* asset = config.targetRef.Asset();
    // The reference may name the weapon component or the scene object that carries it, so both
    // addresses are compared.
    return asset && (asset == &weaponTemplate || asset == &weaponTemplate.sceneObject());
}
}  // namespace

// ---- set-up ----------------------------------------------------------------------------------------------

CharacterHandleWeapon::CharacterHandleWeapon(const CharacterHandleWeapon& other)
    : CharacrerAbility(other),
      registerDamagedDownBooster(other.registerDamagedDownBooster),
      registerListenAnimatorTrigger(other.registerListenAnimatorTrigger),
      registerMessEvent(other.registerMessEvent),
      registerMessGameChangeWeapon(other.registerMessGameChangeWeapon),
      shoortOnStart(other.shoortOnStart),
      insideScreenRequire(other.insideScreenRequire),
      factorDamage(other.factorDamage),
      factorSpeed(other.factorSpeed),
      conditionChangeWeapon(other.conditionChangeWeapon),
      DatabaseWeapon(other.DatabaseWeapon),
      damageOnTouchExtension(other.damageOnTouchExtension),
      modelBooster(other.modelBooster),
      fixDamage(other.fixDamage),
      cacheWeaponData(other.cacheWeaponData),
      disableShoot(other.disableShoot),
      icons(other.icons),
      circleStatus(other.circleStatus),
      circle(other.circle) {
    // The copied groups still carry the source's run-time values. Without this reset the copy
    // would point at weapons that belong to the source. `_storageWeapons` is not copied either, so
    // `initialAbility` builds a fresh set for the copy.
    for (WeaponGroupIntance& group : DatabaseWeapon) {
        group.activeWeapon = 0;
        for (WeaponInstanceInfo& entry : group.weapons) entry.IntancedWeapon = nullptr;
    }
}

void CharacterHandleWeapon::awake() {
    // The switch is read only here, so turning it on after this call does not connect the handler
    // to damage.
    if (!registerDamagedDownBooster) return;
    if (Health* h = getComponent<Health>()) h->onTakenDamage.addListener([this](int d) { onDamaged(d); });
}

// Has two paths: the first run builds the weapons, and a later run, as after a respawn, finds them
// stored and only refills the current list.
void CharacterHandleWeapon::initialAbility() {
    for (auto& holder : damageOnTouchExtension)
        if (engine::SceneObject* o = holder.get())
            for (DamageOnTouch* d : o->getComponentsInChildren<DamageOnTouch>(true)) {
                d->factorDamage = factorDamage;
                // Written even when it is zero, unlike the weapons' fixed damage further down,
                // where zero means no override.
                d->DamageCaused = fixDamage;
            }
    _char = getComponent<Character>();
    // A set-up after a respawn runs again: `ShootStop` hears the death once.
    if (Health* h = getComponent<Health>(); h && deathHealth_.get() != h) {
        deathHook_ = h->onDeath.addListener([this] { ShootStop(); });
        deathHealth_ = h;
    }
    if (!_storageWeapons.empty()) {
        // Groups that were swapped in during the last life are dropped here, and only the starting
        // groups come back.
        _currentWeapons.clear();
        for (std::size_t g = 0; g < DatabaseWeapon.size() && g < _storageWeapons.size(); ++g)
            if (DatabaseWeapon[g].isUseOnInnital)
                for (auto& w : _storageWeapons[g]) _currentWeapons.push_back(w);
    } else {
        for (WeaponGroupIntance& group : DatabaseWeapon) {
            WeaponList stored;
            for (WeaponInstanceInfo& entry : group.weapons) {
                Weapon* w = entry.IntialWeapon.get();
                if (!w) continue;
                // A weapon without a parent is a template and gets instantiated under its mount,
                // or under this object if no mount is set. One that already has a parent is used
                // in place.
                if (!w->transform().parent()) {
                    engine::SceneObject* mount = entry.AttachmentWeapon.get();
                    Weapon& made = engine::instantiate(*w, mount ? &mount->transform() : &transform());
                    made.sceneObject().setName(w->sceneObject().name());
                    // Remembers which template the weapon came from; `setData` needs this to match
                    // later configurations.
                    weaponPaths[&made] = engine::Ref<Weapon>(w);
                    for (WeaponInstancedConfig& config : cacheWeaponData)
                        if (configTargets(config, *w)) made.setData(config);
                    w = &made;
                }
                // `triggerNotEngough` reads this through `InitialWeapons` when it falls back to
                // the starting weapons.
                entry.IntancedWeapon = w;
                // The settings are written between `init()` and `initDone()`, so the weapon has
                // its owner, time group, speed factor and group by the time `initDone()` runs.
                w->init();
                w->Owner(_char.get());
                if (Character* c = _char.get()) w->time()->_groupName = c->time()->_groupName;
                if (fixDamage != 0) w->FixDamage(fixDamage);
                w->factorSpeed = factorSpeed;
                w->anchorRotation = entry.AnchorGunToRotate;
                // This points into `DatabaseWeapon`, so that vector must not be resized or
                // replaced once weapons exist, or the pointer dangles.
                w->parrentGroup = &group;
                if (group.isUseOnInnital) _currentWeapons.emplace_back(w);
                stored.emplace_back(w);
                w->initDone();
            }
            // Pushed even when the group gave no weapon, because a skipped entry would shift the
            // indices of the groups after it.
            _storageWeapons.push_back(std::move(stored));
        }
    }
    // A handler that must be on screen first is started by `update` instead.
    if (shoortOnStart && !insideScreenRequire) ShootStart();
    // Until this is set `setData` only stores its configurations; the build above reads that
    // store.
    isInit = true;
}

void CharacterHandleWeapon::addChild(Character* pChild) {
    if (!pChild) return;
    // Only children with a handler of their own are kept; from then on they receive this handler's
    // triggers too.
    if (auto* h = pChild->getComponent<CharacterHandleWeapon>()) handleChilds.emplace_back(h);
}

// ---- attack -----------------------------------------------------------------------------------------------

void CharacterHandleWeapon::ShootStart() {
    if (disableShoot || isShooting) return;
    // The start event goes out even with no current weapon. In that case `isShooting` stays false,
    // so a later call can still start.
    Tools::VxEventManager::TriggerEvent(AttackEvent(AttackStatus::Start, &sceneObject()));
    if (_currentWeapons.empty()) return;
    // Set before the loop, so that a nested `ShootStart` from a weapon's callback returns at once.
    isShooting = true;
    // Runs backwards and checks the index again, since a starting weapon may call back and shorten
    // the list. If three entries shrink to one while index 2 is visited, index 1 is skipped and
    // index 0 is still reached.
    for (std::size_t i = _currentWeapons.size(); i-- > 0;)
        if (i < _currentWeapons.size())
            if (Weapon* w = _currentWeapons[i].get()) w->InputStartResult(countShooting);
}

void CharacterHandleWeapon::ShootStop() {
    // Each stop calls back into `triggerStopWeapon`, which may take the weapon just visited out of the list.
    for (std::size_t i = _currentWeapons.size(); i-- > 0;)
        if (i < _currentWeapons.size())
            if (Weapon* w = _currentWeapons[i].get()) w->InputStop();
    // Runs whatever the weapons reported, so the state is cleared even if none called back.
    // Listeners can therefore receive `Complete` more than once for one stop.
    ShootStopComon();
}

// Ends the attack for the handler without telling the weapons. `triggerStopWeapon` uses it
// directly because by then the last counted weapon has already stopped.
void CharacterHandleWeapon::ShootStopComon() {
    countShooting.clear();
    isShooting = false;
    Tools::VxEventManager::TriggerEvent(AttackEvent(AttackStatus::Complete, &sceneObject()));
}

int CharacterHandleWeapon::groupOf(const Weapon* pWeapon) const {
    for (std::size_t g = 0; g < _storageWeapons.size(); ++g)
        if (contains(_storageWeapons[g], pWeapon)) return static_cast<int>(g);
    return -1;
}

bool CharacterHandleWeapon::isCurrent(const Weapon* pWeapon) const {
    return contains(_currentWeapons, pWeapon);
}

// Handles one weapon's report that it has stopped. The handler's attack ends, or moves to the next
// group, only when the last weapon in `countShooting` has reported.
void CharacterHandleWeapon::triggerStopWeapon(Weapon* pWeapon) {
    WeaponGroupIntance* group = pWeapon ? pWeapon->parrentGroup : nullptr;
    // A second report from the same weapon is ignored here, because the first one took it out of
    // `countShooting`.
    if (!group || !isCurrent(pWeapon) || !contains(countShooting, pWeapon)) return;
    // Kept as the starting point for the rotation below.
    indexGroup = groupOf(pWeapon);
    // A weapon removed here is not fired by the next `ShootStart` unless something makes it
    // current again.
    if (group->removeOnStop) eraseFirst(_currentWeapons, pWeapon);
    if (group->activeWeapon == 0) group->onStop.invoke();
    eraseFirst(countShooting, pWeapon);
    if (!countShooting.empty()) return;
    if (conditionChangeWeapon != ChangeWeaponCondition::ChangeWhenAllStopAttack) {
        ShootStopComon();
        return;
    }
    const int groups = static_cast<int>(_storageWeapons.size());
    if (groups == 0) return;
    // Steps to the following group, wraps at the end and passes over groups marked
    // `skipChangeWeapon`. With three groups and the last stop in group 2, (2 + 1) % 3 gives 0; if
    // group 0 is marked, group 1 is taken. The limit of 101 steps ends the loop when all groups
    // are marked.
    int advances = 0;
    do {
        indexGroup = (indexGroup + 1) % groups;
        ++advances;
    } while (advances < 101 && static_cast<std::size_t>(indexGroup) < DatabaseWeapon.size() &&
             DatabaseWeapon[static_cast<std::size_t>(indexGroup)].skipChangeWeapon);
    // A copy: starting a weapon may call back into the handler.
    const WeaponList next = _storageWeapons[static_cast<std::size_t>(indexGroup)];
    for (const engine::Ref<Weapon>& ref : next) {
        Weapon* w = ref.get();
        if (!w || isCurrent(w) || !activeInScene(*w)) continue;
        _currentWeapons.emplace_back(w);
        // `isShooting` was left true during the change, so the new group fires at once and fills
        // `countShooting` again.
        if (isShooting) w->InputStartResult(countShooting);
    }
}

// Takes out a weapon that has run short. Once no current weapon is left, it searches from group 0
// rather than from the next group: if group 0 has nothing ready and group 1 has two ready weapons,
// those two become current and start together.
void CharacterHandleWeapon::triggerNotEngough(Weapon* pWeapon) {
    if (conditionChangeWeapon != ChangeWeaponCondition::ChangeWhenNotEnough || !isCurrent(pWeapon) ||
        !contains(countShooting, pWeapon))
        return;
    eraseFirst(_currentWeapons, pWeapon);
    eraseFirst(countShooting, pWeapon);
    if (!_currentWeapons.empty()) return;
    for (auto& stored : _storageWeapons) {
        // Gathered before any of them starts, so that one weapon's start cannot change which
        // others of its group qualify.
        std::vector<Weapon*> ready;
        for (auto& ref : stored)
            if (Weapon* w = ref.get(); w && w->isReady() &&
                                       (w->CurrentState() == WeaponState::WeaponIdle ||
                                        w->CurrentState() == WeaponState::WeaponStop))
                ready.push_back(w);
        if (ready.empty()) continue;
        for (Weapon* w : ready) {
            _currentWeapons.emplace_back(w);
            w->InputStartResult(countShooting);
        }
        break;
    }
    if (!_currentWeapons.empty()) return;
    // No group could take over. The starting weapons are put back so that a later `ShootStart` has
    // something to fire, and the attack ends.
    for (WeaponInstanceInfo* entry : InitialWeapons())
        if (Weapon* w = entry->IntancedWeapon.get()) _currentWeapons.emplace_back(w);
    ShootStop();
}

// ---- triggers ---------------------------------------------------------------------------------------------

bool CharacterHandleWeapon::insideField() const {
    LevelManger* level = LevelManger::InstanceRaw();
    // Without a level there is no play camera to measure against, so the ship counts as outside.
    if (!level) return false;
    const engine::Vector3 p = transform().position();
    return Tools::OrvellineUlities::Rect(level->mainPlayCamera.get(), 1).contains({p.x, p.y});
}

// Adds the groups that name the trigger, then stops those that name it for disabling, so a group
// listed under both is added first and stopped afterwards. The result covers this handler only;
// what the children started is not reported.
TriggerWeaponState CharacterHandleWeapon::checkTriggerHandleWeapon(const std::string& pTrigger) {
    bool started = false;
    for (std::size_t g = 0; g < DatabaseWeapon.size() && g < _storageWeapons.size(); ++g) {
        WeaponGroupIntance& group = DatabaseWeapon[g];
        if (!contains(group.triggerToForceChange, pTrigger)) continue;
        // Fires for a matching group even if its weapons are all current already.
        group.onStart.invoke();
        const WeaponList stored = _storageWeapons[g];
        for (const engine::Ref<Weapon>& ref : stored) {
            Weapon* w = ref.get();
            if (!w || isCurrent(w)) continue;
            // Keeps the weapon reachable for `triggerAndGetReactionWeapon` until `lateUpdate`
            // clears the list, even if it has left the current list by then.
            holdWeapon.emplace_back(w);
            _currentWeapons.emplace_back(w);
            // Outside an attack the weapon only joins the list and waits for the next
            // `ShootStart`.
            if (isShooting) started |= w->InputStartResult(countShooting);
        }
    }
    // Backwards with a fresh bound check, because `InputStop` can remove entries through
    // `triggerStopWeapon`.
    for (std::size_t i = _currentWeapons.size(); i-- > 0;) {
        if (i >= _currentWeapons.size()) continue;
        Weapon* w = _currentWeapons[i].get();
        if (w && w->parrentGroup && contains(w->parrentGroup->triggerToForceDisable, pTrigger))
            w->InputStop();
    }
    // During a running attack this call returns at once, so repeated triggers do not restart the
    // weapons.
    if (shoortOnStart && !_currentWeapons.empty() && (!insideScreenRequire || insideField())) ShootStart();
    for (auto& child : handleChilds)
        if (CharacterHandleWeapon* c = child.get()) c->triggerHandleWepaon(pTrigger);
    // The values are bits: `DisableSkill` (2) is always set, and a started weapon adds
    // `EnableSkill` (1), which makes 3.
    return started ? TriggerWeaponState::DisableSkill | TriggerWeaponState::EnableSkill
                   : TriggerWeaponState::DisableSkill;
}

void CharacterHandleWeapon::triggerHandleWepaon(const std::string& pTrigger) {
    checkTriggerHandleWeapon(pTrigger);
}

// Asks the current weapons first, then the held ones, then the children recursively, and returns
// those that reacted. Within each list the newest entry comes first.
std::vector<Weapon*> CharacterHandleWeapon::triggerAndGetReactionWeapon(
    const std::string& pTrigger, engine::graph::Blackboard* pParentVars) {
    std::vector<Weapon*> out;
    for (std::size_t i = _currentWeapons.size(); i-- > 0;)
        if (Weapon* w = _currentWeapons[i].get(); w && w->boosterGetReaction(pTrigger, pParentVars))
            out.push_back(w);
    for (std::size_t i = holdWeapon.size(); i-- > 0;)
        if (Weapon* w = holdWeapon[i].get();
            w && !isCurrent(w) && w->boosterGetReaction(pTrigger, pParentVars))
            out.push_back(w);
    for (auto& child : handleChilds)
        if (CharacterHandleWeapon* c = child.get()) {
            std::vector<Weapon*> more = c->triggerAndGetReactionWeapon(pTrigger, pParentVars);
            out.insert(out.end(), more.begin(), more.end());
        }
    return out;
}

void CharacterHandleWeapon::triggerChangeWeapon(const std::string& pTrigger) {
    // The change has to come first, so that weapons added by this trigger can also react to it.
    triggerHandleWepaon(pTrigger);
    triggerAndGetReactionWeapon(pTrigger);
}

void CharacterHandleWeapon::TriggerFromAnimator(const engine::AnimationEvent& pEvent) {
    for (std::size_t i = 0; i < _currentWeapons.size(); ++i)
        if (Weapon* w = _currentWeapons[i].get()) w->onTrigger(pEvent.stringParameter);
}

void CharacterHandleWeapon::setTarget(engine::SceneObject* pTargetDirection) {
    _targetDirection = pTargetDirection;
    // Reaches only weapons that are current at the moment of the call; stored ones keep their
    // former target.
    for (auto& w : _currentWeapons)
        if (w) w->TargetDirection(pTargetDirection);
}

void CharacterHandleWeapon::IsRandom(bool value) {
    _isRandom = value;
    for (auto& w : _currentWeapons)
        if (w) w->IsRandom(value);
}

// ---- damage and factors
// ------------------------------------------------------------------------------------

void CharacterHandleWeapon::FixDamage(int value) {
    // Zero leaves the weapons as they are, while the touch damage below takes any value, zero
    // included.
    if (value != 0)
        for (auto& stored : _storageWeapons)
            for (auto& w : stored)
                if (w) w->FixDamage(value);
    for (auto& holder : damageOnTouchExtension)
        if (engine::SceneObject* o = holder.get())
            for (DamageOnTouch* d : o->getComponentsInChildren<DamageOnTouch>(true)) d->DamageCaused = value;
    fixDamage = value;
}

// Before set-up the list is only stored. Afterwards it is applied at once, in list order, to
// weapons instantiated from a template; weapons that were already in place have no entry in
// `weaponPaths` and are skipped.
void CharacterHandleWeapon::setData(const std::vector<WeaponInstancedConfig>& pDatas) {
    cacheWeaponData = pDatas;
    if (!isInit) return;
    for (auto& stored : _storageWeapons)
        for (auto& ref : stored) {
            Weapon* w = ref.get();
            auto made = weaponPaths.find(w);
            if (made == weaponPaths.end() || !made->second) continue;
            for (WeaponInstancedConfig& config : cacheWeaponData)
                if (configTargets(config, *made->second)) w->setData(config);
        }
}

// The pointers lead into `DatabaseWeapon` and hold only as long as its vectors are not resized.
std::vector<WeaponInstanceInfo*> CharacterHandleWeapon::InitialWeapons() {
    std::vector<WeaponInstanceInfo*> out;
    for (WeaponGroupIntance& group : DatabaseWeapon)
        if (group.isUseOnInnital)
            for (WeaponInstanceInfo& entry : group.weapons) out.push_back(&entry);
    return out;
}

void CharacterHandleWeapon::setFactorSpeedWeapon(float pFactor) {
    for (auto& stored : _storageWeapons)
        for (auto& w : stored)
            if (w) w->factorSpeed = pFactor;
    // The handler keeps the pushed value, so after a booster change `factorSpeed` includes the
    // level's bonus, which `booster` subtracts again before the next change.
    factorSpeed = pFactor;
}

// Leaves the handler's own `factorDamage` alone, since that is the base for booster bonuses. With
// a base of 1 and a bonus of 0.5 the weapons get 1.5 and the base stays 1.
void CharacterHandleWeapon::setFactorDamageWeapon(float pFactor) {
    for (auto& stored : _storageWeapons)
        for (auto& w : stored)
            if (w) w->factorDamage = pFactor;
}

void CharacterHandleWeapon::addBoosterDamage(float pFactor) {
    // Changes the base itself, so the amount also counts in later booster levels.
    factorDamage += pFactor;
    setFactorDamageWeapon(factorDamage);
}

void CharacterHandleWeapon::boosterDamage(float pFactor) {
    // Replaces the base, dropping whatever earlier `addBoosterDamage` calls added.
    factorDamage = pFactor;
    setFactorDamageWeapon(factorDamage);
}

// ---- companion planes -------------------------------------------------------------------------------------

void CharacterHandleWeapon::EnableShoot() {
    // Enabling a companion that is already firing counts as a booster pick-up and raises its level
    // by one.
    if (!disableShoot) {
        booster("Booster");
        return;
    }
    // Has to be cleared first, because `ShootStart` refuses to run while it is set.
    disableShoot = false;
    ShootStart();
}

void CharacterHandleWeapon::DisableShoot() {
    if (disableShoot) return;
    // Set before the booster reset below, whose trigger can reach `ShootStart`; the switch keeps
    // the weapons silent.
    disableShoot = true;
    ShootStop();
    booster("Booster0");
}

namespace {
std::string planeId(const CharacterHandleWeapon& h) {
    Character* c = h._char.get();
    // `_char` is empty until `initialAbility` has run, so the component is looked up directly.
    if (!c) c = h.getComponent<Character>();
    if (!c || !c->_info) return {};
    PlaneInfo* info = c->_info->Info();
    return info ? info->itemID : std::string();
}

// An empty id matches the first player that has plane data. Without a match the result is null,
// and `showIcon` then keeps the old picture.
engine::Object* planeIcon(const std::string& id) {
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return nullptr;
    for (auto& p : level->Players())
        if (Character* c = p.get();
            c && c->_info && c->_info->Info() && (id.empty() || c->_info->Info()->itemID == id))
            return c->_info->Info()->iconGame.get();
    return nullptr;
}

// The sprite is wrapped in a shared pointer with an empty owner, so the icon never frees it. A
// null or non-sprite object leaves the picture unchanged but still recolours the particles.
void showIcon(engine::SpriteRenderer* icon, engine::Object* sprite, engine::Color colour) {
    if (!icon) return;
    // Plane pictures belong to the loaded content, which outlives the level's icons.
    if (auto* s = dynamic_cast<engine::Sprite*>(sprite))
        icon->sprite = std::shared_ptr<engine::Sprite>(std::shared_ptr<void>{}, s);
    for (engine::ParticleSystem* ps : icon->getComponentsInChildren<engine::ParticleSystem>(true))
        ps->main.startColor = colour;
}
}  // namespace

// `stackPlane` holds at most two companion ids, oldest first. With A and B listed, enabling C
// disables A and leaves B and C. An id that is already listed keeps its place.
void CharacterHandleWeapon::EnablePlanes(const std::string& pID) {
    for (auto& other : anotherPlane)
        if (CharacterHandleWeapon* h = other.get(); h && planeId(*h) == pID) {
            h->EnableShoot();
            break;
        }
    if (!contains(stackPlane, pID)) {
        if (stackPlane.size() > 1) {
            // A copy, because the entry is erased below.
            const std::string oldest = stackPlane.front();
            for (auto& other : anotherPlane)
                if (CharacterHandleWeapon* h = other.get(); h && planeId(*h) == oldest) {
                    h->DisableShoot();
                    break;
                }
            stackPlane.erase(stackPlane.begin());
        }
        stackPlane.push_back(pID);
    }
    if (engine::SceneObject* ring = circleStatus.get()) ring->setActive(!stackPlane.empty());
    // Slot 0 belongs to the player and the later slots to companions. They are all hidden first,
    // so a slot that is no longer needed does not keep an old picture.
    for (std::size_t i = 1; i < icons.size(); ++i)
        if (engine::SpriteRenderer* icon = icons[i].get()) icon->sceneObject().setActive(false);
    if (!icons.empty()) showIcon(icons[0].get(), planeIcon(""), circle);
    // Too few icons for the companions: the rest go without.
    for (std::size_t i = 0; i < stackPlane.size() && i + 1 < icons.size(); ++i)
        if (engine::SpriteRenderer* icon = icons[i + 1].get()) {
            showIcon(icon, planeIcon(stackPlane[i]), circle);
            icon->sceneObject().setActive(true);
        }
    if (engine::SceneObject* ring = circleStatus.get())
        if (auto* r = ring->getComponent<engine::SpriteRenderer>()) r->color = circle;
}

// ---- frames and events -----------------------------------------------------------------------------------

void CharacterHandleWeapon::update() {
    // `firstShoot` limits this to one start per life; `onRespawn` sets it again.
    if (insideScreenRequire && shoortOnStart && firstShoot && LevelManger::InstanceRaw() && insideField()) {
        ShootStart();
        firstShoot = false;
    }
}

void CharacterHandleWeapon::onEnable() {
    if (!registerMessEvent) return;
    Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
    Tools::VxEventManager::AddListener<CharacterChangeState>(this);
}

void CharacterHandleWeapon::onDisable() {
    // Removed without asking `registerMessEvent`, so switching that off while enabled cannot leave
    // a listener behind.
    Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    Tools::VxEventManager::RemoveListener<CharacterChangeState>(this);
}

void CharacterHandleWeapon::OnVxEvent(CharacterChangeState e) {
    // The event reaches every listening handler, so changes of other characters are dropped here.
    if (!e.target || &e.target->sceneObject() != &sceneObject()) return;
    if (e.target->currentState == StateCharacter::AliveOutSide && isShooting) ShootStop();
}

void CharacterHandleWeapon::OnVxEvent(MessageGamePlayEvent e) {
    // A message without objects is meant for everyone. Otherwise the first object must be this
    // ship; the pointer form of `any_cast` gives null for another type instead of throwing.
    if (!e._objects.empty()) {
        auto* first = std::any_cast<engine::SceneObject*>(&e._objects[0]);
        if (!first || *first != &sceneObject()) return;
    }
    // Tests for a prefix, so "Booster3" is handled here but "ChangeBooster" is not. Booster
    // messages do not depend on `registerMessGameChangeWeapon`.
    if (e._message.rfind("Booster", 0) == 0) {
        boosterFromMessage(e._message);
        return;
    }
    if (!registerMessGameChangeWeapon) return;
    triggerHandleWepaon(e._message);
    triggerAndGetReactionWeapon(e._message);
}

void CharacterHandleWeapon::onRespawn() {
    // Stops the attack while the old current list is still there; `initialAbility` rebuilds that
    // list at the end.
    if (isShooting) ShootStop();
    for (auto& stored : _storageWeapons)
        for (auto& w : stored)
            if (w)
                for (IRespawn* r : w->getComponents<IRespawn>()) r->onRespawn();
    _targetDirection = nullptr;
    isSupering = false;
    firstShoot = true;
    currentDurationSuper = 0;
    isInit = false;
    initialAbility();
}

}  // namespace VexaEngine::Space

#include "engine/reflect/reflect.h"
#include "engine/serial/codec.h"

namespace VexaEngine::Space {
namespace {
// Lists the references nested inside the groups. `address` must point to a vector of
// `WeaponGroupIntance`, as the cast is unchecked. `IntancedWeapon` is left out because set-up
// fills it.
void weaponGroupRefs(void* address, const std::function<void(engine::RefBase&)>& fn) {
    for (auto& group : *static_cast<std::vector<WeaponGroupIntance>*>(address))
        for (auto& entry : group.weapons) {
            fn(entry.IntialWeapon);
            fn(entry.AttachmentWeapon);
            fn(entry.AnchorGunToRotate);
        }
}

// Templates carry the handler with its switches and its weapon groups; skill and item graphs call its entry
// points by name.
const bool registered = [] {
    // The strings are the names used for lookup, so changing one breaks templates or graphs that
    // use it, even if the C++ member stays the same.
    engine::serial::define<WeaponInstanceInfo>("VexaEngine::Space::WeaponInstanceInfo")
        .valueType()
        .field("IntialWeapon", &WeaponInstanceInfo::IntialWeapon)
        .field("AttachmentWeapon", &WeaponInstanceInfo::AttachmentWeapon)
        .field("AnchorGunToRotate", &WeaponInstanceInfo::AnchorGunToRotate);
    engine::serial::define<WeaponGroupIntance>("VexaEngine::Space::WeaponGroupIntance")
        .valueType()
        .field("weapons", &WeaponGroupIntance::weapons)
        .field("isUseOnInnital", &WeaponGroupIntance::isUseOnInnital)
        .field("triggerToForceChange", &WeaponGroupIntance::triggerToForceChange)
        .field("triggerToForceDisable", &WeaponGroupIntance::triggerToForceDisable)
        .field("removeOnStop", &WeaponGroupIntance::removeOnStop)
        .field("skipChangeWeapon", &WeaponGroupIntance::skipChangeWeapon);
    // The entry and group types are defined above, before the vector and the handler that contain
    // them.
    engine::serial::describe<std::vector<WeaponGroupIntance>>();
    engine::reflect::define<CharacterHandleWeapon>("VexaEngine::Space::CharacterHandleWeapon")
        .field("registerDamagedDownBooster", &CharacterHandleWeapon::registerDamagedDownBooster)
        .field("registerListenAnimatorTrigger", &CharacterHandleWeapon::registerListenAnimatorTrigger)
        .field("registerMessEvent", &CharacterHandleWeapon::registerMessEvent)
        .field("registerMessGameChangeWeapon", &CharacterHandleWeapon::registerMessGameChangeWeapon)
        .field("shoortOnStart", &CharacterHandleWeapon::shoortOnStart)
        .field("insideScreenRequire", &CharacterHandleWeapon::insideScreenRequire)
        .field("factorDamage", &CharacterHandleWeapon::factorDamage)
        .field("factorSpeed", &CharacterHandleWeapon::factorSpeed)
        .field("disableShoot", &CharacterHandleWeapon::disableShoot)
        .field("modelBooster", &CharacterHandleWeapon::modelBooster)
        .field("circleStatus", &CharacterHandleWeapon::circleStatus)
        .field("DatabaseWeapon", &CharacterHandleWeapon::DatabaseWeapon)
        .refsWithin("DatabaseWeapon", weaponGroupRefs)
        .method("booster", &CharacterHandleWeapon::booster)
        .method("EnablePlanes", &CharacterHandleWeapon::EnablePlanes)
        .method("EnableShoot", &CharacterHandleWeapon::EnableShoot)
        .method("DisableShoot", &CharacterHandleWeapon::DisableShoot)
        .method("addBoosterDamage", &CharacterHandleWeapon::addBoosterDamage)
        .method("boosterDamage", &CharacterHandleWeapon::boosterDamage)
        .method("ShootStart", &CharacterHandleWeapon::ShootStart)
        .method("ShootStop", &CharacterHandleWeapon::ShootStop)
        .method("triggerChangeWeapon", &CharacterHandleWeapon::triggerChangeWeapon);
    // The value only gives the constant an initialiser, which makes the registration run once
    // during static initialisation.
    return true;
}();
}  // namespace
}  // namespace VexaEngine::Space
