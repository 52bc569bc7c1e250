// The shared two-button dialog and the description of one of its buttons.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

/// One button of the dialog. A default-made description is an absent one: the button keeps its label and
/// closes the dialog.
struct ButtonInfo {
    /// The text, or a localisation term when `isTag`.
    std::string str;
    /// May be empty.
    std::function<void()> action;
    bool isTag = false;

    ButtonInfo() = default;
    ButtonInfo(std::string pStr, std::function<void()> pAction, bool pIsTag = false)
        : str(std::move(pStr)), action(std::move(pAction)), isTag(pIsTag) {}

    bool empty() const { return str.empty() && !action && !isTag; }
    /// The text shown on the button: the translation of `str` when it is a term.
    std::string Value() const;
    /// Marks `str` as a term; returns the same description.
    ButtonInfo& convertTag() {
        isTag = true;
        return *this;
    }
};

class BoxDialog : public UIElement {
public:
    engine::Ref<engine::UILabel> title, content;
    engine::Ref<engine::UIButton> btn1, btn2, btnClose;
    /// Run by the buttons; empty ones close the dialog instead.
    std::function<void()> onButton1, onButton2;

    void Title(const std::string& value);
    void Content(const std::string& value);
    /// An empty description only clears the action (the label keeps its text); otherwise the action is taken
    /// and the first label under the button shows the description's text.
    void setButton1Info(const ButtonInfo& pInfo);
    void setButton2Info(const ButtonInfo& pInfo);
    /// true hides both buttons.
    BoxDialog& disableButton(bool pBool);
    BoxDialog& enableButtonClose(bool pBool);
    /// Runs the first button's action and leaves the dialog open (the actions close it themselves); without
    /// one it closes the dialog.
    void onButtonFunc1();
    void onButtonFunc2();

protected:
    void awake() override;

private:
    static void setButtonInfo(const ButtonInfo& pInfo, std::function<void()>& slot, engine::UIButton* button);
    void press(std::function<void()>& slot);
};

}  // namespace VexaEngine::Space
