// The 2D widget toolkit's rectangles: widgets and panels share an alpha that multiplies down to their
// children, and anchors that tie a rectangle's sides to another object's rectangle.
// UI space is measured in virtual pixels under a UIRoot (see panel.h); y grows upwards.
#pragma once
#include <array>

#include "engine/object/scene_object.h"
#include "engine/util/vector.h"

namespace engine {

class UIRect;

/// One side's tie: the side lies at `relative` of the way across the target (0: its left or bottom side,
/// 1: its right or top side), plus `absolute` virtual pixels. No target: the side is free.
struct UIAnchor {
    Ref<SceneObject> target;
    float relative = 0;
    float absolute = 0;

    Transform* targetTransform() const { return target ? &target->transform() : nullptr; }
    void set(Transform* to, float relativeValue, float absoluteValue);
    /// The rectangle on the target, when it has one.
    UIRect* rect() const;
};

class UIRect : public Component {
public:
    /// When anchored sides are brought up to date by themselves.
    enum class AnchorUpdate { OnEnable, OnUpdate, OnStart };

    UIAnchor leftAnchor, bottomAnchor;
    UIAnchor rightAnchor{{}, 1, 0}, topAnchor{{}, 1, 0};
    AnchorUpdate anchorUpdate = AnchorUpdate::OnUpdate;

    virtual float alpha() const = 0;
    virtual void setAlpha(float alpha) = 0;
    /// The alpha drawn with: this rectangle's times that of every rectangle above it.
    float finalAlpha() const;
    /// The nearest rectangle on an object above this one, or null.
    UIRect* parentRect() const;

    /// Corners in world space: bottom left, top left, top right, bottom right.
    virtual std::array<Vector3, 4> worldCorners() const = 0;
    /// Left, bottom, right and top sides in the local space of `space` (world space when null).
    std::array<float, 4> sidesIn(const Transform* space) const;

    bool isAnchored() const;
    /// Ties all four sides to the target's sides (filling it), or frees them all when `target` is null.
    void setAnchor(Transform* target);
    /// Ties each side to `target`: relative share and absolute offset per side.
    void setAnchor(Transform* target, float left, float leftAbsolute, float bottom, float bottomAbsolute,
                   float right, float rightAbsolute, float top, float topAbsolute);
    /// Frees every side (the rectangle keeps where it is).
    void clearAnchors();
    /// Forgets what it knew of the targets; the next update looks them up again.
    void resetAnchors();
    /// Places the rectangle by its anchors now.
    void updateAnchors();

protected:
    // Apply OnEnable and OnStart anchors; subclasses that override them call them first.
    void onEnable() override;
    void start() override;
    /// Moves and sizes the rectangle to sides given in its parent's local space.
    virtual void placeSides(float left, float bottom, float right, float top) = 0;
    /// Its own sides in its parent's local space.
    virtual std::array<float, 4> ownSides() const = 0;
};

}  // namespace engine
