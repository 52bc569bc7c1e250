/*
 * Gathers triangles in screen pixels into batches of one texture and sends them to SDL, for a
 * window or for a software surface in memory. A frame runs through drawFrame: prepasses, then the
 * sorted renderers once per camera, then overlays. Their draws meet in drawTriangles, which flips
 * y to SDL's top-left origin, cuts what crosses the clip or is too large, and appends to the
 * shared batch. Whatever changes the clip, the texture or the pixels beneath has to call
 * flushBatch first, because gathered quads are drawn only then, under the state of that moment.
 * Uploaded textures are kept by instance id and version until their source is gone.
 */
#include "engine/render/graphics.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/render/camera.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"

namespace engine {
namespace {
// Clamping comes first, so colours brighter than 1 saturate and do not wrap in the byte; 0.5 gives
// 127.5, which rounds to 128.
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color sdlColor(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}
// Goes through float so that a falling channel works too: from 200 to 100 at t = 0.5 gives 150.
// With t between 0 and 1 the result stays between a and b and fits the byte.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}
SDL_Vertex between(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    SDL_Vertex v;
    v.position = {a.position.x + (b.position.x - a.position.x) * t,
                  a.position.y + (b.position.y - a.position.y) * t};
    v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
                   a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
    v.color = {mix(a.color.r, b.color.r, t), mix(a.color.g, b.color.g, t), mix(a.color.b, b.color.b, t),
               mix(a.color.a, b.color.a, t)};
    return v;
}
// Keeps the part of a convex polygon on the inner side of one clip edge: `axis` 0 is x, 1 is y; `keepBelow`
// keeps values up to `limit`, else from it.
int clipEdge(const SDL_Vertex* in, int count, SDL_Vertex* out, int axis, float limit, bool keepBelow) {
    auto inside = [&](const SDL_Vertex& v) {
        float value = axis == 0 ? v.position.x : v.position.y;
        return keepBelow ? value <= limit : value >= limit;
    };
    // Called only when one end is inside and the other is not, so va and vb differ and the
    // division has a non-zero divisor. The coordinate is then set to the limit itself, since the
    // interpolation may miss it by a rounding error.
    auto crossing = [&](const SDL_Vertex& a, const SDL_Vertex& b) {
        float va = axis == 0 ? a.position.x : a.position.y, vb = axis == 0 ? b.position.x : b.position.y;
        SDL_Vertex v = between(a, b, (limit - va) / (vb - va));
        (axis == 0 ? v.position.x : v.position.y) = limit;
        return v;
    };
    // Walks the edges in order, keeping inside corners and adding a point wherever an edge
    // crosses. Triangle (0,0), (10,0), (0,10) kept below x = 4 becomes (0,0), (4,0), (4,6),
    // (0,10). A convex polygon gains at most one corner per call, which sizes the caller's arrays;
    // a count of 0 returns 0.
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const SDL_Vertex &a = in[i], &b = in[(i + 1) % count];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[n++] = a;
        if (ia != ib) out[n++] = crossing(a, b);
    }
    return n;
}
std::uint64_t gNextSerial = 1;
}  // namespace

// The null window is what makes the constructor take the software surface path.
Graphics& Graphics::offscreen(Runtime& runtime, int width, int height) {
    return runtime.installModule(std::make_unique<Graphics>(runtime, nullptr, width, height));
}

// The size asked for here is only a starting value: the constructor replaces it with the
// renderer's output size, which counts pixels and can differ from the window's size on
// high-density displays.
Graphics& Graphics::forWindow(Runtime& runtime, SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return runtime.installModule(std::make_unique<Graphics>(runtime, window, w, h));
}

Graphics* Graphics::instance() {
    Runtime* rt = Runtime::instance();
    return rt ? rt->findModule<Graphics>() : nullptr;
}

Graphics::Graphics(Runtime& runtime, SDL_Window* window, int width, int height)
    : runtime_(runtime),
      window_(window),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      serial_(gNextSerial++) {
    // Kept so that the destructor can put back the screen size that was in force before this
    // object changed it.
    savedScreenWidth_ = Screen::width();
    savedScreenHeight_ = Screen::height();
    if (window_) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) {
            Log::warning(std::string("no accelerated drawing, drawing in software: ") + SDL_GetError());
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_)
            throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    } else {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_)
            throw std::runtime_error(std::string("cannot make the off-screen surface: ") + SDL_GetError());
        // The software renderer draws straight into surface_, so the surface has to outlive it.
        // The destructor does not run when a constructor throws, hence the surface is freed by
        // hand on failure.
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            SDL_FreeSurface(surface_);
            throw std::runtime_error(std::string("cannot draw off-screen: ") + SDL_GetError());
        }
    }
    Screen::setSize(width_, height_);
    clipX1_ = static_cast<float>(width_), clipY1_ = static_cast<float>(height_);
    // Stands in for a null texture: SDL multiplies texels by the vertex colour, so a white texel
    // leaves the plain colour, and untextured draws take the same path as textured ones.
    white_ = std::make_unique<Texture>(1, 1, "White");
    white_->setPixel(0, 0, {255, 255, 255, 255});
    // A window draws in every Render phase whatever drawEveryFrame_ says. Off-screen, a skipped
    // frame only sets stale_, and capture or readPixel draws it when someone looks.
    hook_ = runtime_.addHook(FramePhase::Render, [this] {
        if (drawEveryFrame_ || frameRequested_ || window_)
            render();
        else
            stale_ = true;
    });
}

Graphics::~Graphics() {
    // The order matters: the hook goes first because it captures this, textures go before the
    // renderer that owns them, and the surface goes last because the software renderer draws into
    // it.
    runtime_.removeHook(hook_);
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    Screen::setSize(savedScreenWidth_, savedScreenHeight_);
}

void Graphics::render() {
    if (window_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // A size of zero is ignored and the last one kept. After a change the clip bounds have to
        // be computed anew, as they are derived from width_ and height_.
        if (w > 0 && h > 0 && (w != width_ || h != height_)) {
            width_ = w;
            height_ = h;
            setClip(std::nullopt);
        }
    }
    drawFrame();
    if (window_) SDL_RenderPresent(renderer_);
}

void Graphics::drawFrame() {
    drawCalls_ = 0;
    setClip(std::nullopt);
    // Both flags are cleared before any pass runs, so a requestFrame made by a pass during this
    // frame counts for the next one.
    frameRequested_ = false;
    stale_ = false;
    std::vector<Camera*>& cameras = cameras_;
    Camera::allCameras(cameras);
    // Without a camera nothing else would clear the last frame's pixels.
    if (cameras.empty())
        clearRect({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, Color::black());
    // A pass may add or remove passes while it runs. The index survives a reallocation of the
    // vector, and the copied function stays alive even when the pass removes itself. Removal only
    // empties the entry, so positions do not shift until the sweep after the loop.
    for (std::size_t i = 0; i < prepasses_.size(); ++i) {
        auto pass = prepasses_[i].pass;
        if (pass) pass(*this);
    }
    std::erase_if(prepasses_, [](const Overlay& o) { return !o.pass; });
    // Comes after the prepasses, so renderers they enabled, disabled or moved are in their right
    // place for this frame's cameras.
    refreshDrawList();
    for (Camera* c : cameras) drawCamera(*c);
    setClip(std::nullopt);
    // Stable, so passes of equal order run in the order they were added. An overlay added by a
    // running overlay lands at the end and runs last this frame, taking its sorted place in the
    // next.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        auto pass = overlays_[i].pass;  // a pass may add or remove passes
        if (pass) pass(*this);
    }
    std::erase_if(overlays_, [](const Overlay& o) { return !o.pass; });
    setClip(std::nullopt);  // sends what is still gathered
    // Raised only after the cameras and passes, so a claim made in a prepass with framesDrawn()
    // and the check in drawCamera see the same number.
    ++frames_;
    // Has to follow the last flush, since a waiting batch may still refer to a texture dropped
    // here.
    dropStaleTextures();
}

void Graphics::refreshDrawList() {
    auto key = [](Renderer* r) {
        return Entry{r,
                     r->drawMaterial().renderQueue(),
                     SortingLayer::value(r->sortingLayerId()),
                     r->sortingOrder,
                     r->transform().position().z,
                     r->enableSequence()};
    };
    // The first field that differs decides: with equal queues, layer 0 with order 5 draws before
    // layer 1 with order 0. At equal queue, layer and order, z = 10 draws before z = 2, so nearer
    // things cover farther ones.
    auto before = [](const Entry& a, const Entry& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // the farther one first
        return a.sequence < b.sequence;
    };
    bool changed = false;
    // An unchanged version means the same set of renderers, so the stored pointers still hold and
    // only their keys need a fresh look. The entries are updated in their sorted places, which
    // lets a frame with little movement pass the is_sorted test and skip the sort.
    if (drawListVersion_ != Renderer::listVersion()) {
        const auto& enabled = Renderer::enabledList();
        drawList_.clear();
        for (Renderer* r : enabled) drawList_.push_back(key(r));
        drawListVersion_ = Renderer::listVersion();
        changed = true;
    } else {
        for (Entry& e : drawList_) {
            Entry now = key(e.renderer);
            if (now.queue != e.queue || now.layer != e.layer || now.order != e.order || now.z != e.z ||
                now.sequence != e.sequence) {
                e = now;
                changed = true;
            }
        }
    }
    // Every key ends in the enable sequence, so the order is total and equal keys keep the order they were
    // enabled in.
    if (changed && !std::is_sorted(drawList_.begin(), drawList_.end(), before))
        std::sort(drawList_.begin(), drawList_.end(), before);
}

void Graphics::drawCamera(const Camera& camera) {
    Rect viewport = camera.pixelRect();
    // The clip is set before clearing, so neither the fill nor the renderers reach outside this
    // camera's viewport.
    setClip(viewport);
    // The other two flags both leave the pixels as they are, so such a camera draws over what
    // lower depths left.
    if (camera.clearFlags == CameraClearFlags::SolidColor) clearRect(viewport, camera.backgroundColor);
    RenderContext context(*this, camera);
    for (std::size_t i = 0; i < drawList_.size(); ++i) {
        Renderer* r = drawList_[i].renderer;
        // A changed version means that r may point to a destroyed object. It is therefore compared
        // by address with the enabled list before anything reads through it. Renderers enabled
        // meanwhile are not in drawList_ and wait for the next refresh.
        if (drawListVersion_ != Renderer::listVersion()) {
            // A renderer drawn before this one disabled or destroyed another: what is left is looked up
            // again.
            if (std::find(Renderer::enabledList().begin(), Renderer::enabledList().end(), r) ==
                Renderer::enabledList().end())
                continue;
        }
        if (!camera.seesLayer(r->sceneObject().layer()) || r->claimedForOverlay(frames_)) continue;
        if (r->alive() && r->isActiveAndEnabled()) r->draw(context);
    }
    flushBatch();
}

// Returns the SDL copy of a texture, trying the last one used, then the table, and only then
// sending pixels. A raised version means changed pixels: a copy of the same size is updated in
// place, one of another size is made anew. Returns null when SDL cannot create it.
SDL_Texture* Graphics::upload(const Texture& texture) {
    if (texture.instanceId() == lastTextureId_ && texture.version() == lastTextureVersion_)
        return lastTexture_;
    auto& entry = textures_[texture.instanceId()];
    if (entry.texture && entry.version == texture.version()) {
        lastTextureId_ = texture.instanceId();
        lastTextureVersion_ = entry.version;
        lastTexture_ = entry.texture;
        return entry.texture;
    }
    flushBatch();  // the texture changes under quads still waiting
    // Cleared before the copy is touched, so the early return on failure leaves no shortcut to a
    // destroyed texture.
    lastTextureId_ = 0;
    SDL_Surface* s = texture.surface();
    if (entry.texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(entry.texture, nullptr, nullptr, &w, &h);
        if (w != s->w || h != s->h) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
    }
    if (!entry.texture) {
        entry.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
        if (!entry.texture) {
            Log::warning(std::string("cannot upload the texture '") + texture.name() +
                         "': " + SDL_GetError());
            // The lookup above created the entry; removing it keeps null textures out of the
            // table, and the next draw tries again.
            textures_.erase(texture.instanceId());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        // Ties the entry to the Texture object, which is how dropStaleTextures learns that the
        // source is gone.
        entry.source.reset(&texture);
    }
    SDL_UpdateTexture(entry.texture, nullptr, s->pixels, s->pitch);
    entry.version = texture.version();
    lastTextureId_ = texture.instanceId();
    lastTextureVersion_ = entry.version;
    lastTexture_ = entry.texture;
    return entry.texture;
}

void Graphics::dropStaleTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.source.alive()) {
            // Without this the shortcut in upload would keep pointing at the texture destroyed on
            // the next line.
            if (it->first == lastTextureId_) lastTextureId_ = 0;
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Graphics::flushBatch() {
    // Callers flush freely at every state change, and an empty batch neither reaches SDL nor
    // counts as a draw call.
    if (batchIndices_.empty()) return;
    SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(),
                       static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                       static_cast<int>(batchIndices_.size()));
    ++drawCalls_;
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
}

// Takes one of two paths after the visibility test. Small shapes wholly inside the clip are
// appended as they are; the rest go to converted_ and are cut as rectangles or single triangles
// before they join the batch.
void Graphics::drawTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                             std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    const float h = static_cast<float>(height_);
    // The bounds are taken in SDL's direction of y: on a screen 600 high, y = 10 becomes 590. The
    // clip bounds they are compared with use the same origin.
    float x0 = vertices[0].position.x, x1 = x0, y0 = h - vertices[0].position.y, y1 = y0;
    for (const DrawVertex& d : vertices) {
        x0 = std::min(x0, d.position.x), x1 = std::max(x1, d.position.x);
        y0 = std::min(y0, h - d.position.y), y1 = std::max(y1, h - d.position.y);
    }
    if (!(x1 > clipX0_ && x0 < clipX1_ && y1 > clipY0_ && y0 < clipY1_)) return;  // nothing shows (or NaN)
    // SDL cuts a rectangle's size to whole pixels and fails on one that comes to none.
    if (x1 - x0 < 1 || y1 - y0 < 1) return;
    SDL_Texture* t = upload(texture ? *texture : *white_);
    if (!t) return;
    // Consecutive draws of one texture go out in one call.
    if (t != batchTexture_) {
        flushBatch();
        batchTexture_ = t;
    }
    const bool inside = x0 >= clipX0_ && x1 <= clipX1_ && y0 >= clipY0_ && y1 <= clipY1_;
    const bool small = x1 - x0 <= MaxTriangleSpan && y1 - y0 <= MaxTriangleSpan;
    // Converting into a separate buffer lets the cutting code append to batchVertices_ while it
    // still holds references to the source corners.
    std::vector<SDL_Vertex>& out = inside && small ? batchVertices_ : converted_;
    if (&out == &converted_) converted_.clear();
    const int base = static_cast<int>(out.size());
    for (const DrawVertex& d : vertices) {
        SDL_Vertex v;
        v.position = {d.position.x, h - d.position.y};
        v.color = sdlColor(d.color);
        // Without a texture the coordinates point to the middle of the single white texel,
        // whatever uv the caller gave.
        v.tex_coord = texture ? SDL_FPoint{d.uv.x, d.uv.y} : SDL_FPoint{0.5f, 0.5f};
        out.push_back(v);
    }
    if (&out == &batchVertices_) {
        // Indices are relative to this call's vertices, so they move by what the batch already
        // holds: with 8 vertices waiting, index 2 becomes 10.
        for (int i : indices) batchIndices_.push_back(base + i);
        return;
    }
    const int count = static_cast<int>(converted_.size());
    std::size_t i = 0;
    while (i + 2 < indices.size()) {
        // Rectangles are tried first, six indices at a time. On false only one triangle is taken
        // and the test starts again at the next, so a rectangle after a lone triangle is still
        // found. One or two indices left at the end are ignored.
        if (i + 5 < indices.size() && addRectangle(indices.subspan(i, 6))) {
            i += 6;
            continue;
        }
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        i += 3;
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        addClippedTriangle(converted_[a], converted_[b], converted_[c]);
    }
}

bool Graphics::addRectangle(std::span<const int> six) {
    // The four corners of two triangles that share an edge.
    const int count = static_cast<int>(converted_.size());
    // Collects the distinct indices in order of appearance: 0, 1, 2, 2, 3, 0 gives corners 0, 1,
    // 2, 3. A fifth distinct index, or fewer than four in all, rules out a rectangle.
    int corner[4], corners = 0;
    for (int i : six) {
        if (i < 0 || i >= count) return false;
        if (std::find(corner, corner + corners, i) != corner + corners) continue;
        if (corners == 4) return false;
        corner[corners++] = i;
    }
    if (corners != 4 || six[0] == six[1] || six[1] == six[2] || six[0] == six[2] || six[3] == six[4] ||
        six[4] == six[5] || six[3] == six[5])
        return false;
    const SDL_Vertex& first = converted_[corner[0]];
    float xa = first.position.x, ya = first.position.y, xb = xa, yb = ya;
    for (int k : corner) {
        const SDL_Vertex& v = converted_[k];
        xa = std::min(xa, v.position.x), xb = std::max(xb, v.position.x);
        ya = std::min(ya, v.position.y), yb = std::max(yb, v.position.y);
    }
    // Axis-aligned, one colour, texture coordinates that follow x and y apart; each corner once.
    if (!(xb - xa > 0) || !(yb - ya > 0)) return false;
    // Each edge's coordinate is taken from whichever corner on it comes last. The next loop then
    // checks that all corners agree, which rejects rotated or sheared texture mappings.
    float ua = 0, ub = 0, va = 0, vb = 0;
    for (int k : corner) {
        const SDL_Vertex& v = converted_[k];
        (v.position.x == xa ? ua : ub) = v.tex_coord.x;
        (v.position.y == ya ? va : vb) = v.tex_coord.y;
    }
    int seen = 0;
    for (int k : corner) {
        const SDL_Vertex& v = converted_[k];
        const bool left = v.position.x == xa, top = v.position.y == ya;
        if ((!left && v.position.x != xb) || (!top && v.position.y != yb)) return false;
        if (std::memcmp(&v.color, &first.color, sizeof v.color) != 0) return false;
        if (v.tex_coord.x != (left ? ua : ub) || v.tex_coord.y != (top ? va : vb)) return false;
        // One bit per corner: 1 for left top, 2 for right top, 4 for left bottom, 8 for right
        // bottom. Four corners without a repeat therefore fill all four places.
        const int bit = 1 << ((left ? 0 : 1) + (top ? 0 : 2));
        if (seen & bit) return false;
        seen |= bit;
    }
    const float x0 = std::max(xa, clipX0_), x1 = std::min(xb, clipX1_);
    const float y0 = std::max(ya, clipY0_), y1 = std::min(yb, clipY1_);
    // True here means dealt with, so the caller skips all six indices and does not try them again
    // as triangles.
    if (x1 - x0 < 1 || y1 - y0 < 1) return true;  // nothing or a sliver less than a pixel across shows
    // SDL's scaled blit of a large rectangle reads outside its picture: large ones go out in tiles that
    // meet on whole pixels (SDL cuts each tile's place and size to whole pixels).
    const int across = static_cast<int>(std::ceil((x1 - x0) / MaxTriangleSpan));
    const int down = static_cast<int>(std::ceil((y1 - y0) / MaxTriangleSpan));
    // Returns the border before tile i. From 10 to 610 is 600 wide, which makes three tiles with
    // borders 10, 210, 410 and 610. Neighbours compute their common border from the same
    // arguments, so no gap or overlap arises, and the outer ends are returned unrounded.
    auto cut = [](float from, float to, int parts, int i) {
        return i == 0       ? from
               : i == parts ? to
                            : std::round(from + (to - from) * static_cast<float>(i) / parts);
    };
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < down; ++j) {
            const float tx0 = cut(x0, x1, across, i), tx1 = cut(x0, x1, across, i + 1);
            const float ty0 = cut(y0, y1, down, j), ty1 = cut(y0, y1, down, j + 1);
            const int base = static_cast<int>(batchVertices_.size());
            for (int k : corner) {
                SDL_Vertex v = converted_[k];
                const bool left = v.position.x == xa, top = v.position.y == ya;
                // Corners move to the tile's edges, and the texture coordinates are worked out
                // again from the new place. With x from 0 to 100 and u from 0 to 1, an edge cut to
                // x = 25 gets u = 0.25, so the picture is cropped and not squeezed.
                v.position = {left ? tx0 : tx1, top ? ty0 : ty1};
                v.tex_coord = {ua + (ub - ua) * (v.position.x - xa) / (xb - xa),
                               va + (vb - va) * (v.position.y - ya) / (yb - ya)};
                batchVertices_.push_back(v);
            }
            // Turns the caller's indices into places 0 to 3 in corner, matching the order just
            // appended, so the two triangles keep their shape and winding.
            for (int k : six)
                batchIndices_.push_back(base + static_cast<int>(std::find(corner, corner + 4, k) - corner));
        }
    return true;
}

void Graphics::addClippedTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    // A triangle cut by four edges has at most seven corners.
    SDL_Vertex one[8] = {a, b, c}, two[8];
    int n = 3;
    // The two arrays swap roles at each edge; with four edges the result ends in one, which the
    // code below reads.
    n = clipEdge(one, n, two, 0, clipX0_, false);
    n = clipEdge(two, n, one, 0, clipX1_, true);
    n = clipEdge(one, n, two, 1, clipY0_, false);
    n = clipEdge(two, n, one, 1, clipY1_, true);
    if (n < 3) return;
    float x0 = one[0].position.x, x1 = x0, y0 = one[0].position.y, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, one[i].position.x), x1 = std::max(x1, one[i].position.x);
        y0 = std::min(y0, one[i].position.y), y1 = std::max(y1, one[i].position.y);
    }
    if (x1 - x0 < 1 || y1 - y0 < 1) return;  // a sliver at the clip's edge, less than a pixel across
    // The cut polygon is still convex, so a fan from its first corner covers it: five corners give
    // three triangles.
    for (int i = 1; i + 1 < n; ++i) addSmallTriangles(one[0], one[i], one[i + 1], 0);
}

void Graphics::addSmallTriangles(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth) {
    auto span = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        return std::max(std::abs(p.position.x - q.position.x), std::abs(p.position.y - q.position.y));
    };
    // Measured per axis, not along the slope, so the largest of the three equals the longer side
    // of the triangle's bounding box, the measure drawTriangles compares with the limit.
    const float ab = span(a, b), bc = span(b, c), ca = span(c, a);
    // A side of 600 is halved to 300 and then to 150. The depth limit ends the recursion for huge
    // coordinates, at no more than 4096 pieces; those may then still exceed the span.
    if (std::max({ab, bc, ca}) > MaxTriangleSpan && depth < 12) {
        // Halved across its longest side.
        if (ab >= bc && ab >= ca) {
            SDL_Vertex m = between(a, b, 0.5f);
            addSmallTriangles(a, m, c, depth + 1), addSmallTriangles(m, b, c, depth + 1);
        } else if (bc >= ca) {
            SDL_Vertex m = between(b, c, 0.5f);
            addSmallTriangles(a, b, m, depth + 1), addSmallTriangles(a, m, c, depth + 1);
        } else {
            SDL_Vertex m = between(c, a, 0.5f);
            addSmallTriangles(a, b, m, depth + 1), addSmallTriangles(m, b, c, depth + 1);
        }
        return;
    }
    const int base = static_cast<int>(batchVertices_.size());
    batchVertices_.insert(batchVertices_.end(), {a, b, c});
    batchIndices_.insert(batchIndices_.end(), {base, base + 1, base + 2});
}

void Graphics::drawQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4], Color color) {
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], color, uvs[i]};
    // Both triangles share the diagonal from corner 0 to corner 2, the pattern addRectangle
    // recognises when the quad is axis-aligned and has to be cut.
    static constexpr int indices[6] = {0, 1, 2, 2, 3, 0};
    drawTriangles(texture, v, indices);
}

// Flushing first keeps the order of drawing: quads gathered earlier must land beneath the fill.
// The fill obeys the current clip, and its alpha is written as given.
void Graphics::clearRect(const Rect& pixels, Color color) {
    flushBatch();
    SDL_Color c = sdlColor(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // SDL wants the top edge: on a screen 600 high, y = 100 with height 50 starts at 450.
    SDL_FRect r{pixels.x, static_cast<float>(height_) - pixels.y - pixels.height, pixels.width,
                pixels.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void Graphics::setClip(std::optional<Rect> pixels) {
    // Gathered quads were meant for the old clip, and SDL applies the clip in force when they are
    // sent.
    flushBatch();
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        clipX0_ = 0, clipY0_ = 0, clipX1_ = static_cast<float>(width_), clipY1_ = static_cast<float>(height_);
        return;
    }
    // Rounds outwards so that partly covered pixels stay drawable: 10.2 to 20.5 becomes 10 to 21.
    int x0 = static_cast<int>(std::floor(pixels->x)), x1 = static_cast<int>(std::ceil(pixels->xMax()));
    int y0 = static_cast<int>(std::floor(pixels->y)), y1 = static_cast<int>(std::ceil(pixels->yMax()));
    SDL_Rect r{x0, height_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
    // SDL gets the rectangle as asked, while these bounds are also limited to the screen, because
    // the cutting code relies on them to send nothing that reaches past it.
    clipX0_ = static_cast<float>(std::max(0, r.x)), clipY0_ = static_cast<float>(std::max(0, r.y));
    clipX1_ = static_cast<float>(std::min(width_, r.x + r.w)),
    clipY1_ = static_cast<float>(std::min(height_, r.y + r.h));
}

// Ids come from one counter shared with the prepasses, so an id of one kind never matches an entry
// of the other.
int Graphics::addOverlay(int order, std::function<void(Graphics&)> pass) {
    overlays_.push_back({nextOverlay_, order, std::move(pass)});
    return nextOverlay_++;
}

int Graphics::addPrepass(std::function<void(Graphics&)> pass) {
    prepasses_.push_back({nextOverlay_, 0, std::move(pass)});
    return nextOverlay_++;
}

// Only empties the pass, as drawFrame may be walking the list at this moment; drawFrame erases the
// entry later. An unknown id changes nothing.
void Graphics::removePrepass(int id) {
    for (auto& o : prepasses_)
        if (o.id == id) o.pass = nullptr;
}

void Graphics::removeOverlay(int id) {
    for (auto& o : overlays_)
        if (o.id == id) o.pass = nullptr;
}

SDL_Surface* Graphics::capture() {
    // A Render phase was skipped since the last drawing, so the surface is out of date until the
    // frame is drawn now.
    if (surface_ && stale_) drawFrame();
    if (surface_) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    // A window's back buffer is undefined once shown, so the frame is drawn again and read before it is
    // shown.
    drawFrame();
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (out &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_RenderPresent(renderer_);
    return out;
}

Color32 Graphics::readPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    if (surface_ && stale_) drawFrame();
    // Off-screen the surface is read directly. For a window every call draws and shows a whole
    // frame, which also raises framesDrawn(), so reading many pixels this way is costly.
    SDL_Surface* s = surface_ ? surface_ : capture();
    if (!s) return {0, 0, 0, 0};
    // Rows are stored from the top: with a height of 600, y = 0 reads row 599. RGBA32 puts the
    // four bytes in the order red, green, blue, alpha on any byte order.
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + (height_ - 1 - y) * s->pitch + x * 4;
    Color32 c{p[0], p[1], p[2], p[3]};
    if (s != surface_) SDL_FreeSurface(s);
    return c;
}

void Graphics::saveScreenshot(const std::filesystem::path& file) {
    SDL_Surface* s = capture();
    if (!s) throw ContentError(file.string() + ": cannot read the screen (" + SDL_GetError() + ")");
    int rc = IMG_SavePNG(s, file.string().c_str());
    // Freed before the result is checked, so the throw below does not leak the surface.
    SDL_FreeSurface(s);
    if (rc != 0) throw ContentError(file.string() + ": cannot write the screenshot (" + IMG_GetError() + ")");
}

}  // namespace engine
