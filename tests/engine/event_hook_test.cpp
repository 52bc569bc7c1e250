/*
 * Checks the order and the failure handling of EventHook, which runs its stored calls on
 * components first and the listeners added by code after them. Stored calls find their method by
 * its registered name, so the Lamp component is registered before the tests run. Lamp records what
 * reaches it, and a log sink collects the errors of calls that fail. The remaining tests change
 * the listener list from inside a running invoke.
 */
#include "engine/object/event_hook.h"

#include <gtest/gtest.h>

#include "engine/reflect/reflect.h"
#include "engine/util/log.h"
#include "support/world.h"

using namespace engine;

namespace {

struct Lamp : Component {
    std::vector<std::string> calls;
    void toggle(bool on) { calls.push_back(on ? "on" : "off"); }
    void dim(int level, std::string why) { calls.push_back("dim " + std::to_string(level) + " " + why); }
    void blink() { calls.push_back("blink"); }
};

// Runs during static initialisation, so the method names are known before a test looks them up.
const bool registered = [] {
    reflect::define<Lamp>("Test::HookLamp")
        .method("toggle", &Lamp::toggle)
        .method("dim", &Lamp::dim)
        .method("blink", &Lamp::blink);
    return true;
}();

}  // namespace

TEST(EventHooks, PersistentCallsThenListenersInOrder) {
    std::vector<std::string> errors;  // outlives the world
    Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    {
        engine::testing::World world;
        auto& lamp = world.add<Lamp>("lamp");
        EventHook<bool> hook;
        EXPECT_TRUE(hook.empty());
        hook.invoke(true);  // empty: nothing happens

        std::vector<std::string> order;
        // Each entry gives target, method name, fixed arguments and whether the hook's own
        // argument is passed instead. With invoke(false) the first call receives false and notes
        // "off", although no fixed argument is written there.
        hook.persistentCalls = {
            {RefBase(&lamp), "toggle", {}, true},                            // the hook's own argument
            {RefBase(&lamp), "dim", {3, std::string("night")}, false},       // fixed arguments
            {RefBase(&lamp), "blink", {}, false},                            // none
            {RefBase(&lamp), "missing", {}, false},                          // reported, the rest go on
            {RefBase(&lamp), "toggle", {std::string("not a bool")}, false},  // reported
        };
        auto id = hook.addListener([&](bool on) { order.push_back(on ? "listener on" : "listener off"); });
        hook.invoke(false);
        EXPECT_EQ(lamp.calls, (std::vector<std::string>{"off", "dim 3 night", "blink"}));
        EXPECT_EQ(order, (std::vector<std::string>{"listener off"}));
        // One error for the unknown method and one for the text that is not a bool; neither stops
        // the listener.
        EXPECT_EQ(errors.size(), 2u);

        // A copy keeps what the editor wrote, not what code added.
        EventHook<bool> copy = hook;
        EXPECT_EQ(copy.persistentCalls.size(), 5u);
        EXPECT_EQ(copy.listenerCount(), 0u);
        hook.removeListener(id);
        EXPECT_EQ(hook.listenerCount(), 0u);

        // An absent target is passed over quietly.
        hook.persistentCalls = {{RefBase(&lamp), "blink", {}, false}};
        Object::destroy(&lamp);
        // The destroyed lamp goes away in the step, leaving the stored reference without a target.
        world.step();
        errors.clear();
        hook.invoke(true);
        EXPECT_TRUE(errors.empty());
    }
    // The sink refers to the local errors vector, so it must be gone before the test returns.
    Log::setSink(nullptr);
}

TEST(EventHooks, ListenersAddedOrRemovedWhileInvokingWaitForTheNextInvoke) {
    EventHook<> hook;
    int first = 0, added = 0;
    std::uint64_t self = 0;
    // The listener needs its own id, known only once addListener returns, so it reads self by
    // reference.
    self = hook.addListener([&] {
        ++first;
        hook.removeListener(self);
        hook.addListener([&] { ++added; });
    });
    hook.invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 0);
    // The first listener is gone and the one it added runs now, so first stays 1 and added becomes
    // 1.
    hook.invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 1);
}

TEST(EventHooks, AListenerRemovedByAnEarlierOneIsNotCalledAndANestedInvokeRunsTheRest) {
    EventHook<int> hook;
    std::vector<std::string> calls;
    std::uint64_t later = 0;
    hook.addListener([&](int depth) {
        calls.push_back("first " + std::to_string(depth));
        // Ends the recursion: only the outermost call, with depth 0, invokes the hook again.
        if (depth > 0) return;
        hook.invoke(1);
        hook.removeListener(later);
    });
    later = hook.addListener([&](int depth) { calls.push_back("later " + std::to_string(depth)); });
    hook.invoke(0);
    // The nested invoke still met `later`; once removed, the outer walk passes it by.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "first 1", "later 1"}));
    EXPECT_EQ(hook.listenerCount(), 1u);
    calls.clear();
    hook.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2"}));
}
