// The weapon handler on a real character with real weapons made from templates, stepped through real frames.
#include "combat/character_handle_weapon.h"

#include <gtest/gtest.h>

#include <memory>

#include "combat/combat_support.h"
#include "combat/combat_triggers.h"
#include "combat/health.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::Frame;

namespace {

// Records attack events in order while it lives. Running is left out because only the starts and
// completions are compared.
struct AttackLog : VexaEngine::Tools::VxEventListener<AttackEvent> {
    std::vector<AttackStatus> seen;
    AttackLog() { VexaEngine::Tools::VxEventManager::AddListener<AttackEvent>(this); }
    ~AttackLog() override { VexaEngine::Tools::VxEventManager::RemoveListener<AttackEvent>(this); }
    void OnVxEvent(AttackEvent e) override {
        if (e.status != AttackStatus::Running) seen.push_back(e.status);
    }
};

// Describes one weapon group for ship(). The strings in force make the group current when that
// trigger arrives, and those in disable stop it.
struct GroupSpec {
    int weapons = 1;
    bool initial = false;
    bool removeOnStop = false;
    std::vector<std::string> force, disable;
    TypeFire fire = TypeFire::Semi;

    GroupSpec(int pWeapons, bool pInitial = false, bool pRemoveOnStop = false,
              std::vector<std::string> pForce = {}, std::vector<std::string> pDisable = {},
              TypeFire pFire = TypeFire::Semi)
        : weapons(pWeapons),
          initial(pInitial),
          removeOnStop(pRemoveOnStop),
          force(std::move(pForce)),
          disable(std::move(pDisable)),
          fire(pFire) {}
};

// A weapon template: a root object, so the handler makes an instance of it.
Weapon& weaponTemplate(const std::string& name, TypeFire fire) {
    auto& w = engine::SceneObject::create(name).addComponent<Weapon>();
    w.typeFire = fire;
    return w;
}

// Plain pointers into the scene, owning nothing, so copies of a Ship refer to the same character
// and handler.
struct Ship {
    Character* character = nullptr;
    CharacterHandleWeapon* handler = nullptr;

    /// The weapons of group `g` as the handler stored them.
    const std::vector<engine::Ref<Weapon>>& group(std::size_t g) const {
        return handler->_storageWeapons.at(g);
    }
    // Compares by address, so it needs the stored instance from group(); a template would not
    // match.
    bool current(const Weapon* w) const {
        auto& c = handler->_currentWeapons;
        return std::any_of(c.begin(), c.end(), [w](const engine::Ref<Weapon>& r) { return r.get() == w; });
    }
};

// Builds a character with its handler and one weapon group per spec. On return the handler has
// already made and stored its weapons, so group() can be used at once.
Ship ship(const std::vector<GroupSpec>& groups, ChangeWeaponCondition condition, const char* name = "Ship",
          bool shootOnStart = false) {
    auto& o = engine::SceneObject::create(name);
    // The handler reads its database when the object is activated, so everything is filled in
    // before that.
    o.setActive(false);
    o.addComponent<Health>().MaxiumHealth = 100;
    auto& h = o.addComponent<CharacterHandleWeapon>();
    h.conditionChangeWeapon = condition;
    h.shoortOnStart = shootOnStart;
    // Numbers the templates across all groups: two weapons and then one become Gun0, Gun1 and
    // Gun2.
    int n = 0;
    for (const GroupSpec& g : groups) {
        WeaponGroupIntance group;
        group.isUseOnInnital = g.initial;
        group.removeOnStop = g.removeOnStop;
        group.triggerToForceChange = g.force;
        group.triggerToForceDisable = g.disable;
        for (int i = 0; i < g.weapons; ++i) {
            WeaponInstanceInfo entry;
            entry.IntialWeapon = &weaponTemplate("Gun" + std::to_string(n++), g.fire);
            group.weapons.push_back(entry);
        }
        h.DatabaseWeapon.push_back(std::move(group));
    }
    auto& c = o.addComponent<Character>();
    o.setActive(true);
    return {&c, &h};
}
}  // namespace

TEST(CharacterHandleWeapon, BuildsOneInstancePerTemplateUnderItsMountOnceEvenAfterARespawn) {
    Field f;
    Ship s = ship({{2, true}, {1, false}}, ChangeWeaponCondition::NeverChange);
    ASSERT_EQ(s.handler->_storageWeapons.size(), 2u);
    Weapon* made = s.group(0)[0];
    EXPECT_EQ(made->transform().parent(), &s.handler->transform());
    EXPECT_EQ(made->sceneObject().name(), "Gun0");
    EXPECT_EQ(made->Owner(), s.character);
    // Only the initial group is current at first, which makes two weapons; the one of the second
    // group is stored but waits.
    EXPECT_EQ(s.handler->_currentWeapons.size(), 2u);
    EXPECT_EQ(s.handler->InitialWeapons().size(), 2u);
    EXPECT_TRUE(s.handler->isInit);
    s.handler->onRespawn();
    EXPECT_EQ(s.group(0)[0], made);
    EXPECT_EQ(s.handler->_currentWeapons.size(), 2u);
    // Two weapons and one make three children. A respawn that built them again would give six.
    EXPECT_EQ(s.handler->transform().childCount(), 3u);
}

TEST(CharacterHandleWeapon, GroupsThatStopRotateAThenBThenCThenA) {
    Field f;
    Ship s = ship({{1, true, true}, {1, false, true}, {1, false, true}},
                  ChangeWeaponCondition::ChangeWhenAllStopAttack);
    // Must outlive the weapons' stops, since the listeners write to it by reference; g is captured
    // by value so that each listener keeps its own group number.
    std::vector<int> stopped;
    for (int g = 0; g < 3; ++g)
        s.handler->DatabaseWeapon[g].onStop.addListener([&stopped, g] { stopped.push_back(g); });
    s.handler->ShootStart();
    f.world.step(Frame, 10);
    // Each one-shot group hands over to the next as it stops; back at A the stopping weapon is not idle yet,
    // so A is current again but does not start.
    EXPECT_EQ(stopped, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(s.current(s.group(0)[0]));
    EXPECT_FALSE(s.current(s.group(1)[0]));
    EXPECT_FALSE(s.current(s.group(2)[0]));
    // The handler still counts as shooting after the full round, although the weapon it came back
    // to has not started.
    EXPECT_TRUE(s.handler->isShooting);
}

// No group is initial, so nothing is current. The start is still announced, but with no weapon to
// run there is no completion and the handler does not stay in the shooting state.
TEST(CharacterHandleWeapon, AStartWithoutWeaponsRaisesStartAndNoComplete) {
    Field f;
    AttackLog log;
    Ship s = ship({{1, false}}, ChangeWeaponCondition::NeverChange);
    s.handler->ShootStart();
    f.world.step(Frame, 3);
    EXPECT_EQ(log.seen, (std::vector<AttackStatus>{AttackStatus::Start}));
    EXPECT_FALSE(s.handler->isShooting);
}

TEST(CharacterHandleWeapon, AStopMidAttackCompletesTwiceUnderNeverChange) {
    Field f;
    AttackLog log;
    Ship s = ship({{2, true, false, {}, {}, TypeFire::Auto}}, ChangeWeaponCondition::NeverChange);
    s.handler->ShootStart();
    s.handler->ShootStart();  // the second start starts nothing
    // One entry for each of the two weapons, unchanged by the second start, which also raises no
    // second Start event.
    EXPECT_EQ(s.handler->countShooting.size(), 2u);
    f.world.step(Frame, 5);
    s.handler->ShootStop();
    // The two completions are not one per weapon: a single weapon gives two as well, as the death
    // test shows. One comes from the weapons' stop and one from the handler's own.
    EXPECT_EQ(log.seen, (std::vector<AttackStatus>{AttackStatus::Start, AttackStatus::Complete,
                                                   AttackStatus::Complete}));
    EXPECT_FALSE(s.handler->isShooting);
}

// "Zone2" does three things at once: it brings in the second group, stops the first, which lists
// it under disable, and travels on to the child, whose only group waits for it.
TEST(CharacterHandleWeapon, TriggersAddAndStopGroupsAndReachTheChildren) {
    Field f;
    Ship s = ship({{1, true, false, {}, {"Zone2"}, TypeFire::Auto},
                   {1, false, false, {"Zone2"}, {"Zone2off"}, TypeFire::Auto}},
                  ChangeWeaponCondition::NeverChange);
    Ship child = ship({{1, false, false, {"Zone2"}}}, ChangeWeaponCondition::NeverChange, "Support");
    s.handler->addChild(child.character);
    s.handler->ShootStart();
    s.handler->triggerHandleWepaon("Zone2");
    // The handler is already shooting, so a group brought in by a trigger starts without another
    // ShootStart.
    EXPECT_NE(s.group(1)[0]->CurrentState(), WeaponState::WeaponIdle);  // started at once
    EXPECT_EQ(s.group(0)[0]->CurrentState(), WeaponState::WeaponIdle);  // its group stops on that trigger
    EXPECT_TRUE(child.current(child.group(0)[0]));
    // The weapon just brought in is held until the next frame, after which the list is empty
    // again.
    EXPECT_EQ(s.handler->holdWeapon.size(), 1u);
    f.world.step(Frame);
    EXPECT_TRUE(s.handler->holdWeapon.empty());
    s.handler->triggerHandleWepaon("Zone2off");
    EXPECT_EQ(s.group(1)[0]->CurrentState(), WeaponState::WeaponIdle);
}

// Entering a matching zone sends the zone's name, and leaving it sends the name with "off" added.
// The second group lists exactly these two strings, so it comes in with the zone and stops on the
// way out.
TEST(Trigger2DHandleWeapon, FlyingThroughZone2SendsZone2AndZone2off) {
    Field f;
    Ship s = ship({{1, true}, {1, false, false, {"Zone2"}, {"Zone2off"}, TypeFire::Auto}},
                  ChangeWeaponCondition::NeverChange);
    auto& body = s.character->sceneObject();
    body.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    body.addComponent<engine::BoxCollider2D>();
    auto& trigger = body.addComponent<Trigger2DHandleWeapon>();
    // The zone's name has to begin with this text: "Zone2" does, "MyZone" does not.
    trigger.compareStr = "Zone";
    trigger.handle = s.handler;
    for (auto [name, x] : {std::pair{"Zone2", 3.0f}, std::pair{"MyZone", -3.0f}}) {
        auto& zone = engine::SceneObject::create(name);
        zone.transform().setPosition({x, 0, 0});
        zone.addComponent<engine::BoxCollider2D>().setIsTrigger(true);
    }
    Weapon* zoned = s.group(1)[0];
    body.transform().setPosition({-3, 0, 0});  // a name with "Zone" only inside is ignored
    f.world.step(Frame, 2);
    EXPECT_FALSE(s.current(zoned));
    body.transform().setPosition({3, 0, 0});
    f.world.step(Frame, 2);
    // The trigger alone makes the group current; its weapon fires only after the ShootStart that
    // follows.
    EXPECT_TRUE(s.current(zoned));
    s.handler->ShootStart();
    EXPECT_NE(zoned->CurrentState(), WeaponState::WeaponIdle);
    // Between the two zones, so this move is purely an exit from Zone2.
    body.transform().setPosition({0, 0, 0});
    f.world.step(Frame, 2);
    EXPECT_EQ(zoned->CurrentState(), WeaponState::WeaponIdle);
}

// The second group is not current, yet it must receive every value too, or it would fire with old
// factors once a trigger brings it in.
TEST(CharacterHandleWeapon, FactorsAndFixedDamageReachEveryStoredWeapon) {
    Field f;
    Ship s = ship({{1, true}, {1, false}}, ChangeWeaponCondition::NeverChange);
    s.handler->FixDamage(70);
    s.handler->setFactorSpeedWeapon(1.5f);
    s.handler->addBoosterDamage(0.5f);
    for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(s.group(g)[0]->FixDamage(), 70);
        EXPECT_FLOAT_EQ(s.group(g)[0]->factorSpeed, 1.5f);
        // The bonus is added to the base factor of 1, giving 1.5.
        EXPECT_FLOAT_EQ(s.group(g)[0]->factorDamage, 1.5f);
    }
    s.handler->setFactorDamageWeapon(2);
    EXPECT_FLOAT_EQ(s.handler->factorDamage, 1.5f);  // the base stays
    s.handler->boosterDamage(3);
    // A booster sets the weapon's factor outright: the result is 3, not added to the 1.5 of the
    // base or the 2 set before.
    EXPECT_FLOAT_EQ(s.group(1)[0]->factorDamage, 3);
}

// Two respawns before the death check that the handler's reaction to onDeath is not hooked up
// again each time. A second hook would stop the attack twice and add further completions.
TEST(CharacterHandleWeapon, ADeathStopsTheAttackOnceAfterEveryRespawn) {
    Field f;
    AttackLog log;
    Ship s = ship({{1, true, false, {}, {}, TypeFire::Auto}}, ChangeWeaponCondition::NeverChange);
    s.handler->onRespawn();
    s.handler->onRespawn();
    s.handler->ShootStart();
    // Drops the Start event, so that only what the death causes is compared.
    log.seen.clear();
    s.character->getComponent<Health>()->onDeath.invoke();
    // One stop: the weapon's own stop completes the attack, then the handler's.
    EXPECT_EQ(log.seen, (std::vector<AttackStatus>{AttackStatus::Complete, AttackStatus::Complete}));
}

// The stack holds two names. A and B fill it, then C pushes out A, which stops shooting and is
// barred from it again, while B and C go on.
TEST(CharacterHandleWeapon, EnablePlanesKeepsTheTwoNewestCompanionsShooting) {
    Field f;
    Ship main = ship({{1, true, false, {}, {}, TypeFire::Auto}}, ChangeWeaponCondition::NeverChange, "Main");
    std::vector<std::unique_ptr<PlaneInfo>> infos;
    std::vector<Ship> companions;
    for (const char* id : {"A", "B", "C"}) {
        Ship c = ship({{1, true, false, {}, {}, TypeFire::Auto}}, ChangeWeaponCondition::NeverChange, id);
        // Held by pointer so that each plane info keeps its address while the vector grows; the
        // records below point straight at them.
        infos.push_back(std::make_unique<PlaneInfo>());
        infos.back()->itemID = id;
        // A level change is refused without a plane record, so each companion gets one. Tables of
        // zeros let its level move without altering speed or damage.
        infos.back()->speedBoosters = {0, 0, 0, 0, 0, 0};
        infos.back()->damageBoosters = {0, 0, 0, 0, 0, 0};
        c.character->_info = std::make_shared<PlaneInfoConfig>();
        c.character->_info->info = infos.back().get();
        // Companions start out barred from shooting, so any that shoots later was released by
        // EnablePlanes.
        c.handler->disableShoot = true;
        main.handler->anotherPlane.emplace_back(c.handler);
        companions.push_back(c);
    }
    for (const char* id : {"A", "B", "C"}) main.handler->EnablePlanes(id);
    EXPECT_TRUE(companions[0].handler->disableShoot);
    EXPECT_FALSE(companions[0].handler->isShooting);
    EXPECT_EQ(companions[0].handler->CacheLevelBooster(), 0);
    for (std::size_t i : {1u, 2u}) EXPECT_TRUE(companions[i].handler->isShooting);
    EXPECT_EQ(main.handler->stackPlane, (std::vector<std::string>{"B", "C"}));
    // B is already on the stack, so it gains a level instead of a second entry, and the order
    // stays as it was.
    main.handler->EnablePlanes("B");
    EXPECT_EQ(companions[1].handler->startLevelBooster, 1);
    EXPECT_EQ(main.handler->stackPlane, (std::vector<std::string>{"B", "C"}));
    main.handler->EnablePlanes("Nobody");  // no such companion: only the stack changes
    // The unknown name takes a place like any other and pushes out B, the oldest.
    EXPECT_EQ(main.handler->stackPlane, (std::vector<std::string>{"C", "Nobody"}));
}
