// The backdrop of the path editor: a square as large as the main camera's view is tall, set up once.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/util/rect.h"

namespace VexaEngine::Space {

class BezierEnviroment : public engine::Component {
public:
    bool isFirstTime = false;
    /// The backdrop's rectangle, centred on the object.
    engine::Rect rect;

protected:
    void awake() override;
};

}  // namespace VexaEngine::Space
