// Keeps its object upright at the world offset from its parent it had when created, so that it neither
// turns nor swings with the parent.
#pragma once
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class StaticRotation : public engine::Component {
public:
    /// World position minus the parent's, taken at creation.
    engine::Vector3 cacheDetalWorldPos;

protected:
    void awake() override;
    void lateUpdate() override;

private:
    engine::Vector3 parentPosition() const;
};

}  // namespace VexaEngine::Space
