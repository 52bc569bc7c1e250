// The level HUD's skill and item bars. A press applies nothing itself: it notes the use in the match
// history and raises `InputButtonTrigger`, which the level's and the planes' graphs wait for. The bars also
// start the first-skill and first-item guide steps.
#pragma once
#include <memory>

#include "core/event_manager.h"
#include "data/planes.h"
#include "engine/object/event_hook.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"

namespace VexaEngine::Timer {
class TimeController;
}

namespace VexaEngine::Space {

using SkillInput = std::shared_ptr<SkillInputData>;
using ItemInGame = std::shared_ptr<ItemGameInstanced>;

class ButtonSkill : public BaseItem<SkillInput> {
public:
    /// The cool-down overlay, filled from 1 down to 0.
    engine::Ref<engine::UISprite> fillCoolDown;
    engine::EventHook<> completeCoolDown, onPress;
    /// The time group "Global", taken when the button starts.
    engine::Ref<Timer::TimeController> time;

    /// Shows the skill's game icon on the button's own picture.
    void Data(SkillInput value) override;
    SkillInput Data() const override { return _data; }
    /// Logs the press, notes it, raises the skill's trigger and runs the cool-down.
    void press();
    /// The running cool-down, or null.
    engine::Tween* coolDown() const { return coolDown_.get(); }

protected:
    void start() override;

private:
    engine::Ref<engine::Tween> coolDown_;
};

class SkillContainer : public BaseBoxSingleton<SkillContainer, ButtonSkill, SkillInput>,
                       public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    /// A "BigLaser" button exists.
    bool isGuideExist = false;
    /// The first-skill guide was done when the bar was enabled.
    bool isGuideskill = false;

    /// Buttons for the allowed active skills; carriers on their planes for the allowed passive ones.
    void DataSource(std::shared_ptr<List> value) override;
    const std::shared_ptr<List>& DataSource() const { return BaseBox::DataSource(); }
    /// Builds the bar from the level manager's list.
    void DataSource(const std::vector<SkillInputData>& pSkills);
    void setDataItem(SkillInput pData, ButtonSkill* pItem) override;
    void OnVxEvent(MessageGamePlayEvent pEvent) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void addCarrier(const SkillInputData& pData);
    bool listening_ = false;
};

class ItemButtonInGame : public BaseItem<ItemInGame> {
public:
    engine::Ref<engine::UI2DSprite> iconButton;
    engine::Ref<engine::UILabel> quantity;
    /// The first-item guide was pending when the button was enabled.
    bool isGuide = false;

    void Data(ItemInGame value) override;
    ItemInGame Data() const override { return _data; }
    /// Notes the use, raises the item's trigger, takes one from the inventory (except the use the guide
    /// asks for) and one from the button.
    void useController();

protected:
    void onEnable() override;
};

class BoxItemInGame : public BaseBoxSingleton<BoxItemInGame, ItemButtonInGame, ItemInGame>,
                      public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    /// The widget of the hidden "Boom" row, or none.
    engine::Ref<engine::UIWidget> cacheItemBoom;

    /// Builds the bar from the level manager's list.
    void DataSource(const std::vector<ItemGameInstanced>& pItems);
    using BaseBox::DataSource;
    void setDataItem(ItemInGame pData, ItemButtonInGame* pItem) override;
    void OnVxEvent(MessageGamePlayEvent pEvent) override;
    /// The first press of the "Boom" row after the guide raised "FirstGuideItem" in this level is free;
    /// `takeFreeUse` answers once whether the press at hand is it.
    bool takeFreeUse(const ItemButtonInGame& pButton);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool listening_ = false;
    bool freeUse_ = false;
};

/// Sets `pSprite` (a sprite object of the content) as the picture of `widget`, or clears it.
void showItemSprite(engine::UI2DSprite& widget, engine::Object* pSprite);

/// Registers the bars and the status box with the content reader.
void registerHudBarTypes();

}  // namespace VexaEngine::Space
