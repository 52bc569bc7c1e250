// A level stage for wave tests: time groups "Global" and "Enemies", a wave table with its enemy pool, enemy
// templates, and frames stepped until something happens.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/clean_run.h"
#include "combat/character.h"
#include "combat/health.h"
#include "core/load_assets.h"
#include "core/time_groups.h"
#include "data/game_database.h"
#include "level/ai_machine.h"
#include "level/dop_item.h"
#include "level/group_manager.h"
#include "level/level_state_manager.h"
#include "level/moving_leader.h"
#include "level/pool_enviroments.h"
#include "level/wave_types.h"
#include "support/world.h"

namespace wave_test {

using engine::SceneObject;
using namespace VexaEngine::Space;
constexpr float Frame = 1.0f / 60;

/// A straight path from `from` to `to` in the runner's space.
inline BezierSplineRaw line(engine::Vector2 from, engine::Vector2 to) {
    BezierSplineRaw p;
    const engine::Vector2 d = (to - from) * (1.0f / 3);
    p.points = {{from.x, from.y, 0},
                {from.x + d.x, from.y + d.y, 0},
                {from.x + 2 * d.x, from.y + 2 * d.y, 0},
                {to.x, to.y, 0}};
    return p;
}

struct Stage {
    CleanRun run;
    engine::testing::World world;
    VexaEngine::Timer::TimeKeeper& keeper = world.add<VexaEngine::Timer::TimeKeeper>("Keeper");
    VexaEngine::Timer::TimeController& global = group("Global", 0);
    VexaEngine::Timer::TimeController& enemies = group("Enemies", 1);
    SceneObject& root = SceneObject::create("States");
    LevelStateManager& table = root.addComponent<LevelStateManager>();
    EnemyEnviroment& pool =
        SceneObject::create("Enemies Pool", root.transform()).addComponent<EnemyEnviroment>();
    SceneObject& templates = SceneObject::create("Templates");

    Stage() {
        registerWaveTypes();
        world.runtime().setMaximumDeltaTime(10);
        templates.setActive(false);
        GroupManager::leaders.clear();
        GroupManager::managers.clear();
        LevelStateManager::currentState.clear();
    }
    ~Stage() {
        GroupManager::leaders.clear();
        GroupManager::managers.clear();
        LevelStateManager::currentState.clear();
    }

    VexaEngine::Timer::TimeController& group(const char* name, int parent) {
        auto& g =
            SceneObject::create(name, keeper.transform()).addComponent<VexaEngine::Timer::TimeController>();
        g.nameGroup = name;
        g._parent = parent;
        keeper.addTimerGroup(&g);
        return g;
    }

    /// An enemy template: health, a place in a formation, a brain element, a pick-up carrier, optionally a
    /// character and a runtime key.
    SceneObject& enemy(const std::string& name, int hp = 100, bool character = false,
                       const std::string& key = "") {
        auto& o = SceneObject::create(name, templates.transform());
        auto& h = o.addComponent<Health>();
        h.MaxiumHealth = h.InitialHealth = h.currentHealth = hp;
        o.addComponent<VexaEngine::Timer::TimeControllerElement>()._groupName =
            keeper.getTimeLineIndex("Enemies");
        o.addComponent<GroupElement>();
        o.addComponent<AIElement>();
        o.addComponent<DopItem>();
        if (character) o.addComponent<Character>();
        if (!key.empty()) o.addComponent<VexaEngine::Tools::AdressableObject>().uniqueID = key;
        return o;
    }

    /// A wave of `quantity` enemies of `pTemplate` flying one step from (0, 3) to (0, -3) in `seconds`.
    LevelState wave(const std::string& name, SceneObject& pTemplate, int quantity, float seconds = 1) {
        LevelState s;
        s.nameState = name;
        s.formatInfo.templateEnemies = {&pTemplate};
        s.formatInfo.quantity = quantity;
        s.formatInfo.typeFomation = Formations::Grid;
        s.formatInfo.maxCollum = quantity;
        s.moveInfos[0].splineRaw = line({0, 3}, {0, -3});
        s.moveInfos[0].durationMove = seconds;
        return s;
    }

    /// Frames until `done` holds; false after `seconds`.
    bool stepUntil(const std::function<bool()>& done, float seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds / Frame); ++i) {
            if (done()) return true;
            world.step(Frame);
        }
        return done();
    }

    /// The members of the wave's runner, in order.
    static std::vector<GroupElement*> members(const GroupManager& runner) {
        std::vector<GroupElement*> out;
        for (auto& m : runner.elements) out.push_back(m.get());
        return out;
    }
    /// The runner running `state`, or null.
    static GroupManager* runnerOf(const std::shared_ptr<LevelState>& state) {
        for (auto& r : GroupManager::managers)
            if (GroupManager* m = r.get(); m && m->ParentState() == state) return m;
        return nullptr;
    }
};

/// An "EnemyConfig" of the caller's making, served by the asset cache while it lives.
struct EnemyConfig {
    std::unique_ptr<VexaSpaceConfigDatabase> database = std::make_unique<VexaSpaceConfigDatabase>();
    std::vector<std::unique_ptr<CharacterInstancedConfigGroupSO>> groups;

    EnemyConfig() { VexaEngine::Tools::LoadAssets::cacheAssets()["EnemyConfig"] = database.get(); }
    ~EnemyConfig() { VexaEngine::Tools::LoadAssets::cacheAssets().erase("EnemyConfig"); }

    /// A group for the key with `hp` at every difficulty, appended to `list`.
    CharacterInstancedConfigGroup& add(std::vector<engine::Ref<CharacterInstancedConfigGroupSO>>& list,
                                       const std::string& key, int hp) {
        auto so = std::make_unique<CharacterInstancedConfigGroupSO>();
        so->info = std::make_shared<CharacterInstancedConfigGroup>();
        for (auto* slot : {&so->info->easy, &so->info->medium, &so->info->hard}) {
            *slot = std::make_shared<CharacterInstancedConfig>();
            (*slot)->targetRef.runtimeKey = key;
            (*slot)->Health = hp;
        }
        list.emplace_back(so.get());
        groups.push_back(std::move(so));
        return *groups.back()->info;
    }
};

}  // namespace wave_test
