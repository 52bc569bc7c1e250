/*
 * Configures pooled enemies when an instance is first created and refreshes their level state each
 * time they are handed out. Creation looks the template's runtime key up in the database's four
 * class lists at the chosen difficulty, then gives the instance its own config, score, class and,
 * for small and medium enemies, a reduced scale. The remaining methods prepare the pool's storage:
 * one matches its entries to the templates the level's states name, the other makes a pool that
 * starts empty.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "combat/character.h"
#include "core/load_assets.h"
#include "data/game_database.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "level/level_state_manager.h"
#include "level/pool_enviroments.h"

using namespace VexaEngine::Space;

namespace {

// Pairs a class with its scores by difficulty. The index is clamped to 0..2 where it is used,
// because a config group may hold more than three difficulties.
struct EnemyClass {
    EnemyType type;
    int score[3];
};

// In the order the lists are searched: a template listed twice takes the first class.
constexpr EnemyClass Small{EnemyType::SMALL, {50, 100, 180}};
constexpr EnemyClass Medium{EnemyType::MEDIUM, {200, 350, 600}};
constexpr EnemyClass Boss{EnemyType::BOSS, {10000, 18000, 30000}};
constexpr EnemyClass MiniBoss{EnemyType::MINIBOSS, {10000, 18000, 30000}};

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Finds the config whose key matches at this difficulty only. A group that is empty or has no
// entry for `hard` is skipped and the search goes on; null means no group matched.
std::shared_ptr<CharacterInstancedConfig> configAt(
    const std::vector<engine::Ref<CharacterInstancedConfigGroupSO>>& list, const std::string& key, int hard) {
    for (const auto& ref : list) {
        CharacterInstancedConfigGroupSO* so = ref.get();
        if (!so || !so->info) continue;
        auto elements = so->info->elements();
        if (hard < 0 || hard >= static_cast<int>(elements.size())) continue;
        const auto& c = elements[static_cast<std::size_t>(hard)];
        if (c && c->targetRef.runtimeKey == key) return c;
    }
    return nullptr;
}

}  // namespace

VexaSpaceConfigDatabase* EnemyEnviroment::config() {
    return VexaEngine::Tools::LoadAssets::loadAsset<VexaSpaceConfigDatabase>("EnemyConfig",
                                                                             "Variants/Database/");
}

void EnemyEnviroment::onNewCreateObject(engine::SceneObject* instance, engine::SceneObject* pTemplate) {
    // The base class's own handling of a new instance runs first, even when the checks below end
    // this method early.
    PoolManagerGeneric<EnemyEnviroment>::onNewCreateObject(instance, pTemplate);
    if (!instance || !pTemplate) return;
    Character* character = instance->getComponent<Character>();
    // Set before the early returns below, so an enemy without a config still knows its template.
    if (character) character->originalPreb = pTemplate;
    GameManager* game = GameManager::InstanceRaw();
    const int level = game ? game->choosedLevel : 0;
    const int hard = game ? game->choosedHard : 0;
    const std::string& state = LevelStateManager::currentState;
    if (LevelManger* lm = LevelManger::InstanceRaw(); lm && lm->IsMatching())
        VexaEngine::Tools::VexaAnalyticTool::LogEvent(
            "NotEnough", {"Enemy", pTemplate->name(), "Level", std::to_string(level), "Mode",
                          std::to_string(hard), "State", state});

    VexaSpaceConfigDatabase* database = config();
    if (!database || !character) {
        // Without either the enemy cannot be configured; it flies with its template's stats.
        engine::Log::warning("EnemyEnviroment: '" + pTemplate->name() + "' keeps its template's stats: " +
                             (database ? "it has no Character" : "no \"EnemyConfig\" could be loaded"));
        return;
    }
    std::string key;
    const bool hasKey = VexaEngine::Tools::LoadAssets::tryGetRuntimeKey(pTemplate, key);
    if (hasKey) {
        struct List {
            const std::vector<engine::Ref<CharacterInstancedConfigGroupSO>>* list;
            const EnemyClass* cls;
            bool scaled;
        };
        // The order decides the class, since the loop returns at the first hit. Only the first two
        // lists rescale the enemy.
        const List lists[] = {{&database->smallEnemiesObs, &Small, true},
                              {&database->mediumEnemiesObs, &Medium, true},
                              {&database->bosssObs, &Boss, false},
                              {&database->miniBosssObs, &MiniBoss, false}};
        for (const List& l : lists) {
            std::shared_ptr<CharacterInstancedConfig> found = configAt(*l.list, key, hard);
            if (!found) continue;
            if (l.scaled) {
                // Medium enemies shrink to 0.8 unless their name contains "tower" in any case;
                // those and all small ones get 0.9. A medium template at scale 2 gives 1.6, a
                // medium tower 1.8.
                const float factor =
                    l.cls == &Medium && lower(pTemplate->name()).find("tower") == std::string::npos ? 0.8f
                                                                                                    : 0.9f;
                // Scaled from the template rather than from the instance, so the factor cannot be
                // applied on top of itself.
                instance->transform().setLocalScale(pTemplate->transform().localScale() * factor);
            }
            // The enemy gets its class's score on its own copy: the loaded asset stays as authored.
            auto mine = std::make_shared<CharacterInstancedConfig>(*found);
            // Difficulty 1 gives a medium enemy 350. With a fourth config at difficulty 3, the
            // clamp keeps the last score, 600.
            mine->score = l.cls->score[std::clamp(hard, 0, 2)];
            character->setDataConfig(mine);
            character->EnemyType(l.cls->type);
            character->CurrentLevelState(state);
            return;
        }
        // A keyed template found in no list leaves with its template's scale and without a
        // message; the one below is for templates without a key.
        return;
    }
    engine::Log::info("NotFindData_" + pTemplate->name() + "_Level_" + std::to_string(level) + "_Mode_" +
                      std::to_string(hard) + "_State_" + state);
}

// onNewCreateObject runs only when an instance is made, so a reused enemy would still carry the
// state it was created in; it is refreshed here on every hand-out.
engine::SceneObject* EnemyEnviroment::getEnemyFromPool(engine::SceneObject* pTemplate) {
    engine::SceneObject* instance = getObjectFromPool(pTemplate);
    if (!instance) return nullptr;
    if (Character* c = instance->getComponent<Character>())
        c->CurrentLevelState(LevelStateManager::currentState);
    return instance;
}

// Brings the storage in line with the level's states: templates they name get an entry if they had
// none, and entries that no state names get countPreload -1. Without a LevelStateManager above
// this object nothing changes.
void EnemyEnviroment::findNonExistPreload() {
    LevelStateManager* table = sceneObject().getComponentInParent<LevelStateManager>();
    if (!table) return;
    std::vector<engine::SceneObject*> named;
    for (const LevelState& s : table->states)
        for (const auto& t : s.formatInfo.templateEnemies)
            if (engine::SceneObject* o = t.get()) {
                named.push_back(o);
                if (!_storage.ContainsKey(o)) _storage.Add(o, TemplateInfoMain{});
            }
    for (TemplateInfo& entry : _storage._array)
        if (std::find(named.begin(), named.end(), entry.key.get()) == named.end())
            entry.info.countPreload = -1;
}

void EnemyEnviroment::getObjectFromPoolZero(engine::SceneObject* pTemplate) {
    if (engine::isAbsent(pTemplate)) return;
    // An entry without a pooler, such as one added by findNonExistPreload, is dropped so that a
    // fresh one can take its place. An entry that has its pooler is kept, which makes repeated
    // calls harmless.
    if (TemplateInfoMain* info = _storage[pTemplate]; info && !info->pooler) _storage.Remove(pTemplate);
    if (_storage.ContainsKey(pTemplate)) return;
    // The callback holds a Ref instead of `this`, so it does nothing if the pool manager is gone
    // by the time an instance is created.
    engine::Ref<EnemyEnviroment> self(this);
    SimpleObjectPooler* pooler = pool_detail::makePool(
        *this, *pTemplate, false, 0, 0, [self](engine::SceneObject* i, engine::SceneObject* t) {
            if (EnemyEnviroment* m = self.get()) m->onNewCreateObject(i, t);
        });
    _storage.Add(pTemplate, TemplateInfoMain{});
    _storage[pTemplate]->pooler = pooler;
}
