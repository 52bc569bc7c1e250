// The shop as start-up leaves it: the whole-run layers of the content pack and a game manager on a fresh
// data folder, stepped until the shop has built its tabs and hidden itself.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "core/event_manager.h"
#include "engine/l10n/localization.h"
#include "engine/resources/resources.h"
#include "screens/box_show_reward.h"
#include "screens/reward_event.h"
#include "screens/screen_layers.h"
#include "screens/shop.h"
#include "support/overlay_layers.h"
#include "support/world.h"

namespace shop_test {

using namespace VexaEngine::Space;
constexpr float Frame = 1.0f / 60;

/// Every reward raised, in order.
struct Rewards : VexaEngine::Tools::VxEventListener<RewardEvent> {
    std::vector<RewardEvent> seen;
    Rewards() { VexaEngine::Tools::VxEventManager::AddListener<RewardEvent>(this); }
    ~Rewards() override { VexaEngine::Tools::VxEventManager::RemoveListener<RewardEvent>(this); }
    void OnVxEvent(RewardEvent e) override { seen.push_back(e); }
};

struct ShopStage {
    CleanRun run;
    engine::testing::World world;
    std::unique_ptr<engine::testing::OverlayLayers> layers;
    GameManager* game = nullptr;

    ShopStage() { start(); }

    /// The layers and a game manager on the data folder as it is (again after `stop`: a restart).
    void start() {
        engine::Localization::setCurrentLanguage("English");
        layers = std::make_unique<engine::testing::OverlayLayers>();
        auto* authored = engine::Resources::load<engine::SceneObject>("Variants/Database/GameManager");
        game = engine::instantiate(*authored).getComponent<GameManager>();
        world.step(Frame, 15);  // start-up, the shop's tabs and the first save delay
    }
    /// Everything of the run destroyed, as when the game ends; the files stay.
    void stop() {
        engine::Object::destroyImmediate(&game->sceneObject());
        engine::Object::destroyImmediate(layers->root);
        layers.reset();
        game = nullptr;
        world.step(Frame);
    }

    GameManager::Record& record() { return *game->Database(); }
    int held(const std::string& id) { return record().getComonItem(id)->Quantity(); }
    void hold(const std::string& id, int quantity) { record().getComonItem(id)->Quantity(quantity); }
    /// The record as the save file holds it.
    std::shared_ptr<GameDataBaseInstance> saved() {
        return GameManager::LoadFile<GameDataBaseInstance>("/GameInfo.dat", false);
    }
    int savedQuantity(const std::string& id) {
        auto file = saved();
        return file ? file->getComonItem(id)->Quantity() : -1;
    }

    ShopManager& shop() { return *ShopManager::InstanceRaw(); }
    LayerShop& tab(const std::string& category) {
        for (auto& t : shop().shops)
            if (t && t->cateGoryItemLoad == category) return *t;
        throw std::runtime_error("no tab " + category);
    }
    /// The bound list entry of a tab that sells `itemID`.
    ItemShop* entry(const std::string& category, const std::string& itemID) {
        for (auto& e : tab(category).items)
            if (e && e->Using() && e->Data() && e->Data()->LabelName() == itemID) return e.get();
        return nullptr;
    }
    /// A self-loading entry of the shop by its object's name.
    template <class T = ItemShop>
    T* special(const std::string& name) {
        for (T* e : shop().sceneObject().template getComponentsInChildren<T>(true))
            if (e->sceneObject().name() == name) return e;
        return nullptr;
    }
    BoxDialog& dialog() { return *HUDLayer::Instance()->boxDialog; }
    bool dialogShown() { return dialog().sceneObject().activeSelf(); }
    BoxShowReward& reveal() {
        return *TopLayer::Instance()->boxReward->sceneObject().getComponent<BoxShowReward>();
    }
    /// The items the reveal box lists, as "id xN".
    std::vector<std::string> revealed() {
        std::vector<std::string> out;
        if (!reveal().boxExtract) return out;
        for (auto& row : reveal().boxExtract->items)
            if (row && row->Using() && row->Data() && row->Data()->item)
                out.push_back(row->Data()->item->itemID + " x" + std::to_string(row->Data()->quantity));
        return out;
    }
};

}  // namespace shop_test
