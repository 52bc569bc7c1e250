/*
 * Moves a clipped panel by drags and springs, shifting its clip offset the opposite way so that
 * the visible window stays put. UIDragScrollView passes touches to UIScrollView::press and drag;
 * on release the view springs back inside its limits and then invokes onDragFinished, through
 * which UICenterOnChild picks a child and aims the same spring at it. The spring is one reused
 * SpringPanel on the panel object, so the last begin call decides where the content goes.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/ui/layout.h"

namespace engine {

SpringPanel& SpringPanel::begin(SceneObject& panelObject, Vector3 position, float strength) {
    SpringPanel* sp = panelObject.getComponent<SpringPanel>();
    if (!sp) sp = &panelObject.addComponent<SpringPanel>();
    sp->target = position;
    sp->strength = strength;
    // Drops the callback of an earlier run, so a caller has to set onFinished after begin returns,
    // as centerOn does.
    sp->onFinished = nullptr;
    sp->setEnabled(true);
    return *sp;
}

void SpringPanel::update() {
    Vector3 at = transform().localPosition();
    // The exponential makes the pace independent of the frame rate: at strength 8 a frame of 0.1 s
    // covers 1 - e^-0.8, about 55% of what is left, and two frames of 0.05 s cover the same.
    float t = 1 - std::exp(-strength * Time::unscaledDeltaTime());
    Vector3 next = at + (target - at) * t;
    // The curve alone only nears the target, so the last hundredth is jumped; this also lets the
    // exact comparison below succeed.
    if ((target - next).magnitude() < 0.01f) next = target;
    Vector3 by = next - at;
    if (auto* view = getComponent<UIScrollView>())
        view->moveRelative(by);
    else {
        transform().setLocalPosition(next);
        if (auto* p = getComponent<UIPanel>()) p->clipOffset = p->clipOffset - Vector2{by.x, by.y};
    }
    if (next == target) {
        setEnabled(false);
        if (onFinished) {
            // The spring is already disabled and the callback is taken out before the call, so the
            // callback may begin a new run on this component without that run being switched off
            // or cleared afterwards.
            auto fn = std::move(onFinished);
            onFinished = nullptr;
            fn();
        }
    }
}

Bounds UIScrollView::bounds() const {
    Bounds all;
    bool any = false;
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
        Transform* c = transform().child(i);
        if (!c->sceneObject().activeInHierarchy()) continue;
        Bounds b = relativeWidgetBounds(transform(), *c);
        // The first active child replaces the default box instead of joining it, so that box
        // cannot stretch the result; it is returned as it is when no child is active.
        if (!any)
            all = b;
        else
            all.encapsulate(b);
        any = true;
    }
    return all;
}

void UIScrollView::moveRelative(Vector3 by) {
    transform().setLocalPosition(transform().localPosition() + by);
    if (UIPanel* p = panel()) p->clipOffset = p->clipOffset - Vector2{by.x, by.y};
}

Vector3 UIScrollView::constrainOffset() const {
    UIPanel* p = panel();
    if (!p || !p->hasClipping()) return {};
    Vector4 clip = p->finalClipRegion();
    Bounds b = bounds();
    auto axis = [](float lo, float hi, float clipLo, float clipHi) -> float {
        // Content smaller than the clip keeps its start at the clip's start; larger content may not leave a
        // gap at either end.
        if (hi - lo <= clipHi - clipLo) return clipLo - lo;
        // With a clip of 0 to 100, content at 30 to 330 moves by -30 and content at -250 to 50
        // moves by 50.
        if (lo > clipLo) return clipLo - lo;
        if (hi < clipHi) return clipHi - hi;
        return 0;
    };
    Vector3 off;
    if (movement != Movement::Vertical)
        off.x = axis(b.min().x, b.max().x, clip.x - clip.z / 2, clip.x + clip.z / 2);
    if (movement != Movement::Horizontal) {
        // Vertical content starts at the top.
        float lo = b.min().y, hi = b.max().y, cLo = clip.y - clip.w / 2, cHi = clip.y + clip.w / 2;
        // Content shorter than the clip hangs from its top edge: with a clip of -100 to 100,
        // content at 0 to 50 moves up by 50.
        if (hi - lo <= cHi - cLo)
            off.y = cHi - hi;
        else if (hi < cHi)
            off.y = cHi - hi;
        else if (lo > cLo)
            off.y = cLo - lo;
    }
    return off;
}

bool UIScrollView::restrictWithinBounds(bool instant) {
    Vector3 off = constrainOffset();
    // The tolerance equals the distance at which SpringPanel snaps, so a tiny remainder does not
    // start another spring.
    if (off.magnitude() < 0.01f) return false;
    if (instant)
        moveRelative(off);
    else
        SpringPanel::begin(sceneObject(), transform().localPosition() + off, 13);
    return true;
}

void UIScrollView::resetPosition() {
    UIPanel* p = panel();
    if (!p || !p->hasClipping() || transform().childCount() == 0) return;
    // A spring still running would pull the content towards its old target in its next update.
    if (auto* sp = getComponent<SpringPanel>()) sp->setEnabled(false);
    const Vector4 clip = p->finalClipRegion();
    const Bounds b = bounds();
    Vector3 off;
    if (movement != Movement::Vertical) off.x = (clip.x - clip.z / 2) - b.min().x;
    if (movement != Movement::Horizontal) off.y = (clip.y + clip.w / 2) - b.max().y;
    moveRelative(off);
}

void UIScrollView::press(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (pressed) {
        moved_ = false;
        if (auto* sp = getComponent<SpringPanel>()) sp->setEnabled(false);
        return;
    }
    // The limits come first and the listeners second: a listener such as UICenterOnChild::recenter
    // then retargets the spring begun here and wins. A tap without a drag also comes through here,
    // because press(true) may have stopped a spring halfway.
    if (restrictWithinPanel) restrictWithinBounds(false);
    if (moved_) onDragFinished.invoke();
}

void UIScrollView::drag(Vector2 delta) {
    if (!pressed_) return;
    if (!moved_) {
        moved_ = true;
        onDragStarted.invoke();
    }
    Vector3 by{movement == Movement::Vertical ? 0 : delta.x, movement == Movement::Horizontal ? 0 : delta.y,
               0};
    moveRelative(by);
}

UIScrollView* UIDragScrollView::view() {
    if (!scrollView) scrollView = getComponentInParent<UIScrollView>();
    return scrollView.get();
}

void UIDragScrollView::OnPress(bool pressed) {
    if (UIScrollView* v = view()) v->press(pressed);
}

void UIDragScrollView::OnDrag(Vector2 delta) {
    if (UIScrollView* v = view()) v->drag(delta);
}

UIScrollView* UICenterOnChild::scrollView() const {
    return getComponentInParent<UIScrollView>();
}

void UICenterOnChild::start() {
    recenter();
}

void UICenterOnChild::onEnable() {
    if (UIScrollView* v = scrollView()) {
        // Remembers the view that holds the listener, so onDisable removes it from that one even
        // if the object has since moved under another.
        hooked_ = v;
        hook_ = v->onDragFinished.addListener([this] { recenter(); });
    }
}

void UICenterOnChild::onDisable() {
    if (hooked_) hooked_->onDragFinished.removeListener(hook_);
    hooked_ = nullptr;
}

void UICenterOnChild::recenter() {
    UIScrollView* v = scrollView();
    if (!v || !v->panel()) return;
    auto corners = v->panel()->worldCorners();
    Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    Transform* best = nullptr;
    float bestDistance = 0;
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
        Transform* c = transform().child(i);
        if (!c->sceneObject().activeInHierarchy()) continue;
        float d = (c->position() - centre).magnitude();
        // The strict comparison keeps the earlier child when two are equally near.
        if (!best || d < bestDistance) best = c, bestDistance = d;
    }
    if (best) centerOn(best);
}

void UICenterOnChild::centerOn(Transform* target) {
    UIScrollView* v = scrollView();
    if (!target || !v || !v->panel()) return;
    Transform& panelTransform = v->transform();
    auto corners = v->panel()->worldCorners();
    Vector3 centre = panelTransform.inverseTransformPoint((corners[0] + corners[2]) * 0.5f);
    Vector3 at = panelTransform.inverseTransformPoint(target->position());
    // An item at x 300 with the clip's centre at x 100 gives an offset of 200, so the panel's
    // target lies 200 to the left.
    Vector3 offset = at - centre;
    if (v->movement == UIScrollView::Movement::Horizontal) offset.y = 0;
    if (v->movement == UIScrollView::Movement::Vertical) offset.x = 0;
    offset.z = 0;
    centered_ = &target->sceneObject();
    SpringPanel& sp =
        SpringPanel::begin(v->sceneObject(), panelTransform.localPosition() - offset, springStrength);
    sp.onFinished = onFinished;
    // Reported as the spring starts; onFinished is what tells of the arrival.
    if (onCenter) onCenter(&target->sceneObject());
}

}  // namespace engine
