// A widget that draws a mesh it is given (local space, virtual pixels) with a material and a texture:
// charts and other shapes computed at run time rather than cut from a picture.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/ui/widget.h"

namespace engine {

/// Triangles in a widget's local space. Texture coordinates are normalised.
struct UIMesh {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
};

class UICanvasRenderer : public UIWidget {
public:
    void setMesh(std::shared_ptr<const UIMesh> mesh) { mesh_ = std::move(mesh); }
    const UIMesh* mesh() const { return mesh_.get(); }
    /// Draws with `material` (the widget's own, see UIWidget::material) and `texture`, else the material's.
    void setMaterial(std::shared_ptr<Material> material, std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    void fill(UIGeometry& geometry, const UIFillContext& context) override;

private:
    std::shared_ptr<const UIMesh> mesh_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
