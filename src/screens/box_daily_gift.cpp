/*
 * Runs the daily claims from the time check to the saved result. Enabling the box either fills it
 * at once or starts timeCheck, which calls askTime until an answer sets the time or the tries run
 * out, and then calls reload. The player's progress module decides everything shown: reload
 * derives the row states and live buttons from it. Both claims meet in takeDay, which hands out
 * the gift, records the day, saves and reloads. No claim goes through before a network time has
 * arrived.
 */
#include "screens/box_daily_gift.h"

#include <nlohmann/json.hpp>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "core/string_utils.h"
#include "core/time_extension.h"
#include "engine/serial/codec.h"
#include "presentation/ui/ui_element.h"
#include "screens/box_show_reward.h"
#include "screens/button_look.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
void addToInventory(BaseItemGame* item, int quantity) {
    GameManager* game = GameManager::InstanceRaw();
    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    if (!record || !item) return;
    auto entry = record->getComonItem(item->itemID);
    entry->Quantity(entry->Quantity() + quantity);
}

UI::DailyGiftModule* progress() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->dailyGiftModule.get() : nullptr;
}
}  // namespace

// ---- rows
// --------------------------------------------------------------------------------------------------

void ItemDailyGift::Index(int value) {
    // The index wraps around the backgrounds: with two of them, row 5 gets 5 % 2 = 1. The empty
    // test also keeps the modulo from dividing by zero.
    index = value;
    if (box && !frameIndex.empty())
        box->sprite2D = frameIndex[static_cast<std::size_t>(value) % frameIndex.size()];
}

void ItemDailyGift::Data(std::shared_ptr<ItemDailyGiftInfo> value) {
    _data = std::move(value);
    const ItemDailyGiftInfo* g = _data.get();
    if (!g) return;
    if (iconItem) iconItem->sprite2D = itemPicture(g->mainData.item.get());
    if (quantity) quantity->setText("+" + std::to_string(g->mainData.quantity));
    if (time) time->setText(std::to_string(g->day));
    if (iconRecieve) iconRecieve->setActive(g->status == 1);
    if (block) block->setActive(g->status == 1);
    if (now) now->setActive(g->isNext && g->status == 0);
}

// ---- the box
// -----------------------------------------------------------------------------------------------

UIElement* BoxDailyGift::element() const {
    return getComponent<UIElement>();
}

int BoxDailyGift::today() const {
    return dayOfYear(time);
}

void BoxDailyGift::onEnable() {
    if (!databse)
        if (GameDatabase* db = GameDatabase::Instance()) databse = db->databaseDailyGift;
    // On this path no time is asked for, so until some earlier check has set timeKnown_ both
    // buttons are passed as not live.
    if (firstTime) {
        reload();
    } else {
        // The sign has to be up before timeCheck starts, because its loop takes a lowered sign as
        // a cancelled wait and closes the box.
        if (TopLayer* top = TopLayer::Instance())
            if (engine::SceneObject* sign = top->LoadingAds()) sign->setActive(true);
        timeCountCheck = 0;
        checking_ = true;
        startRoutine(timeCheck());
    }
    firstTime = false;
}

void BoxDailyGift::onDisable() {
    BaseBoxSingleton::onDisable();
    if (!checking_) return;
    // The check dies with the box: its sign goes with it, and a late answer is not taken.
    checking_ = false;
    // The new run number makes askTime's callback drop an answer still on its way. That callback
    // then never clears asking_, so it is cleared here; otherwise the next check could not ask.
    ++checkRun_;
    asking_ = false;
    if (TopLayer* top = TopLayer::InstanceRaw())
        if (engine::SceneObject* sign = top->LoadingAds()) sign->setActive(false);
}

engine::Routine BoxDailyGift::timeCheck() {
    for (;;) {
        TopLayer* top = TopLayer::InstanceRaw();
        engine::SceneObject* sign = top ? top->LoadingAds() : nullptr;
        if (!sign || !sign->activeSelf()) {
            if (UIElement* box = element()) box->close();
            co_await engine::nextFrame();
        }
        bool connected = false;
        if (GameManager* game = GameManager::InstanceRaw())
            co_await game->checkInternetConnection([&connected](bool ok) { connected = ok; });
        if (connected) askTime();
        // The counter starts at 0 and grows after each one-second wait, so it first exceeds 10 on
        // the twelfth pass. After giving up, reload works with whatever time was known before.
        if (isGetTime || timeCountCheck > 10) {
            timeCountCheck = 0;
            checking_ = false;
            ++checkRun_;
            asking_ = false;
            reload();
            if (TopLayer* t = TopLayer::InstanceRaw())
                if (engine::SceneObject* s = t->LoadingAds()) s->setActive(false);
            co_return;
        }
        co_await engine::waitSeconds(1);
        ++timeCountCheck;
    }
}

void BoxDailyGift::askTime() {
    // One request at a time: a slow server is not asked again until it has answered.
    if (asking_) return;
    asking_ = true;
    // The run number is kept by value to compare when the answer comes. An outdated answer must
    // return before it touches asking_, which may by then belong to a newer request.
    const std::uint64_t run = checkRun_;
    engine::Ref<BoxDailyGift> self(this);
    startRoutine(TimeExtension::GetNetTime([self, run](std::string reply, std::string error) {
        if (!self || self->checkRun_ != run) return;
        self->asking_ = false;
        // A failed request leaves time and timeKnown_ alone, so a day learned earlier still counts
        // for claims.
        if (!error.empty()) {
            self->isGetTime = false;
            return;
        }
        // With exceptions turned off, malformed text gives a discarded value that is not an
        // object, and so ends in the same failure branch as a missing "data". The key is tested
        // with contains first because operator[] on a const object requires it to exist.
        const nlohmann::json j = nlohmann::json::parse(reply, nullptr, false);
        const auto data = j.is_object() ? j.find("data") : j.end();
        if (data == j.end() || !data->is_object() || !data->contains("timestamp") ||
            !(*data)["timestamp"].is_number()) {
            self->isGetTime = false;
            return;
        }
        self->time = TimeExtension::UnixTimeStampToDateTime((*data)["timestamp"].get<double>()).toLocalTime();
        self->isGetTime = true;
        self->timeKnown_ = true;
    }));
}

ItemDailyGiftInfo* BoxDailyGift::giftFor(bool otherMadeToday) {
    UI::DailyGiftModule* p = progress();
    if (!p || !databse) return nullptr;
    // With currentDay 3, the day's first claim takes index 4 and moves currentDay to 4; the second
    // claim then finds index 4 again through currentDay itself.
    const int at = otherMadeToday ? p->currentDay : p->currentDay + 1;
    if (at < 0 || at >= static_cast<int>(databse->item.size())) return nullptr;
    return &databse->item[static_cast<std::size_t>(at)];
}

void BoxDailyGift::reload() {
    UI::DailyGiftModule* p = progress();
    if (!p || !databse) return;
    const int day = today();
    const bool normalToday = p->lastDate == day, adsToday = p->lastDateAds == day;
    // Without a known day, or past the calendar's end, there is nothing to claim.
    setButtonLive(btn1.get(), !normalToday && timeKnown_ && giftFor(adsToday));
    setButtonLive(btn2.get(), !adsToday && timeKnown_ && giftFor(normalToday));
    // The entries own nothing and point at elements of databse->item, so that vector must not be
    // resized while rows still hold them.
    auto list = std::make_shared<List>();
    for (std::size_t a = 0; a < databse->item.size(); ++a) {
        ItemDailyGiftInfo& g = databse->item[a];
        const int i = static_cast<int>(a);
        g.isNext = false;
        // With currentDay 2, rows 0 to 2 are marked as taken and row 3 is next. After either claim
        // today no row is flagged as next until the day changes.
        if (i > p->currentDay) {
            g.status = 0;
            if (i == p->currentDay + 1 && !normalToday && !adsToday) g.isNext = true;
        } else {
            g.status = 1;
        }
        // The calendar outlives the box: the list only points into it.
        list->Add(std::shared_ptr<ItemDailyGiftInfo>(std::shared_ptr<void>{}, &g));
    }
    DataSource(list);
}

void BoxDailyGift::give(ItemDailyGiftInfo& gift) {
    BaseItemGame* item = gift.mainData.item.get();
    if (!item) return;
    // A package claimed this way is not stored itself: it is opened once per unit of quantity, and
    // each drawn item goes to the inventory.
    if (gift.isExtractWhenClaim) {
        auto* package = dynamic_cast<ItemPackage*>(item);
        for (int n = 0; package && n < gift.mainData.quantity; ++n)
            for (BaseItemGameInstanced& drawn : package->ExtractHere(true))
                addToInventory(drawn.item.get(), drawn.Quantity());
        return;
    }
    addToInventory(item, gift.mainData.quantity);
    if (auto* extract = dynamic_cast<IExtractItem*>(item)) extract->disableExtracItem();
}

void BoxDailyGift::showReward(const BaseItemGameInstanced& reward) {
    if (TopLayer* top = TopLayer::Instance())
        if (top->boxReward) top->boxReward->show();
    // The event gets its own shared copy, since takeDay passes a temporary that is gone after the
    // call.
    Tools::VxEventManager::TriggerEvent(RewardEvent{std::make_shared<BaseItemGameInstanced>(reward)});
}

void BoxDailyGift::claim() {
    takeDay(false);
}

void BoxDailyGift::takeDay(bool byAdvert) {
    UI::DailyGiftModule* p = progress();
    if (!p || !timeKnown_) return;
    const int day = today();
    // A reference, so that the assignment further down writes the day back into the progress
    // module for the right kind of claim.
    int& own = byAdvert ? p->lastDateAds : p->lastDate;
    if (own == day) return;
    // The second claim of a day repeats the first one's gift; the first takes the next day.
    const bool otherToday = (byAdvert ? p->lastDate : p->lastDateAds) == day;
    ItemDailyGiftInfo* gift = giftFor(otherToday);
    if (!gift) return;
    if (!byAdvert)
        if (auto* sound = Audio::SoundManager::InstanceRaw())
            sound->PlaySound(sfxClaim.groupName, engine::Vector3{});
    gift->status = 1;
    give(*gift);
    showReward(BaseItemGameInstanced(gift->mainData.item.get(), gift->mainData.quantity));
    own = day;
    // Only the first claim of a day advances the calendar. The gift was looked up before this
    // step, as giftFor would otherwise point one day too far.
    if (!otherToday) ++p->currentDay;
    // Saved only after the inventory, the claim day and currentDay have changed, so one save can
    // cover the whole claim.
    if (GameManager* game = GameManager::InstanceRaw()) game->SaveGame();
    reload();
}

void BoxDailyGift::claimX2() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    engine::Ref<BoxDailyGift> self(this);
    game->showRewardAds(
        watchItem ? watchItem->itemID : "",
        [self](ResultStatusAds result) {
            if (self) self->resultClaimX2(result);
        },
        PositionADS::DaiLy);
}

void BoxDailyGift::resultClaimX2(ResultStatusAds result) {
    // takeDay checks the day again when the advert ends, so a second success on the same day gives
    // nothing.
    if (result == ResultStatusAds::Success) takeDay(true);
}

void registerBoxDailyGiftTypes() {
    // The static's initializer runs on the first call only, so later calls register nothing twice.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        define<ItemDailyGift>(S + "ItemDailyGift")
            .field("frameIndex", &ItemDailyGift::frameIndex)
            .field("box", &ItemDailyGift::box)
            .field("iconItem", &ItemDailyGift::iconItem)
            .field("quantity", &ItemDailyGift::quantity)
            .field("time", &ItemDailyGift::time)
            .field("iconRecieve", &ItemDailyGift::iconRecieve)
            .field("block", &ItemDailyGift::block)
            .field("now", &ItemDailyGift::now);
        define<BoxDailyGift>(S + "BoxDailyGift")
            .field("attachMent", &BoxDailyGift::attachMent)
            .field("templateItem", &BoxDailyGift::templateItem)
            .field("btn1", &BoxDailyGift::btn1)
            .field("btn2", &BoxDailyGift::btn2)
            .field("watchItem", &BoxDailyGift::watchItem)
            .field("databse", &BoxDailyGift::databse)
            .field("sfxClaim", &BoxDailyGift::sfxClaim)
            .field("firstTime", &BoxDailyGift::firstTime)
            .field("isGetTime", &BoxDailyGift::isGetTime)
            .method("claim", &BoxDailyGift::claim)
            .method("claimX2", &BoxDailyGift::claimX2)
            .method("reload", &BoxDailyGift::reload);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
