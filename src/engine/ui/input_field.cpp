/*
 * Keeps a UTF-8 value, a byte caret and the focus in step with a label. Focusing turns text input
 * on; from then on each `update` inserts the typed text, applies the editing keys and reports the
 * result. The caret moves by whole characters, so an edit never starts inside one.
 */
#include "engine/ui/input_field.h"

#include "engine/input/input.h"

namespace engine {
namespace {
bool continuation(char c) {
    // Bytes after the first of a UTF-8 character have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// In "aé", three bytes long, a caret at 3 steps back over the continuation byte to 1.
std::size_t previousChar(const std::string& s, std::size_t at) {
    if (at == 0) return 0;
    do --at;
    while (at > 0 && continuation(s[at]));
    return at;
}
std::size_t nextChar(const std::string& s, std::size_t at) {
    if (at >= s.size()) return s.size();
    do ++at;
    while (at < s.size() && continuation(s[at]));
    return at;
}
// Cuts to `limit` bytes without splitting a character.
void cut(std::string& s, int limit) {
    // Zero or less means no limit. "aé" cut to 2 bytes would split the second character, so "a" is
    // left.
    if (limit <= 0 || s.size() <= static_cast<std::size_t>(limit)) return;
    std::size_t at = static_cast<std::size_t>(limit);
    while (at > 0 && continuation(s[at])) --at;
    s.resize(at);
}
}  // namespace

UILabel* UIInput::target() {
    if (!label) label = getComponentInChildren<UILabel>(true);
    return label.get();
}

void UIInput::setValue(std::string value) {
    cut(value, characterLimit);
    // Set ahead of the comparison, so an equal value still sends the caret to the end.
    caret_ = value.size();
    if (value == value_) {
        updateLabel();
        return;
    }
    value_ = std::move(value);
    updateLabel();
    onChange.invoke(value_);
}

void UIInput::setSelected(bool selected) {
    // Pressing a field that already has the focus leaves its caret where it is.
    if (selected == selected_) return;
    selected_ = selected;
    if (selected) caret_ = value_.size();
    Input::setTextInput(selected);
    updateLabel();
}

void UIInput::OnPress(bool pressed) {
    if (pressed) setSelected(true);
}

void UIInput::updateLabel() {
    UILabel* l = target();
    if (!l) return;
    if (value_.empty() && !selected_) {
        l->setText(defaultText);
        l->color = defaultColor;
    } else {
        l->setText(value_);
        l->color = activeTextColor;
    }
}

void UIInput::update() {
    if (!selected_) return;
    // Compared at the end, so many edits in a frame give one `onChange`, and a letter typed and
    // erased at once gives none.
    std::string before = value_;
    const std::string& typed = Input::inputString();
    if (!typed.empty()) {
        std::string add = typed;
        if (characterLimit > 0) {
            int room = characterLimit - static_cast<int>(value_.size());
            // Needs its own branch because `cut` would take a room of 0 as no limit.
            if (room <= 0)
                add.clear();
            else
                cut(add, room);
        }
        value_.insert(caret_, add);
        caret_ += add.size();
    }
    bool submit = false;
    // The keys act after the typed text, whatever order they came in within the frame.
    for (EditKey k : Input::editKeys()) {
        switch (k) {
            case EditKey::Backspace:
                if (caret_ > 0) {
                    std::size_t from = previousChar(value_, caret_);
                    value_.erase(from, caret_ - from);
                    caret_ = from;
                }
                break;
            case EditKey::Delete:
                if (caret_ < value_.size()) value_.erase(caret_, nextChar(value_, caret_) - caret_);
                break;
            case EditKey::Left:
                caret_ = previousChar(value_, caret_);
                break;
            case EditKey::Right:
                caret_ = nextChar(value_, caret_);
                break;
            case EditKey::Home:
                caret_ = 0;
                break;
            case EditKey::End:
                caret_ = value_.size();
                break;
            case EditKey::Return:
                submit = true;
                break;
        }
    }
    if (value_ != before) {
        updateLabel();
        onChange.invoke(value_);
    }
    // Return is handled after the loop, so `onSubmit` follows `onChange` and gets the finished
    // value; the field is still selected while its listeners run.
    if (submit) {
        onSubmit.invoke(value_);
        setSelected(false);
    }
}

void UIInput::onDisable() {
    // Goes through `setSelected` so that text input is switched off as well.
    if (selected_) setSelected(false);
}

}  // namespace engine
