/*
 * Compares the ray cast that fills a caller's buffer with the one that returns its own list: same
 * number of hits, same order, same distances. Scenes are built from named boxes on chosen layers,
 * and the names of the hits serve as the expected results. The last test keeps casting while
 * colliders move, change size or layer, and come and go, often without a step in between, so that
 * results kept from an earlier cast would show up as a difference.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "support/world.h"

using namespace engine;

namespace {

// Makes a box centred on the given place. With the default size, one at x 3 spans 2.5 to 3.5,
// which is how the distances in the tests below are worked out.
SceneObject& box(const std::string& name, Vector2 at, int layer, Vector2 size = {1, 1}) {
    auto& o = SceneObject::create(name);
    o.setLayer(layer);
    o.transform().setPosition({at.x, at.y, 0});
    o.addComponent<BoxCollider2D>().setSize(size);
    return o;
}

// Follows the collider pointer of each hit, so callers must pass just the filled part of a buffer,
// as {buffer.data(), n}.
std::vector<std::string> names(std::span<const RayHit> hits) {
    std::vector<std::string> out;
    for (const RayHit& h : hits) out.push_back(h.collider->sceneObject().name());
    return out;
}

}  // namespace

TEST(RayCastAllInto, AgreesWithTheAllocatingCastForEveryMask) {
    engine::testing::World world;
    // Spans x -1 to 1, so the rays from x 0.5 start inside it.
    box("inside", {0, 0}, 8, {2, 2});
    box("near", {3, 0}, 9);
    box("mid", {5, 0}, 10);
    box("far", {7, 0}, 9);
    // Spans y 2.5 to 3.5, clear of the rays along y 0.
    box("off", {5, 3}, 9);
    world.step();
    std::array<RayHit, 8> buffer;
    for (LayerMask mask : {LayerMask::everything(), LayerMask::of(9), LayerMask::of(10), LayerMask::of(11),
                           LayerMask(LayerMask::of(8).value | LayerMask::of(10).value)}) {
        SCOPED_TRACE(mask.value);
        const std::size_t n = rayCastAllInto({0.5f, 0}, {1, 0}, 100, mask, buffer);
        const auto all = rayCastAll({0.5f, 0}, {1, 0}, 100, mask);
        ASSERT_EQ(n, all.size());
        EXPECT_EQ(names({buffer.data(), n}), names(all));
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(buffer[i].distance, all[i].distance);
            EXPECT_FLOAT_EQ(buffer[i].point.x, all[i].point.x);
            EXPECT_FLOAT_EQ(buffer[i].normal.x, all[i].normal.x);
        }
    }
    // The ray ends at x 3.5. It starts in the first box and meets near at 2.5, while mid begins at
    // 4.5.
    EXPECT_EQ(rayCastAllInto({0.5f, 0}, {1, 0}, 3, LayerMask::everything(), buffer),
              2u);  // too short for mid
    EXPECT_EQ(rayCastAllInto({0.5f, 0}, {0, 0}, 3, LayerMask::everything(), buffer), 0u);
}

TEST(RayCastAllInto, AFullBufferKeepsTheNearestAndALayerSetSinceTheStepCounts) {
    engine::testing::World world;
    // Made from the farthest, b6 at x 12, to the nearest, b1 at x 2, so that the order of creation
    // can't pass for the order by distance.
    for (int i = 6; i >= 1; --i) box("b" + std::to_string(i), {2.0f * static_cast<float>(i), 0}, 9);
    world.step();
    std::array<RayHit, 3> three;
    ASSERT_EQ(rayCastAllInto({0, 0}, {1, 0}, 100, LayerMask::of(9), three), 3u);
    EXPECT_EQ(names(three), (std::vector<std::string>{"b1", "b2", "b3"}));

    SceneObject::find("b2")->setLayer(10);  // no step since: the cast still reads the new layer
    ASSERT_EQ(rayCastAllInto({0, 0}, {1, 0}, 100, LayerMask::of(9), three), 3u);
    EXPECT_EQ(names(three), (std::vector<std::string>{"b1", "b3", "b4"}));
    ASSERT_EQ(rayCastAllInto({0, 0}, {1, 0}, 100, LayerMask::of(10), three), 1u);
    EXPECT_EQ(names({three.data(), 1}), (std::vector<std::string>{"b2"}));
}

TEST(RayCastAllInto, AMaskOfFewCollidersAmongManyFollowsEveryChangeOfTheWorld) {
    engine::testing::World world;
    // Enough colliders of another layer that the mask's few are cast on their own.
    for (int i = 0; i < 60; ++i) {
        auto& o = SceneObject::create("bullet");
        o.setLayer(12);
        // Ten columns from x -1.5 to 1.2 and, by integer division, six rows from y 0 to 2.5.
        o.transform().setPosition(
            {0.3f * static_cast<float>(i % 10) - 1.5f, 0.5f * static_cast<float>(i / 10), 0});
        o.addComponent<CircleCollider2D>().setRadius(0.1f);
    }
    SceneObject& a = box("a", {0, 2}, 9);
    SceneObject& b = box("b", {0.2f, 5}, 9, {2, 1});
    box("c", {3, 4}, 9);
    world.step(0.05f);
    std::array<RayHit, 16> buffer;
    // A failed ASSERT inside the lambda leaves the lambda alone; the test goes on with its next
    // change of the world.
    auto same = [&](Vector2 from, Vector2 way, const char* when) {
        SCOPED_TRACE(when);
        for (LayerMask mask : {LayerMask::of(9), LayerMask::everything()}) {
            const std::size_t n = rayCastAllInto(from, way, 20, mask, buffer);
            const auto all = rayCastAll(from, way, 20, mask);
            ASSERT_EQ(n, all.size());
            EXPECT_EQ(names({buffer.data(), n}), names(all));
            for (std::size_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(buffer[i].distance, all[i].distance);
        }
    };
    same({0, -1}, {0, 1}, "standing");
    same({0, 2}, {0, 1}, "starting inside a");
    same({-2, 4}, {1, 0}, "across b and c");
    // At x 0 the ray meets a at y 1.5 and b at y 4.5; c starts at x 2.5.
    EXPECT_EQ(rayCastAllInto({0, -1}, {0, 1}, 20, LayerMask::of(9), buffer), 2u);

    a.transform().setPosition({3, 1});  // seen once stepped
    world.step(0.05f);
    same({0, -1}, {0, 1}, "a moved away");
    same({3, -1}, {0, 1}, "a moved under c");
    // Now spans x 0.1 to 0.3, so the ray at x 0.5 passes it, though the outline of the last step
    // would still be hit.
    b.getComponent<BoxCollider2D>()->setSize({0.2f, 1});  // a new outline, no step
    same({0.5f, -1}, {0, 1}, "b narrowed");
    // Now spans x -1.8 to 2.2. The ray at x 1.5 lies outside the stepped outline, which ended at
    // 1.2.
    b.getComponent<BoxCollider2D>()->setSize({4, 1});
    same({1.5f, -1}, {0, 1}, "b widened again before the step");
    b.setActive(false);
    same({0, -1}, {0, 1}, "b gone");
    SceneObject& d = box("d", {0, 8}, 9);
    same({0, -1}, {0, 1}, "d came");
    d.setLayer(12);
    same({0, -1}, {0, 1}, "d left the layer");

    // Bullets spent and fired again on their own layer, between casts; then a collider of the mask, its
    // layer set long before, takes a spent bullet's place in the world.
    SceneObject& e = box("e", {0, 10}, 9);
    e.setActive(false);
    SceneObject* bullet = SceneObject::find("bullet");
    bullet->setActive(false);
    same({0, -1}, {0, 1}, "a bullet spent");
    bullet->setActive(true);
    same({0, -1}, {0, 1}, "the bullet fired again");
    bullet->setActive(false);
    e.setActive(true);
    same({0, -1}, {0, 1}, "e came where the bullet was");
    // Of the mask's layer just e is left on this line: a and c stand at x 3, b is inactive and d
    // is on layer 12.
    ASSERT_EQ(rayCastAllInto({0, -1}, {0, 1}, 20, LayerMask::of(9), buffer), 1u);
    EXPECT_EQ(buffer[0].collider->sceneObject().name(), "e");
}
