// UI roots and panels. A root maps its UI space (virtual pixels, origin at the centre of the screen, y up)
// onto the screen, pixel for pixel or scaled so that a fixed number of virtual pixels spans the screen's
// height. Panels group the widgets below them: panels draw in depth order (the lowest first), each panel's
// widgets in their own depth order, all above the scene. A widget with no panel above it belongs to the
// root's own panel, which comes first at depth 0.
#pragma once
#include <vector>

#include "engine/ui/rect.h"

namespace engine {

class UIRoot : public Component {
public:
    enum class Scaling {
        /// One virtual pixel is one screen pixel.
        PixelPerfect,
        /// `manualHeight` virtual pixels span the screen's height.
        FixedHeight,
    };
    Scaling scalingStyle = Scaling::PixelPerfect;
    int manualHeight = 1920;

    /// Screen pixels per virtual pixel.
    float pixelScale() const;
    /// Virtual pixels per screen pixel.
    float pixelSizeAdjustment() const { return 1.0f / pixelScale(); }
    /// The screen's height in virtual pixels.
    int activeHeight() const;
    /// The screen's size in virtual pixels.
    Vector2 windowSize() const;

    /// World position to screen pixels (origin bottom left) through this root.
    Vector2 worldToScreen(Vector3 world) const;
    /// Screen pixels (origin bottom left) to world position through this root.
    Vector3 screenToWorld(Vector2 screen) const;

    /// The root at or above `transform`, or null.
    static UIRoot* find(const Transform& transform);
    /// Every enabled root, in the order they were enabled.
    static std::vector<UIRoot*> all();

protected:
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
};

class UIPanel : public UIRect {
public:
    /// SoftClip keeps the panel's widgets inside its clip rectangle; nested clips intersect.
    enum class Clipping { None, SoftClip };
    Clipping clipping = Clipping::None;
    /// Centre x, y and size width, height of the clip in the panel's local space (virtual pixels).
    Vector4 baseClipRegion{0, 0, 300, 200};
    /// Added to the clip's centre; scroll views move the panel and shift this back, so the clip stays put.
    Vector2 clipOffset;
    /// Fade margin kept for content; drawing cuts hard at the clip's edge.
    Vector2 clipSoftness{4, 4};

    float alpha() const override { return alpha_; }
    void setAlpha(float alpha) override { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    int depth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }

    /// The root this panel belongs to, or null.
    UIRoot* root() const { return UIRoot::find(transform()); }
    /// The screen's size in virtual pixels.
    Vector2 windowSize() const;
    bool hasClipping() const { return clipping != Clipping::None; }
    /// The clip in local space: centre (with the offset) and size.
    Vector4 finalClipRegion() const;
    /// The size of what the panel shows: the clip's size, else its window.
    Vector2 viewSize() const;
    /// Corners in the panel's local space (bottom left, top left, top right, bottom right): the clip's, else
    /// the screen's.
    std::array<Vector3, 4> localCorners() const;
    /// A clipping panel's corners are its clip's; any other panel spans the screen.
    std::array<Vector3, 4> worldCorners() const override;

    /// The nearest enabled panel at or above `transform`, or null.
    static UIPanel* find(const Transform& transform);

protected:
    void placeSides(float, float, float, float) override {}
    std::array<float, 4> ownSides() const override;

private:
    float alpha_ = 1;
    int depth_ = 0;
};

}  // namespace engine
