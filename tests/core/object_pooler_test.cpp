/*
 * Exercises object pools that hand out inactive instances of a template and take them back when
 * they are deactivated. Poolers of a single template share containers through a run-wide registry
 * keyed by template, while the rotating pooler keeps a list of its own and cycles through several
 * templates. Poolers are configured first and filled second, because the fill reads the template
 * and the sizes. During a scene load, filling is staged: the scene manager counts what is still
 * owed, and the rest is made over later frames.
 */
#include "core/object_pooler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "core/load_assets.h"
#include "engine/render/lines.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "support/content_root.h"
#include "support/world.h"

using engine::SceneObject;
using VexaEngine::Space::LevelManger;
using VexaEngine::Space::SceneManager;
using VexaEngine::Space::StateLoadingGame;
using VexaEngine::Timer::TimeControllerElement;

namespace {

/// A template as the resource store keeps one: in no scene.
std::unique_ptr<SceneObject> makeTemplate(const std::string& name) {
    return std::make_unique<SceneObject>(name);
}

/// Notes whether a match was running when an instance was created.
struct MatchProbe : engine::Component {
    // Borrowed, not owned. Instances copied from a template carry the same address, so they all
    // append to one vector in creation order; null turns the probe off.
    std::vector<bool>* seen = nullptr;
    void awake() override {
        LevelManger* level = LevelManger::InstanceRaw();
        // With no level manager the test short-circuits and false is noted, the same as when no
        // match is running.
        if (seen) seen->push_back(level && level->IsMatching());
    }
};

/// Every test starts and ends with an empty run-wide container registry.
class Pools : public ::testing::Test {
protected:
    // The registry outlives the world built in a test body. Clearing it on both sides keeps
    // containers of one test, even one that stopped early on a fatal assertion, from being picked
    // up by the next.
    void SetUp() override { ObjectPooler::poolManager.clear(); }
    void TearDown() override { ObjectPooler::poolManager.clear(); }
};

/// Replaces every open scene with an empty one, as a level change does.
void loadEmptyScene(engine::testing::World& world, const std::string& name) {
    world.runtime().scenes().registerScene(name, [](engine::Scene&) {});
    // A fatal assertion returns from this helper only, so after a failed load the step is skipped
    // but the calling test carries on.
    ASSERT_NE(world.runtime().scenes().load(name), nullptr);
    world.step();
}

// Sets every field before the fill, since the fill reads them. The returned reference belongs to
// the open scene, so it is no longer valid once that scene is replaced.
SimpleObjectPooler& addPooler(const std::string& name, SceneObject& pTemplate, int poolSize, int remain = 0) {
    auto& pooler = SceneObject::create(name).addComponent<SimpleObjectPooler>();
    pooler.SceneObjectToPool = &pTemplate;
    pooler.PoolSize = poolSize;
    pooler.RemainPoolSize = remain;
    pooler.FillObjectPool();
    return pooler;
}

std::vector<std::string> names(const SimpleObjectPooler& pooler) {
    std::vector<std::string> out;
    // A destroyed instance keeps its slot and shows as "(gone)", so positions still match the
    // list. The pooler must already have a container, because the pointer is dereferenced
    // unchecked.
    for (auto& o : *pooler._pooledSceneObjects) out.push_back(o ? o->name() : "(gone)");
    return out;
}

}  // namespace

TEST_F(Pools, InstancesAreNamedParkedInactiveAndOnThePoolersTimeGroup) {
    std::vector<std::pair<bool, std::string>> created;
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    // Differs from the parking place, so the check for 9000 on each axis shows that the fill moves
    // the instance and does not leave it at the template's position.
    laser->transform().setPosition({1, 2, 3});
    auto& gun = SceneObject::create("Gun").addComponent<SimpleObjectPooler>();
    // Set before the fill, because instances without a time element of their own receive one in
    // the pooler's group.
    gun.sceneObject().addComponent<TimeControllerElement>()._groupName = 3;
    gun.time();  // the pooler's own element, in group 3
    gun.onNewSceneObjectCreated = [&](SceneObject* instance, SceneObject* t) {
        created.emplace_back(instance->activeSelf(), t->name());
    };
    gun.SceneObjectToPool = laser.get();
    gun.PoolSize = 3;
    gun.FillObjectPool();

    ASSERT_EQ(gun.countPooled(), 3);
    EXPECT_EQ(names(gun), (std::vector<std::string>{"Laser-0", "Laser-1", "Laser-2"}));
    // The flag is true in all three entries although the instances end up inactive: the callback
    // runs before the fill switches them off. It therefore has to be assigned before the fill.
    EXPECT_EQ(created, (std::vector<std::pair<bool, std::string>>(3, {true, "Laser"})))
        << "the callback sees each instance as it was instantiated";
    for (auto& ref : *gun._pooledSceneObjects) {
        SceneObject& o = *ref;
        EXPECT_FALSE(o.activeSelf());
        EXPECT_EQ(o.transform().position(), (engine::Vector3{9000, 9000, 9000}));
        ASSERT_NE(o.transform().parent(), nullptr);
        EXPECT_EQ(o.transform().parent()->sceneObject().name(), "[ObjectPooler] Gun");
        ASSERT_EQ(o.getComponents<TimeControllerElement>().size(), 1u);
        EXPECT_EQ(o.getComponent<TimeControllerElement>()->_groupName, 3);
    }
    EXPECT_EQ(gun.GetLastOriginal(), laser.get());

    // A template that brings its own time element keeps it, and only it.
    auto mine = makeTemplate("Missile");
    mine->addComponent<TimeControllerElement>()._groupName = 2;
    auto& launcher = addPooler("Launcher", *mine, 1);
    SceneObject* missile = launcher.GetPooledSceneObject();
    ASSERT_NE(missile, nullptr);
    ASSERT_EQ(missile->getComponents<TimeControllerElement>().size(), 1u);
    EXPECT_EQ(missile->getComponent<TimeControllerElement>()->_groupName, 2);
}

TEST_F(Pools, APoolerOnATemplateFillsItselfWhenCreated) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    auto ship = makeTemplate("Ship");
    auto& authored = ship->addComponent<SimpleObjectPooler>();
    authored.SceneObjectToPool = laser.get();
    authored.PoolSize = 4;
    // No explicit fill follows. Creating the instance in the open scene is enough to run it, with
    // the template and the size of 4 copied from the authored pooler, which stays empty because
    // its object is in no scene.
    SceneObject& made = engine::instantiate(*ship);
    auto* pooler = made.getComponent<SimpleObjectPooler>();
    ASSERT_NE(pooler, nullptr);
    EXPECT_EQ(pooler->countPooled(), 4);
    EXPECT_EQ(authored.countPooled(), 0) << "the template itself made nothing";
    SceneObject* first = pooler->GetPooledSceneObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Laser-0");
    EXPECT_EQ(first->transform().position(), (engine::Vector3{9000, 9000, 9000}));
}

TEST_F(Pools, HandOutSkipsUsedAndBlockedInstancesAndReusesReturnedOnes) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    auto& gun = addPooler("Gun", *laser, 3);
    gun.PoolCanExpand = false;
    auto& list = *gun._pooledSceneObjects;

    SceneObject* a = gun.GetPooledSceneObject();
    ASSERT_EQ(a, list[0].get());
    EXPECT_FALSE(a->activeSelf()) << "handed out inactive";
    // A hand-out reserves nothing. A caller that needs two instances must activate the first
    // before asking again, or it gets the same one twice.
    EXPECT_EQ(gun.GetPooledSceneObject(), a) << "not in use until activated";
    a->setActive(true);
    // The name prefix alone marks a reservation: the instance is still inactive, yet the hand-out
    // passes over it. The prefix has seven characters, which is why substr(7) below restores the
    // name.
    list[1]->setName("[block]" + list[1]->name());
    EXPECT_EQ(gun.GetPooledSceneObject(), list[2].get()) << "skips the active one and the reserved one";
    list[2]->setActive(true);
    EXPECT_EQ(gun.GetPooledSceneObject(), nullptr) << "all taken and the pool may not grow";

    a->setActive(false);  // given back
    EXPECT_EQ(gun.GetPooledSceneObject(), a);
    a->setActive(true);
    list[1]->setName(list[1]->name().substr(7));
    EXPECT_EQ(gun.GetPooledSceneObject(), list[1].get()) << "free again once the reservation is lifted";

    list[1]->setActive(true);
    gun.PoolCanExpand = true;
    SceneObject* grown = gun.GetPooledSceneObject();
    ASSERT_NE(grown, nullptr);
    // The number is the list size before growth: with Laser-0 to Laser-2 present, the next is
    // Laser-3.
    EXPECT_EQ(grown->name(), "Laser-3");
    EXPECT_EQ(gun.countPooled(), 4);
    EXPECT_FALSE(grown->activeSelf());
}

TEST_F(Pools, HandOutFollowsListOrderWhateverOrderStatesChangeIn) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    auto& gun = addPooler("Gun", *laser, 200);
    gun.PoolCanExpand = false;
    auto& list = *gun._pooledSceneObjects;
    for (auto& o : list) o->setActive(true);
    EXPECT_EQ(gun.GetPooledSceneObject(), nullptr);
    // Given back out of order: the earliest in the list comes first each time.
    for (int i : {150, 70, 130, 3, 64, 65}) list[i]->setActive(false);
    for (int want : {3, 64, 65, 70, 130, 150}) {
        SceneObject* got = gun.GetPooledSceneObject();
        ASSERT_EQ(got, list[want].get()) << want;
        // Activating each result is what moves the search on; otherwise index 3 would come back
        // every round.
        got->setActive(true);
    }
    EXPECT_EQ(gun.GetPooledSceneObject(), nullptr);

    // A child taken out through its parent, a destroyed instance, and the container's parent switched off.
    list[10]->setActive(false);
    SceneObject* gone = list[5].get();
    gone->setActive(false);
    // Destroying an instance empties its slot without shifting the rest, so index 10 still names
    // the same object afterwards. The search has to pass over the empty slot 5, which comes
    // earlier in the list.
    engine::Object::destroyImmediate(gone);
    EXPECT_EQ(gun.GetPooledSceneObject(), list[10].get()) << "the destroyed one is never handed out";
    SceneObject* parent = list[0]->parentObject();
    ASSERT_NE(parent, nullptr);
    // list[0] is still active by its own flag, but with the parent off it is not active in the
    // hierarchy. The search tests the latter, so every instance looks free and the first in the
    // list wins.
    parent->setActive(false);
    EXPECT_EQ(gun.GetPooledSceneObject(), list[0].get()) << "inactive in the hierarchy counts as free";
    parent->setActive(true);
    EXPECT_EQ(gun.GetPooledSceneObject(), list[10].get());

    // An instance put in the list by hand is seen from the next hand-out on.
    auto& extra = SceneObject::create("Extra", parent->transform());
    extra.setActive(false);
    // Index 10 has to be taken first. The extra instance goes to the end, at index 200, and a free
    // one earlier in the list would be handed out before it.
    list[10]->setActive(true);
    list.emplace_back(&extra);
    EXPECT_EQ(gun.GetPooledSceneObject(), &extra);
}

TEST_F(Pools, HandOutClearsTheTrailsLeftLastTime) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    // The trail sits on a child of the template, so clearing it takes a search below the
    // instance's root.
    auto& tail = SceneObject::create("Tail", laser->transform());
    tail.addComponent<engine::TrailRenderer>().minVertexDistance = 0.01f;
    auto& gun = addPooler("Gun", *laser, 1);

    SceneObject* shot = gun.GetPooledSceneObject();
    shot->transform().setPosition({0, 0, 0});
    shot->setActive(true);
    for (int i = 1; i <= 5; ++i) {
        // Each move is 0.5 units, far above the minimum vertex distance of 0.01, so the trail
        // gains points for the hand-out to clear.
        shot->transform().setPosition({0, 0.5f * static_cast<float>(i), 0});
        world.step(0.01f);
    }
    auto* trail = shot->getComponentInChildren<engine::TrailRenderer>(true);
    ASSERT_NE(trail, nullptr);
    ASSERT_GT(trail->positionCount(), 1);
    shot->setActive(false);
    // The trail is emptied inside the hand-out, with no frame in between, so a caller can place
    // and activate the instance without a streak from its last position.
    ASSERT_EQ(gun.GetPooledSceneObject(), shot);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(Pools, ADelayedDeactivationEndsWithThePoolersRoutines) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    auto& gun = addPooler("Gun", *laser, 2);
    auto& list = *gun._pooledSceneObjects;
    list[0]->setActive(true);
    list[1]->setActive(true);
    // The delay ends between 0.05 and 0.11 seconds: the instance is still active after the first
    // step and inactive after the second.
    gun.startRoutine(gun.delayActionDeactive(list[0]));
    world.step(0.05f);
    EXPECT_TRUE(list[0]->activeSelf());
    world.step(0.06f);
    EXPECT_FALSE(list[0]->activeSelf());

    gun.startRoutine(gun.delayActionDeactive(list[1]));
    // The routine was started on the pooler, so its life is tied to the pooler being enabled. The
    // 0.2 seconds that follow are well past the delay, yet the instance stays active.
    gun.setEnabled(false);
    world.step(0.2f);
    EXPECT_TRUE(list[1]->activeSelf()) << "disabling the pooler stopped it";
}

TEST_F(Pools, PoolersOfOneTemplateShareOneContainer) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    auto& first = addPooler("First", *laser, 3);
    // The size is a target for the shared container, not a number to add: three exist, so two more
    // are made, Laser-3 and Laser-4. They go under the parent object named after the first pooler.
    auto& second = addPooler("Second", *laser, 5);
    EXPECT_EQ(first._pooledSceneObjects.get(), second._pooledSceneObjects.get());
    EXPECT_EQ(second.countPooled(), 5) << "the second made only the difference";
    EXPECT_EQ(names(second).back(), "Laser-4");
    EXPECT_EQ(ObjectPooler::poolManager.size(), 1u);
    EXPECT_NE(SceneObject::find("[ObjectPooler] First"), nullptr);
    EXPECT_EQ(SceneObject::find("[ObjectPooler] Second"), nullptr);

    SceneObject* taken = first.GetPooledSceneObject();
    taken->setActive(true);
    EXPECT_NE(second.GetPooledSceneObject(), taken) << "both hand out from the same list";
}

TEST_F(Pools, ABulletGroupSharesTheContainerOfAMemberThatHasOne) {
    engine::testing::World world;
    auto a = makeTemplate("A");
    auto b = makeTemplate("B");
    auto& game = world.add<GameManager>("GameManager");
    // The group has to be in place before the second pooler fills, as that is how a pooler for B
    // finds the container registered under A.
    game.groupTemplateBullet.push_back(templateBulletGroup{{a.get(), b.get()}});

    auto& poolA = addPooler("PoolA", *a, 2);
    auto& poolB = addPooler("PoolB", *b, 3);
    EXPECT_EQ(poolA._pooledSceneObjects.get(), poolB._pooledSceneObjects.get());
    // B asks for 3 and finds 2, so it adds one. The suffix is the position in the shared list,
    // hence B-2 although it is the first instance of B.
    EXPECT_EQ(names(poolB), (std::vector<std::string>{"A-0", "A-1", "B-2"}));
    EXPECT_EQ(poolB.GetPooledSceneObject()->name(), "A-0") << "B's hand-out may give an instance of A";
    // This reports the pooler's own template, even when the instance just handed out was made from
    // the other member of the group.
    EXPECT_EQ(poolB.GetLastOriginal(), b.get());
    EXPECT_EQ(ObjectPooler::poolManager.size(), 1u) << "registered under A only";
    EXPECT_EQ(game.getGroupTemplate(b.get()), &game.groupTemplateBullet[0]);
    EXPECT_EQ(game.getGroupTemplate(nullptr), nullptr);
}

TEST_F(Pools, WithoutATemplateNothingIsMadeAndAWarningNamesThePooler) {
    std::vector<std::string> warnings;
    engine::testing::World world;
    engine::Log::setEnabled(true);
    // The sink captures a local vector by reference, so it is replaced at the end of the test
    // before that vector goes away.
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    auto& empty = world.add<SimpleObjectPooler>("EmptyGun");
    empty.FillObjectPool();
    EXPECT_EQ(empty.GetPooledSceneObject(), nullptr);
    EXPECT_EQ(empty.AddOneObjectToThePoolRemainTime(true), nullptr);
    engine::Log::setSink({});
    // Three calls run without a template, yet only two warnings are logged in all. No container is
    // registered under a null template either.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("EmptyGun"), std::string::npos);
    EXPECT_EQ(ObjectPooler::poolManager.size(), 0u);
}

TEST_F(Pools, AMissingTemplateIsLoadedAgainFromItsBackUpPath) {
    std::vector<std::string> errors;
    VexaEngine::Tools::registerContentTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    // Backup paths are mapped to this file by dropping everything up to and including "Resources/"
    // and reading .json in place of .prefab. So
    // "Assets/Kestrova/Resources/Variants/prefabs/Laser.prefab" becomes
    // "Variants/prefabs/Laser.json"; a path without "Resources/" is used from its start.
    root.write("Variants/prefabs/Laser.json", R"({"$template": {"name": "Laser"}})");
    // Cut off after the key, so parsing fails. That is logged as an error and the template stays
    // null, while a path with no file behind it, as in the third case, logs no error.
    root.write("Variants/prefabs/Broken.json", R"({"$template": {"name": )");
    engine::Log::setEnabled(true);
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    struct Case {
        const char* backUpPath;
        bool found;
    };
    for (Case c : {Case{"Assets/Kestrova/Resources/Variants/prefabs/Laser.prefab", true},
                   Case{"Variants/prefabs/Laser.prefab", true},
                   Case{"Resources/Variants/prefabs/Nothing.prefab", false},
                   Case{"Assets/Resources/Variants/prefabs/Broken.prefab", false}}) {
        auto& pooler = world.add<SimpleObjectPooler>("Gun");
        pooler.backUpPath = c.backUpPath;
        pooler.PoolSize = 2;
        pooler.FillObjectPool();
        EXPECT_EQ(pooler.SceneObjectToPool != nullptr, c.found) << c.backUpPath;
        EXPECT_EQ(pooler.countPooled(), c.found ? 2 : 0) << c.backUpPath;
    }
    engine::Log::setSink({});
    ASSERT_EQ(errors.size(), 1u) << "the broken file is reported, not thrown";
    EXPECT_NE(errors[0].find("Broken.prefab"), std::string::npos);
}

// ---- filling while a scene loads -------------------------------------------------------------------------

TEST_F(Pools, APoolFilledWhileLoadingGetsOneObjectThenTheRestTwoPerFrame) {
    // Declared before the world, so it is destroyed after the components that hold its address.
    std::vector<bool> matchSeen;
    engine::testing::World world;
    auto& loader = world.add<SceneManager>("SceneManager");
    auto& game = world.add<GameManager>("GameManager");
    auto& level = world.add<LevelManger>("LevelManger");
    level.isMatching = true;
    auto laser = makeTemplate("Laser");
    laser->addComponent<MatchProbe>().seen = &matchSeen;
    // Must be set before the fill: it turns filling into registration. The requested 20 is then
    // split into a first object and a remainder of 19, and the pool adds one unit to the loader's
    // block count.
    loader.isLoading = true;

    auto& gun = addPooler("Gun", *laser, 20);
    EXPECT_EQ(gun.PoolSize, 1);
    EXPECT_EQ(gun.RemainPoolSize, 19);
    EXPECT_EQ(gun.countPooled(), 0) << "nothing is made at registration";
    EXPECT_FLOAT_EQ(loader.blockScene, 1);
    EXPECT_FLOAT_EQ(loader.maxBlock, 1);
    ASSERT_EQ(loader.poolRegisterLoading.size(), 1u);
    EXPECT_EQ(loader.poolRegisterLoading[0].get(), &gun);

    // The loader's first stage: the pool's first object in a frame of its own, then the stage's report.
    world.step();
    gun.FillObjectNow();
    EXPECT_EQ(gun.countPooled(), 1);
    ASSERT_EQ(game.pendingObjects.size(), 1u);
    EXPECT_EQ(game.pendingObjects[0].get(), laser.get());
    gun.FillObjectNow();
    EXPECT_EQ(game.pendingObjects.size(), 1u) << "a template is listed once";
    EXPECT_EQ(gun.countPooled(), 1) << "the first object is there already";
    // With a single pool registered, one report brings the first stage's count to zero. The loader
    // then moves on and counts the remainders instead, here 19.
    loader.loadingDirty(StateLoadingGame::PoolFirst);
    EXPECT_EQ(loader.stateLoading, StateLoadingGame::PoolAfter);
    EXPECT_FLOAT_EQ(loader.blockScene, 19);
    EXPECT_FLOAT_EQ(loader.maxBlock, 19);
    EXPECT_EQ(gun._remainPoolsize, 19);

    std::vector<int> madePerFrame;
    for (int frame = 0; frame < 12; ++frame) {
        int before = gun.countPooled();
        world.step();
        madePerFrame.push_back(gun.countPooled() - before);
    }
    // At two a frame, 19 objects take nine full frames and one frame with the last object. The two
    // zeros show that nothing is made beyond the target.
    EXPECT_EQ(madePerFrame, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, 0}));
    EXPECT_EQ(gun.countPooled(), 20);
    EXPECT_FLOAT_EQ(loader.blockScene, 0);
    EXPECT_EQ(gun._remainPoolsize, 0);
    EXPECT_EQ(names(gun).back(), "Laser-19");
    for (auto& o : *gun._pooledSceneObjects) EXPECT_FALSE(o->activeSelf());

    // Twenty entries for twenty instances: the template, being in no scene, did not wake and added
    // none. Entry 0 comes from the first fill; the others were made while the match flag was held
    // down.
    ASSERT_EQ(matchSeen.size(), 20u);
    EXPECT_TRUE(matchSeen[0]) << "the first fill leaves the match flag alone";
    EXPECT_EQ(std::count(matchSeen.begin() + 1, matchSeen.end(), true), 0)
        << "objects made over frames never see a running match";
    EXPECT_TRUE(level.isMatching) << "and the flag is set again afterwards";
}

TEST_F(Pools, LoadingStagesDecideWhatAFillMakes) {
    engine::testing::World world;
    auto& loader = world.add<SceneManager>("SceneManager");
    auto laser = makeTemplate("Laser");
    struct Case {
        bool loading;
        StateLoadingGame stage;
        int made;
        float blockers;
    };
    // Outside a load the whole pool is made at once, whatever the stage. In the first loading
    // stage it is deferred and blocks the loader by one unit; in the later stage the fill neither
    // makes nor registers anything.
    for (Case c :
         {Case{false, StateLoadingGame::PoolFirst, 5, 0}, Case{true, StateLoadingGame::PoolAfter, 0, 0},
          Case{true, StateLoadingGame::PoolFirst, 0, 1}}) {
        // Each round uses the same template, so without this the pooler would find the container
        // of the round before and make only the difference.
        ObjectPooler::poolManager.clear();
        loader.isLoading = c.loading;
        loader.stateLoading = c.stage;
        loader.blockScene = loader.maxBlock = 0;
        loader.poolRegisterLoading.clear();
        auto& gun = addPooler("Gun", *laser, 5);
        EXPECT_EQ(gun.countPooled(), c.made);
        EXPECT_FLOAT_EQ(loader.blockScene, c.blockers);
        EXPECT_EQ(loader.poolRegisterLoading.size(), c.blockers > 0 ? 1u : 0u);
        if (c.loading && c.stage == StateLoadingGame::PoolAfter) {
            EXPECT_NE(gun.GetPooledSceneObject(), nullptr) << "grows through the hand-out instead";
            EXPECT_EQ(gun.countPooled(), 1);
        }
    }

    // A pool that already holds its first objects is not registered again.
    ObjectPooler::poolManager.clear();
    loader.isLoading = false;
    addPooler("Early", *laser, 2);
    loader.isLoading = true;
    loader.stateLoading = StateLoadingGame::PoolFirst;
    loader.poolRegisterLoading.clear();
    // The container already holds the two objects made before the load, so there is no first
    // object to wait for. PoolSize keeps its value instead of being cut to 1, and the remainder of
    // 3 is not made.
    auto& late = addPooler("Late", *laser, 2, 3);
    EXPECT_TRUE(loader.poolRegisterLoading.empty());
    EXPECT_EQ(late.PoolSize, 2);
    EXPECT_EQ(late.countPooled(), 2) << "and makes nothing while the load runs";
}

TEST_F(Pools, TheRemainderStopsWhenTheLoadEnds) {
    engine::testing::World world;
    auto& loader = world.add<SceneManager>("SceneManager");
    auto laser = makeTemplate("Laser");
    loader.isLoading = true;
    auto& gun = addPooler("Gun", *laser, 10);
    gun.FillObjectNow();
    loader.loadingDirty(StateLoadingGame::PoolFirst);
    // The first fill made one object and two frames add two each, which gives 5 of the 10 wanted.
    world.step(1.0f / 60, 2);
    EXPECT_EQ(gun.countPooled(), 5);
    loader.isLoading = false;
    world.step(1.0f / 60, 3);
    EXPECT_EQ(gun.countPooled(), 5);
    // The routine ends by itself once the loading flag drops, so it does not linger waiting for a
    // load that is over.
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

TEST_F(Pools, APoolDestroyedDuringTheLoadStillReportsWhatItOwed) {
    engine::testing::World world;
    auto& loader = world.add<SceneManager>("SceneManager");
    loader.loadObjectPerFrame = 0;  // scene data that would never finish: one a frame at least
    auto laser = makeTemplate("Laser");
    loader.isLoading = true;
    auto& kept = addPooler("Kept", *laser, 4);
    auto other = makeTemplate("Other");
    auto& lost = addPooler("Lost", *other, 8);
    kept.FillObjectNow();
    lost.FillObjectNow();
    loader.loadingDirty(StateLoadingGame::PoolFirst);
    // Two pools are registered, so it takes two reports to finish the first stage. The remainders
    // are then 4 - 1 = 3 and 8 - 1 = 7.
    loader.loadingDirty(StateLoadingGame::PoolFirst);
    EXPECT_FLOAT_EQ(loader.blockScene, 3 + 7);
    world.step();
    EXPECT_EQ(kept.countPooled(), 2);
    // Each pool makes one object in this frame, which takes the count from 10 to 8: 2 still owed
    // by Kept and 6 by Lost.
    EXPECT_FLOAT_EQ(loader.blockScene, 8);
    // Without a final report the 6 units owed by Lost would stay in the count and hold up the
    // loader, as nobody would be left to work them off.
    engine::Object::destroy(&lost.sceneObject());
    world.step(1.0f / 60, 4);
    EXPECT_FLOAT_EQ(loader.blockScene, 0) << "the lost pool's remaining reports came at once";
    EXPECT_EQ(kept.countPooled(), 4);
}

// ---- containers over the run -----------------------------------------------------------------------------

TEST_F(Pools, ContainersAreDroppedWhenTheLevelEndsUnlessKeptAcrossLoads) {
    engine::testing::World world;
    auto& level = world.add<LevelManger>("LevelManger");
    auto laser = makeTemplate("Laser");
    auto coin = makeTemplate("Coin");
    auto& gun = addPooler("Gun", *laser, 2);
    auto& kept = SceneObject::create("Bank").addComponent<SimpleObjectPooler>();
    kept.SceneObjectToPool = coin.get();
    kept.PoolSize = 2;
    kept.dontDestroyOnload = true;
    kept.FillObjectPool();
    ASSERT_EQ(ObjectPooler::poolManager.size(), 2u);

    // Switching the level manager off is what ends the level here, and it drops the containers
    // whose pooler is not marked to survive a load.
    level.sceneObject().setActive(false);
    EXPECT_EQ(ObjectPooler::poolManager.size(), 1u);
    EXPECT_NE(ObjectPooler::poolManager.find(coin.get()), nullptr);
    EXPECT_EQ(ObjectPooler::poolManager.find(laser.get()), nullptr);

    // The next level's pools start over for the dropped template and go on with the kept one.
    engine::Ref<SimpleObjectPooler> oldGun(&gun);
    loadEmptyScene(world, "Next");
    EXPECT_FALSE(oldGun);
    auto& nextGun = addPooler("Gun", *laser, 1);
    EXPECT_EQ(names(nextGun), (std::vector<std::string>{"Laser-0"}));
    // Two coins survived the scene change, so a target of 3 makes just one, numbered on from the
    // old ones. The laser's dropped container starts again at 0.
    auto& nextBank = addPooler("Bank", *coin, 3);
    EXPECT_EQ(nextBank.countPooled(), 3) << "the kept container still held two";
    EXPECT_EQ(names(nextBank).back(), "Coin-2");
}

TEST_F(Pools, AContainerLeftBehindByAnUnloadedSceneIsMadeAgain) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    addPooler("Gun", *laser, 2);
    // There is no level manager to drop the container, so its entry stays registered while its
    // instances go with the scene. The next fill has to detect this and rebuild; counting the dead
    // slots as stock would leave nothing to hand out.
    loadEmptyScene(world, "Next");
    auto& again = addPooler("Gun", *laser, 2);
    EXPECT_EQ(names(again), (std::vector<std::string>{"Laser-0", "Laser-1"}));
    EXPECT_EQ(again.GetPooledSceneObject(), (*again._pooledSceneObjects)[0].get());
}

// ---- several templates in rotation -----------------------------------------------------------------------

namespace {
// Owns two templates and fills a rotating pooler from them. The pooler belongs to the open scene
// and is only referenced here, so a world has to exist first.
struct Rotation {
    std::unique_ptr<SceneObject> a = makeTemplate("A");
    std::unique_ptr<SceneObject> b = makeTemplate("B");
    MultipleObjectPooler& pooler;
    explicit Rotation(int fixedIndex = -1, bool canExpand = true)
        : pooler(SceneObject::create("Turret").addComponent<MultipleObjectPooler>()) {
        // A pass makes one A and then two B, and each entry has a limit of 3. The first pass gives
        // A, B, B and the second A, B; B has then reached its limit and the whole fill stops, with
        // A at two.
        pooler.Pool = {{a.get(), 3, canExpand, true, 1}, {b.get(), 3, canExpand, true, 2}};
        pooler.fixedIndex = fixedIndex;
        pooler.FillObjectPool();
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (auto& o : pooler._pooledSceneObjects) out.push_back(o->name());
        return out;
    }
};
}  // namespace

TEST_F(Pools, AMultiplePoolerFillsInPassesOnlyInALevel) {
    engine::testing::World world;
    {
        Rotation outside;
        EXPECT_TRUE(outside.pooler._pooledSceneObjects.empty()) << "no level manager, no fill";
        EXPECT_EQ(outside.pooler.GetPooledSceneObject(), nullptr);
    }
    world.add<LevelManger>("LevelManger");
    // Built after the level manager, since the constructor runs the fill and the fill needs one.
    Rotation r;
    EXPECT_EQ(r.order(), (std::vector<std::string>{"A", "B", "B", "A", "B"})) << "stops at B's third turn";
    EXPECT_EQ(r.pooler._pooledSceneObjectsOriginalOrder.size(), 5u);
    for (auto& o : r.pooler._pooledSceneObjects) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform().parent()->sceneObject().name(), "[ObjectPooler] Turret");
        // Unlike the single-template pooler, this one adds no time element to its instances.
        EXPECT_EQ(o->getComponent<TimeControllerElement>(), nullptr);
    }
}

TEST_F(Pools, AMultiplePoolerHandsOutInRotation) {
    engine::testing::World world;
    world.add<LevelManger>("LevelManger");
    Rotation r;
    auto& list = r.pooler._pooledSceneObjects;
    std::vector<SceneObject*> got;
    // The index advances on every call even though nothing is activated, so five calls give five
    // different instances and the sixth starts over. The single-template pooler would repeat its
    // first one.
    for (int i = 0; i < 6; ++i) got.push_back(r.pooler.GetPooledSceneObject());
    EXPECT_EQ(got, (std::vector<SceneObject*>{list[0], list[1], list[2], list[3], list[4], list[0]}))
        << "wraps";
    EXPECT_EQ(r.pooler.GetLastOriginal(), r.a.get());

    // In use: another free one of the same name, else growth.
    list[1]->setActive(true);
    r.pooler.ResetCurrentIndex();
    // Uses up index 0, so the next call lands on the busy B at index 1 and has to look for another
    // B.
    r.pooler.GetPooledSceneObject();
    EXPECT_EQ(r.pooler.GetPooledSceneObject(), list[2].get());
    // With indexes 0 and 3 active, every A is taken. The call therefore grows the list at its end
    // rather than giving a free B.
    list[0]->setActive(true);
    list[3]->setActive(true);
    r.pooler.ResetCurrentIndex();
    SceneObject* grown = r.pooler.GetPooledSceneObject();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(grown, list[5].get());
    EXPECT_EQ(grown->name(), "A");

    // A disabled entry gives nothing, and its turn passes.
    r.pooler.EnableObjects("B", false);
    EXPECT_FALSE(r.pooler.PoolObjectEnabled(list[1]));
    r.pooler.ResetCurrentIndex();
    list[0]->setActive(false);
    EXPECT_EQ(r.pooler.GetPooledSceneObject(), list[0].get());
    // The index stands on a B, which is disabled. The call does not skip ahead to the next A; it
    // returns null and still advances to 2.
    EXPECT_EQ(r.pooler.GetPooledSceneObject(), nullptr);
    EXPECT_EQ(r.pooler._currentIndex, 2);
    r.pooler.enableIndexPool(1);
    // Pool has two entries, so index 7 is out of range and is ignored.
    r.pooler.enableIndexPool(7);
    EXPECT_TRUE(r.pooler.PoolObjectEnabled(list[1]));
    EXPECT_FALSE(r.pooler.PoolObjectEnabled(nullptr));
    EXPECT_EQ(r.pooler.GetPoolObject(list[4]), &r.pooler.Pool[1]);
}

TEST_F(Pools, AFixedIndexAlwaysStartsTheHandOutThere) {
    engine::testing::World world;
    world.add<LevelManger>("LevelManger");
    Rotation r(2, false);
    auto& list = r.pooler._pooledSceneObjects;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.pooler.GetPooledSceneObject(), list[2].get());
    list[2]->setActive(true);
    // When the fixed instance is busy, the search covers the list from its front for the same
    // name, so index 1 is found before index 4.
    EXPECT_EQ(r.pooler.GetPooledSceneObject(), list[1].get()) << "another B";
    list[1]->setActive(true);
    list[4]->setActive(true);
    // Both A instances are still free here: a busy turn is filled with the same name or not at
    // all.
    EXPECT_EQ(r.pooler.GetPooledSceneObject(), nullptr) << "every B taken and no growth";
    EXPECT_EQ(r.pooler.GetLastOriginal(), r.b.get());
}

TEST_F(Pools, AMultiplePoolerFindsAndTakesFromContainers) {
    engine::testing::World world;
    world.add<LevelManger>("LevelManger");
    Rotation r;
    auto& list = r.pooler._pooledSceneObjects;
    EXPECT_EQ(r.pooler.FindObject("B", list), list[1].get());
    list[0]->setActive(true);
    EXPECT_EQ(r.pooler.FindAnyInactiveObject(list), list[1].get());
    EXPECT_EQ(r.pooler.FindInactiveObject("A", list), list[3].get());
    EXPECT_EQ(r.pooler.FindInactiveObject("C", list), nullptr);

    // A simple pooler's container of the same template lends its instances by index.
    auto& simple = addPooler("Gun", *r.a, 2);
    SceneObject* lent = r.pooler.getObjectPool(r.a.get(), 1);
    EXPECT_EQ(lent, (*simple._pooledSceneObjects)[1].get());
    // The lent instance now sits in both lists, so its active state is seen by the container and
    // by the rotation alike.
    EXPECT_EQ(list.back().get(), lent);
    // The container has indexes 0 and 1 only. Asking past its end makes a new instance with the
    // bare template name, without the number a container would add.
    SceneObject* fresh = r.pooler.getObjectPool(r.a.get(), 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->name(), "A");
    EXPECT_EQ(simple.countPooled(), 2) << "a new one goes to the rotation, not the container";
}
