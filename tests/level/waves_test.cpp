/*
 * Builds small wave tables on a fresh Stage and checks how a wave is copied from its table,
 * gathers loot, takes enemies from the pool, flies in rows and completes. Most cases fill
 * `s.table.states`, call `runState`, which returns the running copy, and find the GroupManager
 * flying it with `Stage::runnerOf`. The pool cases call `getEnemyFromPool` directly, with an
 * EnemyConfig that must still be alive when the enemy is taken. The last started name and the list
 * of runners are static, so Stage clears them at both ends to keep one case's waves out of the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "core/server_config.h"
#include "level/level_manger.h"
#include "level/waves_support.h"
#include "support/content_root.h"
#include "support/http_server.h"

using namespace wave_test;

// ---- the wave table ---------------------------------------------------------------------------------------

TEST(WaveTable, TheFirstEntryOfANameRunsAndEachStartIsAnIndependentCopy) {
    Stage s;
    SceneObject& a = s.enemy("A");
    SceneObject& b = s.enemy("B");
    // The two entries named "W" differ in quantity, so 2 or 3 tells which of them ran.
    s.table.states = {s.wave("W", a, 2), s.wave("W", b, 3), s.wave("Other", a, 1)};
    auto first = s.table.runState("W");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->formatInfo.quantity, 2) << "the first of two entries named alike";
    EXPECT_EQ(LevelStateManager::currentState, "W");
    auto second = s.table.runState("W");
    ASSERT_NE(first, second);
    // Changes the counter of the first copy; the second copy and the table entry must both stay at
    // 0, or a restarted wave would begin partly finished.
    first->TotalComplete(1);
    EXPECT_EQ(second->totalComplete, 0);
    EXPECT_EQ(s.table.states[0].totalComplete, 0) << "the table entry keeps its counters";
    EXPECT_NE(Stage::runnerOf(first), Stage::runnerOf(second));

    EXPECT_FALSE(s.table.runState("Missing"));
    EXPECT_EQ(LevelStateManager::currentState, "Missing") << "set whether or not a wave is found";
}

TEST(WaveTable, SharedLootAppendsForEveryTableAndEveryListing) {
    Stage s;
    SceneObject& a = s.enemy("A");
    auto& coin = SceneObject::create("Coin", s.templates.transform()).addComponent<PickAbleItem>();
    LootInfo one({&coin}, {1, 2});
    // Each entry holds its loot, the flag that applies it to all waves, and the wave names it is
    // listed for. "W" appears twice on purpose.
    s.table.lootInfo = {{{one}, true, {}}, {{one, one}, false, {"W", "X", "W"}}};
    // 1 from the entry for all waves plus 2 loot entries for each of the 2 listings of "W" makes
    // 5. "Y" is not listed and gets just the 1.
    EXPECT_EQ(s.table.findLootInfo("W").size(), 5u) << "forAll 1, then 2 entries listed twice";
    EXPECT_EQ(s.table.findLootInfo("Y").size(), 1u);
    LevelState w = s.wave("W", a, 1);
    w.lootItems = {one};
    s.table.states = {w};
    EXPECT_EQ(s.table.runState("W")->lootItems.size(), 6u) << "its own entry, then the shared ones";

    // A wave on demand keeps its own loot and leaves the name last started.
    auto demanded = std::make_shared<LevelState>(w);
    demanded->nameState = "OnDemand";
    // This path hands over a whole state instead of a name, so the wave needs no entry in the
    // table. That is why the shared loot is not added and `currentState` still reads "W".
    VexaEngine::Tools::VxEventManager::TriggerEvent(BehaviorStateEvent(BehaviorState::RunState, demanded));
    EXPECT_EQ(LevelStateManager::currentState, "W");
    GroupManager* runner = nullptr;
    // Searched by name because the runner holds a copy; `runnerOf(demanded)` compares pointers and
    // would find nothing.
    for (auto& r : GroupManager::managers)
        if (r && r->ParentState() && r->ParentState()->nameState == "OnDemand") runner = r.get();
    ASSERT_TRUE(runner);
    EXPECT_NE(runner->ParentState(), demanded) << "a copy runs";
    EXPECT_EQ(runner->ParentState()->lootItems.size(), 1u);
}

TEST(WaveTable, CompletesAtItsQuantityAndFiresOnce) {
    LevelState w;
    w.formatInfo.quantity = 3;
    int fired = 0;
    w.onCompleteState.addListener([&] { ++fired; });
    // These are running totals, not increments. With a quantity of 3 the event fires on reaching
    // 3, and the call with 4 leaves the wave complete without firing again.
    const int counts[] = {1, 2, 3, 4};
    const int wantFired[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        w.TotalComplete(counts[i]);
        EXPECT_EQ(fired, wantFired[i]) << "at count " << counts[i];
        EXPECT_EQ(w.IsComplete(), counts[i] >= 3);
    }
}

TEST(WaveTable, SpecificAndGlobalFactorsMultiplyTheConfiguredHealth) {
    Stage s;
    EnemyConfig config;
    SceneObject& scaled = s.enemy("Scaled", 1, true, "enemy/scaled");
    SceneObject& plain = s.enemy("Plain", 1, true, "enemy/plain");
    config.add(config.database->smallEnemiesObs, "enemy/scaled", 101);
    config.add(config.database->smallEnemiesObs, "enemy/plain", 101);
    s.table.scaleState.scaleGlobal.scaleHealth = 1.5f;
    // The specific factor is tied to the template object and applies on top of the global one: 101
    // * 1.5 * 2 = 303. The other template gets 101 * 1.5 = 151.5, cut to 151.
    s.table.scaleState.scaleSpecifedEnemies = {{&scaled, FactorEnemy{2, 1, 1, 1}}};
    EXPECT_EQ(s.pool.getEnemyFromPool(&scaled)->getComponent<Health>()->MaxiumHealth, 303);
    EXPECT_EQ(s.pool.getEnemyFromPool(&plain)->getComponent<Health>()->MaxiumHealth, 151)
        << "global only, cut";
}

// ---- the enemy pool ---------------------------------------------------------------------------------------

TEST(EnemyPool, ClassSetsSizeTypeAndScoreByDifficultyOnTheEnemysOwnCopy) {
    Stage s;
    EnemyConfig config;
    auto& game = s.world.add<GameManager>("GameManager");
    // Selects the hard variant, which the scores below and the check on the authored asset at the
    // end depend on.
    game.choosedHard = 2;
    struct Case {
        const char* name;
        int list;  // 0 small, 1 medium, 2 boss, 3 mini-boss, 4 small and medium
        float scale;
        EnemyType type;
        int score;
    };
    // "TheTOWER" sits in the medium list like "Gunship" but is scaled by 0.9 instead of 0.8, so
    // its name matters as well as its list. "Both" is in two lists and must come out as a small
    // enemy.
    const Case cases[] = {
        {"Dart", 0, 0.9f, EnemyType::SMALL, 180},      {"Gunship", 1, 0.8f, EnemyType::MEDIUM, 600},
        {"TheTOWER", 1, 0.9f, EnemyType::MEDIUM, 600}, {"Boss", 2, 1, EnemyType::BOSS, 30000},
        {"Cruiser", 3, 1, EnemyType::MINIBOSS, 30000}, {"Both", 4, 0.9f, EnemyType::SMALL, 180}};
    auto* db = config.database.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("enemy/") + c.name;
        SceneObject& t = s.enemy(c.name, 1, true, key);
        // A scale other than 1 shows that the class factor multiplies the template's scale: 2 *
        // 0.9 = 1.8 for "Dart", where replacing it would give 0.9.
        t.transform().setLocalScale({2, 2, 1});
        // The order must match the numbering of `Case::list`: small, medium, boss, mini-boss.
        std::vector<engine::Ref<CharacterInstancedConfigGroupSO>>* lists[] = {
            &db->smallEnemiesObs, &db->mediumEnemiesObs, &db->bosssObs, &db->miniBosssObs};
        if (c.list == 4) {
            // The medium group is added first, so the small result cannot come from the order of
            // adding.
            config.add(db->mediumEnemiesObs, key, 50);
            config.add(db->smallEnemiesObs, key, 50);
        } else {
            config.add(*lists[c.list], key, 50);
        }
        SceneObject* e = s.pool.getEnemyFromPool(&t);
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->transform().localScale().x, 2 * c.scale, 1e-5f);
        auto* character = e->getComponent<Character>();
        EXPECT_EQ(character->EnemyType(), c.type);
        ASSERT_TRUE(character->mainInfo);
        EXPECT_EQ(character->mainInfo->score, c.score);
        EXPECT_EQ(character->originalPreb.get(), &t);
    }
    // The score was set on the enemy's own config. Writing it to the shared one would carry over
    // to later enemies and to other users of the loaded asset.
    for (auto& g : config.groups) EXPECT_EQ(g->info->hard->score, 0) << "the loaded asset stays as authored";
}

TEST(EnemyPool, AnEnemyThatCannotBeConfiguredKeepsItsTemplatesStatsAndIsLogged) {
    Stage s;
    std::vector<std::string> logged;
    engine::Log::setEnabled(true);
    // The sink writes to the local `logged`, so it must be removed before that vector goes out of
    // scope.
    engine::Log::setSink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    {
        EnemyConfig config;
        config.add(config.database->smallEnemiesObs, "enemy/plain", 500);
        // A configuration of 500 health exists for this key, yet the template's 33 must remain
        // because there is no Character to carry it.
        SceneObject& plain = s.enemy("Plain", 33, false, "enemy/plain");
        EXPECT_EQ(s.pool.getEnemyFromPool(&plain)->getComponent<Health>()->MaxiumHealth, 33)
            << "no Character";
    }
    SceneObject& ship = s.enemy("Ship", 44, true, "enemy/ship");
    VexaEngine::Tools::LoadAssets::cacheAssets().erase("EnemyConfig");
    engine::testing::ContentRoot empty;  // no "EnemyConfig" to load
    EXPECT_EQ(s.pool.getEnemyFromPool(&ship)->getComponent<Health>()->MaxiumHealth, 44) << "no configuration";
    // Up to this point the checks are EXPECTs, which do not return, so the sink is reset even when
    // one of them fails. The ASSERT on the count comes after it.
    engine::Log::setSink(nullptr);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("it has no Character"), std::string::npos);
    EXPECT_NE(logged[1].find("no \"EnemyConfig\""), std::string::npos);
}

TEST(EnemyPool, AnEnemyWithoutConfigurationKeepsItsTemplatesStatsAndTakingTwiceGivesTheSameInactiveOne) {
    Stage s;
    EnemyConfig config;
    SceneObject& t = s.enemy("Unlisted", 77, true, "enemy/unlisted");
    SceneObject* first = s.pool.getEnemyFromPool(&t);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getComponent<Health>()->MaxiumHealth, 77);
    EXPECT_EQ(first->getComponent<Character>()->EnemyType(), EnemyType::NONE);
    // Nothing activated the first enemy, so the pool still regards it as free and hands it out
    // again. A caller that needs two enemies must activate the first before taking the second.
    EXPECT_EQ(s.pool.getEnemyFromPool(&t), first);
    // The wave's name is stamped on at each take, even when the same instance comes back.
    LevelStateManager::currentState = "Wave3";
    EXPECT_EQ(s.pool.getEnemyFromPool(&t)->getComponent<Character>()->CurrentLevelState(), "Wave3");
}

// ---- running a wave ---------------------------------------------------------------------------------------

TEST(WaveRunner, DestroyLeftHidesSurvivorsCountsThemAndGoesIdle) {
    Stage s;
    SceneObject& a = s.enemy("A");
    // No completion action is set, so this wave runs with LevelState's default, in contrast to the
    // `Nothing` case that follows.
    s.table.states = {s.wave("W", a, 6, 1)};
    auto wave = s.table.runState("W");
    int fired = 0;
    wave->onCompleteState.addListener([&] { ++fired; });
    GroupManager* runner = Stage::runnerOf(wave);
    ASSERT_TRUE(runner);
    ASSERT_EQ(runner->leaderGroup.size(), 1u) << "one row: no step has a row delay";
    auto members = Stage::members(*runner);
    ASSERT_EQ(members.size(), 6u);
    // Six places need six different enemies. If the pool were asked again before the last one was
    // activated, one enemy would fill several places.
    std::set<GroupElement*> distinct(members.begin(), members.end());
    EXPECT_EQ(distinct.size(), 6u);
    s.world.step(Frame, 10);
    members[1]->getComponent<Health>()->Kill();
    members[4]->getComponent<Health>()->Kill();
    EXPECT_EQ(wave->totalComplete, 2);
    EXPECT_EQ(wave->totalDeath, 2);
    // Fetched while the wave is still flying, so the leader can be checked after the runner has
    // let go of it.
    MovingLeader* leader = runner->leaderGroup[0].leader.get();
    ASSERT_TRUE(s.stepUntil([&] { return wave->IsComplete(); }, 3));
    // 2 killed plus 4 survivors counted at the end of the flight. The completion event fires once
    // for the whole lot, not once per survivor.
    EXPECT_EQ(wave->totalComplete, 6);
    EXPECT_EQ(fired, 1);
    for (GroupElement* m : members) EXPECT_FALSE(m->sceneObject().activeSelf());
    EXPECT_FALSE(runner->sceneObject().activeSelf());
    EXPECT_FALSE(leader->sceneObject().activeSelf());
    // The leader must be detached as well as hidden, so that it no longer hangs under the finished
    // runner.
    EXPECT_EQ(leader->transform().parent(), nullptr);
}

TEST(WaveRunner, NothingKeepsSurvivorsAndTheRunnerWaitsUntilTheyAreGone) {
    Stage s;
    SceneObject& a = s.enemy("A");
    LevelState w = s.wave("W", a, 6, 1);
    w._completeAction = CompleteAction::Nothing;
    s.table.states = {w};
    auto wave = s.table.runState("W");
    GroupManager* runner = Stage::runnerOf(wave);
    auto members = Stage::members(*runner);
    s.world.step(Frame, 5);
    members[0]->getComponent<Health>()->Kill();
    members[1]->getComponent<Health>()->Kill();
    ASSERT_TRUE(s.stepUntil([&] { return wave->IsComplete(); }, 3));
    // The wave already counts as complete, but its runner stays active while survivors are on the
    // field.
    EXPECT_TRUE(runner->completeAndWating);
    EXPECT_TRUE(runner->sceneObject().activeSelf());
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(members[static_cast<std::size_t>(i)]->sceneObject().activeSelf());
    // Earlier deaths do not count towards the wait: three of four survivors gone keep it waiting.
    for (int i = 2; i < 5; ++i) members[static_cast<std::size_t>(i)]->getComponent<Health>()->Kill();
    EXPECT_TRUE(runner->sceneObject().activeSelf());
    members[5]->getComponent<Health>()->Kill();
    EXPECT_FALSE(runner->sceneObject().activeSelf());
    // The survivors were counted when the flight ended, so killing them afterwards must not raise
    // the total to 10.
    EXPECT_EQ(wave->totalComplete, 6);
}

TEST(WaveRunner, RowsStayApartOnlyWithARowDelayAndTwoRowsCompleteTogether) {
    Stage s;
    SceneObject& a = s.enemy("A");
    LevelState w = s.wave("W", a, 6, 1);
    w.formatInfo.typeFomation = Formations::Triangle;
    // A second step gives the row delay somewhere to sit other than the first step.
    w.moveInfos.push_back(w.moveInfos[0]);
    s.table.states = {w};
    EXPECT_EQ(Stage::runnerOf(s.table.runState("W"))->leaderGroup.size(), 1u);
    // A delay on any one step is enough to split the rows. The six enemies of the triangle then
    // form rows of 1, 2 and 3, each with its own leader.
    s.table.states[0].moveInfos[1].RowDelay = 0.5f;
    auto rows = s.table.runState("W");
    GroupManager* runner = Stage::runnerOf(rows);
    ASSERT_EQ(runner->leaderGroup.size(), 3u);
    EXPECT_EQ(runner->leaderGroup[2].elements.size(), 3u);

    // The first row's end alone does not complete the wave.
    LevelState two = s.wave("Two", a, 2, 0.5f);
    // One column for two enemies puts each in a row of its own, and the delay of 5 seconds holds
    // the second back.
    two.formatInfo.maxCollum = 1;
    two.moveInfos[0].RowDelay = 5;
    s.table.states = {two};
    auto wave = s.table.runState("Two");
    runner = Stage::runnerOf(wave);
    ASSERT_EQ(runner->leaderGroup.size(), 2u);
    // One second: the first row's half-second flight is over, while the second row is still
    // waiting out its delay.
    s.world.step(Frame, 60);
    EXPECT_EQ(wave->totalComplete, 1);
    EXPECT_FALSE(wave->IsComplete());
    // A kill counts like a finished flight, so the total goes from 1 to 2 and the wave completes.
    runner->leaderGroup[1].elements[0]->getComponent<Health>()->Kill();
    EXPECT_TRUE(wave->IsComplete());
}

TEST(WaveRunner, SpawnRulesPickTemplatesAndAQueueStartsAgainPastItsEnd) {
    Stage s;
    SceneObject& a = s.enemy("A");
    SceneObject& b = s.enemy("B");
    // Runs a new wave under the rule and returns the first letter of each member's name, which
    // tells the two templates apart whatever the pool appends to the name.
    auto templatesOf = [&](TypeSpawn rule, int quantity) {
        LevelState w = s.wave("W", a, quantity);
        w.formatInfo.templateEnemies = {&a, &b};
        w.formatInfo.typeSpawn = rule;
        s.table.states = {w};
        std::vector<std::string> names;
        for (GroupElement* m : Stage::members(*Stage::runnerOf(s.table.runState("W"))))
            names.push_back(m->sceneObject().name().substr(0, 1));
        return names;
    };
    // Two templates for three places: the third place wraps round to "A".
    EXPECT_EQ(templatesOf(TypeSpawn::Queue, 3), (std::vector<std::string>{"A", "B", "A"}));
    // The rule draws one template for the whole wave. Separate draws for four members would agree
    // by chance once in 8 times, so six rounds make such a mistake very unlikely to pass.
    for (int i = 0; i < 6; ++i) {
        auto names = templatesOf(TypeSpawn::RandomForAll, 4);
        EXPECT_EQ(std::count(names.begin(), names.end(), names[0]), 4);
    }
}

TEST(WaveRunner, LootRespectsCapsAndSelfEmittedEntriesReachEveryMember) {
    Stage s;
    SceneObject& a = s.enemy("A");
    auto& coin = SceneObject::create("Coin", s.templates.transform()).addComponent<PickAbleItem>();
    s.table.limitModule = {{&coin, 1}};
    // The coin's cap is 1 and one is already listed as dropped, so there is no room left before
    // the capped wave starts.
    s.table.itemDroped = {&coin};
    LevelState capped = s.wave("Capped", a, 3);
    capped.lootItems = {LootInfo({&coin}, {2, 3})};
    LootInfo empty;
    empty.baseLoot = AIBaseType::SelfEmiter;
    LevelState self = s.wave("Self", a, 5);
    auto& gem = SceneObject::create("Gem", s.templates.transform()).addComponent<PickAbleItem>();
    LootInfo each({&gem}, {1, 2});
    each.baseLoot = AIBaseType::SelfEmiter;
    // The entry without items stands first, so the test also shows that skipping it does not stop
    // the next entry from being handed out.
    self.lootItems = {empty, each};
    s.table.states = {capped, self};
    for (GroupElement* m : Stage::members(*Stage::runnerOf(s.table.runState("Capped"))))
        EXPECT_TRUE(m->getComponent<DopItem>()->itemDropOnDeath.empty());
    // Still the one coin from the set-up: a refused drop must not be entered in the list.
    EXPECT_EQ(s.table.itemDroped.size(), 1u);
    for (GroupElement* m : Stage::members(*Stage::runnerOf(s.table.runState("Self")))) {
        auto& drops = m->getComponent<DopItem>()->itemDropOnDeath;
        // Each of the five members carries its own gem, although the entry holds a single item.
        ASSERT_EQ(drops.size(), 1u) << "the entry without items is skipped";
        EXPECT_EQ(drops[0].get(), &gem);
    }
}

TEST(WaveRunner, MissingEnemiesCountAsFinishedAndAWaveWithoutStepsEndsAtOnce) {
    Stage s;
    SceneObject& a = s.enemy("A");
    LevelState none = s.wave("None", a, 3);
    // With no templates none of the 3 enemies can be made. They are counted as finished at once;
    // otherwise the wave would never reach its quantity and whoever waits for it would hang.
    none.formatInfo.templateEnemies.clear();
    LevelState still = s.wave("Still", a, 2);
    still.moveInfos.clear();
    s.table.states = {none, still};
    auto w = s.table.runState("None");
    // Checked without stepping a frame: the wave is over by the time `runState` returns.
    EXPECT_TRUE(w->IsComplete());
    EXPECT_FALSE(Stage::runnerOf(w)->sceneObject().activeSelf());
    auto still2 = s.table.runState("Still");
    EXPECT_TRUE(still2->IsComplete());
    // Here the enemies do exist, but with no step to fly both count as finished straight away.
    EXPECT_EQ(still2->totalComplete, 2);
}

TEST(WaveRunner, MessagesReachRowsLastToFirstAndEndTheirStep) {
    Stage s;
    SceneObject& a = s.enemy("A");
    // A flight of 100 seconds cannot end during the test, so a change of step must come from the
    // message.
    LevelState w = s.wave("W", a, 3, 100);
    w.formatInfo.maxCollum = 1;
    // The delay keeps the three rows under separate leaders, which the order check needs.
    w.moveInfos[0].RowDelay = 0.1f;
    w.moveInfos[0].conditionComplete = {{ConditionEndMoveType::CustomTrigger, 1, "Go"}};
    w.moveInfos.push_back(w.moveInfos[0]);
    // The second step was copied from the first, trigger included. Its condition is replaced so
    // that "Go" does not end that step as well.
    w.moveInfos[1].conditionComplete = {{ConditionEndMoveType::EndMove, 1, ""}};
    s.table.states = {w};
    auto wave = s.table.runState("W");
    std::vector<int> order;
    // Attached to the running copy, since the table's entry is a separate object. The callback
    // runs for each object that ends the step, and those with a GroupElement leave their index.
    wave->moveInfos[0].onComplete.addListener([&](SceneObject* o) {
        if (auto* m = o->getComponent<GroupElement>()) order.push_back(m->indexInGroup);
    });
    GroupManager* runner = Stage::runnerOf(wave);
    ASSERT_EQ(runner->leaderGroup.size(), 3u);
    s.world.step(Frame);
    // A message with another text must leave the leaders on their first step.
    VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("Other"));
    EXPECT_EQ(runner->leaderGroup[0].leader->currentStep, 0);
    VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("Go"));
    // With one member per row, the indices 2, 1, 0 mean the rows were told from last to first.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    for (auto& row : runner->leaderGroup) EXPECT_EQ(row.leader->currentStep, 1);
}

TEST(EnemyPool, APoolGrowingInAMatchReportsNotEnoughWithTheLastWaveStartedByName) {
    struct Activity {
        std::string name, parameter;
    };
    // Requests are handled on the server's own threads, so both the handler and the test take this
    // lock to touch `seen`. The lock and the vector are declared before the server and so outlive
    // it.
    std::mutex lock;
    std::vector<Activity> seen;
    engine::testing::HttpServer server;
    for (const char* path : {"/user/userinfo", "/activity/activity"})
        server.routes().Post(path, [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard guard(lock);
            if (req.path == "/activity/activity")
                seen.push_back({req.get_header_value("activity"), req.get_header_value("parameter")});
            res.set_content(R"({"error":0,"data":{}})", "application/json");
        });
    server.start();
    Stage s;
    const std::string saved = ServerConfig::gameServer;
    ServerConfig::gameServer = server.url();
    bool ready = false;
    VexaEngine::Tools::VexaAnalyticTool::Init([&] { ready = true; });
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] { return ready; }));
    // Counts under the lock at each call, so it can be polled while the server is still receiving.
    auto notEnough = [&] {
        std::lock_guard guard(lock);
        return std::count_if(seen.begin(), seen.end(),
                             [](const Activity& a) { return a.name == "NotEnough"; });
    };
    auto& level = s.world.add<LevelManger>("Level");
    SceneObject& a = s.enemy("A");
    // Set by hand, with no wave running, to show that the report takes its "State" from this name.
    LevelStateManager::currentState = "Wave7";
    SceneObject* first = s.pool.getEnemyFromPool(&a);  // while loading
    ASSERT_TRUE(first);
    // Activating the first enemy leaves the pool without a free one, so the next take has to
    // create another. Otherwise the same instance would be returned and nothing reported.
    first->setActive(true);
    // Growth before this flag is set counts as loading, which is why the first take sends nothing.
    level.isMatching = true;
    ASSERT_TRUE(s.pool.getEnemyFromPool(&a));  // the pool grows in the match
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] { return notEnough() == 1; }));
    // Gives a second report time to arrive, so that the check proves a single one was sent.
    s.world.step(Frame, 3);
    EXPECT_EQ(notEnough(), 1);
    {
        std::lock_guard guard(lock);
        for (const Activity& act : seen)
            if (act.name == "NotEnough") {
                // The stage has no GameManager here, and level and mode go out as "0". The text is
                // compared whole, so the order of the keys and the quoting of the numbers count
                // too.
                EXPECT_EQ(act.parameter, R"({"Enemy":"A","Level":"0","Mode":"0","State":"Wave7"})");
            }
    }
    ServerConfig::gameServer = saved;
}

TEST(WaveRunner, AHandPlacedWaveFliesTheRowsOfACopyOfItsTemplate) {
    Stage s;
    // Sits under the inactive "Templates" object, so the authored group itself does not fly.
    auto& hand = SceneObject::create("Hand", s.templates.transform());
    auto& authored = hand.addComponent<GroupManager>();
    authored.isManual = true;
    auto& leaderObject = SceneObject::create("Leader", hand.transform());
    leaderObject.transform().setLocalPosition({0, 3, 0});
    auto& leader = leaderObject.addComponent<MovingLeader>();
    std::vector<engine::Ref<GroupElement>> row;
    for (float x : {-1.0f, 1.0f}) {
        auto& m = SceneObject::create("Placed", hand.transform());
        m.transform().setLocalPosition({x, 3, 0});
        auto& h = m.addComponent<Health>();
        h.MaxiumHealth = h.InitialHealth = h.currentHealth = 10;
        row.emplace_back(&m.addComponent<GroupElement>());
    }
    // Ties the leader to its row by hand, in place of the rows a formation would have built.
    authored.leaderGroup = {DictionnaryGroupManager(&leader, row)};
    // The quantity of 5 and the template "Unused" are there to be overruled: a manual wave counts
    // the members in its rows, here 2.
    LevelState w = s.wave("Hand", s.enemy("Unused"), 5, 0.5f);
    w.isManual = true;
    w.groupManager = &authored;
    s.table.states = {w};
    auto wave = s.table.runState("Hand");
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->formatInfo.quantity, 2) << "the members placed by hand";
    GroupElement* first = nullptr;
    // Members of the authored group are ruled out because their parent is inactive, which leaves
    // those of the flying copy.
    for (auto* m : engine::findObjectsOfType<GroupElement>())
        if (m->_parentGroup && m->sceneObject().activeInHierarchy()) first = m;
    ASSERT_TRUE(first);
    EXPECT_NE(&first->sceneObject().transform().root(), &hand.transform())
        << "a copy flies, not the template";
    ASSERT_TRUE(s.stepUntil([&] { return wave->IsComplete(); }, 3));
    EXPECT_FALSE(first->_parentGroup->sceneObject().activeSelf());
}
