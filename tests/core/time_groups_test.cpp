/*
 * Checks how frame time is scaled on its way from the engine through nested time groups to
 * gameplay objects. A TimeKeeper holds the groups by index, an element picks its group with
 * _groupName and applies its own scale, and a behaviour gets its element through time(). The
 * scales multiply along that chain, unless an element has a parent element, whose time it then
 * takes instead. Most tests build the same three groups with makeGroups.
 */
#include "core/time_groups.h"

#include <gtest/gtest.h>

#include "core/schedule_layer.h"
#include "engine/runtime/runtime.h"
#include "support/world.h"

using namespace VexaEngine::Timer;

namespace {
struct Groups {
    TimeKeeper* keeper;
    TimeController* global;
    TimeController* map;
    TimeController* enemies;
};

// Order matters: index 0 is taken by "Root", so the groups become 1, 2 and 3 as they are added,
// and a parent number refers to Root or to a group added earlier. Enemies hangs below Map and so
// runs at 1.5 despite its own scale of 1. The returned pointers are valid only while the world
// lives.
Groups makeGroups(engine::testing::World& world) {
    auto& k = world.add<TimeKeeper>("keeper");
    auto add = [&](const char* name, int parent, float scale) {
        auto& c = engine::SceneObject::create(name, k.transform()).addComponent<TimeController>();
        c.nameGroup = name;
        c._parent = parent;
        c.TimScale(scale);
        k.addTimerGroup(&c);
        return &c;
    };
    Groups g{&k, nullptr, nullptr, nullptr};
    g.global = add("Global", 0, 1);
    g.map = add("Map", 1, 1.5f);
    g.enemies = add("Enemies", 2, 1);
    return g;
}

struct Mover : TimeControlBehavior {};

/// Moves up by its time handle's frame time every frame, as time-scaled gameplay does.
struct Climber : TimeControlBehavior {
    float travelled = 0;
    void update() override { travelled += time()->deltaTime(); }
};

/// Counts the real seconds that pass while it waits, whatever the time scale.
struct RealClock : engine::Component {
    bool rang = false;
    void wait(float seconds) {
        // The values are passed as parameters, which the coroutine copies into its frame. Captures
        // would live in the lambda object, which is gone at the end of this statement while the
        // routine still waits.
        startRoutine([](RealClock* self, float s) -> engine::Routine {
            co_await engine::waitRealSeconds(s);
            self->rang = true;
        }(this, seconds));
    }
};
}  // namespace

TEST(TimeGroups, PausingGlobalStopsEveryChildGroup) {
    engine::testing::World world;
    Groups g = makeGroups(world);
    auto& element = world.add<TimeControllerElement>("ship");
    element._groupName = 2;  // "Map"
    world.step(0.1f);
    EXPECT_FLOAT_EQ(element.deltaTime(), 0.15f);
    // No step follows: deltaTime() must use the scales in force when it is read, not a value kept
    // from the frame.
    g.global->TimScale(0);
    EXPECT_FLOAT_EQ(element.deltaTime(), 0.0f);
    g.global->TimScale(0.5f);
    element.TimeScale(2);
    EXPECT_FLOAT_EQ(element.deltaTime(), 0.1f * 0.5f * 1.5f * 2);
}

TEST(TimeGroups, NamesAndIndices) {
    engine::testing::World world;
    Groups g = makeGroups(world);
    struct Case {
        const char* name;
        int index;
    };
    // An unknown name, and "Root" too, gives 1, the index of Global, so this result cannot tell
    // whether a group exists.
    for (Case c : {Case{"Global", 1}, Case{"Enemies", 3}, Case{"Nothing", 1}, Case{"Root", 1}})
        EXPECT_EQ(g.keeper->getTimeLineIndex(c.name), c.index) << c.name;
    EXPECT_EQ(g.keeper->getAllTimerName(), (std::vector<std::string>{"Root", "Global", "Map", "Enemies"}));
    EXPECT_EQ(g.keeper->getTimeController(0), nullptr);
    EXPECT_EQ(g.keeper->getTimeController(4), nullptr);
    EXPECT_EQ(g.keeper->getTimeController(3), g.enemies);
    EXPECT_EQ(g.keeper->getTimer("Map"), g.map);
    EXPECT_EQ(g.keeper->getTimer("map"), nullptr);
}

TEST(TimeGroups, ElementWithAParentTakesItsTimeWhollyFromTheTopmost) {
    engine::testing::World world;
    makeGroups(world);
    auto& parent = world.add<TimeControllerElement>("leader");
    parent._groupName = 1;
    auto& child = world.add<TimeControllerElement>("member");
    child.timeLineParent = &parent;
    // A zero scale and a different group make a mix-up visible: either one would change the 0.1
    // taken from the leader.
    child.TimeScale(0);
    child._groupName = 2;
    world.step(0.1f);
    EXPECT_FLOAT_EQ(child.deltaTime(), 0.1f);
    engine::Object::destroy(&parent.sceneObject());
    world.step(0.1f);
    EXPECT_FLOAT_EQ(child.deltaTime(), 0.0f) << "a gone parent leaves the element on its own scale";
}

TEST(TimeGroups, BehaviourFindsOrAddsExactlyOneElement) {
    engine::testing::World world;
    makeGroups(world);
    auto& carrying = world.add<TimeControllerElement>("carrying");
    auto& m1 = carrying.sceneObject().addComponent<Mover>();
    EXPECT_EQ(m1.time(), &carrying);
    EXPECT_EQ(carrying.sceneObject().getComponents<TimeControllerElement>().size(), 1u);

    auto& bare = world.add<Mover>("bare");
    TimeControllerElement* made = bare.time();
    EXPECT_EQ(made->_groupName, 1) << "the group of \"Global\"";
    EXPECT_EQ(bare.time(), made);
    EXPECT_EQ(bare.sceneObject().getComponents<TimeControllerElement>().size(), 1u);

    // timeRaw() adds a new element in group 0 even though the object already carries one, and
    // time() returns that new element afterwards.
    auto& raw = world.add<TimeControllerElement>("raw");
    auto& m2 = raw.sceneObject().addComponent<Mover>();
    TimeControllerElement* second = m2.timeRaw();
    EXPECT_NE(second, &raw);
    EXPECT_EQ(second->_groupName, 0);
    EXPECT_EQ(m2.time(), second);
}

TEST(TimeGroups, AnInstantiatedCopyUsesTheElementOfItsOwnObject) {
    engine::testing::World world;
    makeGroups(world);
    auto& original = world.add<Mover>("original");
    // Calling time() here makes the original find its element before copying; the copy must not go
    // on using that one. Group 3 also tells a copied element from a newly made one, which would be
    // in group 1.
    original.time()->_groupName = 3;
    engine::SceneObject& copy = engine::instantiate(original.sceneObject());
    TimeControllerElement* element = copy.getComponent<Mover>()->time();
    EXPECT_EQ(&element->sceneObject(), &copy);
    EXPECT_EQ(element->_groupName, 3) << "the copied element";
}

TEST(TimeGroups, WithoutAKeeperElementsRunOnEngineTime) {
    engine::testing::World world;
    auto& element = world.add<TimeControllerElement>("e");
    element._groupName = 3;
    element.TimeScale(2);
    world.step(0.05f);
    EXPECT_FLOAT_EQ(element.deltaTime(), 0.1f);
}

TEST(TimeGroups, GameTimeFollowsTheEngineTimeScaleWhileRealTimeClocksDoNot) {
    constexpr float Dt = 0.02f;
    constexpr int Frames = 10;
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        engine::testing::World world;
        Groups g = makeGroups(world);
        auto& climber = world.add<Climber>("ship");
        climber.time()->_groupName = 2;  // "Map", below "Global"
        climber.time()->TimeScale(2);
        auto& layer = world.add<ScheduleLayer>("clocks");
        auto real = layer.scheduleUpdate([](float) {}, 100);
        real->RunOnRealTime(true);
        auto scaled = layer.scheduleUpdate([](float) {}, 100);
        auto& alarm = world.add<RealClock>("alarm");
        // 0.02 * 9 + 0.01 = 0.19 s, half a frame less than the ten frames take, so rounding cannot
        // push the alarm past the end. At scale 0.5 only 0.1 game seconds pass, so it rings only
        // if it counts real ones.
        alarm.wait(Dt * (Frames - 1) + Dt / 2);

        world.runtime().setTimeScale(scale);
        world.step(Dt, Frames);

        EXPECT_FLOAT_EQ(g.global->getDeltaTime(), Dt * scale);
        EXPECT_FLOAT_EQ(g.map->getDeltaTime(), Dt * scale * 1.5f);
        EXPECT_FLOAT_EQ(g.enemies->getDeltaTime(), Dt * scale * 1.5f);
        EXPECT_FLOAT_EQ(climber.time()->deltaTime(), Dt * scale * 1.5f * 2);
        // The factor 3 is Map's 1.5 times the element's 2; at scale 0.5 the climber travels 10 *
        // 0.02 * 0.5 * 3 = 0.3.
        EXPECT_NEAR(climber.travelled, Frames * Dt * scale * 3, 1e-5);
        EXPECT_FLOAT_EQ(g.global->deltaTime(), Dt * scale) << "the engine's scaled frame time";
        EXPECT_NEAR(scaled->_currentUpdate, Frames * Dt * scale, 1e-5);

        EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), Dt);
        // The real-time schedule advances by the runtime's fixed step per frame, not by Dt or the
        // time scale.
        EXPECT_NEAR(real->_currentUpdate, Frames * world.runtime().fixedDeltaTime(), 1e-5);
        EXPECT_TRUE(alarm.rang) << "real seconds pass at any time scale";
    }
}
