// Drive zones catching real bullets in the real physics world, moving them with the real action runner.
#include "combat/bullet_drive_zones.h"

#include <gtest/gtest.h>

#include "combat/combat_support.h"
#include "combat/projectile.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/util/random.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::Frame;

namespace {
// The zones select by layer: mask picks the bullets to catch, maskTarget the enemies the rays look
// for.
constexpr int BulletLayer = 10, EnemyLayer = 9, ZoneLayer = 11;

// A box centred on the given point, so one at y = 5 with height 1 has its lower edge at 4.5.
engine::SceneObject& enemy(engine::Vector3 at, engine::Vector2 size) {
    auto& o = engine::SceneObject::create("Enemy");
    o.setLayer(EnemyLayer);
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider2D>().setSize(size);
    return o;
}

// A trigger box of 10 by 1 around the origin. It is filled in while inactive, so the masks and
// drivers are set before the zone comes to life.
DriveBulletToTarget& driveZone(std::vector<TrajectorDriver> drivers) {
    auto& o = engine::SceneObject::create("DriveZone");
    o.setActive(false);
    o.setLayer(ZoneLayer);
    o.addComponent<engine::BoxCollider2D>().setSize({10, 1});
    o.getComponent<engine::BoxCollider2D>()->setIsTrigger(true);
    auto& z = o.addComponent<DriveBulletToTarget>();
    z.mask = engine::LayerMask::of(BulletLayer);
    z.maskTarget = engine::LayerMask::of(EnemyLayer);
    z.drivers = std::move(drivers);
    o.setActive(true);
    return z;
}

// Element is the drive component under test. It is added while the bullet is off, so projectile
// and drive component both start with speed and direction set.
template <class Element>
engine::SceneObject& bullet(engine::Vector3 at, engine::Vector2 velocity) {
    auto& o = engine::SceneObject::create("Bullet");
    o.setLayer(BulletLayer);
    o.transform().setPosition(at);
    o.setActive(false);
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    o.addComponent<engine::CircleCollider2D>().setRadius(0.1f);
    o.getComponent<engine::CircleCollider2D>()->setIsTrigger(true);
    auto& p = o.addComponent<Projectile>();
    p.lifeTime = 0;
    p.Speed = velocity.magnitude();
    p.setDirection(velocity);
    o.addComponent<Element>();
    o.setActive(true);
    return o;
}

// Only x matters to the callers, since the driver line they use runs along y = 0.
std::vector<float> xs(const std::vector<engine::Vector2>& points) {
    std::vector<float> out;
    for (auto p : points) out.push_back(p.x);
    return out;
}
}  // namespace

// The points start at the line's first end and follow at the snap distance, without the far end: a
// length of 10 with snap 1 gives ten points from -5 to 4, and snap 3 gives -5, -2 and 1. A snap of
// zero or less gives no points at all.
TEST(DriveBulletToTarget, CastsFromPointsSpacedAlongItsLine) {
    Field f;
    enemy({0, 5, 0}, {20, 1});  // above the whole line
    struct Case {
        float snap;
        std::vector<float> expected;
    };
    for (const Case& c :
         {Case{1, {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}}, Case{3, {-5, -2, 1}}, Case{0, {}}, Case{-1, {}}}) {
        SCOPED_TRACE(c.snap);
        auto& z = driveZone({{{-5, 0}, {5, 0}, {0, 1}, c.snap}});
        f.world.step(Frame);
        EXPECT_FLOAT_EQ(z.drivers[0].CacheDistance(), 10);
        EXPECT_EQ(xs(z.posAbleDriveTo), c.expected);
        // Switches this zone off before the next case puts another in the same place.
        z.sceneObject().setActive(false);
    }
}

TEST(DriveBulletToTarget, LeadsACaughtBulletAcrossThenUnderTheEnemyThenLetsItFlyUp) {
    Field f;
    // Spans x from 0.75 to 1.25, so of the rays one unit apart only the one from x = 1 hits it.
    enemy({1, 5, 0}, {0.5f, 0.5f});
    enemy({1, 22, 0}, {20, 1});  // beyond the rays' 20 units
    auto& z = driveZone({{{-5, 0}, {5, 0}, {0, 1}, 1}});
    f.world.step(Frame);
    ASSERT_EQ(xs(z.posAbleDriveTo), (std::vector<float>{1}));
    auto& b = bullet<DriveAble>({-3, -2, 0}, {0, 10});
    bool reachedLine = false;
    for (int i = 0; i < 120 && !reachedLine; ++i) {
        f.world.step(Frame);
        const engine::Vector3 p = b.transform().position();
        // The first leg ends on the driver line right above the bullet's own column, at (-3, 0),
        // before any sideways move towards x = 1.
        reachedLine = std::abs(p.y) < 1e-3f && std::abs(p.x + 3) < 1e-3f;
    }
    EXPECT_TRUE(reachedLine);
    EXPECT_EQ(z.listObjectDrive.size(), 1u);
    f.world.step(Frame, 30);  // 4 units at 10 a second
    EXPECT_NEAR(b.transform().position().x, 1, 1e-3f);
    const float y = b.transform().position().y;
    f.world.step(Frame, 6);
    EXPECT_GT(b.transform().position().y, y + 0.5f);  // flying up on its own
    EXPECT_NEAR(b.transform().position().x, 1, 1e-3f);
    // The projectile moves itself again once the drive is over; otherwise the bullet would hang
    // under the enemy.
    EXPECT_FALSE(b.getComponent<Projectile>()->IgnoreMove());
}

// With no enemy above the line there is no point to lead to, so the bullet crosses the zone at its
// own speed and keeps x = -3.
TEST(DriveBulletToTarget, WithNoPointFoundTheBulletKeepsItsFlight) {
    Field f;
    auto& z = driveZone({{{-5, 0}, {5, 0}, {0, 1}, 1}});
    auto& b = bullet<DriveAble>({-3, -2, 0}, {0, 10});
    f.world.step(Frame, 30);
    EXPECT_TRUE(z.listObjectDrive.empty());
    EXPECT_GT(b.transform().position().y, 2);
    EXPECT_NEAR(b.transform().position().x, -3, 1e-4f);
}

TEST(DriveAble, ASwitchedOffBulletLeavesTheDriveAndFliesByItselfInItsNextLife) {
    Field f;
    enemy({1, 5, 0}, {0.5f, 0.5f});
    auto& z = driveZone({{{-5, 0}, {5, 0}, {0, 1}, 1}});
    auto& b = bullet<DriveAble>({-3, -1, 0}, {0, 10});
    f.world.step(Frame, 12);
    ASSERT_EQ(z.listObjectDrive.size(), 1u);
    // Switching off in the middle of a drive must clear both lists at once. A leftover entry would
    // steer the same bullet when it is used again.
    b.setActive(false);
    EXPECT_TRUE(z.listObjectDrive.empty());
    EXPECT_TRUE(z.elements.empty());
    // The next life starts well below the zone, so upward movement here can only be the
    // projectile's own flight.
    b.transform().setPosition({4, -6, 0});
    b.setActive(true);
    f.world.step(Frame, 6);
    EXPECT_GT(b.transform().position().y, -6 + 0.5f);
    EXPECT_EQ(z.elements.size(), 1u);
    b.getComponent<DriveAble>()->onRespawn();
    EXPECT_TRUE(b.getComponent<DriveAble>()->Trajectors().empty());
}

TEST(HorizontalLayoutDriveBullet, BulletsClaimFreeRowsOneFewerThanThereAreAndFreedRowsReturn) {
    Field f;
    // Makes random choices repeat from run to run. The checks still read each bullet's row from
    // fillSloot rather than assume one.
    engine::Random::setSeed(3);
    auto& o = engine::SceneObject::create("Rows");
    o.setActive(false);
    auto& rect = o.addComponent<engine::RectTransform>();
    rect.sizeDelta = {10, 8};  // bottom edge at y = -4
    auto& rows = o.addComponent<HorizontalLayoutDriveBullet>();
    rows.rect = &rect;
    o.setActive(true);
    // A height of 8 gives five rows, but the limit of 4 leaves the fifth bullet without one.
    EXPECT_EQ(rows.limit, 4);
    EXPECT_EQ(rows.slots, (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<engine::SceneObject*> bullets;
    for (int i = 0; i < 5; ++i) bullets.push_back(&bullet<DriveAbleHorizontal>({0, 8, 0}, {0, -5}));
    EXPECT_EQ(rows.fillSloot.size(), 4u);
    auto* fifth = bullets[4]->getComponent<DriveAbleHorizontal>();
    EXPECT_EQ(rows.fillSloot.count(fifth), 0u);
    f.world.step(Frame, 180);
    for (int i = 0; i < 4; ++i) {
        const int row = rows.fillSloot.at(bullets[i]->getComponent<DriveAbleHorizontal>());
        // A row's centre lies half a unit above its number, counted from the bottom edge at -4, so
        // row 3 lands at 3 + 0.5 - 4 = -0.5.
        EXPECT_NEAR(bullets[i]->transform().position().y, static_cast<float>(row) + 0.5f - 4, 1e-3f);
        if (row == 3) {
            EXPECT_NEAR(bullets[i]->transform().position().y, -0.5f, 1e-3f);
        }
    }
    const int freed = rows.fillSloot.at(bullets[0]->getComponent<DriveAbleHorizontal>());
    bullets[0]->setActive(false);
    // One row was never claimed and one has just been freed; the freed one goes to the back.
    EXPECT_EQ(rows.slots.size(), 2u);
    EXPECT_EQ(rows.slots.back(), freed);
    bullets[4]->setActive(false);
    bullets[4]->setActive(true);  // a new life claims a row again
    EXPECT_EQ(rows.fillSloot.count(fifth), 1u);
}
