// Booster levels, super mode and the dropped pick-up on a real plane with a plane record, real weapons, the
// real time groups, the real pick-up pool and the HUD, stepped through real frames.
#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "app/clean_run.h"
#include "combat/character_handle_weapon.h"
#include "combat/combat_support.h"
#include "combat/health.h"
#include "engine/object/find.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "level/coin_eff_control.h"
#include "level/pool_enviroments.h"
#include "screens/hud_manager.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::Frame;

namespace {

// Collects game play messages in the order they arrive, for as long as the object lives. A test
// declares it after its setup, or clears seen, so that only the messages of the step under test
// are compared.
struct MessageLog : VexaEngine::Tools::VxEventListener<MessageGamePlayEvent> {
    std::vector<std::string> seen;
    MessageLog() { VexaEngine::Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this); }
    ~MessageLog() override { VexaEngine::Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this); }
    void OnVxEvent(MessageGamePlayEvent e) override {
        std::string s = e._message;
        // The second payload object is appended only if it holds an int, so a level change reads
        // as "ChangeBooster 3" while a message without one stays bare, like "Normal".
        if (e._objects.size() > 1)
            if (auto* n = std::any_cast<int>(&e._objects[1])) s += " " + std::to_string(*n);
        seen.push_back(s);
    }
};

// The scene each test here starts from: a time keeper, a HUD with its status box, the item pool, a
// pick-up template and one plane with one gun. The raw pointers refer to objects of the scene,
// while info and record are owned here. run is declared before field, so it is set up first and
// torn down last.
struct BoosterField {
    CleanRun run;
    Field field;
    VexaEngine::Timer::TimeController* global = nullptr;
    BoxStatusPlane* box = nullptr;
    std::unique_ptr<PlaneInfo> info = std::make_unique<PlaneInfo>();
    std::shared_ptr<PlaneInfoConfig> record = std::make_shared<PlaneInfoConfig>();
    CharacterHandleWeapon* handler = nullptr;
    Weapon* gun = nullptr;
    engine::SceneObject* pickUp = nullptr;

    explicit BoosterField(bool planeRecord = true) {
        auto& keeper = field.world.add<VexaEngine::Timer::TimeKeeper>("Time");
        // Kept in global so that a test can set this group's time scale to 0 and see which timers
        // go on regardless.
        global = &engine::SceneObject::create("Global", keeper.transform())
                      .addComponent<VexaEngine::Timer::TimeController>();
        global->nameGroup = "Global";
        keeper.addTimerGroup(global);
        auto& hud = field.world.add<GUIManager>("HUD");
        box = &field.world.add<BoxStatusPlane>("Status");
        // Super mode shows its countdown through the entry with the id "Super", so the status box
        // must know that id before a plane reaches level 6.
        box->database.resize(1);
        box->database[0].id = "Super";
        hud.boxStatus = box;
        field.world.add<ItemEnviroment>("Items");
        auto& model = engine::SceneObject::create("Booster");
        // The template stays inactive, which is how pickUps() and the hit test tell it from a
        // dropped pick-up.
        model.setActive(false);
        model.addComponent<engine::Rigidbody2D>().setGravityScale(0);
        model.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
        // Only the throw pushes it: a spill's own random push on enabling would blur the direction measured.
        model.addComponent<CoinEffControl>().addForceOnEnable = false;
        pickUp = &model;

        info->itemID = "MainPlane1";
        // Entry level - 1 holds a level's bonus, added to a base of 1: level 3 reads 0.3 and gives
        // a damage factor of 1.3, level 6 reads 1.0 and gives 2.0. Level 0 has no entry and leaves
        // the base.
        info->damageBoosters = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1.0f};
        info->speedBoosters = {0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.5f};
        // The record only points at the plane info, so info has to live as long as the record is
        // used.
        record->info = info.get();
        auto& o = engine::SceneObject::create("MainPlane1");
        // Built while switched off, so that the handler finds its weapon group, the pick-up
        // template and the character's record in place when the plane is activated.
        o.setActive(false);
        auto& health = o.addComponent<Health>();
        health.MaxiumHealth = health.InitialHealth = 1000;
        handler = &o.addComponent<CharacterHandleWeapon>();
        handler->registerDamagedDownBooster = true;
        handler->modelBooster = &model;
        WeaponGroupIntance group;
        WeaponInstanceInfo entry;
        entry.IntialWeapon = &engine::SceneObject::create("Gun").addComponent<Weapon>();
        group.weapons.push_back(entry);
        handler->DatabaseWeapon.push_back(group);
        auto& c = o.addComponent<Character>();
        if (planeRecord) c._info = record;
        o.setActive(true);
        // This is the instance the handler stored on activation, not the "Gun" template made
        // above. Booster factors are applied to the stored weapon, so the tests must measure this
        // one.
        gun = handler->_storageWeapons.at(0).at(0);
        field.level->players.emplace_back(&c);
        // Level changes are written to the boosterChange list of the last life, so the match
        // history needs one life to write to.
        field.level->historyMatch.timeLifes.emplace_back();
        field.world.step(Frame);
    }
    // Counts dropped pick-ups. An object named "Booster" that is inactive is the template and is
    // skipped; a copy under another name counts even when it is inactive.
    int pickUps() const {
        int n = 0;
        for (auto* c : engine::findObjectsOfType<CoinEffControl>())
            n += c->sceneObject().name() != "Booster" || c->sceneObject().activeSelf();
        return n;
    }
};
}  // namespace

// Goes 2, 3, super mode, then back out at 5. It runs twice, the second time with the global time
// group at scale 0, and expects the same end, so the super mode countdown must not depend on that
// group.
TEST(Boosters, ThePartsExampleFromLevelTwoThroughSuperModeToLevelFive) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        BoosterField f;
        CharacterHandleWeapon& h = *f.handler;
        h.booster("Booster2");
        MessageLog log;
        // A bare "Booster" is relative and raises the level by one, here from 2 to 3, while a name
        // with a number sets that level directly.
        h.booster("Booster");
        EXPECT_EQ(log.seen, (std::vector<std::string>{"ChangeBooster 3", "Booster3", "Normal"}));
        EXPECT_FLOAT_EQ(f.gun->factorDamage, 1.3f);
        EXPECT_EQ(f.field.level->historyMatch.timeLifes.back().boosterChange.back().itemID, "Booster3");
        log.seen.clear();
        h.booster("Booster6");
        EXPECT_EQ(log.seen, (std::vector<std::string>{"Booster6"}));
        EXPECT_FLOAT_EQ(f.gun->factorDamage, 2.0f);
        EXPECT_TRUE(h.IsSuper());
        ASSERT_EQ(f.box->cacheData.size(), 1u);
        EXPECT_EQ(f.box->cacheData[0]->id, "Super");
        EXPECT_FLOAT_EQ(f.box->cacheData[0]->Duration(), 5);
        log.seen.clear();
        // In super mode a pick-up only raises the level kept for later. That is why the "Booster4"
        // and "Normal" messages of an ordinary change are absent until super mode ends.
        h.booster("Booster");
        h.booster("Booster");
        EXPECT_EQ(log.seen, (std::vector<std::string>{"ChangeBooster 4", "ChangeBooster 5"}));
        if (paused) f.global->TimScale(0);
        log.seen.clear();
        // 19 steps of 0.25 make 4.75 seconds, just short of the 5 second duration. The two further
        // steps reach 5.25 and end super mode.
        f.field.world.step(0.25f, 19);
        EXPECT_TRUE(h.IsSuper());
        f.field.world.step(0.25f, 2);
        EXPECT_FALSE(h.IsSuper());
        // The end of super mode applies the kept level with the full set of messages, as an
        // ordinary change would.
        EXPECT_EQ(log.seen, (std::vector<std::string>{"ChangeBooster 5", "Booster5", "Normal"}));
        EXPECT_EQ(h.startLevelBooster, 5);
        EXPECT_FLOAT_EQ(f.gun->factorDamage, 1.5f);
        EXPECT_NEAR(h.factorSpeed, 1.2f, 1e-5f);  // the base and level 5's bonus, super mode's gone
    }
}

TEST(Boosters, EdgesOfTheLevelChange) {
    BoosterField f;
    CharacterHandleWeapon& h = *f.handler;
    MessageLog log;
    h.booster("Booster5");
    log.seen.clear();
    h.booster("Booster");  // at 5 it stays, announced again
    EXPECT_EQ(log.seen, (std::vector<std::string>{"ChangeBooster 5", "Booster5", "Normal"}));
    EXPECT_NEAR(h.factorSpeed, 1.2f, 1e-5f);
    log.seen.clear();
    for (const char* bad : {"Booster9", "Booster-1", "Shield"}) h.booster(bad);  // nothing but the block
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(h.startLevelBooster, 5);
    h.booster("Booster0");
    EXPECT_EQ(log.seen, (std::vector<std::string>{"ChangeBooster 0", "Booster0", "Normal"}));
    EXPECT_FLOAT_EQ(f.gun->factorDamage, 1);
    EXPECT_NEAR(h.factorSpeed, 1, 1e-5f);
    f.info->damageBoosters.resize(2);  // a short table adds 0
    // Level 4 would read entry 3, past the two entries left, so the factor falls back to the base
    // of 1.
    h.booster("Booster4");
    EXPECT_FLOAT_EQ(f.gun->factorDamage, 1);
}

// Without a plane record both the relative and the numbered request are refused: no message goes
// out and the level stays 0. The drop block still reads 1 afterwards.
TEST(Boosters, APlaneWithoutARecordKeepsItsLevel) {
    BoosterField f(false);
    MessageLog log;
    f.handler->booster("Booster");
    f.handler->booster("Booster3");
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(f.handler->startLevelBooster, 0);
    EXPECT_FLOAT_EQ(f.handler->blockTimeDropBooster, 1);
}

TEST(Boosters, AHitAtLevelThreeDropsOnePickUpUpwardAndASecondWithinASecondNothing) {
    BoosterField f;
    CharacterHandleWeapon& h = *f.handler;
    Health& health = *h.getComponent<Health>();
    h.booster("Booster3");
    f.field.world.step(Frame, 70);  // past the block
    health.Damage(10, nullptr, 0, 0, false);
    EXPECT_EQ(h.startLevelBooster, 2);
    ASSERT_EQ(f.pickUps(), 1);
    CoinEffControl* dropped = nullptr;
    // The template is inactive, so the one active object found is the dropped pick-up.
    for (auto* c : engine::findObjectsOfType<CoinEffControl>())
        if (c->sceneObject().activeSelf()) dropped = c;
    ASSERT_NE(dropped, nullptr);
    EXPECT_FALSE(dropped->isEnable);
    EXPECT_FALSE(dropped->getComponent<engine::Collider>()->enabled());
    // No frame passes between the two hits, so the block begun by the first is still running. The
    // second hit costs neither a level nor a pick-up.
    health.Damage(10, nullptr, 0, 0, false);
    EXPECT_EQ(h.startLevelBooster, 2);
    EXPECT_EQ(f.pickUps(), 1);
    f.field.world.step(Frame, 10);
    EXPECT_GT(dropped->getComponent<engine::Rigidbody2D>()->velocity().y, 0);
    // The pick-up comes back to life after a second, also when the plane is gone by then.
    engine::Object::destroy(&h.sceneObject());
    f.field.world.step(Frame, 55);
    EXPECT_TRUE(dropped->isEnable);
    EXPECT_TRUE(dropped->getComponent<engine::Collider>()->enabled());
}

TEST(Boosters, SuperModeHitsLowerTheCacheAndLevelZeroDropsNothing) {
    BoosterField f;
    CharacterHandleWeapon& h = *f.handler;
    Health& health = *h.getComponent<Health>();
    f.field.world.step(Frame, 70);
    MessageLog log;
    health.Damage(10, nullptr, 0, 0, false);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"ChangeBooster 0", "Booster0", "Normal"}));
    EXPECT_EQ(f.pickUps(), 0);
    h.booster("Booster6");
    // Long enough to get past the drop block that the booster call started, yet still inside the 5
    // seconds of super mode.
    f.field.world.step(Frame, 70);
    log.seen.clear();
    health.Damage(10, nullptr, 0, 0, false);
    // The level kept under super mode is 0 here. The hit takes it to -1, which is announced before
    // it is brought back to 0, and super mode itself goes on.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"ChangeBooster -1", "ChangeBooster 0"}));
    EXPECT_EQ(f.pickUps(), 0);
    EXPECT_TRUE(h.IsSuper());
}
