/*
 * Raises a game message built from the task's `mess` parameter, then ends the action as succeeded;
 * a static local keeps the type's registration to one run.
 */
#include "level/send_game_message.h"

#include "core/event_manager.h"
#include "engine/graph/registry.h"

namespace VexaEngine::Space {

void SendGameMessage::onExecute() {
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent(mess.value()));
    endAction(true);
}

void registerSendGameMessage() {
    static bool done = [] {
        engine::graph::registerType<SendGameMessage>("SendGameMessage").field("mess", &SendGameMessage::mess);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
