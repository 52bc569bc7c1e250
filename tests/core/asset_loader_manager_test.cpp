/*
 * Checks the tree of weighted loading jobs and the components that feed it or wait for it.
 * Progress reports travel as events, the manager stores each one in the job its path names, and a
 * job's total is worked out from its own value and its weighted sub-jobs. EnableJob sends reports
 * while it activates objects, and EnableListenJob shows one object per job until that job is
 * complete. The manager has to exist before the first report is sent.
 */
#include <gtest/gtest.h>

#include "core/asset_loader_manager.h"
#include "core/load_assets.h"
#include "data/data_support.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace VexaEngine::Tools;
using VexaEngine::Space::TriggerLoadAsset;

namespace {
// The weight goes into percent, which is the job's share in its parent. Progress is kept apart
// from it in currentPercent and starts out untouched.
SubAssetInfo job(std::string name, float weight, std::vector<SubAssetInfo> subs = {}) {
    SubAssetInfo j;
    j.name = std::move(name);
    j.percent = weight;
    j.subAssets = std::move(subs);
    return j;
}
// Builds Main with A and B at half each, and Model as the whole of B. The world owns the manager,
// so the reference is good only while the world lives.
AssetLoaderManager& manager(engine::testing::World& world) {
    auto& m = world.add<AssetLoaderManager>("SceneManager");
    m.subAssets = {job("Main", 1, {job("A", 0.5f), job("B", 0.5f, {job("Model", 1)})})};
    return m;
}
}  // namespace

TEST(LoadingJobs, WeightedProgressOfTheTree) {
    data_test::Recorder<TriggerLoadAsset> seen;
    engine::testing::World world;
    AssetLoaderManager& m = manager(world);
    VxEventManager::TriggerAssetLoaded({"Main/A", 1});
    VxEventManager::TriggerAssetLoaded({"Main/B", 0.5f});
    // A counts 0.5 * 1 and B counts 0.5 * 0.5, which makes 0.75.
    EXPECT_FLOAT_EQ(m.getPercentJob("Main"), 0.75f);
    EXPECT_FLOAT_EQ(m.getPercentJob("Main/B"), 0.5f);
    EXPECT_FLOAT_EQ(m.getPercentJob("Shop/Energy"), 1) << "a job not in the tree counts as complete";
    // An unknown name below a known job gives 0, while an unknown top-level job gives 1 as above.
    EXPECT_FLOAT_EQ(m.getPercentJob("Main/Nope"), 0);
    // The same address is expected, so getJob points into the tree itself and a change to the job
    // lists can invalidate the pointer.
    EXPECT_EQ(m.getJob("Main/B/Model"), &m.subAssets[0].subAssets[1].subAssets[0]);
    EXPECT_EQ(m.getJob("Main/Nope"), nullptr);

    VxEventManager::TriggerAssetLoaded({"Main/A", 0.2f});
    EXPECT_FLOAT_EQ(m.getJob("Main/A")->currentPercent, 1) << "a complete job ignores later reports";
    VxEventManager::TriggerAssetLoaded({"Main", 0.1f});
    EXPECT_FLOAT_EQ(m.subAssets[0].currentPercent, 0.1f) << "a one-name id stores in the top-level job";
    // Four reports have been made by now, but the listener received three of them.
    EXPECT_EQ(seen.seen.size(), 3u);
    m.OnVxEvent({"Other/Thing", 1});
    // A job's own value is added to the weighted sum of its sub-jobs: 0.1 + 0.5 * 1 + 0.5 * 0.5 =
    // 0.85.
    EXPECT_FLOAT_EQ(m.getPercentJob("Main"), 0.85f) << "records of unknown jobs are ignored";
}

TEST(LoadingJobs, ClearJobResetsQueuedBranchesShortestFirst) {
    engine::testing::World world;
    AssetLoaderManager& m = manager(world);
    VxEventManager::TriggerAssetLoaded({"Main/A", 1});
    VxEventManager::TriggerAssetLoaded({"Main/B/Model", 1});
    // Queued with the longer path first, so the order checked below can only come from clearJob.
    m.destroyJob = {"Main/B", "Main"};
    m.clearJob();
    EXPECT_EQ(m.destroyJob, (std::vector<std::string>{"Main", "Main/B"}));
    EXPECT_FLOAT_EQ(m.getPercentJob("Main"), 0);
    EXPECT_EQ(m.destroyJob.size(), 2u) << "the queue is kept";
}

TEST(LoadingJobs, EnableJobSpreadsActivationOverFrames) {
    std::vector<TriggerLoadAsset> reports;
    // Registers itself for its whole lifetime and must unregister in the destructor, or the event
    // manager would keep a pointer to a dead listener. It is declared before the world and so
    // outlives it.
    struct Tap : VxEventListener<TriggerLoadAsset> {
        std::vector<TriggerLoadAsset>& out;
        explicit Tap(std::vector<TriggerLoadAsset>& o) : out(o) { VxEventManager::AddListener<TriggerLoadAsset>(this); }
        ~Tap() override { VxEventManager::RemoveListener<TriggerLoadAsset>(this); }
        void OnVxEvent(TriggerLoadAsset e) override { out.push_back(e); }
    } tap(reports);
    engine::testing::World world;
    AssetLoaderManager& m = manager(world);
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(&engine::SceneObject::create("Item" + std::to_string(i)));
        objects.back()->setActive(false);
    }
    auto& holder = engine::SceneObject::create("Loader");
    // The holder is inactive while the component is added and filled in. Activating it afterwards
    // starts the component with its list and job name already set.
    holder.setActive(false);
    auto& enable = holder.addComponent<EnableJob>();
    enable.idJob = "Main/B";
    for (auto* o : objects) enable.objectEnable.push_back(o);
    holder.setActive(true);

    ASSERT_EQ(reports.size(), 3u) << "three objects at creation";
    // Each report gives the activated share of the four objects: 0.25, 0.5 and 0.75 at once, then
    // 1 in the next frame.
    EXPECT_FLOAT_EQ(reports[0].percent, 0.25f);
    EXPECT_FLOAT_EQ(reports[2].percent, 0.75f);
    EXPECT_FALSE(objects[3]->activeSelf());
    world.step();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_FLOAT_EQ(reports[3].percent, 1);
    EXPECT_TRUE(objects[3]->activeSelf());
    // B is complete and weighs 0.5, and nothing was reported for A.
    EXPECT_FLOAT_EQ(m.getPercentJob("Main"), 0.5f);
}

TEST(LoadingJobs, EnableListenJobWaitsForEachJobAcrossFrames) {
    engine::testing::World world;
    AssetLoaderManager& m = manager(world);
    auto& first = engine::SceneObject::create("First");
    auto& second = engine::SceneObject::create("Second");
    first.setActive(false);
    second.setActive(false);
    auto& holder = engine::SceneObject::create("Listener");
    holder.setActive(false);
    auto& listen = holder.addComponent<EnableListenJob>();
    // Jobs are worked through in this order. Each one's object is active while that job is being
    // waited for.
    listen.jobs = {{"Main/A", &first}, {"Main/B", &second}};
    holder.setActive(true);
    EXPECT_FALSE(first.activeSelf()) << "nothing before the end of the first frame";
    world.step();
    EXPECT_TRUE(first.activeSelf());
    EXPECT_EQ(listen.currentJob, "Main/A");
    VxEventManager::TriggerAssetLoaded({"Main/A", 1});
    // The report marks the job as done at once, but the objects are switched in the next frame.
    EXPECT_EQ(listen.jobDone, "Main/A");
    world.step();
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    // Model is all of B, so B stands at 0.5 and the listener keeps waiting however many frames
    // pass.
    VxEventManager::TriggerAssetLoaded({"Main/B/Model", 0.5f});
    world.step(1.0f / 60, 3);
    EXPECT_TRUE(second.activeSelf()) << "a sub-job report counts only once the job is complete";
    VxEventManager::TriggerAssetLoaded({"Main/B/Model", 1});
    world.step();
    EXPECT_FALSE(second.activeSelf());
    EXPECT_FLOAT_EQ(m.getPercentJob("Main"), 1);
}

TEST(LoadingJobs, TheJobTreeAndItsDriversComeFromContent) {
    // The type names in the JSON must be registered before the template is loaded.
    registerContentTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    root.write("Loader.json", R"({"$template": {"name": "SceneManager", "components": [
        {"$type": "VexaEngine::Tools::AssetLoaderManager", "subAssets": [
            {"name": "Main", "percent": 1, "subAssets": [{"name": "Shop", "percent": 1}]}]},
        {"$type": "VexaEngine::Tools::TriggerLoadJob", "trigger": {"name": "Main/Shop", "percent": 1}}]}})");
    auto* tpl = engine::Resources::load<engine::SceneObject>("Loader");
    ASSERT_NE(tpl, nullptr);
    engine::SceneObject& made = engine::instantiate(*tpl);
    auto* m = made.getComponent<AssetLoaderManager>();
    ASSERT_NE(m, nullptr);
    // The instance is the manager of the copy made here, not the one inside the loaded template.
    EXPECT_EQ(AssetLoaderManager::InstanceRaw(), m);
    EXPECT_FLOAT_EQ(m->getPercentJob("Main"), 0);
    made.getComponent<TriggerLoadJob>()->Trigger();
    // Both weights are 1, so completing Main/Shop completes Main.
    EXPECT_FLOAT_EQ(m->getPercentJob("Main"), 1);
}
