// The hangar panel's fill: `BoxInfoPlane::Data` for a plane of 5 abilities and 4 skills, again on the same
// plane as after each upgrade (name, stars, power, the ability and skill lists over their pooled rows, the
// skill tabs, both prices from the real catalogue, the unlock watcher, the pieces slot and the radar chart).
// Goal: under 200 µs per fill.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "core/load_assets.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/util/log.h"
#include "screens/box_info_plane.h"
#include "screens/plane_carousel.h"
#include "support/data_folder.h"

namespace {

using namespace VexaEngine::Space;

constexpr float FrameTime = 1.0f / 60;

// Adds a new child object on every call, even for a name already used, so each field set from it
// gets a label of its own. The label belongs to its object; callers keep only its address.
engine::UILabel& label(engine::SceneObject& parent, const std::string& name) {
    return engine::SceneObject::create(name, parent.transform()).addComponent<engine::UILabel>();
}

// A scene holding one complete hangar panel, built in the constructor so that none of the set-up
// falls inside the timed loop. Members are destroyed in reverse order: the runtime goes first, and
// the data folder is removed and the previous path restored only after it. Keep `data` declared
// above `runtime`.
struct Panel {
    bench::DataFolder data{"kestrova-upgrade-bench"};
    engine::Runtime runtime;
    // Points at a component of the scene, so it is valid only as long as `runtime` lives.
    BoxInfoPlane* info = nullptr;
    std::shared_ptr<PlaneInfoConfig> plane = std::make_shared<PlaneInfoConfig>();

    Panel() {
        // Logging is not switched on again here, so it stays off for later runs in the same
        // program as well.
        engine::Log::setEnabled(false);
        VexaEngine::Tools::registerContentTypes();
        runtime.scenes().create("Bench");
        engine::SceneObject::create("GameManager").addComponent<GameManager>();
        runtime.step(FrameTime);

        using VexaEngine::Tools::LoadAssets;
        PlaneInfo* definition = LoadAssets::loadAsset<PlaneInfo>("MainPlane1", "Variants/Database/Planes/");
        // The loaded definition is shared by every run of the benchmark: it is brought to 5 and 4 once.
        definition->currentAbility.resize(4);
        // On a second run the list arrives with 5 entries: the resize cuts it to 4 and this push
        // makes 5 again, so the count does not grow from run to run. The copy of the first entry
        // supplies every field except the ability, which is replaced next.
        definition->currentAbility.push_back(definition->currentAbility.front());
        definition->currentAbility.back()._ability =
            LoadAssets::loadAsset<AbilityInfo>("SpeedFire", "Variants/Database/Abilities/");
        // Same scheme as the abilities: cut to 2, then one entry for each of the two names, 2 + 2
        // = 4.
        definition->skills.resize(2);
        for (const char* skill : {"SkillMissile", "SkillHeal"}) {
            definition->skills.push_back(definition->skills.front());
            definition->skills.back().info =
                LoadAssets::loadAsset<SkillInfo>(skill, "Variants/Database/Skills/");
        }
        plane->info = definition;
        plane->currentLevel = 12;

        engine::SceneObject& root = engine::SceneObject::create("Info");
        info = &root.addComponent<BoxInfoPlane>();
        info->namePlane = &label(root, "Name");
        info->levelPlane = &label(root, "Level");
        info->power = &label(root, "Power");
        info->des = &label(root, "Des");
        info->labelRequire = &label(root, "Require");
        info->priceLabels = {&label(root, "Price0"), &label(root, "Price1")};
        info->priceLabelsOneWay = &label(root, "PriceOne");
        for (int i = 0; i < 3; ++i)
            info->stars.emplace_back(
                &engine::SceneObject::create("Star", root.transform()).addComponent<VexaFrameCache>());
        // The list holds the addresses of the pointer fields, so the assignment through `layer`
        // sets the panel's own fields. A list of the pointers themselves would change only copies.
        for (auto* layer : {&info->layerAbleUpgradePlane, &info->layerLimitSkillPlane, &info->layerOneWay,
                            &info->layerTwoWay, &info->layerUnlock})
            *layer = &engine::SceneObject::create("Layer", root.transform());
        // Must follow the loop above, which gives `layerUnlock` its object.
        engine::SceneObject::create("Check", info->layerUnlock->transform()).addComponent<CheckUnlockPlane>();
        auto& slot =
            engine::SceneObject::create("Slot", root.transform()).addComponent<ItemInventorySlotRequire>();
        slot.autoSelfLoad = false;
        slot.quantity = &label(slot.sceneObject(), "Quantity");
        info->slot = &slot;

        engine::SceneObject& radar = engine::SceneObject::create("Radar", root.transform());
        engine::SceneObject& canvas = engine::SceneObject::create("Canvas", radar.transform());
        // The renderer is not assigned to the chart here; what ties the two together is its place
        // in the tree, Radar, Canvas, radarMesh.
        engine::SceneObject::create("radarMesh", canvas.transform()).addComponent<engine::UICanvasRenderer>();
        info->chart5 = &radar.addComponent<UI_StatsRadarChart>();

        engine::SceneObject& abilities = engine::SceneObject::create("Abilities", root.transform());
        auto& boxAbility = abilities.addComponent<BoxAbilityInfo>();
        boxAbility.attachMent = &engine::SceneObject::create("Rows", abilities.transform());
        boxAbility.attachMent->addComponent<engine::UIGrid>();
        // The template row is a sibling of "Rows", not a child of it, so it is not among the
        // objects under the grid.
        engine::SceneObject& abilityRow = engine::SceneObject::create("Row", abilities.transform());
        auto& abilityItem = abilityRow.addComponent<AbilityItem>();
        abilityItem.label = &label(abilityRow, "Label");
        abilityItem.current = &label(abilityRow, "Current");
        abilityItem.process =
            &engine::SceneObject::create("Bar", abilityRow.transform()).addComponent<engine::UISprite>();
        // Switched off once its parts are in place: the row serves as a template and is not itself
        // one of the rows shown.
        abilityRow.setActive(false);
        boxAbility.templateItem = &abilityItem;
        info->boxAbility = &boxAbility;

        engine::SceneObject& skills = engine::SceneObject::create("Skills", root.transform());
        auto& boxSkill = skills.addComponent<BoxSkillUI>();
        boxSkill.attachMent = &engine::SceneObject::create("Rows", skills.transform());
        boxSkill.group = &skills.addComponent<VexaGroupTabUi>();
        boxSkill.desChoosedSkill = &label(skills, "Des");
        boxSkill.labelRequireLevel = &label(skills, "Require");
        boxSkill.progress =
            &engine::SceneObject::create("Bar", skills.transform()).addComponent<engine::UISprite>();
        boxSkill.layerAbleUpgradeSkill = &engine::SceneObject::create("Able", skills.transform());
        boxSkill.layerLimitSkill = &engine::SceneObject::create("Limit", skills.transform());
        for (int j = 0; j < 2; ++j) {
            // Declared inside the loop so that each group starts empty: two groups of 2 prices, 4
            // separate labels in all. Declared outside, the second group would hold 4.
            TradeItemGroup group;
            for (int k = 0; k < 2; ++k) group.items.push_back({nullptr, &label(skills, "Price"), {}});
            boxSkill.infoTrade.push_back(group);
        }
        engine::SceneObject& skillRow = engine::SceneObject::create("Row", skills.transform());
        auto& skillItem = skillRow.addComponent<ItemSkillUI>();
        skillRow.addComponent<engine::UIButton>();
        skillRow.addComponent<VexaTabUi>();
        skillItem.model =
            &engine::SceneObject::create("Icon", skillRow.transform()).addComponent<engine::UI2DSprite>();
        skillRow.setActive(false);
        boxSkill.templateItem = &skillItem;
        info->boxSkill = &boxSkill;

        // Comes last, when every field set above is ready. The making of rows and the frame after
        // it are thus over before timing starts.
        info->Data(plane);  // the first fill makes the pooled rows
        runtime.step(FrameTime);
    }
};

// Times repeated fills of one panel with unchanged data. The library may call this function
// several times while it settles on an iteration count, and each call builds a new panel.
void InfoPlaneRefill(benchmark::State& state) {
    Panel panel;
    int fills = 0;
    for (auto _ : state) {
        // The level stays at 12 throughout, so every iteration does the same work.
        panel.info->Data(panel.plane);
        // The fill starts the skill list's re-choice; frames run them off as the menu's frames would.
        if (++fills % 32 == 0) {
            // The counter is raised before the test, so frames run after fills 32, 64, 96 and so
            // on. Pausing has a cost of its own, which is spread here over 32 fills.
            state.PauseTiming();
            panel.runtime.step(FrameTime);
            state.ResumeTiming();
        }
    }
    // Both counts are read back from the definition, so the report shows 5 and 4 as long as the
    // set-up above holds. They do not count the rows on screen.
    state.counters["abilities"] = static_cast<double>(panel.plane->info->currentAbility.size());
    state.counters["skills"] = static_cast<double>(panel.plane->info->skills.size());
}
BENCHMARK(InfoPlaneRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
