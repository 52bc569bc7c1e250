/*
 * Ends a match and fills the result box. On the first loss showResult stops the time and hands
 * over to the revive offer; skipping that calls it again, and then it books the result, once per
 * box. A win runs a graph for each mission; each one that finishes reports to onFinishNode, which
 * grants the rewards, and the last starts the count-ups in finishResult. Coins, stars and progress
 * are written to the player's record, except in a free match, which gets no coins or level
 * progress. The static helpers hold the formulas for score, coin share and kill share.
 */
#include "screens/box_result.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "combat/character.h"
#include "combat/health.h"
#include "core/string_utils.h"
#include "core/time_groups.h"
#include "data/game_database.h"
#include "engine/graph/owner.h"
#include "engine/l10n/localization.h"
#include "engine/serial/codec.h"
#include "engine/services/game_services.h"
#include "engine/tween/tween.h"
#include "level/level_manger.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {

// Without a game or a record the player counts as having no stars.
int starsHeld() {
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* record = game ? game->Database() : nullptr;
    return record ? record->getComonItem("Star")->Quantity() : 0;
}

void setActive(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

std::string twoDigits(int v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// Counts a label from 0 up to `to` in 0.5 s after 1.6 s, through the given setter.
void countUp(engine::Component& owner, float to, std::function<void(float)> set) {
    set(0);
    // The tween runs on after this function has returned, so the counted value lives in shared
    // storage that both lambdas keep alive.
    auto value = std::make_shared<float>(0);
    engine::Tween& t = engine::Tweens::to([value] { return *value; },
                                          [value, set](float v) {
                                              *value = v;
                                              set(v);
                                          },
                                          to, 0.5f);
    t.setDelay(1.6f).setTarget(owner.sceneObject());
}
}  // namespace

// The revive code uses this as well: 0 stops the "Global" time group and 1 lets it run. Without
// that timer the call has no effect.
void setGlobalTimeScale(float scale) {
    if (auto* keeper = Timer::TimeKeeper::Instance())
        if (auto* global = keeper->getTimer("Global")) global->TimScale(scale);
}

void BoxResult::awake() {
    init();
}

// Called from awake and again from showResult, which may be the first to run on a box not yet
// awake. The flag makes the second call return, so the reward box's original position and scale
// are recorded only once.
void BoxResult::init() {
    if (isInit) return;
    _instance = this;
    if (boxRewardRandom) {
        cachePosBoxReward = boxRewardRandom->transform().localPosition();
        cacheScaleBoxReward = boxRewardRandom->transform().localScale();
    }
    isInit = true;
}

void BoxResult::onDestroy() {
    // Only the registered box clears the reference; if another box has taken the place since, it
    // stays registered.
    if (_instance.get() == this) _instance = nullptr;
}

void BoxResult::setScore(int pScore) {
    scoreCount = pScore;
    if (score) score->setText(StringUtils::addDotMoney(pScore));
}

engine::Routine BoxResult::delayaction(float pSec, std::function<void()> pACtion) {
    co_await engine::waitSeconds(pSec);
    if (pACtion) pACtion();
}

// With 5 stars required and 3 held, 2 are missing and the share is 60; from 3 missing stars on it
// stays at 40. No valid level, no entry for it or enough stars give 100. The steps match
// LayerPrepare::goldShare, which announces the share before the match.
int BoxResult::coinPercent() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game || game->choosedLevel < 1) return 100;
    GameDatabase* db = GameDatabase::Instance();
    int require = 0;
    if (db && static_cast<std::size_t>(game->choosedLevel) <= db->dropMonyeconfig.size()) {
        const auto& infos = db->dropMonyeconfig[static_cast<std::size_t>(game->choosedLevel - 1)].infos;
        if (game->choosedHard >= 0 && static_cast<std::size_t>(game->choosedHard) < infos.size())
            require = infos[static_cast<std::size_t>(game->choosedHard)].requireStar;
    }
    const int missing = require - starsHeld();
    if (missing < 1) return 100;
    return 100 - std::min(60, 20 * missing);
}

float BoxResult::coinFactor() {
    return static_cast<float>(coinPercent()) / 100.0f;
}

// The product is formed in long long because gold times 100 leaves the int range above about 21
// million. The division cuts off fractions: 33 gold at 60 per cent give 19 coins.
int BoxResult::coinsFor(int gold) {
    // In whole per cents: a float share of 0.4 would turn 100 gold into 39 coins.
    return static_cast<int>(static_cast<long long>(gold) * coinPercent() / 100);
}

// 100 gold, 50 health and 120.9 s give 500 + 150 + (600 - 120) * 50 = 24650. Fractions of a second
// are dropped in the player's favour, and after 600 s the time term turns negative.
int BoxResult::matchScore(int gold, int health, float seconds) {
    const int whole = static_cast<int>(seconds);
    // A very long match would otherwise score below nothing.
    return std::max(0, gold * 5 + health * 3 + (600 - whole) * 50);
}

// The second count is the enemies still alive at the end, so 3 killed and 1 left give "75%". The
// check for zero avoids a division by zero when no enemy appeared.
std::string BoxResult::destroyedShare(int killed, int notDestroyed) {
    const int born = killed + notDestroyed;
    if (born <= 0) return "0%";
    char text[32];
    std::snprintf(text, sizeof text, "%.7g%%",
                  static_cast<double>(static_cast<float>(killed) / static_cast<float>(born) * 100.0f));
    return text;
}

void BoxResult::showTestWin() {
    sceneObject().setActive(true);
    showResult(true);
}

// A first loss passes through here twice: the first call only makes the revive offer and returns,
// the second, with timeShowLose raised, books the loss. A win goes straight to the booking.
// Everything after the shown_ check happens once.
void BoxResult::showResult(bool pWin) {
    init();
    GameManager* game = GameManager::InstanceRaw();
    LevelManger* levelManager = LevelManger::InstanceRaw();
    const bool free = game && game->isFree;
    if (game) game->lastResultWin = pWin ? 1 : 0;
    if (free) setActive(btnX2Ads.get(), false);
    if (!pWin && timeShowLose == 0) {
        HUDLayer* overlay = HUDLayer::InstanceRaw();
        // A free match, or one with no revive box, has nothing to offer. The counter is raised
        // before the method calls itself, so the second pass skips this branch and the recursion
        // ends there.
        if (free || !overlay || !overlay->boxReborn) {
            ++timeShowLose;
            setActive(btnX2Ads.get(), false);
            showResult(false);
            return;
        }
        setGlobalTimeScale(0);
        // Runs when the player skips the offer; HUDLayer::skipReborn then calls showResult(false)
        // again. It holds a reference to test, as the box may be gone by then.
        overlay->offerReborn([self = engine::Ref<BoxResult>(this)] {
            if (self) ++self->timeShowLose;
        });
        if (game) game->showBannerAds(true);
        return;
    }
    // One booking per level scene, however often the end is reported.
    if (shown_) return;
    // Set only after the revive branch, so an offer does not use up the single booking.
    shown_ = true;
    win_ = pWin;
    stepRewardRandom(pWin);
    if (game) {
        game->showBannerAds(true);
        game->inGame = false;
    }
    setGlobalTimeScale(0);
    // Without a level manager an empty record stands in, so the code below can read it without
    // further checks.
    std::shared_ptr<LevelInfo> info = levelManager ? levelManager->_infoLevel : std::make_shared<LevelInfo>();
    if (levelManager) levelManager->isPlaying = false;
    // Only the win branch computes a score, so a loss ends with 0.
    info->score = 0;
    if (pWin) {
        if (game) game->Wincount(game->Wincount() + 1);
        setActive(win.get(), true);
        setActive(lose.get(), false);
        Character* plane = levelManager ? levelManager->CurrentPlayer() : nullptr;
        const int health = plane && plane->_health ? plane->_health->currentHealth : 0;
        info->score = matchScore(info->goldTaken, health, levelManager ? levelManager->CurrentTime() : 0);
        extraItem = nullptr;
        listExtr.clear();
        engine::graph::GraphOwner* owner =
            levelManager ? levelManager->sceneObject().getComponent<engine::graph::GraphOwner>() : nullptr;
        // The loop walks a copy of the list, so changes made to the original while a graph runs
        // cannot disturb it.
        const std::vector<std::shared_ptr<MissionItemInstanced>> missions = info->missions;
        for (const auto& mission : missions) {
            if (!mission) continue;
            auto node = std::make_shared<VexaNode>();
            node->flow = mission->mission ? mission->mission->checkComplete : nullptr;
            node->misson = mission;
            node->owner = owner;
            VexaNode* raw = node.get();
            // The owning pointer stays in nodes_, while pNodes lists the nodes still running. The
            // node must be in both before runGraph, because a graph may finish within that call
            // and onFinishNode ignores nodes it does not find in pNodes.
            nodes_.push_back(std::move(node));
            pNodes.push_back(raw);
            raw->runGraph([this](VexaNode& n) { onFinishNode(n); }, "");
        }
        // Without missions nothing would ever finish the count-ups.
        if (missions.empty()) finishResult();
        if (boxShowReward) boxShowReward->showItems(extraItem ? *extraItem : decltype(listExtr){});
    } else {
        setActive(lose.get(), true);
        setActive(win.get(), false);
        if (game) game->SaveLevel();
    }
    const int coins = coinsFor(info->goldTaken);
    if (stage) stage->setText(free || !game ? "0" : std::to_string(game->choosedLevel));
    if (level) {
        static const char* terms[] = {"ui/normal", "ui/hard", "ui/super_hard"};
        // The clamp keeps the index inside the three terms, whatever difficulty is stored.
        const int hard = game ? std::clamp(game->choosedHard, 0, 2) : 0;
        level->setText(engine::Localization::translate(terms[hard]));
    }
    if (coinTaken) coinTaken->setText(StringUtils::addDotMoney(coins));
    // This is the gold as collected, before the star share is taken off; the label above shows the
    // reduced amount.
    currentCoin = static_cast<float>(info->goldTaken);
    if (boxMission) {
        auto list = std::make_shared<BoxMissionLevel::List>();
        for (auto& m : info->missions) list->Add(m);
        boxMission->DataSource(list);
    }
    const int seconds = levelManager ? levelManager->CurrentSeconds() : 0;
    // 125 s read "02:05". The minutes wrap at 60, so whole hours are not shown.
    if (time) time->setText(twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60));
    if (quantityDestroy)
        quantityDestroy->setText(destroyedShare(
            info->enemyKill, levelManager ? static_cast<int>(levelManager->bornEnemy.size()) : 0));
    sceneObject().setActive(true);
    // The block object is active for the first second after the box opens and is then switched
    // off.
    setActive(block.get(), true);
    startRoutine(delayaction(1, [this] { setActive(block.get(), false); }));
    startRoutine(delayaction(0.5f, [this] { stepGuide(); }));
    // Started from level 4 on, or on any level at a difficulty other than 0, and not in a free
    // match. The handle is kept in a member.
    if (game && !free && (game->choosedLevel > 3 || game->choosedHard != 0))
        adsCourountine = startRoutine(showInterstitial());
    if (levelManager) {
        HistoryMatchInfo& history = levelManager->historyMatch;
        history.resultGame = pWin ? "Win" : "Lose";
        // The last life is closed with the match's end time before the history is turned into
        // text; otherwise the logged entry would lack it.
        if (!history.timeLifes.empty()) history.timeLifes.back().timeEnd = seconds;
        history.matchID = levelManager->startMatchInfo.matchID;
        Tools::VexaAnalyticTool::LogEvent("EndGame", {"history", toJsonText(history)});
    }
    // From here on the player's stored progress changes, so a free match stays out. Coins are paid
    // for a loss as well as a win; level progress needs a win.
    if (game && !free) {
        GameManager::Record* record = game->Database();
        auto coin = record ? record->getComonItem("Coin") : nullptr;
        if (coin) coin->Quantity(coin->Quantity() + coins);
        if (pWin && game->container) {
            LevelContainer& container = *game->container;
            auto stored = container.getLevelInfo(game->choosedLevel, game->choosedHard);
            // Difficulties 0 and 1 each open the next one: a win at 0 unlocks 1, a win at 1
            // unlocks 2. Difficulty 2 has none after it and skips this block.
            if (game->choosedHard == 0 || game->choosedHard == 1) {
                stored->isPassed = true;
                if (record) {
                    auto all = record->getCollectionInfo(false);
                    auto daily = record->getCollectionInfo(true);
                    // The passed levels are counted before and after the recalculation, and only
                    // the growth goes into the daily counter. A first win adds 1; a replay of a
                    // level already counted adds 0.
                    const int before = all->PassedLevelMode(game->choosedHard);
                    all->singletonRecalculate();
                    const int grown = all->PassedLevelMode(game->choosedHard) - before;
                    (game->choosedHard == 0 ? daily->passNormal : daily->passHard) += grown;
                }
                container.getLevelInfo(game->choosedLevel, game->choosedHard + 1)->isLocked = false;
            }
            // The old best has to be read before the record is replaced. With 24000 stored and
            // 20000 scored now, the new record keeps 24000 and nothing is reported.
            const int before = stored->infos ? stored->infos->score : 0;
            // The stored record is this match's, but a weaker replay keeps the best score.
            stored->infos = std::make_shared<LevelInfo>(*info);
            stored->infos->score = std::max(before, info->score);
            if (before < info->score) {
                // Summed after the new score is stored, so it is included. The total is 64 bits
                // wide because the int scores of many levels are added up.
                std::int64_t total = 0;
                for (auto& l : container.levels)
                    if (l && l->infos) total += l->infos->score;
                engine::GameServices::reportScore(total, "Vav Adedavo");
            }
            // Only a win on the newest unlocked level can open the next; replaying an older one
            // leaves the progress alone.
            if (game->choosedLevel == game->CurrentLevelUnlock()) {
                const int next = game->CurrentLevelUnlock() + 1;
                int require = 0;
                if (GameDatabase* db = GameDatabase::Instance())
                    for (auto& e : db->levelConfigScene)
                        if (e.level == next) require = e.requrireStarToUnlock;
                // The stars are read afresh here, so those granted by missions that finished
                // earlier in this call count towards the next level.
                if (require <= starsHeld()) {
                    container.getLevelInfo(next, 0);
                    game->CurrentLevelUnlock(next);
                }
                isUnlock = true;
            }
            // Saves after all changes above. A loss saves only the game here, since its branch
            // further up has already called SaveLevel.
            game->SaveGame();
            game->SaveLevel();
        } else if (!pWin) {
            game->SaveGame();
        }
    }
    // Two sets of buttons exclude each other: the win and lose buttons show after a regular match,
    // the third group after a free one.
    for (auto& b : btnWins)
        if (b) b->sceneObject().setActive(!free);
    for (auto& b : btnLoses)
        if (b) b->sceneObject().setActive(!free);
    for (auto& b : btnLayerFrees)
        if (b) b->sceneObject().setActive(free);
    // Sent at the end, so listeners that read the progress find this match already booked.
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
}

// Called once a mission's graph ends, possibly while showResult is still in its loop. A node not
// in pNodes is ignored, so none is handled twice. Taking it off that list does not destroy it,
// because nodes_ still owns it.
void BoxResult::onFinishNode(VexaNode& pNode) {
    auto at = std::find(pNodes.begin(), pNodes.end(), &pNode);
    if (at == pNodes.end()) return;
    pNodes.erase(at);
    if (pNode.isSuccess && pNode.misson) {
        MissionItemInstanced& mission = *pNode.misson;
        // A process of 1 marks a mission completed before, which pays nothing again. A new
        // completion gives one star plus the mission's own rewards.
        if (mission.process != 1) {
            GameManager* game = GameManager::InstanceRaw();
            if (GameManager::Record* record = game ? game->Database() : nullptr) {
                auto star = record->getComonItem("Star");
                star->Quantity(star->Quantity() + 1);
                for (std::size_t i = 0; i < mission.rewards.size(); ++i) {
                    RewardInfo* reward = mission.rewards[i].get();
                    if (!reward || !reward->item) continue;
                    auto entry = record->getComonItem(reward->item.get());
                    entry->Quantity(entry->Quantity() + reward->Quantity());
                    // Coins are added to the record like the rest but left out of the list of
                    // extra items.
                    if (reward->item->itemID == "Coin") continue;
                    // Equal items are merged: two missions that each give 2 of the same item make
                    // one entry of 4.
                    auto same = std::find_if(listExtr.begin(), listExtr.end(), [&](const auto& e) {
                        return e && e->item && e->item->itemID == reward->item->itemID;
                    });
                    if (same != listExtr.end())
                        (*same)->quantity += reward->Quantity();
                    else
                        listExtr.push_back(
                            std::make_shared<BaseItemGameInstanced>(reward->item.get(), reward->Quantity()));
                }
            }
            extraItem = std::make_shared<std::vector<std::shared_ptr<BaseItemGameInstanced>>>();
            // The entries are copied, not shared, because a later mission may still raise the
            // quantities in listExtr.
            for (auto& e : listExtr) extraItem->push_back(std::make_shared<BaseItemGameInstanced>(*e));
        }
        // Set after the rewards, since the check above relies on the old value.
        mission.Process(1);
    }
    // As long as other graphs run, the count-ups wait; the last one to finish starts them.
    if (!pNodes.empty()) return;
    finishResult();
}

void BoxResult::finishResult() {
    LevelManger* levelManager = LevelManger::InstanceRaw();
    std::shared_ptr<LevelInfo> info = levelManager ? levelManager->_infoLevel : nullptr;
    if (!info) return;
    const int coins = coinsFor(info->goldTaken);
    if (boxMission) {
        auto list = std::make_shared<BoxMissionLevel::List>();
        for (auto& m : info->missions) list->Add(m);
        boxMission->DataSource(list);
        // The rows are looked up only after the reload, so the search works on the current list.
        boxMission->reloadData();
        std::size_t row = 0;
        for (auto& m : info->missions) {
            auto found = boxMission->Item.find(m);
            if (found != boxMission->Item.end() && found->second) {
                engine::Transform& t = found->second->transform();
                auto& pulse = engine::Tweens::sequence();
                pulse.setTarget(t.sceneObject());
                // The pulses start one after another, at 1.2 s, 1.4 s and 1.6 s for the first
                // three missions; each grows to 1.1 and back within half a second. A mission
                // without a row still takes its turn, so the rhythm follows the mission order.
                pulse.appendInterval(1.2f + 0.2f * static_cast<float>(row));
                pulse.append(engine::Tweens::scale(t, 1.1f, 0.25f));
                pulse.append(engine::Tweens::scale(t, 1.0f, 0.25f));
            }
            ++row;
        }
    }
    // The count-up may outlive the box, so the setter tests this reference on each step. It goes
    // through setScore, which means that scoreCount climbs along with the label.
    engine::Ref<BoxResult> self(this);
    countUp(*this, static_cast<float>(info->score), [self](float v) {
        if (self) self->setScore(static_cast<int>(v));
    });
    // Captures the label itself, as coins have no counter to update. The end value is the reduced
    // amount, the same as showResult displayed.
    engine::Ref<engine::UILabel> coinLabel = coinTaken;
    countUp(*this, static_cast<float>(coins), [coinLabel](float v) {
        if (coinLabel) coinLabel->setText(StringUtils::addDotMoney(static_cast<int>(v)));
    });
}

}  // namespace VexaEngine::Space
