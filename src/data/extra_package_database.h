// Time-limited offers: packages that go on sale once their condition holds, run for a fixed time on the
// clock, show as buttons in the screens' offer layers and as banners, and are claimed or expire. The offer
// manager is a data asset that is its own single instance; the state of every offer that ever started is
// kept in the player's record (`GameDataBaseInstance::packageInfo`, by offer id).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/vx_data_asset_singleton.h"
#include "data/items.h"
#include "engine/graph/flow_graph.h"
#include "engine/runtime/routine.h"
#include "engine/util/vector.h"

namespace VexaEngine::Space {

class LayerExtraPackage;

/// A UI layer that shows an offer's button, named by its layer id.
struct LayerAssignBtnIcon {
    std::string layerID;
    /// Authored with the layer; nothing reads it.
    engine::Vector3 position;
};

/// An offer: what its claim gives is what the package draws. It goes on sale when its condition object's
/// graph answers true and stays on sale for `timeExp` seconds of the clock.
class ComboPackage : public ItemPackage {
public:
    std::vector<LayerAssignBtnIcon> layers;
    /// Template of the offer's button.
    engine::Ref<engine::SceneObject> btnIcon;
    /// Template of the offer's banner (its detail box).
    engine::Ref<engine::SceneObject> banner;
    /// Template of the object whose graph decides whether the offer starts; it answers through its
    /// blackboard variable "result".
    engine::Ref<engine::SceneObject> conditionAnchorObject;
    /// Offers with a higher value take the free slots first.
    int scoreOrder = 0;
    /// Seconds on sale after the start.
    double timeExp = 0;
};

/// The condition object's blackboard variable "result": its graph calls `result` with its answer.
struct EventResultShowPackage {
    std::function<void(bool)> result;
};

/// The value of the global graph event "CountDown": an offer's id and its whole seconds left.
struct CoundDownEvent {
    std::string id;
    int time = 0;
};

class ExtraPackageDatabase : public Tools::VxDataAssetSingleton<ExtraPackageDatabase> {
public:
    /// Every offer, in authored order.
    std::vector<engine::Ref<ComboPackage>> combos;
    /// The offers on sale in this run, sorted by descending `scoreOrder` at every placement.
    std::vector<engine::Ref<ComboPackage>> packageRegister;
    /// For each offer registered in this run (at most once), the layers that hold its button.
    std::map<std::string, std::vector<engine::Ref<LayerExtraPackage>>> registerLayer;
    /// The layers that want offer buttons, in registration order.
    std::vector<engine::Ref<LayerExtraPackage>> waitLayer;
    /// The start-up routine has run.
    bool isInit = false;

    /// The loaded manager, or null: no load.
    static ExtraPackageDatabase* InstanceRaw() { return _instance.get(); }

    /// The start-up routine: registers the offers in START or WAIT_CLAIM, asks the conditions of the offers
    /// that never started, places the buttons and ends a frame later.
    engine::Routine initPackages();
    /// The once-a-second tick: sends "CountDown" for each running offer and expires those whose time is up.
    void Update();
    void RegisterThisLayer(LayerExtraPackage* pLayer);
    void UnRegisterThisLayer(LayerExtraPackage* pLayer);
    /// Places the buttons of the offers on sale into the layers that name them, best `scoreOrder` first,
    /// while a layer has room; each button's banner is found or made under the banner holder.
    void assignBtnLayer();
    /// Puts the offer on sale for this run; an offer is registered at most once a run.
    void loadInfoFromCombo(ComboPackage* pCombo);
    /// The offer has been bought: START and TIMEOUT turn WAIT_CLAIM (saved); a CLAIMED offer stays CLAIMED.
    void completeCombo(const std::string& pID);
    /// The offer's action: an offer waiting for its claim is claimed, any other opens the shop at "Crystal".
    void executePackage(ComboPackage* pPack);
    /// Gives the offer: shows the reward box, adds what it draws to the inventory, announces it, marks it
    /// CLAIMED, saves and takes it off the screens.
    void claim(ItemPackage* pPackage);
    /// Takes the offer's buttons and banner off the screens and the offer out of the sale; the offers waiting
    /// for room take the freed slots.
    void removePackage(ItemPackage* pPackage);

private:
    /// Creates the offer's button in the layer and finds or makes its banner.
    void placeButton(ComboPackage& pCombo, LayerExtraPackage& pLayer);
};

// ---- what the offers' graphs use -------------------------------------------------------------------------

/// Flow in "In" gives value in "Show" (bool, true) to the answer in value in "Result"
/// (`EventResultShowPackage`, usually the variable "result"), then flow out "Out".
class ShowPackageResult : public engine::graph::FlowNode {
public:
    void registerPorts() override;

private:
    engine::graph::ValueInput<EventResultShowPackage> result_;
    engine::graph::ValueInput<bool> show_;
    engine::graph::FlowOutput out_;
};

/// Flow in "In" runs the offer manager's `executePackage` on value in "Package" (the offer, usually the
/// variable "info"), then flow out "Out".
class ExecutePackage : public engine::graph::FlowNode {
public:
    void registerPorts() override;

private:
    engine::graph::ValueInput<engine::Ref<ComboPackage>> package_;
    engine::graph::FlowOutput out_;
};

/// Flow in "In" runs the offer manager's `completeCombo` on value in "ID" (text), then flow out "Out".
class CompleteCombo : public engine::graph::FlowNode {
public:
    void registerPorts() override;

private:
    engine::graph::ValueInput<std::string> id_;
    engine::graph::FlowOutput out_;
};

/// Registers the offer types and the offers' graph nodes with the content reader.
void registerExtraPackageTypes();

}  // namespace VexaEngine::Space
