// The second half of the result box: the double-coins advert, the random reward box, the interstitial,
// the first-box guide and the new-feature notice, and the ways out of the level.
#include <algorithm>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "core/string_utils.h"
#include "core/time_groups.h"
#include "data/game_database.h"
#include "engine/l10n/localization.h"
#include "engine/object/find.h"
#include "engine/prefs/prefs.h"
#include "engine/serial/codec.h"
#include "engine/tween/tween.h"
#include "engine/util/random.h"
#include "level/group_manager.h"
#include "level/level_manger.h"
#include "level/player_enviroment.h"
#include "screens/box_new_feature.h"
#include "screens/box_result.h"
#include "screens/guide_layer.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
/// The main menu's scene, as the scene loader names it.
constexpr const char* MainSceneName = "Kestrova/Scene/variant/Main";

// With no game manager this answers false, so the callers carry on as in a normal match and must
// test the manager themselves before using it.
bool isFree() {
    GameManager* game = GameManager::InstanceRaw();
    return game && game->isFree;
}

// Null when there is no game manager or it has no record; each caller has to test it before
// crediting anything.
GameManager::Record* record() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->Database() : nullptr;
}

// Both ways out read the level from the game manager, so a caller that wants another level must
// change choosedLevel before calling this.
void showPrepare() {
    MidLayer* mid = MidLayer::InstanceRaw();
    if (mid && mid->boxPrepare) {
        mid->boxPrepare->show();
        return;
    }
    // Without a preparation box the chosen level starts at once.
    if (GameManager* game = GameManager::InstanceRaw()) game->LoadLevel(game->choosedLevel);
}
}  // namespace

// An armed step is stopped at most once: the handle goes back to 0, and 0 means nothing is
// pending. Both advert buttons call this first, so the timed interstitial does not start on top of
// the advert the player asked for.
void BoxResult::stopInterstitial() {
    if (adsCourountine) stopRoutine(adsCourountine);
    adsCourountine = 0;
}

// Shows the box only every few results. The stored number counts the eligible results still to
// pass: with 2 stored, the next two calls store 1 and 0 and return, and the third shows the box
// and draws a new wait. Levels below 5, free play and an empty package return before the counter,
// so they do not use up the wait.
void BoxResult::stepRewardRandom(bool pWin) {
    GameManager* game = GameManager::InstanceRaw();
    if (!game || game->choosedLevel < 5 || game->isFree || !packageRewardRandom()) {
        if (layerRewardRandom) layerRewardRandom->setActive(false);
        return;
    }
    const int n = engine::Prefs::getInt("ShowBoxRewardRandom", 0);
    if (n > 0) {
        engine::Prefs::setInt("ShowBoxRewardRandom", n - 1);
        return;
    }
    // Must come before the cached position and scale are read below. They are put back each time
    // because onWatchRewardRandom moves the box to the origin and enlarges it.
    init();
    if (layerRewardRandom) layerRewardRandom->setActive(true);
    if (btnOpenBoxRewardRandom) btnOpenBoxRewardRandom->sceneObject().setActive(true);
    if (boxRewardRandom) {
        boxRewardRandom->sceneObject().setActive(true);
        boxRewardRandom->transform().setLocalPosition(cachePosBoxReward);
        boxRewardRandom->transform().setLocalScale(cacheScaleBoxReward);
    }
    // The wait after a loss is drawn from a higher range, starting at 2, so at least two eligible
    // results pass before the box is offered again; after a win it can come back at the very next
    // one.
    engine::Prefs::setInt("ShowBoxRewardRandom",
                          pWin ? engine::Random::range(0, 3) : engine::Random::range(2, 4));
}

// Worked out afresh from the level chosen at the time of the call. On difficulty 0, levels 5 to 9
// give index 0 (7 / 5 - 1) and level 10 gives 1; on any other difficulty the band is one further,
// so level 7 gives 1. Level 3 on difficulty 0 would give -1, which the clamp raises to 0.
ItemPackage* BoxResult::packageRewardRandom() const {
    GameManager* game = GameManager::InstanceRaw();
    if (!game || itemBoxRewardRandom.empty()) return nullptr;
    int index = game->choosedHard == 0 ? game->choosedLevel / 5 - 1 : game->choosedLevel / 5;
    // Bands past the list open its last package.
    index = std::clamp(index, 0, static_cast<int>(itemBoxRewardRandom.size()) - 1);
    // A list slot with nothing set also yields null, so a non-empty list does not spare the caller
    // the test.
    return itemBoxRewardRandom[static_cast<std::size_t>(index)].get();
}

void BoxResult::watchRewardRandom() {
    if (isFree()) return;
    stopInterstitial();
    // Hidden before the request, so a second press cannot ask for another advert while this one is
    // pending. onWatchRewardRandom brings the button back on any result but success.
    if (btnOpenBoxRewardRandom) btnOpenBoxRewardRandom->sceneObject().setActive(false);
    if (GameManager* game = GameManager::InstanceRaw())
        game->showRewardAds(
            "WatchX2WinGame", [this](ResultStatusAds r) { onWatchRewardRandom(r); },
            PositionADS::OpenBoxInGame);
}

// Success only starts the opening; nothing is credited here. The animation's event reaches
// claimRewardRandom through RewardRandomRelay, and that grants the items.
void BoxResult::onWatchRewardRandom(ResultStatusAds pResult) {
    if (pResult != ResultStatusAds::Success) {
        if (btnOpenBoxRewardRandom) btnOpenBoxRewardRandom->sceneObject().setActive(true);
        return;
    }
    if (!boxRewardRandom) return;
    boxRewardRandom->setTrigger("Open");
    engine::Transform& t = boxRewardRandom->transform();
    t.setLocalPosition({0, 0, 0});
    // The factor applies to the present scale, so 0.8 becomes 1.2. The enlargement would build up
    // over several openings if stepRewardRandom did not restore the cached scale first.
    const engine::Vector3 s = t.localScale();
    t.setLocalScale({s.x * 1.5f, s.y * 1.5f, s.z * 1.5f});
}

// Each call draws and credits anew, so the opening animation has to raise its event once per
// opening. The package is looked up again here and not remembered from when the box was shown.
void BoxResult::claimRewardRandom() {
    ItemPackage* package = packageRewardRandom();
    GameManager::Record* player = record();
    if (!package || !player) return;
    for (const BaseItemGameInstanced& drawn : package->ExtractHere(true)) {
        if (!drawn.item) continue;
        auto entry = player->getComonItem(drawn.item.get());
        entry->Quantity(entry->Quantity() + drawn.quantity);
        // The list gets its own copy of the draw, so when onWatchX2 later raises a coin entry, the
        // drawn item itself is not changed.
        listExtr.push_back(std::make_shared<BaseItemGameInstanced>(drawn));
    }
    // Passes the whole list, so rewards won earlier in this result stay on display beside the new
    // ones.
    if (boxShowReward) boxShowReward->showItems(listExtr);
    if (GameManager* game = GameManager::InstanceRaw()) game->SaveGame();
}

void BoxResult::openDone() {
    if (boxRewardRandom) boxRewardRandom->sceneObject().setActive(false);
    if (layerRewardRandom) layerRewardRandom->setActive(false);
}

void BoxResult::watch() {
    if (isFree()) return;
    stopInterstitial();
    if (GameManager* game = GameManager::InstanceRaw())
        game->showRewardAds(
            "WatchX2WinGame", [this](ResultStatusAds r) { onWatchX2(r); }, PositionADS::X2Reward);
}

// Credits the coins for the match's gold one more time. With one star missing, 100 gold is worth
// 80 coins, so a record of 500 becomes 580. Any result but success leaves the button in place for
// another try; success hides it first.
void BoxResult::onWatchX2(ResultStatusAds pResult) {
    if (pResult != ResultStatusAds::Success) return;
    if (btnX2Ads) btnX2Ads->setActive(false);
    LevelManger* levelManager = LevelManger::InstanceRaw();
    const int gold = levelManager ? levelManager->_infoLevel->goldTaken : 0;
    const int c = coinsFor(gold);
    GameManager::Record* player = record();
    // An existing coin entry is raised instead of adding a second one: 30 coins from the random
    // box and 80 here show as 110. This changes only the displayed list; the record is credited
    // separately below.
    auto entry = std::find_if(listExtr.begin(), listExtr.end(),
                              [](const auto& e) { return e && e->item && e->item->itemID == "Coin"; });
    if (entry != listExtr.end()) {
        (*entry)->quantity += c;
    } else if (player) {
        auto coin = player->getComonItem("Coin");
        listExtr.push_back(std::make_shared<BaseItemGameInstanced>(coin->item.get(), c));
    }
    if (boxShowReward) boxShowReward->showItems(listExtr);
    if (player) {
        auto coin = player->getComonItem("Coin");
        coin->Quantity(coin->Quantity() + c);
    }
    // The count-up reads its starting value from this field, so it must be reset before the tween
    // is made.
    currentCoin = 0;
    // The tween's functions test this reference at every call, since the box can be gone before
    // the half second is over.
    engine::Ref<BoxResult> self(this);
    engine::Tween& t = engine::Tweens::to([self] { return self ? self->currentCoin : 0.0f; },
                                          [self](float v) {
                                              if (self) self->setGold(v);
                                          },
                                          static_cast<float>(c), 0.5f);
    t.setTarget(sceneObject());
    // Saved at once, as the credit above does not depend on the count-up finishing.
    if (GameManager* game = GameManager::InstanceRaw()) game->SaveGame();
}

// Also the setter of the count-up, so the value is stored even without a label. The cast drops the
// fraction: 79.6 shows as 79, and the last step lands on the whole amount.
void BoxResult::setGold(float pCoin) {
    currentCoin = pCoin;
    if (goldReward) goldReward->setText(StringUtils::addDotMoney(static_cast<int>(pCoin)) + " +");
}

engine::Routine BoxResult::showInterstitial() {
    co_await engine::waitSeconds(1.5f);
    // Past the wait the step can no longer be called off, so the handle is cleared before the
    // advert is requested.
    adsCourountine = 0;
    SceneManager* scenes = SceneManager::InstanceRaw();
    // A starts-with test, made after the wait because the player may have left the level
    // meanwhile: "Zone3" passes, "MyZone" does not.
    if (scenes && scenes->currentScene.rfind("Zone", 0) == 0)
        if (GameManager* game = GameManager::InstanceRaw()) game->showInterstitialAds();
}

// Runs the new-feature notice directly, or, for the first box ever won, hands it to the guide
// event instead so that the two do not open together. Only the first entry of the copied rewards
// is looked at, and its ID must begin with "Box".
void BoxResult::stepGuide() {
    // Captures nothing, so the delayed routine and the guide event can keep it after this method
    // has returned.
    auto feature = [] {
        // The notice waits hidden in the scene, so it has not taken its slot yet.
        BoxNewFeature* notice = BoxNewFeature::InstanceRaw();
        if (!notice) notice = engine::findObjectOfType<BoxNewFeature>(true);
        if (notice)
            if (GameManager* game = GameManager::InstanceRaw()) notice->show(game->CurrentLevelUnlock());
    };
    if (extraItem && !extraItem->empty() && engine::Prefs::getInt("FirstBoxReward", 0) <= 3) {
        const auto& first = extraItem->front();
        if (first && first->item && first->item->itemID.rfind("Box", 0) == 0) {
            if (engine::Prefs::getInt("FirstBoxReward", 0) == 0) {
                // Stored before the one-second delay, so the guide counts as given even if the
                // player leaves within that second.
                engine::Prefs::setInt("FirstBoxReward", 1);
                startRoutine(delayaction(1, [feature] {
                    Tools::VxEventManager::TriggerEvent(GuideEvent("FirstRewardBox", feature, true));
                }));
                return;
            }
            // Reached when the guide has already been given; the mark is set once and the notice
            // still follows.
            if (engine::Prefs::getInt("SecondBox", 0) == 0) engine::Prefs::setInt("SecondBox", 1);
        }
    }
    feature();
}

// Outside free play all refusals come before the level is moved on, so a return for missing stars
// leaves the chosen level as it was. Free play skips these checks and prepares the same level
// again.
void BoxResult::nextPlay() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    if (!game->isFree) {
        GameManager::Record* player = record();
        GameDatabase* db = GameDatabase::Instance();
        const int last = player ? player->lastPlayStage.x : game->choosedLevel;
        const int next = last + 1;
        // Stays 0 when no configuration entry matches the next level, which means no stars are
        // asked for.
        int require = 0;
        if (db)
            for (auto& e : db->levelConfigScene)
                if (e.level == next) require = e.requrireStarToUnlock;
        // Past the last level (the money table holds one entry per playable level) there is nothing to
        // prepare: the way out is home.
        if (db && next > static_cast<int>(db->dropMonyeconfig.size())) {
            Home();
            return;
        }
        // Without a record the player counts as having no stars, so a level that requires any
        // stays closed.
        const int stars = player ? player->getComonItem("Star")->Quantity() : 0;
        if (require >= 1 && stars < require) {
            if (HUDLayer* overlay = HUDLayer::InstanceRaw())
                overlay->showDialog(engine::Localization::translate("ui/notice"),
                                    engine::Localization::translate("text/not_enough_star"), ButtonInfo(),
                                    ButtonInfo(), false, true);
            return;
        }
        // The next level may not be open yet at the present difficulty. The fall back to 0 must
        // come before the stage is stored below, because that stores the difficulty too.
        if (game->container && game->container->getLevelInfo(next, game->choosedHard)->isLocked)
            game->choosedHard = 0;
        // The level moves on once per result: closing the preparation box and pressing Next again
        // keeps level 8 after level 7 and does not go to 9.
        if (!isNext) {
            if (player) player->lastPlayStage = {next, game->choosedHard};
            ++game->choosedLevel;
            isNext = true;
        }
    }
    game->scehduleUI = ScheduleUIMain::NONE;
    showPrepare();
}

// Level and difficulty stay as chosen, so the preparation box opens for the same match.
void BoxResult::Replay() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game || game->isFree) {
        Home();
        return;
    }
    game->scehduleUI = ScheduleUIMain::REPLAY;
    showPrepare();
}

// Caches and the time scale outlive the scene, so they are reset before the main menu loads;
// otherwise a stopped "Global" group would stay stopped there. Emptying the level manager's slot
// means later calls find no match data, and onWatchX2 would then count 0 gold.
void BoxResult::leaveLevel() {
    GroupManager::clearCache();
    PlayerEnviroment::clear();
    setGlobalTimeScale(1);
    LevelManger::InstanceRaw(nullptr);
    if (SceneManager* scenes = SceneManager::Instance()) scenes->loadScene(MainSceneName);
}

void BoxResult::Upgrade() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game || game->isFree) {
        Home();
        return;
    }
    game->scehduleUI = ScheduleUIMain::UPGRADE;
    leaveLevel();
}

// After a win at the highest unlocked level the stored stage moves on as well, starting at the
// lowest difficulty: {7, 2} becomes {8, 0}.
void BoxResult::Home() {
    leaveLevel();
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    game->scehduleUI = ScheduleUIMain::NONE;
    if (isUnlock && !game->isFree)
        if (GameManager::Record* player = record()) player->lastPlayStage = {player->lastPlayStage.x + 1, 0};
}

// Repeats the resets of leaveLevel because Next and Replay leave through the preparation box or
// LoadLevel and do not pass through it.
void BoxResult::onDisable() {
    GroupManager::clearCache();
    PlayerEnviroment::clear();
    setGlobalTimeScale(1);
    if (GameManager* game = GameManager::InstanceRaw()) game->showBannerAds(false);
}

// Looks the result box up through the parents at each event, and does nothing when there is none
// above.
void RewardRandomRelay::claimRewardRandom() {
    if (auto* box = sceneObject().getComponentInParent<BoxResult>()) box->claimRewardRandom();
}

void RewardRandomRelay::openDone() {
    if (auto* box = sceneObject().getComponentInParent<BoxResult>()) box->openDone();
}

// The static local runs the registration on the first call only. The strings are the names that
// content and animation events use, so a member may be renamed in C++ but its string must stay the
// same.
void registerBoxResultTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        registerBoxMissionLevelTypes();
        registerBoxShowRewardTypes();
        registerBoxNewFeatureTypes();
        engine::registerAnimatorTypes();
        define<RewardRandomRelay>(S + "RewardRandomRelay")
            .method("claimRewardRandom", &RewardRandomRelay::claimRewardRandom)
            .method("openDone", &RewardRandomRelay::openDone);
        // Run-time state such as listExtr, isNext and the cached position is left out, so content
        // cannot set it.
        define<BoxResult>(S + "BoxResult")
            .field("stage", &BoxResult::stage)
            .field("level", &BoxResult::level)
            .field("coinTaken", &BoxResult::coinTaken)
            .field("quantityDestroy", &BoxResult::quantityDestroy)
            .field("time", &BoxResult::time)
            .field("score", &BoxResult::score)
            .field("goldReward", &BoxResult::goldReward)
            .field("win", &BoxResult::win)
            .field("lose", &BoxResult::lose)
            .field("btnWins", &BoxResult::btnWins)
            .field("btnLoses", &BoxResult::btnLoses)
            .field("btnLayerFrees", &BoxResult::btnLayerFrees)
            .field("boxMission", &BoxResult::boxMission)
            .field("boxShowReward", &BoxResult::boxShowReward)
            .field("btnX2Ads", &BoxResult::btnX2Ads)
            .field("block", &BoxResult::block)
            .field("layerRewardRandom", &BoxResult::layerRewardRandom)
            .field("itemBoxRewardRandom", &BoxResult::itemBoxRewardRandom)
            .field("boxRewardRandom", &BoxResult::boxRewardRandom)
            .field("btnOpenBoxRewardRandom", &BoxResult::btnOpenBoxRewardRandom)
            .method("showTestWin", &BoxResult::showTestWin)
            .method("watch", &BoxResult::watch)
            .method("watchRewardRandom", &BoxResult::watchRewardRandom)
            .method("claimRewardRandom", &BoxResult::claimRewardRandom)
            .method("openDone", &BoxResult::openDone)
            .method("nextPlay", &BoxResult::nextPlay)
            .method("Replay", &BoxResult::Replay)
            .method("Upgrade", &BoxResult::Upgrade)
            .method("Home", &BoxResult::Home);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
