// The whole-run overlay layers above every scene: the HUD layer (the shared dialog, the revive and rating
// boxes, the back key), the top layer (settings, reward and lucky boxes, the menu-only layer, the input
// block, the advert-loading sign) and the middle layer (the menu boxes). They hold boxes placed under them
// in their template; every screen reaches them through their static instance.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/runtime/routine.h"
#include "presentation/ui/ui_element.h"
#include "screens/back_behavior.h"
#include "screens/box_daily_gift.h"
#include "screens/box_dialog.h"
#include "screens/reward_event.h"
#include "screens/schedule_ui_main.h"
#include "screens/shop.h"
#include "screens/ui_mess_event.h"

enum class ResultStatusAds : std::int32_t;

namespace VexaEngine::Space {

class BoxReborn;

class HUDLayer : public Tools::PersistentSingleton<HUDLayer> {
public:
    /// Names of the direct children that carry the dialog, the revive box and the rating box.
    std::string boxDialogName = "BoxDialog", boxRebornName = "BoxReborn", boxRateName = "BoxRate";
    engine::Ref<BoxDialog> boxDialog;
    engine::Ref<UIElement> boxReborn, boxRate;
    /// Set by the result screen before it offers a revive; run when the player declines.
    std::function<void()> _onSkipReborn;

    // The revive actions behind the revive box's buttons (box_reborn.cpp).
    /// The revive box's own component, or null.
    BoxReborn* rebornBox() const;
    /// Opens a revive offer: `_onSkipReborn` = `pOnSkip`, and the revive box shows.
    void offerReborn(std::function<void()> pOnSkip);
    /// A revive offer is open: from `offerReborn` to a revive or a decline.
    bool isOfferReborn() const { return offerReborn_; }
    /// Writes the next revive's crystal price into the first label under `btn`; without a price the crystal
    /// way is not offered and the button goes.
    void checkCrystal(engine::SceneObject* btn);
    /// A revive paid with crystals, or the crystal shop when they are short.
    void rebornCrystal();
    /// The shop closed while an offer short of crystals was open: the revive box comes back, once.
    void onSkipShop();
    /// A revive paid with a rewarded advert.
    void rebornWatchAds();
    /// The advert revive's result.
    void onRebornAds(ResultStatusAds pResult);
    /// Ends the offer and shows the loss.
    void skipReborn();
    /// Puts the main plane back into the match; `booster` true for a revive paid with crystals.
    void reviePlayer(float pHealthFactor, bool booster);

    /// Fills and shows the dialog; `showButton` false hides both buttons, `showCLose` shows the close one.
    void showDialog(const std::string& pTitle, const std::string& pContent, ButtonInfo pAction1,
                    ButtonInfo pAction2, bool showButton, bool showCLose);
    /// Title and content are terms, both buttons' texts too; both buttons shown.
    void showDialogTag(const std::string& pTagTitle, const std::string& pTagContent, ButtonInfo pAction1,
                       ButtonInfo pAction2, bool showCLose);
    /// "ui/notice" over "text/not_enough_money" with the name for "{0}", buttons "ui/yes" and "ui/no".
    void showDialogNotEnoughMoney(const std::string& pItemNameNotEnough, std::function<void()> pAction1,
                                  std::function<void()> pAction2, bool showCLose);
    /// As the not-enough dialog with "text/not_enough_cant_buy" and both buttons hidden.
    void showDialogNotEnoughCantBuy(const std::string& pItemNameNotEnough, std::function<void()> pAction1,
                                    std::function<void()> pAction2, bool showCLose);

    /// Appends the handler and keeps the list in ascending level (no duplicate check).
    void addListenerBack(IBackBehavior* pBack);
    /// Removes the first occurrence.
    void removeLisnterBack(IBackBehavior* pBack);
    static int compareBack(IBackBehavior* pBack1, IBackBehavior* pBack2);
    /// Asks the handlers from the highest level down until one answers true; of equal levels the newer
    /// first.
    void onBack();
    /// Asks the store-review service for a rating.
    void rating();
    const std::vector<IBackBehavior*>& backHandlers() const { return _onBacks; }

protected:
    void awake() override;
    /// Answers the back key (Escape, or the device's back key).
    void update() override;

private:
    void endOfferReborn();
    void showRebornBox();
    void leaveShopHook();
    std::vector<IBackBehavior*> _onBacks;
    bool offerReborn_ = false;
    /// The shop element and the id of `onSkipShop` on its disable hook, while registered.
    engine::Ref<UIElement> shopHooked_;
    std::uint64_t shopHook_ = 0;
};

class TopLayer : public Tools::PersistentSingleton<TopLayer> {
public:
    engine::Ref<UIElement> boxsetting, boxReward, boxShop, boxLucky;
    /// The layer of the menus, active only outside levels.
    engine::Ref<engine::SceneObject> hudItemLayer;
    /// The full-screen input block.
    engine::Ref<engine::SceneObject> block;
    engine::Ref<engine::SceneObject> loadingAds;

    /// The advert-loading sign; without one of its own the layer takes (and keeps) the scene loader's.
    engine::SceneObject* LoadingAds();
    void LoadingAds(engine::SceneObject* value) { loadingAds = value; }
    /// true (a level scene is requested): the input block goes; the menu layer shows exactly when false.
    void inGame(bool pBool);
    /// The flag of the last `inGame`.
    bool isInGame() const { return inGame_; }
    /// Deactivates the given object (a glow effect's button).
    void disableGlow(engine::SceneObject* pButton);

private:
    bool inGame_ = false;
};

class MidLayer : public Tools::PersistentSingleton<MidLayer> {
public:
    engine::Ref<BoxDailyGift> boxDailyGift;
    engine::Ref<UIElement> boxLucky, boxShop, BoxGiftOnline, BoxRank, boxPrepare, boxMission;

    /// Makes the daily-gift box wait for a fresh network time, then shows it.
    void showBoxDailyGift();
    void showBoxMission();
    void showBoxLucky();
    /// With "FirstBoxReward" at 2, raises the guide step "FirstRewardBox2" 0.1 s later.
    void checkOpenBoxEliteFirst();
    /// Waits `pSec` seconds of engine time, then runs the action when it is set.
    engine::Routine delayAction(float pSec, std::function<void()> action);

protected:
    /// The shop that sits on the (hidden) shop box answers for the shop from the start.
    void awake() override;
};

/// Registers the layers, the dialog, the back box and the guide with the content reader.
void registerScreenLayerTypes();

}  // namespace VexaEngine::Space
