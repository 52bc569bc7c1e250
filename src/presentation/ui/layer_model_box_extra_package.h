// The holder of the time-limited offers' banners: the offer manager creates each banner as a child of this
// component's object and finds it there by the offer's id.
#pragma once
#include "core/singleton.h"

namespace VexaEngine::Space {

class LayerModelBoxExtraPackage : public Tools::Singleton<LayerModelBoxExtraPackage> {};

}  // namespace VexaEngine::Space
