// Scroll views: a clipping panel whose content is dragged by touches, kept within the clip (its limits)
// and sprung back when dragged past them; a centre-on-child component springs the child nearest the
// middle (or a chosen one) to the centre of the clip and reports it.
//   panel object:   UIPanel (SoftClip) + UIScrollView
//     content:      UICenterOnChild (optional), children are the pages or items
//       items:      widget + UITouchArea + UIDragScrollView (forward the finger to the scroll view)
#pragma once
#include <functional>

#include "engine/object/event_hook.h"
#include "engine/ui/panel.h"
#include "engine/util/bounds.h"

namespace engine {

/// Moves a panel's local position to a target with an exponential spring (unscaled time), keeping its clip
/// where it was on screen.
class SpringPanel : public Component {
public:
    Vector3 target;
    /// Higher is faster; about 1 - e^(-strength × t) of the way after t seconds.
    float strength = 8;
    std::function<void()> onFinished;

    /// Starts (or retargets) the spring of the panel on `panelObject`.
    static SpringPanel& begin(SceneObject& panelObject, Vector3 position, float strength);

protected:
    void update() override;
};

class UIScrollView : public Component {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    Movement movement = Movement::Horizontal;
    /// Springs the content back inside the clip when a drag ends past the limits.
    bool restrictWithinPanel = true;
    EventHook<> onDragStarted;
    EventHook<> onDragFinished;

    UIPanel* panel() const { return getComponent<UIPanel>(); }
    /// The box around every widget of the content, in the panel's local space.
    Bounds bounds() const;
    /// Moves the content by `by` (panel-local virtual pixels); the clip stays where it is on screen.
    void moveRelative(Vector3 by);
    /// How far the content must move to lie within the clip along the free axes (0 when it does).
    Vector3 constrainOffset() const;
    /// Brings the content within the clip, at once or by a spring; false when it already was.
    bool restrictWithinBounds(bool instant);
    /// Puts the content back at its start at once: its left edge (horizontal) and top edge (vertical) on
    /// the clip's, any spring stopped. Nothing without a clip or content.
    void resetPosition();
    bool isDragging() const { return pressed_; }

    /// A finger went down (true) or up (false) on the content.
    void press(bool pressed);
    /// The finger moved by `delta` virtual pixels while pressed.
    void drag(Vector2 delta);

private:
    bool pressed_ = false;
    bool moved_ = false;
};

/// Sits on an item of a scroll view and hands its touches to the scroll view above it.
class UIDragScrollView : public Component {
public:
    /// The scroll view; the nearest above the object when unset.
    Ref<UIScrollView> scrollView;

    void OnPress(bool pressed);
    void OnDrag(Vector2 delta);

private:
    UIScrollView* view();
};

/// On the content of a scroll view: at each drag's end springs the child nearest the clip's centre to it.
class UICenterOnChild : public Component {
public:
    float springStrength = 8;
    /// Told the child being centred.
    std::function<void(SceneObject*)> onCenter;
    /// Told when the spring has arrived.
    std::function<void()> onFinished;

    SceneObject* centeredObject() const { return centered_.get(); }
    /// Centres the active child nearest the middle of the clip.
    void recenter();
    /// Springs the scroll view so that `target` lies at the centre of the clip, and reports it.
    void centerOn(Transform* target);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    UIScrollView* scrollView() const;
    Ref<SceneObject> centered_;
    Ref<UIScrollView> hooked_;
    std::uint64_t hook_ = 0;
};

}  // namespace engine
