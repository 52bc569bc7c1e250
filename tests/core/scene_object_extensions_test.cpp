/*
 * Exercises helpers for searching lists, walking scene objects, finding components by interface,
 * copying components and setting blackboard variables. The tests build small hierarchies in a
 * fresh world and compare returned pointers, paths or values. Copying relies on reflection, so the
 * copied type is registered first; interface lookup works on the C++ types directly.
 */
#include <gtest/gtest.h>

#include "core/scene_object_extensions.h"
#include "engine/reflect/reflect.h"
#include "support/world.h"

using namespace VexaEngine::Tools;

namespace {
// A pure interface, not itself a component, so lookups have to reach it across the second base of
// each class below.
struct IHit {
    virtual ~IHit() = default;
    virtual int hit() = 0;
};
struct Armour : engine::Component, IHit {
    int hit() override { return 1; }
};
struct Shield : engine::Component, IHit {
    int hit() override { return 2; }
};
struct Stats : engine::Component {
    int hp = 0;
    float speed = 0;
};
// Shares the name and type of hp with Stats, so a refused copy can be put down to the component
// type alone.
struct OtherStats : engine::Component {
    int hp = 0;
};
}  // namespace

TEST(SceneObjectExtensions, FindAndCleanWalksFromTheEnd) {
    std::vector<std::string> list{"a", "d1", "b", "d2"};
    // The walk removes d2, reaches b and stops there. d1 would also qualify for removal but
    // survives because it lies before the match.
    auto found = SceneObjectExtensions::FindAndClean<std::string>(
        list, [](const std::string& s) { return s == "a" || s == "b"; },
        [](const std::string& s) { return s[0] == 'd'; });
    EXPECT_EQ(found, "b");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "d1", "b"}));
}

TEST(SceneObjectExtensions, PathsLayersAndMasks) {
    engine::testing::World world;
    auto& a = engine::SceneObject::create("a");
    auto& b = engine::SceneObject::create("b", a.transform());
    auto& c = engine::SceneObject::create("c", b.transform());
    auto& outside = engine::SceneObject::create("x");
    // The given root is left out of the path. If it is not an ancestor, as with outside, the path
    // starts at the topmost parent instead.
    EXPECT_EQ(SceneObjectExtensions::GetSceneObjectPath(c, &a), "/b/c");
    EXPECT_EQ(SceneObjectExtensions::GetSceneObjectPath(c, &outside), "/a/b/c");
    SceneObjectExtensions::SetLayerRecursively(a, 9);
    EXPECT_EQ(c.layer(), 9);
    // Layer 31 uses the sign bit, so the mask is a negative int and the test for the bit still has
    // to work.
    EXPECT_TRUE(Layers::LayerInLayerMask(31, static_cast<int>(1u << 31)));
    EXPECT_FALSE(Layers::LayerInLayerMask(30, static_cast<int>(1u << 31)));
    // The layer number wraps at 32: 33 becomes 1, and bit 1 is the mask value 2.
    EXPECT_TRUE(Layers::LayerInLayerMask(33, 2));
}

TEST(SceneObjectExtensions, InterfaceLookupsAndTheirGuard) {
    engine::testing::World world;
    auto& root = engine::SceneObject::create("root");
    auto& armour = root.addComponent<Armour>();
    auto& child = engine::SceneObject::create("child", root.transform());
    auto& shield = child.addComponent<Shield>();
    EXPECT_EQ(SceneObjectExtensions::GetInterface<IHit>(root), &armour);
    auto all = SceneObjectExtensions::GetInterfacesInChildren<IHit>(root);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], &shield);
    // Inactive children are skipped, which leaves the armour on the root as the one match.
    child.setActive(false);
    EXPECT_EQ(SceneObjectExtensions::GetInterfacesInChildren<IHit>(root).size(), 1u);
    try {
        // Armour is a concrete class, so the lookup throws. FAIL() catches the case where it
        // returns normally.
        SceneObjectExtensions::GetInterfaces<Armour>(root);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Specified type is not an interface!");
    }
}

TEST(SceneObjectExtensions, DestroyedReferencesCountAsDestroyed) {
    engine::testing::World world;
    auto& s = world.add<Stats>("s");
    Stats* raw = &s;
    engine::Ref<Stats> ref = &s;
    EXPECT_FALSE(SceneObjectExtensions::IsDestroyed(ref));
    engine::Object::destroy(&s.sceneObject());
    world.step();
    // The Ref notices that its object is gone, whereas the raw pointer keeps its old non-null
    // value and must not be followed.
    EXPECT_TRUE(SceneObjectExtensions::IsDestroyed(ref));
    EXPECT_NE(raw, nullptr);
    EXPECT_TRUE(SceneObjectExtensions::IsDestroyed<Stats>(nullptr));
    // A null object gives no list at all, which a caller can tell from an empty one.
    EXPECT_EQ(SceneObjectExtensions::getAllComponentStringType(nullptr), std::nullopt);
}

TEST(ComponentExtension, CopiesDeclaredMembersOnlyBetweenTheSameType) {
    // The static's initialiser runs once, so repeating this test in one process does not define
    // the type again.
    static bool registered = [] {
        engine::reflect::define<Stats>("Test::Stats").field("hp", &Stats::hp).field("speed", &Stats::speed);
        return true;
    }();
    (void)registered;
    engine::testing::World world;
    auto& src = world.add<Stats>("src");
    src.hp = 40;
    src.speed = 2.5f;
    auto& dst = world.add<Stats>("dst");
    EXPECT_EQ(ComponentExtension::GetCopyOf<Stats>(dst, src), &dst);
    EXPECT_EQ(dst.hp, 40);
    EXPECT_FLOAT_EQ(dst.speed, 2.5f);
    auto& other = world.add<OtherStats>("other");
    // A type mismatch returns null and leaves the destination as it was.
    EXPECT_EQ(ComponentExtension::GetCopyOf<OtherStats>(other, src), nullptr);
    EXPECT_EQ(other.hp, 0);
    auto& target = engine::SceneObject::create("target");
    // Adds a new component to the target and fills it from the source, so the target needs no
    // Stats beforehand.
    Stats* added = ComponentExtension::AddComponent<Stats>(target, src);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->hp, 40);
    auto names = SceneObjectExtensions::convertStrings(*SceneObjectExtensions::getAllComponentStringType(&target));
    EXPECT_EQ(names, (std::vector<std::string>{"Test::Stats"}));
}

TEST(OrvellineUlities, AddVariablesExtensionSetsOrAddsByNameAndType) {
    engine::testing::World world;
    auto& bb = world.add<engine::graph::Blackboard>();
    OrvellineUlities::AddVariablesExtension<int>(&bb, "Goal", 30);
    OrvellineUlities::AddVariablesExtension<std::string>(&bb, "MissionID", "DestroyEnemy");
    ASSERT_EQ(bb.size(), 2u);
    EXPECT_EQ(*bb.get<int>("Goal"), 30);

    // Same name and type: the value changes in place, the order stays.
    OrvellineUlities::AddVariablesExtension<int>(&bb, "Goal", 50);
    EXPECT_EQ(bb.size(), 2u);
    EXPECT_EQ(*bb.get<int>("Goal"), 50);
    EXPECT_EQ(bb.variables().front().name, "Goal");

    // Same name, another type: the variable now holds the new value with its type.
    OrvellineUlities::AddVariablesExtension<float>(&bb, "Goal", 2.5f);
    EXPECT_EQ(bb.size(), 2u);
    EXPECT_TRUE(bb.has<float>("Goal"));
    EXPECT_FLOAT_EQ(*bb.get<float>("Goal"), 2.5f);

    // A variable declared with a type that cannot hold the value is replaced too.
    bb.declare("Target", typeid(engine::Ref<engine::SceneObject>));
    OrvellineUlities::AddVariablesExtension<std::string>(&bb, "Target", "Boss");
    EXPECT_EQ(*bb.get<std::string>("Target"), "Boss");

    OrvellineUlities::AddVariablesExtension<int>(nullptr, "Goal", 1);  // no blackboard: nothing happens
}
