// The screen-glow effect of a camera. Each effect registers with the scene loader when it starts and
// leaves it when destroyed; the loader turns the topmost one, and its camera's HDR, on and off with the
// glow requests. The desktop renderer draws no glow: the effect is its switches.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"

namespace VexaEngine::Space {

class GlowEffect : public engine::Component {
public:
    /// Whether the device can show the effect; true on the desktop, settable for tests.
    static bool isSupported() { return supported_; }
    static void setSupported(bool supported) { supported_ = supported; }

    /// The camera on the effect's object, or null.
    engine::Camera* targetCamera() const { return getComponent<engine::Camera>(); }
    /// Switches the effect and its camera's HDR together.
    void setGlowing(bool on);

protected:
    void start() override;
    void onDestroy() override;

private:
    static inline bool supported_ = true;
};

}  // namespace VexaEngine::Space
