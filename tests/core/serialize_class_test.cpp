/*
 * Checks which parts of an object graph `SerializeClass::DeepClone` duplicates and which it keeps
 * pointing at the source. The local structs stand for game data and are described to the
 * reflection system by `registerTypes`, which has to run before they are cloned. Plain records,
 * lists and strings get their own copies, while scene objects, hooks, curves, pick-ups and group
 * managers remain the source's. Identity is preserved within a copy, so shared records stay shared
 * and cycles stay closed.
 */
#include "core/serialize_class.h"

#include <gtest/gtest.h>

#include "engine/util/animation_curve.h"
#include "engine/util/event_hook.h"
#include "level/event_hook_scene_object.h"
#include "level/group_manager.h"
#include "level/pick_able_item.h"
#include "support/world.h"

using VexaEngine::Space::EventHookSceneObject;
using VexaEngine::Space::GroupManager;
using VexaEngine::Space::PickAbleItem;
using VexaReflectionSupport::SerializeClass;

namespace {
// A wave-like record: the kinds of member a wave table entry holds.
struct Step {
    std::int32_t speed = 0;
    std::shared_ptr<EventHookSceneObject> onStart;
    std::shared_ptr<engine::EventHook> onEnd;
};

// The pick-up sits behind a reference inside a copied record, so the clone has a new `Loot` naming
// the same item.
struct Loot {
    std::int32_t chance = 0;
    engine::Ref<PickAbleItem> item;
};

// Mixes members that are duplicated with ones that are kept, side by side in one record.
struct Wave {
    std::string name;
    std::vector<engine::SceneObject*> formation;
    std::vector<std::shared_ptr<Step>> steps;
    std::vector<std::shared_ptr<Loot>> loot;
    GroupManager* groupManager = nullptr;
    std::shared_ptr<engine::AnimationCurve> curve;
    engine::Vector2 offset;
    // Lets waves form a chain or a ring. A ring of shared pointers keeps itself alive until one
    // link is cleared.
    std::shared_ptr<Wave> next;
};

struct Spline {
    engine::Array<engine::Vector3> points;
};

// Derives from a shared type, so a copy copies it.
class TracedHook : public EventHookSceneObject {
public:
    std::int32_t traces = 0;
};

struct HookHolder {
    std::shared_ptr<EventHookSceneObject> hook;
};

// Each test that clones through `SerializeClass` calls this first, in whatever order tests run.
// The static flag keeps the types from being defined twice in one process.
void registerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    VexaReflectionSupport::registerDeepCloneTypes();
    using engine::reflect::define;
    define<Step>("KestrovaTest::Step")
        .field("speed", &Step::speed)
        .field("onStart", &Step::onStart)
        .field("onEnd", &Step::onEnd);
    define<Loot>("KestrovaTest::Loot").field("chance", &Loot::chance).field("item", &Loot::item);
    define<Wave>("KestrovaTest::Wave")
        .field("name", &Wave::name)
        .field("formation", &Wave::formation)
        .field("steps", &Wave::steps)
        .field("loot", &Wave::loot)
        .field("groupManager", &Wave::groupManager)
        .field("curve", &Wave::curve)
        .field("offset", &Wave::offset)
        .field("next", &Wave::next);
    define<Spline>("KestrovaTest::Spline").field("points", &Spline::points);
    // Registered under its own name with its base declared, so a clone can be built as the derived
    // type even when the member holding it is declared with the base type.
    define<TracedHook>("KestrovaTest::TracedHook")
        .base<EventHookSceneObject>()
        .field("traces", &TracedHook::traces);
    define<HookHolder>("KestrovaTest::HookHolder").field("hook", &HookHolder::hook);
}
}  // namespace

TEST(DeepClone, CopiesDataAndKeepsSceneObjectsHooksCurvesPickUpsAndGroupManagersShared) {
    registerTypes();
    engine::testing::World world;
    auto& enemy = engine::SceneObject::create("Enemy");
    auto& group = world.add<GroupManager>("Group");
    auto& pickUp = world.add<PickAbleItem>("Coin");

    auto wave = std::make_shared<Wave>();
    wave->name = "wave1";
    wave->formation = {&enemy, &enemy};
    auto step = std::make_shared<Step>();
    step->speed = 4;
    step->onStart = std::make_shared<EventHookSceneObject>();
    step->onEnd = std::make_shared<engine::EventHook>();
    // The same step is listed twice to see whether the copy ends up with one new step in both
    // places or two separate ones.
    wave->steps = {step, step};
    auto loot = std::make_shared<Loot>();
    loot->chance = 30;
    loot->item = &pickUp;
    wave->loot = {loot};
    wave->groupManager = &group;
    wave->curve =
        std::make_shared<engine::AnimationCurve>(std::vector<engine::Keyframe>{{0, 0, 0, 0}, {1, 1, 0, 0}});
    wave->offset = {1.5f, -2};

    auto copy = SerializeClass::DeepClone(wave);
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, wave);
    EXPECT_EQ(copy->name, "wave1");
    // The same enemy template twice: both entries are the source's object.
    ASSERT_EQ(copy->formation.size(), 2u);
    EXPECT_EQ(copy->formation[0], &enemy);
    EXPECT_EQ(copy->formation[1], &enemy);
    // A raw pointer to a component is carried over as it is, so the copy depends on the same scene
    // objects staying alive as the source does.
    EXPECT_EQ(copy->groupManager, &group);
    EXPECT_EQ(copy->loot[0]->item.get(), &pickUp);
    EXPECT_EQ(copy->curve, wave->curve);
    EXPECT_EQ(copy->offset, wave->offset);
    // Plain data is copied once, sharing kept inside the copy.
    ASSERT_EQ(copy->steps.size(), 2u);
    EXPECT_NE(copy->steps[0], step);
    // One source step gives one copied step: changing the speed through either entry changes both,
    // as in the source.
    EXPECT_EQ(copy->steps[0], copy->steps[1]);
    // Hooks are the source's: a listener added to the copy's hook is on the source's.
    EXPECT_EQ(copy->steps[0]->onStart, step->onStart);
    int fired = 0;
    // The listener is added through the copy and fired through the source, which works only when
    // both hold the same hook object.
    copy->steps[0]->onEnd->addListener([&] { ++fired; });
    step->onEnd->invoke();
    EXPECT_EQ(fired, 1);

    // Changing numbers and lists in the copy leaves the source alone.
    copy->steps[0]->speed = 9;
    // The lists themselves are separate, so growing `loot` to two entries or cutting `formation`
    // to one leaves the source at one and two.
    copy->loot.push_back(std::make_shared<Loot>());
    copy->formation.pop_back();
    EXPECT_EQ(step->speed, 4);
    EXPECT_EQ(wave->loot.size(), 1u);
    EXPECT_EQ(wave->formation.size(), 2u);
}

TEST(DeepClone, VectorsAreCopiedByValue) {
    registerTypes();
    Spline spline;
    spline.points = {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}};
    Spline copy = SerializeClass::DeepClone(spline);
    ASSERT_EQ(copy.points.size(), 3u);
    EXPECT_EQ(copy.points[1], engine::Vector3(1, 2, 3));
    // Moving every point of the copy by 10 would show in the source if the two arrays shared
    // storage.
    for (auto& p : copy.points) p += engine::Vector3(10, 0, 0);
    EXPECT_EQ(spline.points[1], engine::Vector3(1, 2, 3));
    EXPECT_NE(copy.points.data(), spline.points.data());
}

TEST(DeepClone, CyclesComeBackAsCycles) {
    registerTypes();
    auto a = std::make_shared<Wave>();
    auto b = std::make_shared<Wave>();
    a->name = "a";
    b->name = "b";
    a->next = b;
    b->next = a;
    // The walk goes from a to b and back to a. The cloner must recognise a as already seen, or it
    // would recurse without end.
    auto copy = SerializeClass::DeepClone(a);
    ASSERT_TRUE(copy && copy->next);
    EXPECT_EQ(copy->next->name, "b");
    // The way back leads to the copy, not to the source a, so the new ring does not hold on to the
    // old one.
    EXPECT_EQ(copy->next->next, copy);
    // Break both cycles so the test leaves nothing behind.
    copy->next->next = nullptr;
    b->next = nullptr;
}

TEST(DeepClone, SharingMatchesTheExactTypeOnly) {
    registerTypes();
    HookHolder holder;
    // The holder declares the base hook type, but the object in it is a derived one. Sharing is
    // decided by the object's own type, so this one is duplicated.
    auto traced = std::make_shared<TracedHook>();
    traced->traces = 3;
    holder.hook = traced;
    HookHolder copy = SerializeClass::DeepClone(holder);
    ASSERT_TRUE(copy.hook);
    EXPECT_NE(copy.hook, holder.hook);
    // The cast succeeds only if the copy kept its derived type instead of being cut down to the
    // base.
    auto* t = dynamic_cast<TracedHook*>(copy.hook.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->traces, 3);

    holder.hook = std::make_shared<EventHookSceneObject>();
    // With an object of exactly the shared type in the same member, the clone keeps the source's
    // pointer.
    EXPECT_EQ(SerializeClass::DeepClone(holder).hook, holder.hook);
}

TEST(DeepClone, NoneGivesNoneAndUncopyableDataFails) {
    registerTypes();
    EXPECT_EQ(SerializeClass::DeepClone(std::shared_ptr<Wave>()), nullptr);
    // Deliberately left out of `registerTypes`, so the cloner has no description of its members
    // and must throw rather than return a half-filled copy.
    struct Unknown {
        int x = 0;
    };
    EXPECT_THROW(SerializeClass::DeepClone(Unknown{}), engine::FormatError);
}

TEST(DeepClone, PassThroughPlacesMustHaveBeenWritten) {
    VexaReflectionSupport::SceneObjectSerialize surrogate;
    engine::SerializationInfo info;
    // Kept objects are stored as an index into a list filled while writing. Nothing was written
    // through this surrogate, so even index 0 is out of range.
    info.addValue("index", std::int32_t{0});
    EXPECT_THROW(surrogate.SetObjectData({}, info, nullptr), std::out_of_range);
}
