// The body of every plane and every enemy. So far only its place as a type is built: other parts hold
// characters and look at the components on a character's object.
#pragma once
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class Character : public engine::Component {
public:
    ~Character() override;
};

}  // namespace VexaEngine::Space
