// The bullets' types as content names them: projectiles, their movement modules and speed profiles, and the
// projectile weapons.
#include "combat/generate_weapon.h"
#include "combat/projectile.h"
#include "combat/projectile_modules.h"
#include "combat/projectile_weapon.h"
#include "combat/weapon_types.h"
#include "engine/serial/codec.h"
#include "level/path_types.h"
#include "presentation/actions/action_info.h"

namespace VexaEngine::Space {

namespace {
// Hands fn every reference nested in a weapon's attachment groups: the pooler of a group first,
// then its start points. The address arrives untyped and the cast is unchecked, so it must be that
// of a std::vector<ObjectGroupAttachMent>. Elements are taken by reference, so fn receives the
// stored references themselves and not copies. An empty vector makes no calls.
void groupRefs(void* address, const std::function<void(engine::RefBase&)>& fn) {
    for (auto& group : *static_cast<std::vector<ObjectGroupAttachMent>*>(address)) {
        fn(group.pooler);
        for (auto& point : group.attachMentPosStart) fn(point);
    }
}
}  // namespace

// Registers the types by running the lambda once, as the initialiser of a function-local static.
// Later calls find it done and return, so callers may repeat the call freely. The registrars
// called inside must not call back into this function, because re-entering a static's
// initialisation is undefined behaviour.
void registerProjectileTypes() {
    static const bool done = [] {
        using engine::serial::define;
        using engine::serial::enumeration;
        // Prefixes every name, giving for example "VexaEngine::Space::SpeedModule". Names and
        // field keys are plain strings, separate from the C++ identifiers, so renaming a member
        // does not rename its key. Content refers to these strings, so their spelling has to stay
        // as it is, odd ones included.
        const std::string S = "VexaEngine::Space::";
        VexaCustomAction::registerActionTypes();  // the animation curve
        registerPathTypes();
        registerWeaponTypes();

        // Marked as a value type: the modules below hold it directly, as members or vector
        // elements, and not through a reference.
        define<SpeedModule>(S + "SpeedModule")
            .valueType()
            .field("delayStart", &SpeedModule::delayStart)
            .field("noStart", &SpeedModule::noStart)
            .field("start", &SpeedModule::start)
            .field("destiny", &SpeedModule::destiny)
            .field("duration", &SpeedModule::duration)
            .field("curve", &SpeedModule::curve)
            .field("onComplete", &SpeedModule::onComplete);
        define<PoolableObject>(S + "PoolableObject")
            .field("onEndLifeTime", &PoolableObject::onEndLifeTime)
            .field("lifeTime", &PoolableObject::lifeTime)
            .field("lifeTimeRandomTo", &PoolableObject::lifeTimeRandomTo)
            .field("ignoreLiveTime", &PoolableObject::ignoreLiveTime)
            .method("KillObject", &PoolableObject::KillObject);
        // PoolableObject is defined just before, and BoomerangProjectile, which names this type as
        // its base, follows. Keep that base-first order when adding types.
        define<Projectile>(S + "Projectile")
            .base<PoolableObject>()
            .field("Speed", &Projectile::Speed)
            .field("delayMove", &Projectile::delayMove)
            .field("_SpeedConstraint", &Projectile::_SpeedConstraint)
            .field("SpeedStart", &Projectile::SpeedStart)
            .field("durationToMax", &Projectile::durationToMax)
            .field("curve", &Projectile::curve)
            .field("childs", &Projectile::childs)
            .field("MovetoTarget", &Projectile::MovetoTarget)
            .field("onMoveToTarget", &Projectile::onMoveToTarget)
            .field("moveSin", &Projectile::moveSin)
            .field("frequency", &Projectile::frequency)
            .field("magnitude", &Projectile::magnitude)
            .field("isAngularX", &Projectile::isAngularX)
            .field("delayX", &Projectile::delayX)
            .field("velocityXRandom", &Projectile::velocityXRandom)
            .field("timeVelocityX", &Projectile::timeVelocityX)
            .field("curveVelocityX", &Projectile::curveVelocityX);
        // steps_ needs no entry: it points at these two members, so values written into them are
        // seen at the next launch without rebuilding anything.
        define<BoomerangProjectile>(S + "BoomerangProjectile")
            .base<Projectile>()
            .field("firstModule", &BoomerangProjectile::firstModule)
            .field("secondModule", &BoomerangProjectile::secondModule);
        // direction, cachePos, oldPos and currentRadius are left out because setDirection rewrites
        // them at launch. SpeedSpread is only a starting value when UseSpeedMain is set, as
        // setSpeed then replaces it.
        define<CircleHoleMovement>(S + "CircleHoleMovement")
            .field("SpeedRad", &CircleHoleMovement::SpeedRad)
            .field("UseSpeedMain", &CircleHoleMovement::UseSpeedMain)
            .field("SpeedSpread", &CircleHoleMovement::SpeedSpread)
            .field("piorityIndex", &CircleHoleMovement::piorityIndex)
            .field("_isBlock", &CircleHoleMovement::_isBlock);
        // The same three fields that the copy constructor carries over. A new setting has to be
        // added in both places, or copies will lose it.
        define<CircleMovement>(S + "CircleMovement")
            .field("piorityIndex", &CircleMovement::piorityIndex)
            .field("_isBlock", &CircleMovement::_isBlock)
            .field("speedModules", &CircleMovement::speedModules);
        // speed comes from setSpeed and rb from awake, so neither is listed. directionTarget only
        // decides the side on the first setDirection, which then overwrites it.
        define<DirectionAngular>(S + "DirectionAngular")
            .field("directionTarget", &DirectionAngular::directionTarget)
            .field("overRotation", &DirectionAngular::overRotation)
            .field("rotationSpeed", &DirectionAngular::rotationSpeed);
        // Both are starting values: setSpeed replaces Speed, and setDirection normalises axis and
        // flips it when the bullet heads more than 90 degrees away from it.
        define<TriangleMovement>(S + "TriangleMovement")
            .field("Speed", &TriangleMovement::Speed)
            .field("axis", &TriangleMovement::axis);
        define<MovingFormatingBulletElement>(S + "MovingFormatingBulletElement")
            .field("leader", &MovingFormatingBulletElement::leader)
            .field("deltaOffset", &MovingFormatingBulletElement::deltaOffset)
            .field("speed", &MovingFormatingBulletElement::speed)
            .field("Horizontal", &MovingFormatingBulletElement::Horizontal)
            .field("Vertical", &MovingFormatingBulletElement::Vertical);
        // list_ is rebuilt from speeds on each enable, so only speeds has to be stored.
        define<SpeedProjectileModule>(S + "SpeedProjectileModule")
            .field("speeds", &SpeedProjectileModule::speeds);

        define<ProjectileWeapon>(S + "ProjectileWeapon").base<Weapon>();
        // The key given to refsWithin must match the field key "attachMentPosStartNew", and that
        // member must keep the vector type groupRefs casts to. Changing the type would still
        // compile, since the walker sees only a void pointer.
        define<ProjectileMultipeWeapon>(S + "ProjectileMultipeWeapon")
            .base<Weapon>()
            .field("defaultIndex", &ProjectileMultipeWeapon::defaultIndex)
            .field("attachMentPosStartNew", &ProjectileMultipeWeapon::attachMentPosStartNew)
            .field("countBulletPerAttachment", &ProjectileMultipeWeapon::countBulletPerAttachment)
            .field("delayEachProjecttile", &ProjectileMultipeWeapon::delayEachProjecttile)
            .field("randomDelayEachProjTo", &ProjectileMultipeWeapon::randomDelayEachProjTo)
            .field("posStartAtAttachMent", &ProjectileMultipeWeapon::posStartAtAttachMent)
            .field("isLocal", &ProjectileMultipeWeapon::isLocal)
            .field("trajectorPath", &ProjectileMultipeWeapon::trajectorPath)
            .field("onUseEvent", &ProjectileMultipeWeapon::onUseEvent)
            .field("onPrepareBullet", &ProjectileMultipeWeapon::onPrepareBullet)
            .refsWithin("attachMentPosStartNew", groupRefs)
            .method("setAttachMentIndex", &ProjectileMultipeWeapon::setAttachMentIndex)
            .method("setAttachMentIndexString", &ProjectileMultipeWeapon::setAttachMentIndexString)
            .method("addAttachMentIndex", &ProjectileMultipeWeapon::addAttachMentIndex)
            .method("addAttachMentIndexString", &ProjectileMultipeWeapon::addAttachMentIndexString)
            .method("dirty", &ProjectileMultipeWeapon::dirty);
        // Adds only its own field; the weapon settings come through the base named here, which in
        // turn names Weapon.
        define<ProjectileTween>(S + "ProjectileTween")
            .base<ProjectileMultipeWeapon>()
            .field("playOnStart", &ProjectileTween::playOnStart);
        define<WeaponTrajectorPath>(S + "WeaponTrajectorPath").field("spline", &WeaponTrajectorPath::spline);
        // The value carries no result; it only gives the static something to be initialised with.
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
