/*
 * Decides whether a menu button's dot is lit, from item counts and countdowns in the player's
 * record. Enabling subscribes to inventory and timer events and queues a first reload; later
 * events lead back to reload, except that the end of the pending countdown lights the dot
 * directly. reload looks at the items first and calls checkTimer when none is owned; checkTimer
 * leaves its results in timeCounting and timerPending, which reload then turns into hook calls.
 */
#include "screens/notice_item.h"

#include "engine/serial/codec.h"

namespace VexaEngine::Space {

namespace {
GameDataBaseInstance* playerRecord() {
    GameManager* game = GameManager::InstanceRaw();
    return game ? game->Database() : nullptr;
}
}  // namespace

void NoticeItem::onEnable() {
    Tools::VxEventManager::AddListener<GameDatabaseInventoryEvent>(this);
    Tools::VxEventManager::AddListener<::EventTimer>(this);
    startRoutine(reloadLater());
}

void NoticeItem::onDisable() {
    Tools::VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(this);
    Tools::VxEventManager::RemoveListener<::EventTimer>(this);
}

engine::Routine NoticeItem::reloadLater() {
    co_await engine::waitSeconds(0.2f);
    reload();
}

void NoticeItem::reload() {
    bool owned = false;
    if (GameDataBaseInstance* record = playerRecord())
        for (const std::string& id : itemIDs) {
            auto entry = record->getComonItem(id);
            if (entry && entry->Quantity() > 0) {
                onNotice.invoke();
                owned = true;
            }
        }
    // Cleared before checkTimer, which is skipped while an item is owned; a countdown left from an
    // earlier reload would otherwise hold back onNonTimer.
    timerPending = nullptr;
    isNotice = owned;
    if (!owned) checkTimer();
    if (!timerPending) onNonTimer.invoke();
    // With two keys and one countdown found, 1 < 2 lights the dot. Without keys 0 < 0 is false, so
    // the items alone decide.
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
    timeCounting = 0;
    double best = 99999;
    std::shared_ptr<TimeCountDown> bestTimer;
    GameDataBaseInstance* record = playerRecord();
    const engine::DateTime now = engine::DateTime::now();
    for (const std::string& key : timerKey) {
        auto found = record ? GameDataBaseSupport::getTimer(record->timers, key) : nullptr;
        if (!found) continue;
        const double left = found->length - now.secondsSince(found->lastimeWheelFree);
        if (left < best) {
            best = left;
            bestTimer = found;
        }
        ++timeCounting;
    }
    if (bestTimer) onTimerCounting.invoke(bestTimer);
    timerPending = bestTimer;
}

void NoticeItem::OnVxEvent(GameDatabaseInventoryEvent) {
    reload();
}

void NoticeItem::OnVxEvent(::EventTimer e) {
    switch (e.state) {
        case TimerState::Complete:
            // Other countdowns may end too; just the one last reported through onTimerCounting
            // lights the dot here.
            if (timerPending && timerPending->key == e.key) {
                timerPending = nullptr;
                isNotice = true;
                onNotice.invoke();
            }
            break;
        case TimerState::Start:
            // A started countdown changes the count, so the dot and the reported countdown are
            // worked out again.
            for (const std::string& key : timerKey)
                if (key == e.key) reload();
            break;
        case TimerState::Running:
            break;
    }
}

void registerNoticeItemTypes() {
    static bool done = [] {
        using engine::serial::define;
        define<NoticeItem>("VexaEngine::Space::NoticeItem")
            .field("itemIDs", &NoticeItem::itemIDs)
            .field("timerKey", &NoticeItem::timerKey)
            .field("onNotice", &NoticeItem::onNotice)
            .field("onNoneNotice", &NoticeItem::onNoneNotice)
            .field("onNonTimer", &NoticeItem::onNonTimer)
            .method("reload", &NoticeItem::reload);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
