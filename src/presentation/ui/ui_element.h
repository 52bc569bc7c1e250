// The base of every screen, box and dialog: shown and closed as a whole. Transitions, sounds and UI-message
// triggers join it with the rest of the element kit; until then an element appears and goes at once.
#pragma once
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class UIElement : public engine::Component {
public:
    /// Activates the element's object.
    virtual void show();
    /// Deactivates the element's object when it is active; nothing otherwise.
    virtual void close();
};

}  // namespace VexaEngine::Space
