// Text widgets: a label's text built from a tagged or literal text, format parameters, extra texts and
// coloured runs; a font switch by index; a growing row of loading dots.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/pos.h"
#include "core/string_table.h"
#include "engine/ui/label.h"
#include "engine/util/color.h"

namespace VexaEngine::Space {

/// A coloured run of characters: `numberCharecter` characters from `startIndex`.
struct CharacterColor {
    int startIndex = 0;
    int numberCharecter = 0;
    engine::Color color = engine::Color::white();

    CharacterColor() = default;
    CharacterColor(int start, int count, engine::Color pColor)
        : startIndex(start), numberCharecter(count), color(pColor) {}
};

/// "RRGGBB" of a colour: each channel × 255, rounded and clamped.
std::string colorHex(engine::Color color);
/// `format` with each "{n}" whose n names a parameter replaced by it; anything else stays as written.
std::string formatParameters(const std::string& format, const std::vector<std::string>& parameters);

class UIVexaText : public engine::Component {
public:
    VexaStringXml _string;
    std::vector<std::string> _cacheString;
    engine::Ref<engine::UILabel> _label;
    std::vector<std::string> _parameterFormat;
    bool isDirty = false;
    engine::Color _colorDefault = engine::Color::white();
    std::vector<CharacterColor> _listCharacter;
    std::optional<std::vector<std::string>> _extrarText;
    bool isBreakLineReplace = false;

    engine::UILabel* Label();
    bool LoadVexaXML() const { return _string.Xml(); }
    void LoadVexaXML(bool value) { _string.Xml(value); }

    /// The base text, formatted with the parameters when there are any.
    std::string getString();
    std::string String() { return getString(); }
    /// Stores the text (as tag or literal) and shows it bare on the label.
    void String(const std::string& value);
    /// The base text followed by the extra texts.
    std::string RealString();

    /// The label shows `getString()`, "/n" turned into line breaks when asked.
    void refresh();
    void setParrameters(std::vector<std::string> str);
    void setParrameter(const std::string& str);
    void setParrameter(int n);
    void addExtraText(const std::string& pString);
    void clearExtraText();
    void setExtraText(const std::string& pString);
    void addColorCharacter(int indexStart, int pCount, engine::Color color);
    /// The label shows the text in colour markup, run by run from position 0.
    void updateCorlor();
    void clearColor() { _listCharacter.clear(); }
    /// (index, first run starting there) when there is one inside the text, else (length, -1).
    Pos getNearStartCharacter(int index);
    /// Shows the cached text at `index`; an index outside the cache is ignored.
    void setStringCacheIndex(int index);

protected:
    /// Content stands in for the editor: what it wrote is shown once the component exists.
    void awake() override;

private:
    /// A run starting at `index` that covers at least one character, or -1.
    int runAt(int index, int length) const;
};

/// Switches a label between font assets by index.
class FontSelector : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::UIFont>> fonts;
    engine::Ref<engine::UILabel> _label;

    engine::UILabel* label();
    /// The label takes the font at `index`; an index outside `fonts` is ignored.
    void setFontIndex(int index);
};

/// Dots after a label's text: none, one, … `countDot`, one step every `duration` seconds.
class VexaLoadingText : public engine::Component {
public:
    engine::Ref<UIVexaText> text;
    int countDot = 3;
    float duration = 0.3f;
    float currentTimer = 0;
    int currentDot = 0;

    UIVexaText* VexaText();

protected:
    void update() override;
};

}  // namespace VexaEngine::Space
