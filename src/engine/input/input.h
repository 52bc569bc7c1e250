// Touches and the mouse: read from SDL events in a window, injected by tests when headless.
// Positions are in screen pixels with the origin at the bottom left, as the game expects.
#pragma once
#include <vector>

#include "engine/util/vector.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int touchCount();
    /// The touch at `index` (0 .. touchCount() - 1).
    static Touch getTouch(int index);
    /// Button 0 is the primary button.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vector2 mousePosition();
    static bool escapePressed();

    // Injection (tests, headless runs). Changes take effect at the start of the next frame.
    static void touchDown(int fingerId, Vector2 position);
    static void touchMove(int fingerId, Vector2 position);
    static void touchUp(int fingerId);
    static void setMouseButton(int button, bool down);
    static void setMousePosition(Vector2 position);
    static void pressEscape();

    /// Feeds one SDL event (window mode); `screenHeight` flips y to bottom-left origin.
    static void handleEvent(const SDL_Event& event, int screenWidth, int screenHeight);

    // Called by the runtime.
    static void beginFrame();
    static void reset();
};

}  // namespace engine
