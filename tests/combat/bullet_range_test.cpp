/*
 * Runs the built shooting range for a while, checks that a volley of the fan flies as one level
 * front, then waits for at least two targets to lose health and saves a screenshot.
 */
#include "combat/bullet_range.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/health.h"
#include "combat/projectile.h"
#include "combat/projectile_modules.h"
#include "core/object_pooler.h"
#include "engine/object/find.h"
#include "engine/render/graphics.h"
#include "support/world.h"

using namespace VexaEngine::Space;

TEST(BulletRange, TheFanKeepsALevelFrontAndTheTargetsAreHit) {
    // The pool manager is shared beyond this test, so it is emptied before the world is made and
    // again at the end.
    ObjectPooler::poolManager.clear();
    engine::testing::World world;
    auto& g = engine::Graphics::offscreen(world.runtime(), 270, 480);
    buildBulletRange(world.scene());
    world.step(1.0f / 60, 110);

    // The fan's bullets of one volley share one height.
    std::vector<float> heights;
    for (auto* m : engine::findObjectsOfType<TriangleMovement>())
        if (m->sceneObject().activeInHierarchy()) heights.push_back(m->transform().position().y);
    ASSERT_GE(heights.size(), 7u);
    int level = 0;
    for (float h : heights)
        for (float k : heights)
            if (std::abs(h - k) < 1e-3f) ++level;
    // Every ordered pair counts, each bullet with itself included, so seven bullets at one height
    // already give 49.
    EXPECT_GE(level, 7 * 7);

    // The first volley reaches the row: the struck targets flash.
    auto hits = [] {
        int n = 0;
        for (Health* h : engine::findObjectsOfType<Health>())
            if (h->sceneObject().name() == "Target" && h->currentHealth < h->MaxiumHealth) ++n;
        return n;
    };
    // Stops at the second hit, or gives up after 60 more frames.
    for (int f = 0; f < 60 && hits() < 2; ++f) world.step(1.0f / 60);
    EXPECT_GE(hits(), 2);
    g.saveScreenshot(::testing::TempDir() + "bullet_range.png");
    ObjectPooler::poolManager.clear();
}
