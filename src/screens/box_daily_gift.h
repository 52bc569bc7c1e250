// The daily gift box: a calendar of gifts, one normal claim and one advert claim per day of the year, the
// day read from a time fetched from the game server. The first claim of a day takes the next gift of the
// calendar and advances the player's day; the second claim that day gives the same gift again.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/audio_database.h"
#include "data/game_database.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/date_time.h"
#include "presentation/ui/list_box.h"

enum class ResultStatusAds : std::int32_t;

namespace VexaEngine::Space {

class UIElement;

/// One day of the calendar.
class ItemDailyGift : public BaseItem<std::shared_ptr<ItemDailyGiftInfo>> {
public:
    /// The two backgrounds, alternating by index.
    std::vector<std::shared_ptr<engine::Sprite>> frameIndex;
    engine::Ref<engine::UI2DSprite> box, iconItem;
    engine::Ref<engine::UILabel> quantity, time;
    engine::Ref<engine::SceneObject> iconRecieve, block, now;

    void Data(std::shared_ptr<ItemDailyGiftInfo> value) override;
    std::shared_ptr<ItemDailyGiftInfo> Data() const override { return _data; }
    int Index() const override { return index; }
    void Index(int value) override;
};

class BoxDailyGift
    : public BaseBoxSingleton<BoxDailyGift, ItemDailyGift, std::shared_ptr<ItemDailyGiftInfo>> {
public:
    engine::Ref<engine::UIButton> btn1, btn2;
    /// Its id names the advert request.
    engine::Ref<BaseItemGame> watchItem;
    /// The calendar; the content database's when unset.
    engine::Ref<DailyGiftDataBase> databse;
    Audio::AudioGroupSelector sfxClaim{"DailyGiftRecieve"};
    /// The first enabling skips the time check.
    bool firstTime = false;
    /// The current day, as the game server last told it (local time).
    engine::DateTime time;
    /// A network time arrived in the last check.
    bool isGetTime = false;
    /// Attempts of the running time check.
    int timeCountCheck = 0;

    bool FirstTime() const { return firstTime; }
    void FirstTime(bool value) { firstTime = value; }
    const engine::DateTime& Time() const { return time; }
    void Time(engine::DateTime value) { time = value; }
    bool IsGetTime() const { return isGetTime; }
    void IsGetTime(bool value) { isGetTime = value; }

    /// The normal claim.
    void claim();
    /// Asks for a rewarded advert whose result comes to `resultClaimX2`.
    void claimX2();
    void resultClaimX2(ResultStatusAds result);
    void reload();
    /// The box's element on the same object, or null.
    UIElement* element() const;
    /// True while the time check runs.
    bool isChecking() const { return checking_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine timeCheck();
    void askTime();
    /// The gift a claim takes now: the repeated one when `otherMadeToday`, else the next; null past the end.
    ItemDailyGiftInfo* giftFor(bool otherMadeToday);
    /// The day's normal or advert claim, once a day each.
    void takeDay(bool byAdvert);
    void give(ItemDailyGiftInfo& gift);
    void showReward(const BaseItemGameInstanced& reward);
    int today() const;

    bool checking_ = false;
    /// A time request is out; its answer counts only for the check that asked (`checkRun_`).
    bool asking_ = false;
    std::uint64_t checkRun_ = 0;
    /// Some network time has arrived since the box was made: until then no day is known.
    bool timeKnown_ = false;
};

/// Registers the daily gift box and its rows with the content reader (once).
void registerBoxDailyGiftTypes();

}  // namespace VexaEngine::Space
