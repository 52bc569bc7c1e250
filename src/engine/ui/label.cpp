/*
 * Renders label text into textures with SDL_ttf and places them in the widget's rectangle. `fill`
 * calls `processText`, which renders again just when an input of the image has changed, through
 * `Font::render` or, for text with colour tags, `Font::renderMarkup`. Both borrow fonts from one
 * shared cache and switch to the fallback font when a glyph is missing. Images are made at screen
 * pixel size, while `printed_` and the quad are in virtual pixels.
 */
#include "engine/ui/label.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <map>
#include <optional>

#include "engine/util/errors.h"
#include "engine/util/log.h"

namespace engine {
namespace {
// Owns the opened fonts until the program ends. They are closed before `TTF_Quit`, since a font
// must not be closed after the library has shut down.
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
        // Number of bytes that follow the lead byte; a stray continuation byte is taken as a
        // character by itself.
        int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The mask keeps the payload bits of the lead byte. For "é", C3 A9, it leaves 3, and the
        // loop makes (3 << 6) | 0x29 = 0xE9.
        Uint32 cp = extra == 0 ? c : c & (0x3F >> extra);
        // The bound on `i + k` stops a character cut off at the end of the text from reading past
        // it.
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        if (cp != '\n' && cp != '\r' && !TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}
}  // namespace

// The cache keeps ownership, so callers must not close the font. A failure throws `ContentError`
// and stores nothing, so a later call tries again.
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
    // Opened ahead of the empty test, so a bad path throws even for empty text.
    TTF_Font* font = open(path, std::max(1, pixelSize));
    if (text.empty()) return nullptr;
    // A single missing glyph moves the whole text to the fallback font, which keeps one look
    // throughout.
    if (path != FallbackPath && !providesAll(font, text)) font = open(FallbackPath, std::max(1, pixelSize));
    // Alignment is state of the shared font, so it is set on each render; another label may have
    // left a different one.
    TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                           : TTF_WRAPPED_ALIGN_RIGHT);
    // Drawn in white so that the vertex colour can tint it. A wrap width of 0 breaks at newlines
    // alone, and the clamp keeps a negative width from turning into a huge unsigned one.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return nullptr;
    return std::make_shared<Texture>(s, text);
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "[RRGGBB]" at `at`: the colour; none when the text there is anything else.
std::optional<SDL_Color> colourTag(const std::string& s, std::size_t at) {
    // Eight bytes in all: two brackets around six digits.
    if (at + 8 > s.size() || s[at] != '[' || s[at + 7] != ']') return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i)
        if ((v[i] = hexDigit(s[at + 1 + i])) < 0) return std::nullopt;
    // "[FF8000]" gives 255, 128, 0, with alpha fixed at 255.
    return SDL_Color{static_cast<Uint8>(v[0] * 16 + v[1]), static_cast<Uint8>(v[2] * 16 + v[3]),
                     static_cast<Uint8>(v[4] * 16 + v[5]), 255};
}

struct Run {
    std::string text;
    SDL_Color colour;
};
using Line = std::vector<Run>;

// Splits text into lines of single-colour runs. A tag pushes its colour and "[-]" pops it, with
// the white at the bottom kept, so a surplus "[-]" has no effect. "a[FF0000]b[-]c" gives a white,
// a red and a white run.
std::vector<Line> parseMarkup(const std::string& s) {
    std::vector<Line> lines(1);
    std::vector<SDL_Color> stack{SDL_Color{255, 255, 255, 255}};
    auto put = [&](char c) {
        Line& line = lines.back();
        const SDL_Color& k = stack.back();
        // Opens a run just when the colour differs, so tags that change nothing do not split the
        // text.
        if (line.empty() || line.back().colour.r != k.r || line.back().colour.g != k.g ||
            line.back().colour.b != k.b)
            line.push_back({"", k});
        line.back().text += c;
    };
    for (std::size_t i = 0; i < s.size();) {
        if (auto c = colourTag(s, i)) {
            stack.push_back(*c);
            i += 8;
        } else if (s.compare(i, 3, "[-]") == 0) {
            if (stack.size() > 1) stack.pop_back();
            i += 3;
        } else if (s[i] == '\n') {
            // The stack is left alone, so a colour carries on over the line break.
            lines.emplace_back();
            ++i;
        } else {
            // A bracket that starts no tag lands here and is shown as typed.
            put(s[i++]);
        }
    }
    return lines;
}

int widthOf(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (!text.empty()) TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return w;
}

// Measures the joined text, because kerning can make it differ from the sum of its runs.
int lineWidth(TTF_Font* font, const Line& line) {
    std::string all;
    for (auto& r : line) all += r.text;
    return widthOf(font, all);
}

// Greedy word wrap of one line of runs; a word wider than the limit keeps a line to itself.
std::vector<Line> wrapLine(TTF_Font* font, const Line& line, int wrapWidth) {
    if (wrapWidth <= 0 || lineWidth(font, line) <= wrapWidth) return {line};
    std::vector<Line> out(1);
    // Text of the output line being filled, in all colours, for measuring.
    std::string plain;
    for (auto& run : line) {
        std::size_t i = 0;
        while (i < run.text.size()) {
            std::size_t end = run.text.find(' ', i);
            // A word keeps its trailing space, which counts towards the width: "red car" gives
            // "red " and "car". The end of a run ends a word too.
            end = end == std::string::npos ? run.text.size() : end + 1;
            std::string word = run.text.substr(i, end - i);
            // The empty test keeps a word that is too wide from leaving a blank line ahead of it.
            if (!plain.empty() && widthOf(font, plain + word) > wrapWidth) {
                out.emplace_back();
                plain.clear();
            }
            Line& cur = out.back();
            // True on a fresh line as well, so a colour is taken up again after a wrap.
            if (cur.empty() || cur.back().colour.r != run.colour.r || cur.back().colour.g != run.colour.g ||
                cur.back().colour.b != run.colour.b)
                cur.push_back({"", run.colour});
            cur.back().text += word;
            plain += word;
            i = end;
        }
    }
    return out;
}
}  // namespace

// Each bracket is tried, so "[1/3]" alone does not count as markup and the text stays on the plain
// path.
bool Font::hasMarkup(const std::string& text) {
    for (std::size_t i = text.find('['); i != std::string::npos; i = text.find('[', i + 1))
        if (text.compare(i, 3, "[-]") == 0 || colourTag(text, i)) return true;
    return false;
}

// Draws each run by itself and composes them on one transparent surface. The steps depend on each
// other: tags are removed before the glyph check, the font is settled before wrapping, and
// wrapping comes before the size is known.
std::shared_ptr<Texture> Font::renderMarkup(const std::string& path, int pixelSize, const std::string& text,
                                            int wrapWidth, Align align) {
    TTF_Font* font = open(path, std::max(1, pixelSize));
    auto parsed = parseMarkup(text);
    std::string plain;
    for (auto& l : parsed)
        for (auto& r : l) plain += r.text;
    if (path != FallbackPath && !providesAll(font, plain)) font = open(FallbackPath, std::max(1, pixelSize));
    std::vector<Line> lines;
    for (auto& l : parsed)
        for (auto& w : wrapLine(font, l, wrapWidth)) lines.push_back(std::move(w));
    int skip = TTF_FontLineSkip(font), width = 0;
    for (auto& l : lines) width = std::max(width, lineWidth(font, l));
    // Text made of nothing but tags or line breaks gives no texture.
    if (width <= 0) return nullptr;
    // Empty lines take a full line skip too: 3 lines at a skip of 20 make 60 pixels.
    int height = skip * static_cast<int>(lines.size());
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    for (std::size_t li = 0; li < lines.size(); ++li) {
        int lw = lineWidth(font, lines[li]);
        // In an image 100 wide, a line of 60 starts at 20 when centred and at 40 when
        // right-aligned.
        int x = align == Align::Left ? 0 : align == Align::Center ? (width - lw) / 2 : width - lw;
        std::string before;
        for (auto& run : lines[li]) {
            if (run.text.empty()) continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), run.colour);
            if (!s) continue;
            // Copies the pixels with their alpha; blending them over transparent black would
            // darken the glyph edges.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            // Offset by the measured width of the text before it, in line with how `lineWidth`
            // measures.
            SDL_Rect to{x + widthOf(font, before), static_cast<int>(li) * skip, s->w, s->h};
            SDL_BlitSurface(s, nullptr, out, &to);
            SDL_FreeSurface(s);
            before += run.text;
        }
    }
    return std::make_shared<Texture>(out, text);
}

// Path and size are copied at this moment; a null font leaves the previous ones in place.
void UILabel::setFont(std::shared_ptr<UIFont> font) {
    font_ = std::move(font);
    if (font_) {
        fontPath = font_->fontPath;
        fontSize = font_->fontSize;
    }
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
    // Automatic follows the pivot: below 0.25 is left, above 0.75 is right, and the limits
    // themselves count as centre.
    float x = pivotOffset().x;
    return x < 0.25f ? Font::Align::Left : (x > 0.75f ? Font::Align::Right : Font::Align::Center);
}

void UILabel::processText(float pixelScale) {
    // Keeps the divisions by the scale below valid.
    if (pixelScale <= 0) pixelScale = 1;
    // A size of 20 at scale 1.5 is rendered at 30 pixels and still measures as 20 virtual ones.
    int size = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
    // Wraps at the widget's width in screen pixels for `ClampContent`; 0 turns wrapping off in the
    // other modes.
    int wrap = overflow == Overflow::ClampContent
                   ? std::max(1, static_cast<int>(std::lround(width() * pixelScale)))
                   : 0;
    Font::Align align = resolvedAlign();
    // Whatever shapes the image must be compared here and stored below, or a stale texture stays.
    // The label's `color` is left out because `fill` applies it as a tint.
    if (text_ != keyText_ || fontPath != keyFont_ || size != keySize_ || wrap != keyWrap_ ||
        align != keyAlign_ || supportEncoding != keyEncoding_) {
        keyEncoding_ = supportEncoding;
        keyText_ = text_;
        keyFont_ = fontPath;
        keySize_ = size;
        keyWrap_ = wrap;
        keyAlign_ = align;
        // The keys are already stored and the old image goes first, so a font that fails shows
        // nothing and is not tried again until an input changes.
        texture_.reset();
        try {
            texture_ = supportEncoding && Font::hasMarkup(text_)
                           ? Font::renderMarkup(fontPath, size, text_, wrap, align)
                           : Font::render(fontPath, size, text_, wrap, align);
            if (texture_) ++renders_;
            warned_ = false;
        } catch (const ContentError& e) {
            // `warned_` holds further warnings back until a render passes without an error.
            if (!warned_) Log::warning(std::string("label '") + sceneObject().name() + "': " + e.what());
            warned_ = true;
        }
    }
    scale_ = pixelScale;
    printed_ =
        texture_ ? Vector2{texture_->width() / pixelScale, texture_->height() / pixelScale} : Vector2{};
    // The small subtraction absorbs float error: 40.0004 gives 40, not 41. Wrapping is off in this
    // mode, so the new width does not trigger another render.
    if (overflow == Overflow::ResizeFreely)
        setDimensions(static_cast<int>(std::ceil(printed_.x - 1e-3f)),
                      static_cast<int>(std::ceil(printed_.y - 1e-3f)));
}

void UILabel::makePixelPerfect() {
    // Uses the scale of the last `processText` call, then fits the widget to the text in any
    // overflow mode.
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
    // Corners 0 and 2 serve as the lower left and upper right of the rectangle.
    float x0 = corners[0].x, y0 = corners[0].y, x1 = corners[2].x, y1 = corners[2].y;
    float bw = printed_.x, bh = printed_.y;
    float vCut = 1;
    if (bh > y1 - y0 && overflow == Overflow::ClampContent) {
        // v is 0 at the top of the image. Text 40 high in a box of 30 gives 0.75, so the top three
        // quarters show at their true size.
        vCut = (y1 - y0) / bh;  // keep the top lines
        bh = y1 - y0;
    }
    Font::Align align = resolvedAlign();
    float left = align == Font::Align::Left ? x0 : align == Font::Align::Right ? x1 - bw : (x0 + x1 - bw) / 2;
    float py = pivotOffset().y;
    // The pivot's height picks the vertical place: above 0.75 the text hangs from the top edge,
    // below 0.25 it sits on the bottom, otherwise it is centred.
    float bottom = py > 0.75f ? y1 - bh : py < 0.25f ? y0 : (y0 + y1 - bh) / 2;
    // Whole screen pixels keep the glyphs sharp.
    auto snap = [&](float v) { return std::round(v * context.pixelScale) / context.pixelScale; };
    // At scale 2 a left edge of 10.3 becomes 21 / 2 = 10.5. Snapping comes after alignment because
    // centring can land on a fraction of a pixel.
    left = snap(left);
    bottom = snap(bottom);
    geometry.addQuad({Vector2{left, bottom}, Vector2{left, bottom + bh}, Vector2{left + bw, bottom + bh},
                      Vector2{left + bw, bottom}},
                     {Vector2{0, vCut}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, vCut}}, c);
}

}  // namespace engine
