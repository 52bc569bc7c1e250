// The weapon range scene and the weapon templates of the content pack, read as the game reads them and
// stepped through real frames, drawn off-screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "combat/weapon_support.h"
#include "core/event_relays.h"
#include "engine/graph/owner.h"
#include "engine/render/graphics.h"
#include "engine/resources/resources.h"
#include "engine/serial/json_reader.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

/// The direction the part's up points in the world.
engine::Vector2 up(const SceneObject& o) {
    return o.transform().up().xy().normalized();
}
}  // namespace

TEST(WeaponRange, TheTurretFollowsTheTargetAndTheWarningMarksWhereItsRayHit) {
    VexaEngine::Tools::registerContentTypes();
    weapon_test::WeaponField field(false);
    auto& g = engine::Graphics::offscreen(field.world.runtime(), 360, 640);
    auto& level = field.world.add<LevelManger>("Level");
    engine::serial::addSceneProvider(field.world.runtime().scenes());
    ASSERT_TRUE(engine::serial::readSceneFile("Kestrova/Scene/variant/WeaponRange", field.world.scene()));
    level.mainPlayCamera = SceneObject::find("Main Camera")->getComponent<engine::Camera>();
    // What the level's stat set-up and its list of characters give a ship; its body comes from code.
    SceneObject& target = *SceneObject::find("Target");
    target.addComponent<engine::BoxCollider2D>().setSize({1.2f, 1.2f});
    Health& health = *target.getComponent<Health>();
    health.MaxiumHealth = health.InitialHealth = health.currentHealth = 1000;
    Character& character = *target.getComponent<Character>();
    level._charList.emplace_back(&character);
    character.changeState(StateCharacter::Birth);
    EXPECT_EQ(character.CurrentState(), StateCharacter::AliveInSide);

    Weapon& gun = *SceneObject::find("TurretGun")->getComponent<Weapon>();
    weapon_test::Shots shots(gun);
    field.world.step(Frame, 150);
    SceneObject& barrel = *gun.anchorRotation;
    EXPECT_EQ(barrel.name(), "TurretGun[block]Barrel");
    EXPECT_EQ(gun.TargetDirection(), &target);
    EXPECT_TRUE(gun.UnlockFire());
    EXPECT_GE(shots.count, 2);
    const engine::Vector2 towards =
        (target.transform().position() - barrel.transform().position()).xy().normalized();
    EXPECT_LT(engine::Vector2::angle(-up(barrel), towards), 8.0f);  // the barrel points down its up axis

    // The warning followed the target under it until a second before its move at 2.5 s, then froze.
    SceneObject& marker = *SceneObject::find("WarningMarker");
    auto& warning = *SceneObject::find("Lancer")->getComponent<WarningLaserFollowDirection>();
    EXPECT_TRUE(warning.start);
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_NEAR(marker.transform().position().x, -3, 1e-3f);
    EXPECT_NEAR(marker.transform().position().y, 1.6f - 0.5f,
                1e-3f);  // half a unit beyond the top of the target
    std::filesystem::path shot = std::filesystem::temp_directory_path() / "kestrova_weapon_range.png";
    g.saveScreenshot(shot);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(WeaponRange, TheWeaponTemplatesLoadAndRun) {
    VexaEngine::Tools::registerContentTypes();
    weapon_test::WeaponField field;
    auto load = [](const char* path) -> SceneObject& {
        auto* t = engine::Resources::load<SceneObject>(path);
        EXPECT_TRUE(t) << path;
        return engine::instantiate(*t);
    };

    Weapon& normal = *load("Variants/prefabs/weapons/GunNormalAuto").getComponent<Weapon>();
    EXPECT_EQ(normal.typeFire, TypeFire::Auto);
    Weapon& burst = *load("Variants/prefabs/weapons/GunBurstSemi").getComponent<Weapon>();
    burst.init();
    ASSERT_TRUE(burst._ammo);
    EXPECT_EQ(burst._ammo->conditonRestore, ConditionRestoreAmmo::Zero);
    EXPECT_EQ(burst._ammo->storageBullet, 3);

    SceneObject& turret = load("Variants/prefabs/weapons/EnemyTurret");
    Weapon& turretGun = *turret.getComponentInChildren<Weapon>();
    EXPECT_TRUE(turretGun.requireFaceTargetToFire);
    EXPECT_EQ(turretGun.anchorRotation.get(), turret.transform().find("Barrel")
                                                  ? &turret.transform().find("Barrel")->sceneObject()
                                                  : nullptr);
    EXPECT_TRUE(turretGun.getComponent<WeaponFindTarget>());

    SceneObject& triple = load("Variants/prefabs/weapons/GunGroupTriple");
    auto& group = *triple.getComponent<WeaponGroup>();
    group.init();
    ASSERT_EQ(group.weapons.size(), 3u);
    EXPECT_EQ(&group.weapons[2]->transform().parent()->sceneObject(),
              triple.transform().find("Right") ? &triple.transform().find("Right")->sceneObject() : nullptr);
    weapon_test::AttackLog attacks;
    field.world.step(Frame);
    group.InputStart();
    EXPECT_EQ(attacks.events.size(), 4u);
    EXPECT_EQ(group._ammo->storageBullet, 57);

    SceneObject& reactive = load("Variants/prefabs/weapons/GunBoosterReactive");
    Weapon& gun = *reactive.getComponent<Weapon>();
    field.world.step(Frame);
    EXPECT_TRUE(gun.boosterGetReaction("Booster1"));  // its own hook: +0.25
    EXPECT_TRUE(gun.boosterGetReaction("Booster3"));  // reuses Booster2 whole: Booster1's hook and the graph
    field.world.step(Frame, 2);
    EXPECT_FLOAT_EQ(gun.FactorDamage(), 2.0f);
    EXPECT_FLOAT_EQ(gun.FactorSpeed(), 1.5f);  // the flow graph heard "Booster" twice

    SceneObject& lancer = load("Variants/prefabs/weapons/EnemyLaserWarning");
    auto& warning = *lancer.getComponent<WarningLaserFollowDirection>();
    EXPECT_EQ(warning.warning.get(), &lancer.transform().find("WarningMarker")->sceneObject());
    EXPECT_EQ(warning.maskCam.value, 256);
}
