// The end-of-level box of the HUD. After a loss outside free play it first offers a revive; then it scores
// the match, checks the level's missions, turns the gold into coins by the star rule, books the level
// (passed, next difficulty and level unlocked, best score, leaderboard total), reports the match, and
// counts the score and coins up. Its second half (box_result_rewards.cpp) offers the double-coins advert
// and the random reward box, arms the interstitial, raises the first-box guide and the new-feature
// notice, and leads to the next level, a replay, the upgrade screen or home.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/items.h"
#include "engine/anim/animator.h"
#include "engine/runtime/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "screens/box_mission_level.h"
#include "screens/box_show_reward.h"
#include "screens/vexa_node.h"

enum class ResultStatusAds : std::int32_t;

namespace VexaEngine::Space {

class BoxResult : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::UILabel> stage, level, coinTaken, quantityDestroy, time, score, goldReward;
    engine::Ref<engine::SceneObject> win, lose;
    /// The buttons of each panel outside free play, and those shown only in free play.
    std::vector<engine::Ref<engine::UIButton>> btnWins, btnLoses, btnLayerFrees;
    engine::Ref<BoxMissionLevel> boxMission;
    /// The extra rewards won.
    engine::Ref<BoxExtract> boxShowReward;
    engine::Ref<engine::SceneObject> btnX2Ads;
    /// Blocks the box's buttons for its first second.
    engine::Ref<engine::SceneObject> block;
    engine::Ref<engine::SceneObject> layerRewardRandom;
    /// The packages the random box opens, by band of five levels.
    std::vector<engine::Ref<ItemPackage>> itemBoxRewardRandom;
    /// The random box; its trigger "Open" plays the opening.
    engine::Ref<engine::Animator> boxRewardRandom;
    engine::Ref<engine::UIButton> btnOpenBoxRewardRandom;

    // Run time.
    /// Mission checks still running.
    std::vector<VexaNode*> pNodes;
    /// Revives declined in this level.
    int timeShowLose = 0;
    /// What `listExtr` held when last copied, for the display and the guide step; null: none.
    std::shared_ptr<std::vector<std::shared_ptr<BaseItemGameInstanced>>> extraItem;
    /// The extra rewards won in this result.
    std::vector<std::shared_ptr<BaseItemGameInstanced>> listExtr;
    int scoreCount = 0;
    /// This win was at the highest unlocked level.
    bool isUnlock = false;
    /// The gold value last shown.
    float currentCoin = 0;
    /// The armed interstitial step, or 0.
    std::uint64_t adsCourountine = 0;
    /// Next has moved the chosen level on.
    bool isNext = false;
    engine::Vector3 cachePosBoxReward, cacheScaleBoxReward;
    bool isInit = false;

    static BoxResult* Instance() { return _instance.get(); }

    /// The end of the match: the revive offer after a loss, else the whole result (once per scene).
    void showResult(bool pWin);
    void showTestWin();
    int getScore() const { return scoreCount; }
    /// Shows the score with "." thousands separators.
    void setScore(int pScore);
    /// Waits `pSec` seconds of engine time, then runs the action.
    engine::Routine delayaction(float pSec, std::function<void()> pACtion);
    /// The share of gold the player gets as coins: 20 % less per star missing for the level, at most 60 %.
    static float coinFactor();
    /// The same share in whole per cents.
    static int coinPercent();
    /// The coins the gold turns into.
    static int coinsFor(int gold);
    /// The match's score: gold × 5 + health × 3 + (600 − whole seconds) × 50, never below 0.
    static int matchScore(int gold, int health, float seconds);
    /// "K%" of the enemies born that were destroyed; "0%" when none was born.
    static std::string destroyedShare(int killed, int notDestroyed);

    // Rewards, adverts and navigation (box_result_rewards.cpp).
    void watch();
    void onWatchX2(ResultStatusAds pResult);
    void watchRewardRandom();
    void onWatchRewardRandom(ResultStatusAds pResult);
    void claimRewardRandom();
    void openDone();
    void setGold(float pCoin);
    void nextPlay();
    void Replay();
    void Upgrade();
    void Home();
    /// The package the random box opens at this level and difficulty; null when the list is empty.
    ItemPackage* packageRewardRandom() const;

protected:
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void init();
    void onFinishNode(VexaNode& pNode);
    /// The count-ups and the mission rows' pulse, once no mission check is pending.
    void finishResult();
    void stepRewardRandom(bool pWin);
    void stepGuide();
    engine::Routine showInterstitial();
    void leaveLevel();
    void stopInterstitial();

    static inline engine::Ref<BoxResult> _instance;
    /// Every check made; kept until the box goes, since a check reports from inside its own run.
    std::vector<std::shared_ptr<VexaNode>> nodes_;
    bool shown_ = false;
    bool win_ = false;
};

/// The time scale of the group "Global", which stops and starts the level's play.
void setGlobalTimeScale(float scale);

/// On the random reward box: passes the opening animation's events "claimRewardRandom" and "openDone" on
/// to the result box above it.
class RewardRandomRelay : public engine::Component {
public:
    void claimRewardRandom();
    void openDone();
};

/// Registers the result box with the content reader (once).
void registerBoxResultTypes();

}  // namespace VexaEngine::Space
