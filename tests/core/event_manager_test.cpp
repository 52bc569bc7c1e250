/*
 * Exercises the static event bus with listeners that write their names to a shared log, so the log
 * shows who was served and in what order. Registrations live in the manager and not in a test, so
 * whatever a test adds it also has to take out, or later tests would trigger it. The last test
 * follows the bus into the asset loader, where a progress event updates a job and is announced
 * again as an event of another type.
 */
#include <gtest/gtest.h>

#include "core/asset_loader_manager.h"
#include "core/event_manager.h"
#include "support/world.h"

using namespace VexaEngine::Tools;
using VexaEngine::Space::TriggerLoadAsset;

namespace {
struct Ping {
    int value = 0;
};

// Logs its name before running onEvent, so a dispatch nested in the callback shows up after the
// listener that started it. The callback gets a reference to this call's own by-value event and
// may change it.
struct Listener : VxEventListener<Ping> {
    std::string name;
    std::vector<std::string>* log;
    std::function<void(Ping&)> onEvent;
    Listener(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void OnVxEvent(Ping p) override {
        log->push_back(name);
        if (onEvent) onEvent(p);
    }
};

// Unregisters on scope exit, even when an ASSERT leaves the test early. Removing a listener that
// is not registered does nothing, so a test may also remove some of them itself.
struct Cleanup {
    std::vector<Listener*> all;
    ~Cleanup() {
        for (auto* l : all) VxEventManager::RemoveListener<Ping>(l);
    }
};
}  // namespace

TEST(EventBus, LastRegisteredIsServedFirstAndDuplicatesAreIgnored) {
    std::vector<std::string> log;
    Listener a("A", &log), b("B", &log), c("C", &log);
    Cleanup cleanup{{&a, &b, &c}};
    VxEventManager::AddListener<Ping>(&a);
    VxEventManager::AddListener<Ping>(&b);
    VxEventManager::AddListener<Ping>(&b);
    VxEventManager::AddListener<Ping>(&c);
    VxEventManager::TriggerEvent(Ping{1});
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
    VxEventManager::RemoveListener<Ping>(&b);
    log.clear();
    VxEventManager::TriggerEvent(Ping{1});
    EXPECT_EQ(log, (std::vector<std::string>{"C", "A"}));
}

TEST(EventBus, RemovingDuringDispatchServesEveryRemainingListenerOnce) {
    std::vector<std::string> log;
    Listener a("A", &log), b("B", &log), c("C", &log), d("D", &log);
    Cleanup cleanup{{&a, &b, &c, &d}};
    for (auto* l : {&a, &b, &c, &d}) VxEventManager::AddListener<Ping>(l);
    // D removes itself and B (not yet served); C removes A (not yet served) and adds a newcomer.
    Listener late("late", &log);
    cleanup.all.push_back(&late);
    d.onEvent = [&](Ping&) {
        VxEventManager::RemoveListener<Ping>(&d);
        VxEventManager::RemoveListener<Ping>(&b);
    };
    c.onEvent = [&](Ping&) {
        VxEventManager::RemoveListener<Ping>(&a);
        VxEventManager::AddListener<Ping>(&late);
    };
    // Served newest first: D logs, then drops itself and B; C logs, then drops A and adds late. B
    // and A are gone before their turn, and late waits for the next dispatch.
    VxEventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"D", "C"}));
    log.clear();
    d.onEvent = c.onEvent = nullptr;
    VxEventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log, (std::vector<std::string>{"late", "C"}));
}

TEST(EventBus, EachListenerGetsItsOwnCopyAndNestedDispatchCompletes) {
    std::vector<std::string> log;
    Listener a("A", &log), b("B", &log);
    Cleanup cleanup{{&a, &b}};
    int seenByA = -1;
    b.onEvent = [&](Ping& p) {
        p.value = 99;
        // True only for the first event B receives; without the condition each nested event would
        // trigger another without end. The inner dispatch runs B and A with 5, then the outer one
        // goes on to A with 7.
        if (log.size() == 1) VxEventManager::TriggerEvent(Ping{5});
    };
    a.onEvent = [&](Ping& p) { seenByA = p.value; };
    VxEventManager::AddListener<Ping>(&a);
    VxEventManager::AddListener<Ping>(&b);
    VxEventManager::TriggerEvent(Ping{7});
    EXPECT_EQ(log, (std::vector<std::string>{"B", "B", "A", "A"}));
    EXPECT_EQ(seenByA, 7) << "the outer dispatch resumes with an untouched record";
}

TEST(EventBus, TheLastRemovalDropsTheTypesList) {
    std::vector<std::string> log;
    Listener a("A", &log);
    VxEventManager::AddListener<Ping>(&a);
    EXPECT_TRUE(VxEventManager::HasList(typeid(Ping)));
    VxEventManager::RemoveListener<Ping>(&a);
    EXPECT_FALSE(VxEventManager::HasList(typeid(Ping)));
    VxEventManager::TriggerEvent(Ping{});
    VxEventManager::RemoveListener<Ping>(&a);  // not registered: nothing happens
    VxEventManager::AddListener<Ping>(&a);
    VxEventManager::TriggerEvent(Ping{});
    EXPECT_EQ(log.size(), 1u);
    VxEventManager::RemoveListener<Ping>(&a);
}

namespace {
struct LoadWatcher : VxEventListener<TriggerLoadAsset> {
    std::vector<TriggerLoadAsset> seen;
    void OnVxEvent(TriggerLoadAsset e) override { seen.push_back(e); }
};
}  // namespace

TEST(EventBus, AssetLoadedStoresProgressUntilTheJobIsComplete) {
    engine::testing::World world;
    auto& manager = world.add<AssetLoaderManager>("loader");
    SubAssetInfo main{"Main", 1, {SubAssetInfo{"Shop", 1, {}, 0}}, 0};
    manager.subAssets.push_back(main);
    LoadWatcher watcher;
    VxEventManager::AddListener<TriggerLoadAsset>(&watcher);

    // 1.5 is past 1 and so counts as complete, which is why the 0.2 that follows neither lowers
    // the value nor reaches the watcher.
    VxEventManager::TriggerAssetLoaded({"Main/Shop", 1.5f});
    EXPECT_FLOAT_EQ(manager.getJob("Main/Shop")->currentPercent, 1.5f) << "stored unclamped";
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].name, "Main/Shop");

    VxEventManager::TriggerAssetLoaded({"Main/Shop", 0.2f});
    EXPECT_FLOAT_EQ(manager.getJob("Main/Shop")->currentPercent, 1.5f) << "a complete job is left alone";
    EXPECT_EQ(watcher.seen.size(), 1u);

    VxEventManager::TriggerAssetLoaded({"Nowhere", 0.5f});
    EXPECT_EQ(watcher.seen.size(), 1u) << "an id that names no job reports nothing";
    VxEventManager::RemoveListener<TriggerLoadAsset>(&watcher);
}
