/*
 * Runs the revive offer after a lost life. BoxReborn keeps the counters and the price; HUDLayer
 * shows the box and handles its three ways out: crystals, an advert or skipping. Crystals and
 * adverts both end in reviePlayer, which puts the plane back into the match, while skipping leads
 * on to the result box. Too few crystals lead through the shop, and closing it brings the offer
 * back as long as offerReborn_ is set. The match is stopped before the offer starts, so each way
 * back into play must set the time scale to 1 again.
 */
#include "screens/box_reborn.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "core/time_groups.h"
#include "engine/serial/codec.h"
#include "level/level_manger.h"
#include "screens/box_result.h"
#include "screens/hud_manager.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {

void showBanner(bool on) {
    if (GameManager* game = GameManager::InstanceRaw()) game->showBannerAds(on);
}
}  // namespace

// ---- the box ------------------------------------------------------------------------------------------

int BoxReborn::getPriceRebornCrystal() const {
    if (priceReborn.empty()) return -1;
    const int last = static_cast<int>(priceReborn.size()) - 1;
    // The clamp repeats the last price: with prices 5, 10 and 20 and four revives taken, the index
    // is held at 2 and the price is 20.
    return priceReborn[static_cast<std::size_t>(std::clamp(currentReborn, 0, last))];
}

void BoxReborn::refreshFree() {
    // Refreshes the button together with the text, so they cannot disagree: after one advert
    // revive the label reads "2/3", and at 0 the button is disabled.
    if (btnWatch) btnWatch->setIsEnabled(freeReborn > 0);
    if (engine::Localize* label = labelFree.get()) {
        label->TermSuffix(std::to_string(freeReborn) + "/3");
        label->OnLocalize();
    }
}

// An advert revive raises currentReborn as well and so moves the crystal price on: with prices 5,
// 10 and 20, one advert makes the next crystal revive cost 10.
void BoxReborn::watchReborn() {
    --freeReborn;
    ++currentReborn;
    refreshFree();
}

void BoxReborn::resetFreeTurn() {
    freeReborn = 3;
    currentReborn = 0;
    refreshFree();
}

void BoxReborn::onEnable() {
    if (HUDLayer* hud = HUDLayer::InstanceRaw()) hud->checkCrystal(btnCrystal.get());
}

// ---- the revive actions ---------------------------------------------------------------------------------

BoxReborn* HUDLayer::rebornBox() const {
    return boxReborn ? boxReborn->sceneObject().getComponent<BoxReborn>() : nullptr;
}

void HUDLayer::offerReborn(std::function<void()> pOnSkip) {
    // The callback is stored and the flag set before the box is shown, as the box's buttons lead
    // to code that reads both.
    _onSkipReborn = std::move(pOnSkip);
    offerReborn_ = true;
    showRebornBox();
}

void HUDLayer::showRebornBox() {
    if (!boxReborn) return;
    boxReborn->show();
    // The box may still be fading out from the last offer, so its enabling does not write the price.
    if (BoxReborn* box = rebornBox()) checkCrystal(box->btnCrystal.get());
}

// Clearing the flag and removing the hook belong together: with the offer over, closing the shop
// must not bring the box back.
void HUDLayer::endOfferReborn() {
    offerReborn_ = false;
    leaveShopHook();
}

void HUDLayer::leaveShopHook() {
    // The listener is taken off the element it was added to, which is why that element is
    // remembered. Resetting both fields makes a second call do nothing.
    if (UIElement* shop = shopHooked_.get()) shop->onDisableEvent.removeListener(shopHook_);
    shopHooked_ = nullptr;
    shopHook_ = 0;
}

void HUDLayer::checkCrystal(engine::SceneObject* btn) {
    if (!btn) return;
    BoxReborn* box = rebornBox();
    const int price = box ? box->getPriceRebornCrystal() : -1;
    // Only a negative price hides the button; a price of 0 is shown like any other.
    btn->setActive(price >= 0);
    if (price < 0) return;
    if (auto* label = btn->getComponentInChildren<engine::UILabel>(true))
        label->setText(std::to_string(price));
}

void HUDLayer::rebornCrystal() {
    BoxReborn* box = rebornBox();
    LevelManger* level = LevelManger::InstanceRaw();
    GameManager* game = GameManager::InstanceRaw();
    if (!box || !level || !game) return;
    // Logged before the price and the stock are checked, so a press that ends in the shop is
    // logged too. The count is the number of revives taken before this one, 0 for the first.
    Tools::VexaAnalyticTool::LogEvent(
        "Reborn",
        {"Level", std::to_string(game->choosedLevel), "Mode", std::to_string(game->choosedHard), "Type",
         "Normal", "Count", std::to_string(box->currentReborn), "matchID", level->startMatchInfo.matchID});
    const int price = box->getPriceRebornCrystal();
    if (price < 0) return;
    GameManager::Record* record = game->Database();
    if (!record) return;
    auto crystal = record->getComonItem("Crystal");
    // Holding exactly the price is enough. With a price of 10 and 8 held, the shop opens and
    // nothing is deducted.
    if (crystal->Quantity() < price) {
        // The match stays stopped behind the shop; its close brings the offer back.
        if (boxReborn) boxReborn->sceneObject().setActive(false);
        ShopManager* shop = ShopManager::Instance();
        if (!shop) return;
        shop->showBoxShop("Crystal");
        // An earlier hook is dropped before the new one is added, so repeated trips to the shop
        // leave one listener.
        leaveShopHook();
        if (UIElement* element = shop->element()) {
            shopHooked_ = element;
            shopHook_ = element->onDisableEvent.addListener([this] { onSkipShop(); });
        }
        return;
    }
    level->IsMatching(true);
    // Undoes the stop that BoxResult::showResult applied before it made the offer.
    setGlobalTimeScale(1);
    crystal->Quantity(crystal->Quantity() - price);
    // Crystals spent are written at once: a quit before the level's booking must not give them back.
    game->SaveGame();
    showBanner(false);
    reviePlayer(1.0f, true);
    // Raised after the payment and the revive, so the amount paid is the one the button showed.
    box->CurrentReborn(box->CurrentReborn() + 1);
}

void HUDLayer::onSkipShop() {
    leaveShopHook();
    // The shop can close after the offer has ended or the level is gone; then nothing may reopen.
    if (!offerReborn_ || !LevelManger::InstanceRaw()) return;
    showRebornBox();
}

void HUDLayer::rebornWatchAds() {
    GameManager* game = GameManager::InstanceRaw();
    BoxReborn* box = rebornBox();
    if (!game || !box) return;
    game->showRewardAds(
        box->itemExchange, [this](ResultStatusAds result) { onRebornAds(result); }, PositionADS::Reborn);
}

void HUDLayer::onRebornAds(ResultStatusAds pResult) {
    // The box closes on every outcome. A timeout opens it again for another try, a failure counts
    // as skipping, and only success goes on below.
    if (boxReborn) boxReborn->close();
    switch (pResult) {
        case ResultStatusAds::Failed:
            skipReborn();
            return;
        case ResultStatusAds::TimeOut:
            showRebornBox();
            return;
        case ResultStatusAds::Success:
            break;
    }
    GameManager* game = GameManager::InstanceRaw();
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return;
    Tools::VexaAnalyticTool::LogEvent("Reborn",
                                      {"Level", std::to_string(game ? game->choosedLevel : 0), "Mode",
                                       std::to_string(game ? game->choosedHard : 0), "Type", "ADS"});
    level->IsMatching(true);
    setGlobalTimeScale(1);
    showBanner(false);
    reviePlayer(1.0f, false);
    // The advert turn is used up here, after success, so a failed or timed-out advert costs none.
    if (BoxReborn* box = rebornBox()) box->watchReborn();
}

void HUDLayer::skipReborn() {
    if (boxReborn) boxReborn->close();
    std::function<void()> onSkip = _onSkipReborn;
    endOfferReborn();
    // The order is essential: the callback given by BoxResult raises timeShowLose, and only then
    // does showResult(false) pass the revive branch and show the loss. The other way round it
    // would make the offer again. Running a local copy keeps the callback alive even if the member
    // is replaced meanwhile.
    if (onSkip) onSkip();
    if (GUIManager* hud = GUIManager::InstanceRaw())
        if (BoxResult* result = hud->boxResult.get()) result->showResult(false);
}

void HUDLayer::reviePlayer(float pHealthFactor, bool booster) {
    // Ends the offer even when there is no plane to revive, so the flag and the shop hook do not
    // linger.
    endOfferReborn();
    LevelManger* level = LevelManger::InstanceRaw();
    Character* plane = level ? level->CurrentPlayer() : nullptr;
    if (!level || !plane) return;
    const int seconds = level->CurrentSeconds();
    Health* health = plane->_health.get();
    auto& lives = level->historyMatch.timeLifes;
    // Closes the running life before the next one is added: a revive at second 95 ends the old
    // entry at 95 and starts the new one at 95. The entry also records how the revive was paid
    // for.
    if (!lives.empty()) {
        lives.back().reborn = booster ? "Crystal" : "ADS";
        lives.back().timeEnd = seconds;
    }
    HistoryDetailLifeInfo life;
    life.timeStart = seconds;
    life.startHeath =
        static_cast<int>(static_cast<float>(health ? health->InitialHealth : 0) * pHealthFactor);
    lives.push_back(life);
    if (boxReborn) boxReborn->close();
    if (health) {
        health->Revive();
        // The factor applies to the health that Revive leaves, so it must come after that call.
        // Both callers pass 1, which keeps the value unchanged.
        health->currentHealth = static_cast<int>(static_cast<float>(health->currentHealth) * pHealthFactor);
    }
    if (CharacterHandleWeapon* weapons = plane->handleWeapon.get()) weapons->ShootStart();
    plane->machine.SetTrigger("Start");
    if (CharacterHandleWeapon* weapons = plane->handleWeapon.get())
        weapons->booster(booster ? "Booster3" : "Booster2");
    // Comes last so that the display gets the final health; without a Health component it shows 0
    // of 0.
    if (GUIManager* hud = GUIManager::InstanceRaw())
        hud->setHealthMainPlane(health ? health->currentHealth : 0, health ? health->MaxiumHealth : 0);
}

void registerBoxRebornTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        engine::registerLocalizeTypes();
        define<BoxReborn>(S + "BoxReborn")
            .field("itemExchange", &BoxReborn::itemExchange)
            .field("labelFree", &BoxReborn::labelFree)
            .field("priceReborn", &BoxReborn::priceReborn)
            .field("priceRebornlabel", &BoxReborn::priceRebornlabel)
            .field("btnWatch", &BoxReborn::btnWatch)
            .field("btnCrystal", &BoxReborn::btnCrystal);
        engine::reflect::define<HUDLayer>(S + "HUDLayer")
            .method("rebornCrystal", &HUDLayer::rebornCrystal)
            .method("rebornWatchAds", &HUDLayer::rebornWatchAds)
            .method("skipReborn", &HUDLayer::skipReborn);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
