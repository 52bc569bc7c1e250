/*
 * Checks the life cycle of scene objects and components, weak references, transform hierarchies,
 * scene loading, cloning and calls by method name. Each test builds its own World, creates objects
 * in it and moves time on with world.step, because start, update and destruction happen inside a
 * frame and not at the call. Recorder turns life-cycle hooks into strings in a vector owned by the
 * test, so the order of events can be compared as a list. Gun is described to the reflection
 * system by GunTypes, which has to be constructed before a test clones a Gun or calls it by name.
 */
#include <gtest/gtest.h>

#include "engine/object/scene.h"
#include "engine/reflect/reflect.h"
#include "engine/runtime/runtime.h"
#include "support/world.h"

using namespace engine;

namespace {
// Writes one "tag:event" entry per hook into a vector it does not own. The tests leave the tag
// empty, so entries read ":start" or ":update". The vector must outlive the component, as tearing
// down the world can still run onDisable and onDestroy.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void say(const char* what) {
        // addComponent on an active object runs awake and enable before the caller can set the
        // pointer, so those two events arrive here with a null log and are dropped.
        if (log) log->push_back(tag + ":" + what);
    }
    void awake() override { say("awake"); }
    void onEnable() override { say("enable"); }
    void start() override { say("start"); }
    void update() override { say("update"); }
    void lateUpdate() override { say("late"); }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
};

// Overrides no hook; it serves as a second component type, so that lookups by type have something
// to tell apart from Recorder.
struct Plain : Component {
    int value = 0;
};
}  // namespace

TEST(Objects, LifecycleRunsInOrderAcrossFrames) {
    std::vector<std::string> log;  // outlives the world, which reports its teardown
    engine::testing::World world;
    auto& obj = SceneObject::create("a");
    auto& r = obj.addComponent<Recorder>();
    r.log = &log;  // awake and enable already ran
    log.clear();
    // The first frame after creation runs start before the first update; later frames leave start
    // out, as the second list below shows.
    world.step();
    EXPECT_EQ(log, (std::vector<std::string>{":start", ":update", ":late"}));
    log.clear();
    Object::destroy(&obj);
    EXPECT_TRUE(obj.alive());  // deferred to the end of the frame
    // The doomed object still gets its whole last frame, update and late update included, and only
    // then disable and destroy, in that order.
    world.step();
    EXPECT_EQ(log, (std::vector<std::string>{":update", ":late", ":disable", ":destroy"}));
}

TEST(Objects, RefIsAbsentOnceDestroyed) {
    engine::testing::World world;
    auto& obj = SceneObject::create("a");
    auto& c = obj.addComponent<Plain>();
    Ref<Plain> ref = &c;
    Ref<SceneObject> objRef = &obj;
    EXPECT_TRUE(ref);
    Object::destroy(&obj);
    // The references turn absent when the object really goes, at the end of this frame, and not at
    // the destroy call. Destroying the object takes its components along, so the reference to the
    // component goes absent too.
    world.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    // A new object in the same slot does not revive the old handle.
    auto& again = SceneObject::create("b");
    (void)again;
    EXPECT_FALSE(objRef);
}

TEST(Objects, DeactivatingDisablesChildrenAndReactivatingEnables) {
    std::vector<std::string> log;  // outlives the world, which reports its teardown
    engine::testing::World world;
    auto& parent = SceneObject::create("p");
    auto& child = SceneObject::create("c", parent.transform());
    auto& r = child.addComponent<Recorder>();
    // Set after awake and the first enable, so the list checked at the end holds just what the two
    // setActive calls cause.
    r.log = &log;
    parent.setActive(false);
    // The child's own flag stays on while its effective state follows the parent. That is why
    // switching the parent back on is enough to enable the child again.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    // No frame is stepped here: the hooks run inside setActive itself. Awake does not come a
    // second time.
    EXPECT_EQ(log, (std::vector<std::string>{":disable", ":enable"}));
}

TEST(Objects, AwakeWaitsUntilTheObjectIsFirstActive) {
    std::vector<std::string> log;  // outlives the world, which reports its teardown
    engine::testing::World world;
    auto& obj = SceneObject::create("a");
    obj.setActive(false);
    // On an inactive object the component is added without awake or enable, which leaves time to
    // set the log before either runs.
    auto& r = obj.addComponent<Recorder>();
    r.log = &log;
    EXPECT_TRUE(log.empty());
    obj.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{":awake", ":enable"}));
}

TEST(Objects, ComponentLookupsOnObjectChildrenAndParents) {
    engine::testing::World world;
    auto& root = SceneObject::create("root");
    auto& mid = SceneObject::create("mid", root.transform());
    auto& leaf = SceneObject::create("leaf", mid.transform());
    auto& p = leaf.addComponent<Plain>();
    auto& r = root.addComponent<Recorder>();
    EXPECT_EQ(root.getComponentInChildren<Plain>(), &p);
    EXPECT_EQ(leaf.getComponentInParent<Recorder>(), &r);
    // The plain lookup reads this object alone; the Plain two levels down does not count.
    EXPECT_EQ(root.getComponent<Plain>(), nullptr);
    mid.setActive(false);
    // The leaf's own flag is still on, but its inactive parent takes it out of the default search.
    // Passing true searches inactive objects as well.
    EXPECT_EQ(root.getComponentInChildren<Plain>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Plain>(true), &p);
    // The path starts below the transform it is called on, with one name per level.
    EXPECT_EQ(root.transform().find("mid/leaf"), &leaf.transform());
}

TEST(Objects, TransformsComposeWithTheirParents) {
    engine::testing::World world;
    auto& parent = SceneObject::create("p");
    auto& child = SceneObject::create("c", parent.transform());
    parent.transform().setPosition({1, 2, 0});
    parent.transform().setLocalRotation(Quaternion::euler(0, 0, 90));
    child.transform().setLocalPosition({1, 0, 0});
    // The parent's quarter turn takes the local (1, 0) to (0, 1); added to the parent's (1, 2)
    // that gives (1, 3).
    Vector3 w = child.transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 3, 1e-5);
    // Setting a world position under a turned parent has to undo the parent first: (5, 5) less (1,
    // 2) is (4, 3), which turned back by 90 degrees is the local (3, -4).
    child.transform().setPosition({5, 5, 0});
    EXPECT_NEAR(child.transform().position().x, 5, 1e-5);
    // Moving to the root with world position kept.
    child.transform().setParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().y, 5, 1e-5);
    EXPECT_EQ(child.transform().parent(), nullptr);
}

TEST(Objects, TheKeptWorldPoseFollowsParentsMovesAndReparenting) {
    engine::testing::World world;
    // Reading the position is part of the test: it has the pose worked out before the next change,
    // so a stale kept value would show up in the following check.
    auto expectAt = [](const Transform& t, Vector3 want, const char* what) {
        Vector3 p = t.position();
        EXPECT_NEAR(p.x, want.x, 1e-5) << what;
        EXPECT_NEAR(p.y, want.y, 1e-5) << what;
        EXPECT_NEAR(p.z, want.z, 1e-5) << what;
    };
    auto& a = SceneObject::create("a");
    auto& b = SceneObject::create("b", a.transform());
    auto& c = SceneObject::create("c", b.transform());
    auto& leaf = SceneObject::create("leaf", c.transform());
    b.transform().setLocalPosition({1, 0, 0});
    c.transform().setLocalPosition({0, 1, 0});
    leaf.transform().setLocalPosition({1, 1, 0});
    // The three local offsets add up: (1, 0) + (0, 1) + (1, 1) = (2, 2).
    expectAt(leaf.transform(), {2, 2, 0}, "read once, kept");
    a.transform().setPosition({10, 0, 0});
    expectAt(leaf.transform(), {12, 2, 0}, "the top parent moved");
    b.transform().setLocalRotation(Quaternion::euler(0, 0, 90));
    // b stands at (11, 0). Its turn takes c's offset (0, 1) to (-1, 0), and the leaf's combined
    // offset (1, 2) to (-2, 1), hence (10, 0) and (9, 1).
    expectAt(c.transform(), {10, 0, 0}, "a middle parent turned");
    expectAt(leaf.transform(), {9, 1, 0}, "a middle parent turned");
    a.transform().setLocalScale({2, 2, 2});
    EXPECT_NEAR(leaf.transform().lossyScale().x, 2, 1e-5);
    // Scaling grows the leaf's distance from a at (10, 0): the offset (-1, 1) becomes (-2, 2).
    expectAt(leaf.transform(), {8, 2, 0}, "a parent grew");

    auto& other = SceneObject::create("other");
    other.transform().setPosition({-5, 0, 0});
    // With false the local values stay and the world pose changes. The new parent has no turn or
    // scale, so c's (0, 1) and the leaf's (1, 1) simply add to (-5, 0).
    c.transform().setParent(&other.transform(), false);
    expectAt(c.transform(), {-5, 1, 0}, "reparented, local kept");
    expectAt(leaf.transform(), {-4, 2, 0}, "reparented, local kept");
    leaf.transform().setParent(&b.transform(), true);
    expectAt(leaf.transform(), {-4, 2, 0}, "reparented, world kept");
    a.transform().setPosition({0, 0, 0});
    // The top parent went from x = 10 to 0, and the leaf, now under b, shifts by the same -10.
    expectAt(leaf.transform(), {-14, 2, 0}, "moves with its new parent");
    EXPECT_TRUE(leaf.transform().hasChanged());
}

// Moves of a clean transform under a plain parent keep its world pose current without working it out
// again; every later read must still see what a fresh product would give.
TEST(Objects, MovesOfAKeptPoseUnderAPlainParentStayExact) {
    engine::testing::World world;
    auto near = [](Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-5f; };
    auto& pool = SceneObject::create("pool");
    auto& bullet = SceneObject::create("bullet", pool.transform());
    auto& spark = SceneObject::create("spark", bullet.transform());
    pool.transform().setPosition({3, 0, 0});
    spark.transform().setLocalPosition({0, 1, 0});
    // This read settles the poses of the whole chain, so the moves in the loop start from a kept
    // pose.
    EXPECT_TRUE(near(spark.transform().position(), {3, 1, 0}));
    for (int i = 1; i <= 3; ++i) {
        bullet.transform().setLocalPosition({0, static_cast<float>(i), 0});
        EXPECT_TRUE(near(bullet.transform().position(), {3, static_cast<float>(i), 0})) << i;
        EXPECT_TRUE(near(spark.transform().position(), {3, static_cast<float>(i) + 1, 0})) << i;
    }
    // A turn of the moved transform itself: no longer plain, its child turns with it.
    bullet.transform().setLocalRotation(Quaternion::euler(0, 0, 90));
    EXPECT_FALSE(bullet.transform().isPlain());
    // The bullet is at (3, 3); its quarter turn takes the spark's offset (0, 1) to (-1, 0).
    EXPECT_TRUE(near(spark.transform().position(), {2, 3, 0}));
    bullet.transform().setLocalRotation(Quaternion::identity());
    EXPECT_TRUE(bullet.transform().isPlain());
    EXPECT_TRUE(near(spark.transform().position(), {3, 4, 0}));
    // The parent turned or scaled: moves under it take the product again.
    pool.transform().setLocalRotation(Quaternion::euler(0, 0, 90));
    bullet.transform().setLocalPosition({0, 2, 0});
    // The pool at (3, 0) turns the local (0, 2) into (-2, 0).
    EXPECT_TRUE(near(bullet.transform().position(), {1, 0, 0}));
    pool.transform().setLocalRotation(Quaternion::identity());
    pool.transform().setLocalScale({2, 2, 2});
    bullet.transform().setLocalPosition({0, 1, 0});
    EXPECT_TRUE(near(bullet.transform().position(), {3, 2, 0}));
    // The bullet has no turn or scale of its own here; the scale it inherits from the pool is
    // enough to make it not plain.
    EXPECT_FALSE(bullet.transform().isPlain());
    // Both local steps of 1 are doubled by the pool: 2 + 2 = 4.
    EXPECT_TRUE(near(spark.transform().position(), {3, 4, 0}));
}

TEST(Objects, SurvivorsOfASceneLoadLiveInThePersistentScene) {
    engine::testing::World world;
    auto& scenes = world.runtime().scenes();
    // The function given here fills the scene when it is loaded, so "fresh" does not exist until
    // then.
    scenes.registerScene("Next", [](Scene&) { SceneObject::create("fresh"); });
    auto& keep = SceneObject::create("keep");
    auto& lose = SceneObject::create("lose");
    Ref<SceneObject> keepRef = &keep, loseRef = &lose;
    Object::dontDestroyOnLoad(&keep);
    ASSERT_NE(scenes.load("Next"), nullptr);
    world.step();
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    EXPECT_NE(SceneObject::find("fresh"), nullptr);
    // A name that was never registered gives null.
    EXPECT_EQ(scenes.load("Missing"), nullptr);
}

namespace {
// Holds references in three shapes, single, in a list and in a map of lists, so that cloning has
// to re-point them at each depth.
struct Gun : Component {
    Ref<SceneObject> muzzle;
    std::vector<Ref<SceneObject>> barrels;
    std::map<int, std::vector<Ref<SceneObject>>> layouts;
    int shots = 0;
    int lastArg = 0;
    void fire() { ++shots; }
    void fireWith(int n) { lastArg = n; }
};
// Registers Gun from its constructor. Two tests each keep their own function-local static of it,
// so the definition runs once per test when both run in one process.
struct GunTypes {
    GunTypes() {
        reflect::define<Gun>("Test::Gun")
            .field("muzzle", &Gun::muzzle)
            .field("barrels", &Gun::barrels)
            .field("layouts", &Gun::layouts)
            .field("shots", &Gun::shots)
            .method("fire", &Gun::fire)
            .method("fireWith", &Gun::fireWith);
    }
};
}  // namespace

TEST(Objects, InstantiateCopiesTheTreeAndRepointsInnerReferences) {
    engine::testing::World world;
    static GunTypes types;
    auto& src = SceneObject::create("ship");
    auto& muzzle = SceneObject::create("muzzle", src.transform());
    auto& gun = src.addComponent<Gun>();
    gun.muzzle = &muzzle;
    gun.shots = 3;
    auto& outside = SceneObject::create("outside");
    // One reference into the cloned tree and one out of it, to show that they are treated
    // differently.
    gun.barrels = {&muzzle, &outside};
    gun.layouts[2] = {&outside, &muzzle};
    auto& copy = instantiate(src);
    auto* g = copy.getComponent<Gun>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->shots, 3);
    // The child is looked up by name in the copy; should it be missing, the comparison is against
    // null instead of reading through a null transform.
    EXPECT_EQ(g->muzzle.get(),
              copy.transform().find("muzzle") ? &copy.transform().find("muzzle")->sceneObject() : nullptr);
    EXPECT_NE(g->muzzle.get(), &muzzle);
    ASSERT_EQ(g->barrels.size(), 2u);
    EXPECT_EQ(g->barrels[0].get(), g->muzzle.get()) << "lists of references are re-pointed too";
    EXPECT_EQ(g->barrels[1].get(), &outside) << "references out of the tree stay";
    ASSERT_EQ(g->layouts[2].size(), 2u);
    EXPECT_EQ(g->layouts[2][0].get(), &outside);
    EXPECT_EQ(g->layouts[2][1].get(), g->muzzle.get()) << "and so are dictionaries of such lists";
}

TEST(Objects, MessagesAndDelayedCallsReachMethodsByName) {
    engine::testing::World world;
    static GunTypes types;
    auto& gun = world.add<Gun>("gun");
    gun.sceneObject().sendMessage("fire");
    gun.sceneObject().sendMessage("fireWith", 7);
    // No method has this name; the option says that a message without a receiver is acceptable.
    gun.sceneObject().sendMessage("nothing", {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(gun.shots, 1);
    EXPECT_EQ(gun.lastArg, 7);
    gun.invoke("fire", 0.1f);
    EXPECT_TRUE(gun.isInvoking("fire"));
    // The delay is 0.1: after 0.05 the call still waits, and after 0.05 + 0.06 = 0.11 it has run.
    // It runs once and is then no longer pending.
    world.step(0.05f);
    EXPECT_EQ(gun.shots, 1);
    world.step(0.06f);
    EXPECT_EQ(gun.shots, 2);
    EXPECT_FALSE(gun.isInvoking("fire"));
}
