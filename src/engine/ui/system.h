// The UI's drawing pass: after the cameras, the panels of every enabled root are drawn together in depth
// order (among equal depths, the earlier root's first), each panel's widgets in their depth order. Anchors
// that follow their targets every frame are brought up to date on the way.
#pragma once
#include <optional>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/ui/widget.h"

namespace engine {

/// The 2D part of a transform chain: columns are the scaled, turned x and y axes.
struct UIAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The point that `apply` takes to `p`; false when the map squashes the plane flat.
    bool unapply(Vector2 p, Vector2& out) const;
    UIAffine then(const UIAffine& l) const {
        return {a * l.a + c * l.b, b * l.a + d * l.b,        a * l.c + c * l.d,
                b * l.c + d * l.d, a * l.tx + c * l.ty + tx, b * l.tx + d * l.ty + ty};
    }
    static UIAffine of(const Transform& t);
};

/// One widget as the UI draws it.
struct UIPlacedWidget {
    UIWidget* widget = nullptr;
    /// The widget's local space (virtual pixels) to screen pixels, origin bottom left.
    UIAffine toScreen;
    float alpha = 1;
    float pixelScale = 1;
    /// Screen rectangle its clipping panels leave it (their intersection), or none.
    std::optional<Rect> clip;
};

/// Every active widget of the enabled roots in drawing order, the last on top, on a screen of that size.
/// Anchors that follow their targets every frame are brought up to date on the way.
std::vector<UIPlacedWidget> placeWidgets(float screenWidth, float screenHeight);

class UISystem : public RuntimeModule {
public:
    /// Drawing order of the UI among the graphics' overlay passes.
    static constexpr int OverlayOrder = 100;

    explicit UISystem(Runtime& runtime);
    ~UISystem() override;

    /// The UI of the running runtime, made on first use.
    static UISystem& get();
    /// Makes sure the UI draws into the current graphics; roots call it when enabled and every frame.
    void connect();
    /// The widgets drawn in the last frame, in drawing order.
    const std::vector<Ref<UIWidget>>& drawOrder() const { return drawOrder_; }

private:
    void draw(Graphics& graphics);

    std::uint64_t graphicsSerial_ = 0;
    int overlay_ = 0;
    std::vector<Ref<UIWidget>> drawOrder_;
};

}  // namespace engine
