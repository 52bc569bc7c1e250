/*
 * Checks that a position constraint puts its object at the source's position plus an offset when
 * the world steps, and leaves it alone without a source, while inactive and after the source is
 * destroyed.
 */
#include "engine/object/position_constraint.h"

#include <gtest/gtest.h>

#include "support/world.h"

using namespace engine;

TEST(PositionConstraint, FollowsItsFirstLiveSourceAfterTheFrame) {
    engine::testing::World world;
    auto& gun = SceneObject::create("Gun");
    auto& flash = SceneObject::create("Flash");
    auto& follow = flash.addComponent<PositionConstraint>();
    follow.translationOffset = {0, 0.5f, 0};
    world.step();
    EXPECT_EQ(flash.transform().position().y, 0);  // no source yet

    follow.setSource(0, {&gun, 1});
    gun.transform().setPosition({2, 3, 0});
    world.step();
    EXPECT_FLOAT_EQ(flash.transform().position().x, 2);
    EXPECT_FLOAT_EQ(flash.transform().position().y, 3.5f);

    follow.constraintActive = false;
    gun.transform().setPosition({5, 5, 0});
    world.step();
    EXPECT_FLOAT_EQ(flash.transform().position().x, 2);

    follow.constraintActive = true;
    Object::destroy(&gun);  // at the end of this frame, after the last follow
    world.step();
    // Moved by hand away from the gun's last place at x 5, so a follow of a stale source would
    // show as a change.
    flash.transform().setPosition({9, 9, 0});
    world.step();
    EXPECT_FLOAT_EQ(flash.transform().position().x, 9);  // a destroyed source is not followed
}
