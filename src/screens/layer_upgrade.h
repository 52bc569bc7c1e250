// The hangar: the menu state "Upgrade". A chooser pages through every main or support plane with its model
// behind the interface; the panel beside it describes the shown plane; the buttons make it the flown one,
// raise its level by coins or crystals (sometimes critically, for a lasting bonus) and raise its skills.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/sound_manager.h"
#include "core/event_manager.h"
#include "core/singleton.h"
#include "data/planes.h"
#include "data/shop.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/tabs.h"
#include "presentation/ui/widget_components.h"
#include "screens/box_info_plane.h"
#include "screens/ui_mess_event.h"

namespace VexaEngine::Space {

using PlaneRecord = std::shared_ptr<PlaneInfoConfig>;

class ItemBtnChoosePlane : public BaseItem<PlaneRecord> {
public:
    engine::Ref<engine::UI2DSprite> icon;
    engine::Ref<UiEditMaterial> effectBox, effectStroke;

    void Data(PlaneRecord value) override;
    PlaneRecord Data() const override { return _data; }
};

class BoxChoosePlane : public BaseBox<ItemBtnChoosePlane, PlaneRecord> {
public:
    engine::Ref<VexaGroupTabUi> group;
    engine::Ref<engine::SceneObject> attachMentModel;
    engine::Ref<engine::UIWidget> compareRender;
    engine::Ref<engine::UIButton> btnNext, btnPrevious;
    int currentPage = 0;
    std::map<std::string, engine::Ref<engine::SceneObject>> cacheModel;
    /// The model load started last; its progress is the tab's "Model" loading job.
    std::shared_ptr<engine::ResourceRequest> loadingModel;
    int currentIndexTab = 0;
    /// Model holders made since the scene came up (the cache's misses).
    int modelsBuilt = 0;

    void reloadIndex(int tab);
    using BaseBox::DataSource;
    void DataSource(std::shared_ptr<List> value) override;
    void nextPage();
    void previousPage();
    void updatePage();
    void choosedPlane(int index);
    /// Higher level first; of equal levels the lower `RankPlane` first.
    static bool sortPlane(const PlaneRecord& a, const PlaneRecord& b);
    template <class T>
    static int findIndex(const std::vector<std::shared_ptr<T>>& list, const PlaneInfo* definition) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->Info() == definition) return static_cast<int>(i);
        return -1;
    }

protected:
    void update() override;

private:
    void buildModels();
    /// Starts loading the plane's referenced model into `holder`.
    void loadModel(const PlaneInfo& definition, engine::SceneObject& holder);
    void clampButtons();
    std::uint64_t completeListener_ = 0, progressListener_ = 0;
};

class LayerUpgrade : public Tools::Singleton<LayerUpgrade>,
                     public Tools::VxEventListener<UIMessEvent>,
                     public Tools::VxEventListener<TriggerLoadAsset> {
public:
    std::string targetShop = "UpgradePlane";
    std::string targetShopUpgradeSkill = "UpgradeSkill";
    engine::Ref<BoxInfoPlane> boxInfo;
    engine::Ref<BoxChoosePlane> boxplanes;
    engine::Ref<engine::SceneObject> effectUpgrade, effectBaokich, textBaokick;
    engine::Ref<engine::UIButton> btnSelect;
    Audio::AudioGroupSelector sfxUpgradePlane{"UpgradePlane"};
    Audio::AudioGroupSelector sfxUpgradeSkill{"UpgradeSkill"};

    PlaneRecord selectedPlane;
    SkillRow choosedSkill;
    bool initDone = false;
    bool initSpDone = false;
    /// How long an upgrade's effect and the critical text stay on.
    static constexpr float EffectSeconds = 1.2f;

    void setDataMainPlane(PlaneRecord p);
    void selectMainPlane();
    void chooseSkill(SkillRow row) { choosedSkill = std::move(row); }
    void upgradePlane() { upgradePlaneWay(0); }
    void upgradePlane1() { upgradePlaneWay(1); }
    void upgradeSkill();
    void upgradeSkill1();
    void checkGuide();
    engine::Routine delayAction(float seconds, std::function<void()> action);
    /// The critical roll of a plane upgrade: `roll` in [0, 100) against the plane's rate at its level.
    static bool isCritical(int rate, int roll, bool crystal);
    /// Appends `level` to every ability's critical-level list that lacks it.
    static void recordCritical(PlaneInfoConfig& plane, int level);

    void OnVxEvent(UIMessEvent pEvent) override;
    void OnVxEvent(TriggerLoadAsset pEvent) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    /// Plane upgrade by alternative `way` (0 coins, "Normal"; 1 crystals, "Crystal").
    void upgradePlaneWay(int way);
    void skillUpgraded(const std::string& id, int level, const char* type);
    /// The not-enough dialog for the item; `planeForm`: plane pieces lead to the lucky box.
    void notEnough(BaseItemGame* item, bool planeForm);
    void guideAfterUpgrade();
    void playEffect(const engine::Ref<engine::SceneObject>& effect);
    void enableSelect(bool on);
    void changeTab(int tab);
    engine::Routine preloadTabs();
    /// The chosen skill's price at its level now, or none when it is locked, at its limit or not sold; fills
    /// the skill's id and level.
    std::optional<Price> skillPrice(std::string& id, int& level);
    /// The chosen skill's level now, from the shown plane's record.
    int liveSkillLevel(const std::string& id) const;
};

/// Registers the chooser and the upgrade screen with the content reader.
void registerUpgradeTypes();

}  // namespace VexaEngine::Space
