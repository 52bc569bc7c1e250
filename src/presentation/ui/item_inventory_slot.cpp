/*
 * Fills inventory slots from item entries and keeps them current. A self-loading slot fetches its
 * entry from the game's record when it starts or is enabled, then reloads on inventory events for
 * its item. Showing a slot can pop its model in and send a particle towards the matching home
 * slot. The requirement variant works on a converted copy of the entry, adds the limit to the
 * quantity text, and lends its timer label to the countdown that restores the item. Listeners and
 * label have to be withdrawn again, which onDisable() and onDestroy() do.
 */
#include "presentation/ui/item_inventory_slot.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "app/game_manager.h"
#include "core/string_utils.h"
#include "engine/object/find.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/tween/ease.h"
#include "engine/ui/panel.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
const char* categoryName(CategoryItem c) {
    switch (c) {
        case CategoryItem::PLANE:
            return "PLANE";
        case CategoryItem::SP_PLANE:
            return "SP_PLANE";
        case CategoryItem::SP_ITEM:
            return "SP_ITEM";
        case CategoryItem::SKILL:
            return "SKILL";
        case CategoryItem::ABILITY:
            return "ABILITY";
        case CategoryItem::CRAFT:
            return "CRAFT";
        case CategoryItem::COIN:
            return "COIN";
        case CategoryItem::CRYSTAL:
            return "CRYSTAL";
        case CategoryItem::ENERGY:
            return "ENERGY";
        case CategoryItem::COMON:
            return "COMON";
        case CategoryItem::MISSION:
            return "MISSION";
        case CategoryItem::WATCH:
            return "WATCH";
    }
    // A value outside the enum opens the shop as COMON does.
    return "COMON";
}

void showSprite(engine::UI2DSprite& widget, engine::Object* sprite) {
    // Item pictures belong to the loaded content, which outlives every slot showing them.
    auto* s = dynamic_cast<engine::Sprite*>(sprite);
    // The pointer is built on an empty owner, so it never deletes the sprite. An object that is
    // null or not a sprite clears the picture.
    widget.sprite2D = s ? std::shared_ptr<engine::Sprite>(std::shared_ptr<void>{}, s) : nullptr;
}
}  // namespace

int itemScoreTier(int score, int quantity) {
    // Multiplied in 64 bits: a score of 50000 with a quantity of 100000 makes 5,000,000,000, too
    // much for 32. Each limit belongs to the tier above it, so 29998 is tier 0 and 29999 tier 1.
    std::int64_t product = static_cast<std::int64_t>(score) * static_cast<std::int64_t>(quantity);
    if (product < 29999) return 0;
    if (product < 59999) return 1;
    if (product < 99999) return 2;
    if (product < 200000) return 3;
    return 4;
}

std::string slotIndexName(int index) {
    char buffer[16];
    // Pads to two digits without cutting longer numbers: 7 becomes "07" and 123 stays "123".
    std::snprintf(buffer, sizeof buffer, "%02d", index);
    return buffer;
}

std::optional<ClaimBurst> claimBurstFor(int quantity) {
    // Above 10 there is no override and the particle keeps its own burst settings. Otherwise the
    // count is capped at 3: a quantity of 2 gives 2, and 7 gives 3.
    if (quantity > 10) return std::nullopt;
    return ClaimBurst{quantity <= 3 ? quantity : 3, 1.2f};
}

template <class T>
void ItemInventorySlotGeneric<T>::Data(Entry e) {
    _data = std::move(e);
    // A null entry is stored, but the pictures and texts of the previous one stay as they are.
    if (!_data) return;
    BaseItemGame* item = _data->item.get();
    if (icon && item) showSprite(*icon, item->CateGoryIcon());
    if (quantity) quantity->setText(StringUtils::addDotMoney(_data->quantity));
    if (iconCateGory && item) {
        // A craft item shows its shop picture as the main icon and moves the category icon, set
        // just above, to the small one. For other items the small icon is hidden.
        if (item->categoryItem == CategoryItem::CRAFT) {
            if (icon) showSprite(*icon, item->iconShop.get());
            showSprite(*iconCateGory, item->CateGoryIcon());
            iconCateGory->sceneObject().setActive(true);
        } else {
            iconCateGory->sceneObject().setActive(false);
        }
    }
    setBehaviorScore(calculateScore());
    // From here on inventory events are accepted; OnVxEvent() ignores them before the first fill.
    isInit = true;
}

template <class T>
void ItemInventorySlotGeneric<T>::Index(int value) {
    this->sceneObject().setName(slotIndexName(value));
    index = value;
}

template <class T>
int ItemInventorySlotGeneric<T>::calculateScore() const {
    if (!_data || !_data->item) return 0;
    return itemScoreTier(_data->item->score, _data->quantity);
}

// The interface is not a component type, so every component of each listed object is tested by
// cast; one object may hold several receivers.
template <class T>
void ItemInventorySlotGeneric<T>::setBehaviorScore(int pIndex) {
    for (auto& o : behaviorScores) {
        if (!o) continue;
        for (auto* c : o->template getComponents<engine::Component>())
            if (auto* b = dynamic_cast<IBehaviorIndex*>(c)) b->setBehaviorIndex(pIndex);
    }
}

template <class T>
void ItemInventorySlotGeneric<T>::clickMore() {
    if (_data && _data->item)
        if (ShopManager* shop = ShopManager::Instance())
            shop->showBoxShop(categoryName(_data->item->categoryItem));
    // Runs even when the slot has no item or there is no shop.
    engine::EventDelegate::execute(onAddMore);
}

template <class T>
void ItemInventorySlotGeneric<T>::OnVxEvent(GameDatabaseInventoryEvent e) {
    // Items are matched by the identity of their definition, not by itemID.
    if (!isInit || !e.item || !itemToLoad || e.item->item.get() != itemToLoad.get()) return;
    onChange.invoke(e);
    reloadData();
}

template <class T>
void ItemInventorySlotGeneric<T>::reloadData() {
    Data(_data);
}

template <class T>
void ItemInventorySlotGeneric<T>::show(bool imediately) {
    BaseItem<T>::show(imediately);
    if (imediately || !EffectOnShow || !this->Dirty()) return;
    // A sequence still running from an earlier show would go on scaling the same model.
    if (cacheTween) cacheTween->kill();
    if (model) model->transform().setLocalScale({0, 0, 0});
    auto& seq = engine::Tweens::sequence();
    // Staggers the slots by their index: slot 0 starts at once, slot 3 after 0.6 s.
    seq.appendInterval(static_cast<float>(index) * 0.2f);
    engine::Ref<ItemInventorySlotGeneric<T>> self(*this);
    // The slot can be gone by the time the delay ends, hence the test of the Ref.
    seq.appendCallback([self] {
        if (!self) return;
        self->showEffect();
        self->onEffectShow.invoke();
    });
    if (model)
        seq.append(engine::Tweens::scale(model->transform(), 1.0f, 0.5f).setEase(engine::Ease::OutElastic));
    cacheTween = engine::Ref<engine::Tween>(seq);
}

// Chooses the home slot that claimed items fly to: one with the same itemID wins at once,
// otherwise a slot holding "Coin" is used. Null when neither exists.
template <class T>
ItemInventorySlot* ItemInventorySlotGeneric<T>::claimTarget() const {
    if (!_data || !_data->item) return nullptr;
    ItemInventorySlot* coin = nullptr;
    for (ItemInventorySlot* s : engine::findObjectsOfType<ItemInventorySlot>()) {
        if (!s->isHome || !s->_data || !s->_data->item) continue;
        if (s->_data->item->itemID == _data->item->itemID) return s;
        if (s->_data->item->itemID == "Coin") coin = s;
    }
    return coin;
}

template <class T>
ParticleHomissile* ItemInventorySlotGeneric<T>::showEffect() {
    if (!particleWhenClaim || !_data || !_data->item) return nullptr;
    ItemInventorySlot* target = claimTarget();
    if (!target) return nullptr;
    engine::UIRoot* targetRoot = engine::UIRoot::find(target->transform());
    engine::Transform* under = targetRoot ? &targetRoot->transform() : nullptr;
    engine::SceneObject& templ = particleWhenClaim->sceneObject();
    const bool wasActive = templ.activeSelf();
    templ.setActive(false);  // the copy comes out inactive, to be set up before it runs
    auto& particle = engine::instantiate(*particleWhenClaim, under);
    // The template gets its earlier state back, since it may be an object in use in the scene.
    templ.setActive(wasActive);
    engine::SceneObject& o = particle.sceneObject();
    if (targetRoot) {
        const int layer = targetRoot->sceneObject().layer();
        // Walks the whole copy with an explicit stack, because a layer is set per object; it has
        // to match the target root's for the copy to be drawn with that UI.
        std::vector<engine::SceneObject*> open{&o};
        while (!open.empty()) {
            engine::SceneObject* next = open.back();
            open.pop_back();
            next->setLayer(layer);
            for (auto& child : next->children()) open.push_back(child.get());
        }
    }
    engine::UIRoot* ownRoot = engine::UIRoot::find(this->transform());
    const engine::Vector3 at = this->transform().position();
    // The slot's position is taken in its own root's space and used as a local position under the
    // target's root, so the particle starts at the matching place even if the two roots stand
    // apart.
    o.transform().setLocalPosition(ownRoot ? ownRoot->transform().inverseTransformPoint(at) : at);
    particle.Target = &target->sceneObject();
    // Icons are packed: the particle shows the icon's own part of its page.
    if (auto* renderer = o.getComponentInChildren<engine::ParticleSystemRenderer>(true))
        if (auto* sprite = dynamic_cast<engine::Sprite*>(_data->item->iconShop.get());
            sprite && sprite->texture()) {
            engine::Material& m = renderer->material();
            m.setMainTexture(sprite->texture());
            const engine::Rect r = sprite->rect();
            const float w = static_cast<float>(sprite->texture()->width());
            const float h = static_cast<float>(sprite->texture()->height());
            // The rectangle is given as fractions of the page: an icon 128 pixels wide at x = 256
            // on a page of 1024 yields 0.25 and 0.125.
            m.setVector("_MainTexRect", {r.x / w, r.y / h, r.width / w, r.height / h});
        }
    if (auto burst = claimBurstFor(_data->quantity))
        if (auto* system = o.getComponentInChildren<engine::ParticleSystem>(true)) {
            system->emission.bursts = {engine::ParticleBurst{0, burst->count}};
            system->main.startSize = burst->startSize;
        }
    // Activated last, so that target, picture and burst are set before the particle runs.
    o.setActive(true);
    return &particle;
}

template <class T>
void ItemInventorySlotGeneric<T>::selfLoad() {
    if (!autoSelfLoad || !itemToLoad) return;
    std::shared_ptr<BaseItemGameInstanced> entry;
    if (GameManager* gm = GameManager::InstanceRaw())
        if (auto* record = gm->Database()) entry = record->getComonItem(itemToLoad.get());
    // An item missing from the record is shown with quantity 0 instead of leaving the slot empty.
    if (!entry) entry = std::make_shared<BaseItemGameInstanced>(itemToLoad.get(), 0);
    // A requirement slot converts the live entry; the plain slot binds the live entry itself.
    if constexpr (std::is_same_v<Entry, std::shared_ptr<ItemRequireInfo>>)
        Data(ItemRequireInfo::convertFromBaseItemGameInstanced(entry));
    else
        Data(entry);
}

template <class T>
void ItemInventorySlotGeneric<T>::start() {
    selfLoad();
}

template <class T>
void ItemInventorySlotGeneric<T>::onEnable() {
    selfLoad();
    // The flag prevents a second registration, and tells onDisable() whether there is one to
    // remove.
    if (autoSelfLoad && !subscribed_) {
        Tools::VxEventManager::AddListener<GameDatabaseInventoryEvent>(this);
        subscribed_ = true;
    }
}

template <class T>
void ItemInventorySlotGeneric<T>::onDisable() {
    // By what was registered, not by the flag now: a slot turned off self-loading after it was enabled
    // would otherwise stay on the list after it is gone.
    if (subscribed_) {
        Tools::VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(this);
        subscribed_ = false;
    }
}

// The member bodies live in this source file, so other files can link against these two entry
// types alone; a further type needs its own line here.
template class ItemInventorySlotGeneric<std::shared_ptr<BaseItemGameInstanced>>;
template class ItemInventorySlotGeneric<std::shared_ptr<ItemRequireInfo>>;

// ---- requirement slot ---------------------------------------------------------------------------------

std::shared_ptr<ItemRequireInfo> ItemRequireInfo::convertFromBaseItemGameInstanced(
    const std::shared_ptr<BaseItemGameInstanced>& entry) {
    if (!entry) return nullptr;
    BaseItemGame* item = entry->item.get();
    // A new object is made, so the quantity is a snapshot: later changes to the entry show up
    // after another conversion.
    auto out = std::make_shared<ItemRequireInfo>(item, entry->quantity);
    if (item && item->limitModule) {
        if (GameManager* gm = GameManager::InstanceRaw())
            if (auto* record = gm->Database()) record->reupdateTimerCount();
        // The inventory limit serves as the required quantity. Without a limit module this step is
        // skipped, and a quantityRequire of 0 leaves the limit out of the text.
        out->quantityRequire = item->limitModule->limitInInventory;
    }
    return out;
}

void ItemInventorySlotRequire::Data(std::shared_ptr<ItemRequireInfo> value) {
    const BaseItemGame* before = _data ? _data->item.get() : nullptr;
    // Has to come before the base call, which replaces `_data`. A reload of the same item keeps
    // its countdown.
    if (!value || value->item.get() != before) leaveCountdown();
    ItemInventorySlotGeneric<std::shared_ptr<ItemRequireInfo>>::Data(value);
    if (!value) return;
    onFillData.invoke(value);
    if (quantity) {
        std::string text = std::to_string(value->quantity);
        // Replaces the text written by the base: 3 held with a limit of 5 reads "3/ 5".
        if (value->quantityRequire != 0) text += "/ " + std::to_string(value->quantityRequire);
        quantity->setText(text);
    }
}

// Reads the record again, because `_data` is a copy and binding it anew would repeat the old
// quantity. If the record has no entry, the slot stays as it was.
void ItemInventorySlotRequire::reloadData() {
    if (!_data || !_data->item) return;
    std::shared_ptr<BaseItemGameInstanced> entry;
    if (GameManager* gm = GameManager::InstanceRaw())
        if (auto* record = gm->Database()) entry = record->getComonItem(_data->item.get());
    if (entry) Data(ItemRequireInfo::convertFromBaseItemGameInstanced(entry));
}

void ItemInventorySlotRequire::attachCountdown() {
    if (!_data || !_data->item || !labelTimer) return;
    GameManager* gm = GameManager::InstanceRaw();
    auto* record = gm ? gm->Database() : nullptr;
    if (!record) return;
    auto countdown = record->getTimerCountdownRestoreModule(_data->item.get());
    // Leaves the earlier countdown first, also when there is no new one; two countdowns would
    // otherwise write to one label.
    if (countdown != countdown_.lock()) leaveCountdown();
    if (!countdown) return;
    auto& labels = countdown->LabelTimer();
    // This runs at start, on enabling and on timer events, so the label may already be on the
    // list.
    if (std::find(labels.begin(), labels.end(), labelTimer) == labels.end()) labels.push_back(labelTimer);
    countdown_ = countdown;
    labelTimer->sceneObject().setActive(true);
}

void ItemInventorySlotRequire::leaveCountdown() {
    // Locked before the reset, which drops the handle. A countdown that has already ended its life
    // yields null and needs no removal.
    auto countdown = countdown_.lock();
    countdown_.reset();
    if (countdown && labelTimer) std::erase(countdown->LabelTimer(), labelTimer);
}

// The countdown can outlive the slot and would keep the label on its list.
void ItemInventorySlotRequire::onDestroy() {
    leaveCountdown();
}

void ItemInventorySlotRequire::start() {
    ItemInventorySlotGeneric<std::shared_ptr<ItemRequireInfo>>::start();
    // Hidden first, then shown again by attachCountdown() if a countdown is running. The base
    // start comes earlier because attaching needs `_data`.
    if (labelTimer) labelTimer->sceneObject().setActive(false);
    attachCountdown();
}

void ItemInventorySlotRequire::onEnable() {
    ItemInventorySlotGeneric<std::shared_ptr<ItemRequireInfo>>::onEnable();
    if (!listeningTimer_) {
        Tools::VxEventManager::AddListener<EventTimer>(this);
        listeningTimer_ = true;
    }
    // The timer listener is registered above this test, so a slot without data still hears timer
    // events.
    if (!isInit) return;
    reloadData();
    if (labelTimer) labelTimer->sceneObject().setActive(false);
    if (GameManager* gm = GameManager::InstanceRaw())
        if (auto* record = gm->Database()) record->reupdateTimerCount();
    attachCountdown();
}

// Only the listeners go. The label stays with its countdown until the item changes, another
// countdown replaces it or the slot is destroyed.
void ItemInventorySlotRequire::onDisable() {
    ItemInventorySlotGeneric<std::shared_ptr<ItemRequireInfo>>::onDisable();
    if (listeningTimer_) {
        Tools::VxEventManager::RemoveListener<EventTimer>(this);
        listeningTimer_ = false;
    }
}

void ItemInventorySlotRequire::OnVxEvent(EventTimer e) {
    // Timer keys are built from a fixed prefix and the itemID, so an item "Coin" answers to
    // "MainInventory/Coin".
    if (!itemToLoad || !labelTimer || e.key != "MainInventory/" + itemToLoad->itemID) return;
    // A countdown that starts while the slot is shown writes into its label from its first frame.
    if (e.state == TimerState::Start) {
        attachCountdown();
        labelTimer->sceneObject().setActive(true);
    }
    if (e.state == TimerState::Complete) labelTimer->sceneObject().setActive(false);
}

}  // namespace VexaEngine::Space
