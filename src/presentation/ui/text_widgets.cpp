/*
 * Builds the string a label displays and writes it to that label. getString() is the common
 * source: it reads _string and fills in _parameterFormat, and refresh(), RealString() and
 * updateCorlor() each add their own step to it. Each writer replaces the whole label text, so the
 * last one called decides whether extras, colour markup or line breaks are visible. The loading
 * dots go through setExtraText(), while the font switch leaves the text alone.
 */
#include "presentation/ui/text_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"

namespace VexaEngine::Space {

std::string colorHex(engine::Color c) {
    // The clamp keeps both halves of the byte valid as indexes into digits. A channel of 0.5 gives
    // 127.5, rounds to 128 and comes out as "80".
    auto channel = [](float v) { return std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255); };
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int v : {channel(c.r), channel(c.g), channel(c.b)}) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

std::string formatParameters(const std::string& format, const std::vector<std::string>& parameters) {
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] == '{') {
            std::size_t close = format.find('}', i + 1);
            // One to nine digits may stand between the braces, which keeps stoul from throwing on
            // empty or overflowing input. With "{12}" at i = 0, close is 3 and n is 12.
            if (close != std::string::npos && close > i + 1 && close - i <= 10 &&
                std::all_of(format.begin() + static_cast<long>(i) + 1,
                            format.begin() + static_cast<long>(close),
                            [](char c) { return c >= '0' && c <= '9'; })) {
                std::size_t n = std::stoul(format.substr(i + 1, close - i - 1));
                if (n < parameters.size()) {
                    out += parameters[n];
                    // The scan goes on behind the brace in format, so braces inside an inserted
                    // parameter are not expanded.
                    i = close + 1;
                    continue;
                }
            }
        }
        out += format[i++];
    }
    return out;
}

engine::UILabel* UIVexaText::Label() {
    if (!_label) _label = getComponent<engine::UILabel>();
    return _label.get();
}

std::string UIVexaText::getString() {
    std::string s = _string.vx_str();
    if (!_parameterFormat.empty()) s = formatParameters(s, _parameterFormat);
    return s;
}

// With no runs, no tag and no default text, the label keeps the text it already has.
void UIVexaText::awake() {
    if (!_listCharacter.empty())
        updateCorlor();
    else if (!_string._tag.empty() || !_string._stringDefault.empty())
        refresh();
}

// Stored parameters are not applied here; a later refresh() brings them back.
void UIVexaText::String(const std::string& value) {
    _string.vx_str(value);
    if (auto* l = Label()) l->setText(_string.vx_str());
}

std::string UIVexaText::RealString() {
    std::string s = getString();
    if (_extrarText)
        for (auto& e : *_extrarText) s += e;
    return s;
}

void UIVexaText::refresh() {
    auto* l = Label();
    if (!l) return;
    std::string s = getString();
    if (isBreakLineReplace)
        for (std::size_t at = s.find("/n"); at != std::string::npos; at = s.find("/n", at + 1))
            s.replace(at, 2, "\n");
    l->setText(s);
}

void UIVexaText::setParrameters(std::vector<std::string> str) {
    _parameterFormat = std::move(str);
    refresh();
}

void UIVexaText::setParrameter(const std::string& str) {
    if (_parameterFormat.empty()) _parameterFormat.resize(1);
    _parameterFormat[0] = str;
    refresh();
}

void UIVexaText::setParrameter(int n) {
    setParrameter(std::to_string(n));
}

// Only stores the text; the label changes when RealString() is written to it, as setExtraText()
// does.
void UIVexaText::addExtraText(const std::string& pString) {
    if (!_extrarText) _extrarText.emplace();
    _extrarText->push_back(pString);
}

void UIVexaText::clearExtraText() {
    if (_extrarText) _extrarText->clear();
}

void UIVexaText::setExtraText(const std::string& pString) {
    clearExtraText();
    addExtraText(pString);
    if (auto* l = Label()) l->setText(RealString());
}

void UIVexaText::addColorCharacter(int indexStart, int pCount, engine::Color color) {
    _listCharacter.emplace_back(indexStart, pCount, color);
    updateCorlor();
}

// When several runs share a start, the first in the list wins.
int UIVexaText::runAt(int index, int length) const {
    if (index >= length) return -1;
    for (std::size_t i = 0; i < _listCharacter.size(); ++i)
        if (_listCharacter[i].startIndex == index && _listCharacter[i].numberCharecter > 0)
            return static_cast<int>(i);
    return -1;
}

Pos UIVexaText::getNearStartCharacter(int index) {
    const int length = static_cast<int>(getString().size());
    if (index < length)
        for (std::size_t i = 0; i < _listCharacter.size(); ++i)
            if (_listCharacter[i].startIndex == index) return {index, static_cast<int>(i)};
    return {length, -1};
}

void UIVexaText::updateCorlor() {
    auto* l = Label();
    if (!l) return;
    const std::string t = getString();
    // Positions count the bytes of the std::string, so runs over multi-byte characters have to be
    // given in bytes.
    const int n = static_cast<int>(t.size());
    std::string out;
    int p = 0;
    while (p < n) {
        // Runs of no characters would never move on, and runs past the end are cut at it.
        int r = runAt(p, n);
        // The first position without a run ends the walk. For "Hello" with one run (0, 2), "He"
        // takes the run's colour, p becomes 2 and "llo" is written in _colorDefault.
        if (r < 0) {
            out += "[" + colorHex(_colorDefault) + "]" + t.substr(static_cast<std::size_t>(p)) + "[-]";
            break;
        }
        const CharacterColor& run = _listCharacter[static_cast<std::size_t>(r)];
        int count = std::min(run.numberCharecter, n - p);
        out += "[" + colorHex(run.color) + "]" +
               t.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(count)) + "[-]";
        p += count;
    }
    l->setText(out);
}

void UIVexaText::setStringCacheIndex(int index) {
    if (index < 0 || index >= static_cast<int>(_cacheString.size())) return;
    _string.vx_str(_cacheString[static_cast<std::size_t>(index)]);
    if (auto* l = Label()) l->setText(_string.vx_str());
}

engine::UILabel* FontSelector::label() {
    if (!_label) _label = getComponent<engine::UILabel>();
    return _label.get();
}

void FontSelector::setFontIndex(int index) {
    if (index < 0 || index >= static_cast<int>(fonts.size())) return;
    if (auto* l = label()) l->setFont(fonts[static_cast<std::size_t>(index)]);
}

UIVexaText* VexaLoadingText::VexaText() {
    if (!text) text = getComponent<UIVexaText>();
    return text.get();
}

void VexaLoadingText::update() {
    if (countDot < 1 || duration <= 0) return;
    UIVexaText* t = VexaText();
    if (!t) return;
    currentTimer += engine::Time::deltaTime();
    if (currentTimer < duration) return;
    // The dots are drawn before the count moves on, so countDot = 3 gives 0, 1, 2, 3 dots and then
    // 0 again.
    t->setExtraText(std::string(static_cast<std::size_t>(std::max(0, currentDot)), '.'));
    if (++currentDot > countDot) currentDot = 0;
    // Time beyond duration is dropped, so one long frame advances a single step.
    currentTimer = 0;
}

}  // namespace VexaEngine::Space
