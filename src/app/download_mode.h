// What download mode reads from the manifest bundle "assetmanager": the content version and the modules
// to fetch, in download order, each with its share of the total size for the progress bar.
#pragma once
#include <string>
#include <vector>

#include "data/vx_data_asset.h"

namespace VexaEngine::Space {

/// One content module: a bundle fetched from the download base address + `nameModule`.
struct ModuleAssetInfo {
    std::string nameModule;
    /// Shown after "Loading Module " while it downloads.
    std::string nameDisplay;
    /// Its size in any unit common to all modules; only ratios are used.
    float sizeFile = 0;
    bool disableDownload = false;
    /// Its share of the total size, set before the downloads start.
    float percent = 0;

    float Percent() const { return percent; }
    void Percent(float value) { percent = value; }
};

struct DashBoardBundle {
    /// The content version, read as a decimal number.
    std::string version = "1.0";
    std::vector<ModuleAssetInfo> modules;
};

/// The asset "AssetbundleManager" of the manifest bundle.
class AssetbundleManager : public VxDataAsset {
public:
    DashBoardBundle currentModule;
};

}  // namespace VexaEngine::Space
