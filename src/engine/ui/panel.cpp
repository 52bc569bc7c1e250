#include "engine/ui/panel.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/ui/system.h"

namespace engine {
namespace {
std::vector<RefBase>& enabledRoots() {
    static std::vector<RefBase> list;
    return list;
}
}  // namespace

float UIRoot::pixelScale() const {
    if (scalingStyle == Scaling::FixedHeight)
        return static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, manualHeight));
    return 1;
}

int UIRoot::activeHeight() const {
    return scalingStyle == Scaling::FixedHeight ? std::max(1, manualHeight) : Screen::height();
}

Vector2 UIRoot::windowSize() const {
    float s = pixelScale();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Vector2 UIRoot::worldToScreen(Vector3 world) const {
    Vector3 local = transform().inverseTransformPoint(world);
    float s = pixelScale();
    return {Screen::width() * 0.5f + local.x * s, Screen::height() * 0.5f + local.y * s};
}

Vector3 UIRoot::screenToWorld(Vector2 screen) const {
    float s = pixelScale();
    return transform().transformPoint(
        {(screen.x - Screen::width() * 0.5f) / s, (screen.y - Screen::height() * 0.5f) / s, 0});
}

UIRoot* UIRoot::find(const Transform& transform) {
    for (const Transform* t = &transform; t; t = t->parent())
        if (auto* r = t->sceneObject().getComponent<UIRoot>(); r && r->enabled()) return r;
    return nullptr;
}

std::vector<UIRoot*> UIRoot::all() {
    auto& list = enabledRoots();
    std::erase_if(list, [](const RefBase& r) { return !r.alive(); });
    std::vector<UIRoot*> out;
    for (auto& r : list) out.push_back(static_cast<UIRoot*>(r.object()));
    return out;
}

void UIRoot::onEnable() {
    enabledRoots().emplace_back(this);
    UISystem::get().connect();
}

void UIRoot::onDisable() {
    std::erase_if(enabledRoots(), [this](const RefBase& r) { return r.object() == this || !r.alive(); });
}

void UIRoot::lateUpdate() {
    UISystem::get().connect();
}

Vector2 UIPanel::windowSize() const {
    if (UIRoot* r = root()) return r->windowSize();
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::array<Vector3, 4> UIPanel::worldCorners() const {
    Vector2 half = windowSize() * 0.5f;
    const Transform* space = nullptr;
    if (UIRoot* r = root()) space = &r->transform();
    auto at = [&](float x, float y) { return space ? space->transformPoint({x, y, 0}) : Vector3{x, y, 0}; };
    return {at(-half.x, -half.y), at(-half.x, half.y), at(half.x, half.y), at(half.x, -half.y)};
}

std::array<float, 4> UIPanel::ownSides() const {
    return sidesIn(transform().parent());
}

UIPanel* UIPanel::find(const Transform& transform) {
    for (const Transform* t = &transform; t; t = t->parent())
        if (auto* p = t->sceneObject().getComponent<UIPanel>(); p && p->enabled()) return p;
    return nullptr;
}

}  // namespace engine
