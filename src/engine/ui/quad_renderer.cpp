/*
 * Builds the triangles for a textured quad, whole or partly filled, and hands them to the graphics
 * in one call. The material decides the shape: a sector becomes a fan about the centre, anything
 * else one rectangle whose range comes from span. Positions and texture coordinates come from the
 * same u and v, so a partial fill crops the picture instead of squeezing it.
 */
#include "engine/ui/quad_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/graphics.h"

namespace engine {
namespace {
// Range [lo, hi] of 0..1 shown for a fill of `amount` growing from `mid`.
std::pair<float, float> span(float amount, float mid) {
    // Between the ends, both sides grow in proportion to their room: amount 0.5 from mid 0.25
    // gives 0.125 to 0.625.
    if (mid <= 0) return {0, amount};
    if (mid >= 1) return {1 - amount, 1};
    return {mid - mid * amount, mid + (1 - mid) * amount};
}
}  // namespace

void QuadRenderer::draw(const RenderContext& context) {
    const Material& m = drawMaterial();
    auto texture = m.mainTexture();
    Color tint = m.color();
    auto corner = [&](float u, float v) {
        // u, v in 0..1 across the quad, from its bottom left.
        return context.toScreen(transform().transformPoint({u - 0.5f, v - 0.5f, 0}));
    };
    auto uvOf = [](float u, float v) { return Vector2{u, 1 - v}; };
    const bool cropped = m.shader() == CroppedShader;
    const float amount = cropped ? std::clamp(m.getFloat("_FillAmount"), 0.0f, 1.0f) : 1.0f;
    if (amount <= 0) return;
    const int type = cropped ? static_cast<int>(std::lround(m.getFloat("_TypeFill"))) : 0;
    const Vector4 mid = m.getVector("_MidPoint");
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    auto put = [&](float u, float v) {
        vertices.push_back({corner(u, v), tint, uvOf(u, v)});
        return static_cast<int>(vertices.size()) - 1;
    };
    if (type == 2 && amount < 1) {
        // Sector clockwise from the top, about the centre, cut to the square.
        int centre = put(0.5f, 0.5f);
        // A quarter fill takes 16 steps; tiny fills still get 2.
        const int steps = std::max(2, static_cast<int>(std::ceil(amount * 64)));
        int prev = -1;
        for (int i = 0; i <= steps; ++i) {
            float a = 2 * 3.14159265f * amount * static_cast<float>(i) / static_cast<float>(steps);
            float dx = std::sin(a), dy = std::cos(a);
            // Stretches the direction until its longer part is 0.5, which puts the point on the
            // square's edge: at 45 degrees both parts become 0.5, the top right corner.
            float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
            int at = put(0.5f + dx * k, 0.5f + dy * k);
            if (prev >= 0) indices.insert(indices.end(), {centre, prev, at});
            prev = at;
        }
    } else {
        // A full sector also ends up here and keeps the whole range, as does an unknown type.
        // Without cropping, the amount is 1 and span gives 0 to 1 whatever the midpoint.
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (type == 0)
            std::tie(u0, u1) = span(amount, mid.x);
        else if (type == 1)
            std::tie(v0, v1) = span(amount, mid.y);
        int a = put(u0, v0), b = put(u0, v1), c = put(u1, v1), d = put(u1, v0);
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    context.graphics.drawTriangles(texture.get(), vertices, indices);
}

}  // namespace engine
