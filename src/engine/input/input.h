// Touches and the mouse: read from SDL events in a window, injected by tests when headless.
// Positions are in screen pixels with the origin at the bottom left, as the game expects.
#pragma once
#include <string>
#include <vector>

#include "engine/util/vector.h"

union SDL_Event;

namespace engine {

/// Editing keys an input field reacts to.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Return };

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
    /// Text typed since the previous frame (UTF-8), and the editing keys pressed, in order.
    static const std::string& inputString();
    static const std::vector<EditKey>& editKeys();
    /// Starts or stops the platform's text entry (an on-screen keyboard where there is one).
    static void setTextInput(bool on);

    // Injection (tests, headless runs). Changes take effect at the start of the next frame.
    static void touchDown(int fingerId, Vector2 position);
    static void touchMove(int fingerId, Vector2 position);
    static void touchUp(int fingerId);
    static void setMouseButton(int button, bool down);
    static void setMousePosition(Vector2 position);
    static void pressEscape();
    static void typeText(const std::string& text);
    static void pressKey(EditKey key);
    /// Lifts every finger and mouse button held (the window lost focus).
    static void releaseAll();

    /// Feeds one SDL event (window mode); `screenHeight` flips y to bottom-left origin. Losing the window's
    /// focus releases everything held.
    /// Mouse events come in the window's points: with the window's size given they are scaled to the screen's
    /// pixels (0 leaves them as they come).
    static void handleEvent(const SDL_Event& event, int screenWidth, int screenHeight, int windowWidth = 0,
                            int windowHeight = 0);

    // Called by the runtime.
    static void beginFrame();
    static void reset();
};

}  // namespace engine
