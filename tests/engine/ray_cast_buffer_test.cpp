#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "support/world.h"

using namespace engine;

namespace {

SceneObject& box(const std::string& name, Vector2 at, int layer, Vector2 size = {1, 1}) {
    auto& o = SceneObject::create(name);
    o.setLayer(layer);
    o.transform().setPosition({at.x, at.y, 0});
    o.addComponent<BoxCollider2D>().setSize(size);
    return o;
}

std::vector<std::string> names(std::span<const RayHit> hits) {
    std::vector<std::string> out;
    for (const RayHit& h : hits) out.push_back(h.collider->sceneObject().name());
    return out;
}

}  // namespace

TEST(RayCastAllInto, AgreesWithTheAllocatingCastForEveryMask) {
    engine::testing::World world;
    box("inside", {0, 0}, 8, {2, 2});
    box("near", {3, 0}, 9);
    box("mid", {5, 0}, 10);
    box("far", {7, 0}, 9);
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
    EXPECT_EQ(rayCastAllInto({0.5f, 0}, {1, 0}, 3, LayerMask::everything(), buffer),
              2u);  // too short for mid
    EXPECT_EQ(rayCastAllInto({0.5f, 0}, {0, 0}, 3, LayerMask::everything(), buffer), 0u);
}

TEST(RayCastAllInto, AFullBufferKeepsTheNearestAndALayerSetSinceTheStepCounts) {
    engine::testing::World world;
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
