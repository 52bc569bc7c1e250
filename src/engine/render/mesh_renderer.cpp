/*
 * Draws a mesh through its object's transform, with an optional flat colour laid over the
 * picture's shape. Each draw rebuilds the screen vertices from the mesh, picks texture, tint and
 * fill from the material and property block, and passes them to a two-pass fill routine that other
 * callers can use too. The second pass needs a white copy of the texture, which is cached per
 * texture and rebuilt when the texture's version changes.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <unordered_map>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"

namespace engine {

void Mesh::clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
}

std::shared_ptr<Mesh> Mesh::quad(Vector2 size, Vector2 pivot) {
    auto m = std::make_shared<Mesh>("Quad");
    // The pivot is a fraction of the size that lands on the origin: size (2, 1) with pivot (0.5,
    // 0.5) spans x -1 to 1 and y -0.5 to 0.5.
    float x0 = -pivot.x * size.x, x1 = x0 + size.x, y0 = -pivot.y * size.y, y1 = y0 + size.y;
    m->vertices = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    // v is 1 on the lower edge because texture coordinates start at the picture's top.
    m->uv = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    m->triangles = {0, 1, 2, 2, 3, 0};
    return m;
}

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starts from a real corner, so the origin is not drawn into the box of a mesh that lies away
    // from it.
    Bounds b(vertices[0], Vector3::zero());
    for (const Vector3& v : vertices) b.encapsulate(v);
    return b;
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    if (!mesh || mesh->vertices.empty()) return Bounds(t.position(), Vector3::zero());
    Bounds b(t.transformPoint(mesh->vertices[0]), Vector3::zero());
    // Each corner is transformed, rather than the local box, so the result stays tight when the
    // object is rotated.
    for (const Vector3& v : mesh->vertices) b.encapsulate(t.transformPoint(v));
    return b;
}

namespace {
struct Silhouette {
    RefBase source;
    std::uint32_t version = 0;
    std::unique_ptr<Texture> mask;
};

// The picture's shape in white: the fill pass tints it, so only the alpha of the original shows through.
const Texture* silhouetteOf(const Texture& texture) {
    static std::unordered_map<std::uint64_t, Silhouette> cache;
    // Entries of destroyed textures are dropped before each lookup, so the cache does not outgrow
    // the live textures. The returned mask belongs to the cache: use it for the current draw and
    // don't keep it.
    std::erase_if(cache, [](const auto& e) { return !e.second.source.alive(); });
    Silhouette& s = cache[texture.instanceId()];
    if (s.mask && s.source.object() == &texture && s.version == texture.version()) return s.mask.get();
    s.source = RefBase(&texture);
    s.version = texture.version();
    s.mask = std::make_unique<Texture>(texture.width(), texture.height(), texture.name() + " fill");
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            s.mask->setPixel(x, y, Color32{255, 255, 255, texture.getPixel(x, y).a});
    s.mask->apply();
    return s.mask.get();
}
}  // namespace

void drawWithFill(Graphics& graphics, const Texture* texture, std::span<DrawVertex> vertices,
                  std::span<const int> indices, float fillPhase, Color fillColor) {
    // The picture has to go first, because the fill pass overwrites the colours in the caller's
    // `vertices`.
    graphics.drawTriangles(texture, vertices, indices);
    if (fillPhase <= 0) return;
    const float phase = std::min(fillPhase, 1.0f);
    const Texture* mask = texture ? silhouetteOf(*texture) : nullptr;
    // The alpha of `fillColor` is ignored; strength comes from the vertex and the phase, so a
    // half-transparent vertex at phase 0.5 fills with alpha 0.25.
    for (DrawVertex& v : vertices) v.color = Color{fillColor.r, fillColor.g, fillColor.b, v.color.a * phase};
    graphics.drawTriangles(mask, vertices, indices);
}

void MeshRenderer::draw(const RenderContext& context) {
    if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) return;
    const Material& material = drawMaterial();
    const MaterialPropertyBlock* block = propertyBlock();
    const Transform& t = transform();
    const Color tint = block ? block->colorOr("_Color", material) : material.color();
    // A tint counts only if the material or the block really sets "_Color"; otherwise the mesh
    // colours go through unchanged.
    const Color base =
        material.hasProperty("_Color") || (block && block->hasProperty("_Color")) ? tint : Color::white();
    const std::size_t n = mesh->vertices.size();
    vertices_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // `colors` and `uv` may be shorter than `vertices`: corners past their end get white and
        // the picture's centre.
        Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::white();
        vertices_[i] = {context.toScreen(t.transformPoint(mesh->vertices[i])), c * base,
                        i < mesh->uv.size() ? mesh->uv[i] : Vector2{0.5f, 0.5f}};
    }
    std::shared_ptr<Texture> main = material.mainTexture();
    const Texture* tex = main ? main.get() : texture.get();
    const float phase = block ? block->floatOr("_FillPhase", material) : material.getFloat("_FillPhase");
    const Color fill = block ? block->colorOr("_FillColor", material) : material.getColor("_FillColor");
    drawWithFill(context.graphics, tex, vertices_, mesh->triangles, phase, fill);
}

}  // namespace engine
