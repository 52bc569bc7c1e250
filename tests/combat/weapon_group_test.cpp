/*
 * Checks weapon groups, their templates and the small records around them on a live test world. A
 * group built by hand or from templates takes the player's input once and passes it to its
 * children, so the tests compare shots, ammo and states on both levels. Time moves only through
 * the field's steps, and step lengths are chosen to divide the reload time evenly. The last test
 * covers plain data instead: trigger labels, the override countdown and the choice of attachment
 * groups.
 */
#include "combat/weapon_group.h"

#include <gtest/gtest.h>

#include "combat/weapon_support.h"

using namespace VexaEngine::Space;
using weapon_test::AttackLog;
using weapon_test::WeaponField;

namespace {
WeaponGroup& threeGuns() {
    auto& group = weapon_test::weapon<WeaponGroup>("Group");
    group.typeFire = TypeFire::Auto;
    // Two steps of 0.125 s make one reload, so the shots below can be counted exactly.
    group.timeReload = 0.25f;
    for (const char* name : {"Left", "Middle", "Right"})
        group.weapons.emplace_back(&weapon_test::weapon(name, &group.transform()));
    return group;
}
}  // namespace

TEST(WeaponGroup, EveryGroupShotFiresEachChildAndTakesTheirBullets) {
    WeaponField field;
    WeaponGroup& group = threeGuns();
    auto& ammo = group.sceneObject().addComponent<WeaponAmmo>();
    ammo.conditonRestore = ConditionRestoreAmmo::Zero;
    auto& owner = *combat_test::ship("Ship", 100).getComponent<Character>();
    group.Owner(&owner);
    group.init();
    group.FixDamage(40);
    // The log listens from here on, so set-up adds nothing to the counts.
    AttackLog attacks;
    field.world.step(0.125f);

    for (auto& child : group.weapons) {
        EXPECT_TRUE(child->BlockState());
        EXPECT_EQ(child->WeaponParrent(), &group);
        EXPECT_EQ(child->Owner(), &owner);
        EXPECT_EQ(child->FixDamage(), 40);
        EXPECT_TRUE(child->isInitialized);
    }
    EXPECT_EQ(group.getConsumeShoot(), 3);
    group.InputStart();
    EXPECT_EQ(attacks.events.size(), 4u);  // the group's shot and one per child
    // One bullet for each child and none for the group itself: 100 - 3 = 97.
    EXPECT_EQ(ammo.storageBullet, 97);
    for (auto& child : group.weapons) EXPECT_EQ(child->CurrentState(), WeaponState::WeaponStart);
    // Four steps are 0.5 s, or two reloads. Events go from 4 to 4 + 2 * 4 = 12 and bullets from 97
    // to 97 - 2 * 3 = 91.
    field.world.step(0.125f, 4);  // two more shots
    EXPECT_EQ(attacks.events.size(), 12u);
    EXPECT_EQ(ammo.storageBullet, 91);
    for (auto& child : group.weapons) EXPECT_FALSE(child->IsFirstActive());

    group.InputStop();
    EXPECT_EQ(group.CurrentState(), WeaponState::WeaponIdle);
    // Children of a stopped group rest in WeaponStop, while the group itself goes idle.
    for (auto& child : group.weapons) EXPECT_EQ(child->CurrentState(), WeaponState::WeaponStop);
}

TEST(WeaponGroup, ChildrenAreMadeFromTemplatesUnderTheirMountsAndShareTheConfiguration) {
    WeaponField field;
    auto& templ = engine::SceneObject::create("GunTemplate");
    templ.setActive(false);
    templ.addComponent<Weapon>().timeReload = 0.3f;
    auto& group = weapon_test::weapon<WeaponGroup>("Group");
    auto& mount = engine::SceneObject::create("Mount", group.transform());
    group.dataWeapons.push_back({&mount, templ.getComponent<Weapon>()});
    // The same mount and template twice still give two separate children.
    group.dataWeapons.push_back({&mount, templ.getComponent<Weapon>()});
    group.init();
    ASSERT_EQ(group.weapons.size(), 2u);
    EXPECT_EQ(&group.weapons[1]->transform().parent()->sceneObject(), &mount);
    EXPECT_FLOAT_EQ(group.weapons[1]->timeReload, 0.3f);

    WeaponInstancedConfig config;
    config.extraDamge = {DamageType::PecentHp, 3};
    group.setData(config);
    EXPECT_EQ(group.extraDamage.size(), 2u);
    for (auto& child : group.weapons) {
        // Entry 0 is there before the configuration arrives, so the configured damage lands at
        // index 1.
        ASSERT_EQ(child->extraDamage.size(), 2u);
        EXPECT_EQ(child->extraDamage[1].type, DamageType::PecentHp);
    }
}

TEST(WeaponGroup, RecordsOverridesAndAttachmentSelections) {
    WeaponField field;
    WeaponGroupIntance record;
    EXPECT_EQ(record.nameLabel(), "None");
    record.triggerToForceChange = {"Booster2", "Booster3"};
    EXPECT_EQ(record.nameLabel(), "Booster2");

    auto& ship = engine::SceneObject::create("Ship");
    auto& handler = ship.addComponent<CharacterHandleWeapon>();
    auto& override = ship.addComponent<WeaponOverride>();
    EXPECT_EQ(override._handleWeapon.get(), &handler);
    override.overrideWeapon(5);
    EXPECT_FLOAT_EQ(override.currentTimeOverride, 5);
    // Four steps of 0.25 s take one second off the five.
    field.world.step(0.25f, 4);
    EXPECT_FLOAT_EQ(override.currentTimeOverride, 4);
    override.onRespawn();
    EXPECT_FLOAT_EQ(override.currentTimeOverride, 0);

    auto& holder = engine::SceneObject::create("Holder");
    // Kept inactive until the groups are filled in, because the container makes its first
    // selection when it is created.
    holder.setActive(false);
    auto& container = holder.addComponent<AttachmentContainer>();
    std::vector<engine::SceneObject*> points;
    for (int g = 0; g < 3; ++g) {
        ObjectGroupAttachMent group;
        for (int p = 0; p < 2; ++p) {
            points.push_back(&engine::SceneObject::create("P" + std::to_string(g) + std::to_string(p)));
            group.attachMentPosStart.emplace_back(points.back());
        }
        container.infos.push_back(group);
    }
    holder.setActive(true);  // created now: the first group is selected
    ASSERT_EQ(container.attachMentSelected.size(), 1u);
    // Only 0 and 2 name one of the three groups. The word, the empty part, 7 and -1 are dropped
    // without an error.
    container.setAttachMentInts("0|x|2|7||-1");
    ASSERT_EQ(container.attachMentSelected.size(), 2u);
    auto names = [&] {
        std::string out;
        for (const auto& p : container.CurrentAttachMent()) out += p->name() + " ";
        return out;
    };
    // The group selected last comes first, and points keep their order within a group.
    EXPECT_EQ(names(), "P20 P21 P00 P01 ");
    container.setAttachMentInts("1");
    EXPECT_EQ(names(), "P20 P21 P00 P01 ");  // built once
    container.addAttachMentInts("1|1");
    EXPECT_EQ(container.attachMentSelected.size(), 3u);
}
