// The hangar's plane panel: name, level, rank and stars, power, description, the ability rows with their
// bars, the skill rows with the chosen skill's note, bar and prices, the price of the next level by one or
// two ways, the unlock requirement and the radar chart. The upgrade screen and the main menu each hold one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "data/level_values.h"
#include "data/planes.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/item_inventory_slot.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/stats_radar_chart.h"
#include "presentation/ui/tabs.h"
#include "presentation/ui/widget_components.h"
#include "screens/ui_mess_event.h"

namespace VexaEngine::Space {

/// One skill row: the plane definition's slot and the skill's level in the owner's record.
class SkillInfoInstanced {
public:
    SkillInfoInstance* info = nullptr;
    int currentLevel = 0;
};
using SkillRow = std::shared_ptr<SkillInfoInstanced>;

/// One price component shown by the skill list.
struct TradeItem {
    engine::Ref<engine::UI2DSprite> exchangeIcon;
    engine::Ref<engine::UILabel> quantity;
    BaseItemGameInstanced data;

    const BaseItemGameInstanced& Data() const { return data; }
    /// Keeps the item and writes its quantity (plain decimal) and game icon.
    void setData(const BaseItemGameInstanced& item);
};

/// The components of one price alternative.
struct TradeItemGroup {
    std::vector<TradeItem> items;
};

class AbilityItem : public BaseItem<AbilityConfig*> {
public:
    engine::Ref<engine::UILabel> label, current, des;
    engine::Ref<engine::UISprite> process;
    engine::Ref<engine::UI2DSprite> icon;

    void Data(AbilityConfig* value) override;
    AbilityConfig* Data() const override { return _data; }
    /// The bar's share: 1 for a stat without a limit.
    static float fillOf(const AbilityConfig& a);
};

class BoxAbilityInfo : public BaseBox<AbilityItem, AbilityConfig*> {
public:
    void setDataItem(AbilityConfig* pData, AbilityItem* pItem) override;
    engine::Routine delayDeactive(AbilityItem* item);

protected:
    void onEnable() override;
};

class ItemSkillUI : public BaseItem<SkillRow> {
public:
    engine::Ref<engine::UI2DSprite> model;
    engine::Ref<engine::SpriteRenderer> spriteEffect;
    int cacheLevel = -1;
    float delayDisable = 0;

    void Data(SkillRow value) override;
    SkillRow Data() const override { return _data; }
    void showEffect();
    void disableEffect();
    bool effectPlaying() const { return delayDisable > 0; }

protected:
    void update() override;
};

class BoxSkillUI : public BaseBox<ItemSkillUI, SkillRow> {
public:
    engine::Ref<VexaGroupTabUi> group;
    engine::Ref<engine::UILabel> desChoosedSkill, labelRequireLevel;
    engine::Ref<engine::UISprite> progress;
    std::string targetShop = "UpgradeSkill";
    std::vector<TradeItemGroup> infoTrade;
    int indexChoosed = 0;
    engine::Ref<engine::SceneObject> layerAbleUpgradeSkill, layerLimitSkill;
    std::shared_ptr<PlaneInfoConfig> owner;
    bool planReload = false;
    /// The row each choice lands on (the upgrade screen keeps it for its skill buttons).
    engine::EventHook<SkillRow> onChoose;

    int IndexChoosed() const { return indexChoosed; }
    void IndexChoosed(int value) { indexChoosed = value; }
    void setOwner(std::shared_ptr<PlaneInfoConfig> p);
    using BaseBox::DataSource;
    void DataSource(std::shared_ptr<List> value) override;
    void onCompleteFirstAsync() override { BaseBox::onCompleteFirstAsync(); }
    void chooseIndex(int index);
    engine::Routine delayReloadTab(int index);

protected:
    void onEnable() override;

private:
    void reloadTabsIfReady();
};

class BoxInfoPlane : public BaseItem<std::shared_ptr<PlaneInfoConfig>>,
                     public Tools::VxEventListener<UIMessEvent> {
public:
    std::string targetShop = "UpgradePlane";
    std::string targetShopUpgradeSkill = "UpgradeSkill";
    engine::Ref<engine::UILabel> namePlane, levelPlane, des, labelRequire, power, priceLabelsOneWay;
    engine::Ref<BoxAbilityInfo> boxAbility;
    engine::Ref<BoxSkillUI> boxSkill;
    engine::Ref<engine::UIScrollView> scroll;
    engine::Ref<ItemInventorySlotRequire> slot;
    std::vector<engine::Ref<engine::UILabel>> priceLabels;
    std::vector<engine::Ref<VexaFrameCache>> stars;
    engine::Ref<engine::SceneObject> attachMentSorting, boxRank, btnFreePlay, layerAbleUpgradePlane,
        layerLimitSkillPlane, layerOneWay, layerTwoWay, layerUnlock;
    engine::Ref<UI_StatsRadarChart> chart5, chart3;
    int indexSkillChoosed = 0;
    bool isInit = false;

    using BaseItem::Data;
    void Data(std::shared_ptr<PlaneInfoConfig> p) override;
    void chooseIndexskill(int index) { indexSkillChoosed = index; }
    void OnVxEvent(UIMessEvent pEvent) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void fillPrices(const std::shared_ptr<PlaneInfoConfig>& p, PlaneInfo& d);
    void fillChart(const std::shared_ptr<PlaneInfoConfig>& p, PlaneInfo& d);
    std::uint64_t abilityDone_ = 0;
};

/// Registers the panel and its lists with the content reader.
void registerInfoPlaneTypes();

}  // namespace VexaEngine::Space
