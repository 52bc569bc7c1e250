/*
 * Follows pick-ups from the death of their carrier through the item pool to the plane that touches
 * them, and checks what is dropped, how it moves and what the level records. Loot adds to the
 * arena a pool, an inactive parent for templates and a list of the pick events heard. A test makes
 * a template with item, gets live copies from it by a kill or by spill, and steps the arena for
 * motion and contacts to happen. The level's player list and its IsMatching state steer much of
 * this, so tests change them midway.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/load_assets.h"
#include "data/game_data_base.h"
#include "data/planes.h"
#include "engine/object/find.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "level/arena_support.h"
#include "level/coin_eff_control.h"
#include "level/dop_item.h"
#include "level/pick_event.h"
#include "level/pool_enviroments.h"

using namespace arena_test;

namespace {
constexpr int ItemLayer = 12;

// The members are initialised through `world`, which works because the Arena base is complete
// before them. It listens from construction to destruction, and the picks it stores hold plain
// pointers to objects that it does not own.
struct Loot : Arena, VexaEngine::Tools::VxEventListener<PickEvent> {
    ItemEnviroment& pool = world.add<ItemEnviroment>("Items");
    SceneObject& templates = SceneObject::create("Templates");
    std::vector<PickEvent> picks;

    Loot() {
        // Being under an inactive parent keeps the templates out of play and out of live(), which
        // would otherwise count the template along with its copies.
        templates.setActive(false);
        VexaEngine::Tools::VxEventManager::AddListener<PickEvent>(this);
    }
    ~Loot() override { VexaEngine::Tools::VxEventManager::RemoveListener<PickEvent>(this); }
    void OnVxEvent(PickEvent e) override { picks.push_back(e); }

    /// A pick-up template the plane's layer picks: a trigger on a body without gravity, not pushed.
    PickAbleItem& item(const std::string& id) {
        auto& o = SceneObject::create(id, templates.transform());
        o.setLayer(ItemLayer);
        o.addComponent<engine::Rigidbody2D>().setGravityScale(0);
        o.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
        o.addComponent<CoinEffControl>().addForceOnEnable = false;
        auto& p = o.addComponent<PickAbleItem>();
        p.idItem = id;
        p.quantityItem = 1;
        p._layerCanPick = engine::LayerMask::of(PlayerLayer);
        return p;
    }
    /// The live pick-ups of that id.
    static std::vector<PickAbleItem*> live(const std::string& id) {
        // Finds active objects, so a copy that has gone back to the pool is not listed either.
        std::vector<PickAbleItem*> out;
        for (auto* p : engine::findObjectsOfType<PickAbleItem>())
            if (p->idItem == id) out.push_back(p);
        return out;
    }
    /// One pick-up of the template spilled at `at`.
    SceneObject& spill(PickAbleItem& t, engine::Vector3 at) {
        SceneObject* o = pool.getItem(&t.sceneObject());
        o->getComponent<CoinEffControl>()->SetInfo(at);
        // Set after SetInfo, so the pick-up starts exactly at `at`.
        o->transform().setPosition(at);
        return *o;
    }
};
}  // namespace

TEST(DopItem, SkipsBoostersAndShieldsThePlaneCannotUseAndListsAllButCoinsInTheHistory) {
    struct Row {
        const char* id;
        int booster;
        bool super, invulnerable, dropped;
    };
    // Rows come in pairs around one condition: "Booster" is dropped at level 4 but not at 5,
    // "Booster6" not while the plane is supering, "Shield" not while it is invulnerable. The coin
    // meets all three conditions and is dropped all the same.
    const Row rows[] = {
        {"Booster", 5, false, false, false}, {"Booster", 4, false, false, true},
        {"Booster6", 0, true, false, false}, {"Booster6", 0, false, false, true},
        {"Shield", 0, false, true, false},   {"Shield", 0, false, false, true},
        {"Coin", 5, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " at booster " + std::to_string(row.booster));
        // A new arena for each row, so that the history and the live pick-ups start out empty.
        Loot l;
        auto* handler = &l.plane->sceneObject().addComponent<CharacterHandleWeapon>();
        handler->cacheLevelBooster = row.booster;
        handler->isSupering = row.super;
        l.plane->getComponent<Health>()->invulnerable = row.invulnerable;
        PickAbleItem& t = l.item(row.id);
        SceneObject& e = l.enemy("Enemy7");
        // The name set here is the one expected in the history entry as its state.
        e.getComponent<Character>()->CurrentLevelState("Wave7");
        auto& carrier = e.addComponent<DopItem>();
        carrier.itemDropOnDeath = {&t};
        e.getComponent<Health>()->Kill();
        ASSERT_EQ(Loot::live(row.id).size(), row.dropped ? 1u : 0u);
        const auto& history = l.level->historyMatch.timeLifes.back().dropItem;
        // The coin did drop, yet like a skipped item it leaves no entry, so there is nothing more
        // to compare.
        if (!row.dropped || std::string(row.id) == "Coin") {
            EXPECT_TRUE(history.empty());
            continue;
        }
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].nameItem, row.id);
        EXPECT_EQ(history[0].state, "Wave7");
        EXPECT_EQ(history[0].nameOwner, "Enemy7");
        const engine::Vector3 p = Loot::live(row.id)[0]->transform().position();
        // The spill scatters pick-ups up to 0.5 from the carrier; the small extra allows for
        // rounding.
        EXPECT_LE(engine::Vector3::distance(p, e.transform().position()), 0.5f + 1e-4f);
    }
    Loot l;
    l.level->Players({});
    PickAbleItem& t = l.item("Shield");
    SceneObject& e = l.enemy("Orphan");
    // The same template twice stands for two drops, not one.
    e.addComponent<DopItem>().itemDropOnDeath = {&t, &t};
    e.getComponent<Health>()->Kill();
    EXPECT_EQ(Loot::live("Shield").size(), 2u) << "without a main plane nothing is compared: both drop";
}

TEST(CoinEffControl, SpilledPickUpsComeInThreeSizes) {
    // Belongs to no object, so sizeForRoll has to get by on the component's own fields.
    CoinEffControl c;
    // Tests both sides of each border: up to 39 is small, 40 to 80 normal, 81 and above big. 0 and
    // 100 are the ends tried.
    const std::pair<int, engine::Vector3> rows[] = {{39, c.smallSize}, {40, c.normalSize}, {80, c.normalSize},
                                                    {81, c.bigSize},   {0, c.smallSize},   {100, c.bigSize}};
    for (auto& [roll, size] : rows) {
        EXPECT_EQ(c.sizeForRoll(roll).x, size.x) << roll;
        EXPECT_EQ(c.sizeForRoll(roll).z, 1) << roll;
    }
}

TEST(CoinEffControl, FreezesOutsideTheMatchFliesToThePlaneInsideItsCollectRadiusAndFallsBackToThePool) {
    Loot l;
    PickAbleItem& t = l.item("Coin");
    SceneObject& coin = l.spill(t, {3, 0, 0});
    auto* body = coin.getComponent<engine::Rigidbody2D>();
    body->setVelocity({0, 1});
    l.level->IsMatching(false);
    l.step(0.5f);
    const engine::Vector3 frozen = coin.transform().position();
    l.step(1);
    EXPECT_NEAR(engine::Vector3::distance(coin.transform().position(), frozen), 0, 1e-4f);
    l.level->IsMatching(true);
    // At 1 unit a second, half a second should carry it 0.5 up from where it froze. A coin that
    // lost its speed would stay, and one that caught up on the pause would be much further.
    l.step(0.5f);
    EXPECT_NEAR(coin.transform().position().y - frozen.y, 0.5f, 0.05f) << "on with the speed it had";

    // Within 0.9 of the plane: out of the magnet's reach with factor 1, inside it with 2 (radius 1).
    body->setVelocity({0, 0});
    auto* motion = coin.getComponent<CoinEffControl>();
    // The body's speed and the cached one are both cleared, so that no leftover motion carries the
    // coin away from the distance under test.
    motion->cacheVelocity = {};
    coin.transform().setPosition({0.9f, -6, 0});
    // Without its collider the coin cannot be picked up by touch, which would put it away before
    // the magnet's effect can be seen.
    coin.getComponent<engine::Collider>()->setEnabled(false);
    l.step(0.2f);
    EXPECT_FALSE(motion->isTarget);
    l.plane->setFactorWithItemId("Collect", 2);
    l.step(Frame * 2);
    EXPECT_TRUE(motion->isTarget);
    l.level->Players({});
    l.step(Frame * 2);
    EXPECT_EQ(body->velocity().sqrMagnitude(), 0) << "no plane to fly to: it stops";
    l.level->Players({l.plane});

    SceneObject& low = l.spill(t, {4, -9.5f, 0});
    // From -9.5 at 3 units a second it passes -10 after about 0.17 seconds, well inside the half
    // second stepped.
    low.getComponent<engine::Rigidbody2D>()->setVelocity({0, -3});
    l.step(0.5f);
    EXPECT_FALSE(low.activeSelf()) << "below -10 it goes back to its pool";
    // Getting the same object back shows that it was returned to the pool and not merely switched
    // off.
    EXPECT_EQ(l.pool.getItem(&t.sceneObject()), &low);
}

TEST(PickAbleItem, APlaneTouchingItRaisesThePickOnceAndOnlyTheMainPlanesCoinsBecomeGold) {
    Loot l;
    PickAbleItem& t = l.item("Coin");
    // On the same layer as the main plane, so it can pick things up, but its picks are not the
    // main plane's.
    SceneObject& support = ship("Support", PlayerLayer, {3, -6, 0});
    SceneObject& coin = l.spill(t, {3, -6, 0});
    l.step(Frame * 3);
    ASSERT_EQ(l.picks.size(), 1u);
    EXPECT_EQ(l.picks[0]._owner, &support);
    EXPECT_EQ(l.picks[0]._object, &coin);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(l.level->_infoLevel->goldTaken, 0) << "a support plane's pick earns no gold";

    // Both planes over one pick-up in the same step: the first contact takes it, the second finds it gone.
    support.transform().setPosition({0, -6, 0});
    l.picks.clear();
    l.spill(t, {0, -6, 0});
    l.step(Frame * 3);
    ASSERT_EQ(l.picks.size(), 1u);

    // Moved far off, so that the main plane alone touches the next coin.
    support.transform().setPosition({4, 8, 0});
    l.picks.clear();
    l.spill(t, {0, -6, 0});
    // Read just before the pick, since the contested coin above may already have added gold.
    const int before = l.level->_infoLevel->goldTaken;
    l.step(Frame * 3);
    ASSERT_EQ(l.picks.size(), 1u);
    EXPECT_GT(l.level->_infoLevel->goldTaken, before);
}

TEST(CoreItem, NamesAPlaneOtherThanTheMainOneAndKeepsItsScaleWithoutAGameIcon) {
    Loot l;
    // Owns the records that the configs point to with bare pointers. Holding each by unique_ptr
    // keeps its address the same while the vector grows.
    std::vector<std::unique_ptr<PlaneInfo>> infos;
    auto collection = std::make_unique<CollectionPlayer>();
    for (int i = 0; i < 3; ++i) {
        infos.push_back(std::make_unique<PlaneInfo>());
        infos.back()->itemID = "Plane" + std::to_string(i);
        SceneObject& p = ship("P" + std::to_string(i), PlayerLayer, {0, 0, 0});
        auto config = std::make_shared<PlaneInfoConfig>();
        config->info = infos.back().get();
        p.getComponent<Character>()->_info = config;
        collection->players.push_back(p.getComponent<Character>());
    }
    PickAbleItem& t = l.item("PlaneCore");
    auto& icon = SceneObject::create("Icon", t.transform());
    // An uneven scale, so that a reset to 1 would be noticed in the copies.
    icon.transform().setLocalScale({0.6f, 0.6f, 1});
    t.icon = &icon.addComponent<engine::SpriteRenderer>();
    t.sceneObject().addComponent<CoreItem>().players = collection.get();
    // One copy proves little if the plane is drawn by chance. An even draw among all three would
    // miss "Plane0" forty times running with a chance of (2/3)^40, about 1 in 10 million.
    for (int i = 0; i < 40; ++i) {
        SceneObject& o = engine::instantiate(t.sceneObject());  // a root copy, enabled as it is made
        auto* item = o.getComponent<PickAbleItem>();
        // Has to hold before the next line, as `at` throws for a missing key.
        ASSERT_TRUE(item->Variables->count("id"));
        EXPECT_NE(std::any_cast<std::string>(item->Variables->at("id")), "Plane0");
        EXPECT_EQ(item->icon->transform().localScale().x, 0.6f);
        engine::Object::destroy(&o);
    }
}

TEST(DopItem, APausedMatchShowsTheSpillOfAKillWhereItFroze) {
    Loot l;
    VexaEngine::Tools::registerContentTypes();
    engine::Graphics& g = engine::Graphics::offscreen(l.world.runtime(), 540, 960);
    auto* coin = engine::Resources::load<SceneObject>("Variants/prefabs/items/Coin");
    auto* shield = engine::Resources::load<SceneObject>("Variants/prefabs/items/Shield");
    ASSERT_TRUE(coin && shield);
    SceneObject& e = l.enemy("Enemy", {0, 3, 0});
    auto& carrier = e.addComponent<DopItem>();
    for (int i = 0; i < 8; ++i) carrier.itemDropOnDeath.emplace_back(coin->getComponent<PickAbleItem>());
    carrier.itemDropOnDeath.emplace_back(shield->getComponent<PickAbleItem>());
    e.getComponent<Health>()->Kill();
    l.step(0.1f);
    l.level->IsMatching(false);
    l.level->isPause(true);
    // Two frames for the pause to take hold before the positions are noted down; the nine are the
    // eight coins and the shield.
    l.step(Frame * 2);
    std::vector<std::pair<SceneObject*, engine::Vector3>> spilled;
    for (auto* p : engine::findObjectsOfType<PickAbleItem>())
        spilled.emplace_back(&p->sceneObject(), p->transform().position());
    ASSERT_EQ(spilled.size(), 9u);
    l.step(1);
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "kestrova-paused-spill.png";
    g.saveScreenshot(shot);
    int showing = 0;
    for (auto& [o, at] : spilled) {
        EXPECT_NEAR(engine::Vector3::distance(o->transform().position(), at), 0, 1e-4f) << o->name();
        // 50 pixels a unit about the camera at the origin; pixel rows count from the bottom.
        const engine::Color32 c =
            g.readPixel(static_cast<int>(270 + at.x * 50), static_cast<int>(480 + at.y * 50));
        // Adds 1 when the pixel is bright enough, the three channels summing to more than 200 out
        // of 765. Two of the nine may fall short.
        showing += c.r + c.g + c.b > 200;
    }
    EXPECT_GE(showing, 7) << "the pick-ups are drawn where they froze; see " << shot;
}
