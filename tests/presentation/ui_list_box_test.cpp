// List boxes on a real grid, bound to real observable lists, with the asynchronous fill stepped through real
// frames and reported to a real loading-job tree.
#include <gtest/gtest.h>

#include "engine/reflect/reflect.h"
#include "engine/ui/layout.h"
#include "engine/ui/types.h"
#include "presentation/ui/list_box.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using VexaEngine::Tools::AssetLoaderManager;
using VexaEngine::Tools::ObservableList;
using VexaEngine::Tools::SubAssetInfo;
using VexaEngine::Tools::VxEventManager;

namespace {
constexpr float Frame = 1.0f / 60;

struct Entry {
    std::string name;
};
using EntryPtr = std::shared_ptr<Entry>;

class EntryItem : public BaseItem<EntryPtr> {
public:
    // Counts how often the box presented this item as new, which tells a fresh binding from a mere
    // change of index.
    int shownNew = 0;
};

class EntryBox : public BaseBoxSingleton<EntryBox, EntryItem, EntryPtr> {
public:
    void showNewItem(EntryItem* item) override { ++item->shownNew; }
};

// Records each loading report in order. The event manager is given a plain pointer to this object,
// so the destructor has to take it back before the log goes out of scope.
class JobLog : public VexaEngine::Tools::VxEventListener<VexaEngine::Space::TriggerLoadAsset> {
public:
    std::vector<std::pair<std::string, float>> reports;
    JobLog() { VxEventManager::AddListener<VexaEngine::Space::TriggerLoadAsset>(this); }
    ~JobLog() override { VxEventManager::RemoveListener<VexaEngine::Space::TriggerLoadAsset>(this); }
    void OnVxEvent(VexaEngine::Space::TriggerLoadAsset e) override {
        reports.emplace_back(e.name, e.percent);
    }
};

// Target of a call stored by method name. The name is resolved through reflection, so the type
// must be registered before an item fires the call.
class Counter : public engine::Component {
public:
    int n = 0;
    void count() { ++n; }
};

// Member order matters: the world comes first because the initialisers after it create objects,
// and the grid object must exist before its layout component is added.
struct Stage {
    engine::testing::World world;
    engine::SceneObject& grid = engine::SceneObject::create("Grid");
    engine::UIGrid& layout = grid.addComponent<engine::UIGrid>();
    EntryBox& box = world.add<EntryBox>("Box");

    Stage() {
        // A static local runs its initialiser once per process, so the type is defined a single
        // time although every test builds a Stage.
        static bool registered = [] {
            engine::reflect::define<Counter>("test::Counter").method("count", &Counter::count);
            return true;
        }();
        (void)registered;
        engine::registerUiTypes();
        auto& t = engine::SceneObject::create("Template");
        auto& item = t.addComponent<EntryItem>();
        // The template stays hidden, so a visible item is one that the box itself has activated.
        t.setActive(false);
        box.templateItem = &item;
        box.attachMent = &grid;
        world.step(Frame);  // the grid starts (and lays out once)
    }
    std::shared_ptr<ObservableList<EntryPtr>> list(int n) {
        auto l = std::make_shared<ObservableList<EntryPtr>>();
        for (int i = 0; i < n; ++i) l->Add(std::make_shared<Entry>(Entry{"e" + std::to_string(i)}));
        return l;
    }
    // A snapshot of plain pointers in the box's order. The tests keep it across list changes to
    // follow the same item while its index or visibility changes.
    std::vector<EntryItem*> items() {
        std::vector<EntryItem*> out;
        for (auto& r : box.items) out.push_back(r.get());
        return out;
    }
    // Builds a tree of two levels; a job's id is its path of names joined by a slash, here
    // "Main/Shop".
    void loading(AssetLoaderManager& jobs) {
        SubAssetInfo main;
        main.name = "Main";
        SubAssetInfo shop;
        shop.name = "Shop";
        shop.percent = 0.5f;
        main.subAssets.push_back(shop);
        jobs.subAssets.push_back(main);
    }
};
}  // namespace

TEST(ListBoxBinding, FiveNewElementsOnARealGrid) {
    Stage s;
    auto& counter = s.world.add<Counter>("Counter");
    // The template's editor-written call is copied into every item made from it.
    s.box.templateItem->onUsing.persistentCalls.push_back({engine::RefBase(&counter), "count", {}, false});
    auto l = std::make_shared<ObservableList<EntryPtr>>();
    // The list is bound while empty and the layout count read afterwards, so only the work caused
    // by the later changes is measured.
    s.box.DataSource(l);
    const int before = s.layout.repositionCount();
    std::vector<EntryPtr> five;
    for (int i = 0; i < 5; ++i) five.push_back(std::make_shared<Entry>(Entry{"e" + std::to_string(i)}));
    // The range arrives as one notification. Without loadAsync all five items are bound inside
    // this call, and the grid is laid out once, not five times.
    l->AddRange(five);
    auto items = s.items();
    ASSERT_EQ(items.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EntryItem* item = items[static_cast<std::size_t>(i)];
        // Dirty marks an item that has just received a new element. Such an item also goes through
        // showNewItem and fires its onUsing call, hence the five counts below.
        EXPECT_TRUE(item->Dirty());
        EXPECT_EQ(item->Index(), i);
        EXPECT_EQ(item->Data(), five[static_cast<std::size_t>(i)]);
        EXPECT_EQ(item->shownNew, 1);
        EXPECT_EQ(item->transform().parent(), &s.grid.transform());
    }
    EXPECT_EQ(counter.n, 5);
    EXPECT_EQ(s.layout.repositionCount() - before, 1);

    // Elements 1 to 4 keep their items and only move down by one index. They are no longer dirty,
    // so neither showNewItem nor onUsing runs for them again, and both counters stand still.
    l->RemoveAt(0);
    EXPECT_EQ(s.layout.repositionCount() - before, 2);
    EXPECT_FALSE(items[0]->sceneObject().activeSelf());  // the removed element's item is hidden
    for (int i = 1; i < 5; ++i) {
        EntryItem* item = items[static_cast<std::size_t>(i)];
        EXPECT_TRUE(item->sceneObject().activeSelf());
        EXPECT_FALSE(item->Dirty());
        EXPECT_EQ(item->Index(), i - 1);
        EXPECT_EQ(item->shownNew, 1);
    }
    EXPECT_EQ(counter.n, 5);

    l->Add(std::make_shared<Entry>(Entry{"new"}));  // takes the hidden free item
    EXPECT_EQ(s.items().size(), 5u);
    EXPECT_TRUE(items[0]->sceneObject().activeSelf());
    EXPECT_TRUE(items[0]->Dirty());
    // The reused item is first in the snapshot but shows the last element, so an item's index
    // follows the list and not the order of creation. Reuse counts as new: its shownNew rises to 2
    // and the shared counter to 6.
    EXPECT_EQ(items[0]->Index(), 4);
    EXPECT_EQ(items[0]->shownNew, 2);
    EXPECT_EQ(counter.n, 6);

    l->Clear();
    for (auto* i : s.items()) EXPECT_FALSE(i->sceneObject().activeSelf());
    // Clearing hides the items but keeps all five for later reuse.
    EXPECT_EQ(s.items().size(), 5u);
    EXPECT_EQ(EntryBox::Instance(), &s.box);
}

TEST(ListBoxAsync, SevenElementsBindThreeThreeAndOnePerFrame) {
    Stage s;
    auto& jobs = s.world.add<AssetLoaderManager>("Jobs");
    s.loading(jobs);
    s.box.loadAsync = true;
    s.box.idJob = "Main/Shop";
    // The log and both listeners are in place before the list is bound, because the first reports
    // are sent during DataSource itself.
    JobLog log;
    std::vector<float> progress;
    s.box.onLoadingAsync.addListener([&](float p) { progress.push_back(p); });
    int completed = 0;
    s.box.onCompleteAsync.addListener([&] { ++completed; });

    s.box.DataSource(s.list(7));
    // The first batch of three is bound inside the call, without waiting for a frame. The next
    // frames add three and then one, and completion comes in the same frame as the last item.
    EXPECT_EQ(s.items().size(), 3u);
    s.world.step(Frame);
    EXPECT_EQ(s.items().size(), 6u);
    EXPECT_EQ(completed, 0);
    s.world.step(Frame);
    EXPECT_EQ(s.items().size(), 7u);
    EXPECT_EQ(completed, 1);
    ASSERT_EQ(progress.size(), 7u);
    // Progress is reported per element and not per batch, so seven elements give seven reports.
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(progress[static_cast<std::size_t>(i)], (i + 1) / 7.0f);
    // 1/7 to 7/7: the last report already finishes the job, which then stays at 1.
    ASSERT_EQ(log.reports.size(), 7u);
    EXPECT_EQ(log.reports.back(), (std::pair<std::string, float>{"Main/Shop", 1}));
    EXPECT_FLOAT_EQ(jobs.getPercentJob("Main/Shop"), 1);
}

TEST(ListBoxAsync, ANewNotificationStopsTheRunningFill) {
    Stage s;
    auto& jobs = s.world.add<AssetLoaderManager>("Jobs");
    s.loading(jobs);
    s.box.loadAsync = true;
    int completed = 0;
    s.box.onCompleteAsync.addListener([&] { ++completed; });
    auto l = s.list(7);
    // Three of the seven elements are bound at this point, and four are still waiting.
    s.box.DataSource(l);
    EXPECT_TRUE(s.box.isFilling());
    l->Add(std::make_shared<Entry>(Entry{"late"}));  // a second fill (3 kept, 5 new) replaces the first
    EXPECT_TRUE(s.box.isFilling());
    // The new fill needs far fewer than four frames for its five elements. The extra ones would
    // give the old fill time to finish its remaining four and raise the count to 2.
    s.world.step(Frame, 4);
    EXPECT_EQ(completed, 1);  // the stale fill never completes
    int shown = 0;
    // Hidden spare items stay in the list, so the active ones are counted separately. Both counts
    // being 8 shows that the restart created no surplus items.
    for (auto* i : s.items()) shown += i->sceneObject().activeSelf();
    EXPECT_EQ(shown, 8);
    EXPECT_EQ(s.items().size(), 8u);

    // An emptied list is bound at once and its job completes.
    l->Clear();
    EXPECT_FALSE(s.box.isFilling());
    for (auto* i : s.items()) EXPECT_FALSE(i->sceneObject().activeSelf());
    // The emptied list counts as a finished fill of its own, so the total goes from 1 to 2 without
    // another frame.
    EXPECT_EQ(completed, 2);
}

TEST(ListBoxAsync, AnUnknownJobIdStillCompletes) {
    Stage s;
    auto& jobs = s.world.add<AssetLoaderManager>("Jobs");
    s.loading(jobs);
    s.box.loadAsync = true;
    // This id matches no job in the tree. The items must still be bound and completion raised, so
    // the fill may not depend on finding the job.
    s.box.idJob = "Main/Shpo";
    int completed = 0;
    s.box.onCompleteAsync.addListener([&] { ++completed; });
    s.box.DataSource(s.list(4));
    // Three of the four elements are bound in the call and the last one in the next frame; the
    // second frame is spare.
    s.world.step(Frame, 2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(s.items().size(), 4u);
}

TEST(ListBoxSubscription, ReplacedListsAndADestroyedBoxAreLeft) {
    Stage s;
    auto first = s.list(2), second = s.list(3);
    s.box.DataSource(first);
    s.box.DataSource(second);
    // Binding another list must drop the subscription to the old one, or a change to it would
    // overwrite what the box shows.
    EXPECT_EQ(first->OnCollectionChange().count(), 0u);
    EXPECT_EQ(second->OnCollectionChange().count(), 1u);
    first->Add(std::make_shared<Entry>());  // rebinds nothing
    // The first list now has three elements too, so the count alone would not tell the lists
    // apart; the subscriber counts above do that.
    int shown = 0;
    for (auto* i : s.items()) shown += i->sceneObject().activeSelf();
    EXPECT_EQ(shown, 3);
    engine::Object::destroy(&s.box.sceneObject());
    // The destruction is complete only after a frame, so the subscription is checked after this
    // step. The box reference in the stage must not be used from here on.
    s.world.step(Frame);
    EXPECT_EQ(second->OnCollectionChange().count(), 0u);
    // This add would call into a destroyed box if the subscription were still there.
    second->Add(std::make_shared<Entry>());  // no box to reach
    EXPECT_EQ(EntryBox::Instance(), nullptr);
}

TEST(ListBoxItems, ExecuteFillsTheDelegatesWithTheData) {
    Stage s;
    auto l = s.list(1);
    s.box.DataSource(l);
    EntryItem* item = s.items()[0];
    // The item holds the same delegate as the box, so a handler set on the box is reached from any
    // item without wiring each one.
    EXPECT_EQ(item->onData, s.box.onDataAction);  // every item shares the box's list
    item->onExecute();                            // empty: nothing
    item->onExecute1();
}
