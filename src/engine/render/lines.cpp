/*
 * Turns lists of world-space points into textured triangle strips on the screen. Both renderers
 * work out a width and a colour per point, tint them with their material and hand them to one
 * shared strip builder. A line takes its points from its caller, while a trail records its own as
 * the object moves, late in the frame, and drops them by age.
 */
#include "engine/render/lines.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/runtime/runtime.h"

namespace engine {

void drawStrip(const RenderContext& context, const std::vector<Vector3>& points,
               const std::vector<float>& widths, const std::vector<Color>& colors, const Texture* texture) {
    // `widths` and `colors` are read at each point's index, so both need at least `n` entries.
    const std::size_t n = points.size();
    if (n < 2) return;
    std::vector<Vector2> screen(n);
    for (std::size_t i = 0; i < n; ++i) screen[i] = context.toScreen(points[i]);
    const float ppu = context.pixelsPerUnit();
    std::vector<DrawVertex> vertices;
    vertices.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous neighbour to its next, which smooths the
        // bend; an end point uses its single segment.
        Vector2 tangent = screen[std::min(i + 1, n - 1)] - screen[i > 0 ? i - 1 : 0];
        tangent = tangent.normalized();
        Vector2 normal{-tangent.y, tangent.x};
        float half = widths[i] * ppu * 0.5f;
        // u grows by point index, not by length: with 5 points the third shows the picture's
        // middle, however unevenly they are spaced.
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        vertices.push_back({screen[i] + normal * half, colors[i], {u, 0}});
        vertices.push_back({screen[i] - normal * half, colors[i], {u, 1}});
    }
    std::vector<int> indices;
    indices.reserve((n - 1) * 6);
    for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
        // Each point owns two vertices, so segment 0 becomes the triangles 0, 1, 3 and 3, 2, 0.
        int a = i * 2, b = a + 1, c = a + 2, d = a + 3;
        indices.insert(indices.end(), {a, b, d, d, c, a});
    }
    context.graphics.drawTriangles(texture, vertices, indices);
}

// ---- LineRenderer -----------------------------------------------------------------------------------------

void LineRenderer::setPositionCount(int count) {
    points_.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::setPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) points_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[static_cast<std::size_t>(index)] : Vector3{};
}

void LineRenderer::draw(const RenderContext& context) {
    if (points_.size() < 2) return;
    std::vector<Vector3> world;
    world.reserve(points_.size() + 1);
    for (auto& p : points_) world.push_back(useWorldSpace ? p : transform().transformPoint(p));
    // The closing point is an extra entry, so width and colour reach their end values where the
    // line began: 3 looped points get t = 0, 1/3, 2/3 and 1.
    if (loop) world.push_back(world.front());
    const std::size_t n = world.size();
    std::vector<float> widths(n);
    std::vector<Color> colors(n);
    Color tint = drawMaterial().color();
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        widths[i] = (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
        colors[i] = Color::lerp(startColor, endColor, t) * tint;
    }
    auto texture = drawMaterial().mainTexture();
    drawStrip(context, world, widths, colors, texture.get());
}

// ---- TrailRenderer ----------------------------------------------------------------------------------------

void TrailRenderer::clear() {
    points_.clear();
}

Vector3 TrailRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[static_cast<std::size_t>(index)].position
                                                 : Vector3{};
}

void TrailRenderer::lateUpdate() {
    // New points go in at the front, so the oldest sit at the back and expiry can stop at the
    // first live one. It runs before the `emitting` check so that a stopped trail still shrinks.
    const double now = Runtime::get().time();
    while (!points_.empty() && now - points_.back().born >= time) points_.pop_back();
    if (!emitting) return;
    Vector3 here = transform().position();
    // Measured from the last point left, not from the last frame, so slow movement adds up until
    // it leaves a point.
    if (points_.empty() || Vector3::distance(points_.front().position, here) >= minVertexDistance)
        points_.push_front({here, now});
}

void TrailRenderer::draw(const RenderContext& context) {
    const double now = Runtime::get().time();
    std::vector<Vector3> world;
    std::vector<double> ages;
    Vector3 here = transform().position();
    // The current position heads the strip without being stored, joining the trail to the object
    // between two points. It is left out where it coincides with the newest point, as that segment
    // would have no direction.
    if (emitting && (points_.empty() || Vector3::distance(points_.front().position, here) > 1e-5f)) {
        world.push_back(here);
        ages.push_back(0);
    }
    for (auto& p : points_) {
        if (now - p.born >= time) break;
        world.push_back(p.position);
        ages.push_back(now - p.born);
    }
    const std::size_t n = world.size();
    if (n < 2) return;
    std::vector<float> widths(n);
    std::vector<Color> colors(n);
    Color tint = drawMaterial().color();
    for (std::size_t i = 0; i < n; ++i) {
        // Age drives the fade, not index: with `time` 0.5, a point 0.25 seconds old has t = 0.5,
        // so the default width of 0.1 is down to 0.05.
        float t = time > 0 ? static_cast<float>(std::clamp(ages[i] / time, 0.0, 1.0)) : 1.0f;
        widths[i] = (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
        colors[i] = Color::lerp(startColor, endColor, t) * tint;
    }
    auto texture = drawMaterial().mainTexture();
    drawStrip(context, world, widths, colors, texture.get());
}

}  // namespace engine
