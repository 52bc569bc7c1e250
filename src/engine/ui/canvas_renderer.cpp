/*
 * Appends a mesh supplied by the caller to the geometry of the UI, tinted by the widget and its
 * material; without a mesh it adds nothing.
 */
#include "engine/ui/canvas_renderer.h"

namespace engine {

void UICanvasRenderer::setMaterial(std::shared_ptr<Material> material, std::shared_ptr<Texture> texture) {
    this->material = std::move(material);
    texture_ = std::move(texture);
}

void UICanvasRenderer::fill(UIGeometry& geometry, const UIFillContext& context) {
    if (!mesh_) return;
    geometry.texture = texture_ ? texture_.get() : (material ? material->mainTexture().get() : nullptr);
    Color tint = color * (material ? material->color() : Color::white());
    // Replaces the alpha of the product above, so the alpha of `color` enters just through
    // `finalAlpha`.
    tint.a = context.finalAlpha * (material ? material->color().a : 1.0f);
    // Shifts the indices past vertices already there: with 4 present, triangle 0, 1, 2 becomes 4,
    // 5, 6.
    int base = static_cast<int>(geometry.vertices.size());
    const UIMesh& m = *mesh_;
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
        // v is flipped, 0.25 becoming 0.75.
        geometry.vertices.push_back({{m.vertices[i].x, m.vertices[i].y}, tint, {uv.x, 1 - uv.y}});
    }
    int count = static_cast<int>(m.vertices.size());
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        // One bad index drops its whole triangle, and the rest still draw.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        geometry.indices.insert(geometry.indices.end(), {base + a, base + b, base + c});
    }
}

}  // namespace engine
