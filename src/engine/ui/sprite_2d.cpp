/*
 * Draws widgets that hold their own sprite or texture, without an atlas lookup. Both fill methods
 * do nothing without a picture; otherwise they set the geometry's texture, put the final alpha
 * into the colour and add one quad, or leave a sliced sprite to addSlicedQuads.
 */
#include "engine/ui/sprite_2d.h"

#include <cmath>

#include "engine/ui/sprite.h"

namespace engine {

void UI2DSprite::makePixelPerfect() {
    if (!sprite2D) return;
    Rect r = sprite2D->rect();
    // Rounds to the nearest pixel, so a width of 99.6 becomes 100 and not 99.
    setDimensions(static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
}

void UI2DSprite::fill(UIGeometry& geometry, const UIFillContext& context) {
    if (!sprite2D || !sprite2D->texture()) return;
    const Texture& texture = *sprite2D->texture();
    geometry.texture = &texture;
    Color c = color;
    c.a = context.finalAlpha;
    auto k = localCorners();
    Rect r = sprite2D->rect();
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    if (sliced) {
        addSlicedQuads(geometry, k[0].x, k[0].y, k[2].x, k[2].y, r, sprite2D->border(), {tw, th}, c,
                       fillCenter);
        return;
    }
    float u0 = r.x / tw, u1 = (r.x + r.width) / tw, vTop = r.y / th, vBottom = (r.y + r.height) / th;
    // The corners run bottom left, top left, top right, bottom right, and the texture coordinates
    // have to keep that order.
    geometry.addQuad(
        {Vector2{k[0].x, k[0].y}, Vector2{k[1].x, k[1].y}, Vector2{k[2].x, k[2].y}, Vector2{k[3].x, k[3].y}},
        {Vector2{u0, vBottom}, Vector2{u0, vTop}, Vector2{u1, vTop}, Vector2{u1, vBottom}}, c);
}

void UITexture::makePixelPerfect() {
    if (mainTexture) setDimensions(mainTexture->width(), mainTexture->height());
}

void UITexture::fill(UIGeometry& geometry, const UIFillContext& context) {
    if (!mainTexture) return;
    geometry.texture = mainTexture.get();
    Color c = color;
    c.a = context.finalAlpha;
    auto k = localCorners();
    // v is 1 at the bottom corners because texture rows start at the top.
    geometry.addQuad(
        {Vector2{k[0].x, k[0].y}, Vector2{k[1].x, k[1].y}, Vector2{k[2].x, k[2].y}, Vector2{k[3].x, k[3].y}},
        {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}}, c);
}

}  // namespace engine
