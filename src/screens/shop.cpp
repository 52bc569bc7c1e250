/*
 * Lists a catalogue's entries in tabs, takes the price of a purchase out of the player's item
 * counts, then adds the goods and saves. A LayerShop handles purchases coming from its rows, while
 * an ItemShop with `loadBySelf` finds its own entry in awake() and charges for it itself; both
 * grant through the static LayerShop::claim(). Payment comes before the grant, and payPrice()
 * changes no count until it has found enough of every part. Counts and running countdowns live in
 * the GameManager record, which is fetched again on each call. BoxShopDialog follows its own route
 * with a fixed coin price.
 */
#include "screens/shop.h"

#include <algorithm>
#include <cctype>

#include "app/vexa_analytic_tool.h"
#include "core/asset_loader_manager.h"
#include "core/load_assets.h"
#include "core/string_utils.h"
#include "data/game_database.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/ui/scroll_view.h"
#include "engine/util/decimal_text.h"
#include "level/level_manger.h"
#include "presentation/render/render_order.h"
#include "screens/box_show_reward.h"
#include "screens/hud_bars.h"
#include "screens/reward_event.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
// Null when there is no game manager or it has no record, so callers test the result before
// reading or changing a count.
GameManager::Record* record() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->Database() : nullptr;
}

// Tab categories and requested names may differ in case: the enum constant is spelled COIN, while
// buildTabs() asks for "Coin". Comparing sizes first keeps std::equal, which is given no end for
// `b`, from reading past it.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // outside ASCII can be; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A null item still reaches itemPicture(), and the result replaces the widget's sprite.
void showPicture(engine::UI2DSprite* widget, const BaseItemGame* item) {
    if (widget) widget->sprite2D = itemPicture(item);
}

void setShown(engine::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

// For references to a component such as a button: it switches the object the component sits on, so
// the whole button goes and not just its behaviour.
template <class T>
void setShown(const engine::Ref<T>& r, bool shown) {
    if (r) r->sceneObject().setActive(shown);
}

// Asks the parent to lay its children out again after one was shown or hidden. The parent may have
// no handler for the message, hence DontRequireReceiver.
void reposition(engine::Transform* t) {
    if (engine::Transform* parent = t ? t->parent() : nullptr)
        parent->sceneObject().sendMessage("Reposition", {}, engine::SendMessageOptions::DontRequireReceiver);
}

/// The currency's tab: the shop opened at the category of the item short, and the dialog closed.
std::function<void()> openShopAt(const BaseItemGame* currency) {
    VexaEngine::Tools::registerContentTypes();
    // Worked out now and captured as text, so the callback doesn't depend on the currency item
    // still existing when the player presses the button. With no currency the category is COIN.
    const std::string category =
        engine::serial::enumName(currency ? currency->categoryItem : CategoryItem::COIN);
    return [category] {
        if (ShopManager* shop = ShopManager::Instance()) shop->showBoxShop(category);
        if (HUDLayer* hud = HUDLayer::Instance())
            if (hud->boxDialog) hud->boxDialog->close();
    };
}

// The cast lets callers pass a const item although Value() is reached through a non-const one. A
// null item gives an empty name.
std::string nameOf(const BaseItemGame* item) {
    return item ? const_cast<BaseItemGame*>(item)->displayNameItem.Value() : std::string();
}

/// Takes the first way of the entry's price when every part of it is held (a part only required is kept);
/// short of any part, the not-enough dialog for it and false.
bool payPrice(ShopItemInfo& pItem) {
    GameManager::Record* r = record();
    if (!r) return false;
    Price p = pItem.getPrice(0);
    // An entry with no way to pay is refused, not given for nothing.
    if (p.empty()) return false;
    for (const BaseItemGameInstanced& part : p[0]) {
        // Parts marked `isRequire` are checked here like the others; only the taking loop below
        // skips them. Holding exactly the quantity is enough.
        if (!part.item || r->getComonItem(part.item.get())->Quantity() >= part.quantity) continue;
        // Only the first part found short is named in the dialog, since the method returns
        // straight after it.
        if (HUDLayer* hud = HUDLayer::Instance())
            hud->showDialogNotEnoughMoney(nameOf(part.item.get()), openShopAt(part.item.get()), nullptr,
                                          true);
        return false;
    }
    // Taking waits for a second pass so that a refusal costs nothing. With a price of 100 A and 5
    // B, and 150 A and 2 B held, the first pass stops at B and A stays at 150; with 5 B held, this
    // pass leaves 50 A and 0 B.
    for (const BaseItemGameInstanced& part : p[0]) {
        if (!part.item || part.isRequire) continue;
        auto entry = r->getComonItem(part.item.get());
        entry->Quantity(entry->Quantity() - part.quantity);
    }
    return true;
}

// Both grant paths call this before they raise RewardEvent, so the box has been told to show by
// the time the event goes out.
void showRewardBox() {
    if (TopLayer* top = TopLayer::Instance())
        if (top->boxReward) top->boxReward->show();
}
}  // namespace

// free() starts a countdown under this key, updateTime() looks it up and the EventTimer handler
// recognises its end by it. All three must build it here, or a running countdown would not be
// found. "ShopMain" and "a1" give "ShopMain/a1".
std::string shopTimerKey(const std::string& pShop, const std::string& pItemID) {
    return pShop + "/" + pItemID;
}

// ---- package contents -------------------------------------------------------------------------------

void ItemRateDrop::Data(ItemRateDropInfo* value) {
    _data = value;
    if (!value) return;
    BaseItemGame* item = value->item.get();
    if (icon && item) showItemSprite(*icon, item->CateGoryIcon());
    // Falls back on the item's own picture when the category icon left the sprite empty.
    if (icon && !icon->sprite2D) showPicture(icon.get(), item);
    showPicture(iconShop.get(), item);
    if (quantity)
        quantity->setText(StringUtils::convertMoneyAndAddText(static_cast<std::int64_t>(value->quantity.x)) +
                          "-" +
                          StringUtils::convertMoneyAndAddText(static_cast<std::int64_t>(value->quantity.y)));
    // The stored value is already a percentage; nothing is multiplied by 100.
    if (rate) rate->setText(engine::decimalText(value->percent) + "%");
}

void BoxPackageInfo::setData(ItemPackage* pPack) {
    if (!pPack) return;
    if (title) title->setText(pPack->displayNameItem.Value());
    showPicture(icon.get(), pPack);
    auto list = std::make_shared<List>();
    // The list holds pointers into the package's own `items`, so that container must not grow,
    // shrink or be replaced while the box shows it.
    for (ItemRateDropInfo& entry : pPack->items) list->Add(&entry);
    DataSource(list);
}

void BoxPackageInfo::show() {
    if (auto* element = sceneObject().getComponent<UIElement>())
        element->show();
    else
        sceneObject().setActive(true);
}

// ---- entries ----------------------------------------------------------------------------------------

void ItemShop::Data(ShopItemInfo* value) {
    // Stored before the null check, so `_data` matches the latest binding even when that is null;
    // loadModel() compares against it.
    _data = value;
    ++binds_;
    // Raised for a null binding too, so a load still under way is turned away. If ticket 5 is
    // loading when the entry is bound again, the count is 6 and the load for 5 ends without
    // placing its model.
    const std::uint64_t ticket = ++bindTicket_;
    if (!value) return;
    BaseItemGame* sold = value->itemSell.get();
    if (price) price->setText(value->FormartString());
    if (itemExchangeIcon) {
        Price p = value->getPrice(0);
        // The icon belongs to the first part of the first way only; a price of several parts shows
        // no icon for the rest.
        showPicture(itemExchangeIcon.get(), p.empty() || p[0].empty() ? nullptr : p[0][0].item.get());
    }
    if (description && sold) description->setText(sold->Desc());
    if (nameItem) nameItem->setText(nameOf(sold));
    if (iconItem) showPicture(iconItem.get(), sold);
    if (attamentModel) {
        // The holder is emptied at each binding, whether or not a new model follows, so the
        // previous item's model does not stay under the new texts.
        for (auto& child : attamentModel->children()) engine::Object::destroy(child.get());
        // An entry inactive in the hierarchy starts no load here. onEnable() binds again once
        // `delayInit` has run out, which gives it another chance.
        if (compareRenderQueue && sold && !sold->modelRef.runtimeKey.empty() &&
            sceneObject().activeInHierarchy())
            startRoutine(loadModel(value, ticket));
    }
    if (btnInfo) {
        auto* package = dynamic_cast<ItemPackage*>(sold);
        bool shown = false;
        // Contents are worth showing when there are several entries, or when the single entry is
        // itself a package. A package holding one plain item hides the button.
        if (package)
            shown = package->items.size() > 1 ||
                    (package->items.size() == 1 && dynamic_cast<ItemPackage*>(package->items[0].item.get()));
        btnInfo->setActive(shown);
    }
}

engine::Routine ItemShop::loadModel(ShopItemInfo* pItem, std::uint64_t pBind) {
    BaseItemGame* sold = pItem->itemSell.get();
    auto request = Tools::LoadAssets::loadAssetAsync<engine::SceneObject>(sold->modelRef);
    while (request && !request->isDone) co_await engine::endOfFrame();
    // A newer binding owns the model holder now: this load's model is not wanted.
    if (pBind != bindTicket_ || _data != pItem || !pItem->itemSell || !attamentModel) co_return;
    // The loaded asset is stored on the item and read back from there, so an item that already has
    // a model still shows it when no request was made.
    if (request) sold->Model(request->template assetAs<engine::SceneObject>());
    engine::SceneObject* model = sold->Model();
    if (!model) co_return;
    engine::SceneObject& made = engine::instantiate(*model, &attamentModel->transform());
    // The layer is set on every child, inactive ones included, because changing only the root
    // would leave the rest on the layers they were made with.
    for (auto* t : made.getComponentsInChildren<engine::Transform>(true))
        t->sceneObject().setLayer(attamentModel->layer());
    if (auto* order = made.getComponentInChildren<RenderQueueModifier>(true))
        order->setTarget(compareRenderQueue.get());
}

void ItemShop::awake() {
    // The search includes inactive children, since the timer box may start hidden. Entries without
    // `timerFree` get no label here.
    if (timerFree && boxTimer) labelTimer = boxTimer->getComponentInChildren<engine::UILabel>(true);
    if (!loadBySelf) return;
    shop = Tools::LoadAssets::LoadShop(nameTargetShop);
    // When the catalogue or the id is not found, `item` stays null; buy(), watch() and claim()
    // then return without doing anything.
    item = shop ? shop->getInfoItem(itemIDToLoad) : nullptr;
    if (item) Data(item);
}

void ItemShop::onEnable() {
    // The flag pairs each registration with one removal, so a repeated enable cannot make an event
    // arrive twice.
    if (!listening_) {
        Tools::VxEventManager::AddListener<GameDatabaseInventoryEvent>(this);
        Tools::VxEventManager::AddListener<::EventTimer>(this);
        listening_ = true;
    }
    // A countdown may have ended while this entry was disabled and not listening, so the free
    // button and timer are worked out afresh.
    updateTime();
    // Until the delay has run out, lateUpdate() still has its own binding to do for a self-loading
    // entry, so this one is skipped.
    if (delayInit <= 0 && _data) Data(_data);
}

void ItemShop::onDisable() {
    if (!listening_) return;
    Tools::VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(this);
    Tools::VxEventManager::RemoveListener<::EventTimer>(this);
    listening_ = false;
}

void ItemShop::onDestroy() {
    // Disabling leaves the label in the countdown's list; destroying must take it out, or the
    // countdown would keep a reference to a label that is gone.
    leaveCountdown();
}

void ItemShop::lateUpdate() {
    if (delayedBound_) return;
    // Unscaled time lets the wait run out even with the game's time scale at 0. At 0.016 s a
    // frame, 0.2 s is used up on the 13th frame.
    delayInit -= engine::Time::unscaledDeltaTime();
    if (delayInit > 0) return;
    // Once: binding again every frame would reload the model and rewrite every text each frame.
    delayedBound_ = true;
    if (loadBySelf && _data) Data(_data);
}

// Plain entries show no owned count and ignore inventory changes. onEnable() registers every entry
// for them, and ItemPackageShop overrides this to refresh its count.
void ItemShop::OnVxEvent(GameDatabaseInventoryEvent) {}

void ItemShop::OnVxEvent(::EventTimer e) {
    // Every listening entry hears the end of every countdown, so the key picks out its own.
    if (e.state != TimerState::Complete || !timerFree || e.key != shopTimerKey(nameTargetShop, itemIDToLoad))
        return;
    leaveCountdown();
    // Set directly, not through updateTime(), which would show the timer again if the record still
    // listed the finished countdown.
    setShown(btnBuyFree, true);
    setShown(boxTimer.get(), false);
}

void ItemShop::leaveCountdown() {
    // The link is weak, so the countdown may already be gone; then there is no list to clean and
    // dropping the link is enough.
    auto countdown = countdown_.lock();
    countdown_.reset();
    if (!countdown || !labelTimer) return;
    std::erase(countdown->LabelTimer(), labelTimer);
}

void ItemShop::updateTime() {
    GameManager::Record* r = record();
    std::shared_ptr<TimeCountDown> countdown =
        r ? r->getTimerCountdownId(shopTimerKey(nameTargetShop, itemIDToLoad)) : nullptr;
    // When the record now has another countdown, or none, the label leaves the old list first, so
    // two countdowns never write to it. If both are null, nothing happens.
    if (countdown != countdown_.lock()) leaveCountdown();
    if (countdown && labelTimer) {
        auto& labels = countdown->LabelTimer();
        // This runs at every enable, so the label is added only when it is not in the list yet.
        if (std::find(labels.begin(), labels.end(), labelTimer) == labels.end()) labels.push_back(labelTimer);
        countdown_ = countdown;
    }
    if (!timerFree) return;
    // Exactly one of the two is meant to show: the button without a countdown, the timer box with
    // one.
    setShown(btnBuyFree, !countdown);
    setShown(boxTimer.get(), countdown != nullptr);
    if (boxTimer) reposition(&boxTimer->transform());
}

void ItemShop::buy() {
    if (!loadBySelf) {
        // A list entry does not charge here. It passes its data on to its box, where
        // LayerShop::onBuy() pays and grants.
        onExecute();
        return;
    }
    if (!shop || !item) return;
    if (!payPrice(*item)) return;
    const std::string id = item->LabelName();
    // Self-loading entries log both events; a purchase from a tab's list logs only "BuyItemShop".
    Tools::VexaAnalyticTool::LogEvent("BuyPackage", {"Name", id});
    Tools::VexaAnalyticTool::LogEvent("BuyItemShop", {"Name", id});
    claim();
}

void ItemShop::claim() {
    if (!useIfClaim || !item) return;
    LayerShop::claim(item);
}

void ItemShop::free() {
    if (useIfClaim) claim();
    const std::string key = shopTimerKey(nameTargetShop, itemIDToLoad);
    GameManager* game = GameManager::InstanceRaw();
    // A countdown already running under this key is left as it is, so its time is not started
    // again.
    if (GameManager::Record* r = record(); game && r && !r->getTimerCountdownId(key)) {
        auto countdown = std::make_shared<TimeCountDown>();
        countdown->key = key;
        countdown->lastimeWheelFree = engine::DateTime::now();
        // An entry with no limit module of its own takes the restore time a default LimitedModule
        // has.
        countdown->length = item && item->moduleLimitBuy ? item->moduleLimitBuy->timeToRestore
                                                         : LimitedModule{}.timeToRestore;
        game->addTimer(countdown);
    }
    // Any save made inside claim() came before the countdown was added, so the game is saved again
    // here.
    if (game) game->SaveGame();
    updateTime();
    Data(_data);
}

void ItemShop::watch() {
    if (!loadBySelf || !shop || !item) return;
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    for (const auto& way : item->getPrice(0)) {
        // Unlike payPrice(), this looks through all ways to pay. An advert settles only a way made
        // of a single WATCH item; a way that also asks for something else is passed over.
        if (way.size() != 1 || !way[0].item || way[0].item->categoryItem != CategoryItem::WATCH) continue;
        game->showRewardAds(
            way[0].item->itemID,
            [self = engine::Ref<ItemShop>(this)](ResultStatusAds result) {
                // The result may come after the entry is gone, so the reference is tested before
                // use. Any outcome but Success grants nothing.
                if (result == ResultStatusAds::Success && self) self->free();
            },
            PositionADS::Shop);
    }
}

void ItemShop::showDetail() {
    onDetail.invoke(_data);
}

// ---- package entries --------------------------------------------------------------------------------

void ItemPackageShop::Data(ShopItemInfo* value) {
    // The base binding must come first, because refreshCount() reads the `_data` it stores.
    ItemShop::Data(value);
    refreshCount();
}

void ItemPackageShop::refreshCount() {
    if (!labelQuantity || !_data || !_data->itemSell) return;
    GameManager::Record* r = record();
    // Without a record the package counts as not owned, which leaves the buy button showing.
    const int count = r ? r->getComonItem(_data->itemSell.get())->Quantity() : 0;
    // The label's parent is switched, so whatever surrounds the number disappears with it at 0.
    setShown(
        labelQuantity->transform().parent() ? &labelQuantity->transform().parent()->sceneObject() : nullptr,
        count > 0);
    labelQuantity->setText(std::to_string(count));
    // Buy and open replace each other: with 2 owned the label reads "2" and only open shows; with
    // 0 only buy does.
    setShown(buttonBuy, count <= 0);
    setShown(btnOpen, count > 0);
    if (buttonBuy) reposition(&buttonBuy->transform());
}

void ItemPackageShop::OnVxEvent(GameDatabaseInventoryEvent e) {
    if (!e.item || !e.item->item || !_data || !_data->itemSell) return;
    // Compared by id, not by pointer, since the event may carry another object for the same item.
    if (e.item->item->itemID == _data->itemSell->itemID) refreshCount();
}

void ItemPackageShop::open() {
    if (!_data || !_data->itemSell) return;
    GameManager::Record* r = record();
    if (!r) return;
    auto owned = r->getComonItem(_data->itemSell.get());
    // With none owned the count would go below 0 and a package be given for nothing.
    if (owned->Quantity() <= 0) return;
    Tools::VexaAnalyticTool::LogEvent("OpenPackage", {"Name", _data->itemSell->itemID});
    // Taken off before claim(), so a save made there already holds the lowered count.
    owned->Quantity(owned->Quantity() - 1);
    claim();
    Data(_data);
}

void ItemPackageShop::showInfo(ShopItemInfo* pData) {
    if (!boxInfo || !pData) return;
    boxInfo->show();
    boxInfo->setData(dynamic_cast<ItemPackage*>(pData->itemSell.get()));
}

// ---- tabs -------------------------------------------------------------------------------------------

void LayerShop::awake() {
    BaseBox::awake();
    // The entries hand their data here: the first action buys, the second shows a package's contents.
    engine::EventDelegate::add(*onDataAction, *this, "onBuy");
    // The handler is named by text, so it must stay equal to the name registered in
    // registerShopTypes().
    engine::EventDelegate::add(*onDataAction, *this, "onShowInfo");
    reloadSource();
}

void LayerShop::onEnable() {
    if (firstEnable) {
        // awake() has just filled the list, so the first enable would only load it twice; later
        // ones pick up changes in the catalogue's entries.
        firstEnable = false;
    } else {
        reloadSource();
    }
    // A tab opens at the top of its list, wherever it was left.
    if (auto* view = sceneObject().getComponentInChildren<engine::UIScrollView>()) view->resetPosition();
}

void LayerShop::reloadSource() {
    ShopDatabase* catalogue = Tools::LoadAssets::LoadShop(targetShop);
    // Without a catalogue the current list stays as it was.
    if (!catalogue) return;
    auto list = std::make_shared<List>();
    for (ShopItemInfo* entry : catalogue->getAllItemCateGoryID(cateGoryItemLoad)) list->Add(entry);
    DataSource(list);
}

void LayerShop::onBuy(ShopItemInfo* pItem) {
    // A refused payment ends here, so it is neither logged as a purchase nor granted.
    if (!pItem || !payPrice(*pItem)) return;
    Tools::VexaAnalyticTool::LogEvent("BuyItemShop", {"Name", pItem->LabelName()});
    claim(pItem);
}

void LayerShop::onShowInfo(ShopItemInfo* pItem) {
    if (!boxInfo || !pItem) return;
    auto* package = dynamic_cast<ItemPackage*>(pItem->itemSell.get());
    if (!package) return;
    boxInfo->show();
    // When the first entry is itself a package, its contents are shown in place of the outer
    // one's, so a wrapper around a single package does not open on one uninformative row.
    ItemPackage* inner =
        package->items.empty() ? nullptr : dynamic_cast<ItemPackage*>(package->items[0].item.get());
    boxInfo->setData(inner ? inner : package);
}

// Static, so that an entry outside any tab can grant through it as well. It takes no payment; the
// caller has settled that.
void LayerShop::claim(ShopItemInfo* pItemInfo) {
    GameManager::Record* r = record();
    if (!pItemInfo || !pItemInfo->itemSell || !r) return;
    BaseItemGame* sold = pItemInfo->itemSell.get();
    showRewardBox();
    // An item that can be extracted is not added to the counts itself; what it draws is. Holding 5
    // of an item and drawing 3 more leaves 8.
    if (auto* package = dynamic_cast<IExtractItem*>(sold)) {
        for (const BaseItemGameInstanced& drawn : package->ExtractHere(true)) {
            if (!drawn.item) continue;
            auto entry = r->getComonItem(drawn.item.get());
            entry->Quantity(entry->Quantity() + drawn.quantity);
        }
    } else {
        auto entry = r->getComonItem(sold);
        entry->Quantity(entry->Quantity() + 1);
    }
    // The event names the item sold, with quantity 1, not the single items drawn from a package.
    Tools::VxEventManager::TriggerEvent(RewardEvent(std::make_shared<BaseItemGameInstanced>(sold, 1)));
    // Saved last, once every count above has been raised.
    if (GameManager* game = GameManager::InstanceRaw()) game->SaveGame();
}

// ---- the shop ---------------------------------------------------------------------------------------

void ShopManager::start() {
    startRoutine(buildTabs());
}

// Opens each tab in a frame of its own, which spreads the cost of first filling the lists, and
// reports each one as loaded. The screen ends up hidden.
engine::Routine ShopManager::buildTabs() {
    auto report = [](const char* job) { Tools::VxEventManager::TriggerAssetLoaded({job, 1.0f}); };
    co_await engine::endOfFrame();
    showBoxShop("Energy");
    report("Main/Shop/Energy");
    co_await engine::endOfFrame();
    showBoxShop("Crystal");
    report("Main/Shop/Crystal");
    co_await engine::endOfFrame();
    showBoxShop("Coin");
    report("Main/Shop/Coin");
    co_await engine::endOfFrame();
    showBoxShop("Pack");
    co_await engine::endOfFrame();
    // Switched off directly, not through hide(), so no closing transition plays. No wait follows,
    // so the last report goes out in the same frame.
    sceneObject().setActive(false);
    report("Main/Shop/Pack");
}

void ShopManager::showBoxShop(const std::string& pCateGory) {
    if (UIElement* box = element())
        box->show();
    else
        sceneObject().setActive(true);
    int index = 3;
    for (std::size_t i = 0; i < shops.size(); ++i)
        if (shops[i] && sameIgnoringCase(shops[i]->cateGoryItemLoad, pCateGory)) index = static_cast<int>(i);
    if (group) group->changeTab(index);
}

UIElement* ShopManager::element() const {
    return sceneObject().getComponent<UIElement>();
}

LayerShop* ShopManager::currentShop() const {
    if (!group) return nullptr;
    const int i = group->CurrentTab();
    // The range is checked while the index is still signed; a negative one turned into size_t
    // would become a huge position.
    return i >= 0 && i < static_cast<int>(shops.size()) ? shops[static_cast<std::size_t>(i)].get() : nullptr;
}

void ShopManager::hide() {
    UIElement* box = element();
    if (LevelManger::InstanceRaw() || !box)
        sceneObject().setActive(false);
    else
        box->close();
}

// ---- quick buy --------------------------------------------------------------------------------------

BoxShopDialog* BoxShopDialog::find() {
    if (BoxShopDialog* d = InstanceRaw()) return d;
    MidLayer* mid = MidLayer::Instance();
    // The search includes inactive children, because a dialog that has never been shown may not
    // have set itself as the instance. The result is remembered, so later calls skip the search.
    BoxShopDialog* d = mid ? mid->sceneObject().getComponentInChildren<BoxShopDialog>(true) : nullptr;
    if (d) InstanceRaw(d);
    return d;
}

void BoxShopDialog::showBoxWithItem(BaseItemGame* pItem) {
    if (BoxShopDialog* d = find()) d->showWithItem(pItem);
}

void BoxShopDialog::showWithItem(BaseItemGame* pItem) {
    // buy() sells whatever is kept here, so this decides the goods as well as the picture and
    // text.
    cacheItem = pItem;
    if (title) title->setText("SHOPPING");
    showPicture(icon.get(), pItem);
    // Fixed text: it does not follow PriceCoin, so a change of the price must be made in both
    // places.
    if (price) price->setText("25.000");
    GameDatabase* database = GameDatabase::Instance();
    showPicture(iconExchange.get(), database ? database->getItem("Coin") : nullptr);
    if (content) content->setText(nameOf(pItem) + " x" + std::to_string(QuantityBuy));
    if (auto* element = sceneObject().getComponent<UIElement>())
        element->show();
    else
        sceneObject().setActive(true);
}

void BoxShopDialog::close() {
    if (auto* element = sceneObject().getComponent<UIElement>())
        element->close();
    else
        sceneObject().setActive(false);
}

void BoxShopDialog::buy() {
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* r = record();
    if (!r || !cacheItem) return;
    auto coin = r->getComonItem("Coin");
    // Exactly 25000 coins is enough and leaves 0; 60000 leaves 35000. The goods are added only
    // inside this branch.
    if (coin->Quantity() >= PriceCoin) {
        coin->Quantity(coin->Quantity() - PriceCoin);
        auto bought = r->getComonItem(cacheItem.get());
        bought->Quantity(bought->Quantity() + QuantityBuy);
        showRewardBox();
        Tools::VxEventManager::TriggerEvent(
            RewardEvent(std::make_shared<BaseItemGameInstanced>(cacheItem.get(), QuantityBuy)));
        close();
        // Written at once: a purchase left for a later save is lost when the game ends before one.
        if (game) game->SaveGame();
        return;
    }
    close();
    engine::Ref<BoxShopDialog> self(this);
    // Kept apart from `cacheItem`, which another showWithItem() could change before the player
    // answers the not-enough dialog.
    engine::Ref<BaseItemGame> offered = cacheItem;
    if (HUDLayer* hud = HUDLayer::Instance())
        hud->showDialogNotEnoughMoney(
            "Coin",
            [] {
                if (ShopManager* shop = ShopManager::Instance()) shop->showBoxShop("Coin");
                if (HUDLayer* h = HUDLayer::Instance())
                    if (h->boxDialog) h->boxDialog->close();
            },
            [self, offered] {
                if (HUDLayer* h = HUDLayer::Instance())
                    if (h->boxDialog) h->boxDialog->close();
                // The second answer returns to the same offer, provided this dialog still exists.
                if (self) self->showWithItem(offered.get());
            },
            false);
}

void registerShopTypes() {
    // A static local is initialised once, even when several threads call together, so later calls
    // register nothing again.
    static bool done = [] {
        using engine::serial::define;
        // Types are registered under their full namespace name, and fields and methods under the
        // names given below. Content refers to them by this text, so renaming a C++ member must
        // not change its string.
        const std::string S = "VexaEngine::Space::";
        registerBoxShowRewardTypes();
        define<ItemRateDrop>(S + "ItemRateDrop")
            .field("icon", &ItemRateDrop::icon)
            .field("iconShop", &ItemRateDrop::iconShop)
            .field("quantity", &ItemRateDrop::quantity)
            .field("rate", &ItemRateDrop::rate);
        define<BoxPackageInfo>(S + "BoxPackageInfo")
            .field("attachMent", &BoxPackageInfo::attachMent)
            .field("templateItem", &BoxPackageInfo::templateItem)
            .field("icon", &BoxPackageInfo::icon)
            .field("title", &BoxPackageInfo::title)
            .method("show", &BoxPackageInfo::show);
        define<ItemShop>(S + "ItemShop")
            .field("nameItem", &ItemShop::nameItem)
            .field("description", &ItemShop::description)
            .field("iconItem", &ItemShop::iconItem)
            .field("attamentModel", &ItemShop::attamentModel)
            .field("compareRenderQueue", &ItemShop::compareRenderQueue)
            .field("price", &ItemShop::price)
            .field("itemExchangeIcon", &ItemShop::itemExchangeIcon)
            .field("buttonBuy", &ItemShop::buttonBuy)
            .field("btnInfo", &ItemShop::btnInfo)
            .field("loadBySelf", &ItemShop::loadBySelf)
            .field("nameTargetShop", &ItemShop::nameTargetShop)
            .field("itemIDToLoad", &ItemShop::itemIDToLoad)
            .field("timerFree", &ItemShop::timerFree)
            .field("btnBuyFree", &ItemShop::btnBuyFree)
            .field("boxTimer", &ItemShop::boxTimer)
            .field("delayInit", &ItemShop::delayInit)
            .field("useIfClaim", &ItemShop::useIfClaim)
            .method("buy", &ItemShop::buy)
            .method("free", &ItemShop::free)
            .method("watch", &ItemShop::watch)
            .method("showDetail", &ItemShop::showDetail)
            .method("onExecute1", &ItemShop::onExecute1);
        // Builds on ItemShop's registration, which is made just above, so only the package's own
        // members are listed.
        define<ItemPackageShop>(S + "ItemPackageShop")
            .base<ItemShop>()
            .field("labelQuantity", &ItemPackageShop::labelQuantity)
            .field("btnOpen", &ItemPackageShop::btnOpen)
            .field("boxInfo", &ItemPackageShop::boxInfo)
            .method("open", &ItemPackageShop::open)
            .method("showInfoSelf", &ItemPackageShop::showInfoSelf);
        define<LayerShop>(S + "LayerShop")
            .field("attachMent", &LayerShop::attachMent)
            .field("templateItem", &LayerShop::templateItem)
            .field("cateGoryItemLoad", &LayerShop::cateGoryItemLoad)
            .field("targetShop", &LayerShop::targetShop)
            .field("boxInfo", &LayerShop::boxInfo)
            .method("onBuy", &LayerShop::onBuy)
            .method("onShowInfo", &LayerShop::onShowInfo);
        define<ShopManager>(S + "ShopManager")
            .field("shops", &ShopManager::shops)
            .field("group", &ShopManager::group)
            .method("hide", &ShopManager::hide);
        define<BoxShopDialog>(S + "BoxShopDialog")
            .field("title", &BoxShopDialog::title)
            .field("content", &BoxShopDialog::content)
            .field("price", &BoxShopDialog::price)
            .field("icon", &BoxShopDialog::icon)
            .field("iconExchange", &BoxShopDialog::iconExchange)
            .field("btnYes", &BoxShopDialog::btnYes)
            .method("buy", &BoxShopDialog::buy)
            .method("close", &BoxShopDialog::close);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
