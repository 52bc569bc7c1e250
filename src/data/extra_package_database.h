// Time-limited offers: packages that go on sale once their condition holds, run for a fixed time on the
// clock, show as buttons in the screens' offer layers and as banners, and are claimed or expire. The offer
// manager is a data asset that is its own single instance; the state of every offer that ever started is
// kept in the player's record.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/vx_data_asset_singleton.h"
#include "data/items.h"
#include "engine/runtime/routine.h"

namespace VexaEngine::Space {

class LayerExtraPackage;

class ExtraPackageDatabase : public Tools::VxDataAssetSingleton<ExtraPackageDatabase> {
public:
    /// The start-up routine: registers the offers on sale and asks the others' conditions.
    engine::Routine initPackages();
    /// The once-a-second tick: counts the running offers down and expires them.
    void Update();
};

}  // namespace VexaEngine::Space
