// The lucky wheel: prize slots from the content database, spun with a ticket, with coins at the day's gold
// price, for free once the free-spin countdown has run out, or for a rewarded advert. The slot is drawn by
// weight before the wheel turns; the prize is granted, revealed and saved 0.3 s after it stops.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/pos.h"
#include "core/singleton.h"
#include "data/game_data_base.h"
#include "data/game_database.h"
#include "engine/object/event_hook.h"
#include "engine/runtime/routine.h"
#include "engine/util/animation_curve.h"
#include "engine/util/vector.h"
#include "presentation/ui/list_box.h"

struct EventTimer;

namespace engine {
class UIButton;
class UILabel;
class UISprite;
class UI2DSprite;
}  // namespace engine

namespace VexaEngine::Space {

/// One wheel slot: the entries it may show (the wheel gives each slot exactly one).
class BaseItemGameInstancedArray {
public:
    std::vector<ItemWheelInfoConfig> infos;
};

using WheelSlot = std::shared_ptr<BaseItemGameInstancedArray>;

class ItemWheel : public BaseItem<WheelSlot> {
public:
    engine::Ref<engine::UI2DSprite> icon, iconShop;
    engine::Ref<engine::UILabel> quantity, rate;
    bool isFixed = false;

    void Data(WheelSlot value) override;
    WheelSlot Data() const override { return _data; }
    void begin() { isFixed = false; }
    /// Unless fixed, shows another of the slot's entries.
    void random();
    void fixItem(int index);

private:
    void showEntry(const ItemWheelInfoConfig& entry, bool dotted);
};

class SpinWheel : public BaseBox<ItemWheel, WheelSlot> {
public:
    engine::EventHook<> onStopRoll;
    /// Progress curves over 0..1; one is picked for each spin.
    std::vector<engine::AnimationCurve> animationCurves;
    /// Full turns, the upper bound excluded.
    Pos randomCountWheelRange{1, 4};
    /// Seconds per turn, both bounds included.
    engine::Vector2 randomTimeWheel{1, 2};
    /// Distance of the slots from the wheel's centre, in virtual pixels.
    float radius = 300;
    bool spinning = false;
    /// Degrees.
    float anglePerItem = 0;
    int randomTime = 0;
    int itemNumber = 0;

    /// Turns the wheel, several full turns, until slot `itemNumber` stands under the pointer (at the top).
    void startRoll();
    engine::Routine SpinTheWheel(float time, float maxAngle);
    /// 360 / n degrees as a real number, so that every slot stays where the spin stops for it.
    static float angleFor(int slots) { return slots > 0 ? 360.0f / static_cast<float>(slots) : 0.0f; }
    /// Slot k sits k slots clockwise of the pointer, offset by half a slot (the spin's target takes it back).
    void resortItem() override;

protected:
    /// A wheel hidden mid-spin stops where the spin was going, so that its prize is still given.
    void onDisable() override;

private:
    float target_ = 0;
};

class WheelManager : public Tools::Singleton<WheelManager>,
                     public Tools::VxEventListener<GameDatabasePropertyChanged<int>>,
                     public Tools::VxEventListener<EventTimer> {
public:
    engine::Ref<SpinWheel> parallax;
    engine::Ref<BaseItemGame> itemExchange, itemWatchExchange;
    engine::Ref<engine::UIButton> btnRoll, btnFree;
    engine::Ref<engine::UILabel> level, exp, limit, countTicket, countGoldRequire;
    engine::Ref<engine::UISprite> expprocess;
    engine::Ref<BaseItemGame> itemExchangeTicket;
    int priceTicket = 0;
    int quantityTicketCanGet = 10;
    engine::Ref<engine::UI2DSprite> iconprice;
    engine::Ref<engine::UILabel> labelPrice, labelTicketGet;
    engine::Ref<engine::SceneObject> layerTicket, layerGold;
    engine::Ref<engine::SceneObject> effectBuyTicket;
    std::vector<WheelSlot> cacheInfos;
    bool isRolling = false;
    engine::Ref<engine::UILabel> cacheTextFreeCountDown;
    int cacheResult = 0;

    void askForWheel();
    void startRollFree();
    void watch();
    void buyTicket();
    void onStopRoll();
    void startRoll();
    /// Draws the slot into `cacheResult` by weight; `r` in [0, 1]. False for a wheel without slots.
    bool random(float r);
    bool random();
    void updateTimeLeft();
    void updateWheelChance();
    void callBackBuyTicket(bool isSucess);
    engine::Routine delayAction(float pSec, std::function<void()> onAction);
    /// Wraps each configured slot at the player's wheel level and shows them on the wheel.
    void buildSlots();
    /// Today's gold price: the day's entry of `configWheelGold`, its last one past its end.
    int goldPrice();

    void OnVxEvent(GameDatabasePropertyChanged<int> e) override;
    void OnVxEvent(EventTimer e) override;

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void notEnough(BaseItemGame* item);
    /// The gold spins of the day, the experience and its bar.
    void refreshCounts();
    bool started_ = false;
};

/// Registers the wheel, its slots and its manager with the content reader (once).
void registerWheelTypes();

}  // namespace VexaEngine::Space
