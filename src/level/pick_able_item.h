// The pick-up component that wave drop tables list. Deep copies keep referring to the same instance.
#pragma once
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

class PickAbleItem : public engine::Component {};

}  // namespace VexaEngine::Space
