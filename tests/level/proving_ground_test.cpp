#include "level/proving_ground.h"

#include <gtest/gtest.h>

#include "combat/character.h"
#include "combat/health.h"
#include "core/object_pooler.h"
#include "engine/object/find.h"
#include "engine/render/graphics.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {
constexpr float Frame = 1.0f / 60;

// The screen pixel at a world point: 480 pixels span the field's 19.2 units, centred on the camera.
engine::Color32 pixelAt(engine::Graphics& g, engine::Vector3 p) {
    return g.readPixel(static_cast<int>(135 + p.x * 25), static_cast<int>(240 + p.y * 25));
}

Health* firstNamed(const char* name) {
    for (Health* h : engine::findObjectsOfType<Health>())
        if (h->sceneObject().name() == name) return h;
    return nullptr;
}
}  // namespace

TEST(ProvingGround, AStruckEnemyFlashesForATenthOfASecond) {
    ObjectPooler::poolManager.clear();
    engine::testing::World world;
    auto& g = engine::Graphics::offscreen(world.runtime(), 270, 480);
    buildProvingGround(world.scene());
    engine::SceneObject::find("Player")->getComponent<ProvingGun>()->setEnabled(false);
    world.step(Frame, 30);
    Health* enemy = firstNamed("Small");
    ASSERT_NE(enemy, nullptr);
    const engine::Vector3 at = enemy->transform().position();
    const engine::Color32 before = pixelAt(g, at);
    EXPECT_GT(before.r, 150);  // a red ship
    EXPECT_LT(before.g, 100);

    enemy->Damage(30, engine::SceneObject::find("Player"), 0, 0, true);
    world.step(Frame);
    const engine::Color32 flashed = pixelAt(g, enemy->transform().position());
    g.saveScreenshot(::testing::TempDir() + "proving_ground_flash.png");
    EXPECT_GT(flashed.g, before.g + 40);  // toward white
    EXPECT_GT(flashed.b, before.b + 40);

    world.step(Frame, 7);
    const engine::Color32 after = pixelAt(g, enemy->transform().position());
    g.saveScreenshot(::testing::TempDir() + "proving_ground_after.png");
    EXPECT_NEAR(after.g, before.g, 8);
    EXPECT_NEAR(after.b, before.b, 8);
    EXPECT_EQ(enemy->currentHealth, 200 - 29);  // defence 50
    ObjectPooler::poolManager.clear();
}
