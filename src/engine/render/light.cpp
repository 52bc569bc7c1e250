/*
 * Registers the light component's fields for serialization once per process, using the one-time
 * initialization of a function-local static.
 */
#include "engine/render/light.h"

#include "engine/serial/codec.h"

namespace engine {

void registerLightTypes() {
    static bool done = [] {
        serial::define<Light>("engine::Light")
            .field("color", &Light::color)
            .field("intensity", &Light::intensity)
            .field("range", &Light::range);
        return true;
    }();
    (void)done;
}

}  // namespace engine
