/*
 * Ties a box's registration with the HUD layer to its enabled state, with a flag that pairs each
 * removal with an earlier addition.
 */
#include "screens/back_behavior.h"

#include "screens/screen_layers.h"

namespace VexaEngine::Space {

bool OnBackBox::onBack() {
    sceneObject().setActive(false);
    onBackEvent.invoke();
    return true;
}

void OnBackBox::onEnable() {
    if (HUDLayer* hud = HUDLayer::Instance()) {
        hud->addListenerBack(this);
        registered_ = true;
    }
}

void OnBackBox::onDisable() {
    // Without a HUD layer at enabling, nothing was added.
    if (!registered_) return;
    registered_ = false;
    if (HUDLayer* hud = HUDLayer::InstanceRaw()) hud->removeLisnterBack(this);
}

}  // namespace VexaEngine::Space
