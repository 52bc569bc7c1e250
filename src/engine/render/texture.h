// Pictures in memory: RGBA pixels that sprites, labels and materials draw from. Independent of the
// screen, so they outlive any window or off-screen surface; drawing uploads them when they change.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/object/object.h"
#include "engine/util/color.h"

struct SDL_Surface;

namespace engine {

class Texture : public Object {
public:
    /// A transparent texture of `width` × `height` pixels (at least 1 × 1).
    Texture(int width, int height, std::string name = "Texture");
    /// Takes the surface over (converted to 8-bit RGBA).
    Texture(SDL_Surface* surface, std::string name);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Reads a PNG file. Throws ContentError naming the file when it is missing or not an image.
    static std::shared_ptr<Texture> load(const std::filesystem::path& file);

    int width() const;
    int height() const;
    /// Pixel at (x, y) counted from the top-left corner of the image; clear outside it.
    Color32 getPixel(int x, int y) const;
    void setPixel(int x, int y, Color32 color);
    /// Makes pixel changes visible: the next frame uploads the texture again.
    void apply() { ++version_; }
    /// Grows with every `apply`.
    std::uint32_t version() const { return version_; }
    /// Writes the pixels as a PNG file. Throws ContentError naming the file when it cannot.
    void savePng(const std::filesystem::path& file) const;

    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    std::uint32_t version_ = 1;
};

}  // namespace engine
