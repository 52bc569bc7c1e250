// An element over an input field, with a placeholder (its hint) and a value, each a tagged or literal text.
#pragma once
#include "core/string_table.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

class UIEditBox : public UIElement {
public:
    engine::Ref<engine::UILabel> _labelText;
    VexaStringXml _hint;
    VexaStringXml _text;
    engine::Ref<engine::UIInput> _input;

    /// The input field; the one on this object when unset.
    engine::UIInput* Input();
    void setHint(const std::string& str, bool pXml);
    void setHint(const std::string& str);
    void setText(const std::string& str);
    /// Placeholder and value from `_hint` and `_text`.
    void refresh();

protected:
    /// Edit boxes do nothing at start (no `onInitEvent`).
    void start() override {}
};

}  // namespace VexaEngine::Space
