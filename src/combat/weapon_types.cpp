/*
 * Describes the weapon components, their records and their enumerations to the serializer, by name
 * and member pointer. Small walker functions accompany the fields that bury object references
 * inside nested records or lists, and pass those references one by one to a callback. The whole
 * registration runs once, on the first call of registerWeaponTypes, whether that comes from other
 * code or from the static initializer at the end. It finishes by calling the laser and lightning
 * registrations, which come after Weapon has been defined.
 */
#include "combat/weapon_types.h"

#include "combat/laser_weapon.h"
#include "combat/weapon.h"
#include "combat/weapon_ammo.h"
#include "combat/weapon_find_target.h"
#include "combat/weapon_group.h"
#include "combat/weapon_lightning.h"
#include "engine/graph/content.h"
#include "engine/graph/flow_graph.h"
#include "engine/serial/codec.h"

namespace VexaEngine::Space {

namespace {
// The address arrives untyped and the cast is unchecked, so this walker may be bound only to
// fields that are an AnimationMachine.
void machineRefs(void* address, const std::function<void(engine::RefBase&)>& fn) {
    auto& m = *static_cast<AnimationMachine*>(address);
    // The list holds pointers to the hooks, so the callback receives the machine's own references
    // and can change them in place; a list of hook values would hand it copies. A hook added to
    // AnimationMachine has to be added here too, or its call targets are not visited.
    for (auto* hook : {&m.onUse, &m.onReload, &m.onListenShoot, &m.onListenShootDone, &m.onListenReloadDone})
        for (auto& call : hook->persistentCalls) fn(call.target);
}
// Expects a whole vector of LevelBoosterInfo, not a single record, and visits the call targets of
// the actions in each entry. An empty vector makes no callback.
void boosterRefs(void* address, const std::function<void(engine::RefBase&)>& fn) {
    for (auto& info : *static_cast<std::vector<LevelBoosterInfo>*>(address))
        for (auto& call : info.actions.persistentCalls) fn(call.target);
}
// Each entry holds two references, the mount and the weapon, and both are passed on even when they
// are empty; the callback has to cope with that.
void attachRefs(void* address, const std::function<void(engine::RefBase&)>& fn) {
    for (auto& entry : *static_cast<std::vector<WeaponIntanceAttachMent>*>(address)) {
        fn(entry.attachMent);
        fn(entry.weapon);
    }
}
// Two levels deep: the pooler of each group, then its start points, which are references
// themselves. A group without points still reports its pooler.
void groupRefs(void* address, const std::function<void(engine::RefBase&)>& fn) {
    for (auto& group : *static_cast<std::vector<ObjectGroupAttachMent>*>(address)) {
        fn(group.pooler);
        for (auto& point : group.attachMentPosStart) fn(point);
    }
}
}  // namespace

// The static local makes the first call do the work and later calls return at once; a call from
// another thread waits until the first has finished. Nothing inside the lambda may call this
// function again, since re-entering the initialization of a static local is undefined behaviour.
void registerWeaponTypes() {
    static const bool done = [] {
        using engine::serial::define;
        using engine::serial::enumeration;
        // Comes ahead of the definitions below, so the graph content types are already registered
        // when the weapon records are described.
        engine::graph::registerGraphContentTypes();
        const std::string S = "VexaEngine::Space::";
        // The strings are plain literals which the compiler does not compare with the enumerators.
        // Renaming an enumerator leaves its registered name as it was, and a new enumerator stays
        // unknown here until a pair is added.
        enumeration<WeaponState>({{"WeaponIdle", WeaponState::WeaponIdle},
                                  {"WeaponStart", WeaponState::WeaponStart},
                                  {"WeaponStop", WeaponState::WeaponStop},
                                  {"WeaponUse", WeaponState::WeaponUse},
                                  {"WeaponReloading", WeaponState::WeaponReloading},
                                  {"WeaponReloadComplete", WeaponState::WeaponReloadComplete}});
        enumeration<TypeFire>({{"Auto", TypeFire::Auto}, {"Semi", TypeFire::Semi}});
        enumeration<BehaviourType>(
            {{"Normal", BehaviourType::Normal}, {"AnimationWait", BehaviourType::AnimationWait}});
        enumeration<ConditionRestoreAmmo>(
            {{"SmallerStorage", ConditionRestoreAmmo::SmallerStorage}, {"Zero", ConditionRestoreAmmo::Zero}});
        // The registered names follow the enumerators' own spelling, PecentMaxHp and PecentHp
        // included; correcting a string alone would change the name known to the serializer.
        enumeration<DamageType>({{"Normal", DamageType::Normal},
                                 {"PercentCurrentDamage", DamageType::PercentCurrentDamage},
                                 {"PecentMaxHp", DamageType::PecentMaxHp},
                                 {"PecentHp", DamageType::PecentHp}});
        enumeration<TranformExtension::FacingDirection>({{"RIGHT", TranformExtension::FacingDirection::RIGHT},
                                                         {"DOWN", TranformExtension::FacingDirection::DOWN},
                                                         {"LEFT", TranformExtension::FacingDirection::LEFT},
                                                         {"UP", TranformExtension::FacingDirection::UP}});

        // LayerMask is an engine type that other code may have registered already, so it is
        // defined only when no codec exists. The types of this namespace are defined without such
        // a test and rely on the run-once guard.
        if (!engine::serial::hasCodec(typeid(engine::LayerMask)))
            define<engine::LayerMask>("engine::LayerMask")
                .valueType()
                .field("value", &engine::LayerMask::value);
        // The small records are described before the components that hold them; this one is
        // defined ahead of Weapon and its extraDamage.
        define<DamageExtra>(S + "DamageExtra")
            .valueType()
            .field("type", &DamageExtra::type)
            .field("damageExtra", &DamageExtra::damageExtra);
        // Pairs a name or trigger field with the hook that belongs to it, five times over. The
        // five hooks are the same ones machineRefs walks, so the two lists have to change
        // together.
        define<AnimationMachine>("VexaEngine::Space::AnimationMachine")
            .valueType()
            .field("AnimUse", &AnimationMachine::AnimUse)
            .field("onUse", &AnimationMachine::onUse)
            .field("AnimReload", &AnimationMachine::AnimReload)
            .field("onReload", &AnimationMachine::onReload)
            .field("TriggerShoot", &AnimationMachine::TriggerShoot)
            .field("onListenShoot", &AnimationMachine::onListenShoot)
            .field("TriggerShootDone", &AnimationMachine::TriggerShootDone)
            .field("onListenShootDone", &AnimationMachine::onListenShootDone)
            .field("TriggerReloadDone", &AnimationMachine::TriggerReloadDone)
            .field("onListenReloadDone", &AnimationMachine::onListenReloadDone);
        // The call targets inside actions are reached through boosterRefs, which Weapon binds to
        // the fields that hold lists of this record.
        define<LevelBoosterInfo>(S + "LevelBoosterInfo")
            .valueType()
            .field("layer", &LevelBoosterInfo::layer)
            .field("trigger", &LevelBoosterInfo::trigger)
            .field("resuseAction", &LevelBoosterInfo::resuseAction)
            .field("includeChild", &LevelBoosterInfo::includeChild)
            .field("actions", &LevelBoosterInfo::actions)
            .field("flow", &LevelBoosterInfo::flow);

        // The field names are independent of the members: a renamed member still compiles with its
        // old string. The three machines share one walker and the two booster lists another, and
        // the string given to refsWithin has to match the name given to field. The methods at the
        // end become callable by name.
        define<Weapon>(S + "Weapon")
            .field("typeFire", &Weapon::typeFire)
            .field("typeBehaviour", &Weapon::typeBehaviour)
            .field("needTargetToFire", &Weapon::needTargetToFire)
            .field("requireFaceTargetToFire", &Weapon::requireFaceTargetToFire)
            .field("comebackDefaultWhenStop", &Weapon::comebackDefaultWhenStop)
            .field("sizeRemoveTarget", &Weapon::sizeRemoveTarget)
            .field("factorSpeed", &Weapon::factorSpeed)
            .field("factorSpeedWeapon", &Weapon::factorSpeedWeapon)
            .field("boosterInfos", &Weapon::boosterInfos)
            .field("transitionAction", &Weapon::transitionAction)
            .field("startWithReloadFirst", &Weapon::startWithReloadFirst)
            .field("timeReloadFirst", &Weapon::timeReloadFirst)
            .field("prepareBulletWhenReload", &Weapon::prepareBulletWhenReload)
            .field("forceDirectionFollowGun", &Weapon::forceDirectionFollowGun)
            .field("onStartRotate", &Weapon::onStartRotate)
            .field("anchorRotation", &Weapon::anchorRotation)
            .field("rotationSpeedUnlock", &Weapon::rotationSpeedUnlock)
            .field("rotationSpeedd", &Weapon::rotationSpeedd)
            .field("defaultFace", &Weapon::defaultFace)
            .field("directionTargetDefault", &Weapon::directionTargetDefault)
            .field("stopTargetingWhenstop", &Weapon::stopTargetingWhenstop)
            .field("allowRotationStart", &Weapon::allowRotationStart)
            .field("restartOnRestoreAmmo", &Weapon::restartOnRestoreAmmo)
            .field("isRamdomTimeReload", &Weapon::isRamdomTimeReload)
            .field("reloadRamdom", &Weapon::reloadRamdom)
            .field("timeReload", &Weapon::timeReload)
            .field("machine", &Weapon::machine)
            .field("firstMachine", &Weapon::firstMachine)
            .field("reactiveMachine", &Weapon::reactiveMachine)
            .field("fixDamage", &Weapon::fixDamage)
            .field("extraDamage", &Weapon::extraDamage)
            .field("onActiveWeapon", &Weapon::onActiveWeapon)
            .field("onUse", &Weapon::onUse)
            .field("onIdle", &Weapon::onIdle)
            .field("onInitDone", &Weapon::onInitDone)
            .refsWithin("machine", machineRefs)
            .refsWithin("firstMachine", machineRefs)
            .refsWithin("reactiveMachine", machineRefs)
            .refsWithin("boosterInfos", boosterRefs)
            .refsWithin("transitionAction", boosterRefs)
            .method("InputStart", &Weapon::InputStart)
            .method("InputStop", &Weapon::InputStop)
            .method("InputStartWithReload", &Weapon::InputStartWithReload)
            .method("onTrigger", &Weapon::onTrigger)
            .method("setSpeedFactor", &Weapon::setSpeedFactor)
            .method("removeSpeedFactor", &Weapon::removeSpeedFactor)
            .method("addFactorSpeed", &Weapon::addFactorSpeed)
            .method("addFactorDamage", &Weapon::addFactorDamage)
            .method("removeExtraDamge", &Weapon::removeExtraDamge)
            .method("setTriggerShootListenString", &Weapon::setTriggerShootListenString)
            .method("triggerToOwner", &Weapon::triggerToOwner)
            .method("booster", &Weapon::booster);
        // Both members are references, which is why WeaponGroup below binds attachRefs to its list
        // of these records.
        define<WeaponIntanceAttachMent>(S + "WeaponIntanceAttachMent")
            .valueType()
            .field("attachMent", &WeaponIntanceAttachMent::attachMent)
            .field("weapon", &WeaponIntanceAttachMent::weapon);
        // Naming Weapon as base ties the group to the description above, so only the group's own
        // two fields are listed.
        define<WeaponGroup>(S + "WeaponGroup")
            .base<Weapon>()
            .field("dataWeapons", &WeaponGroup::dataWeapons)
            .field("weapons", &WeaponGroup::weapons)
            .refsWithin("dataWeapons", attachRefs);
        // Described without a base, so whatever is to be serialized here has to be listed field by
        // field.
        define<WeaponAmmo>(S + "WeaponAmmo")
            .field("initStorage", &WeaponAmmo::initStorage)
            .field("isRandomTimeRestore", &WeaponAmmo::isRandomTimeRestore)
            .field("timeToRestore", &WeaponAmmo::timeToRestore)
            .field("randomTimeRestore", &WeaponAmmo::randomTimeRestore)
            .field("quantityRestoreEachTime", &WeaponAmmo::quantityRestoreEachTime)
            .field("limitRestore", &WeaponAmmo::limitRestore)
            .field("conditonRestore", &WeaponAmmo::conditonRestore)
            .field("onEmptyStorage", &WeaponAmmo::onEmptyStorage)
            .field("onStartRestore", &WeaponAmmo::onStartRestore)
            .field("onNotEnough", &WeaponAmmo::onNotEnough);
        define<WeaponFindTarget>(S + "WeaponFindTarget")
            .field("weapons", &WeaponFindTarget::weapons)
            .field("autoStartWeaponWhenFindTarget", &WeaponFindTarget::autoStartWeaponWhenFindTarget)
            .field("TargetLayer", &WeaponFindTarget::TargetLayer)
            .field("onFindTarget", &WeaponFindTarget::onFindTarget);
        define<WarningLaserFollowDirection>(S + "WarningLaserFollowDirection")
            .field("defaultFaceing", &WarningLaserFollowDirection::defaultFaceing)
            .field("maskCam", &WarningLaserFollowDirection::maskCam)
            .field("warning", &WarningLaserFollowDirection::warning)
            .method("moveAfter", &WarningLaserFollowDirection::moveAfter);
        // Has no serialized fields; it is registered for its name and its one callable method.
        define<WeaponOverride>(S + "WeaponOverride")
            .method("overrideWeapon", &WeaponOverride::overrideWeapon);
        // The pooler and the start points are the references that groupRefs reports for
        // AttachmentContainer.
        define<ObjectGroupAttachMent>(S + "ObjectGroupAttachMent")
            .valueType()
            .field("pooler", &ObjectGroupAttachMent::pooler)
            .field("randomOffset", &ObjectGroupAttachMent::randomOffset)
            .field("isShuffe", &ObjectGroupAttachMent::isShuffe)
            .field("attachMentPosStart", &ObjectGroupAttachMent::attachMentPosStart);
        // infos is a list of records holding references, so it needs both its field entry and the
        // walker.
        define<AttachmentContainer>(S + "AttachmentContainer")
            .field("infos", &AttachmentContainer::infos)
            .refsWithin("infos", groupRefs)
            .method("setAttachMentInts", &AttachmentContainer::setAttachMentInts)
            .method("addAttachMentInts", &AttachmentContainer::addAttachMentInts);
        // Registered by name alone, with no fields or methods to describe.
        define<WeaponFireGroupBulletModule>(S + "WeaponFireGroupBulletModule");
        // These calls stay after the definition of Weapon, since the lightning registration names
        // Weapon as its base.
        registerLaserTypes();
        registerLightningTypes();
        return true;
    }();
    (void)done;
}

namespace {
// The comma expression runs the registration during static initialization and then yields true for
// the constant. If other code has called registerWeaponTypes earlier, the guard inside turns this
// call into a no-op.
const bool registered = (registerWeaponTypes(), true);
}  // namespace

}  // namespace VexaEngine::Space
