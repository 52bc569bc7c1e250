// A button that cannot be pressed also looks it: its atlas sprite switches to the "Disabled" picture of
// the same name and back.
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/sprite.h"

namespace VexaEngine::Space {

inline void setButtonLive(engine::UIButton* button, bool live) {
    if (!button) return;
    button->setIsEnabled(live);
    auto* sprite = dynamic_cast<engine::UISprite*>(button->widget());
    if (!sprite) return;
    static const std::string Suffix = "Disabled";
    std::string base = sprite->spriteName;
    if (base.size() > Suffix.size() && base.compare(base.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
        base.resize(base.size() - Suffix.size());
    sprite->spriteName = live ? base : base + Suffix;
}

}  // namespace VexaEngine::Space
