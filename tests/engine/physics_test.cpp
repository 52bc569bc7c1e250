#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/runtime/runtime.h"
#include "engine/util/random.h"
#include "support/world.h"

using namespace engine;

namespace {

constexpr float Step = 0.02f;  // the runtime's fixed step: one physics step per frame below

struct Contacts : Component {
    int enters = 0, stays = 0, exits = 0;
    std::vector<std::string> log;  // "enter other@frame"
    std::function<void(Collider&)> whenEnter;

    void note(const char* what, Collider& other) {
        log.push_back(std::string(what) + " " + other.sceneObject().name() + "@" +
                      std::to_string(Runtime::get().frameCount()));
    }
    void onTriggerEnter(Collider& other) override {
        ++enters;
        note("enter", other);
        if (whenEnter) whenEnter(other);
    }
    void onTriggerStay(Collider&) override { ++stays; }
    void onTriggerExit(Collider& other) override {
        ++exits;
        note("exit", other);
    }
};

/// An object with a box collider, optionally on a rigid body of the given type, with a contact recorder.
SceneObject& makeBox(const std::string& name, Vector2 at, bool trigger, std::optional<RigidbodyType2D> body,
                     Vector2 size = {1, 1}) {
    SceneObject& o = SceneObject::create(name);
    o.transform().setPosition(at);
    if (body) {
        auto& rb = o.addComponent<Rigidbody2D>();
        rb.setBodyType(*body);
        rb.setGravityScale(0);
    }
    auto& box = o.addComponent<BoxCollider2D>();
    box.setSize(size);
    box.setIsTrigger(trigger);
    o.addComponent<Contacts>();
    return o;
}

Contacts& contactsOf(SceneObject& o) {
    return *o.getComponent<Contacts>();
}

}  // namespace

TEST(PhysicsTriggers, EnterOnceStayEveryStepExitOnce) {
    engine::testing::World world;
    // A kinematic trigger crossing a static box at 5 units/s: 0.1 units per step.
    SceneObject& mover = makeBox("mover", {-2.05f, 0}, true, RigidbodyType2D::Kinematic);
    SceneObject& wall = makeBox("wall", {0, 0}, false, std::nullopt);
    mover.getComponent<Rigidbody2D>()->setVelocity({5, 0});

    world.step(Step, 10);  // x = -1.05: apart
    EXPECT_EQ(contactsOf(mover).enters, 0);
    world.step(Step);  // x = -0.95: touching
    EXPECT_EQ(contactsOf(mover).log, (std::vector<std::string>{"enter wall@11"}));
    EXPECT_EQ(contactsOf(wall).log, (std::vector<std::string>{"enter mover@11"}));
    EXPECT_EQ(Physics::get().touchingCount(), 1u);
    world.step(Step, 19);  // x = 0.95: still touching
    EXPECT_EQ(contactsOf(mover).exits, 0);
    world.step(Step);  // x = 1.05: apart
    for (SceneObject* o : {&mover, &wall}) {
        const Contacts& c = contactsOf(*o);
        EXPECT_EQ(c.enters, 1) << o->name();
        EXPECT_EQ(c.stays, 20) << o->name();  // steps 11 to 30, the entering one included
        EXPECT_EQ(c.exits, 1) << o->name();
        EXPECT_EQ(c.log.back(), std::string("exit ") + (o == &mover ? "wall" : "mover") + "@31");
    }
    world.step(Step, 5);
    EXPECT_EQ(contactsOf(mover).stays, 20);
    EXPECT_EQ(Physics::get().touchingCount(), 0u);
}

TEST(PhysicsTriggers, RestingOverlapStaysEveryStep) {
    engine::testing::World world;
    SceneObject& a = makeBox("a", {0, 0}, true, RigidbodyType2D::Kinematic);
    makeBox("b", {0.5f, 0.5f}, false, std::nullopt);
    world.step(Step, 7);
    EXPECT_EQ(contactsOf(a).enters, 1);
    EXPECT_EQ(contactsOf(a).stays, 7);
    EXPECT_EQ(contactsOf(a).exits, 0);
}

TEST(PhysicsTriggers, WhichPairsMakeContacts) {
    struct Case {
        const char* name;
        std::optional<RigidbodyType2D> bodyA, bodyB;
        bool triggerA, triggerB;
        bool contact;
    };
    const Case cases[] = {
        {"kinematic trigger, static collider", RigidbodyType2D::Kinematic, std::nullopt, true, false, true},
        {"two kinematic triggers", RigidbodyType2D::Kinematic, RigidbodyType2D::Kinematic, true, true, true},
        {"dynamic solid, static trigger", RigidbodyType2D::Dynamic, std::nullopt, false, true, true},
        {"two static triggers", std::nullopt, std::nullopt, true, true, false},
        {"static body, static trigger", RigidbodyType2D::Static, std::nullopt, true, true, false},
        {"two kinematic solids", RigidbodyType2D::Kinematic, RigidbodyType2D::Kinematic, false, false, false},
    };
    for (const Case& c : cases) {
        engine::testing::World world;
        SceneObject& a = makeBox("a", {0, 0}, c.triggerA, c.bodyA);
        SceneObject& b = makeBox("b", {0.3f, 0}, c.triggerB, c.bodyB);
        world.step(Step, 3);
        EXPECT_EQ(contactsOf(a).enters, c.contact ? 1 : 0) << c.name;
        EXPECT_EQ(contactsOf(b).stays, c.contact ? 3 : 0) << c.name;
    }
}

TEST(PhysicsTriggers, LeavingTheWorldEndsTheContact) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> leave;
        bool atOnce;           // false: at the end of the frame, after that frame's step
        bool leaverHearsExit;  // its own components, when they are still there to hear it
    };
    const Case cases[] = {
        {"collider disabled", [](SceneObject& o) { o.getComponent<BoxCollider2D>()->setEnabled(false); },
         true, true},
        {"object deactivated", [](SceneObject& o) { o.setActive(false); }, true, false},
        {"body no longer simulated",
         [](SceneObject& o) { o.getComponent<Rigidbody2D>()->setSimulated(false); }, true, true},
        {"object destroyed", [](SceneObject& o) { Object::destroy(&o); }, false, false},
    };
    for (const Case& c : cases) {
        engine::testing::World world;
        SceneObject& stay = makeBox("stay", {0, 0}, true, std::nullopt);
        SceneObject& leaver = makeBox("leaver", {0.5f, 0}, false, RigidbodyType2D::Kinematic);
        Ref<SceneObject> leaverRef(leaver);
        world.step(Step, 2);
        ASSERT_EQ(contactsOf(stay).enters, 1) << c.name;
        c.leave(leaver);
        EXPECT_EQ(contactsOf(stay).exits, c.atOnce ? 1 : 0) << c.name;
        if (c.atOnce) {
            EXPECT_EQ(contactsOf(leaver).exits, c.leaverHearsExit ? 1 : 0) << c.name;
        }
        world.step(Step, 2);
        EXPECT_EQ(contactsOf(stay).exits, 1) << c.name;
        EXPECT_EQ(contactsOf(stay).stays, c.atOnce ? 2 : 3) << c.name;
        EXPECT_EQ(Physics::get().touchingCount(), 0u) << c.name;
        if (leaverRef) {
            // Back in the world: a fresh contact.
            leaver.setActive(true);
            leaver.getComponent<BoxCollider2D>()->setEnabled(true);
            leaver.getComponent<Rigidbody2D>()->setSimulated(true);
            world.step(Step);
            EXPECT_EQ(contactsOf(stay).enters, 2) << c.name;
        } else {
            EXPECT_EQ(Physics::get().colliderCount(), 1u) << c.name;
        }
    }
}

TEST(PhysicsTriggers, ACallbackThatRemovesTheOtherStopsItsRemainingContacts) {
    engine::testing::World world;
    // A bullet over two targets at once, gone (as pooled bullets go) on its first hit.
    SceneObject& bullet = makeBox("bullet", {0, 0}, true, RigidbodyType2D::Kinematic);
    SceneObject& t1 = makeBox("t1", {-0.3f, 0}, false, std::nullopt);
    SceneObject& t2 = makeBox("t2", {0.3f, 0}, false, std::nullopt);
    contactsOf(t1).whenEnter = [](Collider& c) { c.sceneObject().setActive(false); };
    contactsOf(t2).whenEnter = [](Collider& c) { c.sceneObject().setActive(false); };
    world.step(Step);
    EXPECT_EQ(contactsOf(t1).enters + contactsOf(t2).enters, 1);
    EXPECT_EQ(contactsOf(bullet).stays, 0);
    EXPECT_EQ(contactsOf(t1).exits + contactsOf(t2).exits, 1);  // the one it touched hears it leave
    EXPECT_FALSE(bullet.activeSelf());
}

TEST(PhysicsTriggers, ColliderOnAChildReportsToTheBodysObjectToo) {
    engine::testing::World world;
    SceneObject& ship = SceneObject::create("ship");
    ship.addComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);
    auto& shipContacts = ship.addComponent<Contacts>();
    SceneObject& hull = SceneObject::create("hull", ship.transform());
    hull.transform().setLocalPosition({2, 0, 0});
    hull.addComponent<CircleCollider2D>().setIsTrigger(true);
    auto& hullContacts = hull.addComponent<Contacts>();
    makeBox("rock", {2, 0}, false, std::nullopt);
    EXPECT_EQ(hull.getComponent<CircleCollider2D>()->attachedRigidbody(), ship.getComponent<Rigidbody2D>());
    world.step(Step);
    EXPECT_EQ(hullContacts.enters, 1);
    EXPECT_EQ(shipContacts.enters, 1);
    // The body carries the child: moved away, the contact ends.
    ship.getComponent<Rigidbody2D>()->setVelocity({0, 50});
    world.step(Step, 2);
    EXPECT_EQ(hullContacts.exits, 1);
    EXPECT_NEAR(hull.transform().position().y, 2.0f, 1e-4f);
}

TEST(PhysicsTriggers, DisabledComponentsHearContactsToo) {
    engine::testing::World world;
    SceneObject& a = makeBox("a", {0, 0}, true, RigidbodyType2D::Kinematic);
    makeBox("b", {0.5f, 0}, false, std::nullopt);
    contactsOf(a).setEnabled(false);  // so that a contact can switch behaviour back on
    world.step(Step);
    EXPECT_EQ(contactsOf(a).enters, 1);
}

TEST(PhysicsTriggers, InstantiatedCopiesTakePartOnTheirOwn) {
    engine::testing::World world;
    SceneObject& bullet = makeBox("bullet", {-10, 0}, true, RigidbodyType2D::Kinematic, {0.2f, 0.2f});
    SceneObject& tip = SceneObject::create("tip", bullet.transform());
    tip.transform().setLocalPosition({0, 0.5f, 0});
    auto& tipCircle = tip.addComponent<CircleCollider2D>();
    tipCircle.setRadius(0.1f);
    tipCircle.setIsTrigger(true);
    makeBox("target", {0, 0}, false, std::nullopt, {0.4f, 2});
    std::vector<SceneObject*> copies;
    for (int i = 0; i < 3; ++i) {
        SceneObject& copy = instantiate(bullet);
        copy.transform().setPosition({static_cast<float>(i), 0, 0});  // only the first is over the target
        copies.push_back(&copy);
    }
    EXPECT_EQ(Physics::get().bodyCount(), 4u);
    EXPECT_EQ(Physics::get().colliderCount(), 9u);
    world.step(Step);
    EXPECT_EQ(contactsOf(*copies[0]).enters,
              2);  // its box, and its child's circle (heard by the body's object)
    EXPECT_EQ(contactsOf(*copies[1]).enters, 0);
    EXPECT_EQ(contactsOf(bullet).enters, 0);
    EXPECT_EQ(
        copies[0]->transform().child(0)->sceneObject().getComponent<CircleCollider2D>()->attachedRigidbody(),
        copies[0]->getComponent<Rigidbody2D>());
}

TEST(PhysicsTriggers, LayerMatrixFiltersContacts) {
    engine::testing::World world;
    SceneObject& a = makeBox("a", {0, 0}, true, RigidbodyType2D::Kinematic);
    SceneObject& b = makeBox("b", {0.5f, 0}, false, std::nullopt);
    a.setLayer(8);
    b.setLayer(9);
    Physics& physics = Physics::get();
    physics.ignoreLayerCollision(9, 8);
    EXPECT_TRUE(physics.getIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(physics.getLayerCollisionMask(8).contains(9));
    world.step(Step, 3);
    EXPECT_EQ(contactsOf(a).enters, 0);
    physics.ignoreLayerCollision(8, 9, false);
    world.step(Step);
    EXPECT_EQ(contactsOf(a).enters, 1);
    // Moving an object to an ignored layer ends the contact at the next step.
    physics.setLayerCollisionMask(10, LayerMask::of(10));
    b.setLayer(10);
    world.step(Step);
    EXPECT_EQ(contactsOf(a).exits, 1);
    b.setLayer(9);
    world.step(Step);
    EXPECT_EQ(contactsOf(a).enters, 2);
}

TEST(PhysicsTriggers, AutoSimulationOffFreezesTheWorld) {
    engine::testing::World world;
    SceneObject& mover = makeBox("mover", {-2, 0}, true, RigidbodyType2D::Kinematic);
    makeBox("wall", {0, 0}, false, std::nullopt);
    mover.getComponent<Rigidbody2D>()->setVelocity({10, 0});
    Physics::get().setAutoSimulation(false);
    world.step(Step, 20);
    EXPECT_FLOAT_EQ(mover.transform().position().x, -2.0f);
    EXPECT_EQ(contactsOf(mover).enters, 0);
    Physics::get().setAutoSimulation(true);
    world.step(Step, 10);
    EXPECT_NEAR(mover.transform().position().x, 0.0f, 1e-4f);
    EXPECT_EQ(contactsOf(mover).enters, 1);
}

TEST(PhysicsBodies, VelocityAngularVelocityGravityAndForces) {
    engine::testing::World world;
    auto& drifter = SceneObject::create("drifter").addComponent<Rigidbody2D>();
    drifter.setGravityScale(0);
    drifter.setVelocity({1, 2});
    drifter.setAngularVelocity(90);
    auto& faller = SceneObject::create("faller").addComponent<Rigidbody2D>();
    auto& pushed = SceneObject::create("pushed").addComponent<Rigidbody2D>();
    pushed.setGravityScale(0);
    pushed.setMass(2);
    auto& kicked = SceneObject::create("kicked").addComponent<Rigidbody2D>();
    kicked.setGravityScale(0);
    kicked.setMass(2);
    auto& still = SceneObject::create("still").addComponent<Rigidbody2D>();
    still.setBodyType(RigidbodyType2D::Kinematic);
    still.addForce({100, 0});

    pushed.addForce({10, 0});
    kicked.addForce({1, 0}, ForceMode2D::Impulse);
    world.step(Step);
    EXPECT_NEAR(pushed.velocity().x, 10.0f / 2 * Step, 1e-5f);
    EXPECT_NEAR(kicked.velocity().x, 0.5f, 1e-5f);
    world.step(Step, 49);  // one second in all

    Vector3 p = drifter.transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(drifter.transform().eulerAngles().z, 90.0f, 1e-2f);
    EXPECT_NEAR(drifter.angularVelocity(), 90.0f, 1e-3f);
    EXPECT_NEAR(faller.velocity().y, -9.81f, 1e-3f);
    EXPECT_LT(faller.transform().position().y, -4.5f);
    EXPECT_EQ(still.velocity(), Vector2::zero());
}

TEST(PhysicsBodies, TransformAndBodyFollowEachOther) {
    engine::testing::World world;
    SceneObject& o = SceneObject::create("o");
    auto& rb = o.addComponent<Rigidbody2D>();
    rb.setBodyType(RigidbodyType2D::Kinematic);
    o.addComponent<BoxCollider2D>();
    world.step(Step);
    // Moved by its transform: the body and its collider are there at the next step.
    o.transform().setPosition({5, 5, 3});
    o.transform().setEulerAngles({0, 0, 30});
    world.step(Step);
    EXPECT_TRUE(rayCast({5, 8}, Vector2::down(), 5));
    EXPECT_FALSE(rayCast({0, 3}, Vector2::down(), 5));
    rb.setVelocity({0, -50});
    world.step(Step);
    EXPECT_NEAR(o.transform().position().y, 4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(o.transform().position().z, 3.0f);  // depth is the transform's own
    EXPECT_NEAR(o.transform().eulerAngles().z, 30.0f, 1e-3f);
    // Velocity survives a spell out of the world.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(rb.velocity(), Vector2(0, -50));
}

TEST(PhysicsBodies, ABodyIsWhereItsTransformIsHoweverTheTransformWasMoved) {
    engine::testing::World world;
    SceneObject& holder = SceneObject::create("holder");  // a pool's holder: the bullets' parent
    SceneObject& o = makeBox("o", {0, 0}, true, RigidbodyType2D::Kinematic);
    o.transform().setParent(&holder.transform());
    world.step(Step);
    auto at = [](Vector2 p) { return overlapPoint(p) != nullptr; };
    struct Move {
        const char* what;
        std::function<void()> move;
        Vector2 reach{0, 0};  // a point of the outline, from the object's new position
    };
    // Each move, then the next step: the collider is found only where the object now is.
    const std::vector<Move> moves = {
        {"its own position", [&] { o.transform().setLocalPosition({3, 0, 0}); }},
        {"its parent's position", [&] { holder.transform().setPosition({0, 4, 0}); }},
        {"its parent's turn", [&] { holder.transform().setEulerAngles({0, 0, 90}); }},
        {"its own position under a turned parent", [&] { o.transform().setLocalPosition({0, 2, 0}); }},
        {"its parent's scale", [&] { holder.transform().setLocalScale({2, 2, 1}); }, {0, 0.9f}},
        {"a new parent", [&] { o.transform().setParent(nullptr, false); }},
        // Turned by 45 degrees, its corner reaches further out than an upright box's side.
        {"its own turn and position",
         [&] {
             o.transform().setEulerAngles({0, 0, 45});
             o.transform().setPosition({5, 0, 0});
         },
         {0.65f, 0}},
        {"moved twice before a step",
         [&] {
             o.transform().setPosition({7, 7, 0});
             o.transform().setPosition({-6, 1, 0});
         }},
        {"moved while out of the world",
         [&] {
             o.setActive(false);
             o.transform().setPosition({2, -5, 0});
             o.setActive(true);
         }},
    };
    for (const Move& m : moves) {
        const Vector3 before = o.transform().position();
        m.move();
        world.step(Step);
        const Vector3 now = o.transform().position();
        EXPECT_TRUE(at({now.x, now.y})) << m.what;
        EXPECT_TRUE(at(Vector2{now.x, now.y} + m.reach)) << m.what;
        EXPECT_FALSE(at({before.x, before.y})) << m.what;
    }
    // A step with no move leaves it where it was.
    world.step(Step);
    EXPECT_TRUE(at({2, -5})) << "unmoved";
}

TEST(PhysicsBodies, ABodyAddedOrRemovedLaterTakesOrGivesBackItsColliders) {
    engine::testing::World world;
    SceneObject& a = makeBox("a", {0, 0}, true, std::nullopt);
    makeBox("b", {0.5f, 0}, false, std::nullopt);
    world.step(Step, 2);
    EXPECT_EQ(contactsOf(a).enters, 0);  // two static colliders never meet
    auto& rb = a.addComponent<Rigidbody2D>();
    rb.setBodyType(RigidbodyType2D::Kinematic);
    EXPECT_EQ(a.getComponent<BoxCollider2D>()->attachedRigidbody(), &rb);
    world.step(Step);
    EXPECT_EQ(contactsOf(a).enters, 1);
    rb.setBodyType(RigidbodyType2D::Static);
    world.step(Step);
    EXPECT_EQ(contactsOf(a).exits, 1);
    rb.setBodyType(RigidbodyType2D::Kinematic);
    world.step(Step);
    EXPECT_EQ(contactsOf(a).enters, 2);
    Object::destroy(&rb);
    world.step(Step);  // gone at the end of this frame
    world.step(Step);
    EXPECT_EQ(contactsOf(a).exits, 2);
    EXPECT_EQ(a.getComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    EXPECT_TRUE(a.getComponent<BoxCollider2D>()->inWorld());
    EXPECT_EQ(Physics::get().bodyCount(), 0u);
}

TEST(PhysicsBodies, StaticCollidersFollowTheirTransforms) {
    engine::testing::World world;
    SceneObject& wall = makeBox("wall", {0, 0}, false, std::nullopt);
    wall.transform().setPosition({4, 0, 0});
    EXPECT_EQ(overlapPoint({4, 0}), nullptr);  // queries see the world as the last step left it
    Physics::get().syncTransforms();
    EXPECT_EQ(overlapPoint({4, 0}), wall.getComponent<BoxCollider2D>());
    SceneObject& parent = SceneObject::create("parent");
    wall.transform().setParent(&parent.transform());
    parent.transform().setPosition({0, 3, 0});
    world.step(Step);
    EXPECT_EQ(overlapPoint({4, 3}), wall.getComponent<BoxCollider2D>());
}

TEST(PhysicsBodies, OutlinesFollowTheirScaleAndLooseOnesTheirPlaceAsCollidersComeAndGo) {
    engine::testing::World world;
    // On a body's own object: an outline follows its object's scale there and back, and so does one added
    // while the object was scaled up, once the scale goes back before the next step.
    SceneObject& ship = makeBox("ship", {0, 0}, true, RigidbodyType2D::Kinematic);
    auto* hull = ship.getComponent<BoxCollider2D>();
    world.step(Step);
    EXPECT_EQ(overlapPoint({0.9f, 0}), nullptr);
    ship.transform().setLocalScale({2, 2, 1});
    world.step(Step);
    EXPECT_EQ(overlapPoint({0.9f, 0}), hull);
    ship.transform().setLocalScale({1, 1, 1});
    world.step(Step);
    EXPECT_EQ(overlapPoint({0.9f, 0}), nullptr);
    ship.transform().setLocalScale({3, 3, 1});
    auto& ring = ship.addComponent<CircleCollider2D>();  // built for a scale of 3
    ring.setRadius(0.5f);
    ship.transform().setLocalScale({1, 1, 1});
    world.step(Step);
    EXPECT_EQ(overlapPoint({0, 1.2f}), nullptr);

    // On other objects than their body's, or without one: each follows its own object while the others
    // around it come and go.
    std::vector<SceneObject*> parts;
    for (int i = 0; i < 4; ++i) {
        SceneObject& part = SceneObject::create("part", ship.transform());
        part.transform().setLocalPosition({10.0f + static_cast<float>(i) * 3, 0, 0});
        part.addComponent<CircleCollider2D>().setRadius(0.4f);
        parts.push_back(&part);
    }
    SceneObject& rock = makeBox("rock", {0, 20}, false, std::nullopt);
    world.step(Step);
    parts[0]->setActive(false);
    parts[2]->getComponent<CircleCollider2D>()->setEnabled(false);
    for (SceneObject* part : parts)
        part->transform().setLocalPosition(part->transform().localPosition() + Vector3{0, 5, 0});
    rock.transform().setPosition({0, 30, 0});
    world.step(Step);
    EXPECT_EQ(overlapPoint({10, 5}), nullptr);
    EXPECT_EQ(overlapPoint({13, 5}), parts[1]->getComponent<CircleCollider2D>());
    EXPECT_EQ(overlapPoint({16, 5}), nullptr);
    EXPECT_EQ(overlapPoint({19, 5}), parts[3]->getComponent<CircleCollider2D>());
    EXPECT_EQ(overlapPoint({19, 0}), nullptr);
    EXPECT_EQ(overlapPoint({0, 30}), rock.getComponent<BoxCollider2D>());
    parts[0]->setActive(true);
    parts[3]->transform().setLocalPosition({19, -5, 0});
    world.step(Step);
    EXPECT_EQ(overlapPoint({10, 5}), parts[0]->getComponent<CircleCollider2D>());
    EXPECT_EQ(overlapPoint({19, -5}), parts[3]->getComponent<CircleCollider2D>());
}

TEST(PhysicsBodies, DynamicBodyRestsOnASolidFloor) {
    engine::testing::World world;
    makeBox("floor", {0, -1}, false, std::nullopt, {10, 1});
    SceneObject& crate = makeBox("crate", {0, 1}, false, RigidbodyType2D::Dynamic, {0.5f, 0.5f});
    crate.getComponent<Rigidbody2D>()->setGravityScale(1);
    world.step(Step, 100);
    EXPECT_NEAR(crate.transform().position().y, -0.25f, 0.03f);
    EXPECT_EQ(contactsOf(crate).enters, 0);  // solid contacts are no trigger contacts
}

TEST(PhysicsBodies, SolidOutlinesMovedWhileNothingDynamicStillHoldUpALaterDynamicBody) {
    // Until a dynamic body comes, a moving kinematic floor and a moved static one are plain data to Box2D.
    engine::testing::World world;
    SceneObject& belt = makeBox("belt", {-6, -1}, false, RigidbodyType2D::Kinematic, {4, 1});
    belt.getComponent<Rigidbody2D>()->setVelocity({2, 0});
    SceneObject& ledge = makeBox("ledge", {-8, 4}, false, std::nullopt, {2, 1});
    world.step(Step, 150);  // three seconds: the belt is under x = 0
    belt.getComponent<Rigidbody2D>()->setVelocity({0, 0});
    ledge.transform().setPosition({8, 4, 0});
    SceneObject& onBelt = makeBox("crate", {0, 1}, false, RigidbodyType2D::Dynamic, {0.5f, 0.5f});
    SceneObject& onLedge = makeBox("crate", {8, 6}, false, RigidbodyType2D::Dynamic, {0.5f, 0.5f});
    for (SceneObject* c : {&onBelt, &onLedge}) c->getComponent<Rigidbody2D>()->setGravityScale(1);
    world.step(Step, 100);
    EXPECT_NEAR(onBelt.transform().position().y, -0.25f, 0.03f);
    EXPECT_NEAR(onLedge.transform().position().y, 4.75f, 0.03f);
}

TEST(PhysicsQueries, RayCastHonoursTheLayerMask) {
    engine::testing::World world;
    SceneObject& near = makeBox("near", {2, 0}, false, std::nullopt);
    SceneObject& mid = makeBox("mid", {4, 0}, true, std::nullopt);
    SceneObject& far = makeBox("far", {6, 0}, false, std::nullopt);
    near.setLayer(8);
    mid.setLayer(9);
    far.setLayer(10);

    auto hit = rayCast({0, 0}, {1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->sceneObject(), &near);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit->fraction, 0.015f, 1e-5f);

    struct Case {
        LayerMask mask;
        const char* first;
        std::vector<std::string> all;
    };
    const Case cases[] = {
        {LayerMask::everything(), "near", {"near", "mid", "far"}},
        {~LayerMask::of(8).value, "mid", {"mid", "far"}},  // triggers are hit too
        {LayerMask::of(10), "far", {"far"}},
        {LayerMask::of(11), nullptr, {}},
    };
    for (const Case& c : cases) {
        auto first = rayCast({0, 0}, {1, 0}, 100, c.mask);
        EXPECT_EQ(first ? first->collider->sceneObject().name() : std::string(), c.first ? c.first : "");
        std::vector<std::string> all;
        for (auto& h : rayCastAll({0, 0}, {1, 0}, 100, c.mask))
            all.push_back(h.collider->sceneObject().name());
        EXPECT_EQ(all, c.all);
    }
    EXPECT_FALSE(rayCast({0, 0}, {1, 0}, 1.4f));  // too short
    EXPECT_FALSE(rayCast({0, 0}, {-1, 0}, 100));  // the other way
    EXPECT_FALSE(rayCast({0, 0}, {0, 0}, 100));   // no direction
    EXPECT_FALSE(rayCast({0, 0}, {1, 0}, -5));    // negative length
    EXPECT_TRUE(rayCast({0, 0}, {1, 0}));         // endless by default
}

TEST(PhysicsQueries, ALayerNoQueryAskedForIsFoundWhereItIsNowOnceAQueryAsks) {
    engine::testing::World world;
    // A kinematic trigger moved as data, a concave outline (more than one piece) and a static box on layer
    // 8; a target on layer 9. Only layer 9 is asked for until the end.
    SceneObject& bullet = makeBox("bullet", {0, 0}, true, RigidbodyType2D::Kinematic, {0.2f, 0.2f});
    bullet.getComponent<Rigidbody2D>()->setVelocity({0, 5});
    SceneObject& bent = SceneObject::create("bent");
    bent.transform().setPosition({4, 0});
    auto& outline = bent.addComponent<PolygonCollider2D>();
    const std::vector<Vector2> ell{{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f},
                                   {0, 0.4f},      {0, 0},         {-0.4f, 0}};
    outline.setPoints(ell);
    SceneObject& wall = makeBox("wall", {8, 0}, false, std::nullopt);
    SceneObject& target = makeBox("target", {-4, 0}, false, std::nullopt);
    for (SceneObject* o : {&bullet, &bent, &wall}) o->setLayer(8);
    target.setLayer(9);
    auto names = [](Vector2 from, Vector2 way, LayerMask mask) {
        std::vector<std::string> out;
        for (auto& h : rayCastAll(from, way, 100, mask)) out.push_back(h.collider->sceneObject().name());
        return out;
    };
    using Names = std::vector<std::string>;
    for (int i = 0; i < 10; ++i) {
        world.step(Step);
        EXPECT_EQ(names({-10, 0}, {1, 0}, LayerMask::of(9)), Names{"target"});
    }
    // The outline goes to one piece and back while no query asks for it.
    outline.setPoints({{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}});
    world.step(Step);
    outline.setPoints(ell);
    world.step(Step);
    const float y = bullet.transform().position().y;
    ASSERT_NEAR(y, 12 * Step * 5, 1e-3f);
    EXPECT_EQ(names({-10, y}, {1, 0}, LayerMask::of(8)), Names{"bullet"});
    for (int i = 1; i <= 3; ++i) {  // asked for every step from now on
        world.step(Step);
        const float now = bullet.transform().position().y;
        ASSERT_NEAR(now, y + static_cast<float>(i) * Step * 5, 1e-3f);
        EXPECT_EQ(names({-10, now}, {1, 0}, LayerMask::of(8)), Names{"bullet"});
    }
    // The wall moves once, two steps before its layer is asked for again.
    wall.transform().setPosition({8, 3});
    world.step(Step, 2);
    EXPECT_EQ(names({-10, 3}, {1, 0}, LayerMask::of(8)), Names{"wall"});
    wall.transform().setPosition({8, 0});
    world.step(Step);
    EXPECT_EQ(names({-10, 0}, {1, 0}, LayerMask::of(8)), (Names{"bent", "wall"}));
    EXPECT_EQ(overlapPoint({4.3f, -0.3f}, LayerMask::of(8)), &outline);
    EXPECT_EQ(overlapPoint({4.2f, 0.3f}, LayerMask::of(8)), &outline);
    EXPECT_EQ(overlapPoint({3.8f, 0.2f}, LayerMask::of(8)), nullptr);  // in the notch

    // A layer set since the step: the bullet, moved on since layer 8 was asked for, is found where it is on
    // its new layer at once; the target, asked for on layer 9, moves with its new layer.
    world.step(Step, 10);
    const float later = bullet.transform().position().y;
    bullet.setLayer(9);
    target.setLayer(8);
    target.transform().setPosition({-4, 3});
    EXPECT_EQ(names({-10, later}, {1, 0}, LayerMask::of(9)), Names{"bullet"});
    world.step(Step);
    EXPECT_EQ(names({-10, 3}, {1, 0}, LayerMask::of(8)), Names{"target"});
    EXPECT_EQ(names({-10, 0}, {1, 0}, LayerMask::everything()), (Names{"bent", "wall"}));
    // Taken out of the world before any query asked for it.
    SceneObject& gone = makeBox("gone", {2, 0}, false, std::nullopt);
    gone.setActive(false);
    EXPECT_EQ(names({-10, 0}, {1, 0}, LayerMask::everything()), (Names{"bent", "wall"}));
}

TEST(PhysicsQueries, ParallelRaysAnswerAsEachRayCastAlone) {
    engine::testing::World world;
    // Turned boxes, circles and a concave outline on two layers, met, missed, grazed and started inside.
    Random::setSeed(3);
    for (int i = 0; i < 60; ++i) {
        SceneObject& o = SceneObject::create("o" + std::to_string(i));
        o.transform().setPosition({Random::range(-6.0f, 6.0f), Random::range(-1.0f, 9.0f), 0});
        o.transform().setRotation(Quaternion::euler({0, 0, Random::range(0.0f, 90.0f)}));
        o.setLayer(8 + i % 2);
        if (i % 3 == 0) {
            o.addComponent<CircleCollider2D>().setRadius(Random::range(0.1f, 0.5f));
        } else if (i % 3 == 1) {
            o.addComponent<BoxCollider2D>().setSize({Random::range(0.1f, 0.8f), Random::range(0.1f, 0.8f)});
        } else {
            o.addComponent<PolygonCollider2D>().setPoints(
                {{-0.4f, -0.4f}, {0.4f, -0.4f}, {0, 0}, {0.4f, 0.4f}});
        }
    }
    Physics& physics = Physics::get();
    physics.syncTransforms();
    struct Case {
        Vector2 from, step, direction;
        float distance;
        LayerMask mask;
    };
    const Case cases[] = {
        {{-7, -2}, {0.05f, 0}, {0, 1}, 20, LayerMask::everything()},
        {{-7, -2}, {0.1f, 0}, {0.3f, 1}, 6, LayerMask::of(8)},
        {{-7, 4}, {0, 0.07f}, {1, -0.2f}, 14, LayerMask::of(9)},
        {{6, 10}, {-0.09f, 0}, {0, -3}, 4, LayerMask::everything()},
        {{-7, 0}, {0.1f, 0}, {0, 0}, 20, LayerMask::everything()},  // no direction: nothing
    };
    for (const Case& c : cases) {
        std::vector<Vector2> origins;
        for (int k = 0; k < 200; ++k) origins.push_back(c.from + c.step * static_cast<float>(k));
        std::vector<std::uint8_t> hits(origins.size(), 7);
        physics.rayCastParallel(origins, c.direction, c.distance, c.mask, hits);
        int met = 0;
        for (std::size_t k = 0; k < origins.size(); ++k) {
            const bool alone = physics.rayCast(origins[k], c.direction, c.distance, c.mask).has_value();
            EXPECT_EQ(hits[k], alone ? 1 : 0)
                << "ray " << k << " from " << origins[k].x << ", " << origins[k].y;
            met += alone;
        }
        if (c.direction != Vector2::zero()) {
            EXPECT_GT(met, 0);
            EXPECT_LT(met, 200);
        }
    }
}

TEST(PhysicsQueries, StartingInsideAndPointTests) {
    engine::testing::World world;
    SceneObject& box = makeBox("box", {0, 0}, false, std::nullopt, {2, 2});
    auto hit = rayCast({0.5f, 0}, {0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->sceneObject(), &box);
    EXPECT_FLOAT_EQ(hit->distance, 0);
    EXPECT_NEAR(hit->normal.y, -1.0f, 1e-6f);
    EXPECT_EQ(rayCastAll({0.5f, 0}, {0, 1}, 10).size(), 1u);

    EXPECT_EQ(overlapPoint({0.9f, -0.9f}), box.getComponent<BoxCollider2D>());
    EXPECT_EQ(overlapPoint({1.1f, 0}), nullptr);
    EXPECT_EQ(overlapPoint({0, 0}, LayerMask::of(3)), nullptr);
    box.getComponent<BoxCollider2D>()->setEnabled(false);
    EXPECT_EQ(overlapPoint({0, 0}), nullptr);
    box.getComponent<BoxCollider2D>()->setEnabled(true);
    box.setActive(false);
    EXPECT_FALSE(rayCast({-5, 0}, {1, 0}));
}

TEST(PhysicsQueries, OutlinesFollowSizeOffsetAndScale) {
    engine::testing::World world;
    SceneObject& o = SceneObject::create("o");
    auto& circle = o.addComponent<CircleCollider2D>();
    circle.setOffset({3, 0});
    EXPECT_EQ(overlapPoint({3.4f, 0}), &circle);
    circle.setRadius(0.2f);
    EXPECT_EQ(overlapPoint({3.4f, 0}), nullptr);
    o.transform().setLocalScale({2, 2, 1});  // offset and radius both scale
    world.step(Step);
    EXPECT_EQ(overlapPoint({6.3f, 0}), &circle);
    EXPECT_EQ(overlapPoint({3.4f, 0}), nullptr);

    auto& box = SceneObject::create("b").addComponent<BoxCollider2D>();
    box.setSize({4, 1});
    box.transform().setEulerAngles({0, 0, 90});
    world.step(Step);
    EXPECT_EQ(overlapPoint({0, 1.9f}), &box);
    EXPECT_EQ(overlapPoint({1.9f, 0}), nullptr);
}

TEST(PhysicsQueries, ConcavePolygon) {
    engine::testing::World world;
    auto& poly = SceneObject::create("L").addComponent<PolygonCollider2D>();
    // An L: the square (0,0)-(2,2) without its top-right quarter.
    poly.setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_EQ(overlapPoint({1.5f, 0.5f}), &poly);
    EXPECT_EQ(overlapPoint({0.5f, 1.5f}), &poly);
    EXPECT_EQ(overlapPoint({1.5f, 1.5f}), nullptr);
    auto hit = rayCast({1.5f, 3}, Vector2::down(), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);

    poly.setPoints({{0, 0}, {1, 1}});  // no area: takes no part, says so
    EXPECT_EQ(overlapPoint({0.5f, 0.5f}), nullptr);
}

TEST(PhysicsQueries, SplitConvexPieces) {
    struct Case {
        const char* name;
        std::vector<Vector2> polygon;
        std::size_t pieces;
    };
    std::vector<Vector2> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back({std::cos(i * 3.14159265f / 6), std::sin(i * 3.14159265f / 6)});
    const Case cases[] = {
        {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"repeated and straight corners", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1},
        {"twelve corners", twelve, 2},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4},
        {"a line", {{0, 0}, {1, 1}, {2, 2}}, 0},
        {"two corners", {{0, 0}, {1, 0}}, 0},
    };
    for (const Case& c : cases) {
        auto pieces = splitConvex(c.polygon);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        for (auto& p : pieces) EXPECT_LE(p.size(), 8u) << c.name;
    }
}

TEST(PhysicsLayers, NamesAndMasks) {
    EXPECT_EQ(LayerMask::nameToLayer("Default"), 0);
    LayerMask::setLayerName(8, "Player");
    LayerMask::setLayerName(9, "Enemy");
    EXPECT_EQ(LayerMask::nameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::layerToName(9), "Enemy");
    EXPECT_EQ(LayerMask::nameToLayer("Nobody"), -1);
    EXPECT_EQ(LayerMask::layerToName(40), "");
    LayerMask m = LayerMask::getMask({"Player", "Enemy", "Nobody"});
    EXPECT_EQ(m.value, (1 << 8) | (1 << 9));
    EXPECT_TRUE(m.contains(8));
    EXPECT_FALSE(m.contains(0));
    EXPECT_FALSE(LayerMask::everything().contains(32));
    EXPECT_TRUE(LayerMask::everything().contains(31));
    LayerMask::setLayerName(8, "");
    LayerMask::setLayerName(9, "");
}

// ---- The broad phase at crowd scale --------------------------------------------------------------------

namespace {
/// A row of `count` small static trigger boxes (0.2 wide, 0.5 apart from x = 0) on `layer`; they make the
/// grid's cells small.
std::vector<SceneObject*> crowd(int count, int layer, float y = 0) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = makeBox("b" + std::to_string(i), {0.5f * static_cast<float>(i), y}, true,
                                 std::nullopt, {0.2f, 0.2f});
        o.setLayer(layer);
        out.push_back(&o);
    }
    return out;
}
}  // namespace

TEST(PhysicsBroadPhase, AMoverCrossingACrowdMeetsEachInTurnAndOneThatJumpsStillMeetsWhereItLands) {
    engine::testing::World world;
    auto row = crowd(40, 8);
    // 0.1 wide, 5 units/s: 0.1 per step, from just left of the first box.
    SceneObject& mover = makeBox("mover", {-0.22f, 0}, true, RigidbodyType2D::Kinematic, {0.1f, 0.1f});
    mover.getComponent<Rigidbody2D>()->setVelocity({5, 0});
    world.step(Step, 20);  // x = 1.78
    EXPECT_EQ(contactsOf(mover).log,
              (std::vector<std::string>{"enter b0@1", "exit b0@4", "enter b1@6", "exit b1@9", "enter b2@11",
                                        "exit b2@14", "enter b3@16", "exit b3@19"}));
    EXPECT_EQ(contactsOf(*row[2]).stays, 3);

    // 300 units/s: 6 units in one step, far past many cells, landing on box 20 (x = 10).
    mover.getComponent<Rigidbody2D>()->setVelocity({0, 0});
    mover.transform().setPosition({4.0f, 0});
    world.step(Step);
    contactsOf(mover).log.clear();
    mover.getComponent<Rigidbody2D>()->setVelocity({300, 0});
    world.step(Step);
    EXPECT_EQ(contactsOf(mover).log, (std::vector<std::string>{"enter b20@22", "exit b8@22"}));
    EXPECT_EQ(contactsOf(*row[20]).enters, 1);
}

TEST(PhysicsBroadPhase, OneOfManyPairsDisabledOrDestroyedMidContactEndsAloneAndAtOnce) {
    engine::testing::World world;
    auto row = crowd(30, 8);
    std::vector<SceneObject*> movers;
    for (int i = 0; i < 30; ++i) {
        SceneObject& m = makeBox("m" + std::to_string(i), {0.5f * static_cast<float>(i), 0.05f}, true,
                                 RigidbodyType2D::Kinematic, {0.1f, 0.1f});
        m.setLayer(9);
        movers.push_back(&m);
    }
    world.step(Step, 2);
    EXPECT_EQ(Physics::get().touchingCount(), 30u);
    movers[7]->getComponent<BoxCollider2D>()->setEnabled(false);
    EXPECT_EQ(contactsOf(*row[7]).exits, 1) << "at once";
    Object::destroy(movers[12]);
    world.step(Step);
    EXPECT_EQ(contactsOf(*row[12]).exits, 1);
    EXPECT_EQ(Physics::get().touchingCount(), 28u);
    world.step(Step, 2);
    for (int i = 0; i < 30; ++i) {
        const bool gone = i == 7 || i == 12;
        EXPECT_EQ(contactsOf(*row[i]).enters, 1) << i;
        EXPECT_EQ(contactsOf(*row[i]).exits, gone ? 1 : 0) << i;
        EXPECT_EQ(contactsOf(*row[i]).stays, i == 7 ? 2 : i == 12 ? 3 : 5) << i;
    }
    movers[7]->getComponent<BoxCollider2D>()->setEnabled(true);
    world.step(Step);
    EXPECT_EQ(contactsOf(*row[7]).enters, 2) << "back in: a fresh contact";
}

TEST(PhysicsBroadPhase, TheLayerMatrixDecidesBeforeAnyPairAcrossACrowd) {
    engine::testing::World world;
    Physics& physics = Physics::get();
    physics.ignoreLayerCollision(8, 8);
    // Two overlapping rows of the same layer, all on kinematic bodies: they ignore each other.
    std::vector<SceneObject*> a, b;
    for (int i = 0; i < 20; ++i) {
        for (auto* list : {&a, &b}) {
            SceneObject& o =
                makeBox("k" + std::to_string(i), {0.5f * static_cast<float>(i), list == &a ? 0 : 0.05f}, true,
                        RigidbodyType2D::Kinematic, {0.2f, 0.2f});
            o.setLayer(8);
            list->push_back(&o);
        }
    }
    world.step(Step, 2);
    EXPECT_EQ(physics.touchingCount(), 0u);
    physics.ignoreLayerCollision(8, 8, false);
    world.step(Step);
    EXPECT_EQ(physics.touchingCount(), 20u);
    EXPECT_EQ(contactsOf(*a[3]).enters, 1);
    b[3]->setLayer(9);
    physics.ignoreLayerCollision(8, 9);
    world.step(Step);
    EXPECT_EQ(contactsOf(*a[3]).exits, 1);
    EXPECT_EQ(physics.touchingCount(), 19u);
}

TEST(PhysicsBroadPhase, CrowdsCloseTogetherFarApartOrWithAWideMemberMeetAlike) {
    // The cells are a dense table for a close crowd and hashed for one spread far apart; a member far wider
    // than the rest is met by every query, and strays far from every query are left out of the cells. Each
    // layout: a static crowd, a mover resting on every fifth box and one left of the crowd that only the wide
    // box, or a stray beside it, reaches.
    struct Layout {
        const char* name;
        float gap;
        bool wide;
        bool strays = false;
    };
    for (const Layout& layout :
         {Layout{"close", 0.5f, false}, Layout{"far apart", 5000, false},
          Layout{"with a wide member", 0.5f, true},
          Layout{"with strays far off and one beside the lone mover", 0.5f, false, true}}) {
        SCOPED_TRACE(layout.name);
        engine::testing::World world;
        std::vector<SceneObject*> movers;
        for (int i = 0; i < 40; ++i) {
            SceneObject& o = makeBox("c" + std::to_string(i), {layout.gap * static_cast<float>(i), 0}, true,
                                     std::nullopt, {0.2f, 0.2f});
            o.setLayer(8);
            if (i % 5 == 0) {
                SceneObject& m = makeBox("m" + std::to_string(i), {layout.gap * static_cast<float>(i), 0.05f},
                                         true, RigidbodyType2D::Kinematic, {0.1f, 0.1f});
                m.setLayer(9);
                movers.push_back(&m);
            }
        }
        if (layout.wide) makeBox("wide", {-20, 0}, true, std::nullopt, {30, 0.2f}).setLayer(8);
        if (layout.strays) {
            for (int i = 0; i < 40; ++i)
                makeBox("s" + std::to_string(i), {1e5f + 0.5f * static_cast<float>(i), -7e4f}, true,
                        std::nullopt, {0.2f, 0.2f})
                    .setLayer(8);
            // Its lower corner lies below and left of every mover's.
            makeBox("beside", {-30.12f, -0.05f}, true, std::nullopt, {0.2f, 0.2f}).setLayer(8);
        }
        SceneObject& lone = makeBox("lone", {-30, 0}, true, RigidbodyType2D::Kinematic, {0.1f, 0.1f});
        lone.setLayer(9);
        world.step(Step, 2);
        const bool reached = layout.wide || layout.strays;
        EXPECT_EQ(Physics::get().touchingCount(), 8u + (reached ? 1u : 0u));
        for (std::size_t k = 0; k < movers.size(); ++k) {
            EXPECT_EQ(contactsOf(*movers[k]).log,
                      (std::vector<std::string>{"enter c" + std::to_string(5 * k) + "@1"}));
        }
        EXPECT_EQ(contactsOf(lone).enters, reached ? 1 : 0);
        // Each mover steps onto the next box: one exit and one enter each, nothing else.
        for (SceneObject* m : movers) m->transform().translate({layout.gap, 0});
        world.step(Step);
        for (std::size_t k = 0; k < movers.size(); ++k)
            EXPECT_EQ(contactsOf(*movers[k]).log,
                      (std::vector<std::string>{"enter c" + std::to_string(5 * k) + "@1",
                                                "enter c" + std::to_string(5 * k + 1) + "@3",
                                                "exit c" + std::to_string(5 * k) + "@3"}));
    }
}

TEST(PhysicsBroadPhase, AMoverAtNoNumberMeetsNothingAndHidesNoOtherFromTheCrowd) {
    // The mover between two others in the list is at NaN, and so is a box amid the crowd: they meet nothing,
    // and the search still reaches the crowd on either side.
    engine::testing::World world;
    auto row = crowd(10, 8);
    std::vector<SceneObject*> movers;
    for (float x : {0.0f, 2.0f, 4.5f}) {
        SceneObject& m = makeBox("m" + std::to_string(movers.size()), {x, 0.05f}, true,
                                 RigidbodyType2D::Kinematic, {0.1f, 0.1f});
        m.setLayer(9);
        movers.push_back(&m);
    }
    movers[1]->transform().setPosition({std::numeric_limits<float>::quiet_NaN(), 0.05f, 0});
    row[5]->transform().setPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    world.step(Step, 2);
    EXPECT_EQ(contactsOf(*movers[0]).log, (std::vector<std::string>{"enter b0@1"}));
    EXPECT_TRUE(contactsOf(*movers[1]).log.empty());
    EXPECT_EQ(contactsOf(*movers[2]).log, (std::vector<std::string>{"enter b9@1"}));
    EXPECT_EQ(Physics::get().touchingCount(), 2u);
}

TEST(PhysicsBroadPhase, ACircleMeetsABoxByTheNearestPointOfItsOutlineUprightOrTurned) {
    // A unit box at the origin and a circle of radius 0.5 placed about it: beside an edge, off a corner
    // just out of reach and just within it; the box upright, then turned a quarter turn (the same outline)
    // and an eighth of a turn (its corner now on the x axis, 0.707 out).
    struct Case {
        Vector2 at;
        float boxTurn;
        bool meets;
    };
    const float corner = 0.5f + 0.5f / std::sqrt(2.0f);  // the circle's edge just touches the corner
    for (const Case& c :
         {Case{{0.99f, 0}, 0, true}, Case{{1.01f, 0}, 0, false},
          Case{{corner + 0.01f, corner + 0.01f}, 0, false}, Case{{corner - 0.01f, corner - 0.01f}, 0, true},
          Case{{corner - 0.01f, corner - 0.01f}, 90, true}, Case{{1.19f, 0}, 45, true},
          Case{{1.23f, 0}, 45, false}}) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y << " turned " << c.boxTurn);
        engine::testing::World world;
        SceneObject& box = makeBox("box", {0, 0}, true, std::nullopt);
        box.transform().setRotation(Quaternion::euler(0, 0, c.boxTurn));
        SceneObject& ball = SceneObject::create("ball");
        ball.transform().setPosition(c.at);
        ball.addComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);
        auto& circle = ball.addComponent<CircleCollider2D>();
        circle.setRadius(0.5f);
        circle.setIsTrigger(true);
        world.step(Step, 2);
        EXPECT_EQ(contactsOf(box).enters, c.meets ? 1 : 0);
    }
}

// Kinematic bodies with trigger outlines only are moved outside Box2D; queries, contacts and the transform
// must all see where that motion has put them, and a change of type hands the body back to Box2D in place.
TEST(PhysicsPlainBodies, AKinematicTriggerMovedAsDataIsSeenByRaysAndContactsAtTheEndOfTheStep) {
    engine::testing::World world;
    SceneObject& mover = makeBox("mover", {0, 0}, true, RigidbodyType2D::Kinematic, {0.5f, 0.5f});
    SceneObject& child = SceneObject::create("child", mover.transform());
    child.transform().setLocalPosition({0, 2, 0});
    child.addComponent<CircleCollider2D>().setIsTrigger(true);
    SceneObject& post = makeBox("post", {3, 0}, true, std::nullopt, {0.2f, 0.2f});
    auto& rb = *mover.getComponent<Rigidbody2D>();
    rb.setVelocity({10, 0});  // 0.2 units per step
    rb.setAngularVelocity(0);

    world.step(Step, 5);  // x = 1
    EXPECT_NEAR(mover.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(child.transform().position().x, 1.0f, 1e-4f);
    auto hit = rayCast({1, -5}, Vector2::up(), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->sceneObject(), &mover);
    auto high = rayCast({1, 5}, Vector2::down(), 2.9f);
    ASSERT_TRUE(high);
    EXPECT_EQ(&high->collider->sceneObject(), &child);
    EXPECT_FALSE(rayCast({0, -5}, Vector2::up(), 10));

    // x = 2.6 after step 13: the box's edge at 2.85 reaches the post (2.9) one step later.
    world.step(Step, 8);
    EXPECT_EQ(contactsOf(post).enters, 0);
    world.step(Step);
    EXPECT_EQ(contactsOf(post).log, (std::vector<std::string>{"enter mover@14"}));
    EXPECT_EQ(contactsOf(mover).log, (std::vector<std::string>{"enter post@14"}));

    // Turning as data too.
    rb.setVelocity({0, 0});
    rb.setAngularVelocity(90);
    world.step(Step, 50);
    EXPECT_NEAR(mover.transform().eulerAngles().z, 90.0f, 1e-2f);
    EXPECT_NEAR(child.transform().position().x, 2.8f - 2.0f, 1e-3f);
    auto turned = rayCast({0.8f, 5}, Vector2::down(), 5);
    ASSERT_TRUE(turned);
    EXPECT_EQ(&turned->collider->sceneObject(), &child);
}

TEST(PhysicsPlainBodies, SwitchingTypeOrAddingASolidOutlineCarriesOnFromWhereTheBodyIs) {
    engine::testing::World world;
    SceneObject& o = makeBox("o", {0, 0}, true, RigidbodyType2D::Kinematic);
    auto& rb = *o.getComponent<Rigidbody2D>();
    rb.setVelocity({5, 0});
    world.step(Step, 10);  // x = 1
    EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-4f);

    // Dynamic: Box2D moves it on from x = 1 with the same velocity, now under gravity.
    rb.setGravityScale(1);
    rb.setBodyType(RigidbodyType2D::Dynamic);
    EXPECT_EQ(rb.velocity(), Vector2(5, 0));
    world.step(Step, 10);
    EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-3f);
    EXPECT_LT(o.transform().position().y, -0.1f);
    EXPECT_TRUE(rayCast({2, 5}, Vector2::down(), 10));

    // Static: stays put, velocity gone.
    rb.setBodyType(RigidbodyType2D::Static);
    const Vector3 at = o.transform().position();
    world.step(Step, 5);
    EXPECT_EQ(o.transform().position(), at);
    EXPECT_EQ(rb.velocity(), Vector2::zero());

    // Kinematic again, then a solid outline joins: it goes on moving without a jump.
    rb.setBodyType(RigidbodyType2D::Kinematic);
    rb.setVelocity({0, 5});
    world.step(Step, 10);
    EXPECT_NEAR(o.transform().position().y, at.y + 1.0f, 1e-3f);
    SceneObject& solid = SceneObject::create("solid", o.transform());
    solid.addComponent<CircleCollider2D>();
    world.step(Step, 10);
    EXPECT_NEAR(o.transform().position().x, at.x, 1e-3f);
    EXPECT_NEAR(o.transform().position().y, at.y + 2.0f, 1e-3f);
    // And back to data when it goes.
    Object::destroyImmediate(&solid);
    world.step(Step, 10);
    EXPECT_NEAR(o.transform().position().y, at.y + 3.0f, 1e-3f);
    EXPECT_TRUE(rayCast({at.x, at.y + 10}, Vector2::down(), 10));
}

TEST(PhysicsPlainBodies, AComponentAddedToAQuietColliderHearsItsNextContacts) {
    engine::testing::World world;
    SceneObject& mover = SceneObject::create("mover");
    auto& rb = mover.addComponent<Rigidbody2D>();
    rb.setBodyType(RigidbodyType2D::Kinematic);
    rb.setVelocity({10, 0});  // 0.2 units per step
    auto& box = mover.addComponent<BoxCollider2D>();
    box.setSize({0.5f, 0.5f});
    box.setIsTrigger(true);
    makeBox("first", {1, 0}, false, std::nullopt, {0.2f, 0.2f});
    makeBox("second", {4, 0}, false, std::nullopt, {0.2f, 0.2f});

    world.step(Step, 10);  // x = 2: past the first, which nothing on the mover heard
    auto& late = mover.addComponent<Contacts>();
    world.step(Step, 10);  // x = 4: on the second
    EXPECT_EQ(late.log, (std::vector<std::string>{"enter second@19"}));
    EXPECT_GT(late.stays, 0);
}

TEST(PhysicsPlainBodies, AComponentThatReplacesAnotherOnAQuietColliderHearsItsNextContacts) {
    engine::testing::World world;
    SceneObject& mover = makeBox("mover", {0, 0}, true, RigidbodyType2D::Kinematic, {0.5f, 0.5f});
    mover.getComponent<Rigidbody2D>()->setVelocity({10, 0});  // 0.2 units per step
    struct Quiet : Component {};
    Object::destroyImmediate(&contactsOf(mover));
    auto& quiet = mover.addComponent<Quiet>();
    makeBox("first", {1, 0}, false, std::nullopt, {0.2f, 0.2f});
    makeBox("second", {4, 0}, false, std::nullopt, {0.2f, 0.2f});

    world.step(Step, 10);  // x = 2: past the first, which nothing on the mover heard
    // As many components as before, one of them new.
    const std::size_t before = mover.components().size();
    Object::destroyImmediate(&quiet);
    auto& late = mover.addComponent<Contacts>();
    ASSERT_EQ(mover.components().size(), before);
    world.step(Step, 10);  // x = 4: on the second
    EXPECT_EQ(late.log, (std::vector<std::string>{"enter second@19"}));
    EXPECT_GT(late.stays, 0);
}

// ---- Pooled bodies that leave and come back ----------------------------------------------------------

TEST(PhysicsPooledBodies, BulletsRelaunchedIntoReusedSlotsMeetAfreshAndAnExitThatTakesAnotherOutEndsBoth) {
    engine::testing::World world;
    // Bullet a: a body with its own box and a circle on a child; bullet b: a body with a lone box.
    SceneObject& a = makeBox("a", {0, 0}, true, RigidbodyType2D::Kinematic, {0.4f, 0.4f});
    SceneObject& tip = SceneObject::create("tip");
    tip.transform().setParent(&a.transform());
    tip.transform().setLocalPosition({0, 1, 0});
    auto& circle = tip.addComponent<CircleCollider2D>();
    circle.setRadius(0.2f);
    circle.setIsTrigger(true);
    SceneObject& b = makeBox("b", {3, 0}, true, RigidbodyType2D::Kinematic, {0.4f, 0.4f});
    SceneObject& low = makeBox("low", {0, 0}, false, std::nullopt, {0.3f, 0.3f});
    SceneObject& high = makeBox("high", {0, 1}, false, std::nullopt, {0.3f, 0.3f});
    SceneObject& far = makeBox("far", {3, 0}, false, std::nullopt, {0.3f, 0.3f});
    // The high target's exit takes bullet b out while bullet a is on its way out.
    struct OnExit : Component {
        std::function<void()> then;
        void onTriggerExit(Collider&) override {
            if (then) then();
        }
    };
    high.addComponent<OnExit>().then = [&b] { b.setActive(false); };

    for (int life = 1; life <= 3; ++life) {
        SCOPED_TRACE(life);
        world.step(Step);
        EXPECT_EQ(contactsOf(low).enters, life);
        EXPECT_EQ(contactsOf(high).enters, life);
        EXPECT_EQ(contactsOf(far).enters, life);
        EXPECT_EQ(Physics::get().touchingCount(), 3u);
        a.setActive(false);
        EXPECT_EQ(contactsOf(low).exits, life);
        EXPECT_EQ(contactsOf(high).exits, life);
        EXPECT_EQ(contactsOf(far).exits, life) << "b went out from inside a's exits";
        EXPECT_FALSE(b.activeSelf());
        EXPECT_EQ(Physics::get().touchingCount(), 0u);
        EXPECT_EQ(Physics::get().bodyCount(), 0u);
        EXPECT_EQ(Physics::get().colliderCount(), 3u);
        world.step(Step);
        // Back in the other order, so that each takes slots the other had, with outlines of another shape.
        b.setActive(true);
        a.setActive(true);
        EXPECT_EQ(Physics::get().overlapPoint({0, 1.18f}), &circle);
        EXPECT_EQ(Physics::get().overlapPoint({3.18f, 0}), b.getComponent<BoxCollider2D>());
    }
    world.step(Step);
    EXPECT_EQ(contactsOf(far).enters, 4);
    EXPECT_EQ(contactsOf(far).exits, 3);
}
