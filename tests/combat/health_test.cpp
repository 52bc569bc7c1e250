#include "combat/health.h"

#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "combat/combat_support.h"
#include "combat/projectile.h"
#include "core/server_config.h"
#include "engine/render/mesh_renderer.h"
#include "engine/util/log.h"
#include "presentation/render/hit_effects.h"
#include "support/http_server.h"

using namespace VexaEngine::Space;
using combat_test::DamageLog;
using combat_test::Field;
using combat_test::Frame;
using combat_test::ship;

TEST(Health, DefenceScalesTheHit) {
    struct Case {
        int defence, hit, dealt;
    };
    for (const Case c :
         {Case{0, 1000, 1000}, Case{100, 1000, 990}, Case{-100, 1000, 1009}, Case{10000, 1000, 500}}) {
        SCOPED_TRACE(c.defence);
        Field field;
        Health& h = ship("Ship", 100000);
        h.Deffense(c.defence);
        field.world.step(Frame);
        h.Damage(c.hit, nullptr, 0, 0, false);
        EXPECT_EQ(h.currentHealth, 100000 - c.dealt);
    }
}

TEST(Health, RapidHitsInOneWindowLoseStrengthUntilTheWindowEnds) {
    Field field;
    Health& h = ship("Ship", 100000);
    field.world.step(Frame);
    DamageLog log;
    for (int i = 0; i < 6; ++i) h.Damage(100, nullptr, 0, 0, true);
    EXPECT_EQ(log.caused(), (std::vector<int>{100, 100, 85, 55, 10, 10}));
    h.Damage(100, nullptr, 0, 0, false);  // not reducible: full, and the count stays
    EXPECT_EQ(log.caused().back(), 100);
    field.world.step(Frame, 7);  // the window of 0.1 s is over
    h.Damage(100, nullptr, 0, 0, true);
    EXPECT_EQ(log.caused().back(), 100);
    EXPECT_EQ(h.indexDamaged, 1);
}

TEST(Health, BossesAndTheirPartsTakeAtMostAFifthOfTheirMaximumAHit) {
    Field field;
    Health& boss = ship("Boss", 10000);
    Health& part = ship("Turret", 1000, {}, false);
    part.transform().setParent(&boss.transform());
    field.world.step(Frame);
    boss.getComponent<Character>()->EnemyType(EnemyType::BOSS);
    boss.Damage(5000, nullptr, 0, 0, false);
    part.Damage(5000, nullptr, 0, 0, false);
    EXPECT_EQ(boss.currentHealth, 8000);
    EXPECT_EQ(part.currentHealth, 800);  // its own maximum caps it
}

TEST(Health, ZeroAndNegativeDamageRaiseOnlyAnEventOfZero) {
    Field field;
    Health& h = ship("Ship", 300);
    int taken = 0;
    h.onTakenDamage.addListener([&](int) { ++taken; });
    field.world.step(Frame);
    DamageLog log;
    h.Damage(0, nullptr, 0, 0, true);
    h.Damage(-50, nullptr, 0, 0, true);  // a hit never heals
    EXPECT_EQ(log.caused(), (std::vector<int>{0, 0}));
    EXPECT_EQ(h.currentHealth, 300);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(h.indexDamaged, 0);
    EXPECT_FLOAT_EQ(h.currentDurationResetDamaged, 0);
}

TEST(Health, AKillingHitReportsItsEventBeforeTheDeathAndTheShipDies) {
    Field field;
    Health& h = ship("Ship", 50);
    field.world.step(Frame);
    std::vector<std::string> order;
    struct Listener : VexaEngine::Tools::VxEventListener<DamageTakenEvent> {
        std::vector<std::string>* order;
        void OnVxEvent(DamageTakenEvent) override { order->push_back("event"); }
    } listener;
    listener.order = &order;
    VexaEngine::Tools::VxEventManager::AddListener<DamageTakenEvent>(&listener);
    h.onDeath.addListener([&] { order.push_back("death"); });
    h.Damage(80, nullptr, 0, 0, true);
    VexaEngine::Tools::VxEventManager::RemoveListener<DamageTakenEvent>(&listener);
    EXPECT_EQ(order, (std::vector<std::string>{"event", "death"}));
    EXPECT_FALSE(h.sceneObject().activeSelf());
    EXPECT_EQ(h.getComponent<Character>()->currentState, StateCharacter::Death);
    h.Revive();
    EXPECT_TRUE(h.sceneObject().activeSelf());
    EXPECT_EQ(h.currentHealth, 50);
}

TEST(Health, EachReviveCallsTheRespawnHooksOfThePartsThenOnTheObject) {
    struct Hook : engine::Component, IRespawn {
        std::vector<std::string>* calls = nullptr;
        std::string name;
        void onRespawn() override { calls->push_back(name); }
    };
    Field field;
    Health& h = ship("Ship", 50);
    field.world.step(Frame);
    std::vector<std::string> calls;
    auto hook = [&](const char* name) -> Hook& {
        auto& k = h.sceneObject().addComponent<Hook>();
        k.calls = &calls;
        k.name = name;
        return k;
    };
    hook("a");
    Hook& b = hook("b");
    h.Revive();
    h.Revive();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "b"}));
    calls.clear();
    engine::Object::destroyImmediate(&b);  // gone: not called
    hook("c");                             // joined since: called, after the older ones
    h.Revive();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    engine::Object::destroyImmediate(h.sceneObject().getComponents<Hook>().front());
    h.Revive();
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST(Health, HealsOverTimeTowardOneTargetWithoutUndoingHits) {
    Field field;
    Health& h = ship("Ship", 300);
    field.world.step(Frame);
    h.currentHealth = 100;
    h.healHealthTime(1, 50);
    h.healHealthTime(1, 50);
    EXPECT_EQ(h.healDestiny, 200);
    field.world.step(Frame, 30);
    const int halfway = h.currentHealth;
    EXPECT_GT(halfway, 100);
    h.Damage(40, nullptr, 0, 0, false);
    EXPECT_EQ(h.currentHealth, halfway - 40);
    field.world.step(Frame);
    EXPECT_LT(h.currentHealth, halfway);  // the next step goes on from the hit
    field.world.step(Frame, 40);
    EXPECT_EQ(h.currentHealth, 160);
    EXPECT_EQ(h.healDestiny, 0);

    // A heal does not lift a ship that died.
    h.healHealthTime(1, 100);
    h.Damage(1000, nullptr, 0, 0, false);
    field.world.step(Frame, 70);
    EXPECT_LE(h.currentHealth, 0);
    EXPECT_FALSE(h.sceneObject().activeSelf());
}

TEST(Health, HealingStopsAtTheMaximum) {
    Field field;
    Health& h = ship("Ship", 300);
    field.world.step(Frame);
    h.addHealth(50);
    EXPECT_EQ(h.currentHealth, 300);
    h.Damage(10, nullptr, 0, 0, false);
    EXPECT_EQ(h.currentHealth, 290);
}

TEST(Health, AHitFlashesTheModelForATenthOfASecond) {
    Field field;
    Health& h = ship("Ship", 300);
    auto& model = engine::SceneObject::create("Model", h.transform());
    auto& mesh = model.addComponent<engine::MeshRenderer>();
    mesh.mesh = engine::Mesh::quad({1, 1});
    model.addComponent<FillColor>();
    h.getComponent<Character>()->modelObject = &model;
    field.world.step(Frame);
    h.Damage(10, nullptr, 0, 0, true);
    ASSERT_NE(mesh.propertyBlock(), nullptr);
    EXPECT_FLOAT_EQ(mesh.propertyBlock()->getFloat("_FillPhase"), 0.5f);
    EXPECT_EQ(mesh.propertyBlock()->getColor("_FillColor"), (engine::Color{1, 1, 1, 0.8f}));
    field.world.step(Frame, 6);
    EXPECT_FLOAT_EQ(mesh.propertyBlock()->getFloat("_FillPhase"), 0);
}

TEST(Health, RecordsAttackersIntoTheLifeRecordAndMarksTheDeath) {
    Field field;
    field.level->historyMatch.timeLifes.resize(1);
    Health& plane = ship("Plane", 100);
    plane.recordDamage = true;
    Health& enemy = ship("Enemy", 100, {0, 2, 0});
    enemy.getComponent<Character>()->CurrentLevelState("Wave1");
    auto& bullet = engine::SceneObject::create("Bullet");
    bullet.addComponent<Projectile>().owner = enemy.getComponent<Character>();
    field.world.step(Frame);
    plane.Damage(30, &bullet, 0, 0, false);
    plane.Damage(20, &bullet, 0, 0, false);
    plane.Damage(10, &enemy.sceneObject(), 0, 0, false);
    ASSERT_EQ(plane.InstigatorInfos.size(), 2u);
    EXPECT_EQ(plane.InstigatorInfos[0]->name, "Enemy");
    EXPECT_EQ(plane.InstigatorInfos[0]->state, "Wave1");
    EXPECT_EQ(plane.InstigatorInfos[0]->totalDamage, 50);
    EXPECT_EQ(plane.InstigatorInfos[0]->damageType, 1);
    EXPECT_EQ(plane.InstigatorInfos[1]->damageType, 0);
    auto& life = field.level->historyMatch.timeLifes.back();
    ASSERT_EQ(life.instigatorInfos.size(), 2u);
    plane.Damage(100, &bullet, 0, 0, false);
    EXPECT_TRUE(life.IsDeath);
    EXPECT_TRUE(plane.InstigatorInfos.empty());
    EXPECT_EQ(life.instigatorInfos[0]->totalDamage, 150);  // shared records show the last sum
}

TEST(Health, RecordingWithoutALifeRecordSkipsTheHistory) {
    Field field;  // a level, but no life yet
    Health& plane = ship("Plane", 100);
    plane.recordDamage = true;
    Health& enemy = ship("Enemy", 100, {0, 2, 0});
    field.world.step(Frame);
    plane.Damage(60, &enemy.sceneObject(), 0, 0, false);
    plane.Damage(60, &enemy.sceneObject(), 0, 0, false);
    EXPECT_TRUE(field.level->historyMatch.timeLifes.empty());
    EXPECT_FALSE(plane.sceneObject().activeSelf());
}

TEST(Health, ChildPartsGuardTheirParentUntilTheyFall) {
    Field field;
    Health& core = ship("Core", 0);
    core.subHealth = true;
    Health& left = ship("Left", 10, {-1, 0, 0}, false);
    Health& right = ship("Right", 10, {1, 0, 0}, false);
    core.childHealth = {&left, &right};
    field.world.step(Frame);
    EXPECT_TRUE(core.Invulnerable());
    EXPECT_EQ(core.getAllAvailableHealth().size(), 2u);
    left.Damage(10, nullptr, 0, 0, false);
    EXPECT_TRUE(core.sceneObject().activeSelf());
    right.Damage(10, nullptr, 0, 0, false);
    EXPECT_FALSE(core.sceneObject().activeSelf());  // a core of no health of its own dies with its parts
}

namespace {
// The game server's stand-in, keeping the "parameter" header of every "Death" activity.
struct DeathServer {
    engine::testing::HttpServer http;
    std::mutex mutex;
    std::vector<std::string> deaths;
    std::string saved = ServerConfig::gameServer;
    DeathServer() {
        http.routes().Post("/user/userinfo", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{}", "application/json");
        });
        http.routes().Post("/activity/activity", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            if (req.get_header_value("activity") == "Death")
                deaths.push_back(req.get_header_value("parameter"));
            res.set_content(R"({"error":0,"data":{}})", "application/json");
        });
        http.start();
        ServerConfig::gameServer = http.url();
    }
    ~DeathServer() { ServerConfig::gameServer = saved; }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return deaths.size();
    }
};
}  // namespace

TEST(Health, ADeathWithRecordsIsReportedWithLevelModeReasonAndMatch) {
    CleanRun run;
    engine::Log::setEnabled(false);  // the game manager's set-up speaks of content this test leaves out
    DeathServer server;
    for (bool withLevel : {true, false}) {
        SCOPED_TRACE(withLevel);
        Field field(withLevel);
        auto& game = field.world.add<GameManager>("GameManager");
        game.choosedLevel = 7;
        game.choosedHard = 2;
        VexaEngine::Tools::VexaAnalyticTool::Init({});
        ASSERT_TRUE(engine::testing::stepUntil(
            field.world, [] { return VexaEngine::Tools::VexaAnalyticTool::IsInitialized(); }));
        if (withLevel) {
            field.level->historyMatch.timeLifes.resize(1);
            field.level->startMatchInfo.matchID = "\"m-1\"";
        }
        Health& plane = ship("Plane", 100);
        plane.recordDamage = true;
        plane.InvulnerableIfOutSide = withLevel;
        Health& enemy = ship("Enemy", 100, {0, 2, 0});
        enemy.getComponent<Character>()->CurrentLevelState("Wave2");
        field.world.step(Frame);
        const std::size_t before = server.count();
        plane.Damage(150, &enemy.sceneObject(), 0, 0, false);
        ASSERT_TRUE(engine::testing::stepUntil(field.world, [&] { return server.count() == before + 1; }));
        const auto parameter = nlohmann::json::parse(server.deaths.back());
        EXPECT_EQ(parameter["Level"], "7");
        EXPECT_EQ(parameter["Mode"], "2");
        EXPECT_EQ(parameter["MatchID"], withLevel ? "\"m-1\"" : "");
        EXPECT_EQ(
            nlohmann::json::parse(parameter["Reason"].get<std::string>()),
            nlohmann::json::parse(R"([{"name":"Enemy","state":"Wave2","totalDamage":150,"damageType":0}])"));
        if (withLevel) {
            EXPECT_TRUE(field.level->historyMatch.timeLifes.back().IsDeath);
        }
    }
}
