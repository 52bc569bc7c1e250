/*
 * Checks that boxes normalise their corners and grow to enclose points and other boxes, and that a
 * sprite's box follows from its pixel size, scale and pivot.
 */
#include "engine/util/bounds.h"

#include <gtest/gtest.h>

#include "engine/render/sprite.h"

using engine::Bounds;
using engine::Vector3;

TEST(Bounds, CentreExtentsCornersAndGrowth) {
    Bounds b({1, 2, 0}, {4, -2, 0});  // a negative size counts as its size
    EXPECT_EQ(b.extents, Vector3(2, 1, 0));
    EXPECT_EQ(b.size(), Vector3(4, 2, 0));
    EXPECT_EQ(b.min(), Vector3(-1, 1, 0));
    EXPECT_EQ(b.max(), Vector3(3, 3, 0));
    EXPECT_EQ(Bounds::minMax({3, 3, 0}, {-1, 1, 0}), b);  // corners in either order

    b.encapsulate(Vector3{0, 2, 0});  // already inside: unchanged
    EXPECT_EQ(b, Bounds::minMax({-1, 1, 0}, {3, 3, 0}));
    b.encapsulate(Vector3{5, -1, 2});
    EXPECT_EQ(b, Bounds::minMax({-1, -1, 0}, {5, 3, 2}));
    // This box reaches from (-4, -1, -1) to (-2, 1, 1), so the lower x and z move and the upper
    // corner stays.
    b.encapsulate(Bounds({-3, 0, 0}, {2, 2, 2}));
    EXPECT_EQ(b, Bounds::minMax({-4, -1, -1}, {5, 3, 2}));

    Bounds empty;
    EXPECT_EQ(empty.center, Vector3::zero());
    EXPECT_EQ(empty.size(), Vector3::zero());
}

TEST(Bounds, ASpriteCoversItsSizeAboutItsPivot) {
    auto texture = std::make_shared<engine::Texture>(64, 64);
    struct Case {
        engine::Vector2 pivot;
        Vector3 center;
    } cases[] = {{{0.5f, 0.5f}, {0, 0, 0}}, {{0, 0}, {0.2f, 0.1f, 0}}, {{1, 0.25f}, {-0.2f, 0.05f, 0}}};
    for (auto c : cases) {
        // 40 by 20 pixels at 100 per unit measure 0.4 by 0.2. The centre lies at (0.5 - pivot)
        // times the size: pivot (1, 0.25) gives (-0.2, 0.05).
        engine::Sprite sprite(texture, engine::Rect{8, 8, 40, 20}, c.pivot, 100);
        Bounds b = sprite.bounds();
        EXPECT_NEAR(b.center.x, c.center.x, 1e-6f);
        EXPECT_NEAR(b.center.y, c.center.y, 1e-6f);
        EXPECT_EQ(b.center.z, 0);
        EXPECT_NEAR(b.size().x, 0.4f, 1e-6f);
        EXPECT_NEAR(b.size().y, 0.2f, 1e-6f);
        EXPECT_EQ(b.size().z, 0);
    }
}
