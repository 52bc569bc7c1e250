/*
 * Tells the serializer how mission definitions, progress records and the level missions of the
 * content database are laid out. One function does it all in order: it makes sure the item
 * definition is known, adds a codec that turns a resource path into a graph, then defines the
 * types, from the mission item up to the container record. The same field table serves authored
 * content and saved progress, with `NotSerialized` marking what a save leaves out.
 */
#include "data/mission_records.h"

#include "core/load_assets.h"
#include "data/game_database.h"
#include "engine/graph/loader.h"
#include "engine/serial/codec.h"

namespace VexaEngine::Space {

void registerMissionRecordTypes() {
    // The definition derives from the item definition, which the content types register; they register
    // these types in turn.
    if (!engine::reflect::Registry::of<BaseItemGame>()) {
        // The nested call made from there finds `BaseItemGame` known and does the defining below,
        // so this outer call has nothing left to do and returns.
        Tools::registerContentTypes();
        return;
    }
    // A function-local static runs its initialiser once, even when threads race here. If a
    // definition throws, `done` stays uninitialised and the next call starts again from the top.
    static bool done = [] {
        using namespace engine::serial;
        using engine::reflect::NotSerialized;
        const std::string S = "VexaEngine::Space::";

        // Graphs in content are named by their resource path.
        using GraphPtr = std::shared_ptr<engine::graph::Graph>;
        // Codecs are looked up by C++ type, so this one serves both `checkComplete` and
        // `condition`. One that is already registered stays in place.
        if (!hasCodec(typeid(GraphPtr)))
            addCodec(typeid(GraphPtr), Codec{"Graph",
                                             [](ReadContext& c, const Json& j, void* out) {
                                                 auto& g = *static_cast<GraphPtr*>(out);
                                                 // Null is valid and clears the pointer: a mission or
                                                 // module may have no graph.
                                                 if (j.is_null()) {
                                                     g.reset();
                                                     return;
                                                 }
                                                 if (!j.is_string())
                                                     c.fail("expected a graph's resource path or null");
                                                 g = engine::graph::loadGraph(j.get<std::string>());
                                                 // A path that yields no graph fails while the
                                                 // content is read, instead of leaving a null that
                                                 // looks like a deliberate "no graph".
                                                 if (!g) c.fail("no graph at '" + j.get<std::string>() + "'");
                                             },
                                             {}});

        define<MissionItem>(S + "MissionItem")
            .base<BaseItemGame>()
            .field("listenID", &MissionItem::listenID)
            .field("checkComplete", &MissionItem::checkComplete)
            .field("VariableDict", &MissionItem::VariableDict)
            .field("VariableDictInstanced", &MissionItem::VariableDictInstanced, NotSerialized)
            .field("instancedModuleId", &MissionItem::instancedModuleId, NotSerialized);
        // A reward restored from a save has its plain `quantity` but no `quantiyLevel`, so
        // `Quantity()` answers with the saved number until the mission is prepared.
        define<RewardInfo>(S + "RewardInfo")
            .base<ILevelSetter>()
            .field("item", &RewardInfo::item)
            .field("quantity", &RewardInfo::quantity)
            .field("quantiyLevel", &RewardInfo::quantiyLevel, NotSerialized);
        define<MissionItemInstanced>(S + "MissionItemInstanced")
            .field("blackBoard", &MissionItemInstanced::blackBoard, NotSerialized)
            .field("condition", &MissionItemInstanced::condition, NotSerialized)
            .field("VariableDict", &MissionItemInstanced::VariableDict, NotSerialized)
            .field("mission", &MissionItemInstanced::mission)
            .field("process", &MissionItemInstanced::process)
            .field("claimed", &MissionItemInstanced::claimed)
            .field("limitLevel", &MissionItemInstanced::limitLevel, NotSerialized)
            .field("currentLevel", &MissionItemInstanced::currentLevel)
            .field("rewards", &MissionItemInstanced::rewards)
            .field("moduleID", &MissionItemInstanced::moduleID, NotSerialized);
        // One type plays two parts: the authored module carries the condition, weight and
        // variables, while a saved one keeps just its id and missions.
        define<MissionModule>(S + "MissionModule")
            .field("IDMission", &MissionModule::IDMission)
            .field("condition", &MissionModule::condition, NotSerialized)
            .field("weight", &MissionModule::weight, NotSerialized)
            .field("VariableDict", &MissionModule::VariableDict, NotSerialized)
            .field("missions", &MissionModule::missions);
        define<MissionDailyModule>(S + "MissionDailyModule")
            .field("dateOfYear", &MissionDailyModule::dateOfYear)
            .field("missionProcessing", &MissionDailyModule::missionProcessing);
        define<MissionContainerInfo>(S + "MissionContainerInfo")
            .field("dailyMission", &MissionContainerInfo::dailyMission)
            .field("mainMission", &MissionContainerInfo::mainMission);

        // The level missions of the content database.
        define<MissionArray>(S + "MissionArray").field("missions", &MissionArray::missions);
        define<MissionConfig>(S + "MissionConfig")
            .field("level", &MissionConfig::level)
            .field("missions", &MissionConfig::missions);
        define<GameDatabase>(S + "GameDatabase").field("missionConfig", &GameDatabase::missionConfig);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
