// Registers the element kit's components with reflection so that content can name them. Safe to call more
// than once.
#pragma once

namespace VexaEngine::Space {

void registerUiKitTypes();

}  // namespace VexaEngine::Space
