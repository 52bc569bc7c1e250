/*
 * Registers the effect with the scene manager and switches it together with its camera's HDR;
 * outside play mode, or with no manager alive, registering and leaving are skipped.
 */
#include "presentation/render/glow_effect.h"

#include "app/scene_manager.h"

namespace VexaEngine::Space {

void GlowEffect::setGlowing(bool on) {
    setEnabled(on);
    if (engine::Camera* c = targetCamera()) c->allowHDR = on;
}

void GlowEffect::start() {
    if (SceneManager* sm = SceneManager::InstanceRaw(); sm && engine::Application::isPlaying())
        sm->addGlow(this);
}

void GlowEffect::onDestroy() {
    if (SceneManager* sm = SceneManager::InstanceRaw(); sm && engine::Application::isPlaying())
        sm->removeGlow(this);
}

}  // namespace VexaEngine::Space
