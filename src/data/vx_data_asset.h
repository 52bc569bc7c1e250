// The base of every game data asset.
#pragma once
#include "engine/resources/resources.h"

namespace VexaEngine::Space {

/// Base of the databases, tables and item definitions; loaded by name and kept for the whole run.
class VxDataAsset : public engine::DataAsset {
public:
    using engine::DataAsset::DataAsset;
};

}  // namespace VexaEngine::Space
