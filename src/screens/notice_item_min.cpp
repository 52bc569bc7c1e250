/*
 * Lights or clears a button's dot from owned items and running countdowns, without reporting which
 * countdown ends first. Enabling subscribes to inventory and timer events and queues a reload 0.2
 * s later; those events run reload again. reload calls checkTimer when no item is owned, and
 * timeCounting carries the result back.
 */
#include "screens/notice_item_min.h"

#include "app/game_manager.h"
#include "engine/serial/codec.h"

namespace VexaEngine::Space {

void NoticeItem::onEnable() {
    Tools::VxEventManager::AddListener<GameDatabaseInventoryEvent>(this);
    Tools::VxEventManager::AddListener<EventTimer>(this);
    startRoutine(reloadLater());
}

void NoticeItem::onDisable() {
    Tools::VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(this);
    Tools::VxEventManager::RemoveListener<EventTimer>(this);
}

engine::Routine NoticeItem::reloadLater() {
    co_await engine::waitSeconds(0.2f);
    reload();
}

void NoticeItem::OnVxEvent(GameDatabaseInventoryEvent) {
    reload();
}

void NoticeItem::OnVxEvent(EventTimer e) {
    // The timer's state does not matter, since reload counts afresh; returning at the first match
    // keeps a key listed twice from reloading twice.
    for (const std::string& key : timerKey)
        if (key == e.key) {
            reload();
            return;
        }
}

void NoticeItem::reload() {
    GameManager* game = GameManager::InstanceRaw();
    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    // Without a record no hook fires, so the dot keeps the look it had.
    if (!record) return;
    bool owned = false;
    for (const std::string& id : itemIDs)
        if (record->getComonItem(id)->Quantity() > 0) {
            onNotice.invoke();
            owned = true;
        }
    isNotice = owned;
    if (!owned) checkTimer();
    // One key with a length of 600 s, started 700 s ago, leaves -100 s and is not counted: 0 < 1
    // lights the dot. When an item is owned the count is from an earlier call, but both outcomes
    // then invoke onNotice.
    if (timeCounting < static_cast<int>(timerKey.size())) {
        isNotice = true;
        onNotice.invoke();
    } else if (!isNotice) {
        onNoneNotice.invoke();
    } else {
        onNotice.invoke();
    }
}

void NoticeItem::checkTimer() {
    GameManager* game = GameManager::InstanceRaw();
    GameDataBaseInstance* record = game ? game->Database() : nullptr;
    timeCounting = 0;
    if (!record) return;
    const engine::DateTime now = engine::DateTime::now();
    for (const std::string& key : timerKey) {
        auto timer = GameDataBaseSupport::getTimer(record->timers, key);
        // A countdown past its end gates nothing any more.
        if (timer && timer->length - now.secondsSince(timer->lastimeWheelFree) > 0) ++timeCounting;
    }
}

void registerNoticeItemMinTypes() {
    static bool done = [] {
        engine::serial::define<NoticeItem>("VexaEngine::Space::NoticeItem")
            .field("itemIDs", &NoticeItem::itemIDs)
            .field("timerKey", &NoticeItem::timerKey)
            .field("onNotice", &NoticeItem::onNotice)
            .field("onNoneNotice", &NoticeItem::onNoneNotice)
            .method("reload", &NoticeItem::reload);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
