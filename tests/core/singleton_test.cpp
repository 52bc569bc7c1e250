/*
 * Compares how four singleton bases fill, replace and empty their static instance slot. Components
 * claim the slot when they come alive, and `Instance` may search for or create one depending on
 * the base and on whether the game is playing. Destruction is deferred, so the tests step the
 * world before checking what is left.
 */
#include <gtest/gtest.h>

#include "core/singleton.h"
#include "engine/object/find.h"
#include "support/world.h"

using namespace VexaEngine::Tools;

namespace {
struct Manager : Singleton<Manager> {};
struct Keeper : PersistentSingleton<Keeper> {
    int created = 0;
    // The base runs first and settles which instance stays; the counter then shows that the rest
    // of the override still runs for a rejected copy.
    void awake() override {
        PersistentSingleton<Keeper>::awake();
        ++created;  // runs for a copy too, before its object goes at the end of the frame
    }
};
struct Container : SingletonSerialized<Container> {};
struct Latest : SerializeSingleTon<Latest> {};

// The visitor returns false for each object so that the walk does not stop early.
int countObjects() {
    int n = 0;
    engine::forEachSceneObject([&](engine::SceneObject&) {
        ++n;
        return false;
    });
    return n;
}
}  // namespace

TEST(Singleton, InstanceWhilePlayingMakesExactlyOneObject) {
    engine::testing::World world;
    ASSERT_EQ(countObjects(), 0);
    Manager* a = Manager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Manager::Instance(), a);
    EXPECT_EQ(countObjects(), 1);
}

TEST(Singleton, OutsidePlayOnlyTheSerializedBaseCreates) {
    engine::testing::World world;
    world.runtime().setPlaying(false);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(countObjects(), 0);
    // Outside play, `Instance` on the plain base gives null, so callers there must check it; this
    // base adds an object to the scene instead.
    EXPECT_NE(Container::Instance(), nullptr);
    EXPECT_EQ(countObjects(), 1);
}

TEST(Singleton, NewerInstanceTakesTheSlotAndItsDestructionEmptiesIt) {
    engine::testing::World world;
    auto& first = world.add<Manager>("first");
    auto& second = world.add<Manager>("second");
    EXPECT_EQ(Manager::InstanceRaw(), &second);
    EXPECT_TRUE(first.alive());
    engine::Object::destroy(&second.sceneObject());
    world.step();
    EXPECT_EQ(Manager::InstanceRaw(), nullptr) << "the slot is not handed back";
    // The older instance never reclaims the slot by itself. It is reached only because `Instance`
    // searches the scene when the slot is empty.
    EXPECT_EQ(Manager::Instance(), &first) << "found by search";
}

TEST(Singleton, ReplaceNewOffKeepsTheEarlierInstance) {
    engine::testing::World world;
    auto& first = world.add<Manager>("first");
    auto& obj = engine::SceneObject::create("late");
    // Kept inactive so that `replaceNew` is off before the component wakes and could take the
    // slot.
    obj.setActive(false);
    auto& late = obj.addComponent<Manager>();
    late.replaceNew = false;
    obj.setActive(true);
    EXPECT_EQ(Manager::InstanceRaw(), &first);
    // Destroying a component that does not hold the slot leaves it alone.
    engine::Object::destroy(&late);
    world.step();
    EXPECT_EQ(Manager::InstanceRaw(), &first);
}

TEST(Singleton, PersistentCopyInALoadedSceneDestroysItsOwnObject) {
    engine::testing::World world;
    auto& scenes = world.runtime().scenes();
    scenes.registerScene("Level", [](engine::Scene&) { engine::SceneObject::create("copy").addComponent<Keeper>(); });
    auto& keeper = world.add<Keeper>("keeper");
    scenes.load("Level");
    // The copy can still be found right after loading, since its object goes only when the frame
    // ends.
    auto* copy = engine::SceneObject::find("copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<Keeper>()->created, 1) << "the copy's own creation work still ran";
    world.step();
    EXPECT_EQ(engine::SceneObject::find("copy"), nullptr);
    EXPECT_EQ(Keeper::Instance(), &keeper);
    EXPECT_TRUE(keeper.alive());
}

TEST(Singleton, PersistentSearchesAgainAfterItsInstanceIsDestroyed) {
    engine::testing::World world;
    auto& keeper = world.add<Keeper>("keeper");
    EXPECT_EQ(Keeper::Instance(), &keeper);
    engine::Object::destroy(&keeper.sceneObject());
    world.step();
    // A null result must not be remembered as final: the keeper added next is found by the same
    // call.
    EXPECT_EQ(Keeper::Instance(), nullptr) << "never creates one";
    auto& next = world.add<Keeper>("next");
    EXPECT_EQ(Keeper::Instance(), &next);
}

TEST(Singleton, SerializeSingleTonSlotHoldsTheLastCreated) {
    engine::testing::World world;
    world.add<Latest>("a");
    auto& b = world.add<Latest>("b");
    // The later component overwrites the slot without any check for an earlier one.
    EXPECT_EQ(Latest::Instance(), &b);
}
