// Content registration of the paths, formations and movers.
#pragma once

namespace VexaEngine::Space {

/// Once per run; the application's content registration calls it.
void registerPathTypes();

}  // namespace VexaEngine::Space
