/*
 * Runs a weapon as a state machine: changeState() acts on the state it enters and often moves
 * straight on, so one call can pass through several states. InputStart() leads to WeaponStart,
 * where ShootRequest() checks target, facing and ammo before WeaponUse; a reload follows and leads
 * back to WeaponStart until the weapon stops. lateUpdate() drops lost targets, turns the anchor
 * through aim(), counts the reload down and retries a shot that waited for a target. For
 * animation-driven weapons, onTrigger() receives the events that move the machine on.
 */
#include "combat/weapon.h"

#include <algorithm>
#include <cmath>

#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/projectile.h"
#include "combat/weapon_ammo.h"
#include "combat/weapon_attack_event.h"
#include "combat/weapon_find_target.h"
#include "combat/weapon_group.h"
#include "core/event_manager.h"
#include "core/math_extends.h"
#include "engine/physics/layer_mask.h"
#include "engine/util/mathf.h"
#include "engine/util/random.h"

namespace VexaEngine::Space {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr std::string_view Block = "[block]";

/// Signed angle in degrees from `from` to `to`, counter-clockwise positive.
float signedAngle(Vector2 from, Vector2 to) {
    // The cross product gives the sign and the dot product the side, so neither vector needs unit
    // length. From (0, 1) to (1, 0) they are -1 and 0, which gives -90 degrees.
    return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * engine::mathf::Rad2Deg;
}
}  // namespace

// ---- ignore list, extra damage, configuration -----------------------------------------------------------

void Weapon::onRespawn() {
    ClearIgnoreList();
}

void Weapon::IgnoreSceneObject(SceneObject* pObject) {
    _listIgnoreObject.emplace_back(pObject);
}

// The list is not filtered, so an entry whose object is gone comes out as a null pointer.
std::vector<SceneObject*> Weapon::IgnoreObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(_listIgnoreObject.size());
    for (const auto& o : _listIgnoreObject) out.push_back(o.get());
    return out;
}

void Weapon::IgnoreObjects(const std::vector<SceneObject*>& value) {
    _listIgnoreObject.assign(value.begin(), value.end());
}

// extraDamageIds_ runs parallel to extraDamage and names the id behind each entry; the dictionary
// keeps start and count. Adding 2 entries under "a" to a list of 1 stores (1, 2). A known id adds
// nothing, while entries without an id are added on every call and cannot be removed by id.
void Weapon::addDamageExtra(const std::vector<DamageExtra>& pEntries, const std::string& pId) {
    extraDamageIds_.resize(extraDamage.size());  // entries appended elsewhere carry no id
    if (!pId.empty()) {
        if (extraDamageDict.count(pId)) return;
        extraDamageDict[pId] =
            Vector2(static_cast<float>(extraDamage.size()), static_cast<float>(pEntries.size()));
    }
    for (const DamageExtra& e : pEntries) {
        extraDamage.push_back(e);
        extraDamageIds_.push_back(pId);
    }
}

void Weapon::removeExtraDamge(const std::string& pId) {
    // Each id removes its own entries, wherever earlier removals have moved them, and is then forgotten,
    // so that removing twice takes nothing of another id's and the id can be added again.
    auto it = extraDamageDict.find(pId);
    if (it == extraDamageDict.end()) return;
    extraDamageDict.erase(it);
    // setData() appends to extraDamage without touching the ids, so the two lists are brought to
    // equal length before they are walked together.
    extraDamageIds_.resize(extraDamage.size());
    for (std::size_t i = extraDamage.size(); i-- > 0;) {
        if (extraDamageIds_[i] != pId) continue;
        extraDamage.erase(extraDamage.begin() + static_cast<std::ptrdiff_t>(i));
        extraDamageIds_.erase(extraDamageIds_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Removal shifts the entries behind it, so each start is looked up again while the counts
    // stay. With "a" at 1 for 2 entries and "b" at 3, removing "a" moves "b" to 1.
    for (auto& [id, range] : extraDamageDict) {
        auto first = std::find(extraDamageIds_.begin(), extraDamageIds_.end(), id);
        range.x = static_cast<float>(first - extraDamageIds_.begin());
    }
}

void Weapon::setData(const WeaponInstancedConfig& pConfig) {
    data = pConfig;
    extraDamage.push_back(pConfig.extraDamge);
    for (VexaVariableConfigGroup& group : data->propEdits)
        for (VexaVariableConfig& edit : group.propEdits) edit.setValue(&sceneObject());
}

Vector2 Weapon::directionWeapon() const {
    return VectorExtension::Rotate(Vector2(0, 1), transform().eulerAngles().z);
}

// ---- targets --------------------------------------------------------------------------------------------

int Weapon::currentTargetCount() const {
    int n = 0;
    for (const auto& t : targetDirection)
        if (const SceneObject* o = t.get(); o && o->activeSelf()) ++n;
    return n;
}

// Targets queue up and the first one is aimed at. An idle weapon starts turning only if it keeps
// its targets when stopped.
void Weapon::addTargetDirection(SceneObject* pTarget) {
    targetDirection.emplace_back(pTarget);
    if (anchorRotation && (_currentState != WeaponState::WeaponIdle || !stopTargetingWhenstop))
        rotating = true;
}

SceneObject* Weapon::TargetDirection() const {
    return targetDirection.empty() ? nullptr : targetDirection.front().get();
}

void Weapon::TargetDirection(SceneObject* pTarget) {
    targetDirection.clear();
    if (pTarget) targetDirection.emplace_back(pTarget);
}

// ---- set-up ---------------------------------------------------------------------------------------------

void Weapon::init() {
    _ammo = getComponent<WeaponAmmo>();
}

// The owner is taken from the projectile on the given object; without an object or a projectile
// the weapon ends up with no owner.
void Weapon::initWithInfo(SceneObject* pObject) {
    init();
    Projectile* p = pObject ? pObject->getComponent<Projectile>() : nullptr;
    Owner(p ? p->owner.get() : nullptr);
}

void Weapon::initDone() {
    isInitialized = true;
    onInitDone.invoke();
}

// A weapon without an ammo component is ready at any time.
bool Weapon::isReady() const {
    const WeaponAmmo* a = _ammo.get();
    return !a || a->storageBullet >= getConsumeShoot();
}

void Weapon::start() {
    if (allowRotationStart) rotating = true;
}

void Weapon::onDisable() {
    if (needTargetToFire) targetDirection.clear();
    InputStop();
}

// ---- starting and stopping ------------------------------------------------------------------------------

void Weapon::InputStart() {
    if (_currentState != WeaponState::WeaponIdle || !sceneObject().activeSelf() ||
        !sceneObject().activeInHierarchy())
        return;
    isShootingActive = true;
    IsFirstActive(true);
    WaitingRotate(false);
    WaitingTarget(false);
    UnlockFire(false);
    currentIndexBullet = 0;
    onActiveWeapon.invoke();
    // The time is read while IsFirstActive() is still true, so TimeReload() returns
    // timeReloadFirst. Entering the reload from idle leaves that flag set, and the first shot
    // still uses firstMachine.
    if (startWithReloadFirst) {
        _currentTimReload = TimeReload();
        changeState(WeaponState::WeaponReloading);
    } else {
        changeState(WeaponState::WeaponStart);
    }
}

bool Weapon::InputStartResult(std::vector<engine::Ref<Weapon>>& pList) {
    if (_currentState != WeaponState::WeaponIdle || !sceneObject().activeSelf() ||
        !sceneObject().activeInHierarchy())
        return false;
    // The weapon is listed once at most, and before InputStart(), so hooks fired by the start
    // already find it there.
    if (std::none_of(pList.begin(), pList.end(),
                     [this](const engine::Ref<Weapon>& w) { return w.get() == this; }))
        pList.emplace_back(this);
    InputStart();
    return true;
}

void Weapon::InputStartWithReload() {
    if (_currentState != WeaponState::WeaponIdle || !sceneObject().activeSelf() ||
        !sceneObject().activeInHierarchy())
        return;
    if (parrentGroup) ++parrentGroup->activeWeapon;
    isShootingActive = true;
    IsFirstActive(true);
    WaitingRotate(false);
    WaitingTarget(false);
    currentIndexBullet = 0;
    changeState(WeaponState::WeaponStart);
}

void Weapon::InputStop() {
    isShootingActive = false;
    WaitingRotate(false);
    WaitingTarget(false);
    UnlockFire(false);
    changeState(WeaponState::WeaponStop);
}

// Resumes a weapon that ran dry while the trigger was still held. ReActive(true) selects
// reactiveMachine, unless the weapon is still on its first shot, and lasts until a reload
// completes.
void Weapon::onRestoreAmmo(int pCount) {
    if (pCount <= 0 || !isShootingActive || !restartOnRestoreAmmo) return;
    ReActive(true);
    changeState(WeaponState::WeaponStart);
}

// ---- the state machine ----------------------------------------------------------------------------------

CharacterHandleWeapon* Weapon::ownerHandler() const {
    Character* owner = Owner();
    return owner ? owner->getComponent<CharacterHandleWeapon>() : nullptr;
}

// While blockState is set the new state is only recorded: no hooks, no shot, no follow-up state.
void Weapon::changeState(WeaponState pNext) {
    if (blockState) {
        _currentState = pNext;
        return;
    }
    // The first shot ends here, so later calls to Machine() and TimeReload() use the regular
    // settings. A semi weapon stops instead of reloading, which gives one shot for each start.
    if (pNext == WeaponState::WeaponReloading && _currentState == WeaponState::WeaponUse) {
        IsFirstActive(false);
        if (typeFire == TypeFire::Semi) {
            changeState(WeaponState::WeaponStop);
            return;
        }
    }
    _currentState = pNext;
    if (pNext == WeaponState::WeaponReloading) {
        if (typeBehaviour == BehaviourType::AnimationWait) {
            if (Machine().AnimReload.empty()) {
                _ignoreReloadAnim = true;
                _currentTimReload = TimeReload();
            } else {
                AnimReload();
            }
        }
        if (prepareBulletWhenReload) obtainBulletRelaoding();
    }
    // Hooks fired above may have moved the machine on already: go by the state they left.
    switch (_currentState) {
        case WeaponState::WeaponStart:
            WeaponStart();
            onStartEvent.invoke(IsFirstActive());
            ShootRequest();
            break;
        // Stop is only passed through. The idle hooks run before the state becomes WeaponIdle, so
        // a listener that calls InputStart() from onIdle is still refused.
        case WeaponState::WeaponStop:
            if (parrentGroup && parrentGroup->activeWeapon >= 1) --parrentGroup->activeWeapon;
            if (CharacterHandleWeapon* handler = ownerHandler()) handler->triggerStopWeapon(this);
            onIdle.invoke();
            WeaponIdle();
            changeState(WeaponState::WeaponIdle);
            break;
        case WeaponState::WeaponUse:
            shoot();
            break;
        // This closes the loop: the weapon goes on firing until something stops it.
        case WeaponState::WeaponReloadComplete:
            ReActive(false);
            changeState(WeaponState::WeaponStart);
            break;
        case WeaponState::WeaponIdle:
        case WeaponState::WeaponReloading:
            break;
    }
}

// An animated weapon with a TriggerShoot name only starts its animation here and stays in
// WeaponUse until onTrigger() fires the shot. If it has a TriggerShootDone name, the reload waits
// for that event too.
void Weapon::shoot() {
    if (typeBehaviour == BehaviourType::AnimationWait && !Machine().AnimUse.empty()) {
        AnimUse();
        if (!Machine().TriggerShoot.empty()) return;  // the animation event fires the shot
        onUse.invoke();
        WeaponUse();
    } else {
        onUse.invoke();
        WeaponUse();
        if (typeBehaviour == BehaviourType::Normal) {
            // The state changes before the time is read, because the change ends the first shot.
            // With timeReloadFirst 0.5 and timeReload 2, the wait after the first shot is
            // therefore 2.
            changeState(WeaponState::WeaponReloading);
            _currentTimReload = TimeReload();
            return;
        }
    }
    if (Machine().TriggerShootDone.empty()) changeState(WeaponState::WeaponReloading);
    _currentTimReload = TimeReload();
}

void Weapon::WeaponStart() {
    if (!needTargetToFire) return;
    // Looked up again when empty, since WeaponIdle() lets go of the radar if targeting ends with
    // the stop.
    if (!Radar) Radar = getComponent<WeaponFindTarget>();
    if (WeaponFindTarget* radar = Radar.get()) radar->RequestTarget(this);
}

// The checks run in order: target, facing, ammo. A failed one leaves a waiting flag or stops the
// weapon, and lateUpdate() or aim() calls this again when the wait is over, so ammo is taken only
// once the other two have passed.
void Weapon::ShootRequest() {
    if (needTargetToFire && currentTargetCount() <= 0) {
        if (Radar)
            WaitingTarget(true);
        else
            changeState(WeaponState::WeaponStop);
        return;
    }
    // Once unlocked, facing is not checked again until the weapon stops or restarts. A weapon that
    // is not turning does not wait at all.
    if (!UnlockFire() && requireFaceTargetToFire && needTargetToFire && rotating) {
        onStartRotate.invoke();
        WaitingRotate(true);
        return;
    }
    UnlockFire(true);
    if (WeaponAmmo* ammo = _ammo.get()) {
        const int consume = getConsumeShoot();
        if (!ammo->EnoughToFire(consume)) {
            if (CharacterHandleWeapon* handler = ownerHandler()) handler->triggerNotEngough(this);
            // The idle hooks run but the state stays WeaponStart, so InputStart() is refused and
            // onRestoreAmmo() is what sets the weapon going again.
            if (restartOnRestoreAmmo) {
                onIdle.invoke();
                WeaponIdle();
            } else {
                changeState(WeaponState::WeaponStop);
            }
            return;
        }
        ammo->changeStorage(-consume);
    }
    changeState(WeaponState::WeaponUse);
}

void Weapon::WeaponIdle() {
    WaitingRotate(false);
    WaitingTarget(false);
    UnlockFire(false);
    if (WeaponFindTarget* radar = Radar.get(); radar && stopTargetingWhenstop) {
        radar->UnRequestTargetFinding(this);
        Radar = nullptr;
        targetDirection.clear();
    }
    if (WeaponAmmo* ammo = _ammo.get()) ammo->totalRestore = 0;
}

// Only announces the attack. Derived weapons call it and then do their own firing.
void Weapon::WeaponUse() {
    Character* owner = Owner();
    Tools::VxEventManager::TriggerEvent(
        AttackEvent(AttackStatus::Running, owner ? &owner->sceneObject() : nullptr));
}

void Weapon::onTrigger(const std::string& pName) {
    // Animation events that arrive after the weapon has stopped must not fire a shot or start a
    // reload.
    if (_currentState == WeaponState::WeaponIdle) return;
    AnimationMachine& m = Machine();
    if (pName == m.TriggerShoot) {
        m.onListenShoot.invoke();
        onUse.invoke();
        WeaponUse();
        if (Machine().TriggerShootDone.empty()) changeState(WeaponState::WeaponReloading);
    } else if (pName == m.TriggerShootDone) {
        m.onListenShootDone.invoke();
        changeState(WeaponState::WeaponReloading);
    } else if (pName == m.TriggerReloadDone) {
        m.onListenReloadDone.invoke();
        changeState(WeaponState::WeaponReloadComplete);
    }
}

// ---- the frame ------------------------------------------------------------------------------------------

void Weapon::lateUpdate() {
    if (blockState) return;
    const float dt = time()->deltaTime();

    // A sizeRemoveTarget of 0 or less turns the range check off. At 10, a target exactly 10 away
    // is already dropped.
    if (!targetDirection.empty() && sizeRemoveTarget > 0) {
        const Vector3 at = transform().position();
        for (std::size_t i = targetDirection.size(); i-- > 0;) {
            const SceneObject* t = targetDirection[i].get();
            if (!t || Vector3::distance(at, t->transform().position()) >= sizeRemoveTarget)
                targetDirection.erase(targetDirection.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // With comebackDefaultWhenStop the anchor also turns without a target, back to its default
    // direction. If another weapon holds the anchor, the frame ends here and the steps below,
    // reload included, are skipped.
    if ((!targetDirection.empty() || comebackDefaultWhenStop) && rotating && anchorRotation) {
        if (!aim(dt)) return;
    }

    if (_currentState == WeaponState::WeaponReloading &&
        (typeBehaviour == BehaviourType::Normal || _ignoreReloadAnim)) {
        // Both factors shorten the reload: a delta of 0.02 with factors 1.5 and 2 takes off 0.06.
        _currentTimReload -= dt * FactorSpeed() * factorSpeedWeapon;
        if (_currentTimReload <= 0) changeState(WeaponState::WeaponReloadComplete);
    }

    if (_currentState != WeaponState::WeaponIdle && needTargetToFire) {
        for (std::size_t i = targetDirection.size(); i-- > 0;) {
            const SceneObject* t = targetDirection[i].get();
            if (!t || !t->activeSelf())
                targetDirection.erase(targetDirection.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (WaitingTarget() && !targetDirection.empty() && !requireFaceTargetToFire) {
            WaitingTarget(false);
            ShootRequest();
        }
    }
}

bool Weapon::aim(float dt) {
    SceneObject& anchor = *anchorRotation.get();
    const std::string& own = sceneObject().name();
    // The anchor's name records which weapon turns it. The first weapon to aim claims it, so "Gun"
    // on "Turret" gives "Gun[block]Turret", and a weapon whose name does not begin that text is
    // turned away.
    if (anchor.name().find(Block) == std::string::npos) {
        anchor.setName(own + std::string(Block) + anchor.name());
    } else if (anchor.name().compare(0, own.size(), own) != 0) {
        return false;  // another weapon on this anchor turns it
    }
    engine::Transform& at = anchor.transform();

    Vector2 wanted = directionTargetDefault;
    if (const SceneObject* target = TargetDirection()) {
        wanted = (target->transform().position() - transform().position()).normalized().xy();
    }
    // A mirrored parent (negative x scale) flips its children in their own frame but not their turning
    // sense, so the same angle faces the target with or without a mirror.
    const float angle = signedAngle(defaultFace, wanted);
    engine::Transform* parent = at.parent();
    const engine::Quaternion parentRotation = parent ? parent->rotation() : engine::Quaternion::identity();
    // The angle is meant in world space, so the parent's rotation is taken out: under a parent
    // turned by 30 degrees, a wanted 90 becomes a local 60.
    const engine::Quaternion wantedLocal = parentRotation.inverse() * engine::Quaternion::euler(0, 0, angle);

    const float z0 = at.localEulerAngles().z;
    const float z1 = wantedLocal.eulerAngles().z;
    const float speed = UnlockFire() ? rotationSpeedUnlock : rotationSpeedd;
    // Covers a share of the shortest way round: from 350 to 10 is +20, and a speed of 5 with a
    // delta of 0.02 moves 2 degrees. The clamp keeps a long frame from overshooting.
    const float z = z0 + engine::mathf::deltaAngle(z0, z1) * engine::mathf::clamp01(speed * dt);
    at.setLocalRotation(engine::Quaternion::euler(0, 0, z));

    if (!UnlockFire() && WaitingRotate() && _currentState != WeaponState::WeaponIdle) {
        const Vector2 facing = VectorExtension::Rotate(defaultFace, z).normalized();
        const auto hits =
            DebugTools::RayCastAll(at.position().xy(), facing, 20, engine::LayerMask::getMask({"Player"}),
                                   engine::Color::red(), true);
        for (const engine::RayHit& hit : hits) {
            const SceneObject* target = TargetDirection();
            if (hit.collider && target && &hit.collider->sceneObject() == target) {
                // Set before the request, which would otherwise stop at its facing check and wait
                // again.
                UnlockFire(true);
                ShootRequest();
            }
        }
    }
    return true;
}

// ---- properties -----------------------------------------------------------------------------------------

float Weapon::FactorSpeed() const {
    // The entries are added to the base factor, not multiplied: 1 with entries 0.5 and -0.2 gives
    // 1.3.
    float f = factorSpeed;
    for (const auto& [id, add] : factorTable) f += add;
    return f;
}

// A random reload is drawn afresh on each call, so callers store the result in _currentTimReload.
float Weapon::TimeReload() const {
    if (IsFirstActive() && startWithReloadFirst) return timeReloadFirst;
    if (isRamdomTimeReload) return engine::Random::range(reloadRamdom.x, reloadRamdom.y);
    return timeReload;
}

// The first shot takes precedence over a resumed one. The choice follows flags that hooks and
// state changes can alter, so a reference kept across them may belong to the wrong phase.
AnimationMachine& Weapon::Machine() {
    if (IsFirstActive()) return firstMachine;
    if (ReActive()) return reactiveMachine;
    return machine;
}

void Weapon::AnimUse() {
    AnimationMachine& m = Machine();
    if (Character* owner = Owner()) owner->SetTrigger(m.AnimUse);
    m.onUse.invoke();
}

void Weapon::AnimReload() {
    AnimationMachine& m = Machine();
    if (Character* owner = Owner()) owner->SetTrigger(m.AnimReload);
    m.onReload.invoke();
}

// All three machines get the name, so the event is recognised whichever one Machine() returns.
void Weapon::setTriggerShootListenString(const std::string& pTrigger) {
    machine.TriggerShoot = firstMachine.TriggerShoot = reactiveMachine.TriggerShoot = pTrigger;
}

void Weapon::triggerToOwner(const std::string& pTrigger) {
    if (Character* owner = Owner()) owner->SetTrigger(pTrigger);
}

void Weapon::changeRequireFace() {
    // ShootRequest() raises onStartRotate only when facing is required, so without that its
    // listeners are dropped.
    if (!requireFaceTargetToFire) onStartRotate = engine::EventHook<>();
}

}  // namespace VexaEngine::Space
