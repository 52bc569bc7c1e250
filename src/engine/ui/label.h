// Labels: text drawn with a TrueType font (Debian's Play unless told otherwise; DejaVu Sans for texts
// with characters the chosen font lacks). The text is
// rendered once in white at the screen's pixel size and kept until the text, font, size or wrapping
// changes; colour and alpha are applied when drawing, so fades cost no new rendering.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/widget.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Fonts opened once per file and size, and kept for the run.
class Font {
public:
    static constexpr const char* DefaultPath = "/usr/share/fonts/truetype/play/Play-Regular.ttf";
    /// Used for a whole text when its font lacks any of its characters (Play has no CJK, few symbols).
    static constexpr const char* FallbackPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    enum class Align { Left, Center, Right };

    /// The font at `path`, `pixelSize` pixels high. Throws ContentError naming the file when it cannot be
    /// read.
    static TTF_Font* open(const std::string& path, int pixelSize);
    /// White text on clear; lines break at "\n" and, when `wrapWidth` is above 0, at that many pixels.
    /// A text with characters the font lacks is drawn with FallbackPath instead.
    /// Null for empty text. Throws ContentError when the font cannot be read.
    static std::shared_ptr<Texture> render(const std::string& path, int pixelSize, const std::string& text,
                                           int wrapWidth, Align align);
    /// As `render`, with the colour markup "[RRGGBB]" … "[-]" drawn run by run (nested runs return to the
    /// outer colour at "[-]"; text outside runs is white). Lines break at "\n" and at `wrapWidth` (words).
    static std::shared_ptr<Texture> renderMarkup(const std::string& path, int pixelSize,
                                                 const std::string& text, int wrapWidth, Align align);
    /// Whether the text holds colour markup.
    static bool hasMarkup(const std::string& text);
};

/// A font asset: a TrueType face and a size, named by labels and switched between (a label's `font`).
class UIFont : public Object {
public:
    std::string fontPath = Font::DefaultPath;
    int fontSize = 24;
};

class UILabel : public UIWidget {
public:
    enum class Overflow {
        /// The widget takes the size of its text.
        ResizeFreely,
        /// The text wraps at the widget's width; what does not fit its height is cut off.
        ClampContent,
    };
    enum class Alignment { Automatic, Left, Center, Right };

    std::string fontPath = Font::DefaultPath;
    /// Height of a line in virtual pixels.
    int fontSize = 24;
    Overflow overflow = Overflow::ResizeFreely;
    /// Automatic aligns by the pivot: left for the left pivots, right for the right ones, else centred.
    Alignment alignment = Alignment::Automatic;
    /// Draws colour markup "[RRGGBB]…[-]" in its colours instead of as text.
    bool supportEncoding = true;

    /// The font asset the label draws with; setting one takes its face and size.
    const std::shared_ptr<UIFont>& font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /// Size of the laid-out text in virtual pixels (after the last layout).
    Vector2 printedSize() const { return printed_; }
    /// Lays the text out for `pixelScale` screen pixels per virtual pixel; drawing does this by itself.
    void processText(float pixelScale = 1);
    /// Sizes the widget to its text.
    void makePixelPerfect() override;
    void fill(UIGeometry& geometry, const UIFillContext& context) override;
    /// Times the text was rendered into a texture (it is kept while nothing it depends on changes).
    int renderCount() const { return renders_; }

private:
    Font::Align resolvedAlign() const;

    std::string text_;
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<Texture> texture_;
    std::string keyText_, keyFont_;
    int keySize_ = -1, keyWrap_ = -1;
    bool keyEncoding_ = true;
    Font::Align keyAlign_ = Font::Align::Left;
    float scale_ = 1;
    Vector2 printed_;
    int renders_ = 0;
    bool warned_ = false;
};

}  // namespace engine
