/*
 * Turns a sprite of an atlas into quads or a triangle fan in the widget's local space.
 * UISprite::fill looks the sprite up through a small cache, then either hands over to
 * addSlicedQuads, adds one quad, or cuts the shape down to the fill share. Positions run upwards
 * while texture rows run downwards, so the v coordinates are swapped throughout.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UISprite::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

std::shared_ptr<Sprite> UISprite::sprite() const {
    if (!atlas) return nullptr;
    // The lookup is repeated when the atlas or the name differs from the last one; a null result
    // is kept in the same way, so a missing name is not searched for on every call.
    if (atlas.get() != cachedAtlas_ || spriteName != cachedName_) {
        cached_ = atlas->sprite(spriteName);
        cachedAtlas_ = atlas.get();
        cachedName_ = spriteName;
    }
    return cached_;
}

void UISprite::makePixelPerfect() {
    if (auto s = sprite())
        setDimensions(static_cast<int>(s->rect().width), static_cast<int>(s->rect().height));
}

namespace {
// Where a ray from the centre at `angle` degrees (clockwise from up) leaves a rectangle of half size `half`.
Vector2 edgePoint(Vector2 centre, Vector2 half, float angle, float turn) {
    float a = angle * 3.14159265358979f / 180.0f;
    // Sine goes to x and cosine to y, so 0 degrees points up; a turn of -1 mirrors x and makes the
    // angle run anticlockwise.
    Vector2 d{turn * std::sin(a), std::cos(a)};
    // The nearer of the two edge distances wins. For a half size of 50 by 20, 90 degrees gives the
    // middle of the right edge, and 45 degrees meets the top edge at (20, 20). The huge value
    // stands in for an edge parallel to the ray and avoids a division by zero.
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
    return centre + d * std::min(tx, ty);
}
}  // namespace

void addSlicedQuads(UIGeometry& geometry, float x0, float y0, float x1, float y1, Rect rect, Vector4 border,
                    Vector2 textureSize, Color color, bool fillCenter) {
    const float w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || textureSize.x <= 0 || textureSize.y <= 0) return;
    float left = std::max(0.0f, border.x), bottom = std::max(0.0f, border.y);
    float right = std::max(0.0f, border.z), top = std::max(0.0f, border.w);
    // Borders wider than the widget shrink together so that they meet.
    const float kx = left + right > w ? w / (left + right) : 1,
                ky = bottom + top > h ? h / (bottom + top) : 1;
    // With a width of 30 and side borders of 20 each, kx is 0.75 and both take 15, leaving no
    // middle. The texture coordinates below use the unscaled borders, so a border is squeezed, not
    // cropped.
    const float xs[4] = {x0, x0 + left * kx, x1 - right * kx, x1};
    const float ys[4] = {y0, y0 + bottom * ky, y1 - top * ky, y1};
    // Texture rows run from the top: the bottom border lies at the rectangle's far edge.
    const float us[4] = {rect.x / textureSize.x, (rect.x + left) / textureSize.x,
                         (rect.x + rect.width - right) / textureSize.x,
                         (rect.x + rect.width) / textureSize.x};
    const float vs[4] = {(rect.y + rect.height) / textureSize.y,
                         (rect.y + rect.height - bottom) / textureSize.y, (rect.y + top) / textureSize.y,
                         rect.y / textureSize.y};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Strips without size are dropped, so a sprite without borders ends up as a single
            // quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            geometry.addQuad({Vector2{xs[i], ys[j]}, Vector2{xs[i], ys[j + 1]}, Vector2{xs[i + 1], ys[j + 1]},
                              Vector2{xs[i + 1], ys[j]}},
                             {Vector2{us[i], vs[j]}, Vector2{us[i], vs[j + 1]}, Vector2{us[i + 1], vs[j + 1]},
                              Vector2{us[i + 1], vs[j]}},
                             color);
        }
}

void UISprite::fill(UIGeometry& geometry, const UIFillContext& context) {
    auto s = sprite();
    if (!s || !s->texture()) return;
    const Texture& texture = *s->texture();
    geometry.texture = &texture;
    Color c = color;
    // The final alpha replaces the colour's own instead of multiplying it.
    c.a = context.finalAlpha;

    auto corners = localCorners();
    float x0 = corners[0].x, y0 = corners[0].y, x1 = corners[2].x, y1 = corners[2].y;
    Rect r = s->rect();
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    if (type == Type::Sliced) {
        addSlicedQuads(geometry, x0, y0, x1, y1, r, s->border(), {tw, th}, c, fillCenter);
        return;
    }
    float u0 = r.x / tw, u1 = (r.x + r.width) / tw, vTop = r.y / th, vBottom = (r.y + r.height) / th;
    auto uvAt = [&](Vector2 p) {
        // Texture coordinates follow from the position within the widget, so a partly filled
        // sprite is cropped rather than squashed. A side without length maps to 0 instead of
        // dividing by zero.
        float fx = x1 > x0 ? (p.x - x0) / (x1 - x0) : 0, fy = y1 > y0 ? (p.y - y0) / (y1 - y0) : 0;
        return Vector2{u0 + (u1 - u0) * fx, vBottom + (vTop - vBottom) * fy};
    };
    auto quad = [&](float ax, float ay, float bx, float by) {
        std::array<Vector2, 4> q{Vector2{ax, ay}, Vector2{ax, by}, Vector2{bx, by}, Vector2{bx, ay}};
        geometry.addQuad(q, {uvAt(q[0]), uvAt(q[1]), uvAt(q[2]), uvAt(q[3])}, c);
    };

    const float f = type == Type::Filled ? fillAmount_ : 1.0f;
    // Leaves the geometry without vertices, and UISystem::prepare then keeps the widget out of the
    // draw calls.
    if (f <= 0) return;
    if (f >= 1) {
        quad(x0, y0, x1, y1);
        return;
    }
    switch (fillDirection) {
        case FillDirection::Horizontal:
            if (invertFill)
                quad(x1 - (x1 - x0) * f, y0, x1, y1);
            else
                quad(x0, y0, x0 + (x1 - x0) * f, y1);
            break;
        case FillDirection::Vertical:
            if (invertFill)
                quad(x0, y1 - (y1 - y0) * f, x1, y1);
            else
                quad(x0, y0, x1, y0 + (y1 - y0) * f);
            break;
        case FillDirection::Radial360: {
            Vector2 centre{(x0 + x1) / 2, (y0 + y1) / 2}, half{(x1 - x0) / 2, (y1 - y0) / 2};
            float turn = invertFill ? -1.0f : 1.0f;
            float end = f * 360.0f;
            // The angle from straight up to the top right corner: 45 degrees for a square, about
            // 68 for a half size of 50 by 20. The other corners follow by symmetry.
            float cornerAngle = std::atan2(half.x, half.y) * 180.0f / 3.14159265358979f;
            std::vector<Vector2> points{centre, edgePoint(centre, half, 0, turn)};
            // Corners already passed join the fan, as a straight line between edge points would
            // cut them off. A square at a share of 0.5 ends at 180 degrees and gets the centre,
            // the top, the corners at 45 and 135, and the bottom. The strict comparison avoids a
            // doubled point when the end falls on a corner.
            for (float a : {cornerAngle, 180 - cornerAngle, 180 + cornerAngle, 360 - cornerAngle})
                if (a < end) points.push_back(edgePoint(centre, half, a, turn));
            points.push_back(edgePoint(centre, half, end, turn));
            std::vector<Vector2> uvs;
            for (auto& p : points) uvs.push_back(uvAt(p));
            geometry.addFan(points, uvs, c);
            break;
        }
    }
}

}  // namespace engine
