/*
 * Runs the three overlay layers that screens reach through their static instances, and registers
 * them with the content reader. The HUD layer finds its boxes by name among its direct children
 * when it wakes, funnels its dialog variants into showDialog, and offers each back press to a
 * level-sorted list of handlers. The top and middle layers work on boxes assigned as fields, so
 * their methods test these for null before use. Layer set-up runs after the singleton base's
 * awake, and only on the object that base accepted as the instance.
 */
#include "screens/screen_layers.h"

#include <algorithm>
#include <cctype>

#include "app/scene_manager.h"
#include "engine/input/input.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/routine.h"
#include "engine/serial/codec.h"
#include "engine/services/store_review.h"
#include "presentation/ui/ui_kit_types.h"
#include "screens/box_rank.h"
#include "screens/guide_layer.h"
#include "screens/hud_bars.h"
#include "screens/wheel_manager.h"

namespace VexaEngine::Space {

namespace {
// Replaces the first "{0}" only, three characters long, so "Need {0}" with "Gold" gives "Need
// Gold". A pattern without the mark comes back unchanged, and a "{0}" inside the value is not
// expanded again.
std::string formatFirst(std::string pattern, const std::string& value) {
    if (auto at = pattern.find("{0}"); at != std::string::npos) return pattern.replace(at, 3, value);
    return pattern;
}

template <class T>
T* childComponent(engine::SceneObject& parent, const std::string& name) {
    // The first direct child with the name decides: grandchildren are not searched, and if that
    // child lacks the component the result is null even when a later namesake has it.
    engine::Transform* child = nullptr;
    for (std::size_t i = 0; i < parent.transform().childCount(); ++i)
        if (engine::Transform* c = parent.transform().child(i); c->sceneObject().name() == name) {
            child = c;
            break;
        }
    return child ? child->sceneObject().getComponent<T>() : nullptr;
}
}  // namespace

// ---- HUD layer ---------------------------------------------------------------------------------------

void HUDLayer::awake() {
    PersistentSingleton<HUDLayer>::awake();
    // A second HUD layer stops here with its box references unset, leaving the registered instance
    // to serve callers.
    if (InstanceRaw() != this) return;
    boxDialog = childComponent<BoxDialog>(sceneObject(), boxDialogName);
    boxReborn = childComponent<UIElement>(sceneObject(), boxRebornName);
    boxRate = childComponent<UIElement>(sceneObject(), boxRateName);
}

void HUDLayer::update() {
    // Only the registered instance listens, so a duplicate layer cannot handle the same key press
    // a second time.
    if (InstanceRaw() == this && engine::Input::escapePressed()) onBack();
}

void HUDLayer::showDialog(const std::string& pTitle, const std::string& pContent, ButtonInfo pAction1,
                          ButtonInfo pAction2, bool showButton, bool showCLose) {
    // Without a dialog box the request is dropped silently and neither action will run.
    if (!boxDialog) return;
    boxDialog->Title(pTitle);
    boxDialog->Content(pContent);
    boxDialog->setButton1Info(pAction1);
    boxDialog->setButton2Info(pAction2);
    boxDialog->disableButton(!showButton).enableButtonClose(showCLose);
    boxDialog->show();
}

void HUDLayer::showDialogTag(const std::string& pTagTitle, const std::string& pTagContent,
                             ButtonInfo pAction1, ButtonInfo pAction2, bool showCLose) {
    // The button infos were taken by value, so their texts are converted on this call's own copies
    // before being moved on.
    showDialog(engine::Localization::translate(pTagTitle), engine::Localization::translate(pTagContent),
               std::move(pAction1.convertTag()), std::move(pAction2.convertTag()), true, showCLose);
}

void HUDLayer::showDialogNotEnoughMoney(const std::string& pItemNameNotEnough, std::function<void()> pAction1,
                                        std::function<void()> pAction2, bool showCLose) {
    // Calls showDialog rather than showDialogTag because the name must go in after translation;
    // the finished sentence is no longer a term that could be looked up. The buttons still carry
    // terms, marked by the true in their last argument.
    showDialog(engine::Localization::translate("ui/notice"),
               formatFirst(engine::Localization::translate("text/not_enough_money"), pItemNameNotEnough),
               ButtonInfo("ui/yes", std::move(pAction1), true),
               ButtonInfo("ui/no", std::move(pAction2), true), true, showCLose);
}

void HUDLayer::showDialogNotEnoughCantBuy(const std::string& pItemNameNotEnough,
                                          std::function<void()> pAction1, std::function<void()> pAction2,
                                          bool showCLose) {
    // Both actions are handed over although the false hides their buttons; with showCLose false as
    // well, the dialog shows no button at all.
    showDialog(engine::Localization::translate("ui/notice"),
               formatFirst(engine::Localization::translate("text/not_enough_cant_buy"), pItemNameNotEnough),
               ButtonInfo("ui/yes", std::move(pAction1), true),
               ButtonInfo("ui/no", std::move(pAction2), true), false, showCLose);
}

int HUDLayer::compareBack(IBackBehavior* pBack1, IBackBehavior* pBack2) {
    const int a = pBack1->getLevel(), b = pBack2->getLevel();
    // Compares instead of subtracting, which could overflow for levels far apart. Both pointers
    // must be non-null, which addListenerBack ensures for the list.
    return a < b ? -1 : a > b ? 1 : 0;
}

void HUDLayer::addListenerBack(IBackBehavior* pBack) {
    if (!pBack) return;
    // Levels are read when the list is sorted, so a handler whose level changes later keeps its
    // place until the next registration. Adding a new level 1 to levels 1 and 3 gives old 1, new
    // 1, 3, which onBack asks in reverse.
    _onBacks.push_back(pBack);
    // Stable: of equal levels the one registered later stays later, so it is asked first.
    std::stable_sort(_onBacks.begin(), _onBacks.end(),
                     [](IBackBehavior* a, IBackBehavior* b) { return compareBack(a, b) < 0; });
}

void HUDLayer::removeLisnterBack(IBackBehavior* pBack) {
    // An unknown handler is ignored. Erasing keeps the remaining order, so no new sort is needed;
    // a handler registered twice needs two removals.
    auto it = std::find(_onBacks.begin(), _onBacks.end(), pBack);
    if (it != _onBacks.end()) _onBacks.erase(it);
}

void HUDLayer::onBack() {
    // A handler that answers deactivates its box, which takes it out of the list: walk a copy.
    const std::vector<IBackBehavior*> handlers = _onBacks;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        // An earlier handler may have removed this one, and perhaps destroyed it, so the live list
        // is checked before the pointer is used. Handlers added during the walk wait for the next
        // press.
        if (std::find(_onBacks.begin(), _onBacks.end(), *it) == _onBacks.end()) continue;
        if ((*it)->onBack()) return;
    }
}

void HUDLayer::rating() {
    engine::StoreReview::requestRating();
}

// ---- top layer ---------------------------------------------------------------------------------------

engine::SceneObject* TopLayer::LoadingAds() {
    // The loader's sign is kept once found; while there is no scene manager the result stays null
    // and the next call tries again.
    if (!loadingAds)
        if (SceneManager* sm = SceneManager::InstanceRaw()) loadingAds = sm->loadingAds;
    return loadingAds.get();
}

void TopLayer::inGame(bool pBool) {
    inGame_ = pBool;
    // The block is only ever switched off here; leaving a level does not bring it back.
    if (pBool && block) block->setActive(false);
    if (hudItemLayer) hudItemLayer->setActive(!pBool);
}

void TopLayer::disableGlow(engine::SceneObject* pButton) {
    if (pButton) pButton->setActive(false);
}

// ---- middle layer ------------------------------------------------------------------------------------

void MidLayer::awake() {
    PersistentSingleton<MidLayer>::awake();
    // A shop manager that is already registered is left in place; the one on the shop box only
    // fills an empty slot.
    if (InstanceRaw() != this || !boxShop || ShopManager::InstanceRaw()) return;
    if (auto* shop = boxShop->sceneObject().getComponent<ShopManager>()) ShopManager::InstanceRaw(shop);
}

void MidLayer::showBoxDailyGift() {
    if (!boxDailyGift) return;
    boxDailyGift->isGetTime = false;
    // Without a UI element to run its show, the box is opened by activating its object directly.
    if (UIElement* box = boxDailyGift->element())
        box->show();
    else
        boxDailyGift->sceneObject().setActive(true);
}

void MidLayer::showBoxMission() {
    if (boxMission) boxMission->show();
}

void MidLayer::showBoxLucky() {
    if (boxLucky) boxLucky->show();
}

void MidLayer::checkOpenBoxEliteFirst() {
    // A missing preference reads as 0, so nothing is raised. The value is tested at the call, not
    // again after the delay.
    if (engine::Prefs::getInt("FirstBoxReward", 0) != 2) return;
    startRoutine(delayAction(0.1f, [] {
        Tools::VxEventManager::TriggerEvent(GuideEvent(
            "FirstRewardBox2", [] {}, false));
    }));
}

// Both parameters are taken by value because the routine outlives the call: references could
// dangle once it resumes after the wait.
engine::Routine MidLayer::delayAction(float pSec, std::function<void()> action) {
    co_await engine::waitSeconds(pSec);
    if (action) action();
}

void registerScreenLayerTypes() {
    // The initialiser of this static runs once, so repeated calls register nothing twice.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        registerUiKitTypes();
        registerBoxDailyGiftTypes();
        define<BoxDialog>(S + "BoxDialog")
            .base<UIElement>()
            .field("title", &BoxDialog::title)
            .field("content", &BoxDialog::content)
            .field("btn1", &BoxDialog::btn1)
            .field("btn2", &BoxDialog::btn2)
            .field("btnClose", &BoxDialog::btnClose)
            .method("onButtonFunc1", &BoxDialog::onButtonFunc1)
            .method("onButtonFunc2", &BoxDialog::onButtonFunc2);
        define<OnBackBox>(S + "OnBackBox")
            .field("onBackEvent", &OnBackBox::onBackEvent)
            .field("level", &OnBackBox::level);
        // Only the child names are registered, not the box references, since awake fills those
        // from the names.
        define<HUDLayer>(S + "HUDLayer")
            .field("boxDialogName", &HUDLayer::boxDialogName)
            .field("boxRebornName", &HUDLayer::boxRebornName)
            .field("boxRateName", &HUDLayer::boxRateName)
            .method("onBack", &HUDLayer::onBack)
            .method("rating", &HUDLayer::rating);
        define<TopLayer>(S + "TopLayer")
            .field("boxsetting", &TopLayer::boxsetting)
            .field("boxReward", &TopLayer::boxReward)
            .field("boxShop", &TopLayer::boxShop)
            .field("boxLucky", &TopLayer::boxLucky)
            .field("hudItemLayer", &TopLayer::hudItemLayer)
            .field("block", &TopLayer::block)
            .field("loadingAds", &TopLayer::loadingAds)
            .method("disableGlow", &TopLayer::disableGlow);
        define<MidLayer>(S + "MidLayer")
            .field("boxDailyGift", &MidLayer::boxDailyGift)
            .field("boxLucky", &MidLayer::boxLucky)
            .field("boxShop", &MidLayer::boxShop)
            .field("BoxGiftOnline", &MidLayer::BoxGiftOnline)
            .field("BoxRank", &MidLayer::BoxRank)
            .field("boxPrepare", &MidLayer::boxPrepare)
            .field("boxMission", &MidLayer::boxMission)
            .method("showBoxDailyGift", &MidLayer::showBoxDailyGift)
            .method("showBoxMission", &MidLayer::showBoxMission)
            .method("showBoxLucky", &MidLayer::showBoxLucky)
            .method("checkOpenBoxEliteFirst", &MidLayer::checkOpenBoxEliteFirst);
        registerShopTypes();
        registerGuideTypes();
        registerHudBarTypes();
        registerWheelTypes();
        registerBoxRankTypes();
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
