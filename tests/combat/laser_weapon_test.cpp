#include "combat/laser_weapon.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "app/sound_support.h"
#include "combat/weapon_support.h"
#include "core/object_pooler.h"
#include "engine/util/log.h"

using namespace VexaEngine::Space;
using combat_test::Frame;
using engine::LineRenderer;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using weapon_test::EnemyLayer;

namespace {

/// A level with a game manager in it, where lasers give their effects back on stop.
struct LaserField : weapon_test::WeaponField {
    CleanRun run;
    LaserField() {
        engine::Log::setEnabled(false);  // the game manager's set-up speaks of content these tests leave out
        world.add<GameManager>("GameManager").inGame = true;
    }
};

struct Rig {
    LaserWeapon* laser = nullptr;
    LineRenderer* line = nullptr;
    SceneObject* muzzle = nullptr;
    SimpleObjectPooler* pool = nullptr;
};

/// A laser at `at` facing up, burning the "Enemy" layer, with its beam line, muzzle and end-point pool.
Rig laserAt(Vector3 at, int levels = 0, std::vector<std::vector<Vector2>> table = {}, bool pool = true,
            const char* name = "Laser") {
    Rig r;
    auto& o = SceneObject::create(name);
    o.transform().setPosition(at);
    r.laser = &o.addComponent<LaserWeapon>();
    r.laser->typeFire = TypeFire::Auto;
    r.laser->timeReload = 0.1f;
    r.laser->fixDamage = 300;
    r.laser->targetMask = engine::LayerMask::of(EnemyLayer);
    r.laser->levelLaser = levels;
    for (std::size_t i = 0; i < table.size(); ++i)
        r.laser->lineElement.push_back({static_cast<int>(i) + 1, table[i], {}});
    auto& line = SceneObject::create("Beam", o.transform());
    r.line = &line.addComponent<LineRenderer>();
    r.line->useWorldSpace = false;
    r.laser->lineLaser = r.line;
    r.muzzle = &SceneObject::create("Muzzle");
    r.muzzle->setActive(false);
    r.laser->startPoint = r.muzzle;
    if (pool) {
        auto& effect = SceneObject::create(std::string(name) + "Spark");
        effect.setActive(false);
        auto& p = SceneObject::create("Pool").addComponent<SimpleObjectPooler>();
        p.SceneObjectToPool = &effect;
        p.PoolSize = 4;
        p.FillObjectPool();
        r.pool = &p;
        r.laser->poolerEndPoint = &p;
    }
    return r;
}

/// Something with a health on the "Enemy" layer, its box `size` wide.
VexaEngine::Space::Health& enemy(const char* name, Vector3 at, int hp = 100000, Vector2 size = {1, 1}) {
    auto& h = combat_test::ship(name, hp, at);
    h.InvulnerableIfOutSide = false;
    h.sceneObject().setLayer(EnemyLayer);
    h.sceneObject().addComponent<engine::BoxCollider2D>().setSize(size);
    return h;
}

int lost(const VexaEngine::Space::Health& h) {
    return h.MaxiumHealth - h.currentHealth;
}

int litLines(const LaserWeapon& l) {
    int n = 0;
    for (auto& line : l.lines)
        if (line && line->sceneObject().activeSelf()) ++n;
    return n;
}

int activeEffects(const Rig& r) {
    int n = 0;
    for (auto& o : *r.pool->_pooledSceneObjects)
        if (o && o->activeSelf()) ++n;
    return n;
}

}  // namespace

TEST(LaserWeapon, BurnsInProportionToTheFrameTimeCarryingTheFraction) {
    struct Case {
        int fixDamage;
        DamageExtra extra;
        float perSecond;
        std::vector<int> firstFrames;
        int second;  // lost over the first 60 frames
    };
    const Case cases[] = {
        {300, {}, 300, {5, 5, 5}, 300},
        {100, {}, 100, {1, 2, 2}, 100},
        {60, {DamageType::Normal, 60}, 120, {2, 2, 2}, 120},
        {60, {DamageType::PercentCurrentDamage, 50}, 90, {1, 2, 1}, 90},
        {0, {DamageType::PecentMaxHp, 6}, 90, {1, 2, 1}, 90},  // of 1500
        {0, {DamageType::PecentHp, 12}, 180, {3, 2, 3}, 170},  // of what is left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perSecond);
        LaserField field;
        Rig r = laserAt({0, 0, 0});
        r.laser->fixDamage = c.fixDamage;
        r.laser->extraDamage = {c.extra};
        auto& target = enemy("Target", {0, 5, 0}, 1500);
        field.world.step(Frame);
        EXPECT_FLOAT_EQ(r.laser->TotalDamage(target), c.perSecond);
        r.laser->InputStart();
        std::vector<int> perFrame;
        for (int i = 0; i < 60; ++i) {
            const int before = lost(target);
            field.world.step(Frame);
            if (i < 3) perFrame.push_back(lost(target) - before);
        }
        EXPECT_EQ(perFrame, c.firstFrames);
        EXPECT_NEAR(lost(target), c.second, 2);
    }
}

TEST(LaserWeapon, APausedTimeGroupBurnsNothingWhileTheBeamStaysLit) {
    LaserField field;
    Rig r = laserAt({0, 0, 0});
    auto& target = enemy("Target", {0, 5, 0});
    field.world.step(Frame);
    r.laser->InputStart();
    field.world.step(Frame);
    const int before = lost(target);
    EXPECT_EQ(before, 5);
    field.global->TimScale(0);
    field.world.step(Frame, 10);
    EXPECT_EQ(lost(target), before);
    EXPECT_TRUE(r.line->sceneObject().activeSelf());
    EXPECT_EQ(litLines(*r.laser), 1);
}

TEST(LaserWeapon, OneBeamAlongTheFacingEndsOnTheFirstThingItMeets) {
    LaserField field;
    Rig r = laserAt({1, -2, 0});
    r.laser->transform().setEulerAngles({0, 0, 90});  // faces -x
    field.world.step(Frame);
    EXPECT_FALSE(r.line->sceneObject().activeSelf()) << "a new laser begins dark";
    r.laser->InputStart();
    field.world.step(Frame);
    ASSERT_TRUE(r.line->sceneObject().activeSelf());
    EXPECT_EQ(r.line->getPosition(1), (Vector3{0, 30, 0})) << "nothing hit: full length";
    EXPECT_EQ(activeEffects(r), 0);

    auto& wall = SceneObject::create("Wall");  // no health: stops the beam, takes nothing, no split
    wall.setLayer(EnemyLayer);
    wall.transform().setPosition({-2, -2, 0});
    wall.addComponent<engine::BoxCollider2D>();
    auto& target = enemy("Target", {-5, -2, 0});
    r.laser->levelLaser = 1;
    r.laser->lineElement.push_back({1, {{-1, 1}, {1, 1}}, {}});
    field.world.step(Frame);
    EXPECT_NEAR(r.line->getPosition(1).y, 2.5f, 1e-4f);
    EXPECT_NEAR(r.line->getPosition(1).x, 0, 1e-4f);
    EXPECT_EQ(lost(target), 0);
    EXPECT_EQ(litLines(*r.laser), 1);
    EXPECT_EQ(activeEffects(r), 0);

    wall.setActive(false);
    r.laser->levelLaser = 0;
    field.world.step(Frame);
    EXPECT_NEAR(r.line->getPosition(1).y, 5.5f, 1e-4f);
    EXPECT_EQ(lost(target), 5);
    EXPECT_EQ(activeEffects(r), 1);
    EXPECT_EQ(r.muzzle->transform().position(), (Vector3{1, -2, 0})) << "the muzzle follows the laser";
    EXPECT_TRUE(r.muzzle->activeSelf());
}

TEST(LaserWeapon, AHitSplitsIntoBeamsThatSkipItAndBurnEachEnemyOnceAFrame) {
    LaserField field;
    Rig r = laserAt({0, 0, 0}, 1, {{{-1, 1}, {1, 1}}});
    auto& a = enemy("A", {0, 5, 0});
    auto& b = enemy("B", {-3, 8, 0});  // the left beam leaves A at (0, 4.5) and meets B at (-3, 7.5)
    auto& c = enemy("C", {3, 8, 0});
    field.world.step(Frame);
    r.laser->InputStart();
    field.world.step(Frame);
    EXPECT_EQ(lost(a), 5);
    EXPECT_EQ(lost(b), 5);
    EXPECT_EQ(lost(c), 5);
    ASSERT_EQ(litLines(*r.laser), 3);
    EXPECT_EQ(r.laser->lineHaveEndPoint.size(), 3u);
    EXPECT_EQ(activeEffects(r), 3);
    const Vector3 left = r.laser->lines[1]->getPosition(1);
    EXPECT_NEAR(left.x, -3, 1e-3f);
    EXPECT_NEAR(left.y, 7.5f, 1e-3f);

    // Lines and effects are the same ones frame after frame.
    std::vector<SceneObject*> lines, effects;
    for (auto& l : r.laser->lines) lines.push_back(&l->sceneObject());
    for (auto& [line, effect] : r.laser->dictEndpoint) effects.push_back(effect.get());
    const int pooled = r.pool->countPooled();
    field.world.step(Frame, 5);
    std::vector<SceneObject*> linesAfter, effectsAfter;
    for (auto& l : r.laser->lines) linesAfter.push_back(&l->sceneObject());
    for (auto& [line, effect] : r.laser->dictEndpoint) effectsAfter.push_back(effect.get());
    EXPECT_EQ(linesAfter, lines);
    EXPECT_EQ(effectsAfter, effects);
    EXPECT_EQ(r.pool->countPooled(), pooled);

    // One wide enemy across both split beams burns once a frame; an end effect only where a beam ends on one.
    c.sceneObject().setActive(false);
    b.sceneObject().setActive(false);
    auto& wide = enemy("Wide", {-3, 8, 0}, 100000, {4, 4});
    r.laser->lineElement[0].directions = {{-1, 1}, {-1, 2}};
    field.world.step(Frame);
    EXPECT_EQ(lost(wide), 5);
    EXPECT_EQ(litLines(*r.laser), 3);
    EXPECT_EQ(r.laser->lineHaveEndPoint.size(), 2u);
    EXPECT_EQ(activeEffects(r), 2);
}

TEST(LaserWeapon, AnInfiniteBeamBurnsThroughEverythingAtFullLength) {
    LaserField field;
    Rig r = laserAt({0, 0, 0});
    r.laser->Infinite = true;
    auto& wall = SceneObject::create("Wall");
    wall.setLayer(EnemyLayer);
    wall.transform().setPosition({0, 2, 0});
    wall.addComponent<engine::BoxCollider2D>();
    auto& a = enemy("A", {0, 5, 0});
    auto& b = enemy("B", {0, 9, 0});
    std::vector<std::pair<int, bool>> told;
    r.laser->onShootingLevel = [&](int level, bool hit) { told.emplace_back(level, hit); };
    field.world.step(Frame);
    r.laser->InputStart();
    field.world.step(Frame);
    EXPECT_EQ(lost(a), 5);
    EXPECT_EQ(lost(b), 5);
    EXPECT_EQ(r.line->getPosition(1), (Vector3{0, 30, 0}));
    EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{0, false}, {0, true}, {0, true}}));
    EXPECT_EQ(litLines(*r.laser), 1);
}

TEST(LaserWeapon, MissingLevelsAndEffectsLeaveTheBeamsStanding) {
    LaserField field;
    // Two levels asked for, one in the table; no pool at all.
    Rig r = laserAt({0, 0, 0}, 2, {{{-1, 1}, {1, 1}}}, false);
    auto& a = enemy("A", {0, 5, 0});
    auto& b = enemy("B", {-3, 8, 0});
    field.world.step(Frame);
    r.laser->InputStart();
    field.world.step(Frame);
    EXPECT_EQ(lost(a), 5);
    EXPECT_EQ(lost(b), 5);
    EXPECT_EQ(litLines(*r.laser), 3);
    EXPECT_TRUE(r.laser->dictEndpoint.empty());
    EXPECT_TRUE(r.laser->laser({{0, 0}, {0, 1}}, 2).empty());

    // A pool that cannot grow lends what it has.
    Rig p = laserAt({10, 0, 0}, 1, {{{-1, 1}, {1, 1}}}, true, "Small");
    p.pool->PoolCanExpand = false;
    while (SceneObject* o = p.pool->GetPooledSceneObject()) {
        if (p.pool->countPooled() > 0 && !o->activeSelf() && o != p.pool->_pooledSceneObjects->back().get())
            o->setActive(true);  // holds all but the last one
        else
            break;
    }
    enemy("D", {10, 5, 0});
    enemy("E", {7, 8, 0});
    enemy("F", {13, 8, 0});
    field.world.step(Frame);
    p.laser->InputStart();
    field.world.step(Frame);
    EXPECT_EQ(p.laser->lineHaveEndPoint.size(), 3u);
    EXPECT_EQ(p.laser->dictEndpoint.size(), 1u);
}

TEST(LaserWeapon, PausingDarkensAtOnceAndUnpausingRelightsOnlyALaserStillInUse) {
    LaserField field;
    Rig r = laserAt({0, 0, 0}, 1, {{{-1, 1}, {1, 1}}});
    enemy("A", {0, 5, 0});
    enemy("B", {-3, 8, 0});
    field.world.step(Frame);
    r.laser->InputStart();
    field.world.step(Frame);
    ASSERT_EQ(activeEffects(r), 2);

    r.laser->pauseWeapon(true);
    EXPECT_TRUE(r.laser->blockState);
    EXPECT_EQ(litLines(*r.laser), 0);
    EXPECT_FALSE(r.muzzle->activeSelf());
    EXPECT_EQ(activeEffects(r), 0);
    field.world.step(Frame, 3);
    EXPECT_EQ(litLines(*r.laser), 0);
    r.laser->pauseWeapon(false);
    EXPECT_FALSE(r.laser->blockState);
    field.world.step(Frame);
    EXPECT_EQ(litLines(*r.laser), 3);
    EXPECT_EQ(activeEffects(r), 2);
    EXPECT_TRUE(r.muzzle->activeSelf());

    // A group's child keeps its group's block, and a stopped laser stays dark when un-paused.
    r.laser->blockState = true;
    r.laser->pauseWeapon(true);
    r.laser->InputStop();
    r.laser->pauseWeapon(false);
    EXPECT_TRUE(r.laser->blockState);
    r.laser->blockState = false;
    r.laser->InputStop();
    field.world.step(Frame, 2);
    EXPECT_EQ(litLines(*r.laser), 0);
    r.laser->pauseWeapon(false);
    field.world.step(Frame);
    EXPECT_EQ(litLines(*r.laser), 0);
    EXPECT_EQ(activeEffects(r), 0);
}

TEST(LaserWeapon, EachUsePlaysTheStartButOneBeamLoopUntilIdle) {
    LaserField field;
    sound_test::SoundTest test;
    sound_test::TestDatabase sounds;
    auto beam = sound_test::clip("LaserBeam");
    auto shot = sound_test::clip("Shot");
    sounds.group("LaserStart", {sound_test::set({sound_test::element(shot.get())})});
    sounds.group("LaserMain1", {sound_test::set({sound_test::element(beam.get(), 1, 0, true)})});
    auto& manager = field.world.add<VexaEngine::Audio::SoundManager>("SoundManager");
    field.level->IsMatching(true);
    Rig r = laserAt({0, 0, 0});
    field.world.step(Frame);
    auto loops = [&] {
        std::size_t n = 0;
        for (auto& caller : manager.callers)
            if (caller.owner.get() == &r.laser->sceneObject())
                for (auto& entry : caller.dictAudios)
                    for (auto& a : entry.audios) n += a ? 1 : 0;
        return n;
    };
    r.laser->AnimUse();
    r.laser->AnimUse();
    field.world.step(Frame);
    EXPECT_EQ(loops(), 1u);
    r.laser->InputStart();
    r.laser->InputStop();
    field.world.step(Frame);
    EXPECT_EQ(loops(), 0u);
    r.laser->AnimUse();
    field.world.step(Frame);
    EXPECT_EQ(loops(), 1u);
}

TEST(ComplexLaserWeapon, FocusesLevelWithTheTargetAndHoldsItsChildrenWhileTheParentBurns) {
    LaserField field;
    auto& groupObject = SceneObject::create("Complex");
    groupObject.transform().setPosition({0, -4, 0});
    Rig parent = laserAt({0, -4, 0}, 0, {}, true, "Parent");
    Rig left = laserAt({0, 0, 0}, 0, {}, true, "Left");
    Rig right = laserAt({0, 0, 0}, 0, {}, true, "Right");
    for (Rig* r : {&parent, &left, &right}) r->laser->transform().setParent(&groupObject.transform());
    auto& complex = groupObject.addComponent<ComplexLaserWeapon>();
    complex.typeFire = TypeFire::Auto;
    complex.timeReload = 0.1f;
    complex.parent = parent.laser;
    complex.childs = {left.laser, right.laser};
    complex.weapons = {parent.laser, left.laser, right.laser};
    complex.init();
    auto& target = SceneObject::create("Aim");
    target.transform().setPosition({3, 6, 0});
    complex.TargetDirection(&target);
    auto& blocker = enemy("Blocker", {0, 0, 0});
    blocker.sceneObject().setActive(false);
    field.world.step(Frame);

    complex.InputStart();
    EXPECT_FLOAT_EQ(parent.laser->maxLength, 10);
    EXPECT_EQ(left.laser->transform().position(), (Vector3{0, 6, 0}));
    EXPECT_EQ(right.laser->transform().position(), (Vector3{0, 6, 0}));
    field.world.step(Frame);
    EXPECT_EQ(litLines(*parent.laser), 1);
    EXPECT_EQ(litLines(*left.laser), 1);
    EXPECT_EQ(litLines(*right.laser), 1);

    blocker.sceneObject().setActive(true);  // the parent beam now burns something
    field.world.step(Frame);
    for (Rig* r : {&left, &right}) {
        EXPECT_TRUE(r->laser->IsPause());
        EXPECT_EQ(litLines(*r->laser), 0);
        EXPECT_FALSE(r->muzzle->activeSelf());
        EXPECT_TRUE(r->laser->blockState) << "still run by the group";
    }
    blocker.sceneObject().setActive(false);
    field.world.step(Frame, 2);
    for (Rig* r : {&left, &right}) {
        EXPECT_FALSE(r->laser->IsPause());
        EXPECT_TRUE(r->laser->blockState) << "a group's child gets its block back";
        EXPECT_EQ(litLines(*r->laser), 1);
    }

    blocker.sceneObject().setActive(true);
    field.world.step(Frame);
    complex.InputStop();
    EXPECT_FLOAT_EQ(parent.laser->maxLength, 30);
    field.world.step(Frame, 3);
    for (Rig* r : {&parent, &left, &right}) EXPECT_EQ(litLines(*r->laser), 0);

    // Needing a target with no radar anywhere: no request, and the group stops as a plain weapon would.
    complex.needTargetToFire = true;
    complex.TargetDirection(nullptr);
    complex.InputStart();
    field.world.step(Frame, 2);
    EXPECT_EQ(complex.CurrentState(), WeaponState::WeaponIdle);
    for (Rig* r : {&parent, &left, &right}) EXPECT_EQ(litLines(*r->laser), 0);
}
