#include "engine/ui/label.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <map>

#include "engine/util/errors.h"
#include "engine/util/log.h"

namespace engine {
namespace {
struct FontCache {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    ~FontCache() {
        for (auto& [key, f] : fonts) TTF_CloseFont(f);
        if (TTF_WasInit()) TTF_Quit();
    }
};
FontCache& fontCache() {
    static FontCache cache;
    return cache;
}
// True when the font has a glyph for every character of the UTF-8 text (line breaks aside).
bool providesAll(TTF_Font* font, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        Uint32 cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        if (cp != '\n' && cp != '\r' && !TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}
}  // namespace

TTF_Font* Font::open(const std::string& path, int pixelSize) {
    auto& cache = fontCache();
    auto key = std::make_pair(path, pixelSize);
    if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw ContentError(path + ": cannot start the font library (" + TTF_GetError() + ")");
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) throw ContentError(path + ": cannot read the font (" + TTF_GetError() + ")");
    cache.fonts.emplace(key, f);
    return f;
}

std::shared_ptr<Texture> Font::render(const std::string& path, int pixelSize, const std::string& text,
                                      int wrapWidth, Align align) {
    TTF_Font* font = open(path, std::max(1, pixelSize));
    if (text.empty()) return nullptr;
    if (path != FallbackPath && !providesAll(font, text)) font = open(FallbackPath, std::max(1, pixelSize));
    TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                           : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return nullptr;
    return std::make_shared<Texture>(s, text);
}

Font::Align UILabel::resolvedAlign() const {
    switch (alignment) {
        case Alignment::Left:
            return Font::Align::Left;
        case Alignment::Center:
            return Font::Align::Center;
        case Alignment::Right:
            return Font::Align::Right;
        case Alignment::Automatic:
            break;
    }
    float x = pivotOffset().x;
    return x < 0.25f ? Font::Align::Left : (x > 0.75f ? Font::Align::Right : Font::Align::Center);
}

void UILabel::processText(float pixelScale) {
    if (pixelScale <= 0) pixelScale = 1;
    int size = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
    int wrap = overflow == Overflow::ClampContent
                   ? std::max(1, static_cast<int>(std::lround(width() * pixelScale)))
                   : 0;
    Font::Align align = resolvedAlign();
    if (text_ != keyText_ || fontPath != keyFont_ || size != keySize_ || wrap != keyWrap_ ||
        align != keyAlign_) {
        keyText_ = text_;
        keyFont_ = fontPath;
        keySize_ = size;
        keyWrap_ = wrap;
        keyAlign_ = align;
        texture_.reset();
        try {
            texture_ = Font::render(fontPath, size, text_, wrap, align);
            if (texture_) ++renders_;
            warned_ = false;
        } catch (const ContentError& e) {
            if (!warned_) Log::warning(std::string("label '") + sceneObject().name() + "': " + e.what());
            warned_ = true;
        }
    }
    scale_ = pixelScale;
    printed_ =
        texture_ ? Vector2{texture_->width() / pixelScale, texture_->height() / pixelScale} : Vector2{};
    if (overflow == Overflow::ResizeFreely)
        setDimensions(static_cast<int>(std::ceil(printed_.x - 1e-3f)),
                      static_cast<int>(std::ceil(printed_.y - 1e-3f)));
}

void UILabel::makePixelPerfect() {
    processText(scale_);
    setDimensions(static_cast<int>(std::ceil(printed_.x - 1e-3f)),
                  static_cast<int>(std::ceil(printed_.y - 1e-3f)));
}

void UILabel::fill(UIGeometry& geometry, const UIFillContext& context) {
    processText(context.pixelScale);
    if (!texture_) return;
    geometry.texture = texture_.get();
    Color c = color;
    c.a = context.finalAlpha;
    auto corners = localCorners();
    float x0 = corners[0].x, y0 = corners[0].y, x1 = corners[2].x, y1 = corners[2].y;
    float bw = printed_.x, bh = printed_.y;
    float vCut = 1;
    if (bh > y1 - y0 && overflow == Overflow::ClampContent) {
        vCut = (y1 - y0) / bh;  // keep the top lines
        bh = y1 - y0;
    }
    Font::Align align = resolvedAlign();
    float left = align == Font::Align::Left ? x0 : align == Font::Align::Right ? x1 - bw : (x0 + x1 - bw) / 2;
    float py = pivotOffset().y;
    float bottom = py > 0.75f ? y1 - bh : py < 0.25f ? y0 : (y0 + y1 - bh) / 2;
    // Whole screen pixels keep the glyphs sharp.
    auto snap = [&](float v) { return std::round(v * context.pixelScale) / context.pixelScale; };
    left = snap(left);
    bottom = snap(bottom);
    geometry.addQuad({Vector2{left, bottom}, Vector2{left, bottom + bh}, Vector2{left + bw, bottom + bh},
                      Vector2{left + bw, bottom}},
                     {Vector2{0, vCut}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, vCut}}, c);
}

}  // namespace engine
