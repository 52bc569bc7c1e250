/*
 * Turns formation settings into points and hands those points to objects. `getPointFormat` picks a
 * shape routine that fills rows of local points, and `changeFormatArray` then deals objects into
 * those rows in order. Grid and triangle build rows of several points, while the other shapes give
 * every enemy a row, and so a leader, of its own. The remaining functions are independent helpers
 * that keep no state.
 */
#include "level/orvelline_ulities.h"

#include <cmath>
#include <numbers>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/util/random.h"

namespace VexaEngine::Tools {

using VexaEngine::Space::FormationInfo;
using VexaEngine::Space::Formations;

namespace {

// Scatters enemies over the cells of an area centred on the origin, one single-point row each.
// Fractions of a cell are cut off: a width of 7 at spacing 2 gives 3 columns.
void domainRandom(const FormationInfo& info, int quantity, OrvellineUlities::PointRows& rows) {
    float dx = info.distanceEmiter.x, dy = info.distanceEmiter.y;
    // Without a spacing the area has no cells to count: it is one cell.
    int cols = dx == 0 ? 1 : static_cast<int>(info.sizeDomain.x / dx);
    int rowCount = dy == 0 ? 1 : static_cast<int>(info.sizeDomain.y / dy);
    std::vector<bool> taken(static_cast<std::size_t>(std::max(cols, 1) * std::max(rowCount, 1)), false);
    auto cell = [&](int cx, int cy) {
        // Cells are stored row by row: with 3 columns, cell (1, 2) is entry 7.
        return taken.begin() + static_cast<std::ptrdiff_t>(cy * std::max(cols, 1) + cx);
    };
    for (int k = 0; k < quantity; ++k) {
        int cx = engine::Random::range(0, cols), cy = engine::Random::range(0, rowCount);
        // The redraw limit lets the loop finish when enemies outnumber cells; the surplus then
        // share cells.
        for (int redraw = 0; *cell(cx, cy) && redraw < 100; ++redraw) {
            cx = engine::Random::range(0, cols);
            cy = engine::Random::range(0, rowCount);
        }
        *cell(cx, cy) = true;
        // Points sit at cell centres. Three columns at spacing 2 give x of -2, 0 and 2, and row 0
        // is the topmost.
        rows.push_back({{(static_cast<float>(cx) + 0.5f) * dx - static_cast<float>(cols) * dx / 2,
                         static_cast<float>(rowCount) * dy / 2 - (static_cast<float>(cy) + 0.5f) * dy}});
    }
}

// Fills rows of `c` points, each row centred on zero as if full. With 4 columns at spacing 2, x
// runs -3, -1, 1, 3; a sixth enemy lands at -1 in the second row, so a short last row stays at the
// low end.
void grid(const FormationInfo& info, int quantity, OrvellineUlities::PointRows& rows) {
    float dx = info.distanceEmiter.x, dy = info.distanceEmiter.y;
    // No columns would divide by zero: a grid has at least one.
    int c = info.maxCollum < 1 ? 1 : info.maxCollum;
    float x0 = -dx * static_cast<float>(c - 1) / 2;
    for (int k = 0; k < quantity; ++k) {
        int q = k / c, m = k % c;
        if (m == 0) rows.emplace_back();
        float across = static_cast<float>(m) * dx + x0, back = -static_cast<float>(q) * dy;
        // `AxisX` swaps the axes, so rows stack towards negative x instead of downwards.
        rows.back().push_back(info.AxisX ? engine::Vector2{back, across} : engine::Vector2{across, back});
    }
}

// Starts at the origin and goes clockwise round a centre at (0, -r). Four enemies at radius 2
// stand at (0, 0), (2, -2), (0, -4) and (-2, -2). A quantity of zero never reaches the division.
void circle(const FormationInfo& info, int quantity, OrvellineUlities::PointRows& rows) {
    float r = info.radius;
    for (int k = 0; k < quantity; ++k) {
        double theta = 360.0 / quantity * k * std::numbers::pi / 180.0;
        rows.push_back(
            {{r * static_cast<float>(std::sin(theta)), -r + r * static_cast<float>(std::cos(theta))}});
    }
}

// Row r holds r + 1 points centred under the tip at the origin. Five enemies make rows of 1, 2 and
// 2, the last filled from the left.
void triangle(const FormationInfo& info, int quantity, OrvellineUlities::PointRows& rows) {
    float dx = info.distanceEmiter.x, dy = info.distanceEmiter.y;
    int r = 0, i = 0;
    for (int k = 0; k < quantity; ++k) {
        if (i == 0) rows.emplace_back();
        rows.back().push_back(
            {dx * (static_cast<float>(i) - static_cast<float>(r) / 2), -dy * static_cast<float>(r)});
        if (++i > r) {
            ++r;
            i = 0;
        }
    }
}

}  // namespace

OrvellineUlities::PointRows OrvellineUlities::getPointFormat(const FormationInfo& info, int quantity) {
    PointRows rows;
    switch (info.typeFomation) {
        case Formations::DomainRandom:
            domainRandom(info, quantity, rows);
            break;
        case Formations::Grid:
            grid(info, quantity, rows);
            break;
        case Formations::Circle:
        // A diamond gets the circle's points.
        case Formations::Diamond:
            circle(info, quantity, rows);
            break;
        case Formations::Triangle:
            triangle(info, quantity, rows);
            break;
        case Formations::None:
        default:
            // Without a shape everyone stands on the origin, still in separate rows.
            for (int k = 0; k < quantity; ++k) rows.push_back({engine::Vector2::zero()});
            break;
    }
    return rows;
}

// Stops when either side runs out: 5 objects over rows of 3 and 3 give rows of 3 and 2, while a
// seventh object would be missing from the result. A null object still uses up its point.
std::vector<std::vector<engine::SceneObject*>> OrvellineUlities::changeFormatArray(
    const std::vector<engine::SceneObject*>& objects, const PointRows& rows, bool ismanual) {
    std::vector<std::vector<engine::SceneObject*>> out;
    std::size_t next = 0;
    for (const auto& row : rows) {
        // Checked before a row is added, so no empty row trails the result when objects run out.
        if (next >= objects.size()) break;
        auto& placed = out.emplace_back();
        for (engine::Vector2 point : row) {
            if (next >= objects.size()) break;
            engine::SceneObject* o = objects[next++];
            placed.push_back(o);
            if (!ismanual && o) o->transform().setLocalPosition({point.x, point.y, 0});
        }
    }
    return out;
}

engine::Rect OrvellineUlities::Rect(const engine::Camera* camera, float scale) {
    if (!camera) return {};
    engine::Vector2 size{10.8f * scale, 19.2f * scale};
    engine::Vector2 centre = camera->transform().position().xy();
    return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

void OrvellineUlities::PassVariables(const engine::graph::Blackboard& source,
                                     engine::graph::Blackboard& clone) {
    clone.addMissingFrom(source);
}

void OrvellineUlities::triggerAnimator(engine::Animator* animator, const std::string& name) {
    if (engine::isAbsent(animator) || !animator->controller()) return;
    for (const auto& p : animator->controller()->parameters)
        if (p.name == name) {
            animator->setTrigger(name);
            return;
        }
}

bool OrvellineUlities::checkDistance(const PointRows& points, engine::Vector2 point, float distance) {
    for (const auto& list : points)
        for (engine::Vector2 p : list)
            if (engine::Vector2::distance(p, point) <= distance) return false;
    return true;
}

// For 7 points, rows of 1, 2 and 3 use 6 and a fourth would need 10, so the answer is 3.
int OrvellineUlities::getRowCountTriangle(int n) {
    int rows = 0;
    while ((rows + 1) * (rows + 2) / 2 <= n) ++rows;
    return rows;
}

}  // namespace VexaEngine::Tools
