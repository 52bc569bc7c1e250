// Buttons: a component beside a widget that turns a press and a release inside the widget's rectangle into
// a click. A finger or the primary mouse button presses; hit-testing follows the drawing order, so only
// the topmost button under the pointer takes the press, and the release clicks only over that same button.
//     auto& button = object.addComponent<engine::UIButton>();   // object also carries a UISprite
//     button.onClick.addListener([] { ... });
#pragma once
#include <cstdint>

#include "engine/object/event_hook.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/widget.h"

namespace engine {

class UIButton : public Component {
public:
    /// Run on each click, editor-written calls first.
    EventHook<> onClick;

    /// A disabled button still takes presses aimed at it (so nothing below reacts) but never clicks.
    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool enabled);
    /// True while a press that began on this button is held.
    bool isPressed() const { return pressCount_ > 0; }

    /// The widget whose rectangle the button answers to: the first on its own object, or null.
    UIWidget* widget() const;
    /// Runs the click list as a release over the button would.
    void click();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class UIButtonInput;
    bool isEnabled_ = true;
    int pressCount_ = 0;
};

/// Hands the pointers of each frame to the buttons; made by the first enabled button.
class UIButtonInput : public RuntimeModule {
public:
    explicit UIButtonInput(Runtime& runtime);
    ~UIButtonInput() override;

    /// The topmost enabled-or-disabled button whose widget covers `screen` (pixels, origin bottom left).
    static UIButton* buttonAt(Vector2 screen);

private:
    struct Press {
        int pointer;
        Ref<UIButton> button;
    };
    void update();
    void press(int pointer, Vector2 screen);
    void release(int pointer, Vector2 screen, bool canceled);

    Runtime& runtime_;
    int hook_ = 0;
    std::vector<Press> presses_;
};

}  // namespace engine
