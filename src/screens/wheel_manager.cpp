/*
 * Runs the lucky wheel: paying for a spin, drawing the slot, turning the wheel and crediting the
 * prize. Paid, free and ad spins all meet in `WheelManager::startRoll`, which draws the winning
 * index before anything moves and gives it to `SpinWheel`, so the turn only displays a settled
 * result. When the wheel stops, its `onStopRoll` event brings control back to the manager, which
 * waits briefly, credits the slot's item, saves and announces the reward. `isRolling` spans this
 * whole stretch and blocks further spins, so `cacheResult` stays unchanged until the prize is
 * paid.
 */
#include "screens/wheel_manager.h"

#include <cmath>

#include "app/game_manager.h"
#include "core/string_utils.h"
#include "engine/serial/codec.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/random.h"
#include "screens/box_show_reward.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {

using Record = GameDataBaseInstance;

// Null while there is no GameManager, so callers test the result before touching the record.
Record* record() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->Database() : nullptr;
}

void save() {
    if (GameManager* game = GameManager::InstanceRaw()) game->SaveGame();
}

// The returned pointer is built on an empty owner: it points at the sprite but neither counts
// references nor deletes it. Items without a sprite as category icon fall back to their own
// picture.
std::shared_ptr<engine::Sprite> categoryPicture(const BaseItemGame* item) {
    if (!item) return nullptr;
    // Category icons belong to the loaded content, which outlives every widget showing them.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(item->CateGoryIcon()))
        return std::shared_ptr<engine::Sprite>(std::shared_ptr<void>{}, sprite);
    return itemPicture(item);
}

// Same non-owning pointer as in `categoryPicture`, here for the shop icon.
std::shared_ptr<engine::Sprite> shopPicture(const BaseItemGame* item) {
    if (item)
        if (auto* sprite = dynamic_cast<engine::Sprite*>(item->iconShop.get()))
            return std::shared_ptr<engine::Sprite>(std::shared_ptr<void>{}, sprite);
    return itemPicture(item);
}

void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// Gives null when the button is unset or has no child of that name.
engine::SceneObject* child(const engine::Ref<engine::UIButton>& button, const char* name) {
    if (!button) return nullptr;
    engine::Transform* t = button->transform().find(name);
    return t ? &t->sceneObject() : nullptr;
}

}  // namespace

// ---- slots --------------------------------------------------------------------------------------------

void ItemWheel::showEntry(const ItemWheelInfoConfig& entry, bool dotted) {
    if (icon) icon->sprite2D = categoryPicture(entry.item.get());
    if (quantity)
        quantity->setText(
            "X " + (dotted ? StringUtils::addDotMoney(entry.Quantity()) : std::to_string(entry.Quantity())));
}

void ItemWheel::Data(WheelSlot value) {
    _data = std::move(value);
    if (!_data || _data->infos.empty()) return;
    // The range excludes its upper end, so the result is a valid index. `buildSlots` puts one
    // entry into each slot, so for its slots this is always the first.
    const ItemWheelInfoConfig& entry = _data->infos[static_cast<std::size_t>(
        engine::Random::range(0, static_cast<int>(_data->infos.size())))];
    showEntry(entry, true);
    if (iconShop) iconShop->sprite2D = shopPicture(entry.item.get());
    if (rate) {
        std::string text = std::to_string(entry.percent);
        // "2.500000" reads as "2.5".
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        rate->setText(text + "%");
    }
}

void ItemWheel::random() {
    // A fixed slot keeps its entry; without this test a later shuffle would replace what `fixItem`
    // chose.
    if (isFixed || !_data || _data->infos.empty()) return;
    showEntry(_data->infos[static_cast<std::size_t>(
                  engine::Random::range(0, static_cast<int>(_data->infos.size())))],
              true);
}

void ItemWheel::fixItem(int index) {
    // Set before the index is checked, so even an index out of range stops later shuffling while
    // leaving the display as it is.
    isFixed = true;
    if (!_data || index < 0 || index >= static_cast<int>(_data->infos.size())) return;
    const ItemWheelInfoConfig& entry = _data->infos[static_cast<std::size_t>(index)];
    showEntry(entry, false);
    if (iconShop) iconShop->sprite2D = shopPicture(entry.item.get());
}

// ---- the wheel ----------------------------------------------------------------------------------------

void SpinWheel::resortItem() {
    anglePerItem = angleFor(_infos ? _infos->Count() : 0);
    for (auto& r : items) {
        ItemWheel* item = r.get();
        if (!item || !item->Using()) continue;
        // Slot 0 sits half a step to one side of the top and slot 1 half a step to the other. With
        // a step of 45 degrees they stand at 22.5 and -22.5. The same angle turns the row, so it
        // faces outwards.
        const float degrees = anglePerItem * (0.5f - static_cast<float>(item->Index()));
        const float rad = degrees * 3.14159265f / 180.0f;
        item->transform().setLocalPosition({-std::sin(rad) * radius, std::cos(rad) * radius, 0});
        item->transform().setLocalEulerAngles({0, 0, degrees});
    }
}

void SpinWheel::startRoll() {
    anglePerItem = angleFor(_infos ? _infos->Count() : 0);
    randomTime = engine::Random::range(randomCountWheelRange.x, randomCountWheelRange.y);
    // The drawn time counts per turn: 2 seconds and 4 turns make a spin of 8 seconds.
    const float time =
        engine::Random::range(randomTimeWheel.x, randomTimeWheel.y) * static_cast<float>(randomTime);
    // Cancels the slot's own angle from `resortItem`, so the winner ends at the top. With a step
    // of 45, slot 1 stands at -22.5 and the target is 45 - 22.5 = 22.5 plus the turns.
    // `itemNumber` must be set before this call.
    const float target = anglePerItem * static_cast<float>(itemNumber) +
                         static_cast<float>(randomTime) * 360.0f - anglePerItem * 0.5f;
    // Kept for `onDisable`, which may have to finish the spin without the routine.
    target_ = target;
    startRoutine(SpinTheWheel(time, target));
}

void SpinWheel::onDisable() {
    BaseBox::onDisable();
    // A spin cut short by disabling is completed at once: the wheel jumps to its target and the
    // stop is reported. Without the report the manager would stay in `isRolling` and the prize
    // would not be paid.
    if (!spinning) return;
    transform().setLocalEulerAngles({0, 0, target_});
    spinning = false;
    onStopRoll.invoke();
}

engine::Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
    spinning = true;
    float timer = 0;
    const float startAngle = transform().localEulerAngles().z;
    // Measured from the present angle, because the wheel still stands where the last spin left it.
    // The end angle is thus the target itself, whatever the start.
    const float distance = maxAngle - startAngle;
    const engine::AnimationCurve* curve =
        animationCurves.empty() ? nullptr
                                : &animationCurves[static_cast<std::size_t>(
                                      engine::Random::range(0, static_cast<int>(animationCurves.size())))];
    // A time of zero skips the loop, and with it the division by `time`.
    while (timer < time) {
        const float t = timer / time;
        transform().setLocalEulerAngles({0, 0, startAngle + distance * (curve ? curve->evaluate(t) : t)});
        timer += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    // The last frame rarely hits the end exactly, and a curve need not end at 1, so the final
    // angle is set outright.
    transform().setLocalEulerAngles({0, 0, startAngle + distance});
    spinning = false;
    onStopRoll.invoke();
}

// ---- the manager --------------------------------------------------------------------------------------

void WheelManager::start() {
    // A label assigned in the scene wins; otherwise the one on the free button's "time" child is
    // used.
    if (!cacheTextFreeCountDown)
        if (engine::SceneObject* time = child(btnFree, "time"))
            cacheTextFreeCountDown = time->getComponent<engine::UILabel>();
    if (labelPrice) labelPrice->setText(std::to_string(priceTicket));
    if (labelTicketGet) labelTicketGet->setText(std::to_string(quantityTicketCanGet));
    if (iconprice && itemExchangeTicket) iconprice->sprite2D = categoryPicture(itemExchangeTicket.get());
    if (parallax) parallax->onStopRoll.addListener([this] { onStopRoll(); });
    buildSlots();
    // From here on a level change rebuilds the slots. Before that it is not needed, as
    // `buildSlots` above reads the current level itself.
    started_ = true;
}

void WheelManager::buildSlots() {
    GameDatabase* db = GameDatabase::Instance();
    Record* r = record();
    if (!db) return;
    cacheInfos.clear();
    auto list = std::make_shared<SpinWheel::List>();
    for (const ItemWheelInfoConfig& config : db->itemWheelConfig) {
        auto slot = std::make_shared<BaseItemGameInstancedArray>();
        // Each slot holds its own copy of the config, so setting the level changes the copy and
        // not the database. Slots follow the config order, which keeps an index drawn before a
        // rebuild pointing at the same config entry.
        slot->infos.push_back(config);
        slot->infos.back().CurrentLevel(r ? r->currentLevelWheel : 0);
        cacheInfos.push_back(slot);
        list->Add(slot);
    }
    if (parallax) parallax->DataSource(list);
}

void WheelManager::onEnable() {
    updateTimeLeft();
    updateWheelChance();
    Tools::VxEventManager::AddListener<GameDatabasePropertyChanged<int>>(this);
    Tools::VxEventManager::AddListener<EventTimer>(this);
}

void WheelManager::onDisable() {
    Tools::VxEventManager::RemoveListener<GameDatabasePropertyChanged<int>>(this);
    Tools::VxEventManager::RemoveListener<EventTimer>(this);
}

int WheelManager::goldPrice() {
    GameDatabase* db = GameDatabase::Instance();
    Record* r = record();
    if (!db || !r || db->configWheelGold.empty()) return 0;
    const auto& prices = db->configWheelGold;
    // The price depends on the gold spins already made today. With three prices, counts 0, 1 and 2
    // take them in turn and any higher count stays at the last. The clamp to 0 matters because a
    // negative count would turn into a huge index.
    const std::size_t day = static_cast<std::size_t>(std::max(0, r->CurrentWheelToday()));
    return prices[std::min(day, prices.size() - 1)];
}

void WheelManager::refreshCounts() {
    Record* r = record();
    GameDatabase* db = GameDatabase::Instance();
    if (!r || !db) return;
    // The 10 shown here is the same daily limit that `updateWheelChance` and `askForWheel` test;
    // the three must change together.
    if (limit) limit->setText(std::to_string(r->CurrentWheelToday()) + "/10");
    const auto& needs = db->wheelLevelExp;
    // `wheelLevelExp` is read at the level after the current one. At level 2 with 3 points and a
    // need of 12 at index 3, the text is "3/12" and the bar 0.25. A need of 0 shows a full bar
    // instead of dividing by it.
    const std::size_t next = static_cast<std::size_t>(std::max(0, r->currentLevelWheel)) + 1;
    if (next < needs.size()) {
        if (exp) exp->setText(std::to_string(r->currentExpWheel) + "/" + std::to_string(needs[next]));
        if (expprocess)
            expprocess->setFillAmount(needs[next] > 0 ? static_cast<float>(r->currentExpWheel) /
                                                            static_cast<float>(needs[next])
                                                      : 1.0f);
    } else {
        // The last level has no next need: the bar stays full.
        if (exp) exp->setText(std::to_string(r->currentExpWheel));
        if (expprocess) expprocess->setFillAmount(1);
    }
}

void WheelManager::updateWheelChance() {
    Record* r = record();
    if (!r) return;
    refreshCounts();
    const int today = r->CurrentWheelToday();
    // Levels are stored from 0 and shown from 1.
    if (level) level->setText(std::to_string(r->currentLevelWheel + 1));
    setActive(layerTicket, false);
    setActive(layerGold, false);
    // This switches the roll button on without asking whether the wheel turns, so `startRoll` has
    // to disable it after calling here.
    if (btnRoll) btnRoll->setIsEnabled(true);
    const int tickets = itemExchange ? r->getComonItem(itemExchange.get())->Quantity() : 0;
    // Tickets are spent before gold, so having one shows the ticket side. It also appears with 0
    // tickets once the daily gold spins are used up, since only a ticket can pay then.
    if (tickets > 0 || today >= 10) {
        setActive(layerTicket, true);
        if (countTicket) countTicket->setText(std::to_string(tickets));
    } else {
        setActive(layerGold, true);
        if (countGoldRequire) countGoldRequire->setText(std::to_string(goldPrice()));
    }
}

void WheelManager::notEnough(BaseItemGame* item) {
    HUDLayer* hud = HUDLayer::Instance();
    if (!hud || !item) return;
    // The types are registered before the enum name is looked up. The resulting text is captured
    // by value, because the dialog runs the callback after this method has returned.
    VexaEngine::Tools::registerContentTypes();
    const std::string category = engine::serial::enumName(item->categoryItem);
    auto openShop = [category] {
        if (ShopManager* shop = ShopManager::Instance()) shop->showBoxShop(category);
        if (HUDLayer* h = HUDLayer::Instance())
            if (h->boxDialog) h->boxDialog->close();
    };
    hud->showDialogNotEnoughMoney(item->displayNameItem.Value(), openShop, nullptr, true);
}

void WheelManager::askForWheel() {
    Record* r = record();
    // The payment below is taken before `startRoll`, so whatever would stop the spin there has to
    // be ruled out first. An empty slot list is one such case.
    if (!r || isRolling || cacheInfos.empty()) return;
    auto tickets = itemExchange ? r->getComonItem(itemExchange.get()) : nullptr;
    const int today = r->CurrentWheelToday();
    if (tickets && tickets->Quantity() > 0) {
        tickets->Quantity(tickets->Quantity() - 1);
        startRoll();
        r->CurrentExpWheel(r->CurrentExpWheel() + 1);
    } else if (today >= 10) {
        notEnough(itemExchange.get());
    } else {
        auto coins = r->getComonItem("Coin");
        // Read before the daily count goes up, because `goldPrice` depends on that count. Only
        // this branch raises it; ticket spins leave the limit alone.
        const int price = goldPrice();
        if (coins->Quantity() >= price) {
            coins->Quantity(coins->Quantity() - price);
            r->CurrentWheelToday(today + 1);
            startRoll();
            r->CurrentExpWheel(r->CurrentExpWheel() + 1);
        } else {
            notEnough(coins->item.get());
        }
    }
    // The experience point is added after `startRoll` has refreshed the display, so the counts are
    // written once more.
    refreshCounts();
}

void WheelManager::startRollFree() {
    Record* r = record();
    GameManager* game = GameManager::InstanceRaw();
    GameDatabase* db = GameDatabase::Instance();
    if (!r || !game || !db || isRolling || cacheInfos.empty()) return;
    // The waiting time starts with the spin, not with the prize. `updateTimeLeft` finds this timer
    // again by its key.
    auto free = std::make_shared<TimeCountDown>();
    free->key = "WheelFree";
    free->lastimeWheelFree = engine::DateTime::now();
    free->length = db->timeWheelFree;
    game->addTimer(free);
    r->CurrentExpWheel(r->CurrentExpWheel() + 1);
    startRoll();
    // Comes last so that it finds the new timer and can show the countdown at once.
    updateTimeLeft();
}

void WheelManager::watch() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game || isRolling || !itemWatchExchange || itemWatchExchange->categoryItem != CategoryItem::WATCH)
        return;
    // The ad reports back later, when the manager may be gone, hidden or already rolling. The
    // callback therefore holds a Ref and checks all of this again before it spins.
    engine::Ref<WheelManager> self(this);
    game->showRewardAds(
        itemWatchExchange->itemID,
        [self](ResultStatusAds result) {
            if (self && result == ResultStatusAds::Success && !self->isRolling &&
                self->sceneObject().activeInHierarchy())
                self->startRoll();
        },
        PositionADS::Luckywheel);
}

void WheelManager::startRoll() {
    Record* r = record();
    // The draw comes first, so with no slots nothing is counted and no event is sent.
    if (!r || !random()) return;
    r->getCollectionInfo(true)->spinTime += 1;
    r->getCollectionInfo(false)->spinTime += 1;
    // Sent after both spin counters are raised, so listeners that look at them see the new values.
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
    updateWheelChance();
    if (btnRoll) btnRoll->setIsEnabled(false);
    if (btnFree) btnFree->setIsEnabled(false);
    if (parallax) {
        // `SpinWheel::startRoll` computes its target from this index, so it has to be set first.
        parallax->itemNumber = cacheResult;
        parallax->startRoll();
    }
    isRolling = true;
}

bool WheelManager::random() {
    return random(engine::Random::value());
}

// Walks from the last slot down, lowering `a` from the total to each slot's lower bound. With
// weights 50, 30 and 20 a draw of 0.85 gives 85; the last slot's bound is 80, so index 2 wins. A
// draw of 0.5 gives 50, which is not above slot 1's bound of 50, and falls to slot 0.
bool WheelManager::random(float r) {
    if (cacheInfos.empty()) return false;
    // Weights need not sum to 100: the draw is against their total, so every draw lands on a slot.
    float total = 0;
    for (const WheelSlot& slot : cacheInfos)
        if (slot && !slot->infos.empty()) total += std::max(0.0f, slot->infos.front().percent);
    const float at = r * total;
    float a = total;
    // Slot 0 is also the result when no bound is passed, as with a draw of exactly 0 or when all
    // weights are 0.
    cacheResult = 0;
    for (int i = static_cast<int>(cacheInfos.size()) - 1; i >= 0; --i) {
        const WheelSlot& slot = cacheInfos[static_cast<std::size_t>(i)];
        if (!slot || slot->infos.empty()) continue;
        // Negative weights count as 0 here just as in the total; otherwise the bounds would not
        // match it.
        a -= std::max(0.0f, slot->infos.front().percent);
        if (at > a) {
            cacheResult = i;
            break;
        }
    }
    return true;
}

void WheelManager::onStopRoll() {
    engine::Ref<WheelManager> self(this);
    // The wait runs on the whole-run manager: a box closed meanwhile still gets its prize.
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    game->startRoutine(delayAction(0.3f, [self] {
        if (!self) return;
        WheelManager& m = *self;
        // Cleared before the refresh, because `updateTimeLeft` keeps the free button disabled
        // while this is set.
        m.isRolling = false;
        m.updateWheelChance();
        m.updateTimeLeft();
        if (TopLayer* top = TopLayer::Instance())
            if (top->boxReward) top->boxReward->show();
        Record* r = record();
        if (!r || m.cacheResult < 0 || m.cacheResult >= static_cast<int>(m.cacheInfos.size())) return;
        const WheelSlot& slot = m.cacheInfos[static_cast<std::size_t>(m.cacheResult)];
        if (!slot || slot->infos.empty() || !slot->infos.front().item) return;
        const ItemWheelInfoConfig& entry = slot->infos.front();
        auto have = r->getComonItem(entry.item.get());
        // The amount comes from the slot's own entry, which carries the wheel level set in
        // `buildSlots`.
        have->Quantity(have->Quantity() + entry.Quantity());
        if (auto* package = dynamic_cast<ItemPackage*>(entry.item.get())) package->cacheExtra.reset();
        // The spin's cost and its prize are written together, so a quit mid-spin costs nothing.
        save();
        Tools::VxEventManager::TriggerEvent(
            RewardEvent(std::make_shared<BaseItemGameInstanced>(entry.item.get(), entry.Quantity())));
    }));
}

void WheelManager::updateTimeLeft() {
    Record* r = record();
    if (!r) return;
    std::shared_ptr<TimeCountDown> free = GameDataBaseSupport::getTimer(r->timers, "WheelFree");
    const engine::DateTime now = engine::DateTime::now();
    // With a length of 3600 and 600 seconds gone, 3000 remain and the button shows the countdown.
    // No timer counts as 0, which means the free spin is ready.
    const double remaining = free ? free->length - now.secondsSince(free->lastimeWheelFree) : 0;
    engine::SceneObject* label = child(btnFree, "Label");
    engine::SceneObject* time = child(btnFree, "time");
    const bool waiting = remaining > 0;
    if (btnFree) btnFree->setIsEnabled(!waiting && !isRolling);
    if (label) label->setActive(!waiting);
    if (time) time->setActive(waiting);
    if (waiting && cacheTextFreeCountDown)
        cacheTextFreeCountDown->setText(GameManager::formatSpan(remaining));
    if (free && cacheTextFreeCountDown) {
        auto& labels = free->LabelTimer();
        // This method runs many times for the same timer, so the label is looked up first and
        // listed only once.
        if (std::find(labels.begin(), labels.end(), cacheTextFreeCountDown) == labels.end())
            labels.push_back(cacheTextFreeCountDown);
    }
}

void WheelManager::buyTicket() {
    Record* r = record();
    if (!r || !itemExchangeTicket) return;
    // Two items are involved: `itemExchangeTicket` is the currency paid here, and `itemExchange`
    // is the ticket received in `callBackBuyTicket`.
    auto currency = r->getComonItem(itemExchangeTicket.get());
    if (currency->Quantity() >= priceTicket) {
        currency->Quantity(currency->Quantity() - priceTicket);
        callBackBuyTicket(true);
    } else {
        notEnough(itemExchangeTicket.get());
    }
}

void WheelManager::callBackBuyTicket(bool isSucess) {
    Record* r = record();
    if (!isSucess || !r) return;
    setActive(effectBuyTicket, true);
    if (itemExchange) {
        auto tickets = r->getComonItem(itemExchange.get());
        tickets->Quantity(tickets->Quantity() + quantityTicketCanGet);
    }
    save();
    // A refresh during a spin would enable the roll button again. The one after the stop shows the
    // new ticket count then.
    if (!isRolling) updateWheelChance();
}

// Both parameters are taken by value: the routine goes on after the caller has returned, so a
// reference could dangle.
engine::Routine WheelManager::delayAction(float pSec, std::function<void()> onAction) {
    co_await engine::waitSeconds(pSec);
    if (onAction) onAction();
}

void WheelManager::OnVxEvent(GameDatabasePropertyChanged<int> e) {
    // Prize amounts depend on the wheel level, so only this property calls for new slots; other
    // integer properties are ignored.
    if (e.nameProperty != "CurrentLevelWheel") return;
    setActive(effectBuyTicket, true);
    if (started_) buildSlots();
}

void WheelManager::OnVxEvent(EventTimer e) {
    // When the wait ends the free button returns. If the wheel is turning just then it stays
    // disabled, and the refresh after the stop enables it.
    if (e.state == TimerState::Complete && e.key == "WheelFree") updateTimeLeft();
}

void registerWheelTypes() {
    // Runs its body once, on the first call. The cast on `random` below selects the form without
    // arguments.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<ItemWheel>(S + "ItemWheel")
            .field("icon", &ItemWheel::icon)
            .field("iconShop", &ItemWheel::iconShop)
            .field("quantity", &ItemWheel::quantity)
            .field("rate", &ItemWheel::rate)
            .field("isFixed", &ItemWheel::isFixed)
            .method("begin", &ItemWheel::begin)
            .method("random", static_cast<void (ItemWheel::*)()>(&ItemWheel::random))
            .method("fixItem", &ItemWheel::fixItem);
        define<SpinWheel>(S + "SpinWheel")
            .field("attachMent", &SpinWheel::attachMent)
            .field("templateItem", &SpinWheel::templateItem)
            .field("animationCurves", &SpinWheel::animationCurves)
            .field("randomCountWheelRange", &SpinWheel::randomCountWheelRange)
            .field("randomTimeWheel", &SpinWheel::randomTimeWheel)
            .field("radius", &SpinWheel::radius);
        define<WheelManager>(S + "WheelManager")
            .field("parallax", &WheelManager::parallax)
            .field("itemExchange", &WheelManager::itemExchange)
            .field("itemWatchExchange", &WheelManager::itemWatchExchange)
            .field("btnRoll", &WheelManager::btnRoll)
            .field("btnFree", &WheelManager::btnFree)
            .field("level", &WheelManager::level)
            .field("exp", &WheelManager::exp)
            .field("limit", &WheelManager::limit)
            .field("countTicket", &WheelManager::countTicket)
            .field("countGoldRequire", &WheelManager::countGoldRequire)
            .field("expprocess", &WheelManager::expprocess)
            .field("itemExchangeTicket", &WheelManager::itemExchangeTicket)
            .field("priceTicket", &WheelManager::priceTicket)
            .field("quantityTicketCanGet", &WheelManager::quantityTicketCanGet)
            .field("iconprice", &WheelManager::iconprice)
            .field("labelPrice", &WheelManager::labelPrice)
            .field("labelTicketGet", &WheelManager::labelTicketGet)
            .field("layerTicket", &WheelManager::layerTicket)
            .field("layerGold", &WheelManager::layerGold)
            .field("effectBuyTicket", &WheelManager::effectBuyTicket)
            .field("cacheTextFreeCountDown", &WheelManager::cacheTextFreeCountDown)
            .method("askForWheel", &WheelManager::askForWheel)
            .method("startRollFree", &WheelManager::startRollFree)
            .method("watch", &WheelManager::watch)
            .method("buyTicket", &WheelManager::buyTicket);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
