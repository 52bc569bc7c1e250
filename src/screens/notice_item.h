// The red dots of the menu buttons: a component watching inventory items and countdowns that says "notice"
// while an item is owned or a countdown is not running, and otherwise reports the countdown that ends
// first so that a label can count it down.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "core/event_manager.h"
#include "data/game_data_base.h"
#include "engine/object/event_hook.h"
#include "engine/render/texture.h"
#include "screens/rank_info.h"

namespace VexaEngine::Space {

/// A hook reporting a running countdown.
class EventTime : public engine::EventHook<std::shared_ptr<TimeCountDown>> {};

class NoticeItem : public engine::Component,
                   public Tools::VxEventListener<GameDatabaseInventoryEvent>,
                   public Tools::VxEventListener<::EventTimer> {
public:
    /// Owning any of these lights the dot.
    std::vector<std::string> itemIDs;
    /// Countdown keys of the record's timers; a listed key without a running countdown lights the dot.
    std::vector<std::string> timerKey;
    engine::EventHook<> onNotice, onNoneNotice, onNonTimer;
    EventTime onTimerCounting;

    std::shared_ptr<TimeCountDown> timerPending;
    int timeCounting = 0;
    bool isNotice = false;

    void reload();
    void checkTimer();
    void OnVxEvent(GameDatabaseInventoryEvent e) override;
    void OnVxEvent(::EventTimer e) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine reloadLater();
};

/// Registers the notice dot with the content reader (once).
void registerNoticeItemTypes();

}  // namespace VexaEngine::Space
