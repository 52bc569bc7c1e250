#include "level/proving_ground.h"

#include <gtest/gtest.h>

#include "combat/character.h"
#include "combat/health.h"
#include "core/object_pooler.h"
#include "engine/object/find.h"
#include "engine/render/graphics.h"
#include "engine/util/random.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {
constexpr float Frame = 1.0f / 60;

// Mean brightness (0..255) of the screen around a world point: 480 pixels span the field's 19.2 units.
float brightnessAround(engine::Graphics& g, engine::Vector3 p) {
    const int cx = static_cast<int>(135 + p.x * 25), cy = static_cast<int>(240 + p.y * 25);
    float sum = 0;
    int n = 0;
    for (int y = cy - 8; y <= cy + 8; ++y)
        for (int x = cx - 8; x <= cx + 8; ++x, ++n) {
            const engine::Color32 c = g.readPixel(x, y);
            sum += (static_cast<float>(c.r) + static_cast<float>(c.g) + static_cast<float>(c.b)) / 3;
        }
    return sum / static_cast<float>(n);
}

Health* firstNamed(const char* name) {
    for (Health* h : engine::findObjectsOfType<Health>())
        if (h->sceneObject().name() == name) return h;
    return nullptr;
}
}  // namespace

TEST(ProvingGround, AStruckEnemyFlashesForATenthOfASecond) {
    ObjectPooler::poolManager.clear();
    engine::Random::setSeed(17);  // sparks and the bolt's kinks fly the same way on every run
    engine::testing::World world;
    auto& g = engine::Graphics::offscreen(world.runtime(), 270, 480);
    buildProvingGround(world.scene());
    engine::SceneObject::find("Player")->getComponent<ProvingGun>()->setEnabled(false);
    world.step(Frame, 30);
    Health* enemy = firstNamed("Small");
    ASSERT_NE(enemy, nullptr);
    const float before = brightnessAround(g, enemy->transform().position());
    EXPECT_GT(before, 20);  // the ship shows over the dark field

    enemy->Damage(30, engine::SceneObject::find("Player"), 0, 0, true);
    world.step(Frame);
    const float flashed = brightnessAround(g, enemy->transform().position());
    g.saveScreenshot(::testing::TempDir() + "proving_ground_flash.png");
    EXPECT_GT(flashed, before + 25);  // halfway toward white

    world.step(Frame, 7);
    const float after = brightnessAround(g, enemy->transform().position());
    g.saveScreenshot(::testing::TempDir() + "proving_ground_after.png");
    EXPECT_NEAR(after, before, 12);             // its colours back, a few sparks flying off
    EXPECT_EQ(enemy->currentHealth, 200 - 29);  // defence 50
    ObjectPooler::poolManager.clear();
}
