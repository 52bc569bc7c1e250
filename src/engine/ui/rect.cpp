/*
 * Computes inherited alpha and places rectangles by their anchors. updateAnchors reads the
 * rectangle's own sides through ownSides, replaces the anchored ones with positions on their
 * targets, and passes the result to placeSides, both supplied by subclasses. All of that happens
 * in the parent's local space, into which sidesIn converts a target's world corners.
 */
#include "engine/ui/rect.h"

#include <algorithm>

namespace engine {

void UIAnchor::set(Transform* to, float relativeValue, float absoluteValue) {
    target = to ? &to->sceneObject() : nullptr;
    relative = relativeValue;
    absolute = absoluteValue;
}

UIRect* UIAnchor::rect() const {
    return target ? target->getComponent<UIRect>() : nullptr;
}

float UIRect::finalAlpha() const {
    UIRect* parent = parentRect();
    return alpha() * (parent ? parent->finalAlpha() : 1.0f);
}

UIRect* UIRect::parentRect() const {
    // Starts at the parent, so a rectangle never finds itself, and finalAlpha's climb ends at the
    // topmost one.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* r = t->sceneObject().getComponent<UIRect>()) return r;
    return nullptr;
}

// Takes the smallest and largest of all four corners, since a rotated or mirrored rectangle may
// not have its left side at corner 0.
std::array<float, 4> UIRect::sidesIn(const Transform* space) const {
    auto corners = worldCorners();
    float l = 0, b = 0, r = 0, t = 0;
    for (int i = 0; i < 4; ++i) {
        Vector3 p = space ? space->inverseTransformPoint(corners[i]) : corners[i];
        if (i == 0 || p.x < l) l = p.x;
        if (i == 0 || p.x > r) r = p.x;
        if (i == 0 || p.y < b) b = p.y;
        if (i == 0 || p.y > t) t = p.y;
    }
    return {l, b, r, t};
}

bool UIRect::isAnchored() const {
    return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target;
}

void UIRect::setAnchor(Transform* target) {
    if (!target) {
        clearAnchors();
        return;
    }
    setAnchor(target, 0, 0, 0, 0, 1, 0, 1, 0);
}

void UIRect::setAnchor(Transform* target, float left, float leftAbsolute, float bottom, float bottomAbsolute,
                       float right, float rightAbsolute, float top, float topAbsolute) {
    leftAnchor.set(target, left, leftAbsolute);
    bottomAnchor.set(target, bottom, bottomAbsolute);
    rightAnchor.set(target, right, rightAbsolute);
    topAnchor.set(target, top, topAbsolute);
}

void UIRect::clearAnchors() {
    // Relative and absolute values stay as they were; a side without a target ignores them.
    leftAnchor.target = bottomAnchor.target = rightAnchor.target = topAnchor.target = nullptr;
}

void UIRect::resetAnchors() {
    // Targets are looked up on every update; nothing is kept between them.
}

void UIRect::updateAnchors() {
    if (!isAnchored()) return;
    const Transform* space = transform().parent();
    // The sides of what an anchor points at, in this rectangle's parent space.
    auto targetSides = [&](const UIAnchor& a) -> std::array<float, 4> {
        // A rectangle anchored to its own object falls through to the point below, as does a
        // target without a rectangle.
        if (UIRect* r = a.rect(); r && r != this) return r->sidesIn(space);
        Vector3 p = a.target->transform().position();
        if (space) p = space->inverseTransformPoint(p);
        // Low and high sides coincide for a point, so `relative` has no effect and `absolute`
        // alone offsets the side.
        return {p.x, p.y, p.x, p.y};
    };
    auto side = [&](const UIAnchor& a, int low, int high) {
        auto s = targetSides(a);
        // For a target from 0 to 200, relative 0.5 and absolute 10 give 0 + 200 * 0.5 + 10 = 110.
        return s[low] + (s[high] - s[low]) * a.relative + a.absolute;
    };
    auto [l, b, r, t] = ownSides();
    // Measured before any side moves, because a rectangle tied on one side keeps this size and
    // shifts as a whole. With both sides of an axis tied, it stretches instead.
    float width = r - l, height = t - b;
    if (leftAnchor.target) l = side(leftAnchor, 0, 2);
    if (rightAnchor.target) r = side(rightAnchor, 0, 2);
    if (leftAnchor.target && !rightAnchor.target) r = l + width;
    if (rightAnchor.target && !leftAnchor.target) l = r - width;
    if (bottomAnchor.target) b = side(bottomAnchor, 1, 3);
    if (topAnchor.target) t = side(topAnchor, 1, 3);
    if (bottomAnchor.target && !topAnchor.target) t = b + height;
    if (topAnchor.target && !bottomAnchor.target) b = t - height;
    placeSides(l, b, r, t);
}

void UIRect::onEnable() {
    // With OnUpdate, neither this nor start applies the anchors.
    if (anchorUpdate == AnchorUpdate::OnEnable) updateAnchors();
}

void UIRect::start() {
    if (anchorUpdate == AnchorUpdate::OnStart) updateAnchors();
}

}  // namespace engine
