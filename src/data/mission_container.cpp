/*
 * Prepares the player's missions for the day and puts a checker object in the scene for each of
 * them. `LoadState` drives it: it makes sure the mission info exists, replaces the daily part when
 * the day changes, and picks a daily module by running condition graphs. `mergeMission` then
 * brings the daily and main modules in line with the database, and `excuteMission` connects each
 * remaining mission to a checker and its blackboard. Progress lives in the player record, which is
 * saved at the end only if something was found to have changed.
 */
#include "data/mission_container.h"

#include <algorithm>

#include "app/game_manager.h"
#include "core/object_extensions.h"
#include "core/scene_object_extensions.h"
#include "data/serialize_game_data_base.h"
#include "engine/graph/owner.h"
#include "engine/util/log.h"
#include "screens/vexa_node.h"

namespace VexaEngine::Space {

// Unwraps the value so that the blackboard variable gets the concrete type, such as int or string.
// A type not listed here is stored still wrapped as `AnyValue`, so add a branch when graphs need a
// new one.
void putVariable(engine::graph::Blackboard* board, const std::string& name,
                 const engine::serial::AnyValue& value) {
    using Tools::OrvellineUlities;
    if (auto* v = value.as<int>())
        OrvellineUlities::AddVariablesExtension(board, name, *v);
    else if (auto* v = value.as<float>())
        OrvellineUlities::AddVariablesExtension(board, name, *v);
    else if (auto* v = value.as<double>())
        OrvellineUlities::AddVariablesExtension(board, name, *v);
    else if (auto* v = value.as<bool>())
        OrvellineUlities::AddVariablesExtension(board, name, *v);
    else if (auto* v = value.as<std::string>())
        OrvellineUlities::AddVariablesExtension(board, name, *v);
    else if (auto* v = value.as<long long>())
        OrvellineUlities::AddVariablesExtension(board, name, *v);
    else
        OrvellineUlities::AddVariablesExtension(board, name, value);
}

namespace {

using Variables = std::map<std::string, engine::serial::AnyValue>;

/// A copy of what the record saves of a module: its id and its missions with their progress and rewards.
std::shared_ptr<MissionModule> savedCopy(const std::shared_ptr<MissionModule>& module) {
    return SerializeGameDataBase::CloneData(module);
}

GameDataBaseInstance* playerRecord() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->Database() : nullptr;
}

// Null when the mission or its definition is missing, so callers must test before comparing ids.
// The pointer refers into the definition and is good only while that lives.
const std::string* definitionId(const std::shared_ptr<MissionItemInstanced>& m) {
    return m && m->mission ? &m->mission->itemID : nullptr;
}

}  // namespace

// `ownInfo_` stands in only while there is no player record. Info stored there is not carried over
// once a record appears.
std::shared_ptr<MissionContainerInfo> MissionContainer::Info() const {
    if (GameDataBaseInstance* record = playerRecord()) return record->missionContainerInfo;
    return ownInfo_;
}

void MissionContainer::Info(std::shared_ptr<MissionContainerInfo> value) {
    if (GameDataBaseInstance* record = playerRecord())
        record->missionContainerInfo = std::move(value);
    else
        ownInfo_ = std::move(value);
}

void MissionContainer::start() {
    database = MissionDatabase::Instance();
}

engine::SceneObject* MissionContainer::child(const std::string& name) const {
    for (auto& c : sceneObject().children())
        if (c->alive() && c->name() == name) return c.get();
    return nullptr;
}

// Orders heavier modules first: weights 5 and 2 give -1, so the 5 is tried before the 2.
int MissionContainer::compareMission(const MissionModule& a, const MissionModule& b) {
    return b.weight < a.weight ? -1 : (b.weight > a.weight ? 1 : 0);
}

void MissionContainer::onFinishNode(VexaNode& pNode) {
    successCondition = pNode.isSuccess;
}

// Both parameters are taken by value because the routine resumes after its caller has returned;
// references could dangle by then.
engine::Routine MissionContainer::delayAction(float pDelay, std::function<void()> action) {
    co_await engine::waitSeconds(pDelay);
    if (action) action();
}

void MissionContainer::testSend() {
    engine::graph::Graph::sendGlobalEvent("MissionDirty", std::string("PassLevels"));
}

void MissionContainer::LoadState() {
    registerMissionTypes();
    // Fetched again here, so loading does not depend on `start` having run.
    database = MissionDatabase::Instance();
    MissionDatabase* db = database.get();
    // Leaving before the record is touched keeps saved progress intact; merging against nothing
    // would drop it.
    if (!db) {
        engine::Log::error("MissionContainer: no mission database; no missions today");
        return;
    }
    bool dirty = false;
    std::shared_ptr<MissionContainerInfo> info = Info();
    if (!info) {
        info = std::make_shared<MissionContainerInfo>();
        Info(info);
        dirty = true;
    }

    const int today = dayOfYearToday();
    // A new day discards the old daily module together with the daily collection info, so both
    // start afresh.
    if (!info->dailyMission || info->dailyMission->dateOfYear != today) {
        if (GameDataBaseInstance* record = playerRecord())
            record->collectionDailyInfo = std::make_shared<CollectionDailyInfo>();
        info->dailyMission = std::make_shared<MissionDailyModule>();
        info->dailyMission->dateOfYear = today;
        dirty = true;
    }

    auto findDaily = [db](const std::string& id) -> std::shared_ptr<MissionModule> {
        for (auto& m : db->dailyMissions)
            if (m && m->IDMission == id) return m;
        return nullptr;
    };
    std::shared_ptr<MissionModule> current = info->dailyMission->missionProcessing;
    if (current && !findDaily(current->IDMission)) current.reset();  // the database no longer has it

    if (!current) {
        // This reorders the database's own list. Equal weights keep their order, and null entries
        // go last, which lets the loop below stop at the first null.
        std::stable_sort(
            db->dailyMissions.begin(), db->dailyMissions.end(),
            [](const std::shared_ptr<MissionModule>& a, const std::shared_ptr<MissionModule>& b) {
                if (!a || !b) return a && !b;
                return compareMission(*a, *b) < 0;
            });
        engine::SceneObject* checkerTemplate = child("DefaultDailyMissionChecker");
        if (!checkerTemplate)
            engine::Log::error(
                "MissionContainer: no \"DefaultDailyMissionChecker\" child; no daily module today");
        for (auto& module : db->dailyMissions) {
            if (!checkerTemplate || !module) break;
            engine::SceneObject& checker = engine::instantiate(*checkerTemplate, &transform(), false);
            checker.setName("Checker");
            checker.setActive(true);
            auto* owner = checker.getComponent<engine::graph::GraphOwner>();
            engine::graph::Blackboard* board =
                owner ? &owner->blackboard() : checker.getComponent<engine::graph::Blackboard>();
            // The condition graph may read these variables, so they must be on the board before it
            // runs.
            for (auto& [name, value] : module->VariableDict) putVariable(board, name, value);
            VexaNode node;
            node.flow = module->condition;
            node.owner = owner;
            // Cleared for each module, or an earlier result could count for this one. The flag is
            // read right after `runGraph`, so a graph has to finish within that call to select its
            // module.
            successCondition = false;
            node.runGraph([this](VexaNode& n) { onFinishNode(n); }, "flow");
            if (successCondition) {
                // The first module to succeed wins and its checker stays in the scene; the
                // checkers of failed candidates are destroyed.
                current = savedCopy(module);
                dirty = true;  // the record now holds another module: keep it
                break;
            }
            engine::Object::destroy(&checker);
        }
    }

    bool a = false;
    if (current) {
        a = mergeMission(current, findDaily(current->IDMission));
        info->dailyMission->missionProcessing = current;
    }

    bool c = false;
    std::shared_ptr<MissionModule> main = info->mainMission;
    if (!main && db->achievements) main = savedCopy(db->achievements);
    if (main) {
        c = mergeMission(main, db->achievements);
        info->mainMission = main;
    }

    if (dirty || a || c)
        if (GameManager* manager = GameManager::Instance()) manager->SaveGame();
}

// Keeps saved progress while following the database's list. Saved missions A (process 3) and B
// against authored A and C end as A with process 3 and C with process 0, and the call returns
// true. The result reports only added or removed missions.
bool MissionContainer::mergeMission(std::shared_ptr<MissionModule>& currentMissionModule,
                                    const std::shared_ptr<MissionModule>& defaultMissionModule) {
    if (!currentMissionModule) return false;
    MissionModule& current = *currentMissionModule;
    bool changed = false;
    // Without an authored module the list counts as empty, so all saved missions are removed.
    static const MissionModule none;
    const MissionModule& authored = defaultMissionModule ? *defaultMissionModule : none;

    for (const auto& d : authored.missions) {
        const std::string* id = definitionId(d);
        if (!id) continue;
        std::shared_ptr<MissionItemInstanced> x;
        for (auto& m : current.missions)
            if (const std::string* mid = definitionId(m); mid && *mid == *id) {
                x = m;
                break;
            }
        // A known mission keeps its `process`, while its rewards, level limit and variables are
        // taken from the database on each load. These refreshes alone don't trigger a save.
        if (x) {
            x->rewards = d->rewards;
        } else {
            x = std::make_shared<MissionItemInstanced>();
            x->mission = d->mission;
            x->process = 0;
            x->rewards = d->rewards;
            current.missions.push_back(x);
            changed = true;
        }
        x->limitLevel = d->limitLevel;
        x->VariableDict = d->VariableDict;
    }

    // Saved missions the database no longer has (or whose definition is gone) leave the module.
    auto kept = current.missions;
    // Walking backwards means an erase shifts only entries already checked.
    for (std::size_t i = kept.size(); i-- > 0;) {
        const std::string* id = definitionId(kept[i]);
        bool known = false;
        if (id)
            for (const auto& d : authored.missions)
                if (const std::string* did = definitionId(d); did && *did == *id) known = true;
        if (!known) {
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    current.missions = std::move(kept);

    // Runs after the list is final, so a removed mission gets no checker.
    for (std::size_t i = current.missions.size(); i-- > 0;)
        excuteMission(current.missions[i], current.IDMission);
    return changed;
}

void MissionContainer::excuteMission(const std::shared_ptr<MissionItemInstanced>& pMission,
                                     const std::string& pIdModule) {
    if (!pMission || !pMission->mission) return;
    MissionItem& definition = *pMission->mission;
    // Item id plus module id, so "Kill" in module "Day1" becomes "KillDay1". One definition used
    // by two modules thus keeps separate variables and checkers.
    const std::string key = definition.itemID + pIdModule;
    pMission->moduleID = key;

    // Copies of both maps go into the merge, leaving the definition's and the mission's own
    // variables as they were.
    auto merged = VexaReflectionSupport::VexaSystemExtension::MergeLeft(
        std::make_shared<Variables>(definition.VariableDict),
        {std::make_shared<Variables>(pMission->VariableDict)});
    definition.VariableDictInstanced[key] = *merged;

    // An existing checker is reused, so loading again doesn't add a second one. The name set below
    // is what makes it findable.
    engine::SceneObject* checker = child(key);
    if (!checker) {
        engine::SceneObject* checkerTemplate = child("DefaultMission");
        if (!checkerTemplate) {
            engine::Log::error("MissionContainer: no \"DefaultMission\" child; mission " + key +
                               " is not checked");
        } else {
            checker = &engine::instantiate(*checkerTemplate, &transform(), false);
            checker->setName(key);
            checker->setActive(true);
        }
    }
    engine::graph::Blackboard* board = nullptr;
    if (checker) {
        auto* owner = checker->getComponent<engine::graph::GraphOwner>();
        board = owner ? &owner->blackboard() : checker->getComponent<engine::graph::Blackboard>();
    }
    using Tools::OrvellineUlities;
    if (definition.checkComplete)
        OrvellineUlities::AddVariablesExtension(board, "flow", definition.checkComplete);
    OrvellineUlities::AddVariablesExtension(board, "MainMission", pMission);
    OrvellineUlities::AddVariablesExtension(board, "MissionID", definition.itemID);
    OrvellineUlities::AddVariablesExtension(board, "ListenID", definition.listenID);
    for (auto& [name, value] : *merged) putVariable(board, name, value);

    // Linked once the board is filled, and before `extraInfo`, so that call can rely on both.
    pMission->blackBoard = board;
    pMission->extraInfo();

    // The id is copied into the lambda, which runs 0.1 seconds later, when this function's locals
    // are gone. The event carries the plain item id, not the combined key.
    std::string id = definition.itemID;
    startRoutine(delayAction(0.1f, [id] { engine::graph::Graph::sendGlobalEvent("MissionDirty", id); }));
}

}  // namespace VexaEngine::Space
