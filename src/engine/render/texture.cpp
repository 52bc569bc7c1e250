/*
 * Wraps one SDL surface as an engine texture, with pixel access, loading and PNG saving. The
 * constructors pass their input through blank or toRgba, so surface_ is non-null and in RGBA32
 * from then on, and the pixel methods rely on both. The texture owns that surface and frees it in
 * the destructor.
 */
#include "engine/render/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <stdexcept>

#include "engine/util/errors.h"

namespace engine {
namespace {
// Sizes below 1 are raised to 1, so blank(0, 5) gives a 1 × 5 surface.
SDL_Surface* blank(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
    SDL_FillRect(s, nullptr, 0);
    return s;
}

// Takes ownership of its argument: an RGBA32 surface is handed back as it is, while another format
// is freed once the conversion has been tried, even if it failed. Null becomes a clear 1 × 1
// picture.
SDL_Surface* toRgba(SDL_Surface* surface) {
    if (!surface) return blank(1, 1);
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!converted) throw std::runtime_error(std::string("cannot convert a picture: ") + SDL_GetError());
    return converted;
}
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : Object(std::move(name)), surface_(blank(width, height)) {}

Texture::Texture(SDL_Surface* surface, std::string name)
    : Object(std::move(name)), surface_(toRgba(surface)) {
    // Without blending, a blit from this surface copies its alpha along with its colours.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
}

Texture::~Texture() {
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw ContentError(file.string() + ": no such picture file");
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) throw ContentError(file.string() + ": not a readable picture (" + IMG_GetError() + ")");
    return std::make_shared<Texture>(s, file.stem().string());
}

int Texture::width() const {
    return surface_->w;
}
int Texture::height() const {
    return surface_->h;
}

Color32 Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    // Rows can be padded, so they are stepped by pitch and not by w * 4. With a pitch of 16, pixel
    // (2, 1) starts at byte 16 + 8 = 24.
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Leaves version_ alone, so many edits can share one apply.
void Texture::setPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    auto* p = static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Texture::savePng(const std::filesystem::path& file) const {
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0)
        throw ContentError(file.string() + ": cannot write the picture (" + IMG_GetError() + ")");
}

}  // namespace engine
