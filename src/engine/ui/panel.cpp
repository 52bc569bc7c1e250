/*
 * Converts between world, virtual pixel and screen pixel positions, and works out the rectangles
 * that panels cover. The root's pixelScale is the single factor behind window size and both
 * conversions, so these agree with each other. Panels take their window from the nearest enabled
 * root, or from the raw screen size when there is none. Enabled roots are kept in one shared list
 * that onEnable and onDisable maintain.
 */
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

// With a manualHeight of 1920 on a screen 1080 pixels high, the scale is 1080 / 1920 = 0.5625. The
// floor of 1 keeps a zero or negative height from dividing by zero or flipping the picture.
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
    // The root's origin is the screen's centre: on a screen 1920 wide at scale 0.5, local x = 100
    // lands at 960 + 50 = 1010.
    return {Screen::width() * 0.5f + local.x * s, Screen::height() * 0.5f + local.y * s};
}

// Undoes worldToScreen on the root's z = 0 plane; a point's depth is lost on the way to the screen
// and does not come back.
Vector3 UIRoot::screenToWorld(Vector2 screen) const {
    float s = pixelScale();
    return transform().transformPoint(
        {(screen.x - Screen::width() * 0.5f) / s, (screen.y - Screen::height() * 0.5f) / s, 0});
}

UIRoot* UIRoot::find(const Transform& transform) {
    // A disabled root does not end the search, which goes on to the parents.
    for (const Transform* t = &transform; t; t = t->parent())
        if (auto* r = t->sceneObject().getComponent<UIRoot>(); r && r->enabled()) return r;
    return nullptr;
}

std::vector<UIRoot*> UIRoot::all() {
    auto& list = enabledRoots();
    // Dead references go first, because the loop below casts and hands out what is left without a
    // check.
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

Vector4 UIPanel::finalClipRegion() const {
    return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z,
            baseClipRegion.w};
}

Vector2 UIPanel::viewSize() const {
    if (hasClipping()) return {baseClipRegion.z, baseClipRegion.w};
    return windowSize();
}

std::array<Vector3, 4> UIPanel::localCorners() const {
    if (!hasClipping()) {
        Vector2 half = windowSize() * 0.5f;
        Vector3 o = transform().localPosition();  // the screen's corners, seen from the panel's own place
        // For a window 800 wide and a panel at x = 100, the left side is -400 - 100 = -500.
        return {Vector3{-half.x - o.x, -half.y - o.y, 0}, Vector3{-half.x - o.x, half.y - o.y, 0},
                Vector3{half.x - o.x, half.y - o.y, 0}, Vector3{half.x - o.x, -half.y - o.y, 0}};
    }
    Vector4 r = finalClipRegion();
    // In the region, z and w hold the full width and height, hence the halves on either side of
    // the centre.
    float x0 = r.x - r.z / 2, x1 = r.x + r.z / 2, y0 = r.y - r.w / 2, y1 = r.y + r.w / 2;
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

std::array<Vector3, 4> UIPanel::worldCorners() const {
    if (hasClipping()) {
        auto c = localCorners();
        for (auto& p : c) p = transform().transformPoint(p);
        return c;
    }
    // Built in the root's space and not the panel's, so moving an unclipped panel leaves its world
    // corners alone. Without a root, virtual coordinates serve as world coordinates.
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
