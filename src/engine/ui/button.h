// Buttons: a component beside a widget that turns a press and a release inside the widget's rectangle into
// a click. A finger or the primary mouse button presses; hit-testing follows the drawing order, so only
// the topmost button under the pointer takes the press, and the release clicks only over that same button.
//     auto& button = object.addComponent<engine::UIButton>();   // object also carries a UISprite
//     button.onClick.addListener([] { ... });
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/event_hook.h"
#include "engine/render/sprite.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/delegate.h"
#include "engine/ui/widget.h"

namespace engine {

class UIButton : public Component {
public:
    /// Run on each click, editor-written calls first.
    EventHook<> onClick;
    /// Delegates executed on each click, after `onClick`.
    std::vector<EventDelegate> onClickList;
    /// The colour the button's widget shows when neither pressed nor hovered.
    Color defaultColor = Color::white();
    /// Atlas sprite name and 2D sprite shown when the button is at rest.
    std::string normalSprite;
    std::shared_ptr<Sprite> normalSprite2D;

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

/// Marks a widget's object as catching touches without being a button: it is sent the by-name
/// notifications "OnPress" (bool) and "OnDrag" (Vector2, virtual pixels) like a button is.
class UITouchArea : public Component {
protected:
    void onEnable() override;
};

/// Hands the pointers of each frame to the buttons and touch areas; made by the first enabled one. The
/// object pointed at receives "OnPress" true at the press, "OnDrag" with each move while held (in the
/// virtual pixels of its root) and "OnPress" false at the release.
class UIButtonInput : public RuntimeModule {
public:
    explicit UIButtonInput(Runtime& runtime);
    ~UIButtonInput() override;

    /// The topmost enabled-or-disabled button whose widget covers `screen` (pixels, origin bottom left).
    static UIButton* buttonAt(Vector2 screen);
    /// The topmost object with a button or a touch area whose widget covers `screen`, inside its panels'
    /// clips.
    static SceneObject* touchableAt(Vector2 screen);

private:
    struct Press {
        int pointer;
        Ref<UIButton> button;
        Ref<SceneObject> pressed;
        Vector2 last;
    };
    void update();
    void press(int pointer, Vector2 screen);
    void move(int pointer, Vector2 screen);
    void release(int pointer, Vector2 screen, bool canceled);

    Runtime& runtime_;
    int hook_ = 0;
    std::vector<Press> presses_;
};

}  // namespace engine
