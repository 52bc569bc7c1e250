// Meshes (corner positions, texture coordinates, colours and triangles in the object's space) and the
// renderer that draws one through the object's transform. The renderer honours the fill of its material or
// property block: "_FillPhase" (0 none, 1 whole) blends the picture toward "_FillColor", keeping its shape.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class Mesh : public Object {
public:
    explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}

    std::vector<Vector3> vertices;
    /// Texture coordinates, normalised, origin at the picture's top left; none: (0.5, 0.5) everywhere.
    std::vector<Vector2> uv;
    /// Corner colours; none: white.
    std::vector<Color> colors;
    /// Three corner indices per triangle.
    std::vector<int> triangles;

    void clear();
    /// A quad of `size` world units centred on `pivot`-relative origin, covering the whole picture.
    static std::shared_ptr<Mesh> quad(Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    /// The box around the corners, in the mesh's own space.
    Bounds bounds() const;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other) = default;

    /// Shared between copies, as a template's mesh is.
    std::shared_ptr<Mesh> mesh;
    /// Drawn when the material has no "_MainTex".
    std::shared_ptr<Texture> texture;

    /// The world-space box around the drawn mesh.
    Bounds bounds() const;
    void draw(const RenderContext& context) override;

private:
    std::vector<DrawVertex> vertices_;
};

/// Draws triangles, then the fill over them when `fillPhase` > 0: the same triangles in `fillColor`, shaped
/// by the picture's alpha, at `fillPhase` strength.
void drawWithFill(Graphics& graphics, const Texture* texture, std::span<DrawVertex> vertices,
                  std::span<const int> indices, float fillPhase, Color fillColor);

}  // namespace engine
