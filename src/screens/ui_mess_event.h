// The UI message of the event bus: the main menu's state names and the other screen-wide notices every
// screen may show or hide itself on.
#pragma once
#include <string>

namespace VexaEngine::Space {

struct UIMessEvent {
    std::string Event;
};

}  // namespace VexaEngine::Space
