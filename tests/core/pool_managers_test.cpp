/*
 * Exercises the pools that hand out reusable instances of template objects. A manager stores one
 * entry per template, and the entry's pooler makes the instances, either when the manager starts
 * or on the first request. An instance counts as free while it is inactive, so the tests take and
 * return instances by switching them on and off. Poolers are also entered in the static
 * ObjectPooler::poolManager, which the fixture empties around each of its tests. The last two
 * tests cover the template dictionary and the separate pool of objects filed by tag or type.
 */
#include "core/pool_managers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/load_assets.h"
#include "core/pool_manager.h"
#include "engine/render/renderer.h"
#include "level/pool_enviroments.h"
#include "support/content_root.h"
#include "support/world.h"

using engine::SceneObject;

namespace {

// The caller owns the template. Storage finds entries by the object's address and not by its name,
// so a test must keep using the same pointer.
std::unique_ptr<SceneObject> makeTemplate(const std::string& name) {
    return std::make_unique<SceneObject>(name);
}

/// A manager that notes every instance its poolers make.
struct Noting : PoolManagerGeneric<Noting> {
    // Not owned. While it is null the hook notes nothing, so it has to be set before the manager
    // starts making instances.
    std::vector<std::string>* made = nullptr;
    void onNewCreateObject(SceneObject* instance, SceneObject* pTemplate) override {
        if (made) made->push_back(pTemplate->name() + " " + instance->name());
    }
};

// The pool registry is static and would carry entries from one test into the next. TearDown runs
// after the test body, when its World is already destroyed.
class Managers : public ::testing::Test {
protected:
    void SetUp() override { ObjectPooler::poolManager.clear(); }
    void TearDown() override { ObjectPooler::poolManager.clear(); }
};

// Null covers three cases: no entry for the template, an entry whose pooler is gone, and a pooler
// of another type.
SimpleObjectPooler* poolerOf(PoolManagerGeneric<ParticleEnviroment>& m, SceneObject* t) {
    TemplateInfoMain* info = m._storage[t];
    return info ? dynamic_cast<SimpleObjectPooler*>(info->pooler.get()) : nullptr;
}

}  // namespace

TEST_F(Managers, AuthoredTemplatesArePooledFromTheStartWithTheirPreloadCounts) {
    VexaEngine::Tools::registerContentTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    root.write("Variants/prefabs/Spark.json", R"({"$template": {"name": "Spark"}})");
    root.write("Variants/prefabs/Smoke.json", R"({"$template": {"name": "Smoke"}})");
    root.write("Variants/prefabs/Flash.json", R"({"$template": {"name": "Flash"}})");
    // The four entries cover a preload with an in-game sequence, a null key, default settings, and
    // a pool kept across scene loads.
    root.write("Managers/Effects.json",
               R"({"$template": {"name": "Effects", "position": [4, 5, 0], "components": [
        {"$type": "ParticleEnviroment", "_storage": {"_array": [
            {"key": "Variants/prefabs/Spark", "info": {"countPreload": 5, "countloadSequenceInGame": 3}},
            {"key": null, "info": {"countPreload": 2}},
            {"key": "Variants/prefabs/Smoke", "info": {}},
            {"key": "Variants/prefabs/Flash", "info": {"countPreload": 2, "dontDestroyOnload": true}}]}}]}})");
    auto* tpl = engine::Resources::load<SceneObject>("Managers/Effects");
    ASSERT_NE(tpl, nullptr);
    SceneObject& made = engine::instantiate(*tpl);
    auto* m = made.getComponent<ParticleEnviroment>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ParticleEnviroment::InstanceRaw(), m);
    EXPECT_TRUE(m->isInit);

    struct Case {
        const char* path;
        int poolSize, remain, instances;
    };
    // Instances equal PoolSize plus RemainPoolSize. Spark asks for 5 and 3, giving 1 + 7 = 8;
    // Flash asks for 2, giving 1 + 1. Smoke asks for nothing and still gets one instance.
    for (Case c : {Case{"Variants/prefabs/Spark", 1, 7, 8}, Case{"Variants/prefabs/Smoke", 1, 0, 1},
                   Case{"Variants/prefabs/Flash", 1, 1, 2}}) {
        auto* t = engine::Resources::load<SceneObject>(c.path);
        SimpleObjectPooler* pooler = poolerOf(*m, t);
        ASSERT_NE(pooler, nullptr) << c.path;
        EXPECT_EQ(pooler->PoolSize, c.poolSize) << c.path;
        EXPECT_EQ(pooler->RemainPoolSize, c.remain) << c.path;
        EXPECT_EQ(pooler->countPooled(), c.instances) << c.path;
        SceneObject& holder = pooler->sceneObject();
        EXPECT_EQ(holder.name(), "[Pool]" + t->name());
        EXPECT_EQ(holder.transform().parent(), &made.transform());
        // The manager stands at (4, 5, 0), so a zero local position shows that the holder sits
        // exactly on it.
        EXPECT_EQ(holder.transform().localPosition(), (engine::Vector3{0, 0, 0}));
    }
    EXPECT_EQ(made.transform().childCount(), 3u) << "the entry without a template is skipped";
    auto* flash = poolerOf(*m, engine::Resources::load<SceneObject>("Variants/prefabs/Flash"));
    // Goes from an instance up to its parent, because that container is what must live in the
    // persistent scene for the instances to survive.
    SceneObject& kept = flash->GetPooledSceneObject()->transform().parent()->sceneObject();
    EXPECT_EQ(kept.scene(), &world.runtime().scenes().persistent()) << "kept across scene loads";
}

TEST_F(Managers, EveryInstanceAManagersPoolersMakeReachesItsHook) {
    std::vector<std::string> made;
    engine::testing::World world;
    auto bat = makeTemplate("Bat");
    auto& holder = SceneObject::create("Enemies");
    // Kept inactive so that the manager does not start before its log and its first entry are in
    // place. Activating the holder below starts it and makes the two Bats.
    holder.setActive(false);
    auto& m = holder.addComponent<Noting>();
    m.made = &made;
    m._storage.Add(bat.get(), TemplateInfoMain{2, 0, {}, false});
    holder.setActive(true);
    auto wasp = makeTemplate("Wasp");
    // The manager is already running, so this pool is made on request, and its three instances
    // reach the same hook.
    m.getObjectFromPoolWithNumberPreload(wasp.get(), 3);
    // The hook runs before the pool names the instance.
    EXPECT_EQ(made, (std::vector<std::string>{"Bat Bat", "Bat Bat", "Wasp Wasp", "Wasp Wasp", "Wasp Wasp"}));
}

TEST_F(Managers, AFirstRequestMakesAPoolAndASecondWhileInUseGrowsIt) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    // No manager was placed in the scene; Instance() makes one.
    PoolManagerComon* m = PoolManagerComon::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getObjectFromPool(nullptr), nullptr);
    EXPECT_EQ(m->_storage.Count(), 0);

    SceneObject* first = m->createNewObject(laser.get());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf()) << "never activated by the manager";
    EXPECT_EQ(first->name(), "Laser-0");
    ASSERT_EQ(m->transform().childCount(), 1u);
    EXPECT_EQ(m->transform().child(0)->sceneObject().name(), "[Pool]Laser");
    TemplateInfoMain* info = m->_storage[laser.get()];
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->countPreload, 0);
    EXPECT_FALSE(info->dontDestroyOnload);
    ASSERT_TRUE(info->pooler);

    // Handing an instance out does not mark it as used. Only activating it does, so a second
    // request before that returns the same object.
    EXPECT_EQ(m->createNewObject(laser.get()), first) << "still free";
    first->setActive(true);
    // The only instance is now active, so the pool grows by one and numbers it 1.
    SceneObject* second = m->createNewObject(laser.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Laser-1");
    EXPECT_EQ(m->transform().childCount(), 1u) << "one pool per template";

    auto bolt = makeTemplate("Bolt");
    m->getObjectFromPoolWithNumberPreload(bolt.get(), 4);
    auto* boltPool = dynamic_cast<SimpleObjectPooler*>(m->_storage[bolt.get()]->pooler.get());
    ASSERT_NE(boltPool, nullptr);
    // The instance handed out is one of the four, not a fifth.
    EXPECT_EQ(boltPool->countPooled(), 4);
}

TEST_F(Managers, EntriesWithoutALivePoolerAreKeptUntilTheManagerStartsThenReplaced) {
    engine::testing::World world;
    auto laser = makeTemplate("Laser");
    auto& holder = SceneObject::create("Common");
    holder.setActive(false);
    auto& m = holder.addComponent<PoolManagerComon>();
    // The entry asks for two instances, but the inactive manager has not made its pool yet. A
    // request returns null and leaves the entry alone, so its settings are still there at the
    // start.
    m._storage.Add(laser.get(), TemplateInfoMain{2, 0, {}, false});
    EXPECT_EQ(m.getObjectFromPool(laser.get()), nullptr) << "waits for the pools the manager makes";
    EXPECT_TRUE(m._storage.ContainsKey(laser.get()));

    auto rock = makeTemplate("Rock");
    m._storage.Add(rock.get(), TemplateInfoMain{});
    EXPECT_NE(m.getObjectFromPool(rock.get()), nullptr) << "nothing preloaded: made on request";

    holder.setActive(true);
    SceneObject* shot = m.getObjectFromPool(laser.get());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->name(), "Laser-0");

    // Its pooler gone, the entry is replaced on the next request; the container of the run lives on.
    engine::Object::destroy(&m._storage[laser.get()]->pooler->sceneObject());
    world.step();
    EXPECT_FALSE(m._storage[laser.get()]->pooler);
    // The shot was never activated and does not hang under the destroyed pooler, so the
    // replacement pooler finds it free and hands it out again.
    EXPECT_EQ(m.getObjectFromPool(laser.get()), shot);
    ASSERT_NE(m._storage[laser.get()], nullptr);
    EXPECT_TRUE(m._storage[laser.get()]->pooler);
    EXPECT_EQ(m._storage[laser.get()]->countPreload, 0) << "a new entry with default settings";
}

TEST_F(Managers, EffectsArePlacedActivatedAndPreloaded) {
    engine::testing::World world;
    auto spark = makeTemplate("Spark");
    ParticleEnviroment* fx = ParticleEnviroment::Instance();
    SceneObject* at = fx->createEffect(spark.get(), 1, 2, 3, 0, false);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->activeSelf());
    EXPECT_EQ(at->transform().position(), (engine::Vector3{1, 2, 3}));

    // Moving the parent to x = 10 separates the two modes. With the last argument true the
    // position is relative to the parent, so x becomes 10 + 1 = 11.
    at->transform().parent()->setPosition({10, 0, 0});
    // Frees the instance; otherwise the next call would get a second one and the comparison with
    // at would fail.
    at->setActive(false);
    SceneObject* local = fx->createEffect(spark.get(), 1, 2, 3, 4, true);
    EXPECT_EQ(local, at);
    EXPECT_EQ(local->transform().position(), (engine::Vector3{11, 2, 3}));
    local->setActive(false);

    auto smoke = makeTemplate("Smoke");
    // Instances stay active while the preload takes more, which forces the pool to make three
    // different ones. They are switched off at the end and left free.
    fx->preloadEffect(3, smoke.get(), {0, 0, 0}, 0, false);
    auto* pool = dynamic_cast<SimpleObjectPooler*>(fx->_storage[smoke.get()]->pooler.get());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->countPooled(), 3) << "each call got a fresh one";
    for (auto& o : *pool->_pooledSceneObjects) EXPECT_FALSE(o->activeSelf());

    // A pool that cannot give a second one: the first taken stays active.
    pool->PoolCanExpand = false;
    // Five are wanted, but the pool holds three and may not grow. All three stay active, so the
    // createEffect call further down finds none free and returns null.
    fx->preloadEffect(5, smoke.get(), {0, 0, 0}, 0, false);
    int active = 0;
    for (auto& o : *pool->_pooledSceneObjects) active += o->activeSelf();
    EXPECT_EQ(active, 3);
    EXPECT_EQ(fx->createEffect(smoke.get(), 0, 0, 0, 0, false), nullptr);
    EXPECT_EQ(fx->createEffect(nullptr, 0, 0, 0, 0, false), nullptr);
}

TEST_F(Managers, AnEffectsOrderLayerSortsEveryParticleRendererInIt) {
    engine::testing::World world;
    auto burst = makeTemplate("Burst");
    auto& flame = burst->addComponent<engine::ParticleSystemRenderer>();
    // The orders 2, 5 and 1 differ from each other and from the 7 passed below, so each result
    // shows whether that renderer was touched.
    flame.sortingOrder = 2;
    auto& glow = burst->addComponent<engine::SpriteRenderer>();
    glow.sortingOrder = 5;
    auto& sparks = SceneObject::create("Sparks", burst->transform());
    sparks.addComponent<engine::ParticleSystemRenderer>().sortingOrder = 1;
    sparks.setActive(false);  // a part that switches itself on later is sorted too
    ParticleEnviroment* fx = ParticleEnviroment::Instance();

    SceneObject* effect = fx->createEffect(burst.get(), 0, 0, 0, 7, false);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect, burst.get());
    std::vector<int> orders;
    // Passing true includes inactive children, without which the renderer on Sparks would be left
    // out of the list.
    for (auto* r : effect->getComponentsInChildren<engine::ParticleSystemRenderer>(true))
        orders.push_back(r->sortingOrder);
    EXPECT_EQ(orders, (std::vector<int>{7, 7}));
    EXPECT_EQ(effect->getComponent<engine::SpriteRenderer>()->sortingOrder, 5) << "only particle renderers";
    EXPECT_EQ(flame.sortingOrder, 2) << "the template keeps its own";
    world.step();

    effect->setActive(false);
    // The reused instance keeps the 7 of its previous use. It does not fall back to the template's
    // 2.
    SceneObject* again = fx->createEffect(burst.get(), 0, 0, 0, 0, false);
    ASSERT_EQ(again, effect);
    EXPECT_EQ(again->getComponent<engine::ParticleSystemRenderer>()->sortingOrder, 7) << "0 leaves the order";
}

TEST_F(Managers, PoolPreloadWarmsThePoolsOfEachManager) {
    VexaEngine::Tools::registerContentTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    for (const char* name : {"Spark", "Coin", "Bat", "Gem", "Rock"})
        root.write(std::string("Variants/prefabs/") + name + ".json",
                   std::string(R"({"$template": {"name": ")") + name + R"("}})");
    // A pool type may be written as a name or as a number; 3 leads to the enemy manager, as the
    // Bat check below shows.
    root.write("Level/Preload.json", R"({"$template": {"name": "Preload", "components": [
        {"$type": "PoolPreload", "pools": [
            {"poolType": "Particle", "objectToPool": "Variants/prefabs/Spark", "count": 3},
            {"poolType": "Common", "objectToPool": "Variants/prefabs/Coin", "count": 2},
            {"poolType": 3, "objectToPool": "Variants/prefabs/Bat", "count": 1},
            {"poolType": "Item", "objectToPool": "Variants/prefabs/Gem", "count": 4},
            {"poolType": "Normal", "objectToPool": "Variants/prefabs/Rock", "count": 5}]}]}})");
    auto* tpl = engine::Resources::load<SceneObject>("Level/Preload");
    ASSERT_NE(tpl, nullptr);
    // The counts are read with no step in between, so all warming has to finish within this call.
    engine::instantiate(*tpl);

    // Returns -1 without a manager and 0 without a pooler, so a failure tells the two apart.
    // Loading the path again must give the same template object, since storage is keyed by
    // address.
    auto count = [](auto* manager, const char* path) {
        if (!manager) return -1;
        TemplateInfoMain* info = manager->_storage[engine::Resources::load<SceneObject>(path)];
        auto* pooler = info ? dynamic_cast<SimpleObjectPooler*>(info->pooler.get()) : nullptr;
        return pooler ? pooler->countPooled() : 0;
    };
    EXPECT_EQ(count(ParticleEnviroment::InstanceRaw(), "Variants/prefabs/Spark"), 3);
    EXPECT_EQ(count(PoolManagerComon::InstanceRaw(), "Variants/prefabs/Coin"), 2);
    EXPECT_EQ(count(EnemyEnviroment::InstanceRaw(), "Variants/prefabs/Bat"), 1);
    EXPECT_EQ(count(ItemEnviroment::InstanceRaw(), "Variants/prefabs/Gem"), 4);
    // The Normal entry makes no pool at all, which leaves four registered poolers for five
    // authored entries.
    EXPECT_EQ(ObjectPooler::poolManager.find(engine::Resources::load<SceneObject>("Variants/prefabs/Rock")),
              nullptr);
    EXPECT_EQ(ObjectPooler::poolManager.size(), 4u);
}

TEST_F(Managers, SceneObjectPoolsListsTheTemplatesAndThePoolersInsideThem) {
    engine::testing::World world;
    auto ship = makeTemplate("Ship");
    auto laser = makeTemplate("Laser");
    auto bullet = makeTemplate("Bullet");
    auto missile = makeTemplate("Missile");
    auto& gun = SceneObject::create("Gun", ship->transform()).addComponent<SimpleObjectPooler>();
    gun.SceneObjectToPool = bullet.get();
    auto& spare = SceneObject::create("Spare", ship->transform());
    // The inactive branch is passed over: Missile does not appear in the expected list.
    spare.setActive(false);
    spare.addComponent<SimpleObjectPooler>().SceneObjectToPool = missile.get();
    auto gone = makeTemplate("Gone");

    auto& holder = SceneObject::create("Common");
    holder.setActive(false);
    auto& m = holder.addComponent<PoolManagerComon>();
    // Fills the array directly because Add replaces an entry with the same key, and the test needs
    // Ship in it twice.
    m._storage._array = {{ship.get(), {}}, {gone.get(), {}}, {laser.get(), {}}, {ship.get(), {}}};
    // Destroying the template leaves a dead reference in the array, which the listing must skip.
    gone.reset();
    // Starts with one element to show that results are appended and nothing already in the list is
    // dropped.
    std::vector<engine::Ref<SceneObject>> list{laser.get()};
    IPool& pools = m;
    pools.SceneObjectPools(list);
    std::vector<SceneObject*> got;
    for (auto& r : list) got.push_back(r.get());
    // Ship is followed by the Bullet of its nested pooler, then comes Laser. The second Ship entry
    // adds Ship again but not its Bullet.
    EXPECT_EQ(got,
              (std::vector<SceneObject*>{laser.get(), ship.get(), bullet.get(), laser.get(), ship.get()}));
}

TEST(TemplateDictionary, LooksUpByIdentityInAuthoredOrder) {
    engine::testing::World world;
    auto a = makeTemplate("A");
    auto b = makeTemplate("A");  // same name, another template
    DictionnaryTemplateInfo d;
    d.Add(a.get(), TemplateInfoMain{1, 0, {}, false});
    d.Add(b.get(), TemplateInfoMain{2, 0, {}, false});
    // Adding a known key replaces its info in place: the count stays 2, A keeps index 0 and its
    // preload becomes 3.
    d.Add(a.get(), TemplateInfoMain{3, 0, {}, false});
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Keys().ElementAt(0), a.get());
    // An index past the end gives null here, not an exception.
    EXPECT_EQ(d.ElementAt(5), nullptr);
    EXPECT_EQ(d[a.get()]->countPreload, 3);
    EXPECT_EQ(d[b.get()]->countPreload, 2);
    EXPECT_EQ(d[nullptr], nullptr);
    d.Remove(a.get());
    // Removing a key that is no longer there changes nothing, and B has moved up to index 0.
    d.Remove(a.get());
    EXPECT_FALSE(d.ContainsKey(a.get()));
    EXPECT_EQ(d.ElementAt(0), b.get());
}

TEST(TagPool, ObjectsByTagAndByType) {
    engine::testing::World world;
    // These pools are static too and this test has no fixture, so it clears them itself at both
    // ends.
    PoolManager::clearAll();
    auto& a = SceneObject::create("a");
    auto& b = SceneObject::create("b");
    EXPECT_EQ(PoolManager::addSceneObject("shots", &a), &a);
    PoolManager::addSceneObject("shots", &b);
    EXPECT_EQ(PoolManager::getSceneObject("shots"), nullptr) << "all active";
    // Only inactive objects are handed out, so b becomes available while a stays in use.
    b.setActive(false);
    EXPECT_EQ(PoolManager::getSceneObject("shots"), &b);
    EXPECT_TRUE(b.activeSelf()) << "activated when taken";
    EXPECT_EQ(PoolManager::getSceneObject("none"), nullptr);
    EXPECT_EQ(PoolManager::getPool("none"), nullptr);
    ASSERT_NE(PoolManager::getPool("shots"), nullptr);
    EXPECT_EQ(PoolManager::getPool("shots")->size(), 2u);

    auto& pooler = SceneObject::create("c").addComponent<SimpleObjectPooler>();
    // Without a tag the component is filed under its type name. The next call files it under
    // "guns" as well, and the type's own pool still holds one.
    PoolManager::addComponent(&pooler);
    PoolManager::addComponent<SimpleObjectPooler>("guns", &pooler);
    EXPECT_EQ(PoolManager::getComponent<SimpleObjectPooler>(), nullptr) << "its object is active";
    pooler.sceneObject().setActive(false);
    // Unlike getSceneObject, this leaves the object inactive, so the calls that follow can find
    // the same pooler again.
    EXPECT_EQ(PoolManager::getComponent<SimpleObjectPooler>(), &pooler);
    EXPECT_EQ(PoolManager::getComponent<SimpleObjectPooler>("guns"), &pooler);
    EXPECT_FALSE(pooler.sceneObject().activeSelf()) << "not activated";
    EXPECT_EQ(PoolManager::get<SimpleObjectPooler>(), &pooler);
    EXPECT_EQ(PoolManager::getComponent<SimpleObjectPooler>("shots"), nullptr) << "not of that type";
    EXPECT_EQ(PoolManager::getPool(PoolManager::fullName(typeid(SimpleObjectPooler)))->size(), 1u);
    EXPECT_EQ(PoolManager::fullName(typeid(SimpleObjectPooler)), "SimpleObjectPooler");
    PoolManager::clearAll();
    EXPECT_EQ(PoolManager::get<SimpleObjectPooler>(), nullptr);
}
