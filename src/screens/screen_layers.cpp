#include "screens/screen_layers.h"

#include <algorithm>
#include <cctype>

#include "app/scene_manager.h"
#include "engine/l10n/localization.h"
#include "engine/serial/codec.h"
#include "presentation/ui/ui_kit_types.h"

namespace VexaEngine::Space {

namespace {
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string formatFirst(std::string pattern, const std::string& value) {
    if (auto at = pattern.find("{0}"); at != std::string::npos) return pattern.replace(at, 3, value);
    return pattern;
}
}  // namespace

void BoxDialog::press(int button) {
    if (!showButton) return;
    ButtonInfo& info = button == 1 ? action1 : action2;
    if (info.action) {
        auto action = info.action;  // the action may refill the dialog
        action();
    }
}

void HUDLayer::awake() {
    PersistentSingleton<HUDLayer>::awake();
    if (!boxDialog) {
        auto& box = engine::SceneObject::create("BoxDialog").addComponent<BoxDialog>();
        box.sceneObject().transform().setParent(&sceneObject().transform(), false);
        box.sceneObject().setActive(false);
        boxDialog = &box;
    }
}

void HUDLayer::showDialog(const std::string& pTitle, const std::string& pContent, ButtonInfo pAction1,
                          ButtonInfo pAction2, bool showButton, bool showCLose) {
    if (!boxDialog) return;
    boxDialog->title = pTitle;
    boxDialog->content = pContent;
    boxDialog->action1 = std::move(pAction1);
    boxDialog->action2 = std::move(pAction2);
    boxDialog->showButton = showButton;
    boxDialog->showClose = showCLose;
    boxDialog->show();
}

void HUDLayer::showDialogNotEnoughMoney(const std::string& pItemNameNotEnough, std::function<void()> pAction1,
                                        std::function<void()> pAction2, bool showCLose) {
    showDialog(engine::Localization::translate("ui/notice"),
               formatFirst(engine::Localization::translate("text/not_enough_money"), pItemNameNotEnough),
               ButtonInfo("ui/yes", std::move(pAction1), true),
               ButtonInfo("ui/no", std::move(pAction2), true), true, showCLose);
}

engine::SceneObject* TopLayer::LoadingAds() {
    if (!loadingAds_)
        if (SceneManager* sm = SceneManager::InstanceRaw()) loadingAds_ = sm->loadingAds;
    return loadingAds_.get();
}

void TopLayer::inGame(bool pBool) {
    inGame_ = pBool;
    if (pBool && block) block->setActive(false);
}

void ShopManager::showBoxShop(const std::string& pCateGory) {
    int tab = 3;
    for (std::size_t i = 0; i < tabCategories.size(); ++i)
        if (sameIgnoringCase(tabCategories[i], pCateGory)) tab = static_cast<int>(i);
    currentTab = tab;
    sceneObject().setActive(true);
}

void registerScreenLayerTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        registerUiKitTypes();
        define<BoxDialog>(S + "BoxDialog").base<UIElement>();
        define<HUDLayer>(S + "HUDLayer").field("boxDialog", &HUDLayer::boxDialog);
        define<TopLayer>(S + "TopLayer")
            .field("boxReward", &TopLayer::boxReward)
            .field("block", &TopLayer::block);
        define<MidLayer>(S + "MidLayer").field("boxPrepare", &MidLayer::boxPrepare);
        define<ShopManager>(S + "ShopManager").field("tabCategories", &ShopManager::tabCategories);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
