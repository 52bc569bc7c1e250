// The UI's drawing pass: after the cameras, the panels of every enabled root are drawn together in depth
// order (among equal depths, the earlier root's first), each panel's widgets in their depth order. Anchors
// that follow their targets every frame are brought up to date on the way.
#pragma once
#include <optional>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/ui/draw_call.h"
#include "engine/ui/widget.h"

namespace engine {

class UIRoot;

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

/// A renderer under a UI root (a model, a skeleton, particles), drawn by the UI pass among its draw calls.
struct UIPlacedRenderer {
    Renderer* renderer = nullptr;
    UIRoot* root = nullptr;
    std::optional<Rect> clip;
};

/// Every active widget of the enabled roots in drawing order, the last on top, on a screen of that size.
/// Anchors that follow their targets every frame are brought up to date on the way. With `renderers`, the
/// enabled renderers met under the roots are listed there too.
std::vector<UIPlacedWidget> placeWidgets(float screenWidth, float screenHeight,
                                         std::vector<UIPlacedRenderer>* renderers = nullptr);

/// Renderers under a UI root are drawn by the UI, not by the cameras, among the draw calls by render queue:
/// a renderer goes after every draw call whose queue is at most its own (a model raised to a call's queue
/// lies over that call), and before the later ones. They are cut to their clipping panels as widgets are,
/// unless their material's `Material::StencilProperty` is present and not above 0.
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
    /// Places and fills the widgets, splits them into draw calls and sends the render notifications: the
    /// drawing pass without its pixels. The pass runs it every drawn frame.
    void prepare(float screenWidth, float screenHeight);
    /// The draw calls of the last frame, in drawing order.
    const std::vector<std::unique_ptr<UIDrawCall>>& drawCalls() const { return drawCalls_; }
    /// The renderers under the roots the last frame drew, in the order they went among the draw calls.
    const std::vector<UIPlacedRenderer>& renderers() const { return renderers_; }

private:
    void draw(Graphics& graphics);
    void drawRenderers(Graphics& graphics, std::size_t& next, int upToQueue, std::optional<Rect>& clipped);

    std::uint64_t graphicsSerial_ = 0;
    int overlay_ = 0;
    int prepass_ = 0;
    std::vector<UIPlacedRenderer> renderers_;
    std::vector<Ref<UIWidget>> drawOrder_;
    std::vector<std::unique_ptr<UIDrawCall>> drawCalls_;
    std::vector<UIGeometry> geometries_;
    std::vector<UIPlacedWidget> placed_;
    std::vector<UIWidget*> widgets_;
    std::vector<const Texture*> textures_;
    std::vector<const Material*> materials_;
    std::vector<std::size_t> entryOf_;
};

}  // namespace engine
