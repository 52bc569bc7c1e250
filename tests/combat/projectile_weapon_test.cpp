/*
 * Fires guns from an object pool and checks when each bullet leaves, which index, direction,
 * damage and lifetime it carries, and whether reserved bullets go back. WeaponUse starts a volley,
 * and stepping the world lets its delayed bullets follow. The Gun helper fills the pool, builds
 * the launch points, calls init and then records each shot through listeners, so the tests compare
 * its lists with the expected times and numbers. Templates belong to the test and are handed over
 * as raw pointers, so they are declared before the gun that uses them. The last tests cover the
 * single gun, the generator of launch points and the trajectory path.
 */
#include "combat/projectile_weapon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/combat_support.h"
#include "combat/generate_weapon.h"
#include "combat/weapon_ammo.h"
#include "core/pool_managers.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/util/errors.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::Frame;

namespace {

// The caller owns the template and has to keep it alive while a pool may still copy it. Speed 0
// keeps fired bullets from flying off, and without a Projectile the object stands for pool content
// that the weapon can fire but not steer.
std::unique_ptr<engine::SceneObject> bulletTemplate(bool withProjectile = true) {
    auto t = std::make_unique<engine::SceneObject>("Bullet");
    t->setActive(false);
    if (withProjectile) t->addComponent<Projectile>().Speed = 0;
    return t;
}

/// A pattern gun with `groups` groups of `points` launch points each, pooling `bullet`.
struct Gun {
    // Weapon and pool belong to the scene object, so these pointers are good only as long as the
    // scene made for the test.
    ProjectileMultipeWeapon* weapon = nullptr;
    SimpleObjectPooler* pool = nullptr;
    std::vector<float> fired;  // engine time of each `onFireAttachMent`
    std::vector<int> indexes;  // launch index of each bullet fired
    // Pooled objects come round again, so after a bullet returns to the pool the same pointer can
    // appear here twice.
    std::vector<engine::SceneObject*> bullets;

    Gun(engine::SceneObject* bullet, int groups, int points, int poolSize = 40) {
        auto& o = engine::SceneObject::create("Gun");
        pool = &o.addComponent<SimpleObjectPooler>();
        pool->SceneObjectToPool = bullet;
        pool->PoolSize = poolSize;
        // With a fixed size a shortage shows up as a missing shot instead of being hidden by new
        // instances.
        pool->PoolCanExpand = false;
        pool->FillObjectPool();
        weapon = &o.addComponent<ProjectileMultipeWeapon>();
        for (int g = 0; g < groups; ++g) {
            ObjectGroupAttachMent group;
            for (int i = 0; i < points; ++i) {
                auto& p = engine::SceneObject::create("Point", o.transform());
                // The points form a grid: x is the number of the point, y the number of its group.
                p.transform().setLocalPosition({static_cast<float>(i), static_cast<float>(g), 0});
                group.attachMentPosStart.emplace_back(&p);
            }
            weapon->attachMentPosStartNew.push_back(group);
        }
        weapon->init();
        // Both listeners capture this, so a Gun has to stay at its address for as long as the
        // weapon can fire.
        weapon->onFireAttachMent.addListener(
            [this](engine::SceneObject*) { fired.push_back(engine::Time::time()); });
        weapon->onFire.addListener([this](engine::SceneObject*, engine::SceneObject* b) {
            bullets.push_back(b);
            // Objects without a Projectile are recorded in bullets only, so indexes can be the
            // shorter list.
            if (auto* p = b->getComponent<Projectile>()) indexes.push_back(p->Index);
        });
    }
};

}  // namespace

TEST(PatternGun, LaunchPointsFireAfterTheirOffsetsShortenedByTheFireRate) {
    for (float factor : {1.0f, 2.0f}) {
        Field field;
        auto bullet = bulletTemplate();
        Gun gun(bullet.get(), 1, 3);
        // Equal bounds fix the random offset at 0.1 s from one point to the next.
        gun.weapon->attachMentPosStartNew[0].randomOffset = {0.1f, 0.1f};
        gun.weapon->FactorSpeed(factor);
        // Starting at 7 shows that numbering goes on from the counter: the bullets get 7, 8 and 9,
        // and 10 is left for the next one.
        gun.weapon->currentIndexBullet = 7;
        EXPECT_EQ(gun.weapon->getConsumeShoot(), 3);
        field.world.step(Frame);
        const float start = engine::Time::time();
        gun.weapon->WeaponUse();
        field.world.step(Frame, 20);
        // A factor of 2 halves the waits, so the shots are due at 0, 0.05 and 0.1 s instead of 0,
        // 0.1 and 0.2 s.
        const float s = 0.1f / factor;
        ASSERT_EQ(gun.fired.size(), 3u);
        EXPECT_NEAR(gun.fired[0] - start, 0, 1e-4f);
        // A shot leaves on the first frame at or after its due time, so it may be up to one frame
        // late; the lower bound further down makes sure it is not early.
        EXPECT_NEAR(gun.fired[1] - start, s, Frame + 1e-4f);
        EXPECT_NEAR(gun.fired[2] - start, 2 * s, Frame + 1e-4f);
        EXPECT_GE(gun.fired[1] - start, s - 1e-4f);
        EXPECT_EQ(gun.indexes, (std::vector<int>{7, 8, 9}));
        EXPECT_EQ(gun.weapon->currentIndexBullet, 10);
    }
}

TEST(PatternGun, LaterBulletsOfAPointWaitReservedAndWithoutEffect) {
    Field field;
    auto bullet = bulletTemplate();
    auto effect = std::make_unique<engine::SceneObject>("Flash");
    effect->setActive(false);
    effect->addComponent<engine::ParticleSystem>();
    engine::SceneObject::create("Particles").addComponent<ParticleEnviroment>();
    Gun gun(bullet.get(), 1, 1);
    gun.weapon->countBulletPerAttachment = 3;
    gun.weapon->delayEachProjecttile = 0.05f;
    gun.weapon->FactorSpeed(2);
    gun.weapon->particleEffects = {EffectInfo{effect.get(), false, 0, 0, false}};
    int effects = 0;
    field.world.step(Frame);
    const float start = engine::Time::time();
    gun.weapon->WeaponUse();
    // Only the first bullet leaves at once, but all three are taken from the pool and held; the
    // two that wait carry the "[block]" mark in their names.
    ASSERT_EQ(gun.bullets.size(), 1u);
    ASSERT_EQ(gun.weapon->holdBullet.size(), 3u);
    int reserved = 0;
    for (auto& h : gun.weapon->holdBullet)
        if (h.get()->sceneObject().name().starts_with("[block]")) ++reserved;
    EXPECT_EQ(reserved, 2);
    // The effect's inactive template is not part of this count, so 1 means a single spawned copy.
    effects = static_cast<int>(engine::findObjectsOfType<engine::ParticleSystem>().size());
    EXPECT_EQ(effects, 1);  // one effect, for the first bullet
    field.world.step(Frame, 6);
    ASSERT_EQ(gun.fired.size(), 3u);
    // The delay of 0.05 s is halved by the factor of 2, so the waiting bullets are due at 0.025
    // and 0.05 s. Six frames are 0.1 s, enough for both.
    EXPECT_NEAR(gun.fired[1] - start, 0.025f, Frame + 1e-4f);
    EXPECT_NEAR(gun.fired[2] - start, 0.05f, Frame + 1e-4f);
    // The mark has to be gone once a bullet is fired.
    for (engine::SceneObject* b : gun.bullets) EXPECT_FALSE(b->name().starts_with("[block]"));
    EXPECT_EQ(engine::findObjectsOfType<engine::ParticleSystem>().size(), 1u);
}

TEST(PatternGun, SelectionByIndexesAndText) {
    Field field;
    auto bullet = bulletTemplate();
    Gun gun(bullet.get(), 3, 2);
    EXPECT_EQ(gun.weapon->countTargetNeeded(), 1);
    // Text that is no number is skipped and a repeated index counts once, leaving groups 0 and 2.
    // Two groups of two points give the four objects below.
    gun.weapon->setAttachMentIndexString("0|x|2|2");
    EXPECT_EQ(gun.weapon->cacchePosAttachment, (std::vector<int>{0, 2}));
    EXPECT_EQ(gun.weapon->countTargetNeeded(), 2);
    EXPECT_EQ(gun.weapon->AttachMentSceneObject().size(), 4u);
    gun.weapon->setAttachMentIndex(5);  // out of range: ignored
    EXPECT_EQ(gun.weapon->cacchePosAttachment, (std::vector<int>{0, 2}));
    // Setting replaces the selection, adding extends it. The -1 and the 7 name no group and are
    // dropped, and the result keeps the order of adding, 1 before 0, without sorting.
    gun.weapon->setAttachMentIndex(1);
    gun.weapon->addAttachMentIndex(-1);
    gun.weapon->addAttachMentIndexString("0|7");
    EXPECT_EQ(gun.weapon->cacchePosAttachment, (std::vector<int>{1, 0}));
    // Clears the selection, so the next query chooses again from defaultIndex. While 9 selects
    // nothing the choice stays open, and -1 then falls back to group 0 with its two points without
    // another call to dirty.
    gun.weapon->dirty();
    gun.weapon->defaultIndex = 9;  // no such group: nothing is selected
    EXPECT_EQ(gun.weapon->getConsumeShoot(), 0);
    gun.weapon->defaultIndex = -1;
    EXPECT_EQ(gun.weapon->getConsumeShoot(), 2);
    EXPECT_EQ(gun.weapon->cacchePosAttachment, (std::vector<int>{0}));
}

TEST(PatternGun, SelectionChangesMidBurstGiveReservedBulletsBack) {
    Field field;
    auto bullet = bulletTemplate();
    // A burst reserves 2 points * 3 bullets = 6 of the 12 instances. If a cancelled burst kept its
    // reserved bullets, the pool would run dry within a few of the 100 rounds.
    Gun gun(bullet.get(), 2, 2, 12);
    gun.weapon->countBulletPerAttachment = 3;
    gun.weapon->delayEachProjecttile = 0.5f;
    // In group 0 the second point waits as well, so a change of selection has to cancel both
    // delayed points and later bullets of a point.
    gun.weapon->attachMentPosStartNew[0].randomOffset = {0.2f, 0.2f};
    for (int i = 0; i < 100; ++i) {
        gun.weapon->WeaponUse();
        field.world.step(Frame);
        gun.weapon->setAttachMentIndex(i % 2);
        EXPECT_EQ(gun.weapon->pendingCount(), 0u);
        // The conditional mixes the pool's list with a temporary, so the loop walks a temporary
        // copy of the references; without a list it has nothing to walk.
        for (auto& ref : gun.pool->_pooledSceneObjects ? *gun.pool->_pooledSceneObjects
                                                       : std::vector<engine::Ref<engine::SceneObject>>{})
            EXPECT_FALSE(ref->name().starts_with("[block]"));
        // Bullets already fired are returned by hand; those still reserved must have come back
        // through the change of selection.
        for (engine::SceneObject* b : gun.bullets) b->setActive(false);
        gun.bullets.clear();
    }
    // The same twelve instances as at the start: none lost, none added.
    EXPECT_EQ(gun.pool->countPooled(), 12);
}

TEST(PatternGun, MissingPoolsAndTemplatesWithoutProjectileAreSkipped) {
    Field field;
    auto plain = bulletTemplate(false);
    Gun gun(plain.get(), 1, 2, 4);
    gun.weapon->WeaponUse();
    // Both points fire the plain object, but the list of held bullets takes projectiles only and
    // so stays empty.
    EXPECT_EQ(gun.bullets.size(), 2u);  // fired, but not held
    EXPECT_TRUE(gun.weapon->holdBullet.empty());

    auto bullet = bulletTemplate();
    // Two points share one instance: the first fires it, the second finds nothing and is skipped.
    // Without a pooler the next use fires nothing, so the count stays at 1.
    Gun empty(bullet.get(), 1, 2, 1);  // one instance, may not grow
    empty.weapon->WeaponUse();
    EXPECT_EQ(empty.bullets.size(), 1u);
    empty.weapon->_pooler = nullptr;
    empty.weapon->WeaponUse();
    EXPECT_EQ(empty.bullets.size(), 1u);
}

TEST(PatternGun, HeldBulletsAreThoseOfTheirOwnLife) {
    Field field;
    auto bullet = bulletTemplate();
    Gun gun(bullet.get(), 1, 1, 1);
    gun.weapon->WeaponUse();
    ASSERT_EQ(gun.weapon->holdBullet.size(), 1u);
    // The plain pointer is kept because the held reference stops resolving below while the object
    // itself lives on.
    Projectile* p = gun.weapon->holdBullet[0].get();
    // Back in the pool and taken again for another weapon in the same frame: no longer this gun's.
    p->sceneObject().setActive(false);
    p->sceneObject().setActive(true);
    // A held entry is bound to one life of the bullet. Switching it off and on starts another, so
    // the entry yields null although the object is active, and the lifetime of 9 must not reach
    // it. The dead entry stays in the list until the next frame removes it.
    EXPECT_EQ(gun.weapon->holdBullet[0].get(), nullptr);
    gun.weapon->setTimeLifeProj(9);
    EXPECT_NE(p->LifeTime(), 9);
    field.world.step(Frame);
    EXPECT_TRUE(gun.weapon->holdBullet.empty());
}

TEST(PatternGun, DamageAndLifetimeReachTheBulletsInFlight) {
    Field field;
    auto bullet = bulletTemplate();
    // Added to the template before the pool is filled, so the instances have it too.
    bullet->addComponent<DamageOnTouch>();
    Gun gun(bullet.get(), 1, 2);
    gun.weapon->FixDamage(30);
    // Emptied first so that the counts below start from zero.
    gun.weapon->extraDamage.clear();
    gun.weapon->WeaponUse();
    ASSERT_EQ(gun.weapon->holdBullet.size(), 2u);
    auto* touch = gun.bullets[0]->getComponent<DamageOnTouch>();
    EXPECT_EQ(touch->DamageCaused, 30);
    // Reaches bullets already fired. The name acts as a key: adding the same extra under "skill"
    // again changes nothing.
    gun.weapon->addDamageExtra({{DamageType::Normal, 5}}, "skill");
    EXPECT_EQ(touch->ExtraDamge().size(), 1u);
    gun.weapon->addDamageExtra({{DamageType::Normal, 5}}, "skill");  // already there: nothing more
    EXPECT_EQ(touch->ExtraDamge().size(), 1u);
    // Sets the time left for bullets in flight and is remembered for later ones; bullets[2] is the
    // first of the second volley.
    gun.weapon->setTimeLifeProj(1.5f);
    EXPECT_FLOAT_EQ(gun.bullets[1]->getComponent<Projectile>()->delayLifeTime(), 1.5f);
    gun.weapon->WeaponUse();
    EXPECT_FLOAT_EQ(gun.bullets[2]->getComponent<Projectile>()->LifeTime(), 1.5f);
}

TEST(PatternGun, MuzzleEffectsByPoint) {
    struct Case {
        bool lastOnePerUse;
        std::vector<int> entries;  // per point, -1: none
    };
    // Each point takes the effect with its own number, and points past the end share the last one,
    // giving counts of 1, 1 and 3. With the flag set on the third effect none of the points 2 to 4
    // shows it, giving 1, 1 and 0.
    for (Case c : {Case{false, {0, 1, 2, 2, 2}}, Case{true, {0, 1, -1, -1, -1}}}) {
        Field field;
        engine::SceneObject::create("Particles").addComponent<ParticleEnviroment>();
        // Owns the effect templates and is declared before the gun that points to them. When the
        // vector grows it moves only the owning pointers, so the raw ones stored earlier stay
        // valid.
        std::vector<std::unique_ptr<engine::SceneObject>> fx;
        auto bullet = bulletTemplate();
        Gun gun(bullet.get(), 1, 5);
        for (int i = 0; i < 3; ++i) {
            fx.push_back(std::make_unique<engine::SceneObject>("Fx" + std::to_string(i)));
            fx.back()->setActive(false);
            fx.back()->addComponent<engine::ParticleSystem>();
            gun.weapon->particleEffects.push_back({fx.back().get(), i == 2 && c.lastOnePerUse, 0, 1, false});
        }
        std::vector<int> seen;
        gun.weapon->WeaponUse();
        for (int e = 0; e < 3; ++e) {
            int made = 0;
            for (auto* ps : engine::findObjectsOfType<engine::ParticleSystem>())
                if (ps->sceneObject().name().starts_with("Fx" + std::to_string(e))) ++made;
            seen.push_back(made);
        }
        std::vector<int> want(3, 0);
        for (int e : c.entries)
            if (e >= 0) ++want[static_cast<std::size_t>(e)];
        EXPECT_EQ(seen, want);
    }
}

TEST(PatternGun, AimsEveryBulletAtTheTarget) {
    Field field;
    auto bullet = bulletTemplate();
    Gun gun(bullet.get(), 1, 3);
    auto& target = engine::SceneObject::create("Target");
    target.transform().setPosition({0, 10, 0});
    gun.weapon->TargetDirection(&target);
    // The points are turned aside so that a bullet following its point's rotation would miss the
    // expected direction.
    for (auto& p : gun.weapon->attachMentPosStartNew[0].attachMentPosStart)
        p->transform().setLocalEulerAngles({0, 0, 70});
    gun.weapon->WeaponUse();
    for (engine::SceneObject* b : gun.bullets) {
        auto* p = b->getComponent<Projectile>();
        // All three directions are exactly up although the points stand at x = 0, 1 and 2, so the
        // bullets fly parallel. Aimed from its own place, the one at x = 2 would have an x of
        // about -0.2.
        EXPECT_NEAR(p->Direction().x, 0, 1e-5f);
        EXPECT_NEAR(p->Direction().y, 1, 1e-5f);
        EXPECT_NEAR(p->target().y, 10, 1e-5f);
    }
}

TEST(SingleGun, FiresAlongItsFacingOrAtTheBottomOfTheView) {
    Field field;
    auto bullet = bulletTemplate();
    auto& o = engine::SceneObject::create("Gun");
    o.transform().setEulerAngles({0, 0, 90});
    auto& pool = o.addComponent<SimpleObjectPooler>();
    pool.SceneObjectToPool = bullet.get();
    pool.PoolSize = 4;
    pool.FillObjectPool();
    auto& gun = o.addComponent<ProjectileWeapon>();
    gun.init();
    gun.WeaponUse();
    auto* shot = engine::findObjectOfType<Projectile>();
    ASSERT_NE(shot, nullptr);
    // Local up turned by 90 degrees points along -x.
    EXPECT_NEAR(shot->Direction().x, -1, 1e-5f);

    o.transform().setEulerAngles({0, 0, 0});
    o.transform().setPosition({0, 0, 0});
    gun.IsRandom(true);
    // Centres the view on the gun, so the bottom edge lies below it. The spot along the edge is
    // random, so only the sign of y can be checked.
    field.level->mainPlayCamera->transform().setPosition({0, 0, 0});
    for (int i = 0; i < 3; ++i) {
        // Earlier bullets are switched off first, so that the search finds the new shot.
        for (auto* p : engine::findObjectsOfType<Projectile>()) p->sceneObject().setActive(false);
        gun.WeaponUse();
        auto* p = engine::findObjectOfType<Projectile>();
        ASSERT_NE(p, nullptr);
        EXPECT_LT(p->Direction().y, 0);  // toward the bottom edge
    }
}

TEST(GenerateWeapon, RowsFansAndBursts) {
    Field field;
    auto bullet = bulletTemplate();
    auto& o = engine::SceneObject::create("Gun");
    o.addComponent<ProjectileMultipeWeapon>();
    auto& gen = o.addComponent<GenerateWeapon>();
    gen.poolObject = {bullet.get()};
    gen.countAttachMent = 5;
    // A width of 4 over five points leaves four gaps of 1, centred on the gun: x runs from -2 to
    // 2.
    gen.total = 4;
    gen.Generate();
    auto* w = o.getComponent<ProjectileMultipeWeapon>();
    ASSERT_EQ(w->attachMentPosStartNew.size(), 1u);
    auto& row = w->attachMentPosStartNew[0].attachMentPosStart;
    ASSERT_EQ(row.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(row[static_cast<std::size_t>(i)]->transform().position().x, i - 2.0f);
    EXPECT_NE(w->attachMentPosStartNew[0].pooler.get(), nullptr);
    EXPECT_TRUE(w->isRamdomTimeReload);

    // An index one past the last group adds a group and leaves group 0 in place.
    gen.currentIndex = 1;
    gen.type = TypeGeneration::Circle;
    gen.countAttachMent = 4;
    // Four points with a total of 91 stand 30 degrees apart around 0: -45, -15, 15 and 45, so the
    // outer two span 90.
    gen.total = 91;
    gen.isSemiType = true;
    gen.Generate();
    ASSERT_EQ(w->attachMentPosStartNew.size(), 2u);
    auto& fan = w->attachMentPosStartNew[1].attachMentPosStart;
    const float want[] = {-45, -15, 15, 45};
    for (int i = 0; i < 4; ++i) {
        float z = fan[static_cast<std::size_t>(i)]->transform().localEulerAngles().z;
        // Angles are read from 0 to 360, so -45 comes back as 315 and is folded here.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, want[i], 1e-3f);
    }
    auto* ammo = o.getComponent<WeaponAmmo>();
    ASSERT_NE(ammo, nullptr);
    // Three rounds for each of the four launch points, both in storage and for each refill.
    EXPECT_EQ(ammo->initStorage, 4 * 3);
    EXPECT_EQ(ammo->quantityRestoreEachTime, 12);
    EXPECT_FLOAT_EQ(w->timeReload, 0.1f);

    gen.currentIndex = 2;
    gen.countAttachMent = 5;
    gen.Generate();
    // Five points * 3. The pointer was fetched before this call, so Generate has to update the
    // ammo component it already made.
    EXPECT_EQ(ammo->initStorage, 15);

    gen.currentIndex = 3;
    // A single point has no gap to share the width over, so it belongs in the centre at x = 0.
    gen.countAttachMent = 1;  // one centred point
    gen.type = TypeGeneration::Normal;
    gen.Generate();
    ASSERT_EQ(w->attachMentPosStartNew[3].attachMentPosStart.size(), 1u);
    EXPECT_FLOAT_EQ(w->attachMentPosStartNew[3].attachMentPosStart[0]->transform().position().x, 0);

    gen.currentIndex = -1;
    EXPECT_THROW(gen.Generate(), engine::ContentError);
}

TEST(WeaponTrajectorPath, AddsAndRemovesCurves) {
    Field field;
    auto& path = engine::SceneObject::create("Path").addComponent<WeaponTrajectorPath>();
    path.addPoint();
    // Neighbouring curves share an end point, so a further curve adds three control points to the
    // first four, and removing it takes the same three away.
    EXPECT_EQ(path.spline.ControlPointCount(), 7);
    path.removePoint();
    EXPECT_EQ(path.spline.ControlPointCount(), 4);
}
