#include "engine/render/graphics.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/camera.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"

namespace engine {
namespace {
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color sdlColor(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}
std::uint64_t gNextSerial = 1;
}  // namespace

Graphics& Graphics::offscreen(Runtime& runtime, int width, int height) {
    return runtime.installModule(std::make_unique<Graphics>(runtime, nullptr, width, height));
}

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
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            SDL_FreeSurface(surface_);
            throw std::runtime_error(std::string("cannot draw off-screen: ") + SDL_GetError());
        }
    }
    Screen::setSize(width_, height_);
    white_ = std::make_unique<Texture>(1, 1, "White");
    white_->setPixel(0, 0, {255, 255, 255, 255});
    hook_ = runtime_.addHook(FramePhase::Render, [this] {
        if (drawEveryFrame_ || frameRequested_ || window_)
            render();
        else
            stale_ = true;
    });
}

Graphics::~Graphics() {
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
        if (w > 0 && h > 0 && (w != width_ || h != height_)) {
            width_ = w;
            height_ = h;
        }
    }
    drawFrame();
    if (window_) SDL_RenderPresent(renderer_);
}

void Graphics::drawFrame() {
    drawCalls_ = 0;
    frameRequested_ = false;
    stale_ = false;
    std::vector<Camera*>& cameras = cameras_;
    Camera::allCameras(cameras);
    if (cameras.empty())
        clearRect({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, Color::black());
    refreshDrawList();
    for (Camera* c : cameras) drawCamera(*c);
    setClip(std::nullopt);
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        auto pass = overlays_[i].pass;  // a pass may add or remove passes
        if (pass) pass(*this);
    }
    std::erase_if(overlays_, [](const Overlay& o) { return !o.pass; });
    setClip(std::nullopt);  // sends what is still gathered
    ++frames_;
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
    auto before = [](const Entry& a, const Entry& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // the farther one first
        return a.sequence < b.sequence;
    };
    bool changed = false;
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
    setClip(viewport);
    if (camera.clearFlags == CameraClearFlags::SolidColor) clearRect(viewport, camera.backgroundColor);
    RenderContext context(*this, camera);
    for (std::size_t i = 0; i < drawList_.size(); ++i) {
        Renderer* r = drawList_[i].renderer;
        if (drawListVersion_ != Renderer::listVersion()) {
            // A renderer drawn before this one disabled or destroyed another: what is left is looked up
            // again.
            if (std::find(Renderer::enabledList().begin(), Renderer::enabledList().end(), r) ==
                Renderer::enabledList().end())
                continue;
        }
        if (!camera.seesLayer(r->sceneObject().layer())) continue;
        if (r->alive() && r->isActiveAndEnabled()) r->draw(context);
    }
    flushBatch();
}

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
            textures_.erase(texture.instanceId());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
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
            if (it->first == lastTextureId_) lastTextureId_ = 0;
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Graphics::flushBatch() {
    if (batchIndices_.empty()) return;
    SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(),
                       static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                       static_cast<int>(batchIndices_.size()));
    ++drawCalls_;
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
}

void Graphics::drawTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                             std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* t = upload(texture ? *texture : *white_);
    if (!t) return;
    // Consecutive draws of one texture go out in one call.
    if (t != batchTexture_) {
        flushBatch();
        batchTexture_ = t;
    }
    const int base = static_cast<int>(batchVertices_.size());
    const float h = static_cast<float>(height_);
    for (const DrawVertex& d : vertices) {
        SDL_Vertex v;
        v.position = {d.position.x, h - d.position.y};
        v.color = sdlColor(d.color);
        v.tex_coord = texture ? SDL_FPoint{d.uv.x, d.uv.y} : SDL_FPoint{0.5f, 0.5f};
        batchVertices_.push_back(v);
    }
    for (int i : indices) batchIndices_.push_back(base + i);
}

void Graphics::drawQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uvs[4], Color color) {
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], color, uvs[i]};
    static constexpr int indices[6] = {0, 1, 2, 2, 3, 0};
    drawTriangles(texture, v, indices);
}

void Graphics::clearRect(const Rect& pixels, Color color) {
    flushBatch();
    SDL_Color c = sdlColor(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{pixels.x, static_cast<float>(height_) - pixels.y - pixels.height, pixels.width,
                pixels.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void Graphics::setClip(std::optional<Rect> pixels) {
    flushBatch();
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(pixels->x)), x1 = static_cast<int>(std::ceil(pixels->xMax()));
    int y0 = static_cast<int>(std::floor(pixels->y)), y1 = static_cast<int>(std::ceil(pixels->yMax()));
    SDL_Rect r{x0, height_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

int Graphics::addOverlay(int order, std::function<void(Graphics&)> pass) {
    overlays_.push_back({nextOverlay_, order, std::move(pass)});
    return nextOverlay_++;
}

void Graphics::removeOverlay(int id) {
    for (auto& o : overlays_)
        if (o.id == id) o.pass = nullptr;
}

SDL_Surface* Graphics::capture() {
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
    SDL_Surface* s = surface_ ? surface_ : capture();
    if (!s) return {0, 0, 0, 0};
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + (height_ - 1 - y) * s->pitch + x * 4;
    Color32 c{p[0], p[1], p[2], p[3]};
    if (s != surface_) SDL_FreeSurface(s);
    return c;
}

void Graphics::saveScreenshot(const std::filesystem::path& file) {
    SDL_Surface* s = capture();
    if (!s) throw ContentError(file.string() + ": cannot read the screen (" + SDL_GetError() + ")");
    int rc = IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw ContentError(file.string() + ": cannot write the screenshot (" + IMG_GetError() + ")");
}

}  // namespace engine
