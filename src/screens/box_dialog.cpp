/*
 * Fills a dialog's texts and two buttons and runs the action behind a click. The listeners are
 * attached in awake, while the setters only swap the stored action, so the dialog can be filled
 * again without touching them. A click with no stored action closes the dialog; otherwise closing
 * is left to the action.
 */
#include "screens/box_dialog.h"

#include "engine/l10n/localization.h"

namespace VexaEngine::Space {

std::string ButtonInfo::Value() const {
    return isTag ? engine::Localization::translate(str) : str;
}

void BoxDialog::Title(const std::string& value) {
    if (title) title->setText(value);
}

void BoxDialog::Content(const std::string& value) {
    if (content) content->setText(value);
}

void BoxDialog::setButtonInfo(const ButtonInfo& pInfo, std::function<void()>& slot,
                              engine::UIButton* button) {
    // Empty info only clears the action: the button keeps its old label and now closes the dialog.
    if (pInfo.empty()) {
        slot = nullptr;
        return;
    }
    slot = pInfo.action;
    if (!button) return;
    if (auto* label = button->sceneObject().getComponentInChildren<engine::UILabel>(true))
        label->setText(pInfo.Value());
}

void BoxDialog::setButton1Info(const ButtonInfo& pInfo) {
    setButtonInfo(pInfo, onButton1, btn1.get());
}

void BoxDialog::setButton2Info(const ButtonInfo& pInfo) {
    setButtonInfo(pInfo, onButton2, btn2.get());
}

// True hides both buttons. Their actions stay stored, so false brings them back working as before.
BoxDialog& BoxDialog::disableButton(bool pBool) {
    for (engine::UIButton* b : {btn1.get(), btn2.get()})
        if (b) b->sceneObject().setActive(!pBool);
    return *this;
}

BoxDialog& BoxDialog::enableButtonClose(bool pBool) {
    if (btnClose) btnClose->sceneObject().setActive(pBool);
    return *this;
}

void BoxDialog::press(std::function<void()>& slot) {
    if (!slot) {
        close();
        return;
    }
    auto action = slot;  // the action may fill the dialog anew
    action();
}

void BoxDialog::onButtonFunc1() {
    press(onButton1);
}

void BoxDialog::onButtonFunc2() {
    press(onButton2);
}

void BoxDialog::awake() {
    UIElement::awake();
    // The listeners test this reference, so a click does nothing once it no longer refers to a
    // dialog.
    engine::Ref<BoxDialog> self(this);
    if (btn1)
        btn1->onClick.addListener([self] {
            if (self) self->onButtonFunc1();
        });
    if (btn2)
        btn2->onClick.addListener([self] {
            if (self) self->onButtonFunc2();
        });
}

}  // namespace VexaEngine::Space
