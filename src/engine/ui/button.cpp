/*
 * Turns each frame's touches and the primary mouse button into presses, drags and releases on
 * widgets. Enabling a button or touch area fetches the input module, whose constructor hooks its
 * `update` in ahead of the frame's updates. A pointer that lands on something gets an entry in
 * `presses_`, which ties its later moves and release to the object first pressed, wherever the
 * pointer goes. A click also needs the release to hit-test to the button that took the press.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/system.h"

namespace engine {
namespace {
// The mouse takes a pointer id of its own, below any finger's.
constexpr int MousePointer = -1;
}  // namespace

void UIButton::setIsEnabled(bool enabled) {
    isEnabled_ = enabled;
}

UIWidget* UIButton::widget() const {
    return sceneObject().getComponent<UIWidget>();
}

void UIButton::click() {
    // Guards calls from code as well as releases. Press handling does not look at `isEnabled_`, so
    // a disabled button still counts as pressed.
    if (!isEnabled_ || !isActiveAndEnabled()) return;
    onClick.invoke();
    EventDelegate::execute(onClickList);
}

void UITouchArea::onEnable() {
    Runtime::get().module<UIButtonInput>();
}

void UIButton::onEnable() {
    Runtime::get().module<UIButtonInput>();
}

void UIButton::onDisable() {
    // The module may still hold a press for this button, so `release` tests for a count above 0
    // before it decrements.
    pressCount_ = 0;
}

UIButtonInput::UIButtonInput(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addHook(FramePhase::BeforeUpdate, [this] { update(); });
}

UIButtonInput::~UIButtonInput() {
    // The hooked lambda captures `this`, so the hook must not outlive the module.
    runtime_.removeHook(hook_);
}

namespace {
// Walks the placed widgets from the last to the first, so the first match is the topmost. Objects
// that `accept` turns down do not block: a plain picture over a button lets the press through.
template <class Accept>
SceneObject* topmostAt(Vector2 screen, Accept accept) {
    auto placed = placeWidgets(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        UIWidget* w = it->widget;
        // Just the first widget of an object counts, matching `UIButton::widget()`; a second one
        // does not widen the area.
        if (!w->alive() || w->sceneObject().getComponent<UIWidget>() != w || !accept(w->sceneObject()))
            continue;
        if (it->clip && !it->clip->contains(screen)) continue;
        Vector2 local;
        if (!it->toScreen.unapply(screen, local)) continue;
        Bounds box = w->localBounds();
        if (local.x >= box.min().x && local.x <= box.max().x && local.y >= box.min().y &&
            local.y <= box.max().y)
            return &w->sceneObject();
    }
    return nullptr;
}

void notify(SceneObject* o, const char* method, std::any argument) {
    if (o && o->alive()) o->sendMessage(method, std::move(argument), SendMessageOptions::DontRequireReceiver);
}
}  // namespace

// Touch areas are not considered, so one lying over a button does not hide it here, though it does
// in `touchableAt`.
UIButton* UIButtonInput::buttonAt(Vector2 screen) {
    SceneObject* o = topmostAt(screen, [](SceneObject& s) {
        auto* b = s.getComponent<UIButton>();
        return b && b->isActiveAndEnabled();
    });
    return o ? o->getComponent<UIButton>() : nullptr;
}

SceneObject* UIButtonInput::touchableAt(Vector2 screen) {
    return topmostAt(screen, [](SceneObject& s) {
        auto* b = s.getComponent<UIButton>();
        auto* t = s.getComponent<UITouchArea>();
        return (b && b->isActiveAndEnabled()) || (t && t->isActiveAndEnabled());
    });
}

void UIButtonInput::update() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::getTouch(i);
        if (t.phase == TouchPhase::Began)
            press(t.fingerId, t.position);
        else if (t.phase == TouchPhase::Moved)
            move(t.fingerId, t.position);
        else if (t.phase == TouchPhase::Ended)
            release(t.fingerId, t.position, false);
        else if (t.phase == TouchPhase::Canceled)
            release(t.fingerId, t.position, true);
    }
    // Down and held exclude each other, so the press frame sends no move. Up is tested on its own,
    // so a press and release within one frame still give both.
    if (Input::getMouseButtonDown(0))
        press(MousePointer, Input::mousePosition());
    else if (Input::getMouseButton(0))
        move(MousePointer, Input::mousePosition());
    if (Input::getMouseButtonUp(0)) release(MousePointer, Input::mousePosition(), false);
}

void UIButtonInput::press(int pointer, Vector2 screen) {
    release(pointer, screen, true);  // a pointer pressed again without a release lets go of the old press
    SceneObject* target = touchableAt(screen);
    if (!target) return;
    UIButton* button = target->getComponent<UIButton>();
    // The object may have been accepted for its touch area while its button is inactive; the press
    // then goes on without a button and cannot click.
    if (button && !button->isActiveAndEnabled()) button = nullptr;
    if (button) ++button->pressCount_;
    presses_.push_back({pointer, Ref<UIButton>(button), Ref<SceneObject>(target), screen});
    // Sent last, so `isPressed()` already reads true inside the handler.
    notify(target, "OnPress", true);
}

void UIButtonInput::move(int pointer, Vector2 screen) {
    for (auto& p : presses_) {
        if (p.pointer != pointer || !p.pressed) continue;
        Vector2 delta = screen - p.last;
        if (delta.x == 0 && delta.y == 0) return;
        p.last = screen;
        UIRoot* root = UIRoot::find(p.pressed->transform());
        // Screen pixels become virtual ones: at scale 2 a move of 10 pixels arrives as 5.
        float s = root ? root->pixelScale() : 1;
        notify(p.pressed.get(), "OnDrag", Vector2{delta.x / s, delta.y / s});
        // `press` drops a pointer's old entry first, so there is at most one to find.
        return;
    }
}

void UIButtonInput::release(int pointer, Vector2 screen, bool canceled) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [pointer](const Press& p) { return p.pointer == pointer; });
    if (it == presses_.end()) return;
    // Copied out because the entry is erased before the handler runs.
    Ref<UIButton> button = it->button;
    Ref<SceneObject> pressed = it->pressed;
    presses_.erase(it);
    notify(pressed.get(), "OnPress", false);
    if (!button) return;
    if (button->pressCount_ > 0) --button->pressCount_;
    // The hit test comes after "OnPress" false, so it sees the layout as that handler left it.
    if (!canceled && buttonAt(screen) == button.get()) button->click();
}

}  // namespace engine
