// Input fields: a label the player types into. A press on the field (or `setSelected`) focuses it; while
// focused, the text typed and the editing keys of each frame (engine::Input, from SDL text input or
// injected) edit its value at the caret. With no value the label shows the placeholder in its own colour.
#pragma once
#include <string>

#include "engine/object/event_hook.h"
#include "engine/ui/label.h"

namespace engine {

class UIInput : public Component {
public:
    /// The label that shows the value; the first on the object or below it when unset.
    Ref<UILabel> label;
    /// Shown when the value is empty.
    std::string defaultText;
    Color activeTextColor = Color::white();
    Color defaultColor{0.6f, 0.6f, 0.6f, 1};
    /// Most characters (bytes) kept; 0 for no limit.
    int characterLimit = 0;
    /// Told the new value after each change.
    EventHook<const std::string&> onChange;
    /// Told the value when Return is pressed (the field then loses focus).
    EventHook<const std::string&> onSubmit;

    const std::string& value() const { return value_; }
    /// Sets the value (cut to the limit), moves the caret to its end and tells `onChange` when it differs.
    void setValue(std::string value);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    /// Byte position of the caret in the value.
    std::size_t caret() const { return caret_; }

    /// Press notification from the touch dispatch.
    void OnPress(bool pressed);
    /// Shows the value, or the placeholder when it is empty.
    void updateLabel();

protected:
    void start() override { updateLabel(); }
    void update() override;
    void onDisable() override;

private:
    UILabel* target();
    std::string value_;
    std::size_t caret_ = 0;
    bool selected_ = false;
};

}  // namespace engine
