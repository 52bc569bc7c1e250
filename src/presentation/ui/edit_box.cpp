/*
 * Passes placeholder and value to the input field, which is looked up on first use and then kept;
 * without a field the setters skip the write.
 */
#include "presentation/ui/edit_box.h"

namespace VexaEngine::Space {

engine::UIInput* UIEditBox::Input() {
    if (!_input) _input = getComponent<engine::UIInput>();
    return _input.get();
}

void UIEditBox::setHint(const std::string& str, bool pXml) {
    _hint.Xml(pXml);
    _hint.vx_str(str);
    if (auto* in = Input()) {
        in->defaultText = _hint.vx_str();
        in->updateLabel();
    }
}

// `_hint` is left unchanged, so a later refresh() brings the stored placeholder back.
void UIEditBox::setHint(const std::string& str) {
    if (auto* in = Input()) {
        in->defaultText = str;
        in->updateLabel();
    }
}

void UIEditBox::setText(const std::string& str) {
    if (auto* in = Input()) in->setValue(str);
}

void UIEditBox::refresh() {
    if (auto* in = Input()) {
        in->defaultText = _hint.vx_str();
        in->setValue(_text.vx_str());
    }
}

}  // namespace VexaEngine::Space
