// The big laser in the real level 1 of a new player: the skill guide over its button on the level's load,
// the guided tap firing the main plane's beam through an enemy for the skill's duration, and the button's
// cool-down running out.
#include <gtest/gtest.h>

#include "combat/character_handle_weapon.h"
#include "combat/laser_weapon.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/sprite.h"
#include "screens/guide_layer.h"
#include "screens/hud_bars.h"
#include "screens/level_run.h"

using namespace VexaEngine::Space;
using level_run::Frame;
using level_run::LevelRun;

namespace {
/// A sturdy enemy in the beam's way, `above` units over the plane.
Health& enemyAbove(Character& plane, float above) {
    auto& o = engine::SceneObject::create("Target");
    o.setLayer(9);
    o.transform().setPosition(plane.transform().position() + engine::Vector3{0, above, 0});
    auto& h = o.addComponent<Health>();
    h.MaxiumHealth = h.InitialHealth = h.currentHealth = 1000000;
    h.InvulnerableIfOutSide = false;
    o.addComponent<engine::BoxCollider2D>().setSize({1.5f, 1.5f});
    return h;
}
}  // namespace

TEST(SkillLaserPlay, ANewPlayersFirstLevelGuidesToTheLaserWhoseTapBurnsAnEnemyForItsDuration) {
    LevelRun r;
    LevelManger* level = r.playLevelOne();
    ASSERT_NE(level, nullptr);
    r.world.step(Frame, 10);

    // The load raised the skill guide over the laser's button: dark screen, lit hole and hand on it.
    EXPECT_EQ(engine::Prefs::getInt("FirstGuideSkill", 0), 1);
    engine::SceneObject* button = engine::SceneObject::find("CoreBigLaser");
    ASSERT_NE(button, nullptr) << "the starting record has the laser at level 1";
    GuideLayer* guide = GuideLayer::InstanceRaw();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->blackBG && guide->hole && guide->handGuide);
    EXPECT_TRUE(guide->blackBG->sceneObject().activeInHierarchy());
    EXPECT_TRUE(guide->hole->activeInHierarchy());
    EXPECT_TRUE(guide->handGuide->activeInHierarchy());
    EXPECT_LT(engine::Vector2::distance(LevelRun::screenOf(*guide->hole), LevelRun::screenOf(*button)), 4.0f);
    r.shot("skill-guide.png");
    const engine::Color32 dark = r.graphics.readPixel(270, 300);
    const engine::Color32 lit = r.pixelAt(*button);
    EXPECT_LT(dark.r + dark.g + dark.b, lit.r + lit.g + lit.b) << "the hole shines through the dark";

    Character* plane = level->CurrentPlayer();
    ASSERT_NE(plane, nullptr);
    plane->_health->Invulnerable(true);
    Health& enemy = enemyAbove(*plane, 6);
    engine::Transform* weapon = plane->transform().find("BigLaser");
    ASSERT_NE(weapon, nullptr);
    auto* laser = weapon->sceneObject().getComponent<LaserWeapon>();
    ASSERT_TRUE(laser && laser->lineLaser);
    ASSERT_TRUE(plane->handleWeapon);
    // The guns' bullets pass it: whatever it loses, the beam took.
    for (auto& group : plane->handleWeapon->_storageWeapons)
        for (auto& w : group)
            if (w && w.get() != laser) w->IgnoreSceneObject(&enemy.sceneObject());
    EXPECT_FALSE(laser->lineLaser->sceneObject().activeSelf()) << "dark before the tap ";

    // The guided tap presses the button: the beam lights and the cool-down overlay starts full.
    r.tap(*button);
    EXPECT_FALSE(guide->blackBG->sceneObject().activeInHierarchy()) << "the tap passed the guide";
    auto* skill = button->getComponent<ButtonSkill>();
    ASSERT_TRUE(skill && skill->fillCoolDown);
    engine::UISprite* fill = skill->fillCoolDown.get();
    EXPECT_TRUE(fill->sceneObject().activeSelf());
    EXPECT_GT(fill->fillAmount(), 0.99f);
    r.world.step(Frame, 30);
    EXPECT_TRUE(laser->lineLaser->sceneObject().activeSelf()) << "the beam burns";
    EXPECT_FALSE(laser->lineHaveEndPoint.empty()) << "the beam's ray found the enemy";
    const int before = enemy.currentHealth;
    EXPECT_LT(before, enemy.MaxiumHealth);
    r.world.step(Frame, 30);
    EXPECT_LT(enemy.currentHealth, before) << "it keeps burning";
    r.shot("skill-laser.png");

    // The skill's 3 s at level 1: then the beam is dark and the enemy loses nothing more.
    r.world.step(Frame, 140);
    EXPECT_FALSE(laser->lineLaser->sceneObject().activeSelf());
    const int after = enemy.currentHealth;
    r.world.step(Frame, 30);
    EXPECT_EQ(enemy.currentHealth, after);

    // The cool-down (19 s at level 1) runs the fill from 1 to 0, then hides it.
    const float coolDown = skill->Data()->_info->Info()->CoolDownTime();
    EXPECT_FLOAT_EQ(coolDown, 19);
    const int since = 2 + 30 + 30 + 1 + 140 + 30;  // frames since the tap's touch
    EXPECT_NEAR(fill->fillAmount(), 1.0f - since * Frame / coolDown, 0.01f);
    r.world.step(Frame, 400);
    EXPECT_NEAR(fill->fillAmount(), 1.0f - (since + 400) * Frame / coolDown, 0.01f);
    r.world.step(Frame, static_cast<int>(coolDown * 60) - since - 400 + 5);
    EXPECT_FALSE(fill->sceneObject().activeSelf()) << "the cool-down is over";
}
