// A menu button's red dot: lit while the player owns one of the listed items or a listed countdown is not
// running. (The smallest form the lucky wheel's button needs.)
#pragma once
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "data/items.h"
#include "engine/object/event_hook.h"

struct EventTimer;

namespace VexaEngine::Space {

class NoticeItem : public engine::Component,
                   public Tools::VxEventListener<GameDatabaseInventoryEvent>,
                   public Tools::VxEventListener<EventTimer> {
public:
    std::vector<std::string> itemIDs;
    std::vector<std::string> timerKey;
    engine::EventHook<> onNotice, onNoneNotice;
    /// How many listed keys had a running countdown at the last count.
    int timeCounting = 0;
    bool isNotice = false;

    void reload();
    void checkTimer();
    void OnVxEvent(GameDatabaseInventoryEvent e) override;
    void OnVxEvent(EventTimer e) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine reloadLater();
};

void registerNoticeItemMinTypes();

}  // namespace VexaEngine::Space
