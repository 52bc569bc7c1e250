// The pack's wave content: every wave-state template loads, names only waves its table has, and plays through
// its zone's graph to "WinGame" with the pack's enemies, pools and configuration.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/game_manager.h"
#include "core/load_assets.h"
#include "data/missions.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/object/find.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/util/random.h"
#include "level/level_manger.h"
#include "level/orvelline_ulities.h"
#include "level/waves_support.h"

using namespace wave_test;

namespace {

// One play-through: the state template under "Variants/States/" and the zone graph whose RunState
// tasks name its waves. `level` and `hard` are written to GameManager before the level is built.
// `state` also serves as the test's name suffix, so it must be unique and hold letters, digits and
// underscores alone.
struct Row {
    std::string state, graph;
    int level, hard;
};

// Gives 46 rows: 15 levels at 3 difficulties, then the free zone. Level 2 at hard 1 becomes
// "States2_1" with "Graphs/Zones/Zone2", so the three difficulties of a level share one graph, and
// their tables must each have the waves it names.
std::vector<Row> rows() {
    std::vector<Row> out;
    for (int level = 1; level <= 15; ++level)
        for (int hard = 0; hard < 3; ++hard)
            out.push_back({"States" + std::to_string(level) + "_" + std::to_string(hard),
                           "Graphs/Zones/Zone" + std::to_string(level), level, hard});
    // The free zone has no number of its own and is played as level 1 at difficulty 0.
    out.push_back({"Statesfree", "Graphs/Zones/ZoneFree", 1, 0});
    return out;
}

// Parses the raw file under the resource root, so the names are checked without going through the
// graph loader. A file that cannot be opened or parsed makes `parse` throw, which fails the test.
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(engine::Resources::root() / (path + ".json"));
    return nlohmann::json::parse(in);
}

// Appends the "nameState" of each RunState task at any depth, repeats included. The walk goes on
// into a node's children after a match, so nested tasks are found too. A "task" that is present
// must be an object, since `value` throws on other kinds.
void runStateNames(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        if (auto t = node.find("task"); t != node.end() && t->value("type", "") == "RunState")
            out.push_back((*t)["nameState"].get<std::string>());
        for (auto& [k, v] : node.items()) runStateNames(v, out);
    } else if (node.is_array()) {
        for (auto& v : node) runStateNames(v, out);
    }
}

/// Stands in for the plane's fire: every enemy inside the play field loses `dps` a second.
class Sweep : public engine::Component {
public:
    float dps = 2500;
    int kills = 0;
    /// Every wave seen running.
    std::set<std::shared_ptr<LevelState>> started;

protected:
    // Goes through active runners, then their members, and hits those that are alive and inside
    // the field. The field spans x from -5.4 to 5.4 and y from -9.6 to 9.6, so an enemy still
    // waiting at y = 12 takes nothing until it flies in.
    void update() override {
        const engine::Rect field{-5.4f, -9.6f, 10.8f, 19.2f};
        // Spawned waves' runners and hand-placed ones alike.
        for (GroupManager* runner : engine::findObjectsOfType<GroupManager>()) {
            if (!runner->sceneObject().activeSelf()) continue;
            // Holding the shared pointer keeps the wave's counters readable after its runner has
            // gone idle or taken another wave.
            if (runner->ParentState()) started.insert(runner->ParentState());
            // A copy of the list, so the loop stays valid even if a death inside `Damage` changes
            // the runner's own list.
            const auto members = runner->elements;
            for (auto& m : members) {
                GroupElement* e = m.get();
                if (!e || !e->sceneObject().activeInHierarchy()) continue;
                const engine::Vector3 p = e->transform().position();
                if (!field.contains({p.x, p.y})) continue;
                Health* h = e->getComponent<Health>();
                if (!h || h->currentHealth <= 0) continue;
                // At 60 frames a second 2500 / 60 = 41.67 is cut to 41 a frame. The floor of 1
                // keeps very short frames from dealing nothing.
                h->Damage(std::max(1, static_cast<int>(dps * engine::Time::deltaTime())), nullptr, 0, 0,
                          false);
                // A kill is counted once, because the check above skips a member whose health is
                // already at zero on later frames.
                if (h->currentHealth <= 0) ++kills;
            }
        }
    }
};

}  // namespace

TEST(WaveContent, EveryTemplateLoadsWithItsPoolAndItsGraphNamesOnlyItsWaves) {
    CleanRun run;
    engine::testing::World world;
    VexaEngine::Tools::registerContentTypes();
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.state);
        auto* t = engine::Resources::load<SceneObject>("Variants/States/" + r.state);
        ASSERT_TRUE(t);
        auto* table = t->getComponent<LevelStateManager>();
        ASSERT_TRUE(table);
        EXPECT_TRUE(t->getComponentInChildren<EnemyEnviroment>(true));
        // An empty table would let the loop below pass without checking anything; the same goes
        // for a graph that yields no names further down.
        ASSERT_FALSE(table->states.empty());
        for (const LevelState& s : table->states)
            for (auto& e : s.formatInfo.templateEnemies) {
                // Stops the test before the null reference would be used on the next line.
                ASSERT_TRUE(e) << s.nameState;
                EXPECT_TRUE(e->getComponent<GroupElement>() && e->getComponent<Health>() &&
                            e->getComponent<Character>())
                    << s.nameState;
            }
        std::vector<std::string> names;
        runStateNames(readJson(r.graph), names);
        ASSERT_FALSE(names.empty());
        for (const std::string& n : names)
            EXPECT_TRUE(table->findState(n)) << r.graph << " runs '" << n << "'";
    }
    // What the pack's pools configure comes from its "EnemyConfig": four small (the kamikaze among them), two
    // medium, a mini-boss, a boss.
    auto* config = VexaEngine::Tools::LoadAssets::loadAsset<VexaSpaceConfigDatabase>("EnemyConfig",
                                                                                     "Variants/Database/");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->smallEnemiesObs.size(), 4u);
    EXPECT_EQ(config->mediumEnemiesObs.size(), 2u);
    EXPECT_EQ(config->miniBosssObs.size(), 1u);
    EXPECT_EQ(config->bosssObs.size(), 1u);
}

// Needs no state of its own: each case builds its Stage in the test body, and the row arrives
// through `GetParam`.
class WaveLevels : public ::testing::TestWithParam<Row> {};

TEST_P(WaveLevels, PlaysFromTheFirstFormationToTheBossAndAWin) {
    const Row& r = GetParam();
    // Used here for its world and time groups. The table and pool that Stage creates stay out of
    // it; the waves come from the pack's template instantiated below.
    Stage s;
    auto& game = s.world.add<GameManager>("GameManager");
    game.choosedLevel = r.level;
    game.choosedHard = r.hard;
    // A fixed seed makes the random picks, such as whether the bonus waves fly, repeat from run to
    // run.
    engine::Random::setSeed(7);
    // The play field the enemies enter: outside it they cannot be hit.
    auto& camera = SceneObject::create("Play Camera").addComponent<engine::Camera>();
    camera.transform().setPosition({0, 0, -10});
    // Half the view's height, so the view is 19.2 units tall like the field in Sweep.
    camera.orthographicSize = 9.6f;
    s.world.add<LevelManger>("Level").mainPlayCamera = &camera;
    auto* authored = engine::Resources::load<SceneObject>("Variants/States/" + r.state);
    ASSERT_TRUE(authored);
    SceneObject& level = engine::instantiate(*authored);
    auto* table = level.getComponent<LevelStateManager>();
    ASSERT_TRUE(table);
    // Registers itself for its own lifetime, so a failed ASSERT that leaves the test early still
    // removes the listener. It exists before "StartGame" is raised and so misses no message that
    // follows.
    struct Heard : VexaEngine::Tools::VxEventListener<MessageGamePlayEvent> {
        bool win = false;
        int itemGuides = 0;
        Heard() { VexaEngine::Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this); }
        ~Heard() override { VexaEngine::Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this); }
        void OnVxEvent(MessageGamePlayEvent e) override {
            win |= e._message == "WinGame";
            itemGuides += e._message == "FirstGuideItem";
        }
    } heard;
    auto& sweep = s.world.add<Sweep>("Sweep");
    s.world.step(Frame, 2);
    VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("StartGame"));
    // 400 simulated seconds are about 24000 frames; the wait ends on the first check after the win
    // is heard.
    ASSERT_TRUE(s.stepUntil([&] { return heard.win; }, 400)) << "the zone's graph raises \"WinGame\"";
    EXPECT_GT(sweep.kills, 0);
    EXPECT_EQ(heard.itemGuides, r.level == 2 && r.state != "Statesfree" ? 1 : 0)
        << "the level that teaches the items asks for the bomb's guide once";
    // A set, so a wave that was started more than once still counts as one name.
    std::set<std::string> names;
    for (auto& wave : sweep.started) {
        names.insert(wave->nameState);
        // The held stream is not waited for: it may still be leaving when the zone ends.
        if (wave->nameState != "Stream") {
            EXPECT_TRUE(wave->IsComplete()) << wave->nameState;
        }
    }
    // The bonus waves fly when the zone's chance picks them, and then both sides do.
    std::size_t bonus = 0;
    // `rfind` with position 0 can match at the start alone, which makes this a prefix test on the
    // table's entries.
    for (const LevelState& state : table->states) bonus += state.nameState.rfind("Bonus", 0) == 0;
    const std::size_t flownBonus = names.count("BonusLeft") + names.count("BonusRight");
    EXPECT_TRUE(flownBonus == 0 || flownBonus == bonus);
    // With 10 entries, 2 of them bonus: no bonus flown gives 8 + 2 - 0 = 10, both flown gives 10 +
    // 2 - 2 = 10. A skipped ordinary wave makes the sum fall short. The sum relies on the table's
    // names being distinct.
    EXPECT_EQ(names.size() + bonus - flownBonus, table->states.size())
        << "every other wave of the table flew";
    EXPECT_TRUE(names.count("Boss"));
}

INSTANTIATE_TEST_SUITE_P(Pack, WaveLevels, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.state; });

TEST(WaveContent, LevelOnesBonusFlowSendsBothSidesWhenItsChancePicksThem) {
    // A set of sets reduces the eight runs to their distinct outcomes, whatever seed gave which.
    std::set<std::set<std::string>> outcomes;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Stage s;
        s.world.add<GameManager>("GameManager");
        auto* authored = engine::Resources::load<SceneObject>("Variants/States/States1_0");
        ASSERT_TRUE(authored);
        SceneObject& level = engine::instantiate(*authored);
        // The level's own tree is switched off before the first frame, so waves found running were
        // started by the bonus flow.
        level.getComponent<engine::graph::BehaviourTreeOwner>()->setEnabled(false);
        // Seeded after instantiation, so random numbers drawn while building the level cannot
        // shift the flow's chance.
        engine::Random::setSeed(seed);
        auto& bonus = level.addComponent<engine::graph::FlowGraphOwner>();
        bonus.setGraph(engine::graph::loadGraph("Graphs/Zones/Bonus"));
        s.world.step(Frame);
        std::set<std::string> started;
        for (GroupManager* runner : engine::findObjectsOfType<GroupManager>())
            if (runner->sceneObject().activeSelf() && runner->ParentState())
                started.insert(runner->ParentState()->nameState);
        EXPECT_FALSE(bonus.isRunning()) << "the flow ends either way";
        outcomes.insert(started);
    }
    // Fails if one side ever flies alone, and also if all eight seeds land on the same outcome.
    EXPECT_EQ(outcomes, (std::set<std::set<std::string>>{{}, {"BonusLeft", "BonusRight"}}));
}

TEST(WaveContent, TheBossChangesPhaseAsItTakesDamageAndShakes) {
    Stage s;
    VexaEngine::Tools::registerContentTypes();
    auto* authored = engine::Resources::load<SceneObject>("Variants/prefabs/enemies/Boss");
    ASSERT_TRUE(authored);
    SceneObject& boss = engine::instantiate(*authored);
    boss.transform().setPosition({0, 5, 0});
    s.world.step(Frame);
    auto* owner = boss.getComponent<engine::graph::BehaviourTreeOwner>();
    ASSERT_TRUE(owner && owner->isRunning());
    // A blackboard without "phase" reads as 0, which matches none of the expected phases.
    auto phase = [&] { return owner->blackboard().get<int>("phase").value_or(0); };
    EXPECT_EQ(phase(), 1);
    // Raises the damage event directly instead of hitting Health, so the phase follows from the
    // reported damage and the boss is not killed by the test.
    auto hit = [&](float damage) {
        VexaEngine::Tools::VxEventManager::TriggerEvent(
            DamageTakenEvent(boss.getComponent<Character>(), nullptr, 0, damage, 0));
        s.world.step(Frame);
    };
    hit(2500);
    EXPECT_EQ(phase(), 1);
    // Brings the reported total to 2500 + 1500 = 4000. The first hit alone left phase 1, and the
    // last hit makes 8000 for phase 3.
    hit(1500);
    s.world.step(Frame);
    EXPECT_EQ(phase(), 2);
    s.world.step(Frame, 10);
    EXPECT_NE(boss.transform().position(), (engine::Vector3{0, 5, 0})) << "it shakes";
    s.world.step(Frame, 60);
    // The tolerance allows for rounding left over from the shake's offsets.
    EXPECT_NEAR(boss.transform().position().x, 0, 1e-4f) << "and settles where it was";
    hit(4000);
    s.world.step(Frame);
    EXPECT_EQ(phase(), 3);
}
