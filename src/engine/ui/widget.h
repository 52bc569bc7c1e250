// Widgets: rectangles of the 2D toolkit with a colour, an alpha, a size in virtual pixels, a depth and a
// pivot. Each draws its own geometry; a plain widget draws nothing and serves as a container or a cover.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/rect.h"
#include "engine/util/bounds.h"
#include "engine/util/color.h"

namespace engine {

class UIPanel;
class UIDrawCall;
class Material;

/// The point of a widget its position stands for.
enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// The pivot as a share of the size, from the bottom-left corner: Center is (0.5, 0.5), TopLeft (0, 1).
Vector2 pivotOffset(UIPivot pivot);

/// Triangles of one widget in its local space (virtual pixels); positions are turned into screen pixels
/// when drawn. Texture coordinates are normalised, from the picture's top-left corner.
struct UIGeometry {
    const Texture* texture = nullptr;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;

    void clear();
    /// Corners bottom left, top left, top right, bottom right.
    void addQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs, Color color);
    /// A fan around `points[0]`.
    void addFan(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, Color color);
};

/// What a widget needs to know to fill its geometry.
struct UIFillContext {
    /// Alpha of the widget times that of everything above it.
    float finalAlpha = 1;
    /// Screen pixels per virtual pixel.
    float pixelScale = 1;
};

class UIWidget : public UIRect {
public:
    Color color = Color::white();

    float alpha() const override { return color.a; }
    void setAlpha(float alpha) override { color.a = alpha; }

    int width() const { return width_; }
    int height() const { return height_; }
    /// Sizes below 0 count as 0.
    void setWidth(int width);
    void setHeight(int height);
    void setDimensions(int width, int height);
    Vector2 localSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    /// Widgets of a panel draw in depth order, the lowest first.
    int depth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }

    UIPivot pivot = UIPivot::Center;
    Vector2 pivotOffset() const { return engine::pivotOffset(pivot); }

    /// Corners about the pivot in local space: bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> localCorners() const;
    std::array<Vector3, 4> worldCorners() const override;
    /// The box it covers in its own space (virtual pixels about its pivot, before its own transform; no
    /// depth).
    Bounds localBounds() const;

    /// Snaps the size to the widget's picture; a plain widget keeps its size.
    virtual void makePixelPerfect() {}
    /// The panel that draws the widget: the nearest on this object or above it.
    UIPanel* panel() const;
    /// Adds what the widget draws; a plain widget draws nothing.
    virtual void fill(UIGeometry& geometry, const UIFillContext& context);
    /// The material its draw call starts from: the call's own material begins as a copy of it (its shader
    /// and named parameters). None: the UI's default. Widgets with different materials never share a call.
    std::shared_ptr<Material> material;
    virtual const Material* baseMaterial() const { return material.get(); }

    /// The draw call that drew the widget in the last frame, or null.
    UIDrawCall* drawCall() const { return drawCall_; }
    void setDrawCall(UIDrawCall* call) { drawCall_ = call; }

    /// Render notification: called with the draw call's material each time it is about to draw this
    /// widget. `addOnRender` returns an id for `removeOnRender`; `setOnRender` replaces them all.
    using RenderNotification = std::function<void(Material&)>;
    std::uint64_t addOnRender(RenderNotification notification);
    void removeOnRender(std::uint64_t id);
    void setOnRender(RenderNotification notification);
    std::size_t onRenderCount() const { return onRender_.size(); }
    void notifyRender(Material& material);

protected:
    void placeSides(float left, float bottom, float right, float top) override;
    std::array<float, 4> ownSides() const override;

private:
    int width_ = 100, height_ = 100;
    int depth_ = 0;
    UIDrawCall* drawCall_ = nullptr;
    std::vector<std::pair<std::uint64_t, RenderNotification>> onRender_;
    std::uint64_t nextRenderId_ = 1;
};

}  // namespace engine
