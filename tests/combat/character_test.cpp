/*
 * Checks how a Character moves between its states, loads plane and enemy stats, applies a health
 * factor and shakes the camera when a boss dies. The tests build a Field, create ships with ship()
 * or plane(), and step the world in frames of 1/60 s. Stats are then handed over through setData
 * or setDataConfig and read back from the Health, CharacterHandleWeapon and DamageOnTouch parts on
 * the same object. In the stat tests a frame runs before the data is handed over.
 */
#include "combat/character.h"

#include <gtest/gtest.h>

#include "combat/character_handle_weapon.h"
#include "combat/combat_support.h"
#include "combat/damage_on_touch.h"
#include "data/items.h"
#include "engine/object/find.h"
#include "level/level_state_manager.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::Frame;
using combat_test::ship;

namespace {
// Logs state changes for as long as it lives. The new state is read from the target while the
// event is being handled, so the log also shows what currentState held at that moment.
struct StateLog : VexaEngine::Tools::VxEventListener<CharacterChangeState> {
    std::vector<std::pair<StateCharacter, StateCharacter>> seen;  // previous, new
    StateLog() { VexaEngine::Tools::VxEventManager::AddListener<CharacterChangeState>(this); }
    ~StateLog() override { VexaEngine::Tools::VxEventManager::RemoveListener<CharacterChangeState>(this); }
    void OnVxEvent(CharacterChangeState e) override {
        seen.emplace_back(e.previousState, e.target->currentState);
    }
};

// A plane definition with the given stats (level 0 is the start unit).
struct Plane {
    // Each AbilityConfig keeps a raw pointer to its AbilityInfo. Holding them through unique_ptr
    // keeps those addresses fixed while the vector grows; stored by value, a later push_back could
    // leave earlier pointers dangling. The record points into this struct too, so a Plane must
    // outlive the use of its record.
    std::vector<std::unique_ptr<AbilityInfo>> infos;
    std::unique_ptr<PlaneInfo> info = std::make_unique<PlaneInfo>();
    std::shared_ptr<PlaneInfoConfig> record = std::make_shared<PlaneInfoConfig>();

    // Stats keep the order given: {"Hp", 500}, {"Damage", 70} becomes two abilities with start
    // units 500 and 70.
    Plane(std::string id, int rank, std::vector<std::pair<std::string, int>> stats) {
        info->itemID = std::move(id);
        info->RankPlane = rank;
        for (auto& [name, unit] : stats) {
            infos.push_back(std::make_unique<AbilityInfo>());
            infos.back()->itemID = name;
            AbilityConfig a;
            a._ability = infos.back().get();
            a.startUnit = unit;
            info->currentAbility.push_back(a);
        }
        record->info = info.get();
    }
};

// Health starts at 1, so a maximum such as 500 seen later must have come from the loaded data.
Character& plane(const char* name) {
    auto& o = engine::SceneObject::create(name);
    auto& h = o.addComponent<Health>();
    h.MaxiumHealth = h.InitialHealth = 1;
    o.addComponent<CharacterHandleWeapon>();
    return o.addComponent<Character>();
}
}  // namespace

// Birth is a passing state: one changeState call raises Death to Birth, then Birth to the final
// state. The first pair holds Birth as its new state, so that event is raised before the final
// state is set. Without a level the ship counts as outside, though it stands at the origin in both
// runs.
TEST(Character, BirthResolvesAtOnceToInsideOrOutsideWithTwoEvents) {
    for (bool withLevel : {true, false}) {
        SCOPED_TRACE(withLevel);
        Field field(withLevel);
        Character& c = *ship("Ship", 10).getComponent<Character>();
        // Written directly and before the log exists, so the previous state is known and this
        // assignment adds no entry.
        c.currentState = StateCharacter::Death;
        StateLog log;
        c.changeState(StateCharacter::Birth);
        const StateCharacter end = withLevel ? StateCharacter::AliveInSide : StateCharacter::AliveOutSide;
        EXPECT_EQ(log.seen,
                  (std::vector<std::pair<StateCharacter, StateCharacter>>{
                      {StateCharacter::Death, StateCharacter::Birth}, {StateCharacter::Birth, end}}));
        EXPECT_EQ(c.currentState, end);
    }
}

TEST(Character, TheFieldWatchFollowsTheShipInAndOut) {
    Field field;
    Character& c = *ship("Ship", 10, {0, 30, 0}).getComponent<Character>();
    c.changeState(StateCharacter::Birth);
    EXPECT_EQ(c.currentState, StateCharacter::AliveOutSide);
    c.transform().setPosition({0, 5, 0});
    field.world.step(Frame);
    EXPECT_EQ(c.currentState, StateCharacter::AliveInSide);
    c.transform().setPosition({6, 0, 0});  // outside the 0.95 field, 5.13 wide each side
    field.world.step(Frame);
    EXPECT_EQ(c.currentState, StateCharacter::AliveOutSide);
}

TEST(Character, AShipInAMenuMakesNoLevelManager) {
    Field field(false);
    Plane p("MainPlane2", 1, {{"Hp", 500}, {"Damage", 70}});
    Character& c = plane("Plane");
    c.transform().setPosition({1, 1, 0});
    field.world.step(Frame);
    c.setData(p.record);
    // Two more frames run after the data is loaded, so a level manager created during an update
    // would be found as well.
    field.world.step(Frame, 2);
    EXPECT_EQ(engine::findObjectOfType<LevelManger>(), nullptr);
    EXPECT_EQ(c.handleWeapon->fixDamage, 70);  // with no level, the plane counts as the first
    EXPECT_EQ(c._health->MaxiumHealth, 500);
}

TEST(Character, HiddenCompanionPlanesHitWithAShareOfTheFirstPlanesDamage) {
    Field field;
    Plane first("MainPlane1", 1, {{"Hp", 1000}, {"Damage", 1000}, {"Defense", 40}});
    Plane companion("MainPlane3", 3, {{"Hp", 800}, {"Damage", 5}});
    Character& a = plane("First");
    Character& b = plane("Companion");
    // The first entry is the plane whose damage the others share. Its data is also loaded first,
    // so its 1000 is in place when the companion loads.
    field.level->players = {&a, &b};
    field.world.step(Frame);
    a.setData(first.record);
    b.setData(companion.record);
    EXPECT_EQ(a.handleWeapon->fixDamage, 1000);
    EXPECT_EQ(a._health->currentDeffense, 40);
    // The companion's own Damage of 5 does not show in the result, while its own Hp of 800 does.
    EXPECT_EQ(b.handleWeapon->fixDamage, 400);  // (0.2 + 0.1 × 2) × 1000
    EXPECT_EQ(b._health->MaxiumHealth, 800);
}

// Before the stats, 1.5 gives 1000 × 1.5 = 1500. Afterwards the factor loses its fraction and
// multiplies the present maximum: 1.5 counts as 1 and leaves 1500, 2.5 counts as 2 and gives 3000.
TEST(Character, TheHealthFactorAppliesInFullOnlyBeforeTheStats) {
    Field field;
    Plane p("Plane", 1, {{"Hp", 1000}});
    Character& c = plane("Plane");
    field.world.step(Frame);
    c.setFactorHP(1.5f);
    c.setData(p.record);
    EXPECT_EQ(c._health->MaxiumHealth, 1500);
    c.setFactorHP(1.5f);  // cut to 1
    EXPECT_EQ(c._health->MaxiumHealth, 1500);
    c.setFactorHP(2.5f);
    EXPECT_EQ(c._health->MaxiumHealth, 3000);
    EXPECT_EQ(c._health->currentHealth, 3000);
    EXPECT_EQ(c._health->InitialHealth, 3000);
    EXPECT_FLOAT_EQ(c.getFactorWithItem("Coin"), 1);
}

TEST(Character, EnemyStatsScaleByTheLevelAndTheTemplate) {
    Field field;
    auto& states = field.world.add<LevelStateManager>("States");
    engine::SceneObject pattern("Template");
    states.scaleState.scaleGlobal.scaleHealth = 1.5f;
    states.scaleState.scaleGlobal.scaleDamageSelf = 2;
    // The entry is matched to an enemy by the template's address, which originalPreb must hold
    // before setDataConfig runs. Health becomes 1000 × 1.5 × 0.8 = 1200 and contact damage 7 × 2 =
    // 14; defense and weapon damage stay as configured.
    states.scaleState.scaleSpecifedEnemies.push_back({&pattern, FactorEnemy{0.8f, 1, 1, 1}});
    Character& c = plane("Enemy");
    auto& touch = c.sceneObject().addComponent<DamageOnTouch>();
    field.world.step(Frame);
    c.originalPreb = &pattern;
    auto config = std::make_shared<CharacterInstancedConfig>();
    config->Health = 1000;
    config->Defense = 50;
    config->DamgageBasic = 30;
    config->DamgeSelf = 7;
    config->DurationDamage = 0.5f;
    c.setDataConfig(config);
    EXPECT_EQ(c._health->InitialHealth, 1200);
    EXPECT_EQ(c._health->MaxiumHealth, 1200);
    EXPECT_EQ(c._health->currentHealth, 1200);
    EXPECT_EQ(c._health->deffense, 50);
    EXPECT_EQ(c.handleWeapon->fixDamage, 30);
    EXPECT_EQ(touch.DamageCaused, 14);
    EXPECT_FLOAT_EQ(touch.durationForNextDame, 0.5f);
}

TEST(Character, ABossTypeSetTwiceExplodesOnceWithAShake) {
    Field field;
    auto& shake = field.level->mainPlayCamera->sceneObject().addComponent<CameraShake>();
    Health& h = ship("Boss", 100);
    Character& c = *h.getComponent<Character>();
    field.world.step(Frame);
    // Counted after the first frame, so listeners added while the ship starts are not mistaken for
    // the boss's own.
    const std::size_t before = h.onDeath.listenerCount();
    c.EnemyType(EnemyType::BOSS);
    c.EnemyType(EnemyType::BOSS);
    EXPECT_EQ(h.onDeath.listenerCount(), before + 1);
    // The cap holds each hit of 1000 to 20, so health runs 100, 80, 60, 40, 20, 0 and the fifth
    // hit kills.
    for (int i = 0; i < 5; ++i) h.Damage(1000, nullptr, 0, 0, false);  // a fifth of its maximum a hit
    EXPECT_FALSE(h.sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(shake.shakeDuration, 0.2f);
    EXPECT_FLOAT_EQ(shake.shakeAmount, 0.25f);
    // 20 frames last about 0.33 s, longer than the 0.2 s shake, so the camera must be back at its
    // resting place.
    field.world.step(Frame, 20);
    EXPECT_FLOAT_EQ(shake.shakeDuration, 0);
    EXPECT_EQ(shake.transform().localPosition(), engine::Vector3::zero());
}
