// The component base of the ability holder: no fields, and creation and frame callbacks that do nothing.
#pragma once
#include "engine/object/scene_object.h"

namespace VexaReflectionSupport {

class VxComponentSerialize : public engine::Component {};

}  // namespace VexaReflectionSupport
