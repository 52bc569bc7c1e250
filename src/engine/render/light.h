// Lights: a colour and an intensity on a scene object, for the effects and actions that tint them.
// Drawing does not light sprites; a light is data that other components read and write.
#pragma once
#include "engine/object/scene_object.h"
#include "engine/util/color.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::white();
    /// Multiplies the colour; 1 by default.
    float intensity = 1;
    /// World units the light reaches.
    float range = 10;
};

/// Registers `engine::Light` with reflection and the content reader. Safe to call more than once.
void registerLightTypes();

}  // namespace engine
