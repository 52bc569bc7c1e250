/*
 * Turns seconds of online play into gifts: the box compares the gathered time with each gift of an
 * ordered list, and `calimedIndex`, the index of the last claimed gift, is the progress that box
 * and icon both read. Opening the box lists the gifts, and each late update then claims those that
 * are due. A claim runs from the box to the gift's row, through its animation to the inventory,
 * and back by a callback that lists again and saves once no claim is still playing. The icon works
 * out its dot or countdown from the same index and keeps one timer in the player's record.
 */
#include "screens/box_gift_online.h"

#include <algorithm>

#include "app/game_manager.h"
#include "core/asset_loader_manager.h"
#include "core/string_utils.h"
#include "engine/serial/codec.h"
#include "screens/box_show_reward.h"

namespace VexaEngine::Space {

namespace {
// Null while there is no game manager, so callers test the result before reading the index or the
// time.
UI::GiftOnlineModule* progress() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->giftOnlineModule.get() : nullptr;
}

GiftOnlineDataBase* defaultList() {
    GameDatabase* db = GameDatabase::Instance();
    return db ? db->databaseGiftOnline.get() : nullptr;
}

// Having no loader counts as loaded; otherwise the "Main" job must have reached 1, its full share.
bool mainLoaded() {
    auto* loader = Tools::AssetLoaderManager::InstanceRaw();
    return !loader || loader->getPercentJob("Main") >= 1;
}

// Adds to the amount already held: 5 owned and a gift of 3 leave 8. Without a record or an item
// nothing is given.
void giveGift(const ItemGiftOnlineInfo& gift) {
    GameManager* game = GameManager::InstanceRaw();
    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    if (!record || !gift.mainData.item) return;
    auto entry = record->getComonItem(gift.mainData.item->itemID);
    entry->Quantity(entry->Quantity() + gift.mainData.quantity);
}

// The pointer is built on an empty owner, so it refers to the sprite without keeping it alive;
// whoever holds the object must outlive the widget's use of it. An object of another type gives
// null.
std::shared_ptr<engine::Sprite> pictureOf(engine::Object* o) {
    auto* sprite = dynamic_cast<engine::Sprite*>(o);
    return sprite ? std::shared_ptr<engine::Sprite>(std::shared_ptr<void>{}, sprite) : nullptr;
}
}  // namespace

// ---- rows
// --------------------------------------------------------------------------------------------------

void ItemGiftOnline::Data(std::shared_ptr<ItemGiftOnlineInfo> value) {
    // A null gift is stored too, which stops the countdown in `update`, but the widgets keep what
    // they last showed.
    _data = std::move(value);
    const ItemGiftOnlineInfo* g = _data.get();
    if (!g) return;
    BaseItemGame* item = g->mainData.item.get();
    if (iconItem) {
        iconItem->sprite2D = itemPicture(item);
        if (auto* look = iconItem->getComponent<UiEditMaterial>())
            look->setEffectAmount(0, g->status == 1 ? 1.0f : 0.0f);
    }
    if (quantity) quantity->setText(StringUtils::addDotMoney(g->mainData.quantity));
    if (iconCateGory && item) iconCateGory->sprite2D = pictureOf(item->CateGoryIcon());
    if (iconStatus) {
        // Being next wins over the status: a next gift takes frame 2, otherwise status 0 or 1 is
        // the frame. A frame past the end of `statusSprites` leaves the picture as it was.
        const std::size_t frame = g->isNext ? 2 : static_cast<std::size_t>(std::clamp(g->status, 0, 1));
        if (frame < statusSprites.size()) {
            iconStatus->sprite2D = statusSprites[frame];
            iconStatus->makePixelPerfect();
        }
    }
    if (iconDaNhan) iconDaNhan->setActive(g->status != 0);
}

void ItemGiftOnline::update() {
    if (!leftTime || !_data) return;
    UI::GiftOnlineModule* p = progress();
    // Held at 0 once the time is reached: a gift at 300 seconds shows 180 after 120 seconds of
    // play and 0 after 350. Without the progress module the full time is shown.
    const double left = std::max(0.0, _data->time - (p ? p->onlineTime : 0.0));
    leftTime->setText(GameManager::formatSpan(left));
}

void ItemGiftOnline::claim(std::function<void()> pcallBackEffect) {
    // Callback and flag are set before the animation or `claimReal` starts, because `claimReal`
    // does nothing while `Effecting` is false.
    callBackEffect = std::move(pcallBackEffect);
    Effecting = true;
    if (auto* animator = getComponent<engine::Animator>())
        animator->setTrigger("Play");
    else
        claimReal();  // a row without its animation gives at once
}

void ItemGiftOnline::claimReal() {
    // A call that comes after `finish` has already run, for instance from `onDisable`, stops here,
    // so one claim gives one gift.
    if (!Effecting) return;
    if (effect) {
        effect->sceneObject().setActive(true);
        effect->play();
    }
    finish();
}

void ItemGiftOnline::finish() {
    if (_data) {
        _data->status = 1;
        giveGift(*_data);
    }
    // Lowered before the callback runs: if the callback switches this row off, `onDisable` must
    // not find a claim still open and give the gift again.
    Effecting = false;
    // Told after the gift is given, so that the box saves what was given.
    if (auto done = std::move(callBackEffect)) {
        // A moved-from function has no defined content, so the member is emptied by hand before
        // the callback can start another claim on this row.
        callBackEffect = nullptr;
        done();
    }
}

// Goes straight to `finish`, without the particle effect that `claimReal` plays first.
void ItemGiftOnline::onDisable() {
    // Closed mid-animation: the gift is still given.
    if (Effecting && Using()) finish();
}

// ---- the box
// -----------------------------------------------------------------------------------------------

void BoxGiftOnline::onEnable() {
    if (!databse) databse = defaultList();
    // Rows have to be listed before the first claim pass, which looks each due gift up among them.
    reload();
    // The pass waits for this frame's updates: rows made by the reload are still being switched on, and
    // switching on restarts their animation.
    enablePass_ = mainLoaded();
}

void BoxGiftOnline::lateUpdate() {
    // The flag is taken and cleared first, so one opening lets a single pass tell the icon. The
    // passes of later frames still claim gifts that fall due while the box is open.
    const bool withIcon = enablePass_;
    enablePass_ = false;
    claimPass(withIcon);
}

void BoxGiftOnline::reload() {
    UI::GiftOnlineModule* p = progress();
    if (!databse || !p) return;
    auto list = std::make_shared<List>();
    for (std::size_t a = 0; a < databse->item.size(); ++a) {
        ItemGiftOnlineInfo& g = databse->item[a];
        const int i = static_cast<int>(a);
        // Status and next mark are derived afresh from the claimed index. With index 1, gifts 0
        // and 1 are claimed, gift 2 is next and gift 3 is merely open; with index -1, gift 0 is
        // next.
        g.isNext = false;
        if (i > p->calimedIndex) {
            g.status = 0;
            g.isNext = i == p->calimedIndex + 1;
        } else {
            g.status = 1;
        }
        // The entry points into the database's own list without owning it, so that list must not
        // be resized while rows show it. `claimPass` finds a row by building a pointer to the same
        // address.
        list->Add(std::shared_ptr<ItemGiftOnlineInfo>(std::shared_ptr<void>{}, &g));
    }
    DataSource(list);
}

bool BoxGiftOnline::claimPass(bool withIcon) {
    UI::GiftOnlineModule* p = progress();
    if (!databse || !p) return false;
    bool taken = false;
    engine::Ref<BoxGiftOnline> self(this);
    for (std::size_t a = 0; a < databse->item.size(); ++a) {
        const int i = static_cast<int>(a);
        ItemGiftOnlineInfo& g = databse->item[a];
        // A gift is due only when play time has passed its time, not when they are equal. With
        // times 60, 120 and 300, index 0 and 130 seconds played, just gift 1 is claimed. The index
        // moves to the last due gift, so the times are expected to rise along the list.
        if (!(g.time < p->onlineTime) || i <= p->calimedIndex) continue;
        // Counted before the claim starts, because a row without an animator calls back inside
        // `claim`. With two animations running the count is 2: the first end lowers it to 1 and
        // returns, the second reaches 0, lists again and saves.
        ++currentEffect;
        // Moved on at once rather than at the animation's end, otherwise the next frame's pass
        // would claim the same gift again.
        p->calimedIndex = i;
        taken = true;
        auto row = Item.find(std::shared_ptr<ItemGiftOnlineInfo>(std::shared_ptr<void>{}, &g));
        auto after = [self] {
            if (!self) return;
            --self->currentEffect;
            if (self->currentEffect > 0) return;
            // A box closed mid-animation lists the gifts again when it opens.
            if (self->isActiveAndEnabled()) self->reload();
            // The claimed index and the gifts it stands for are saved together, once all are given.
            if (GameManager* game = GameManager::InstanceRaw()) game->SaveGame();
        };
        if (row != Item.end() && row->second) {
            row->second->claim(after);
        } else {
            // A gift without a row is given directly; the callback still has to run, to take back
            // the count raised above.
            giveGift(g);
            after();
        }
    }
    if (!taken) return false;
    // Told after the loop, so that the icon works from the final index and not from one in the
    // middle of the pass.
    if (withIcon)
        if (GiftOnlineIcon* icon = GiftOnlineIcon::InstanceRaw()) icon->claim();
    return true;
}

// ---- the icon
// ----------------------------------------------------------------------------------------------

void GiftOnlineIcon::onEnable() {
    Tools::VxEventManager::AddListener<::EventTimer>(this);
    Tools::VxEventManager::AddListener<TriggerLoadAsset>(this);
}

void GiftOnlineIcon::onDisable() {
    Tools::VxEventManager::RemoveListener<::EventTimer>(this);
    Tools::VxEventManager::RemoveListener<TriggerLoadAsset>(this);
}

void GiftOnlineIcon::onDestroy() {
    if (GameManager::InstanceRaw()) removeTimer();
    Singleton::onDestroy();
}

void GiftOnlineIcon::OnVxEvent(TriggerLoadAsset) {
    // Load events arrive for other jobs as well, so the icon waits until "Main" itself is
    // complete.
    if (mainLoaded()) StartInit();
}

void GiftOnlineIcon::StartInit() {
    UI::GiftOnlineModule* p = progress();
    GiftOnlineDataBase* list = defaultList();
    if (!p || !list) return;
    auto show = [](engine::Ref<engine::SceneObject>& o, bool on) {
        if (o) o->setActive(on);
    };
    // With 5 gifts an index of 4 means all are claimed. An empty list gives -1 on the right, so an
    // index of -1 also ends here, before the list is read.
    if (p->calimedIndex >= static_cast<int>(list->item.size()) - 1) {
        item = nullptr;
        show(dot, false);
        if (labelTimer) labelTimer->sceneObject().setActive(false);
        show(boxTimer, false);
        return;
    }
    item = &list->item[static_cast<std::size_t>(p->calimedIndex + 1)];
    // The same strict comparison as in `claimPass`, so the dot stands for a gift the box would
    // take.
    if (item->time < p->onlineTime) {
        show(dot, true);
        if (labelTimer) labelTimer->sceneObject().setActive(false);
        show(boxTimer, false);
        return;
    }
    show(dot, false);
    if (labelTimer) labelTimer->sceneObject().setActive(true);
    show(boxTimer, true);
    GameManager* game = GameManager::InstanceRaw();
    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    if (!record) return;
    // A countdown already in the record is kept with its own length. A new one runs from now for
    // the seconds still missing: 180 for a gift at 300 after 120 seconds of play.
    auto timer = GameDataBaseSupport::getTimer(record->timers, TimerKey);
    if (!timer) {
        auto made = std::make_shared<TimeCountDown>();
        made->key = TimerKey;
        made->lastimeWheelFree = engine::DateTime::now();
        made->length = item->time - p->onlineTime;
        timer = game->addTimer(made);
    }
    // `StartInit` can run again for the same timer, so the label is added only when the timer does
    // not hold it yet.
    auto& labels = timer->LabelTimer();
    if (labelTimer && std::none_of(labels.begin(), labels.end(), [&](const engine::Ref<engine::UILabel>& l) {
            return l.get() == labelTimer.get();
        }))
        labels.push_back(labelTimer);
}

void GiftOnlineIcon::OnVxEvent(::EventTimer e) {
    if (e.state != TimerState::Complete || e.key != TimerKey) return;
    if (dot) dot->setActive(true);
    if (boxTimer) boxTimer->setActive(false);
    if (labelTimer) labelTimer->sceneObject().setActive(false);
}

void GiftOnlineIcon::claim() {
    GameManager* game = GameManager::InstanceRaw();
    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    if (record && GameDataBaseSupport::getTimer(record->timers, TimerKey))
        removeTimer();
    else
        StartInit();
}

void GiftOnlineIcon::removeTimer() {
    GameManager* game = GameManager::InstanceRaw();
    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    if (!record) return;
    auto timer = GameDataBaseSupport::getTimer(record->timers, TimerKey);
    if (!timer) return;
    // The local `timer` still holds the object after it leaves the record, so it can be handed to
    // the game manager next.
    std::erase(record->timers, timer);
    game->removeTimer(timer);
}

void registerBoxGiftOnlineTypes() {
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        // The strings are the names by which content reaches the members, so a renamed member must
        // keep its string. `claimReal` is registered because the end of the claim animation calls
        // it.
        define<ItemGiftOnline>(S + "ItemGiftOnline")
            .field("iconItem", &ItemGiftOnline::iconItem)
            .field("quantity", &ItemGiftOnline::quantity)
            .field("iconCateGory", &ItemGiftOnline::iconCateGory)
            .field("iconStatus", &ItemGiftOnline::iconStatus)
            .field("statusSprites", &ItemGiftOnline::statusSprites)
            .field("iconDaNhan", &ItemGiftOnline::iconDaNhan)
            .field("leftTime", &ItemGiftOnline::leftTime)
            .field("effect", &ItemGiftOnline::effect)
            .method("claimReal", &ItemGiftOnline::claimReal);
        define<BoxGiftOnline>(S + "BoxGiftOnline")
            .field("attachMent", &BoxGiftOnline::attachMent)
            .field("templateItem", &BoxGiftOnline::templateItem)
            .field("databse", &BoxGiftOnline::databse);
        define<GiftOnlineIcon>(S + "GiftOnlineIcon")
            .field("labelTimer", &GiftOnlineIcon::labelTimer)
            .field("boxTimer", &GiftOnlineIcon::boxTimer)
            .field("dot", &GiftOnlineIcon::dot)
            .method("StartInit", &GiftOnlineIcon::StartInit)
            .method("claim", &GiftOnlineIcon::claim);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
