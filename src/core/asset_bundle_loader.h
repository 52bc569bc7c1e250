// Fetches one content bundle with version checking: the bundle's manifest names its current content hash,
// the bundle cache answers that version from storage or downloads it, and the hash of the last download is
// kept in the preference store so the bundle still loads without a connection.
//     AssetBundleLoader::ResultCallBack done = [this](LoadAssetBundleStatus s, engine::AssetBundle* b) { ... };
//     startRoutine(loader.DownloadAndCache(baseUrl, "assetmanager", true, done));
// (g++ 12 destroys the captures of a lambda written inside a co_await expression twice: name it first.)
#pragma once
#include <functional>
#include <string>

#include "engine/net/http.h"
#include "engine/resources/resources.h"
#include "engine/runtime/routine.h"

namespace VexaEngine::Tools {

enum class LoadAssetBundleStatus : int {
    NEW = 0,    ///< the server's current version was loaded (downloaded or cached)
    CACHE = 1,  ///< the version stored earlier was loaded, without asking which is current
    LOST_CONNECT_NOT_HAVE_CACHE = 2,  ///< no bundle: it could not be had, or what came was rejected
};

/// One loader serves one bundle. It must outlive the routine it runs.
class AssetBundleLoader {
public:
    using ResultCallBack = std::function<void(LoadAssetBundleStatus, engine::AssetBundle*)>;

    /// The bundle, once a run has it; it stays loaded until the caller unloads it.
    engine::Ref<engine::AssetBundle> result;
    /// The manifest request of the running routine.
    engine::HttpHandle www;
    /// Why the last run ended without a bundle; empty after a success.
    std::string error;
    /// Limits for the manifest and the bundle downloads, in ms (0: no limit).
    int manifestTimeoutMs = 10000;
    int bundleTimeoutMs = 120000;

    /// Fetches bundleURL + assetName: asks the server's manifest which version is current (`pNewVer`), or
    /// takes the version stored by the last download (`pNewVer` off, or no manifest reply). Ends with
    /// exactly one call of `resultCallBack` (which may be unset): `NEW` or `CACHE` with the bundle, or
    /// `LOST_CONNECT_NOT_HAVE_CACHE` with none.
    engine::Routine DownloadAndCache(std::string bundleURL, std::string assetName, bool pNewVer,
                                     ResultCallBack resultCallBack);
};

}  // namespace VexaEngine::Tools
