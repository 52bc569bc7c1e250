/*
 * Builds a test range in code: a main plane with three weapon groups and a shield, two support
 * planes, pick-ups, zones, a HUD and standing targets. buildShipRange creates and links the
 * objects; ShipRangeStart then, on its first update, hands the planes to wirePlacedPlanes, starts
 * the match and switches itself off. Guns draw bullets from fixed sets in which inactive means
 * free, and a hit or leaving the field frees a bullet again. Pick-ups and zones act on the main
 * plane's weapon handler, whose groups are chosen by trigger strings, so names have to agree
 * between the parts.
 */
#include "level/ship_range.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "combat/bullet_drive_zones.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/combat_triggers.h"
#include "combat/damage_on_touch.h"
#include "combat/health.h"
#include "combat/player_control.h"
#include "combat/projectile.h"
#include "combat/shield_control.h"
#include "combat/weapon.h"
#include "core/input_manager.h"
#include "core/time_groups.h"
#include "engine/object/position_constraint.h"
#include "engine/object/rect_transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/runtime.h"
#include "level/level_manger.h"
#include "level/proving_ground.h"
#include "level/ship_range_beams.h"
#include "presentation/render/hit_effects.h"
#include "presentation/ui/progress.h"
#include "screens/hud_manager.h"

namespace VexaEngine::Space {

namespace {
// Numbers for the layers named in buildShipRange; the first three match the proving ground's.
constexpr int PlayerLayer = 8, EnemyLayer = 9, BulletLayer = 10, ZoneLayer = 11;

std::shared_ptr<engine::Mesh> flat(engine::Vector2 size, engine::Color colour) {
    auto m = engine::Mesh::quad(size);
    m->colors = {colour, colour, colour, colour};
    return m;
}

// Puts the picture on a child named "Model" and returns its renderer, from which target() reaches
// the child object for the character's modelObject.
engine::MeshRenderer& look(engine::SceneObject& o, const char* art, engine::Vector2 size,
                           engine::Color colour, int order = 0) {
    auto& m = engine::SceneObject::create("Model", o.transform());
    auto& r = m.addComponent<engine::MeshRenderer>();
    dress(r, art, size, colour, colour * 0.6f);
    r.sortingOrder = order;
    m.addComponent<FillColor>();
    return r;
}

engine::SceneObject& panel(const char* name, engine::Vector3 at, engine::Vector2 size, engine::Color colour,
                           int order = -1) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = flat(size, colour);
    r.sortingOrder = order;
    return o;
}

/// The range's gun: shoots bullets from a fixed set along its directions (its own up turned by each angle).
class RangeGun : public Weapon {
public:
    // Degrees from straight up; positive angles lean left, because the x direction is the negated
    // sine.
    std::vector<float> angles{0};
    float speed = 18;
    // References to bullets made by gunTemplate, which fixes their number.
    std::vector<engine::Ref<engine::SceneObject>> bullets;

protected:
    void WeaponUse() override {
        Weapon::WeaponUse();
        // The base is at least 1, and the product is cut to a whole number: 25 with a factor of
        // 1.1 is 27.5 and deals 27.
        const int damage = static_cast<int>(static_cast<float>(std::max(FixDamage(), 1)) * factorDamage);
        // A gun under a mirrored mount has a negative x scale, and its angles change sign. The
        // second support plane's mount is flipped this way, so its 8 degrees become -8 and the two
        // planes fire symmetrically.
        const float side = transform().lossyScale().x < 0 ? -1.0f : 1.0f;
        for (float a : angles)
            for (auto& ref : bullets) {
                const float angle = a * side;
                engine::SceneObject* b = ref.get();
                // Activating a bullet below takes it out of the free ones, so the next angle finds
                // a different one. An angle for which no bullet is free fires nothing.
                if (!b || b->activeSelf()) continue;
                b->transform().setPosition(transform().position() + engine::Vector3{0, 0.6f, 0});
                if (auto* d = b->getComponent<DamageOnTouch>()) d->DamageCaused = damage;
                // Radians for the sine and cosine: 12 degrees gives the direction (-0.208, 0.978),
                // up and a little to the left.
                const float r = angle * 3.14159265f / 180;
                if (auto* p = b->getComponent<Projectile>()) {
                    p->Speed = speed;
                    p->setDirection({-std::sin(r), std::cos(r)});
                }
                // Activated last, once place, damage, speed and direction belong to this shot;
                // earlier, the bullet would be live with the values of its previous flight.
                b->setActive(true);
                // Leaves the search through the bullets, not the loop over the angles: one bullet
                // per angle.
                break;
            }
    }
    void update() override {
        Weapon::update();
        // Frees bullets that miss. Sideways limits are needed too, since angled shots can leave
        // the field by its sides.
        for (auto& ref : bullets)
            if (engine::SceneObject* b = ref.get(); b && b->activeSelf()) {
                const engine::Vector3 p = b->transform().position();
                if (p.y > 11 || p.y < -11 || std::abs(p.x) > 6.5f) b->setActive(false);
            }
    }
};

/// A pick-up of the range: a booster level ("Booster", "Booster6") or "Shield" for the plane that touches it.
class RangePickUp : public engine::Component {
public:
    // "Shield" is handled on its own; another value is passed unchanged to the weapon handler as a
    // booster name.
    std::string id;

protected:
    // The components are looked for on the touching object itself. If it lacks the one this
    // pick-up needs, the method returns early and the pick-up stays for the next contact.
    void onTriggerEnter(engine::Collider& other) override {
        engine::SceneObject& plane = other.sceneObject();
        auto* shields = plane.getComponent<ShieldControl>();
        auto* h = plane.getComponent<CharacterHandleWeapon>();
        if (id == "Shield" && shields)
            shields->activeShield();
        else if (id != "Shield" && h)
            h->booster(id);
        else
            return;
        sceneObject().setActive(false);
    }
};

// A gun template of `count` bullets in `art`, for a weapon group; `driven` bullets answer the drive zones.
RangeGun& gunTemplate(const char* name, const char* art, std::vector<float> angles, float interval, int count,
                      bool driven = false) {
    // The gun object holds no picture or bullets of its own: bullets are separate objects without
    // a parent, so they do not follow the gun once fired.
    auto& o = engine::SceneObject::create(name);
    auto& g = o.addComponent<RangeGun>();
    g.typeFire = TypeFire::Auto;
    g.timeReload = interval;
    g.angles = std::move(angles);
    for (int i = 0; i < count; ++i) {
        auto& b = engine::SceneObject::create("Bullet");
        b.setLayer(BulletLayer);
        // Inactive is the free state RangeGun looks for, so the whole set is available at the
        // first shot.
        b.setActive(false);
        b.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
        b.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
        b.getComponent<engine::CircleCollider2D>()->setRadius(0.15f);
        // Bullets go back to the set through RangeGun::update, at the field's edge, or through the
        // hit listener below.
        b.addComponent<Projectile>().lifeTime = 0;
        // Bullets without this part are not meant for the drive zone; in this range it is asked
        // for by the main gun alone.
        if (driven) b.addComponent<DriveAble>();
        auto& r = b.addComponent<engine::MeshRenderer>();
        dress(r, art, {0.3f, 0.6f}, {1, 1, 0.7f, 1}, {1, 0.7f, 0.2f, 1});
        r.sortingOrder = 3;
        auto& d = b.addComponent<DamageOnTouch>();
        d.TargetMaskLayer = engine::LayerMask::of(EnemyLayer);
        d.TakenDamageMask = engine::LayerMask::of(EnemyLayer);
        // Held as a Ref and tested in the listener, which runs long after this loop step has
        // ended.
        engine::Ref<engine::SceneObject> self(&b);
        d.onDamageAnother.addListener([self](DamageGivenEvent) {
            if (engine::SceneObject* o = self.get()) o->setActive(false);
        });
        g.bullets.emplace_back(&b);
    }
    return g;
}

// Wraps the weapons in one group. `initial` says whether the group is in use from the start;
// `force` and `disable` hold the trigger names that bring it in and take it out, and stay empty
// for a group that is not switched.
WeaponGroupIntance group(std::vector<Weapon*> weapons, bool initial, std::vector<std::string> force = {},
                         std::vector<std::string> disable = {}) {
    WeaponGroupIntance g;
    g.isUseOnInnital = initial;
    g.triggerToForceChange = std::move(force);
    g.triggerToForceDisable = std::move(disable);
    for (Weapon* w : weapons) {
        WeaponInstanceInfo entry;
        entry.IntialWeapon = w;
        g.weapons.push_back(entry);
    }
    return g;
}

void pickUp(const char* id, engine::Vector3 at, engine::Color colour) {
    // The id serves twice, as the object's name and as the value RangePickUp acts on.
    auto& o = panel(id, at, {0.7f, 0.7f}, colour, 5);
    o.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
    o.getComponent<engine::CircleCollider2D>()->setRadius(0.35f);
    o.addComponent<RangePickUp>().id = id;
}

Character& mainPlane(const char* name, const char* art, engine::Vector3 at) {
    auto& o = engine::SceneObject::create(name);
    // Inactive while it is assembled, so its parts do not start before the weapon groups are
    // filled in. buildShipRange activates it after adding the zone trigger and the shield.
    o.setActive(false);
    o.setLayer(PlayerLayer);
    o.transform().setPosition(at);
    auto& h = o.addComponent<Health>();
    h.MaxiumHealth = h.InitialHealth = 5000;
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    o.addComponent<engine::BoxCollider2D>().setSize({1.2f, 1.4f});
    o.addComponent<engine::RectTransform>().sizeDelta = {2.4f, 2.4f};
    o.addComponent<DragObjectAOT>();
    auto& handler = o.addComponent<CharacterHandleWeapon>();
    handler.FixDamage(60);
    handler.shoortOnStart = true;
    const char* bolt = "Atlases/Projectiles#BulletPlayerBolt";
    // In use from the start and with no trigger names; its bullets are the ones the drive zone may
    // lead.
    handler.DatabaseWeapon.push_back(group({&gunTemplate("MainGun", bolt, {0}, 0.12f, 24, true)}, true));
    // Out of use until "Zone2" brings it in, and taken out by "Zone2off". The angles send a pair
    // of bullets 12 degrees to either side.
    handler.DatabaseWeapon.push_back(
        group({&gunTemplate("ZoneGun", "Atlases/Projectiles#BulletPlayerWave", {-12, 12}, 0.2f, 24)}, false,
              {"Zone2"}, {"Zone2off"}));
    // Booster names 3 to 6 are in the force list and 0 to 2 in the disable list, so no name asks
    // for both.
    handler.DatabaseWeapon.push_back(
        group({&gunTemplate("BoosterGun", "Atlases/Projectiles#BulletPlayerSpike", {-25, 25}, 0.16f, 24)},
              false, {"Booster3", "Booster4", "Booster5", "Booster6"}, {"Booster0", "Booster1", "Booster2"}));
    // wirePlacedPlanes finds these children by name, so the names must match its list. Their local
    // positions become the support planes' offsets from the main plane.
    for (auto [slot, x] : {std::pair{"slot1", -1.7f}, std::pair{"slot2", 1.7f}})
        engine::SceneObject::create(slot, o.transform()).transform().setLocalPosition({x, -0.4f, 0});
    auto& c = o.addComponent<Character>();
    look(o, art, {1.6f, 1.6f}, {0.55f, 0.85f, 1, 1}, 2);
    return c;  // activated by the caller once the rest of its parts are on
}

Character& supportPlane(const char* name, engine::Vector3 at) {
    // Built active, the character last: its creation sets the weapons up and starts them.
    auto& o = engine::SceneObject::create(name);
    o.setLayer(PlayerLayer);
    o.transform().setPosition(at);
    auto& handler = o.addComponent<CharacterHandleWeapon>();
    handler.FixDamage(25);
    handler.shoortOnStart = true;
    // A mount of its own lets wirePlacedPlanes mirror the weapon without flipping the plane's
    // picture.
    auto& mount = engine::SceneObject::create("AttachmentWeapon", o.transform());
    WeaponGroupIntance g =
        group({&gunTemplate("SupportGun", "Atlases/Projectiles#BulletPlayerOrb", {8}, 0.3f, 12)}, true);
    // Index 0 exists because the group was just built from one gun.
    g.weapons[0].AttachmentWeapon = &mount;
    handler.DatabaseWeapon.push_back(g);
    o.addComponent<FollowerMainPlayer>();
    look(o, "Atlases/Planes#SpPlane1", {0.9f, 0.9f}, {0.6f, 1, 0.7f, 1}, 2);
    // Added after the handler's weapon group is stored, since adding it starts the weapons.
    return o.addComponent<Character>();
}

// A target has health, a collider and a character but no mover, so it stays where it is placed.
void target(const char* art, engine::Vector3 at, engine::Vector2 size, int hp) {
    auto& o = engine::SceneObject::create("Target");
    o.setLayer(EnemyLayer);
    o.transform().setPosition(at);
    auto& h = o.addComponent<Health>();
    h.MaxiumHealth = h.InitialHealth = hp;
    h.InvulnerableIfOutSide = false;
    o.addComponent<engine::BoxCollider2D>().setSize(size);
    auto& c = o.addComponent<Character>();
    c.modelObject = &look(o, art, size, {0.95f, 0.3f, 0.35f, 1}).sceneObject();
}

/// Shows an icon for each status the HUD's box was given, for the status's time (engine time).
class RangeStatusIcons : public engine::Component {
public:
    // Pairs of a status id and its icon; the ids must equal those the status box reports.
    std::vector<std::pair<std::string, engine::Ref<engine::SceneObject>>> icons;

protected:
    void update() override {
        // The status box is looked for on this component's own object, which is why buildShipRange
        // adds both to the same one.
        auto* box = getComponent<BoxStatusPlane>();
        if (!box) return;
        for (auto& [id, icon] : icons) {
            engine::SceneObject* o = icon.get();
            if (!o) continue;
            bool on = false;
            // One matching status with time left is enough; statuses with the same id that have
            // run out do not hide the icon.
            for (const StatusInfo* s : box->cacheData) on = on || (s->id == id && s->CurrentDuration() > 0);
            o->setActive(on);
        }
    }
};

/// Wires the planes and starts the match on the range's first frame, once everything exists.
class ShipRangeStart : public engine::Component {
public:
    /// The main plane's definition and record, with its booster tables.
    std::unique_ptr<PlaneInfo> info = std::make_unique<PlaneInfo>();
    // The plane shares ownership of this record, but the record points at `info` with a plain
    // pointer, so this component has to live as long as the record is read.
    std::shared_ptr<PlaneInfoConfig> record = std::make_shared<PlaneInfoConfig>();
    engine::Ref<Character> main;
    engine::Ref<Character> support1, support2;

protected:
    void update() override {
        LevelManger* level = LevelManger::InstanceRaw();
        // Without a level or a main plane nothing is wired or started, and since the component is
        // disabled either way there is no second try.
        if (level && main) {
            wirePlacedPlanes(*level, {main.get()}, {support1.get(), support2.get()});
            level->delayStartGame = 0.5f;
            level->StartGame();
        }
        // Makes this a one-time step; left enabled, it would wire the planes and start the match
        // again every frame.
        setEnabled(false);
    }
};
}  // namespace

// The first of `mains` leads; further ones become companions that move with it, and up to two
// `supports` take its slots. Null entries are tolerated, but with no lead plane the method stops
// early and the level is not marked as ready.
void wirePlacedPlanes(LevelManger& level, const std::vector<Character*>& mains,
                      const std::vector<Character*>& supports) {
    level.players.clear();
    for (Character* c : mains) level.players.emplace_back(c);
    level.currentPlayerIndex = 0;
    Character* main = mains.empty() ? nullptr : mains.front();
    if (!main) return;
    if (Health* h = main->getComponent<Health>()) h->recordDamage = true;
    // Makes sure the history has at least one life entry, and leaves existing ones alone.
    if (level.historyMatch.timeLifes.empty()) level.historyMatch.timeLifes.emplace_back();
    auto* mainHandler = main->getComponent<CharacterHandleWeapon>();
    // Starts at 1 because index 0 is the lead plane, which must not be pinned to itself.
    for (std::size_t i = 1; i < mains.size(); ++i) {
        Character* companion = mains[i];
        if (!companion) continue;
        auto& pin = companion->sceneObject().addComponent<engine::PositionConstraint>();
        // The single source, at weight 1, is the lead plane, so the companion's position follows
        // it.
        pin.addSource({engine::Ref<engine::SceneObject>(&main->sceneObject()), 1});
        pin.constraintActive = true;
        if (auto* h = companion->getComponent<CharacterHandleWeapon>()) {
            // The lead's handler gets to know the companion's, while the companion's own shooting
            // is turned off below.
            if (mainHandler) mainHandler->anotherPlane.emplace_back(h);
            h->disableShoot = true;
            if (h->isShooting) h->ShootStop();
        }
        // With its collider off, a companion takes no contacts of its own; hits and pick-ups go to
        // the lead plane.
        if (auto* collider = companion->getComponent<engine::Collider>()) collider->setEnabled(false);
        // Dragging a companion is redirected to the lead plane, which the companion then follows.
        if (auto* drag = companion->getComponent<DragObjectAOT>()) drag->MainTarget(&main->sceneObject());
    }
    const char* slots[] = {"slot1", "slot2"};
    for (std::size_t i = 0; i < supports.size() && i < 2; ++i) {
        Character* sp = supports[i];
        if (!sp) continue;
        // A lead plane without this child is allowed: the follower then keeps the offset it
        // already had.
        engine::Transform* slot = main->transform().find(slots[i]);
        if (auto* follower = sp->getComponent<FollowerMainPlayer>(); follower && slot)
            follower->OffsetSupportPlane({slot->localPosition().x, slot->localPosition().y});
        // The checks before index 0 let a support plane without weapons pass. The flipped mount
        // gives RangeGun a negative x scale, which turns its angles round.
        if (auto* h = sp->getComponent<CharacterHandleWeapon>();
            h && i == 1 && !h->DatabaseWeapon.empty() && !h->DatabaseWeapon[0].weapons.empty())
            if (engine::SceneObject* mount = h->DatabaseWeapon[0].weapons[0].AttachmentWeapon.get())
                mount->transform().setLocalScale({-1, 1, 1});  // the second support plane fires mirrored
        // Done whether or not the slot was found.
        main->addChild(sp);
    }
    // Set once the planes are linked, and before the HUD is told, so the HUD finds a level that is
    // ready.
    level.isInitDone = true;
    if (GUIManager* hud = GUIManager::InstanceRaw()) hud->initLevelDone();
}

void buildShipRange(engine::Scene&) {
    engine::LayerMask::setLayerName(PlayerLayer, "Player");
    engine::LayerMask::setLayerName(EnemyLayer, "Enemy");
    engine::LayerMask::setLayerName(BulletLayer, "PlayerBullet");
    engine::LayerMask::setLayerName(ZoneLayer, "Zone");

    auto* keeper = Timer::TimeKeeper::Instance();
    if (!keeper) keeper = &engine::SceneObject::create("Time").addComponent<Timer::TimeKeeper>();
    // "Global" has to come first: it is registered with parent 0, and "Map" then looks up its
    // index to become its child. Groups that already exist are kept.
    for (const char* group : {"Global", "Map"})
        if (!keeper->getTimer(group)) {
            auto& t =
                engine::SceneObject::create(group, keeper->transform()).addComponent<Timer::TimeController>();
            // Name and parent are set before the group is added to the keeper, which is asked for
            // groups by name.
            t.nameGroup = group;
            t._parent = keeper->getTimer("Global") ? keeper->getTimeLineIndex("Global") : 0;
            keeper->addTimerGroup(&t);
        }

    auto& cameraObject = engine::SceneObject::create("Play Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographicSize = 9.6f;
    camera.backgroundColor = {0.03f, 0.05f, 0.1f, 1};
    cameraObject.addComponent<CameraShake>();
    auto& level = engine::SceneObject::create("Level").addComponent<LevelManger>();
    level.mainPlayCamera = &camera;
    // Keeps the level marked as not ready until wirePlacedPlanes has linked the planes on the
    // first frame.
    level.isInitDone = false;
    engine::SceneObject::create("Input").addComponent<InputManager>();

    // The HUD: booster bar (five segments, top left), status box, and the on-screen control at the bottom.
    auto& hud = engine::SceneObject::create("HUD").addComponent<GUIManager>();
    hud.boxStatus = &engine::SceneObject::create("Status").addComponent<BoxStatusPlane>();
    // Two entries, with the same ids as the icons made below.
    hud.boxStatus->database.resize(2);
    hud.boxStatus->database[0].id = "Super";
    hud.boxStatus->database[1].id = "Shield";
    auto& bar = engine::SceneObject::create("BarBooster").addComponent<ProgressBarInt>();
    // Five segments from x -4.8 to -2.6, 0.55 apart and 0.45 wide, which leaves gaps of 0.1. Each
    // has a back at order 8 that stays visible and a bright front at order 9 that starts hidden.
    for (int i = 0; i < 5; ++i) {
        panel("BarBack", {-4.8f + 0.55f * static_cast<float>(i), 9.0f, 0}, {0.45f, 0.3f},
              {0.15f, 0.2f, 0.3f, 1}, 8);
        auto& seg = panel("Segment", {-4.8f + 0.55f * static_cast<float>(i), 9.0f, 0}, {0.45f, 0.3f},
                          {1, 0.8f, 0.2f, 1}, 9);
        seg.transform().setParent(&bar.transform());
        seg.setActive(false);
        // Added from left to right, so the list order is the order on screen.
        bar.elements.emplace_back(&seg);
    }
    hud.BoosterBar = &bar;
    // Sits on the status box's own object, where RangeStatusIcons looks for the box.
    auto& icons = hud.boxStatus->sceneObject().addComponent<RangeStatusIcons>();
    for (auto [id, x, colour] : {std::tuple{"Super", 4.7f, engine::Color{1, 0.35f, 0.9f, 1}},
                                 std::tuple{"Shield", 4.1f, engine::Color{0.3f, 0.9f, 1, 1}}}) {
        auto& icon = panel(id, {x, 9.0f, 0}, {0.45f, 0.45f}, colour, 9);
        // Hidden at first; RangeStatusIcons shows it while a status of the same id has time left.
        icon.setActive(false);
        icons.icons.emplace_back(id, &icon);
    }
    auto& pad = panel("control1", {0, -8.3f, 0}, {3.2f, 1.4f}, {0.3f, 0.45f, 0.7f, 0.35f}, 7);
    // The same size as the drawn panel, so the control's rectangle and what the player sees agree.
    pad.addComponent<engine::RectTransform>().sizeDelta = {3.2f, 1.4f};
    pad.addComponent<ControlPad>();
    hud.control1 = &pad;

    // The weapon-switching zone "Zone2": the plane switches weapon groups while inside it.
    auto& zone = panel("Zone2", {-3.2f, -1.5f, 0}, {3.6f, 3}, {0.6f, 0.3f, 0.9f, 0.18f}, -2);
    // The object's name equals the trigger that brings in the ZoneGun group, so renaming one means
    // renaming the other.
    zone.setLayer(ZoneLayer);
    zone.addComponent<engine::BoxCollider2D>().setSize({3.6f, 3});
    zone.getComponent<engine::BoxCollider2D>()->setIsTrigger(true);

    // The drive-to-target zone across the middle: it leads the main gun's bullets under a target.
    auto& drive = panel("DriveZone", {0, 2.2f, 0}, {10.8f, 0.5f}, {0.2f, 0.9f, 0.6f, 0.2f}, -2);
    drive.setLayer(ZoneLayer);
    // Inactive until its masks and drivers are set, so the zone does not work with half its
    // settings.
    drive.setActive(false);
    drive.addComponent<engine::BoxCollider2D>().setSize({10.8f, 0.5f});
    drive.getComponent<engine::BoxCollider2D>()->setIsTrigger(true);
    auto& driver = drive.addComponent<DriveBulletToTarget>();
    // Bullets are what the zone acts on and enemies are what it leads them to; swapping the two
    // masks would reverse the roles.
    driver.mask = engine::LayerMask::of(BulletLayer);
    driver.maskTarget = engine::LayerMask::of(EnemyLayer);
    driver.drivers = {{{-5, 0}, {5, 0}, {0, 1}, 0.5f}};
    drive.setActive(true);

    // The planes: the main plane with its shield, and two support planes at its slots.
    Character& main = mainPlane("MainPlane1", "Atlases/Planes#MainPlane1", {0, -5.5f, 0});
    // Added while the plane is still inactive, so its prefix and handler are set before it starts.
    // "Zone" is the beginning of the zone's name "Zone2".
    auto& trigger = main.sceneObject().addComponent<Trigger2DHandleWeapon>();
    trigger.compareStr = "Zone";
    trigger.handle = main.getComponent<CharacterHandleWeapon>();
    auto& shieldLook = panel("ShieldLook", {}, {2.3f, 2.3f}, {0.3f, 0.9f, 1, 0.25f}, 4);
    // The shield's picture starts hidden; ShieldControl is given it through shieldObject.
    shieldLook.setActive(false);
    auto& shields = main.sceneObject().addComponent<ShieldControl>();
    shields.shieldObject = &shieldLook;
    // The last step of building the plane: by now it has its weapons, zone trigger and shield.
    main.sceneObject().setActive(true);
    // "Shield" goes to the plane's ShieldControl, the two booster names to its weapon handler.
    pickUp("Booster", {0.8f, -3.8f, 0}, {1, 0.8f, 0.2f, 1});
    pickUp("Shield", {1.6f, -3.2f, 0}, {0.3f, 0.9f, 1, 1});
    pickUp("Booster6", {2.3f, -2.6f, 0}, {1, 0.35f, 0.9f, 1});
    // The support planes start where the slots are: the main plane at (0, -5.5) plus (-1.7, -0.4)
    // gives (-1.7, -5.9), and the other side mirrors it.
    Character& sp1 = supportPlane("SpPlane1", {-1.7f, -5.9f, 0});
    Character& sp2 = supportPlane("SpPlane2", {1.7f, -5.9f, 0});

    // Standing targets in two rows.
    const char* small[] = {"Atlases/Enemies#EnemyDart", "Atlases/Enemies#EnemyScout",
                           "Atlases/Enemies#EnemyWasp", "Atlases/Enemies#EnemyHex",
                           "Atlases/Enemies#EnemyDisc"};
    // Five targets at x -4, -2, 0, 2 and 4.
    for (int i = 0; i < 5; ++i)
        target(small[i], {-4.0f + 2.0f * static_cast<float>(i), 5.5f, 0}, {1.1f, 1.1f}, 4000);
    target("Atlases/Enemies#EnemyGunship", {-2.2f, 8, 0}, {1.6f, 1.6f}, 9000);
    target("Atlases/Enemies#EnemyBomber", {2.2f, 8, 0}, {1.6f, 1.6f}, 9000);

    addBeamRange(main);

    // Created after the planes, so its references can be filled in right away; its first update
    // comes later, when the whole range exists.
    auto& start = engine::SceneObject::create("Range").addComponent<ShipRangeStart>();
    start.info->itemID = "MainPlane1";
    start.info->damageBoosters = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1.0f};
    start.info->speedBoosters = {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.8f};
    // A plain pointer into the component's own `info`; see the ownership note on `record`.
    start.record->info = start.info.get();
    // Given to the plane before the first update, so the record is in place when the match starts.
    main._info = start.record;
    start.main = &main;
    start.support1 = &sp1;
    start.support2 = &sp2;
}

}  // namespace VexaEngine::Space
