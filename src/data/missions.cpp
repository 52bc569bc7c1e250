/*
 * Carries mission progress from game statistics to the player's record. A check graph can read a
 * count through `MissionStatistic` and hand it with a goal to `SetMissionProcess`, which writes
 * the progress and so notifies the mission's subscribers. `extraInfo` opens a tier by levelling
 * the variables on the definition, the copies on the checker's blackboard and the rewards, then
 * raises a game message that `CheckGameMessage` can pick up inside a running graph. The
 * description and the goal text are read from those same variables, so they follow the tier.
 */
#include "data/missions.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "app/game_manager.h"
#include "core/event_manager.h"
#include "core/load_assets.h"
#include "data/mission_container.h"
#include "engine/graph/registry.h"
#include "engine/graph/values.h"
#include "engine/serial/codec.h"
#include "engine/util/date_time.h"

namespace VexaEngine::Space {

namespace {

/// The text a blackboard value shows: texts as they are, numbers in their shortest form, content values by
/// their own text; empty when there is nothing to show.
std::string textOf(const std::any& value) {
    // `any_cast` matches the exact type only, so a content value has to be asked for by its own
    // type before the plain values are tried.
    if (auto* content = std::any_cast<engine::serial::AnyValue>(&value)) return content->toString();
    if (auto text = engine::graph::valueAs<std::string>(value)) return *text;
    return {};
}

// Accepts the text only if all of it is a number: "+12 " gives 12, "12x" is refused. `from_chars`
// takes neither leading blanks nor a plus sign, hence the trimming. On refusal `out` may already
// hold the leading part (12 for "12x"), so callers must go by the result.
bool parseFloat(std::string_view text, float& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// ---- the definition and the record ------------------------------------------------------------------------

std::string MissionItem::Desc() {
    const std::string text = BaseItemGame::Desc();
    const std::map<std::string, engine::serial::AnyValue>* set = nullptr;
    // A named instance without a set leaves the words as written. The first set in key order
    // serves only when no instance is named.
    if (!instancedModuleId.empty()) {
        auto it = VariableDictInstanced.find(instancedModuleId);
        if (it != VariableDictInstanced.end()) set = &it->second;
    } else if (!VariableDictInstanced.empty()) {
        set = &VariableDictInstanced.begin()->second;
    }
    if (!set) return text;  // no instance prepared yet: the words stay as written
    std::string result = text;
    // Words are looked up in the untouched `text` while replacements go into `result`, so the
    // offsets stay valid when a value is longer or shorter than its word.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        start = end + 1;
        // Words end at a space or at the end of the text, and a lone "$" is skipped. With Goal at
        // 50, "Destroy $Goal enemies" becomes "Destroy 50 enemies"; unknown names stay as written.
        if (piece.size() < 2 || piece[0] != '$') continue;
        auto it = set->find(piece.substr(1));
        if (it == set->end() || !it->second.hasValue()) continue;
        const std::string shown = it->second.toString();
        // Replaces every occurrence at once. The search resumes behind the inserted text, since a
        // value containing its own word would otherwise be replaced forever.
        for (std::size_t at = result.find(piece); at != std::string::npos;
             at = result.find(piece, at + shown.size()))
            result.replace(at, piece.size(), shown);
    }
    return result;
}

std::string MissionItemInstanced::Destiny() const {
    const engine::graph::Blackboard* board = blackBoard.get();
    const engine::graph::Variable* goal = board ? board->find("Goal") : nullptr;
    return goal ? textOf(goal->value) : std::string();
}

float MissionItemInstanced::DestinyFloat() const {
    const engine::graph::Blackboard* board = blackBoard.get();
    // A mission without a blackboard counts as one without the variable.
    if (!board || !board->has("Goal")) return 1;
    float value = 0;
    return parseFloat(Destiny(), value) ? value : 0.0f;
}

void MissionItemInstanced::extraInfo() {
    // A new record starts at tier 0, while tiers count from 1.
    if (currentLevel == 0) currentLevel = 1;
    // With `limitLevel` 3, tier 3 is cleared (2 < 3) but tier 4 is not (3 < 3 fails), so a mission
    // past its last tier stays claimed. The field is written directly, which raises no `OnChange`.
    if (currentLevel - 1 < limitLevel) claimed = false;
    if (MissionItem* definition = mission.get())
        for (auto& [key, set] : definition->VariableDictInstanced)
            for (auto& [name, value] : set)
                if (auto* setter = value.as<ILevelSetter>()) setter->setLevel(currentLevel);
    // The checker's blackboard holds copies of this instance's level-dependent values: they follow too.
    if (engine::graph::Blackboard* board = blackBoard.get())
        for (const engine::graph::Variable& v : board->variables())
            if (auto* any = std::any_cast<engine::serial::AnyValue>(&v.value))
                if (auto* setter = any->as<ILevelSetter>()) setter->setLevel(currentLevel);
    // A reward without `quantiyLevel` ignores the level and keeps its flat quantity.
    for (auto& reward : rewards)
        if (reward) reward->setLevel(currentLevel);
    // Raised last, so that a listener reading the variables or rewards finds the new tier's
    // values.
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
}

// ---- the database -----------------------------------------------------------------------------------------

MissionDatabase* MissionDatabase::Instance() {
    // A failed load leaves `dataBase` null, so the next call tries again.
    if (MissionDatabase* db = dataBase.get()) return db;
    dataBase = Tools::LoadAssets::loadAsset<MissionDatabase>("MissionDatabase", "Variants/Database/");
    return dataBase.get();
}

// ---- graph task and nodes ---------------------------------------------------------------------------------

void SendMissionEvent::onExecute() {
    MissionEvent e(mess.value());
    Tools::VxEventManager::TriggerEvent(e);
    endAction(true);
}

// A task destroyed while its graph still runs must leave the event manager, or the next message
// would reach a dead object.
CheckGameMessage::~CheckGameMessage() {
    if (listening_) Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
}

// `listening_` keeps adding and removing in pairs, even if a start or stop is repeated. The copy
// constructor leaves it false, so a copied task registers for itself when its own graph starts.
void CheckGameMessage::onGraphStarted() {
    if (listening_) return;
    Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
    listening_ = true;
}

void CheckGameMessage::onGraphStopped() {
    if (!listening_) return;
    Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    listening_ = false;
}

// `onCheck` returns false, so this is the way the condition becomes true. The name is compared
// when the message arrives, not when the graph checks.
void CheckGameMessage::OnVxEvent(MessageGamePlayEvent e) {
    if (e._message == message.value()) reportTrueOnce();
}

// Ids match by exact spelling and must agree with `MissionPropertyListen::IDS`; a new kind of
// event needs an entry in both. "Upgrade" adds two counters: 3 main and 2 support upgrades give 5.
int missionCount(const CollectionInfo& s, const std::string& listenID) {
    if (listenID == "Passlevel") return s.winCount;
    if (listenID == "UseCoin") return s.coinUsed;
    if (listenID == "UserCrystal") return s.crystalUsed;
    if (listenID == "DestroyEnemy") return s.GetAllDestroyed();
    if (listenID == "WatchADS") return s.watchADS;
    if (listenID == "Upgrade") return s.upgradeMainCount + s.upgradeSpCount;
    if (listenID == "OpenBox") return s.getAllOpened();
    if (listenID == "Spin") return s.spinTime;
    return 0;
}

void MissionStatistic::registerPorts() {
    listenID_ = addValueInput<std::string>("ListenID");
    daily_ = addValueInput<bool>("Daily");
    // Runs whenever a graph pulls "Value", so it reads the statistics as they are at that moment.
    addValueOutput<int>("Value", [this] {
        GameManager* manager = GameManager::Instance();
        GameDataBaseInstance* record = manager ? manager->Database() : nullptr;
        if (!record) return 0;
        return missionCount(*record->getCollectionInfo(daily_.value()), listenID_.value());
    });
}

void SetMissionProcess::registerPorts() {
    mission_ = addValueInput<std::shared_ptr<MissionItemInstanced>>("Mission");
    value_ = addValueInput<float>("Value");
    // With nothing given for "Goal", "Value" is itself the progress.
    goal_ = addValueInput<float>("Goal", 1.0f);
    out_ = addFlowOutput("Out");
    addValueOutput<bool>("Done", [this] { return done_; });
    addFlowInput("In", [this](engine::graph::Flow f) {
        const float goal = goal_.value();
        // A goal of zero or less counts as reached, which also avoids dividing by zero. 30 of 50
        // gives 0.6; 70 of 50 gives 1.4, clamped to 1.
        float process = goal > 0 ? value_.value() / goal : 1.0f;
        process = std::clamp(process, 0.0f, 1.0f);
        done_ = process >= 1.0f;
        // Goes through the property so that subscribers hear of it. Without a mission, "Done" is
        // still updated and the flow goes on.
        if (auto mission = mission_.value()) mission->Process(process);
        out_.call(f);
    });
}

void DayOfWeek::registerPorts() {
    addValueOutput<int>("Day", [] { return engine::DateTime::now().dayOfWeek(); });
}

// Counts whole days since 1 January and adds one: on 1 February 31 days have passed, which gives
// 32.
int dayOfYearToday() {
    engine::DateTime today = engine::DateTime::now();
    engine::DateTime first(today.year(), 1, 1);
    return static_cast<int>(today.date().secondsSince(first) / 86400) + 1;
}

// ---- registration -----------------------------------------------------------------------------------------

void registerMissionTypes() {
    // The records build on the item types, which the content types register; they register these in turn.
    if (!engine::reflect::Registry::of<MissionItemInstanced>()) {
        Tools::registerContentTypes();
        return;
    }
    static bool done = [] {
        using namespace engine::serial;
        const std::string S = "VexaEngine::Space::";
        define<MissionDatabase>(S + "MissionDatabase")
            .base<VxDataAsset>()
            .field("dailyMissions", &MissionDatabase::dailyMissions)
            .field("achievements", &MissionDatabase::achievements);
        define<MissionTable>(S + "MissionTable").base<BaseTable>().field("info", &MissionTable::info);
        define<MissionContainer>(S + "MissionContainer");

        using namespace engine::graph;
        // A mission record can't be authored in a graph, so null is the one literal accepted; the
        // real record has to arrive at run time.
        ValueTypes::add<std::shared_ptr<MissionItemInstanced>>(
            "MissionItemInstanced", [](const nlohmann::json& j) -> std::shared_ptr<MissionItemInstanced> {
                if (!j.is_null()) throw engine::ContentError("a mission record is written as null");
                return nullptr;
            });
        registerType<SendMissionEvent>("SendMissionEvent").field("mess", &SendMissionEvent::mess);
        registerType<CheckGameMessage>("CheckGameMessage").field("message", &CheckGameMessage::message);
        // The flow nodes list no fields, as their inputs are declared in `registerPorts`.
        registerType<MissionStatistic>("MissionStatistic");
        registerType<SetMissionProcess>("SetMissionProcess");
        registerType<DayOfWeek>("DayOfWeek");
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
