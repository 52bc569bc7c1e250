/*
 * A repeated request restarts the pending routine, so at most one routine is left waiting to lower
 * the flag.
 */
#include "presentation/render/crop_camera.h"

namespace VexaEngine::Space {

void CropCamera::clearRender() {
    clearRequested = true;
    if (lowering_) stopRoutine(lowering_);
    lowering_ = startRoutine(lowerAfterFrame());
}

engine::Routine CropCamera::lowerAfterFrame() {
    co_await engine::endOfFrame();
    clearRequested = false;
    lowering_ = 0;
}

}  // namespace VexaEngine::Space
