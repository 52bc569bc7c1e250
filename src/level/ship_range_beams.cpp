#include "level/ship_range_beams.h"

#include <cmath>
#include <vector>

#include "app/game_manager.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "combat/laser_weapon.h"
#include "combat/weapon_lightning.h"
#include "core/load_assets.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "level/proving_ground.h"
#include "presentation/render/hit_effects.h"

namespace VexaEngine::Space {

namespace {
constexpr int PlayerLayer = 8, EnemyLayer = 9;
/// Seconds a felled drone stays down before the range stands it up again.
constexpr float ReviveAfter = 3;

void look(engine::SceneObject& o, const char* art, engine::Vector2 size, engine::Color colour, int order) {
    auto& m = engine::SceneObject::create("Model", o.transform());
    auto& r = m.addComponent<engine::MeshRenderer>();
    dress(r, art, size, colour, colour * 0.6f);
    r.sortingOrder = order;
    m.addComponent<FillColor>();
}

/// A standing drone of the beam corner, listed by the level so radars see it.
Health& drone(const char* art, engine::Vector3 at, int hp, engine::Color colour) {
    auto& o = engine::SceneObject::create("Drone");
    o.setLayer(EnemyLayer);
    o.transform().setPosition(at);
    auto& h = o.addComponent<Health>();
    // Full from the start, so the radars of ships made in the same frame see it as a target.
    h.MaxiumHealth = h.InitialHealth = h.currentHealth = hp;
    h.InvulnerableIfOutSide = false;
    o.addComponent<engine::BoxCollider2D>().setSize({0.9f, 0.9f});
    look(o, art, {0.9f, 0.9f}, colour, 1);
    auto& c = o.addComponent<Character>();
    c.modelObject = o.transform().find("Model") ? &o.transform().find("Model")->sceneObject() : nullptr;
    if (LevelManger* level = LevelManger::InstanceRaw()) {
        bool listed = false;
        for (const auto& known : level->_charList) listed = listed || known.get() == &c;
        if (!listed) level->_charList.emplace_back(&c);
    }
    return h;
}

/// The template at `path`, or null (and a word in the log) when the content lacks it or cannot be read.
engine::SceneObject* loadTemplate(const char* path) {
    try {
        return engine::Resources::load<engine::SceneObject>(path);
    } catch (const engine::ContentError& e) {
        engine::Log::warning(std::string("ship range: ") + e.what());
        return nullptr;
    }
}

/// A ship of the player's side carrying one weapon template, started when it is created.
Character* carrier(const char* name, const char* art, engine::Vector3 at, const char* weapon, int damage) {
    engine::SceneObject* templ = loadTemplate(weapon);
    Weapon* w = templ ? templ->getComponent<Weapon>() : nullptr;
    if (!w) return nullptr;
    auto& o = engine::SceneObject::create(name);
    o.setLayer(PlayerLayer);
    o.transform().setPosition(at);
    auto& h = o.addComponent<Health>();
    h.MaxiumHealth = h.InitialHealth = 3000;
    h.InvulnerableIfOutSide = false;
    o.addComponent<engine::BoxCollider2D>().setSize({1, 1});
    auto& handler = o.addComponent<CharacterHandleWeapon>();
    handler.FixDamage(damage);
    handler.shoortOnStart = true;
    auto& mount = engine::SceneObject::create("AttachmentWeapon", o.transform());
    mount.transform().setLocalPosition({0, 0.55f, 0});
    WeaponGroupIntance group;
    WeaponInstanceInfo entry;
    entry.IntialWeapon = w;
    entry.AttachmentWeapon = &mount;
    group.weapons.push_back(entry);
    handler.DatabaseWeapon.push_back(group);
    look(o, art, {1.2f, 1.2f}, {0.7f, 0.9f, 1, 1}, 2);
    return &o.addComponent<Character>();
}

/// Stands felled drones up again after a while, and sways the lightning's drones so its bolts must follow.
class RangeDrones : public engine::Component {
public:
    struct Entry {
        engine::Ref<Health> health;
        engine::Vector3 home;
        float sway = 0;  // units either side; 0: standing still
        float down = 0;
    };
    std::vector<Entry> drones;

protected:
    void update() override {
        const float dt = engine::Time::deltaTime(), now = engine::Time::time();
        for (Entry& e : drones) {
            Health* h = e.health.get();
            if (!h) continue;
            if (h->currentHealth <= 0 || !h->sceneObject().activeSelf()) {
                e.down += dt;
                if (e.down < ReviveAfter) continue;
                e.down = 0;
                h->transform().setPosition(e.home);
                h->Revive(true);
                h->sceneObject().setActive(true);
                continue;
            }
            if (e.sway > 0)
                h->transform().setPosition(e.home +
                                           engine::Vector3{e.sway * std::sin(now * 1.3f + e.home.y), 0, 0});
        }
    }
};

/// The laser enemy's brain: every few seconds it aims its focusing laser at the main plane and burns for a
/// while, so the focus follows the plane.
class RangeLaserEnemy : public engine::Component {
public:
    engine::Ref<ComplexLaserWeapon> laser;
    engine::Ref<engine::SceneObject> prey;
    float on = 2.5f, off = 1.5f;

protected:
    void update() override {
        ComplexLaserWeapon* w = laser.get();
        if (!w) return;
        clock_ += engine::Time::deltaTime();
        const bool burning = w->CurrentState() != WeaponState::WeaponIdle;
        if (burning && clock_ >= on) {
            w->InputStop();
            clock_ = 0;
        } else if (!burning && clock_ >= off && prey && prey->activeInHierarchy()) {
            w->TargetDirection(prey.get());
            w->InputStart();
            clock_ = 0;
        }
    }

private:
    float clock_ = 0;
};
}  // namespace

void addBeamRange(Character& main) {
    Tools::registerContentTypes();  // the weapon templates below are content
    // The range plays as a level: lasers hand their end effects back only in one.
    if (GameManager* game = GameManager::InstanceRaw()) game->inGame = true;
    auto& keeper = engine::SceneObject::create("BeamDrones").addComponent<RangeDrones>();
    const engine::Color laserDrone{1, 0.55f, 0.85f, 1}, stormDrone{0.45f, 0.85f, 1, 1};

    // Drones first, so the ships' radars find them listed when they start.
    // The laser ship, bottom left: its beam ends on the first drone and splits there at 45 degrees.
    for (engine::Vector3 at :
         {engine::Vector3{-3.6f, 0.4f, 0}, engine::Vector3{-5.0f, 1.4f, 0}, engine::Vector3{-2.2f, 1.4f, 0}})
        keeper.drones.push_back({&drone("Atlases/Enemies#EnemyHex", at, 3000, laserDrone), at});
    // The lightning ship, bottom right: it strikes the nearest drone and chains to two more.
    for (engine::Vector3 at : {engine::Vector3{3.6f, -0.2f, 0}, engine::Vector3{2.4f, 1.6f, 0},
                               engine::Vector3{4.7f, 2.4f, 0}, engine::Vector3{3.4f, 3.6f, 0}})
        keeper.drones.push_back({&drone("Atlases/Enemies#EnemyDisc", at, 2400, stormDrone), at, 0.5f});
    carrier("LaserShip", "Atlases/Planes#SpPlane2", {-3.6f, -7.0f, 0}, "Variants/prefabs/weapons/LaserSplit",
            240);
    carrier("StormShip", "Atlases/Planes#SpPlane3", {3.6f, -7.0f, 0},
            "Variants/prefabs/weapons/LightningChain", 120);

    // The laser enemy, top middle: its parent beam comes down level with the main plane and fans there.
    engine::SceneObject* templ = loadTemplate("Variants/prefabs/weapons/LaserFocusEnemy");
    if (!templ || !templ->getComponent<ComplexLaserWeapon>()) return;
    auto& enemy = engine::SceneObject::create("LaserEnemy");
    enemy.setLayer(EnemyLayer);
    enemy.transform().setPosition({0, 7.0f, 0});
    auto& h = enemy.addComponent<Health>();
    h.MaxiumHealth = h.InitialHealth = 100000;
    h.InvulnerableIfOutSide = false;
    look(enemy, "Atlases/Enemies#EnemyGunship", {1.4f, 1.4f}, {1, 0.6f, 0.3f, 1}, 2);
    auto& c = enemy.addComponent<Character>();
    engine::SceneObject& gun = engine::instantiate(*templ, &enemy.transform(), false);
    gun.transform().setLocalPosition({0, -0.7f, 0});
    gun.transform().setLocalRotation(engine::Quaternion::euler(0, 0, 180));
    auto* laser = gun.getComponent<ComplexLaserWeapon>();
    laser->init();
    laser->Owner(&c);
    auto& brain = enemy.addComponent<RangeLaserEnemy>();
    brain.laser = laser;
    brain.prey = &main.sceneObject();
}

}  // namespace VexaEngine::Space
