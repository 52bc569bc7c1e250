/*
 * Sizes a square from the main camera's orthographic size, centred on zero: 10 gives {-5, -5, 10,
 * 10}.
 */
#include "level/bezier_enviroment.h"

#include "engine/render/camera.h"

namespace VexaEngine::Space {

void BezierEnviroment::awake() {
    if (isFirstTime) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    float s = camera->orthographicSize;
    rect = {-s / 2, -s / 2, s, s};
    isFirstTime = true;
}

}  // namespace VexaEngine::Space
