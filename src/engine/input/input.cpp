/*
 * Collects touches, mouse buttons, keys and typed text as they arrive and gives the game one
 * steady picture of them per frame. handleEvent turns SDL events into the same touchDown,
 * setMouseButton or typeText calls that can also be made directly, and these write the wanted side
 * of one shared State. beginFrame then carries the wanted side over to the reported side that the
 * getters read, so it has to run each frame before the game looks. The mouse position has no
 * second copy and reads back as last set.
 */
#include "engine/input/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

namespace engine {
namespace {
// One finger, kept from its press until its Ended phase has been reported; the release alone does
// not remove it.
struct Finger {
    int id;
    Vector2 position;
    // Position at the last beginFrame, so the delta spans a whole frame however many moves arrived
    // in it.
    Vector2 previous;
    bool down;   // wanted state
    bool began;  // went down since the last frame
    bool ended;  // went up since the last frame
    bool moved;
};

struct State {
    std::vector<Finger> fingers;  // injected / SDL state
    std::vector<Touch> touches;   // what this frame reports
    std::array<bool, 3> mouse{};  // wanted
    // Reported this frame; compared with mousePrev it gives the down and up edges.
    std::array<bool, 3> mouseNow{};
    std::array<bool, 3> mousePrev{};
    Vector2 mousePos;
    bool escape = false;
    bool escapeNow = false;
    std::string typed, typedNow;
    std::vector<EditKey> keys, keysNow;
};

State& state() {
    static State s;
    return s;
}

Finger* finger(int id) {
    for (auto& f : state().fingers)
        if (f.id == id) return &f;
    return nullptr;
}
}  // namespace

int Input::touchCount() {
    return static_cast<int>(state().touches.size());
}

Touch Input::getTouch(int index) {
    auto& t = state().touches;
    // An index out of range gives a default Touch, whose phase is Began, so a caller cannot tell
    // it from a real one by the phase.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[index];
}

bool Input::getMouseButton(int b) {
    return b >= 0 && b < 3 && state().mouseNow[b];
}
bool Input::getMouseButtonDown(int b) {
    // True for one frame per press: now/prev is true/false at first and true/true after the next
    // beginFrame.
    return b >= 0 && b < 3 && state().mouseNow[b] && !state().mousePrev[b];
}
bool Input::getMouseButtonUp(int b) {
    return b >= 0 && b < 3 && !state().mouseNow[b] && state().mousePrev[b];
}
Vector2 Input::mousePosition() {
    return state().mousePos;
}
bool Input::escapePressed() {
    return state().escapeNow;
}

void Input::touchDown(int id, Vector2 p) {
    // A finger that was lifted but not yet reported as Ended is still listed; reusing its entry
    // keeps one entry per id.
    if (Finger* f = finger(id)) {
        f->position = p;
        f->down = true;
        f->began = true;
        return;
    }
    state().fingers.push_back({id, p, p, true, true, false, false});
}

void Input::touchMove(int id, Vector2 p) {
    // A move for an id that is not in the list is ignored, so a finger can only start with
    // touchDown.
    if (Finger* f = finger(id)) {
        f->position = p;
        f->moved = true;
    }
}

void Input::touchUp(int id) {
    if (Finger* f = finger(id)) {
        f->down = false;
        f->ended = true;
    }
}

void Input::setMouseButton(int b, bool down) {
    if (b >= 0 && b < 3) state().mouse[b] = down;
}
void Input::setMousePosition(Vector2 p) {
    state().mousePos = p;
}
void Input::pressEscape() {
    state().escape = true;
}
void Input::typeText(const std::string& text) {
    state().typed += text;
}
void Input::pressKey(EditKey key) {
    state().keys.push_back(key);
}
// The next beginFrame replaces the contents behind this reference; copy the text to keep it
// longer.
const std::string& Input::inputString() {
    return state().typedNow;
}
const std::vector<EditKey>& Input::editKeys() {
    return state().keysNow;
}

void Input::setTextInput(bool on) {
    // Without SDL's video subsystem, as in a headless run, there is no text entry to switch.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Input::handleEvent(const SDL_Event& e, int w, int h, int windowWidth, int windowHeight) {
    // Window points to screen pixels: with w = 1920 and windowWidth = 960, sx is 2 and a mouse x
    // of 100 becomes 200. A size of 0 gives a factor of 1 and avoids the division.
    const float sx = windowWidth > 0 ? static_cast<float>(w) / static_cast<float>(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(h) / static_cast<float>(windowHeight) : 1.0f;
    auto mouseAt = [&](int x, int y) {
        // y is scaled before it is flipped: with h = 1080 and sy = 2, a y of 40 from the top
        // becomes 1080 - 80 = 1000 from the bottom.
        return Vector2{static_cast<float>(x) * sx, static_cast<float>(h) - static_cast<float>(y) * sy};
    };
    switch (e.type) {
        case SDL_FINGERDOWN:
            // SDL reports fingers as fractions of the window, so the window's size in points is
            // not needed: y = 0.25 with h = 1000 becomes 750.
            touchDown(static_cast<int>(e.tfinger.fingerId), {e.tfinger.x * w, (1 - e.tfinger.y) * h});
            break;
        case SDL_FINGERMOTION:
            touchMove(static_cast<int>(e.tfinger.fingerId), {e.tfinger.x * w, (1 - e.tfinger.y) * h});
            break;
        case SDL_FINGERUP:
            touchUp(static_cast<int>(e.tfinger.fingerId));
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches; taking them would report the same finger
            // twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            setMousePosition(mouseAt(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            setMousePosition(mouseAt(e.button.x, e.button.y));
            setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_KEYDOWN:
            // SDLK_AC_BACK is the Android back button. Neither key is an editing key, so the
            // switch below passes over both.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) pressEscape();
            // SDL repeats SDL_KEYDOWN while a key is held, so a held Backspace queues one entry
            // per repeat.
            switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    pressKey(EditKey::Backspace);
                    break;
                case SDLK_DELETE:
                    pressKey(EditKey::Delete);
                    break;
                case SDLK_LEFT:
                    pressKey(EditKey::Left);
                    break;
                case SDLK_RIGHT:
                    pressKey(EditKey::Right);
                    break;
                case SDLK_HOME:
                    pressKey(EditKey::Home);
                    break;
                case SDLK_END:
                    pressKey(EditKey::End);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    pressKey(EditKey::Return);
                    break;
                default:
                    break;
            }
            break;
        case SDL_TEXTINPUT:
            typeText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            // A window that loses focus never hears the release: whatever is held ends here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            break;
        default:
            break;
    }
}

// Goes through the wanted state, so the next beginFrame reports the releases like ordinary ones.
// touchUp only sets flags, which keeps the loop over the fingers valid.
void Input::releaseAll() {
    for (auto& f : state().fingers)
        if (f.down) touchUp(f.id);
    state().mouse = {};
}

void Input::beginFrame() {
    State& s = state();
    s.touches.clear();
    for (auto& f : s.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // A new press has no earlier position to compare with, so its delta is zero.
        t.deltaPosition = f.began ? Vector2{} : f.position - f.previous;
        // Began is tested first so that a quick tap is not reported as Ended without a start. A
        // finger that moved away and came back within the frame has a zero delta and counts as
        // Stationary.
        if (f.began)
            t.phase = TouchPhase::Began;
        else if (!f.down)
            t.phase = TouchPhase::Ended;
        else
            t.phase =
                (f.moved && t.deltaPosition.sqrMagnitude() > 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        s.touches.push_back(t);
        // A finger that went down and up between two frames still reports Began once, then Ended.
        if (f.began && !f.down) {
            f.began = false;
            f.ended = true;
            f.down = false;
            f.moved = false;
            f.previous = f.position;
            f.id = f.id;
            continue;
        }
        f.began = false;
        f.moved = false;
        f.previous = f.position;
    }
    // Only fingers whose Ended went out in this frame leave the list. A quick tap has just
    // reported Began, so it stays for one more frame.
    s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(),
                                   [&](const Finger& f) {
                                       bool reported =
                                           std::any_of(s.touches.begin(), s.touches.end(), [&](auto& t) {
                                               return t.fingerId == f.id && t.phase == TouchPhase::Ended;
                                           });
                                       return !f.down && reported;
                                   }),
                    s.fingers.end());
    // The old reported state must be saved before it is overwritten, or no button edge would ever
    // show.
    s.mousePrev = s.mouseNow;
    s.mouseNow = s.mouse;
    // Escape, text and keys are handed over and emptied, so each press is seen in one frame only.
    s.escapeNow = s.escape;
    s.escape = false;
    s.typedNow = std::move(s.typed);
    // A moved-from string may hold anything, so it is cleared before typeText appends to it again.
    s.typed.clear();
    s.keysNow = std::move(s.keys);
    s.keys.clear();
}

// Forgets held fingers and buttons outright; no Ended phase or button-up follows.
void Input::reset() {
    state() = State{};
}

}  // namespace engine
