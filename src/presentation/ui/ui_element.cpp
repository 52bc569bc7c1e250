#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

void UIElement::show() {
    sceneObject().setActive(true);
}

void UIElement::close() {
    if (sceneObject().activeSelf()) sceneObject().setActive(false);
}

}  // namespace VexaEngine::Space
