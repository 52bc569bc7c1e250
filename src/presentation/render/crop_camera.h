// The crop component of a camera. Asking it to clear its render raises a flag that drops after the
// camera's next drawn frame.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"

namespace VexaEngine::Space {

class CropCamera : public engine::Component {
public:
    /// Raised by `clearRender`, lowered at the end of the next drawn frame.
    bool clearRequested = false;

    void clearRender();

private:
    engine::Routine lowerAfterFrame();
    std::uint64_t lowering_ = 0;
};

}  // namespace VexaEngine::Space
