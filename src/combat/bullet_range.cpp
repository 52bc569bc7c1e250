/*
 * Builds a small shooting field in code: a camera, a level manager, five sweeping targets and two
 * guns, each firing copies of an inactive bullet template from its own pool. `RangeTrigger` times
 * the shots and `RangeSweep` moves the targets, both from their per-frame update. `gun` only
 * prepares the weapon, its pool and its trigger. The builder then sets up the muzzle points and
 * calls `init` last, an order a further gun has to follow too.
 */
#include "combat/bullet_range.h"

#include "combat/character.h"
#include "combat/generate_weapon.h"
#include "combat/health.h"
#include "combat/projectile_modules.h"
#include "combat/projectile_weapon.h"
#include "core/time_groups.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/runtime.h"
#include "level/level_manger.h"
#include "presentation/render/hit_effects.h"

namespace VexaEngine::Space {

namespace {
constexpr int TargetLayer = 9, BulletLayer = 10;

// The colours go to the quad's vertices in order: the first and last take `bottom`, the middle two
// take `top`, which blends into a vertical gradient.
std::shared_ptr<engine::Mesh> coloured(engine::Vector2 size, engine::Color top, engine::Color bottom) {
    auto m = engine::Mesh::quad(size);
    m->colors = {bottom, top, top, bottom};
    return m;
}

/// An inactive bullet template: a small moving trigger that hurts targets and ends on its hit.
engine::SceneObject& bulletTemplate(const char* name, engine::Color colour) {
    auto& o = engine::SceneObject::create(name);
    // Switched off before the components are added, so the template stays inactive while it is put
    // together and only serves as a source for the pool.
    o.setActive(false);
    o.setLayer(BulletLayer);
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& c = o.addComponent<engine::CircleCollider2D>();
    c.setRadius(0.15f);
    c.setIsTrigger(true);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = coloured({0.22f, 0.5f}, colour, colour * 0.5f);
    r.sortingOrder = 2;
    auto& h = o.addComponent<Health>();
    // One point of health meets one point of damage taken per touch, so the first hit uses the
    // bullet up.
    h.MaxiumHealth = h.InitialHealth = 1;
    auto& d = o.addComponent<DamageOnTouch>();
    d.TargetMaskLayer = engine::LayerMask::of(TargetLayer);
    d.TakenDamageMask = engine::LayerMask::of(TargetLayer);
    d.DamageTakenWithEveryThing = 1;
    d.DamageCaused = 10;
    return o;
}

ProjectileMultipeWeapon& gun(const char* name, engine::Vector3 at, engine::SceneObject& bullet, float every) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setPosition(at);
    auto& w = o.addComponent<ProjectileMultipeWeapon>();
    auto& pool = o.addComponent<SimpleObjectPooler>();
    // The template and the size must be set before `FillObjectPool`, which works from them. Eighty
    // leaves room for both guns: with a 4 s lifetime the fan has at most five volleys of 7 in the
    // air (35), the spiral at most two of 24 (48).
    pool.SceneObjectToPool = &bullet;
    pool.PoolSize = 80;
    pool.FillObjectPool();
    auto& trigger = o.addComponent<RangeTrigger>();
    trigger.interval = every;
    trigger.weapon = &w;
    return w;
}
}  // namespace

void RangeTrigger::update() {
    // The countdown starts at 0, so the first update fires at once. After a shot it restarts from
    // the full interval, so a long frame gives one shot and not a burst to catch up.
    untilShot_ -= engine::Time::deltaTime();
    if (untilShot_ > 0) return;
    untilShot_ = interval;
    if (Weapon* w = weapon.get()) w->WeaponUse();
}

void RangeSweep::update() {
    engine::Vector3 p = transform().position();
    p.x += speed * engine::Time::deltaTime();
    // The limits are measured from the x stored in `start`: a target placed at -4 with a reach of
    // 0.3 turns near -4.3 and -3.7.
    if (p.x > origin_ + reach || p.x < origin_ - reach) speed = -speed;
    transform().setPosition(p);
}

void buildBulletRange(engine::Scene&) {
    if (!Timer::TimeKeeper::Instance()) engine::SceneObject::create("Time").addComponent<Timer::TimeKeeper>();
    // Bullets share one layer and fly close together; without this they would be tested against
    // each other.
    engine::Physics::get().ignoreLayerCollision(BulletLayer, BulletLayer);
    auto& cameraObject = engine::SceneObject::create("Play Camera");
    cameraObject.transform().setPosition({0, 0, -10});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographicSize = 9.6f;
    // Targets are `Character`s, and their inside/outside check reads the play field from this
    // manager's camera.
    engine::SceneObject::create("Level").addComponent<LevelManger>().mainPlayCamera = &camera;

    // The targets: a row across the top, sweeping from side to side.
    for (int i = 0; i < 5; ++i) {
        auto& o = engine::SceneObject::create("Target");
        o.setLayer(TargetLayer);
        o.transform().setPosition({-4.0f + 2.0f * static_cast<float>(i), 4.5f, 0});
        auto& h = o.addComponent<Health>();
        h.MaxiumHealth = h.InitialHealth = 100000;
        h.InvulnerableIfOutSide = false;
        o.addComponent<engine::BoxCollider2D>().setSize({1.2f, 1.2f});
        o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
        auto& model = engine::SceneObject::create("Model", o.transform());
        model.addComponent<engine::MeshRenderer>().mesh =
            coloured({1.2f, 1.2f}, {0.95f, 0.3f, 0.35f, 1}, {0.55f, 0.12f, 0.2f, 1});
        model.addComponent<FillColor>();
        // Added after `Health`, because `Character::awake` looks the health up and hooks its death
        // and revival.
        o.addComponent<Character>().modelObject = &model;
        auto& sweep = o.addComponent<RangeSweep>();
        // Neighbours start in opposite directions. They stand 2 apart and are 1.2 wide, so the gap
        // of 0.8 shrinks to about 0.2 when two of them lean towards each other by 0.3.
        sweep.speed = i % 2 ? 1.0f : -1.0f;
        sweep.reach = 0.3f;
    }

    // The fan: seven points over 61 degrees whose bullets keep one level front as they climb.
    auto& fanBullet = bulletTemplate("Fan Bullet", {0.5f, 0.9f, 1, 1});
    fanBullet.addComponent<Projectile>().Speed = 5;
    fanBullet.getComponent<Projectile>()->lifeTime = 4;
    auto& front = fanBullet.addComponent<TriangleMovement>();
    front.axis = {0, 1};
    ProjectileMultipeWeapon& fan = gun("Fan Gun", {-1.5f, -7, 0}, fanBullet, 0.9f);
    auto& layout = fan.sceneObject().addComponent<GenerateWeapon>();
    layout.poolObject = {&fanBullet};
    layout.type = TypeGeneration::Circle;
    layout.countAttachMent = 7;
    layout.total = 61;
    layout.Generate();
    // Index 0 needs a first group to exist, so this stays below `Generate` and above `init`.
    fan.attachMentPosStartNew[0].pooler = fan.sceneObject().getComponent<SimpleObjectPooler>();
    fan.init();

    // The spiral: one point, its bullets held back one after another, each turning out of the muzzle.
    auto& spiralBullet = bulletTemplate("Spiral Bullet", {1, 0.85f, 0.35f, 1});
    auto& turn = spiralBullet.addComponent<CircleHoleMovement>();
    turn.SpeedRad = 140;
    turn.SpeedSpread = 1.2f;
    spiralBullet.addComponent<Projectile>().lifeTime = 4;
    ProjectileMultipeWeapon& spiral = gun("Spiral Gun", {2.2f, -1.5f, 0}, spiralBullet, 2.5f);
    auto& muzzle = engine::SceneObject::create("Muzzle", spiral.transform());
    ObjectGroupAttachMent one;
    one.attachMentPosStart.emplace_back(&muzzle);
    spiral.attachMentPosStartNew = {one};
    spiral.countBulletPerAttachment = 24;
    // 24 bullets have 23 gaps of 0.09 s, about 2.07 s in all, so one stream ends before the next
    // shot at 2.5 s.
    spiral.delayEachProjecttile = 0.09f;
    spiral.init();
}

}  // namespace VexaEngine::Space
