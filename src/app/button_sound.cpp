/*
 * Hooks the click event of a button while the component is enabled and unhooks it when disabled;
 * the two methods share the button reference and the listener number.
 */
#include "app/button_sound.h"

#include "app/sound_manager.h"

namespace VexaEngine::Audio {

void ButtonSound::onEnable() {
    auto* button = sceneObject().getComponent<engine::UIButton>();
    if (!button) return;
    button_ = button;
    listener_ = button->onClick.addListener([this] {
        // Manager and group name are looked up at each click, so later changes count.
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySound(groupName);
    });
}

void ButtonSound::onDisable() {
    if (button_) button_->onClick.removeListener(listener_);
    button_ = nullptr;
    listener_ = 0;
}

}  // namespace VexaEngine::Audio
