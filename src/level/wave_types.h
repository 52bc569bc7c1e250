// Registers the wave types with the content reader and the graph runtime (once).
#pragma once

namespace VexaEngine::Space {

void registerWaveTypes();

}  // namespace VexaEngine::Space
