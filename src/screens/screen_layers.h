// The whole-run overlay layers and the shared dialog, as far as the shell uses them: the top layer's input
// block, reward box and advert-loading sign, the mid layer's level preparation box and the HUD layer's
// dialog. Their looks and the rest of their behaviour belong to the screens themselves.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "data/items.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

/// What the main menu opens after a level.
enum class ScheduleUIMain { NONE = 0, REPLAY = 1, UPGRADE = 2 };

/// One button of the shared dialog: its text (a localisation tag when `isTag`) and what pressing it does.
struct ButtonInfo {
    std::string str;
    std::function<void()> action;
    bool isTag = false;

    ButtonInfo() = default;
    ButtonInfo(std::string pStr, std::function<void()> pAction, bool pIsTag = false)
        : str(std::move(pStr)), action(std::move(pAction)), isTag(pIsTag) {}
};

/// The shared dialog: a title, a text and up to two buttons. A button's action closes the dialog itself.
class BoxDialog : public UIElement {
public:
    std::string title;
    std::string content;
    ButtonInfo action1;
    ButtonInfo action2;
    bool showButton = false;
    bool showClose = false;

    /// The player presses button 1 or 2: its action runs when it has one and the buttons are shown.
    void press(int button);
};

/// The layer of the shared dialog.
class HUDLayer : public Tools::PersistentSingleton<HUDLayer> {
public:
    engine::Ref<BoxDialog> boxDialog;

    /// Fills the dialog and shows it; both buttons stay hidden unless `showButton`.
    void showDialog(const std::string& pTitle, const std::string& pContent, ButtonInfo pAction1,
                    ButtonInfo pAction2, bool showButton, bool showCLose);
    /// The "not enough" dialog of an item: "ui/notice" over "text/not_enough_money" with the item's name,
    /// buttons "ui/yes" and "ui/no".
    void showDialogNotEnoughMoney(const std::string& pItemNameNotEnough, std::function<void()> pAction1,
                                  std::function<void()> pAction2, bool showCLose);

protected:
    void awake() override;
};

/// The whole-run top overlay layer.
class TopLayer : public Tools::PersistentSingleton<TopLayer> {
public:
    /// The reward box shown before an offer is given.
    engine::Ref<UIElement> boxReward;
    /// The full-screen input block.
    engine::Ref<engine::SceneObject> block;

    /// The advert-loading sign; without one of its own the layer takes the scene loader's.
    engine::SceneObject* LoadingAds();
    /// Gives the layer an advert-loading sign of its own.
    void LoadingAds(engine::SceneObject* value) { loadingAds_ = value; }
    /// true: the layer switches to the level (the input block goes); false: back to the menu.
    void inGame(bool pBool);
    /// Whether the layer is in its level mode.
    bool isInGame() const { return inGame_; }

private:
    engine::Ref<engine::SceneObject> loadingAds_;
    bool inGame_ = false;
};

/// The whole-run middle layer with the level preparation box.
class MidLayer : public Tools::PersistentSingleton<MidLayer> {
public:
    engine::Ref<UIElement> boxPrepare;
};

/// The shop screen.
class ShopManager : public Tools::Singleton<ShopManager> {
public:
    /// The category names of the shop's tabs, in tab order.
    std::vector<std::string> tabCategories{"PLANE", "SP_PLANE", "SP_ITEM", "COIN", "CRYSTAL", "ENERGY"};
    /// The tab shown; -1 while the shop is closed.
    int currentTab = -1;

    /// Shows the shop at the last tab whose category equals `pCateGory`, ignoring case; tab 3 when none does.
    void showBoxShop(const std::string& pCateGory);
};

/// Event-bus record: show this reward to the player.
struct RewardEvent {
    std::shared_ptr<BaseItemGameInstanced> item;
};

/// Registers the layers with the content reader.
void registerScreenLayerTypes();

}  // namespace VexaEngine::Space
