// The level graphs' action task that raises a game message.
#pragma once
#include <string>

#include "engine/graph/param.h"
#include "engine/graph/task.h"

namespace VexaEngine::Space {

/// Raises the game message `mess` with no objects and succeeds at once.
class SendGameMessage : public engine::graph::ActionTask {
public:
    engine::graph::Param<std::string> mess;

protected:
    void onExecute() override;
};

/// Registers the task with the graph reader (once).
void registerSendGameMessage();

}  // namespace VexaEngine::Space
