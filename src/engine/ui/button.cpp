#include "engine/ui/button.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/camera.h"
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
    if (!isEnabled_ || !isActiveAndEnabled()) return;
    onClick.invoke();
}

void UIButton::onEnable() {
    Runtime::get().module<UIButtonInput>();
}

void UIButton::onDisable() {
    pressCount_ = 0;
}

UIButtonInput::UIButtonInput(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addHook(FramePhase::BeforeUpdate, [this] { update(); });
}

UIButtonInput::~UIButtonInput() {
    runtime_.removeHook(hook_);
}

UIButton* UIButtonInput::buttonAt(Vector2 screen) {
    auto placed = placeWidgets(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        UIWidget* w = it->widget;
        if (!w->alive()) continue;
        auto* button = w->sceneObject().getComponent<UIButton>();
        if (!button || !button->isActiveAndEnabled() || button->widget() != w) continue;
        Vector2 local;
        if (!it->toScreen.unapply(screen, local)) continue;
        Bounds box = w->localBounds();
        if (local.x >= box.min().x && local.x <= box.max().x && local.y >= box.min().y && local.y <= box.max().y)
            return button;
    }
    return nullptr;
}

void UIButtonInput::update() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::getTouch(i);
        if (t.phase == TouchPhase::Began) press(t.fingerId, t.position);
        else if (t.phase == TouchPhase::Ended) release(t.fingerId, t.position, false);
        else if (t.phase == TouchPhase::Canceled) release(t.fingerId, t.position, true);
    }
    if (Input::getMouseButtonDown(0)) press(MousePointer, Input::mousePosition());
    if (Input::getMouseButtonUp(0)) release(MousePointer, Input::mousePosition(), false);
}

void UIButtonInput::press(int pointer, Vector2 screen) {
    release(pointer, screen, true);  // a pointer pressed again without a release lets go of the old press
    UIButton* button = buttonAt(screen);
    if (!button) return;
    ++button->pressCount_;
    presses_.push_back({pointer, Ref<UIButton>(button)});
}

void UIButtonInput::release(int pointer, Vector2 screen, bool canceled) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [pointer](const Press& p) { return p.pointer == pointer; });
    if (it == presses_.end()) return;
    Ref<UIButton> button = it->button;
    presses_.erase(it);
    if (!button) return;
    if (button->pressCount_ > 0) --button->pressCount_;
    if (!canceled && buttonAt(screen) == button.get()) button->click();
}

}  // namespace engine
