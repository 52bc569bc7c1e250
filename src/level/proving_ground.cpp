/*
 * Builds a small playable field in code: camera, level, effect templates, the player's plane with
 * its bar and gun and, when no wave-state template is preloaded, enemies and an electric line.
 * buildProvingGround works from top to bottom, and later objects refer to earlier ones, so the
 * spark and burst templates come before the ships and bullets that point at them. From then on
 * small components run the scene frame by frame: they drift enemies in, reuse inactive bullets and
 * scale the health bar. Pictures go through dress(), which falls back to a shaded quad.
 */
#include "level/proving_ground.h"

#include <algorithm>

#include "app/scene_manager.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/damage_on_touch.h"
#include "combat/health.h"
#include "core/time_groups.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/lightning_bolt.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/sprite_2d.h"
#include "level/level_manger.h"
#include "presentation/render/hit_effects.h"

namespace VexaEngine::Space {

namespace {
// These numbers are used for the objects' layers, the damage masks and the layer names set in
// buildProvingGround, so they have to change together.
constexpr int PlayerLayer = 8, EnemyLayer = 9, BulletLayer = 10;

std::shared_ptr<engine::Mesh> coloured(engine::Vector2 size, engine::Color top, engine::Color bottom) {
    auto m = engine::Mesh::quad(size);
    // One colour per corner, in the order bottom left, top left, top right, bottom right; the uv
    // list in spriteQuad follows the same order.
    m->colors = {bottom, top, top, bottom};
    return m;
}

// A quad `width` units wide showing the sprite (its own proportions kept).
std::shared_ptr<engine::Mesh> spriteQuad(const engine::Sprite& sprite, float width) {
    // The sprite must have a texture; dress() checks that before calling.
    const engine::Texture& t = *sprite.texture();
    const engine::Rect r = sprite.rect();
    // The height follows from the picture's proportions: a 200 by 100 pixel rect drawn 3 units
    // wide becomes 1.5 units high.
    auto m = engine::Mesh::quad({width, width * r.height / r.width});
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    // Turns the pixel rect into texture fractions, so a sprite can be one part of an atlas: x 64
    // and width 32 in a 256 pixel wide texture give u from 0.25 to 0.375.
    const float u0 = r.x / tw, u1 = (r.x + r.width) / tw, v0 = r.y / th, v1 = (r.y + r.height) / th;
    m->uv = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
    return m;
}

}  // namespace

void dress(engine::MeshRenderer& r, const char* art, engine::Vector2 size, engine::Color top,
           engine::Color bottom) {
    // A null `art` skips the load and goes straight to the shaded quad. When the picture is found,
    // `size.y` and both colours go unused; when it is not, the renderer's texture is left as it
    // was.
    std::shared_ptr<engine::Sprite> sprite = art ? engine::loadUiSprite(art) : nullptr;
    if (sprite && sprite->texture()) {
        r.mesh = spriteQuad(*sprite, size.x);
        r.texture = sprite->texture();
    } else {
        r.mesh = coloured(size, top, bottom);
    }
}

namespace {

engine::SceneObject& model(engine::SceneObject& ship, const char* art, engine::Vector2 size,
                           engine::Color top, engine::Color bottom) {
    // The picture sits on a child, apart from the ship's own collider and health; enemies and the
    // plane store this child as their character's modelObject.
    auto& m = engine::SceneObject::create("Model", ship.transform());
    dress(m.addComponent<engine::MeshRenderer>(), art, size, top, bottom);
    m.addComponent<FillColor>();
    return m;
}

// One-shot effect templates: kept inactive, the effect pool copies them.
engine::SceneObject& effect(const char* name, int count, float speed, float size, engine::Color colour,
                            float life) {
    auto& o = engine::SceneObject::create(name);
    // Deactivated before the particle system is added, so the template is never active with it on.
    o.setActive(false);
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.main.loop = false;
    ps.main.duration = 0.05f;
    ps.main.startLifetime = life;
    ps.main.startSpeed = speed;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    ps.main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // With a rate of zero, the particles come from the single burst of `count` at time 0.
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{0, count}};
    o.addComponent<engine::ParticleSystemRenderer>().sortingOrder = 5;
    o.addComponent<ParticleSystemAutoDestroy>();
    return o;
}

Health& enemy(const char* name, const char* art, engine::Vector3 at, engine::Vector2 size, int hp,
              EnemyType type, engine::Color colour, engine::SceneObject& sparks, engine::SceneObject& burst) {
    // Puts one complete ship together at `at`. The spark and burst templates are passed by
    // reference and shared by the ships, so they have to outlive them.
    auto& o = engine::SceneObject::create(name);
    o.setLayer(EnemyLayer);
    o.transform().setPosition(at);
    auto& h = o.addComponent<Health>();
    // Maximum and initial health get the same value, so the ship starts full.
    h.MaxiumHealth = h.InitialHealth = hp;
    h.Deffense(50);
    h.DamagedEffect = &sparks;
    h.DeathEffect = &burst;
    o.addComponent<engine::BoxCollider2D>().setSize(size);
    auto& c = o.addComponent<Character>();
    c.modelObject = &model(o, art, size, colour, colour * 0.6f);
    c.EnemyType(type);
    auto& drift = o.addComponent<DriftDown>();
    drift.speed = 1.2f;
    // The stop is 6 units below the start: a small ship placed at y 6 halts at y 0, after 5
    // seconds at 1.2 units a second.
    drift.stopY = at.y - 6;
    return h;
}
}  // namespace

void DriftDown::update() {
    engine::Vector3 p = transform().position();
    // An object already at or below its stop is left where it is rather than pulled up to it.
    if (p.y <= stopY) return;
    // The max keeps a long frame from overshooting: 0.01 above the stop with a step of 0.019, the
    // object lands exactly on stopY.
    p.y = std::max(stopY, p.y - speed * engine::Time::deltaTime());
    transform().setPosition(p);
}

void HealthBarQuad::lateUpdate() {
    Health* h = health.get();
    // Without a health, or with a maximum of 0 that could not be divided by, the bar keeps its
    // last scale.
    if (!h || h->MaxiumHealth <= 0) return;
    // 250 of 1000 gives 0.25. The clamp keeps health below zero from flipping the bar and health
    // above the maximum from stretching it past its back.
    const float share =
        std::clamp(static_cast<float>(h->currentHealth) / static_cast<float>(h->MaxiumHealth), 0.0f, 1.0f);
    transform().setLocalScale({share, 1, 1});
}

// An inactive bullet is a free one. Returning bullets that left the field comes before the shot,
// so one freed in this frame can be fired again at once.
void ProvingGun::update() {
    // Bullets that left the field go back to the set.
    for (auto& ref : bullets)
        if (engine::SceneObject* b = ref.get(); b && b->activeSelf() && b->transform().position().y > 11)
            b->setActive(false);
    // Time past the interval is not carried over: at 0.016 seconds a frame, an interval of 0.12
    // gives a shot every 8 frames.
    untilShot_ -= engine::Time::deltaTime();
    if (untilShot_ > 0) return;
    // Reset before a bullet is looked for, so when none is free the shot is dropped and the next
    // try waits a full interval.
    untilShot_ = interval;
    for (auto& ref : bullets) {
        engine::SceneObject* b = ref.get();
        if (!b || b->activeSelf()) continue;
        // Moved to the muzzle before it is activated, so the bullet does not come alive where its
        // last flight ended.
        b->transform().setPosition(transform().position() + engine::Vector3{0, 0.9f, 0});
        b->setActive(true);
        if (auto* body = b->getComponent<engine::Rigidbody2D>()) body->setVelocity({0, speed});
        // One bullet per shot; without this return the loop would launch every free one.
        return;
    }
}

void buildProvingGround(engine::Scene&) {
    // Names the layer numbers before any object is put on them.
    engine::LayerMask::setLayerName(PlayerLayer, "Player");
    engine::LayerMask::setLayerName(EnemyLayer, "Enemy");
    engine::LayerMask::setLayerName(BulletLayer, "PlayerBullet");

    // An existing time keeper is reused, so there is no second one when the application already
    // brought its own.
    if (!Timer::TimeKeeper::Instance()) engine::SceneObject::create("Time").addComponent<Timer::TimeKeeper>();
    auto& cameraObject = engine::SceneObject::create("Play Camera");
    cameraObject.transform().setPosition({0, 0, -10});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographicSize = 9.6f;
    camera.backgroundColor = {0.03f, 0.04f, 0.09f, 1};
    cameraObject.addComponent<CameraShake>();
    engine::SceneObject::create("Level").addComponent<LevelManger>().mainPlayCamera = &camera;

    // Shared templates: every ship and bullet below refers to these two objects, so a change here
    // shows on all of them.
    auto& sparks = effect("Spark", 6, 4, 0.14f, {1, 0.85f, 0.4f, 1}, 0.25f);
    auto& burst = effect("Explosion", 24, 6, 0.3f, {1, 0.45f, 0.15f, 1}, 0.6f);

    // The player's plane, its health bar and its gun.
    auto& plane = engine::SceneObject::create("Player");
    plane.setLayer(PlayerLayer);
    plane.transform().setPosition({0, -6.5f, 0});
    auto& planeHealth = plane.addComponent<Health>();
    planeHealth.MaxiumHealth = planeHealth.InitialHealth = 1000;
    plane.addComponent<engine::BoxCollider2D>().setSize({1.2f, 1.4f});
    plane.addComponent<CharacterHandleWeapon>().FixDamage(40);
    auto& planeCharacter = plane.addComponent<Character>();
    planeCharacter.modelObject = &model(plane, "Atlases/Planes#MainPlane1", {1.5f, 1.5f},
                                        {0.55f, 0.85f, 1, 1}, {0.15f, 0.35f, 0.8f, 1});
    // The back is the parent and the fill its child, so HealthBarQuad can shrink the fill without
    // touching the back. The fill's higher sorting order draws it in front.
    auto& barBack = engine::SceneObject::create("Health Bar", plane.transform());
    barBack.transform().setLocalPosition({0, -1.1f, 0});
    barBack.addComponent<engine::MeshRenderer>().mesh =
        coloured({1.6f, 0.16f}, {0.25f, 0.05f, 0.05f, 1}, {0.25f, 0.05f, 0.05f, 1});
    auto& bar = engine::SceneObject::create("Fill", barBack.transform());
    auto& barRenderer = bar.addComponent<engine::MeshRenderer>();
    barRenderer.mesh = coloured({1.6f, 0.16f}, {0.3f, 1, 0.4f, 1}, {0.1f, 0.7f, 0.2f, 1});
    barRenderer.sortingOrder = 1;
    bar.addComponent<HealthBarQuad>().health = &planeHealth;

    auto& gun = plane.addComponent<ProvingGun>();
    // The set of 24 is never enlarged. From the plane's starting place a bullet covers 16.6 units
    // to y 11, about 0.92 seconds at speed 18, so around 8 are in flight at one shot every 0.12
    // seconds.
    for (int i = 0; i < 24; ++i) {
        auto& b = engine::SceneObject::create("Bullet");
        b.setLayer(BulletLayer);
        // Starting inactive marks the bullet as free for ProvingGun.
        b.setActive(false);
        // Kinematic, so the bullet keeps the velocity the gun gives it instead of answering to
        // gravity or pushes; as a trigger it reports contact without shoving the ship.
        b.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
        b.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
        b.getComponent<engine::CircleCollider2D>()->setRadius(0.15f);
        dress(b.addComponent<engine::MeshRenderer>(), "Atlases/Projectiles#BulletPlayerBolt", {0.3f, 0.6f},
              {1, 1, 0.7f, 1}, {1, 0.7f, 0.2f, 1});
        auto& d = b.addComponent<DamageOnTouch>();
        d.TargetMaskLayer = engine::LayerMask::of(EnemyLayer);
        d.TakenDamageMask = engine::LayerMask::of(EnemyLayer);
        // ProvingGun does not write this, so the bullets' damage is fixed here, separately from
        // the FixDamage given to the plane.
        d.DamageCaused = 40;
        d.extraDamge = {{DamageType::PercentCurrentDamage, 25}};
        d.damagedEffect = &sparks;
        // The listener lives on after this loop step, so it keeps a Ref and tests it before use.
        engine::Ref<engine::SceneObject> self(&b);
        d.onDamageAnother.addListener([self](DamageGivenEvent) {
            if (engine::SceneObject* o = self.get()) o->setActive(false);  // a bullet ends on its hit
        });
        gun.bullets.emplace_back(&b);
    }

    // The level's waves fly in from its wave-state template; without one the ground places its own.
    if (SceneManager* scenes = SceneManager::InstanceRaw(); scenes && scenes->cacheStatePreload) return;

    // The wave: small and medium ships, a mini-boss, and the boss with its two turrets.
    const engine::Color red{0.95f, 0.25f, 0.3f, 1}, orange{1, 0.6f, 0.2f, 1}, violet{0.7f, 0.35f, 1, 1};
    const char* small[] = {"Atlases/Enemies#EnemyDart", "Atlases/Enemies#EnemyScout",
                           "Atlases/Enemies#EnemyWasp"};
    // The three ships stand at x -3, 0 and 3.
    for (int i = 0; i < 3; ++i)
        enemy("Small", small[i], {-3.0f + 3.0f * static_cast<float>(i), 6, 0}, {1, 1}, 200, EnemyType::SMALL,
              red, sparks, burst);
    const char* medium[] = {"Atlases/Enemies#EnemyGunship", "Atlases/Enemies#EnemyBomber"};
    // The two ships stand at x -2 and 2, higher than the small ones, so they enter later and stop
    // at y 3.
    for (int i = 0; i < 2; ++i)
        enemy("Medium", medium[i], {-2.0f + 4.0f * static_cast<float>(i), 9, 0}, {1.5f, 1.5f}, 600,
              EnemyType::MEDIUM, orange, sparks, burst);
    enemy("MiniBoss", "Atlases/Enemies#EnemyCruiser", {-3.5f, 12, 0}, {2, 2}, 2500, EnemyType::MINIBOSS,
          violet, sparks, burst);
    Health& boss = enemy("Boss", "Atlases/Bosses#Boss1_Body", {1.5f, 14, 0}, {4, 3}, 6000, EnemyType::BOSS,
                         {0.9f, 0.2f, 0.6f, 1}, sparks, burst);
    boss.subHealth = true;
    for (float x : {-2.2f, 2.2f}) {
        // Children of the boss, so they drift down with it: from a boss at (1.5, 14) they start at
        // x -0.7 and 3.7, y 12.8.
        auto& t = engine::SceneObject::create("Turret", boss.transform());
        t.setLayer(EnemyLayer);
        t.transform().setLocalPosition({x, -1.2f, 0});
        auto& th = t.addComponent<Health>();
        th.MaxiumHealth = th.InitialHealth = 800;
        th.DamagedEffect = &sparks;
        th.DeathEffect = &burst;
        t.addComponent<engine::BoxCollider2D>().setSize({0.9f, 0.9f});
        auto& turret = t.addComponent<engine::MeshRenderer>();
        dress(turret, "Atlases/Bosses#Boss1_Turret", {0.8f, 1.2f}, {0.8f, 0.8f, 0.85f, 1},
              {0.4f, 0.4f, 0.5f, 1});
        turret.sortingOrder = 1;
        t.addComponent<FillColor>();
        // Links each turret's health to the boss as well as its object; parenting alone would not
        // fill this list.
        boss.childHealth.emplace_back(&th);
    }

    // An electric line across the lower field.
    auto& left = engine::SceneObject::create("Pylon Left");
    left.transform().setPosition({-5.2f, -2, 0});
    auto& right = engine::SceneObject::create("Pylon Right");
    right.transform().setPosition({5.2f, -2, 0});
    auto& line = engine::SceneObject::create("Electric Line");
    auto& bolt = line.addComponent<engine::LightningBolt>();
    // The bolt takes its two ends from the pylons, so moving a pylon object moves that end of the
    // line.
    bolt.startObject = &left;
    bolt.endObject = &right;
    bolt.sortingOrder = 4;
    line.addComponent<DamageElectric>().targetDamage = engine::LayerMask::of(EnemyLayer);
}

namespace {
// Runs during static initialization, so the components can be found by these names without a
// registration call. The strings are their identities and have to stay equal to the names content
// uses.
const bool registered = [] {
    engine::reflect::define<DriftDown>("VexaEngine::Space::DriftDown");
    engine::reflect::define<HealthBarQuad>("VexaEngine::Space::HealthBarQuad");
    engine::reflect::define<ProvingGun>("VexaEngine::Space::ProvingGun");
    return true;
}();
}  // namespace

}  // namespace VexaEngine::Space
