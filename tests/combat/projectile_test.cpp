/*
 * Flies projectiles through a world stepped by hand and checks position, facing, speed and
 * lifetime after a counted number of frames. The usual order is to create a Field, build an
 * inactive object, add and configure its components, and only then activate it, so that activation
 * sees finished settings. Sixty steps of Frame make one second, and the expected values follow
 * from that: speed 6 for 60 frames is 6 units. The later tests combine the bullet with movement
 * modules, speed profiles, an owner's clock, a spline path and the prefabs loaded from content.
 */
#include "combat/projectile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/combat_support.h"
#include "combat/projectile_modules.h"
#include "core/load_assets.h"
#include "engine/physics/physics.h"
#include "engine/resources/resources.h"
#include "level/bezier_spline_raw.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::Frame;

namespace {

/// A module that moves by a fixed step a frame.
class StepModule : public engine::Component, public IMovementProjectile {
public:
    // Displacement per frame, not per second: a step of 0.1 carries the bullet 1 unit in 10
    // frames.
    engine::Vector2 step;
    int priority = 0;
    bool blocks = false;
    // Starts at -1 so that a module that was not given a speed can be told from one given 0.
    float lastSpeed = -1;

    // The direction is ignored, so the module's share of the motion stays apart from the straight
    // flight.
    void setDirection(engine::Vector2) override {}
    void setSpeed(float s) override { lastSpeed = s; }
    engine::Vector2 Movement() override { return step; }
    bool isBlock() override { return blocks; }
    bool isBlockRotation() override { return false; }
    int getIndex() override { return priority; }
    // Follows the component's own enabled flag, so setEnabled in a test is what the projectile
    // sees.
    bool IsEnable() override { return enabled(); }
};

/// An inactive bullet at `at`; components are added by the caller, then `launch` sets it off.
engine::SceneObject& bulletObject(const char* name = "Bullet", engine::Vector3 at = {}) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setPosition(at);
    // Switched off before any component is added, so work done on activation waits until the test
    // has set the fields.
    o.setActive(false);
    return o;
}

// Keeps a P that is already on the object, with the settings the test gave it, and adds one only
// if there is none. Speed is overwritten by the argument in both cases, so a test that leaves the
// argument out flies at 1 whatever Speed held before. Speed and direction are set before
// activation, which comes last.
template <class P = Projectile>
P& launch(engine::SceneObject& o, engine::Vector2 direction, float speed = 1) {
    P* p = o.getComponent<P>();
    if (!p) p = &o.addComponent<P>();
    p->Speed = speed;
    p->setDirection(direction);
    o.setActive(true);
    return *p;
}

// The tolerance holds for each axis on its own, not for the distance, and z is not compared.
void expectNear(engine::Vector3 got, engine::Vector2 want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

// Folds angles above 180 to negative ones, so a bullet facing +x reads -90 and not 270.
float facingZ(const engine::SceneObject& o) {
    float z = o.transform().eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

}  // namespace

TEST(PoolableLife, LifetimeCountsDownKillsAndRestarts) {
    Field field;
    // 0 never expires.
    auto& forever = bulletObject("Forever");
    auto& p0 = forever.addComponent<Projectile>();
    p0.lifeTime = 0;
    launch(forever, {0, 1});
    // 600 frames are ten seconds.
    field.world.step(Frame, 600);
    EXPECT_TRUE(forever.activeSelf());

    // 1 to 2 s, drawn anew each life.
    for (int life = 0; life < 5; ++life) {
        auto& o = bulletObject("Random");
        auto& p = o.addComponent<Projectile>();
        p.lifeTime = 1;
        p.lifeTimeRandomTo = 2;
        int ended = 0;
        p.onEndLifeTime.addListener([&] { ++ended; });
        launch(o, {0, 1});
        // The length is drawn at launch and must lie within both bounds. 59 frames are just under
        // 1 s, so even the shortest life is still running; 59 + 62 = 121 frames are just over 2 s,
        // so even the longest has ended.
        EXPECT_GE(p.delayLifeTime(), 1);
        EXPECT_LE(p.delayLifeTime(), 2);
        field.world.step(Frame, 59);
        EXPECT_TRUE(o.activeSelf());
        field.world.step(Frame, 62);
        EXPECT_FALSE(o.activeSelf());
        EXPECT_EQ(ended, 1);
    }

    // The same length changes nothing; a new one restarts the life.
    auto& o = bulletObject("Restart");
    auto& p = o.addComponent<Projectile>();
    p.lifeTime = 1;
    launch(o, {0, 1});
    field.world.step(Frame, 30);
    // After 30 frames half a second is left. Passing the current length of 1 keeps that remainder,
    // while 2 gives a full 2 s and not the 1.5 s that subtracting the elapsed time would leave.
    p.LifeTime(1);
    EXPECT_NEAR(p.delayLifeTime(), 0.5f, 1e-4f);
    p.LifeTime(2);
    EXPECT_FLOAT_EQ(p.delayLifeTime(), 2);
    // 100 frames are about 1.67 s of the new 2 s; 21 more make 121 and pass the end.
    field.world.step(Frame, 100);
    EXPECT_TRUE(o.activeSelf());
    field.world.step(Frame, 21);
    EXPECT_FALSE(o.activeSelf());
}

TEST(PoolableLife, PlainPooledObjectCountsItsOwnLife) {
    Field field;
    auto& o = bulletObject("Spark");
    auto& life = o.addComponent<PoolableObject>();
    life.lifeTime = 0.5f;
    o.setActive(true);
    // Half a second is 30 frames. Checking at 29 and 31 leaves a frame on each side for rounding
    // in the summed frame times.
    field.world.step(Frame, 29);
    EXPECT_TRUE(o.activeSelf());
    field.world.step(Frame, 2);
    EXPECT_FALSE(o.activeSelf());
}

TEST(PoolableLife, DisablingDropsTheReservationMarkOnly) {
    Field field;
    // The mark counts only as an exact "[block]" at the front, and one disabling removes one mark,
    // so a doubled mark keeps its second half. Only the first entry spells out std::pair: the
    // element type is deduced from it and the other braces convert to it.
    for (auto [name, after] : {std::pair{"[block]Bullet", "Bullet"},
                               {"Bullet", "Bullet"},
                               {"[block][block]X", "[block]X"},
                               {"[bloc]Y", "[bloc]Y"}}) {
        auto& o = bulletObject(name);
        launch(o, {0, 1});
        o.setActive(false);
        EXPECT_EQ(o.name(), after);
    }
}

TEST(ProjectileFlight, FliesStraightFacingItsMotionAndPausesWithItsGroup) {
    Field field;
    auto& o = bulletObject();
    auto& p = launch(o, {1, 0}, 6);
    field.world.step(Frame, 60);
    expectNear(o.transform().position(), {6, 0});
    EXPECT_NEAR(facingZ(o), -90, 1e-3f);  // local up along +x
    EXPECT_NEAR(p.currentTime(), 1, 1e-4f);

    // A frame time of 0: no step and no turn.
    o.transform().setEulerAngles({0, 0, 30});
    // The object was turned to 30 degrees by hand just before, so a bullet that still aligned
    // itself with its motion would go back to -90 and be noticed.
    p.time()->TimeScale(0);
    field.world.step(Frame, 10);
    expectNear(o.transform().position(), {6, 0});
    EXPECT_NEAR(facingZ(o), 30, 1e-3f);
}

TEST(ProjectileFlight, MoveDelayWaitsInGroupTimeThenStarts) {
    Field field;
    auto& o = bulletObject();
    auto& p = o.addComponent<Projectile>();
    p.delayMove = 0.5f;
    launch(o, {0, 1}, 3);
    p.time()->TimeScale(0.5f);  // a slowed group: half a second of its time takes a second
    // The delay of 0.5 s takes 60 frames at half time, so at 59 the bullet has not moved and two
    // frames later it has its speed.
    field.world.step(Frame, 59);
    expectNear(o.transform().position(), {0, 0});
    field.world.step(Frame, 2);
    EXPECT_FLOAT_EQ(p.CurrentSpeed(), 3);
    field.world.step(Frame, 60);
    // Speed 3 at half time for 60 frames gives 1.5 units. A frame covers 0.025, so the tolerance
    // allows about two frames of difference at the start.
    EXPECT_NEAR(o.transform().position().y, 1.5f, 0.06f);
}

TEST(ProjectileFlight, SpeedRampRisesOverEngineTime) {
    Field field;
    auto& o = bulletObject();
    auto& p = o.addComponent<Projectile>();
    // With the three settings here the speed begins at 0 and climbs to the launch speed of 10
    // within one second.
    p._SpeedConstraint = false;
    p.SpeedStart = 0;
    p.durationToMax = 1;
    launch(o, {0, 1}, 10);
    EXPECT_FLOAT_EQ(p.CurrentSpeed(), 0);
    p.time()->TimeScale(0);  // a paused group stops the flight, not the ramp
    field.world.step(Frame, 30);
    EXPECT_NEAR(p.CurrentSpeed(), 5, 0.01f);  // half way along the flat-tangent curve
    expectNear(o.transform().position(), {0, 0});
    field.world.step(Frame, 30);
    EXPECT_NEAR(p.CurrentSpeed(), 10, 1e-4f);
    // One more frame takes the ramp beyond its full second, where the speed must be exactly 10 and
    // the tween must have finished.
    field.world.step(Frame);
    EXPECT_FLOAT_EQ(p.CurrentSpeed(), 10);
    EXPECT_FALSE(p.tweenRunning());
    o.setActive(false);
    EXPECT_FALSE(p.tweenRunning());
}

TEST(ProjectileFlight, BlockingModuleMovesAloneWhileEnabled) {
    Field field;
    auto& o = bulletObject();
    auto& high = o.addComponent<StepModule>();
    high.priority = 2;
    high.blocks = true;
    high.step = {0.1f, 0};
    auto& low = o.addComponent<StepModule>();
    low.priority = 1;
    low.step = {0, 0.01f};
    auto& p = launch(o, {0, 1}, 6);
    ASSERT_EQ(p.movementModules.size(), 2u);
    // The list holds interface pointers, so the component's address is converted to the same base
    // before the comparison. The module of priority 2 must come first.
    EXPECT_EQ(p.movementModules[0], static_cast<IMovementProjectile*>(&high));
    field.world.step(Frame, 10);
    // Ten frames of 0.1 give x = 1. Neither the lower module's 0.01 a frame nor the straight
    // flight adds to y, and the bullet's own time does not advance while it is blocked.
    expectNear(o.transform().position(), {1, 0});
    EXPECT_FLOAT_EQ(p.currentTime(), 0);
    EXPECT_FLOAT_EQ(high.lastSpeed, 6);

    // Disabled, it still moves but blocks nothing: both modules and the straight step.
    high.setEnabled(false);
    field.world.step(Frame, 10);
    // x gains another 10 * 0.1. y gets 10 * 0.01 = 0.1 from the lower module and 6 * 10 / 60 = 1
    // from the straight flight, which now counts time again.
    expectNear(o.transform().position(), {2, 0.1f + 1});
    EXPECT_NEAR(p.currentTime(), 10 * Frame, 1e-5f);
}

TEST(ProjectileFlight, HomingOnAPointFiresWithinOneStepAndTurnsBack) {
    Field field;
    auto& o = bulletObject();
    auto& p = o.addComponent<Projectile>();
    p.MovetoTarget = true;
    int fired = 0;
    p.onMoveToTarget.addListener([&] { ++fired; });
    p.target({0, 0.1f});
    launch(o, {0, 1}, 12);  // 0.2 a frame
    field.world.step(Frame);
    // The target is 0.1 away and a step is 0.2, so the event fires on the first frame, yet the
    // bullet still takes its whole step and ends up beyond the target at 0.2. The next frame turns
    // it round and brings it back to 0.
    EXPECT_EQ(fired, 1);
    expectNear(o.transform().position(), {0, 0.2f});
    field.world.step(Frame);
    EXPECT_NEAR(p.Direction().y, -1, 1e-5f);
    EXPECT_NEAR(o.transform().position().y, 0, 1e-4f);
}

TEST(ProjectileFlight, SineWeaveAndDriftLeaveTheStraightLine) {
    Field field;
    auto& weave = bulletObject("Weave");
    auto& w = weave.addComponent<Projectile>();
    w.moveSin = true;
    // Radians per second: after 30 frames the angle is pi * 0.5 = pi / 2, the sine is 1 and the
    // sideways offset equals the magnitude, while the flight itself covers 2 * 0.5 = 1.
    w.frequency = 3.14159265f;
    w.magnitude = 0.5f;
    launch(weave, {0, 1}, 2);
    field.world.step(Frame, 30);  // sin(pi / 2): the full amplitude across the facing
    expectNear(weave.transform().position(), {0.5f, 1}, 0.01f);

    auto& drift = bulletObject("Drift");
    auto& d = drift.addComponent<Projectile>();
    d.isAngularX = true;
    // Equal bounds leave the random draw one possible result, which the test can then check
    // exactly.
    d.velocityXRandom = {2, 2};
    d.timeVelocityX = {0, 0};
    launch(drift, {0, 1}, 1);
    EXPECT_FLOAT_EQ(d.velocityX(), 2);
    field.world.step(Frame, 60);
    expectNear(drift.transform().position(), {-2, 1}, 0.05f);  // to the left of the flight
}

TEST(MovementModules, SpiralTurnsOutOfTheLaunchPoint) {
    Field field;
    auto& o = bulletObject();
    auto& hole = o.addComponent<CircleHoleMovement>();
    // In one second the bullet turns 90 degrees counter-clockwise about its launch point while the
    // radius grows to 1, so a launch along +y ends at (-1, 0).
    hole.SpeedRad = 90;
    hole.SpeedSpread = 1;
    launch(o, {0, 1}, 1);
    field.world.step(Frame, 60);
    expectNear(o.transform().position(), {-1, 0}, 1e-3f);

    auto& main = bulletObject("Main");
    auto& grow = main.addComponent<CircleHoleMovement>();
    // The radius now grows at the bullet's own speed of 4. Without any turning the spiral becomes
    // a straight line, which ends at (4, 0) after a second.
    grow.UseSpeedMain = true;
    grow.SpeedRad = 0;
    launch(main, {1, 0}, 4);
    field.world.step(Frame, 60);
    expectNear(main.transform().position(), {4, 0}, 1e-3f);
}

TEST(MovementModules, TriangleFrontStaysLevel) {
    Field field;
    // Speed 7 is the advance along the axis, not along the path. At 45 degrees the bullet covers 7
    // / cos 45, about 9.9 units, and so ends 7 aside and 7 forward, level with one fired straight.
    // Square to the axis the cosine is 0 and cannot be divided by; there the bullet flies at its
    // plain speed.
    struct Case {
        engine::Vector2 direction;
        engine::Vector2 after;
    };
    // Straight down, 45 degrees aside, fired upward (the axis flips), and square to the axis.
    for (Case c :
         {Case{{0, -1}, {0, -7}}, Case{{1, -1}, {7, -7}}, Case{{-1, 1}, {-7, 7}}, Case{{1, 0}, {7, 0}}}) {
        auto& o = bulletObject();
        o.addComponent<TriangleMovement>();
        launch(o, c.direction, 7);
        field.world.step(Frame, 60);
        expectNear(o.transform().position(), c.after, 1e-2f);
    }
}

TEST(MovementModules, OrbitKeepsItsDistanceAndTurnsTheFlight) {
    Field field;
    auto& still = bulletObject("Still");
    auto& ring = still.addComponent<CircleMovement>();
    auto& sp = launch(still, {0, 1}, 0);
    field.world.step(Frame, 5);
    expectNear(still.transform().position(), {0, 0});  // turning speed 0
    EXPECT_NEAR(sp.Direction().y, 1, 1e-6f);
    (void)ring;

    // Straight out 1 unit, then the orbit alone at 90 degrees a second.
    auto& o = bulletObject("Orbit");
    auto& c = o.addComponent<CircleMovement>();
    SpeedModule turn;
    // Equal ends keep the turning rate at 90 for the whole 100 seconds, far longer than the test
    // runs.
    turn.start = turn.destiny = 90;
    turn.duration = 100;
    c.speedModules = {turn};
    c._isBlock = false;
    auto& p = launch(o, {0, 1}, 1);
    // While the module is disabled the straight flight alone carries the bullet to (0, 1), which
    // sets the radius of the orbit to come.
    c.setEnabled(false);
    field.world.step(Frame, 60);
    c.setEnabled(true);
    c._isBlock = true;
    field.world.step(Frame, 60);
    // A quarter turn counter-clockwise takes (0, 1) to (-1, 0), and the flight direction turns
    // along with it. One frame of orbit is 1.5 degrees, or about 0.026 units at this radius, so
    // the tolerance is roughly one frame.
    expectNear(o.transform().position(), {-1, 0}, 0.03f);
    EXPECT_NEAR(p.Direction().x, -1, 0.03f);
}

TEST(MovementModules, SteeringModuleTargetsUpWithoutOverRotation) {
    Field field;
    auto& o = bulletObject();
    auto& body = o.addComponent<engine::Rigidbody2D>();
    body.setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& steer = o.addComponent<DirectionAngular>();
    steer.directionTarget = {1, 0};
    steer.rotationSpeed = 90;
    launch(o, {0, 1}, 3);
    // The preset target of (1, 0) has been replaced by straight up once the bullet is launched.
    EXPECT_NEAR(steer.directionTarget.x, 0, 1e-6f);
    EXPECT_NEAR(steer.directionTarget.y, 1, 1e-6f);
    field.world.step(Frame);
    EXPECT_NEAR(body.velocity().y, 3, 1e-4f);  // the body flies it, the bullet does not translate it
    // One frame at speed 3 is 0.05 units, so the check passes whether or not the body has already
    // been moved in this step.
    expectNear(o.transform().position(), {0, 0}, 0.06f);
}

TEST(SpeedProfiles, StepsPlayInEngineTimeAndReportEachEnd) {
    Field field;
    auto& o = bulletObject();
    auto& mod = o.addComponent<SpeedProjectileModule>();
    SpeedModule up, down;
    up.start = 2;
    up.destiny = 8;
    up.duration = 1;
    // Tangents of 1 at both ends make the curve a straight line, so half the time gives half the
    // range: 5 on the way from 2 to 8.
    up.curve = engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    down.delayStart = 0.5f;
    // The step begins at whatever speed the previous one left, here 8, so half way down to 0 reads
    // 4.
    down.noStart = true;
    down.destiny = 0;
    down.duration = 1;
    down.curve = up.curve;
    mod.speeds = {up, down};
    std::vector<int> ended;
    // The vector assignment copied the steps, so the listeners are added afterwards, to the
    // entries the module really plays.
    mod.speeds[0].onComplete.addListener([&] { ended.push_back(0); });
    mod.speeds[1].onComplete.addListener([&] { ended.push_back(1); });
    auto& p = o.addComponent<Projectile>();
    p.Speed = 5;
    p.setDirection({0, 1});
    o.setActive(true);
    field.world.step(Frame, 30);
    EXPECT_NEAR(p.CurrentSpeed(), 5, 0.01f);
    field.world.step(Frame, 31);
    EXPECT_NEAR(p.CurrentSpeed(), 8, 1e-4f);
    EXPECT_EQ(ended, std::vector<int>{0});
    // 30 + 31 + 29 = 90 frames, or 1.5 s: one second of climb and the whole hold. The descent then
    // ends at 2.5 s, which is frame 150; the last check is at 151.
    field.world.step(Frame, 29);
    EXPECT_NEAR(p.CurrentSpeed(), 8, 1e-4f);  // the half-second hold
    field.world.step(Frame, 30);
    EXPECT_NEAR(p.CurrentSpeed(), 4, 0.01f);
    field.world.step(Frame, 31);
    EXPECT_NEAR(p.CurrentSpeed(), 0, 1e-4f);
    EXPECT_EQ(ended, (std::vector<int>{0, 1}));
}

TEST(SpeedProfiles, BoomerangSlowsTurnsAndComesBack) {
    struct Case {
        bool secondNoStart;
        float secondStart;
        // Speed expected right after launch. The launch speed of 9 shows in neither case: the
        // bullet leaves at the first module's 4 when the second has no start of its own, and at
        // the second module's 2 when it has one.
        float leaves;
    };
    for (Case c : {Case{true, 0, 4}, Case{false, 2, 2}}) {
        Field field;
        auto& o = bulletObject();
        auto& b = o.addComponent<BoomerangProjectile>();
        const engine::AnimationCurve linear({{0, 0, 1, 1}, {1, 1, 1, 1}});
        b.firstModule.start = 4;
        b.firstModule.destiny = 0;
        b.firstModule.duration = 1;
        b.firstModule.curve = linear;
        b.secondModule.noStart = c.secondNoStart;
        b.secondModule.start = c.secondStart;
        b.secondModule.destiny = 6;
        b.secondModule.duration = 1;
        b.secondModule.curve = linear;
        launch<BoomerangProjectile>(o, {0, 1}, 9);
        EXPECT_FLOAT_EQ(b.CurrentSpeed(), c.leaves);
        field.world.step(Frame, 30);
        EXPECT_NEAR(b.CurrentSpeed(), c.leaves / 2, 0.01f);
        field.world.step(Frame, 31);
        // 61 frames are just past the first module's second, so the bullet has slowed to a stop
        // and its direction is reversed.
        EXPECT_NEAR(b.Direction().y, -1, 1e-6f);
        const float turnedAt = o.transform().position().y;
        EXPECT_GT(turnedAt, 0);
        field.world.step(Frame, 29);
        // Half way through the return the speed is 3 when it climbs from 0 to 6, and 4 when it
        // climbs from its own start of 2.
        EXPECT_NEAR(b.CurrentSpeed(), c.secondNoStart ? 3 : 4, 0.01f);
        field.world.step(Frame, 31);
        EXPECT_NEAR(b.CurrentSpeed(), 6, 1e-4f);
        EXPECT_LT(o.transform().position().y, turnedAt);
    }
}

TEST(ProjectileHandOff, DamageOwnerAndChildren) {
    Field field;
    auto& shooter = combat_test::ship("Shooter", 10);
    auto& o = bulletObject();
    auto& touch = o.addComponent<DamageOnTouch>();
    touch.DamageCaused = 7;
    auto& p = o.addComponent<Projectile>();
    auto& child = engine::SceneObject::create("Child", o.transform());
    auto& cp = child.addComponent<Projectile>();
    // The parent passes its owner on to the projectiles in this list, as the check on the child's
    // owner below shows.
    p.childs.emplace_back(&cp);

    p.setDamage(0, 2, {{DamageType::Normal, 5}});
    // A damage of 0 leaves the 7 already set on the contact part, while the factor and the extra
    // damage are still applied. A damage above 0, such as the 30 below, replaces it.
    EXPECT_EQ(touch.DamageCaused, 7);
    EXPECT_FLOAT_EQ(touch.factorDamage, 2);
    ASSERT_EQ(touch.ExtraDamge().size(), 1u);
    EXPECT_EQ(p.CacheExtras().size(), 1u);
    p.setDamage(30, 1, {});
    EXPECT_EQ(touch.DamageCaused, 30);
    EXPECT_TRUE(cp.CacheExtras().empty());  // no contact part of its own

    Character* owner = shooter.getComponent<Character>();
    p.setOwner(owner);
    EXPECT_EQ(cp.Owner(), owner);
    EXPECT_EQ(p.time()->timeLineParent.get(), owner->time());
    // The bullet runs on its owner's clock.
    launch(o, {0, 1}, 6);
    // Set after the launch, so it must reach a bullet already in flight: 6 units a second at half
    // time make 3.
    owner->time()->TimeScale(0.5f);
    field.world.step(Frame, 60);
    EXPECT_NEAR(o.transform().position().y, 3, 1e-3f);
}

TEST(ProjectilePath, WalksThePathThenFliesOnAlongItsEnd) {
    Field field;
    auto& o = bulletObject();
    auto& p = o.addComponent<Projectile>();
    p.Speed = 3;
    p.setDirection({0, 1});
    BezierSplineRaw path;  // (0, 3) straight down to the origin, 3 units
    path.AddCurve();       // then 3 units along +x
    o.setActive(true);
    // Called on the active bullet, which leaves its place at the origin for the path's start at
    // (0, 3). At speed 3 each of the two curves takes one second.
    p.setSplineMove(path);
    EXPECT_TRUE(p.IgnoreMove());
    field.world.step(Frame, 30);
    expectNear(o.transform().position(), {0, 1.5f}, 0.06f);
    // False although the bullet is only half way down the first curve, so this flag does not tell
    // whether a path is still being followed.
    EXPECT_FALSE(p.IgnoreMove());
    EXPECT_NEAR(p.Direction().y, -1, 1e-4f);
    field.world.step(Frame, 60);
    // 90 frames cover 4.5 units: 3 down to the origin and 1.5 along +x.
    expectNear(o.transform().position(), {1.5f, 0}, 0.06f);
    field.world.step(Frame, 60);
    // 150 frames cover 7.5 units. The path ends after 6, at (3, 0), and the remaining 1.5 are
    // flown straight on in its final direction.
    expectNear(o.transform().position(), {4.5f, 0}, 0.15f);
    EXPECT_NEAR(p.Direction().x, 1, 1e-4f);
}

TEST(ContentBullets, EveryTemplateLoadsAndFlies) {
    VexaEngine::Tools::registerContentTypes();
    Field field;
    for (const char* name : {"BulletStraight", "BulletRamp", "BulletSpiral", "BulletFan", "BulletWeave",
                             "BulletProfiled", "BulletBoomerang", "BulletOrbit"}) {
        auto* t =
            engine::Resources::load<engine::SceneObject>(std::string("Variants/prefabs/bullets/") + name);
        // ASSERT and not EXPECT, because the next lines dereference the pointer; the name says
        // which template failed.
        ASSERT_NE(t, nullptr) << name;
        engine::SceneObject& o = engine::instantiate(*t);
        // Switched off and on again so that the activation that counts happens with the direction
        // already set.
        o.setActive(false);
        auto* p = o.getComponent<Projectile>();
        ASSERT_NE(p, nullptr) << name;
        EXPECT_FLOAT_EQ(p->lifeTime, 3) << name;
        p->setDirection({0, 1});
        o.setActive(true);
        field.world.step(Frame, 30);
        // Asks only for some distance from the origin after half a second, so the same check fits
        // straight, weaving and circling bullets.
        EXPECT_GT(o.transform().position().magnitude(), 0.3f) << name;
    }
    // These checks read the loaded template itself, not an instance of it.
    auto* profiled = engine::Resources::load<engine::SceneObject>("Variants/prefabs/bullets/BulletProfiled");
    ASSERT_EQ(profiled->getComponent<SpeedProjectileModule>()->speeds.size(), 2u);
    EXPECT_TRUE(profiled->getComponent<SpeedProjectileModule>()->speeds[1].noStart);
    auto* fan = engine::Resources::load<engine::SceneObject>("Variants/prefabs/bullets/BulletFan");
    EXPECT_FLOAT_EQ(fan->getComponent<TriangleMovement>()->axis.y, -1);
}
