/*
 * Plays a hand-built match and checks what the level manager makes of it, from the clock and the
 * score to the win and the loss. Each test builds its own Match, whose constructor steps past the
 * countdown, then acts through Health::Damage, events or setters and reads the result from the
 * level, its blackboard and the HUD. Events go through a static manager and the coin table sits in
 * a shared database, so listeners unregister and the test that swaps the table puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/clean_run.h"
#include "combat/character.h"
#include "combat/health.h"
#include "core/load_assets.h"
#include "core/time_groups.h"
#include "data/game_database.h"
#include "engine/graph/blackboard.h"
#include "level/level_manger.h"
#include "level/level_support.h"
#include "screens/hud_manager.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using level_test::Frame;
using VexaEngine::Tools::VxEventManager;

namespace {
// Keeps the message texts in order of arrival. The manager is given this object's address, so the
// destructor must take it back. Tests create it after Match, which leaves out anything sent during
// the start.
struct Messages : VexaEngine::Tools::VxEventListener<MessageGamePlayEvent> {
    std::vector<std::string> seen;
    Messages() { VxEventManager::AddListener<MessageGamePlayEvent>(this); }
    ~Messages() override { VxEventManager::RemoveListener<MessageGamePlayEvent>(this); }
    void OnVxEvent(MessageGamePlayEvent e) override { seen.push_back(e._message); }
};

// Current health starts at the maximum, so hp is the damage the ship can take: with 100, a hit of
// 60 leaves 40 and the next one kills.
Health& ship(const char* name, int hp, engine::Vector3 at = {}) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setPosition(at);
    auto& h = o.addComponent<Health>();
    h.MaxiumHealth = h.InitialHealth = h.currentHealth = hp;
    o.addComponent<Character>();
    return h;
}

float scaleOf(const char* group) {
    return VexaEngine::Timer::TimeKeeper::Instance()->getTimer(group)->TimScale();
}

/// A running match: a level manager with a main plane and a hidden companion, the HUD, the time groups.
struct Match {
    // Members are destroyed in reverse order, so run is there before the world and goes after it.
    // The pointers below own nothing.
    CleanRun run;
    engine::testing::World world;
    LevelManger* level = nullptr;
    Character* main = nullptr;
    Character* companion = nullptr;
    GUIManager* hud = nullptr;

    Match() {
        level_test::timeGroups();
        auto& camera = world.add<engine::Camera>("Play Camera");
        camera.orthographicSize = 20;
        level = &world.add<LevelManger>("Level");
        level->mainPlayCamera = &camera;
        level->sceneObject().addComponent<engine::graph::Blackboard>();
        main = ship("Main", 1000).getComponent<Character>();
        companion = ship("Companion", 1000).getComponent<Character>();
        level->Players({main, companion});
        hud = &world.add<GUIManager>("HUD");
        hud->hpBarImage =
            &engine::SceneObject::create("Hp", hud->transform()).addComponent<engine::UISprite>();
        hud->goldScore =
            &engine::SceneObject::create("Gold", hud->transform()).addComponent<engine::UILabel>();
        auto& booster =
            engine::SceneObject::create("Booster", hud->transform()).addComponent<ProgressBarInt>();
        // Six segments, one more than the booster test lights, so that a bar lit in full does not
        // pass for a value of 5.
        for (int i = 0; i < 6; ++i)
            booster.elements.emplace_back(&engine::SceneObject::create("Segment", booster.transform()));
        hud->BoosterBar = &booster;
        hud->control1 = &engine::SceneObject::create("Control", hud->transform());
        hud->setBarBooster(0);
        // Picked items are read back from timeLifes.back(), which needs an entry to exist.
        level->historyMatch.timeLifes.resize(1);
        level->StartGame();
        world.step(Frame, 200);  // past the 3 s countdown
    }
};
}  // namespace

// Every block steps 4 x 0.25 s = 1 s. The distance from t0 goes 1, 1, 1, 2, 2, 3: it grows just
// when the match flag is set and the pause is off.
TEST(LevelMatch, TheClockRunsOnlyInMatchAndUnpaused) {
    Match m;
    ASSERT_TRUE(m.level->isPlaying);
    const float t0 = m.level->CurrentTime();
    m.world.step(0.25f, 4);
    EXPECT_NEAR(m.level->CurrentTime() - t0, 1, 1e-4f);
    m.level->isPause(true);
    m.world.step(0.25f, 4);
    EXPECT_NEAR(m.level->CurrentTime() - t0, 1, 1e-4f);
    // The pause is lifted before the match flag drops, so that the flag alone has to hold the
    // clock.
    m.level->isPause(false);
    m.level->IsMatching(false);
    m.world.step(0.25f, 4);
    EXPECT_NEAR(m.level->CurrentTime() - t0, 1, 1e-4f);
    m.level->IsMatching(true);
    m.world.step(0.25f, 4);
    EXPECT_NEAR(m.level->CurrentTime() - t0, 2, 1e-4f);
    // A loss stops the clock through the match flag only, so that a revive's flag lets it run again.
    VxEventManager::TriggerEvent(MessageGamePlayEvent("LoseGame"));
    m.world.step(0.25f, 4);
    EXPECT_NEAR(m.level->CurrentTime() - t0, 2, 1e-4f);
    m.level->IsMatching(true);
    m.world.step(0.25f, 4);
    EXPECT_NEAR(m.level->CurrentTime() - t0, 3, 1e-4f);
}

TEST(LevelMatch, KillsAndScoreCountOnceAndOnlyForNotedEnemies) {
    Match m;
    auto config = std::make_shared<CharacterInstancedConfig>();
    config->isBoss = true;
    config->score = 30000;
    Health& boss = ship("Boss", 100, {0, 3, 0});
    boss.getComponent<Character>()->mainInfo = config;
    // What a wave notes: enemies made from a template with a runtime key.
    auto& tmpl = engine::SceneObject::create("EnemyTemplate");
    tmpl.setActive(false);
    tmpl.addComponent<VexaEngine::Tools::AdressableObject>().uniqueID = "enemy/Dart";
    Health& noted = ship("Dart", 100, {1, 3, 0});
    // Shares the template and the health of the noted ship; the name is what keeps it out of the
    // list.
    Health& stone = ship("stone rock", 100, {2, 3, 0});
    Health& unnoted = ship("Other", 100, {3, 3, 0});
    for (Health* h : {&boss, &noted, &stone}) h->getComponent<Character>()->originalPreb = &tmpl;
    for (Health* h : {&boss, &noted, &stone, &unnoted}) m.level->addBornEnemy(&h->sceneObject());
    EXPECT_EQ(m.level->BornEnemy().size(), 2u) << "a stone and a ship without a keyed template are not noted";
    m.world.step(Frame);

    boss.Damage(60, &m.main->sceneObject(), 0, 0, false);
    EXPECT_FALSE(m.main->_health->invulnerable) << "a hit that does not kill";
    EXPECT_EQ(m.level->_infoLevel->score, 0);
    // The second hit takes the boss below zero and scores; the third strikes a dead boss and must
    // not score or count again.
    boss.Damage(60, &m.main->sceneObject(), 0, 0, false);
    boss.Damage(60, &m.main->sceneObject(), 0, 0, false);
    EXPECT_TRUE(m.main->_health->invulnerable);
    EXPECT_EQ(m.level->_infoLevel->score, 30000) << "scored once";
    EXPECT_EQ(m.level->_infoLevel->enemyKill, 1);

    // This object is not the main plane and has no Character. Of its three kills one was noted, so
    // the count goes from 1 to 2.
    auto& support = engine::SceneObject::create("Support");
    noted.Damage(200, &support, 0, 0, false);
    stone.Damage(200, &support, 0, 0, false);
    unnoted.Damage(200, &support, 0, 0, false);
    EXPECT_EQ(m.level->_infoLevel->enemyKill, 2) << "a support plane's kill counts when the wave noted it";
    EXPECT_TRUE(m.level->BornEnemy().empty());
    EXPECT_EQ(m.level->_infoLevel->score, 30000) << "only the main plane's kills score";
}

TEST(LevelMatch, TheMainPlanesDamageShowsOnTheHudAndItsDeathWithoutAnAttackerLosesNothing) {
    Match m;
    Messages messages;
    auto& enemy = engine::SceneObject::create("Enemy");
    m.main->_health->Damage(250, &enemy, 0, 0, false);
    const float shown = m.hud->hpBarImage->fillAmount();
    // 1000 - 250 leaves three quarters of the health. The bounds ask for a bar that has dropped
    // but stays above half, without fixing how health maps to fill.
    EXPECT_GT(shown, 0.5f);
    EXPECT_LT(shown, 1);
    EXPECT_TRUE(messages.seen.empty());
    // More than the 750 left, so the health runs out, yet with no attacker there is no message,
    // the bar keeps its last value and the match goes on.
    m.main->_health->Damage(5000, nullptr, 0, 0, false);
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(m.hud->hpBarImage->fillAmount(), shown) << "no attacker, no HUD update";
    EXPECT_TRUE(m.level->IsMatching());
}

TEST(LevelMatch, TheMainPlanesDeathByAnAttackerLosesTheMatch) {
    Match m;
    Messages messages;
    auto& enemy = engine::SceneObject::create("Enemy");
    m.main->_health->Damage(5000, &enemy, 0, 0, false);
    EXPECT_EQ(messages.seen, std::vector<std::string>{"LoseGame"});
    EXPECT_FALSE(m.level->IsMatching());
    EXPECT_EQ(m.level->blackboard()->get<bool>("isWin"), false);
    EXPECT_EQ(m.hud->hpBarImage->fillAmount(), 0);
}

TEST(LevelMatch, CoinsOfTheMainPlaneBecomeGoldAndOtherPickUpsTheHistory) {
    Match m;
    GameDatabase* database = GameDatabase::Instance();
    ASSERT_NE(database, nullptr);
    // The quantity of 50 does not scale the gold: a Coin still brings 12 to 32.
    auto pick = [&](const char* item, Character* by) {
        PickEvent e;
        e._nameItem = item;
        e._quantityItem = 50;
        e._owner = &by->sceneObject();
        VxEventManager::TriggerEvent(e);
    };
    m.main->setFactorWithItemId("Coin", 1.9f);
    pick("Coin", m.main);
    const int one = m.level->_infoLevel->goldTaken;
    EXPECT_GE(one, 12)
        << "level 1 at difficulty 0: (240..359) / (11..20) gold a coin, factor 1.9 counts as 1";
    // Most gold over the smallest divisor, 359 / 11 = 32 in whole numbers; the lower bound is 240
    // / 20 = 12.
    EXPECT_LE(one, 32);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%07d", one);
    EXPECT_EQ(m.hud->goldScore->text(), expected);
    pick("Coin", m.companion);
    EXPECT_EQ(m.level->_infoLevel->goldTaken, one) << "a companion's coin adds nothing";
    pick("Shield", m.main);
    pick("Shield", m.companion);
    // Four picks leave one entry: neither coin enters the history, and the companion's Shield
    // makes no second one.
    ASSERT_EQ(m.level->historyMatch.timeLifes.back().eatedItems.size(), 1u);
    EXPECT_EQ(m.level->historyMatch.timeLifes.back().eatedItems[0].itemID, "Shield");
    EXPECT_EQ(m.level->historyMatch.timeLifes.back().eatedItems[0].time, m.level->CurrentSeconds());
    // The worth is drawn at random, so it takes many draws to reach the ends of the range; ASSERT
    // stops at the first one outside.
    for (int i = 0; i < 2000; ++i) {
        const int worth = m.level->CurrentRateCoin();
        ASSERT_GE(worth, 12);
        ASSERT_LE(worth, 32);
    }
}

TEST(LevelMatch, ACoinCountThatDrawsZeroCountsAsOneCoin) {
    Match m;
    GameDatabase* database = GameDatabase::Instance();
    auto saved = database->dropMonyeconfig;
    // Gold is fixed at 100 and the coin count at 0. Counting as one coin avoids a division by
    // zero: 100 / 1 = 100.
    database->dropMonyeconfig = {{{{{100, 100}, {0, 0}, 0}}}};
    // EXPECT, not ASSERT: a failing ASSERT would return here and leave the changed table to the
    // other tests.
    EXPECT_EQ(m.level->CurrentRateCoin(), 100);
    database->dropMonyeconfig = saved;
}

TEST(LevelMatch, GameMessagesWinFreezeAndSpeedUpTheMap) {
    Match m;
    auto& enemy = engine::SceneObject::create("Enemy");
    // Payload, then the expected scale of the Map group and the number of lit segments. A booster
    // needs the main plane's object followed by an int. The accepted row stands last because it
    // changes the scale and the bar that the rows before it expect at 1 and 0.
    const struct {
        std::vector<std::any> objects;
        float map;
        int lit;
    } boosters[] = {
        {{&enemy, 5}, 1, 0},                                 // another plane's booster
        {{&m.main->sceneObject(), std::string("5")}, 1, 0},  // not a whole number
        {{&m.main->sceneObject()}, 1, 0},
        {{&m.main->sceneObject(), 5}, 1.5f, 5},
    };
    for (const auto& b : boosters) {
        VxEventManager::TriggerEvent(MessageGamePlayEvent("ChangeBooster", b.objects));
        EXPECT_FLOAT_EQ(scaleOf("Map"), b.map);
        int lit = 0;
        for (auto& s : m.hud->BoosterBar->elements) lit += s->activeSelf() ? 1 : 0;
        EXPECT_EQ(lit, b.lit);
    }
    for (const char* result : {"Result", "ResultWin", "Result anything"}) {
        // Put back to 1 so that the 0 read below comes from this message and not from the one
        // before.
        VexaEngine::Timer::TimeKeeper::Instance()->getTimer("Global")->TimScale(1);
        VxEventManager::TriggerEvent(MessageGamePlayEvent(result));
        EXPECT_EQ(scaleOf("Global"), 0) << result;
    }
    VxEventManager::TriggerEvent(MessageGamePlayEvent("WinGameNow"));
    EXPECT_TRUE(m.level->IsMatching()) << "\"WinGame\" must match exactly";

    VxEventManager::TriggerEvent(MessageGamePlayEvent("WinGame"));
    EXPECT_EQ(m.level->blackboard()->get<bool>("isWin"), true);
    EXPECT_FALSE(m.level->IsMatching());
    EXPECT_FALSE(m.level->startTime);
    EXPECT_FALSE(m.hud->control1->activeSelf()) << "the on-screen control stops";
    const float t = m.level->CurrentTime();
    m.level->IsMatching(true);
    m.world.step(Frame, 10);
    EXPECT_EQ(m.level->CurrentTime(), t) << "after a win the clock stays stopped";
}

TEST(LevelMatch, IgnoreRecordsHoldLayerBitsPerObject) {
    Match m;
    auto& a = engine::SceneObject::create("A");
    // Layers become bits of one mask: 3 sets bit 3, 35 wraps to 35 mod 32 = 3 and sets it again,
    // -1 adds nothing. The mask stays 1 << 3 = 8, and the three calls share one record.
    m.level->addIgnoreObjectWithLayer(&a, 3);
    m.level->addIgnoreObjectWithLayer(&a, 35);  // mod 32
    m.level->addIgnoreObjectWithLayer(&a, -1);  // names no layer
    ASSERT_NE(m.level->checkAssignedObject(&a), nullptr);
    EXPECT_EQ(m.level->checkAssignedObject(&a)->layer, 1 << 3);
    EXPECT_EQ(m.level->ignoreObjects.size(), 1u);
    m.level->removeIgnoreObject(&a);
    EXPECT_EQ(m.level->checkAssignedObject(&a), nullptr);
}
