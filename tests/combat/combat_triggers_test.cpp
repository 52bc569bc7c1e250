// Trigger components meeting real colliders in the real physics world, stepped through real frames.
#include "combat/combat_triggers.h"

#include <gtest/gtest.h>

#include "combat/combat_support.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

using namespace VexaEngine::Space;
using combat_test::Field;
using combat_test::Frame;

namespace {
constexpr int BulletLayer = 10, BorderLayer = 12;

// The body is kinematic and its collider a trigger, so it stays where setPosition puts it and can
// overlap a wall without being pushed out.
engine::SceneObject& mover(const char* name, engine::Vector3 at) {
    auto& o = engine::SceneObject::create(name);
    o.setLayer(BulletLayer);
    o.transform().setPosition(at);
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    o.addComponent<engine::CircleCollider2D>().setRadius(0.2f);
    o.getComponent<engine::CircleCollider2D>()->setIsTrigger(true);
    return o;
}

engine::SceneObject& wall(const char* name, engine::Vector3 at, int layer = BorderLayer) {
    auto& o = engine::SceneObject::create(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider2D>().setSize({1, 1});
    return o;
}

// Moves the object onto `to` and off again (two frames each way).
void touch(Field& f, engine::SceneObject& o, engine::Vector3 to) {
    // Two frames at each place let a physics step see both the arrival and the departure. If the
    // departure were missed, the next touch would not count as a new contact.
    const engine::Vector3 back = o.transform().position();
    o.transform().setPosition(to);
    f.world.step(Frame, 2);
    o.transform().setPosition(back);
    f.world.step(Frame, 2);
}

// The two templates name each other's type, so Zone has to be declared before Element is defined.
struct Zone;
struct Element : BaseElementEnviroment<Zone, Element> {};
struct Zone : BaseEnviroment<Element, Zone> {};
}  // namespace

// The count is the number of border contacts survived: with 0 the first contact switches the
// bullet off, with 2 the third does. The counter then runs 2, 1, 0, -1, which is why it ends at -1
// in both runs.
TEST(DisableWhenTrigger, SwitchesOffAtTheContactAfterItsCountOnceInsideTheField) {
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        Field f;
        auto& border = wall("Border", {3, 0, 0});
        wall("Scenery", {-3, 0, 0}, 3);
        wall("Top", {0, 12, 0});
        auto& b = mover("Bullet", {0, 12, 0});  // spawned above the field, on a border
        // Kept off while the part is set up, so that it is first enabled with its mask and count
        // in place.
        b.setActive(false);
        auto& d = b.addComponent<DisableWhenTrigger>();
        d.mask = engine::LayerMask::of(BorderLayer);
        d._countTriggerBoder = count;
        b.setActive(true);
        f.world.step(Frame);
        // The bullet overlaps the top border here, but contacts do not count until it has been
        // inside the field.
        EXPECT_FALSE(d.active);
        b.transform().setPosition({0, 0, 0});
        f.world.step(Frame, 2);
        EXPECT_TRUE(d.active);
        touch(f, b, {-3, 0, 0});  // another layer: not a border
        for (int i = 0; i < count; ++i) {
            touch(f, b, border.transform().position());
            EXPECT_TRUE(b.activeSelf());
        }
        touch(f, b, border.transform().position());
        EXPECT_FALSE(b.activeSelf());
        EXPECT_EQ(d.countTriggerBoder, -1);
        d.onRespawn();
        EXPECT_EQ(d.countTriggerBoder, count);
    }
}

// By default the whole object is switched off. With destoryObject set, the component is removed
// instead and its object stays active, so a second touch changes nothing.
TEST(DestroyWhenCollision, SwitchesItsObjectOffOrRemovesItselfOnce) {
    Field f;
    wall("Rock", {2, 0, 0});
    auto& a = mover("A", {0, 0, 0});
    a.addComponent<DestroyWhenCollision>();
    touch(f, a, {2, 0, 0});
    EXPECT_FALSE(a.activeSelf());
    auto& b = mover("B", {0, 0, 0});
    b.addComponent<DestroyWhenCollision>().destoryObject = true;
    touch(f, b, {2, 0, 0});
    EXPECT_TRUE(b.activeSelf());
    EXPECT_EQ(b.getComponent<DestroyWhenCollision>(), nullptr);
    touch(f, b, {2, 0, 0});
    EXPECT_TRUE(b.activeSelf());
}

// Sign-up happens when the element is enabled, and reaches the zones active at that moment. Zone B
// therefore learns of the element only after it is switched off and on again.
TEST(BaseEnviroment, ElementsSignUpWithTheZonesActiveWhenTheyAreEnabled) {
    Field f;
    auto& z1 = f.world.add<Zone>("Zone A");
    auto& e = f.world.add<Element>("Element");
    auto& z2 = f.world.add<Zone>("Zone B");  // made later: does not know the element
    EXPECT_EQ(z1.elements.size(), 1u);
    EXPECT_TRUE(z2.elements.empty());
    e.sceneObject().setActive(false);
    EXPECT_TRUE(z1.elements.empty());
    e.sceneObject().setActive(true);
    EXPECT_EQ(z1.elements.size(), 1u);
    EXPECT_EQ(z2.elements.size(), 1u);
    // Registering does not filter duplicates: the list goes from one entry to two, and back to
    // one.
    z1.registerElement(&e);  // a second entry, and one unregister takes one
    z1.unregisterElement(&e);
    EXPECT_EQ(z1.elements.size(), 1u);
    z2.sceneObject().setActive(false);
    EXPECT_EQ(Zone::activeZones().size(), 1u);
}
