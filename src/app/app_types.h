// Registers the application shell's scene components with the content reader, so that the start scene,
// the start-up templates and level scenes can name them. Safe to call more than once.
#pragma once

namespace VexaEngine::App {

void registerAppTypes();

}  // namespace VexaEngine::App
