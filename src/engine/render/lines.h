// Line and trail renderers: strips of quads through points, their width and colour running from the
// first point to the last. A trail's first point is the newest (the object's current position).
#pragma once
#include <deque>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

/// A strip of points set by code (lasers, beams).
class LineRenderer : public Renderer {
public:
    /// True: points are in world space; false: in the object's local space.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    float widthMultiplier = 1;
    Color startColor = Color::white(), endColor = Color::white();

    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Grows with the origin or cuts the list.
    void setPositionCount(int count);
    /// Ignored outside 0 .. positionCount() - 1.
    void setPosition(int index, Vector3 position);
    /// The point at `index`; zero outside the list.
    Vector3 getPosition(int index) const;
    void setPositions(std::vector<Vector3> positions) { points_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return points_; }

    void draw(const RenderContext& context) override;

private:
    std::vector<Vector3> points_;
};

/// A trail left behind a moving object; each point fades out after `time` seconds of engine time.
class TrailRenderer : public Renderer {
public:
    /// Seconds a point lives.
    float time = 0.5f;
    /// The object must move at least this far (world units) to leave a new point.
    float minVertexDistance = 0.1f;
    float startWidth = 0.1f, endWidth = 0;
    float widthMultiplier = 1;
    Color startColor = Color::white(), endColor = Color(1, 1, 1, 0);
    /// False: no new points are left (the old ones still fade).
    bool emitting = true;

    /// Drops every point left so far (a pooled object handed out again starts without a trail).
    void clear();
    /// Points left so far, newest first (the current position not counted).
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 getPosition(int index) const;

    void draw(const RenderContext& context) override;

protected:
    void lateUpdate() override;

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::deque<Point> points_;
};

/// Builds a strip through `points` (world space) into triangles; width in world units. Shared by lines and
/// trails.
void drawStrip(const RenderContext& context, const std::vector<Vector3>& points,
               const std::vector<float>& widths, const std::vector<Color>& colors, const Texture* texture);

}  // namespace engine
