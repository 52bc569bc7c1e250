/*
 * Turns measured edges and widths into anchors, positions and sizes. UiAnchor records its widget's
 * size on enabling, then ties the sides to targets once in start or again in each lateUpdate, as
 * its mode says. AutoRelativeChild waits for a call, then walks the rect tree and rewrites child
 * anchors as fractions of the parent. RepositionParent and BoxResizeUI measure their contents into
 * minX and maxX during update and act on that span right after. BottomLineLabelUi also waits for a
 * call, and skips text it has already fitted.
 */
#include "presentation/ui/widget_layout.h"

#include <algorithm>
#include <cmath>

#include "core/math_extends.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/layout.h"

namespace VexaEngine::Space {

using engine::Transform;
using engine::UIWidget;
using engine::Vector2;
using engine::Vector3;

namespace {
Transform* transformOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? &o->transform() : nullptr;
}
bool playing() {
    return engine::Runtime::instance() && engine::Runtime::get().isPlaying();
}
}  // namespace

// ---- UiAnchor ----

UIWidget* UiAnchor::Widget() {
    if (!widget)
        if (auto* w = getComponent<UIWidget>()) widget = w;
    return widget.get();
}

void UiAnchor::clearTargets() {
    UIWidget* w = Widget();
    if (!w) return;
    w->leftAnchor.target = nullptr;
    w->rightAnchor.target = nullptr;
    w->topAnchor.target = nullptr;
    w->bottomAnchor.target = nullptr;
}

// The size is read last, once the anchors are reset and the widget is made pixel perfect, because
// mathAchorPoint uses that width to place a side that has no target of its own.
void UiAnchor::onEnable() {
    UIWidget* w = Widget();
    if (!w) return;
    clearTargets();
    w->resetAnchors();
    w->makePixelPerfect();
    originalSize = {static_cast<float>(w->width()), static_cast<float>(w->height())};
}

// The targets serve for one calculation only: they are cleared straight afterwards, so the widget
// does not go on following them.
void UiAnchor::start() {
    if (_ExecuteOn != ExecuteOn::START) return;
    mathAchorPoint();
    clearTargets();
}

void UiAnchor::lateUpdate() {
    if (_ExecuteOn == ExecuteOn::UPDATE) mathAchorPoint();
}

void UiAnchor::mathAchorPoint() {
    UIWidget* w = Widget();
    if (!w) return;
    Transform* main = transformOf(mainTarget);
    Transform* left = main ? main : transformOf(targetLeft);
    Transform* right = main ? main : transformOf(targetRight);
    Transform* top = main ? main : transformOf(targetTop);
    Transform* bottom = main ? main : transformOf(targetBottom);
    auto target = [](Transform* t) {
        return t ? engine::Ref<engine::SceneObject>(t->sceneObject()) : nullptr;
    };
    w->leftAnchor.target = target(left);
    w->rightAnchor.target = target(right);
    w->topAnchor.target = target(top);
    w->bottomAnchor.target = target(bottom);
    if (main) {
        w->leftAnchor.set(main, anchorLeft.x, anchorLeft.y);
        w->rightAnchor.set(main, anchorRight.x, anchorRight.y);
        w->topAnchor.set(main, anchorTop.x, anchorTop.y);
        w->bottomAnchor.set(main, anchorBottom.x, anchorBottom.y);
    } else {
        Transform* tl = transformOf(targetLeft);
        Transform* tr = transformOf(targetRight);
        if (tl) {
            w->leftAnchor.set(tl, anchorLeft.x, anchorLeft.y);
            // With a left target alone, the right side hangs on the same line, one original width
            // further: anchorLeft.y 10 and width 200 give an offset of 210. A lone right target is
            // mirrored below.
            if (!tr) w->rightAnchor.set(tl, anchorLeft.x, anchorLeft.y + originalSize.x);
        }
        if (tr) {
            w->rightAnchor.set(tr, anchorRight.x, anchorRight.y);
            if (!tl) w->leftAnchor.set(tr, anchorRight.x, anchorRight.y - originalSize.x);
        }
    }
    w->resetAnchors();
    w->updateAnchors();
}

engine::UIAnchor& UiAnchorExtends::GetAnchorPoint(engine::UIRect& rect, int index) {
    switch (index) {
        case 0:
            return rect.leftAnchor;
        case 1:
            return rect.topAnchor;
        case 2:
            return rect.rightAnchor;
        default:
            return rect.bottomAnchor;
    }
}

// ---- AutoRelativeChild ----

std::array<float, 4> AutoRelativeChild::getSides(const std::array<Vector3, 4>& c) {
    std::array<float, 4> sides{};
    for (int j = 0; j < 4; ++j) {
        // Takes the midpoint of each edge, the last edge wrapping from corner 3 back to 0. Corners
        // (0,0), (0,50), (100,50), (100,0) give 0, 50, 100, 0.
        Vector3 m = (c[static_cast<std::size_t>(j)] + c[static_cast<std::size_t>((j + 1) % 4)]) * 0.5f;
        sides[static_cast<std::size_t>(j)] = j % 2 == 0 ? m.x : m.y;
    }
    return sides;
}

// Anchors the direct child rects to this one, then calls itself for each child handled. A skipped
// child is not descended into either, so its subtree is left as it was.
void AutoRelativeChild::relativeAllChildOf(Transform& pTransForm) {
    auto* own = pTransForm.sceneObject().getComponent<engine::UIRect>();
    if (!own) return;
    std::vector<engine::UIRect*> found;
    for (auto* r : pTransForm.sceneObject().getComponentsInChildren<engine::UIRect>(true))
        if (r != own && r->parentRect() == own) found.push_back(r);
    auto p = getSides(own->worldCorners());
    for (auto* r : found) {
        if (&r->sceneObject() == &sceneObject()) continue;
        if (r->isAnchored() && !forceRefreshRelative) continue;
        auto s = getSides(r->worldCorners());
        for (int i = 0; i < 4; ++i) {
            auto iu = static_cast<std::size_t>(i);
            // Left and right are placed between the parent's x edges, top and bottom between its y
            // edges. In a parent from 0 to 200, a side at 50 becomes 0.25 and one at -20 becomes
            // -0.1.
            float a = i % 2 == 0 ? p[0] : p[3];
            float b = i % 2 == 0 ? p[2] : p[1];
            float v = MathExtends::InverseLerpWithOutClamp(a, b, s[iu]);
            UiAnchorExtends::GetAnchorPoint(*r, i).set(&pTransForm, v, 0);
        }
        r->anchorUpdate = engine::UIRect::AnchorUpdate::OnEnable;
        r->resetAnchors();
        r->updateAnchors();
        relativeAllChildOf(r->transform());
    }
}

void AutoRelativeChild::clearRelativeAllchild() {
    for (auto* r : sceneObject().getComponentsInChildren<engine::UIRect>()) {
        r->clearAnchors();
        r->resetAnchors();
        r->updateAnchors();
    }
}

// ---- RepositionParent ----

void RepositionParent::calculatorMoreContent() {
    // With nothing to measure the span is 0 to 0. Only a change of width sets dirty, which then
    // stays set until update has moved the group.
    bool any = false;
    float lo = 0, hi = 0;
    for (auto& w : contents) {
        if (!w || !w->sceneObject().activeInHierarchy()) continue;
        for (const Vector3& c : w->localCorners()) {
            lo = any ? std::min(lo, c.x) : c.x;
            hi = any ? std::max(hi, c.x) : c.x;
            any = true;
        }
    }
    minX = lo;
    maxX = hi;
    if (cacheWidth != maxX - minX) {
        cacheWidth = maxX - minX;
        dirty = true;
    }
}

void RepositionParent::update() {
    Transform& t = transform();
    if (!playing()) {
        cachePos = t.localPosition();
        return;
    }
    calculatorMoreContent();
    if (!dirty) return;
    // Subtracting the transformed origin leaves only the world offset from the object to the
    // centre of its span. With a span of 0 to 120, and no scale or rotation, the object goes 60
    // left of its resting place.
    Vector3 o = t.transformPoint({(maxX + minX) * 0.5f, 0, 0}) - t.transformPoint({});
    Vector3 rest = t.parent() ? t.parent()->transformPoint(cachePos) : cachePos;
    t.setPosition(rest - o);
    dirty = false;
}

// ---- BoxResizeUI ----

UIWidget* BoxResizeUI::Self() {
    if (!_self)
        if (auto* w = getComponent<UIWidget>()) _self = w;
    return _self.get();
}

void BoxResizeUI::calculatorMoreContent() {
    bool any = false;
    float lo = 0, hi = 0;
    auto measure = [&](const UIWidget& w) {
        for (const Vector3& c : w.worldCorners()) {
            // Corners go from world space into this object's own space, so widgets under different
            // parents can be compared on one axis.
            float x = transform().inverseTransformPoint(c).x;
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x) : x;
            any = true;
        }
    };
    if (_content) measure(*_content);
    for (auto& w : moreContent)
        if (w && w->sceneObject().activeInHierarchy()) measure(*w);
    minX = lo;
    maxX = hi;
}

void BoxResizeUI::update() {
    UIWidget* self = Self();
    if (!_content || !self) return;
    calculatorMoreContent();
    isDirty = false;
    // The cast cuts off fractions: a span of 180.5 with _offsetOut 20 gives 200. Extra contents
    // can widen the box but not raise it, since the height comes from _content alone.
    self->setWidth(static_cast<int>(maxX - minX + _offsetOut));
    self->setHeight(static_cast<int>(_content->localSize().y + _offsetOutY));
    _oldSize = _content->localSize();
    if (_min.x > static_cast<float>(self->width())) self->setWidth(static_cast<int>(_min.x));
    if (_min.y > static_cast<float>(self->height())) self->setHeight(static_cast<int>(_min.y));
}

// ---- BottomLineLabelUi ----

engine::UILabel* BottomLineLabelUi::LabelSelf() {
    if (!_labelSelf)
        if (auto* l = getComponent<engine::UILabel>()) _labelSelf = l;
    return _labelSelf.get();
}

void BottomLineLabelUi::executeResizeWidth() {
    engine::UILabel* self = LabelSelf();
    if (!_labelMain || !self) return;
    // oldLabel holds no value until the first run, so even an empty main text is fitted once.
    if (oldLabel && *oldLabel == _labelMain->text()) return;
    auto widthOf = [](engine::UILabel& l) {
        l.processText();
        return engine::relativeWidgetBounds(l.transform(), l.transform()).size().x;
    };
    float target = widthOf(*_labelMain);
    std::string line;
    // Starting below zero lets a first width of 0 pass the no-growth test. With a target of 45 and
    // 10 per "_", the loop stops at five, 50 wide.
    float last = -1;
    // An underline that stops widening (fixed width, clamped text) ends the loop instead of spinning.
    for (int i = 0; i < MaxUnderline; ++i) {
        line += "_";
        self->setText(line);
        float w = widthOf(*self);
        if (w >= target || w <= last) break;
        last = w;
    }
    oldLabel = _labelMain->text();
}

}  // namespace VexaEngine::Space
