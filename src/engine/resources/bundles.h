// Downloaded content bundles: the bundle cache (one folder per address and content hash in the persistent
// data folder), the versioned request that answers from it or downloads, and the loaded bundle whose
// assets the content reader builds on demand. A bundle is data only: nothing in it is ever run, a download
// whose hash is not the one asked for is rejected, and its files never leave its folder.
//
//     auto request = engine::BundleCache::request(url, manifest->hash, 60000);
//     co_await engine::waitUntil([&] { return request->isDone; });
//     if (engine::AssetBundle* b = request->assetBundle()) b->loadAsset("HUD",
//     engine::viewOf<SceneObject>());
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http.h"
#include "engine/resources/bundle_format.h"
#include "engine/resources/resources.h"

namespace engine {

/// A bundle loaded from its folder in the cache. Assets are read the first time they are asked for and
/// belong to the bundle; unloading it with its objects destroys them.
class ContentBundle : public AssetBundle {
public:
    enum class Kind { Asset, Scene, Other };
    struct File {
        std::string name;   ///< path inside the bundle, as packed
        std::string lower;  ///< the same in lower case
        std::string stem;   ///< last part without extension: the asset's name
        Kind kind = Kind::Other;
        LoadedAsset loaded;
        bool isLoaded = false;
    };

    /// A bundle over the files of `folder` (already written there), listed in archive order.
    ContentBundle(std::string address, std::string hash, std::filesystem::path folder,
                  std::vector<File> files);
    ~ContentBundle() override;

    /// The address the bundle was fetched from.
    const std::string& address() const { return address_; }
    /// The content hash of its archive.
    const std::string& hash() const { return hash_; }
    /// Where its files are.
    const std::filesystem::path& folder() const { return folder_; }

    /// Broken content throws `ContentError` / `FormatError` (and is tried again on the next request).
    Object* loadAsset(std::string_view name, const View& view) override;
    std::vector<Object*> loadAllAssets(const View& view) override;
    std::vector<std::string> getAllAssetNames() const override;
    std::shared_ptr<ResourceRequest> loadAssetAsync(std::string_view assetName, const View& view) override;
    std::vector<std::string> getAllScenePaths() const override;
    /// Builds the scene at `path` (one of `getAllScenePaths()`, with or without ".json", any case) into
    /// `scene`; false when the bundle has no such scene.
    bool loadScene(std::string_view path, Scene& scene);

protected:
    void releaseLoadedObjects(std::vector<std::unique_ptr<Object>>& keep) override;

private:
    File* findFile(std::string_view lowerName);
    void ensureLoaded(File& f);

    std::string address_;
    std::string hash_;
    std::filesystem::path folder_;
    std::vector<File> files_;
};

/// One version of one bundle asked of the cache. Done once the bundle is loaded or the request failed.
struct AssetBundleRequest {
    std::string url;
    std::string hash;
    bool isDone = false;
    /// Empty when the bundle is there; else why not: no reply, an HTTP error, a damaged or changed bundle.
    std::string error;
    /// The bundle came from the server (false: from the cache, or it was already loaded).
    bool downloaded = false;

    bool ok() const { return isDone && error.empty(); }
    /// The loaded bundle; null before it is done, after a failure, and once the bundle is unloaded.
    AssetBundle* assetBundle() const { return bundle_.get(); }
    /// Stops a download that is still running; the request ends at once without a bundle.
    void abort();

private:
    friend class BundleCache;
    Ref<AssetBundle> bundle_;
    HttpHandle http_;
};

/// The hash-versioned store of downloaded bundles: "Bundles" in the persistent data folder, one folder per
/// address (named by a hash of it) holding one folder per content hash.
class BundleCache {
public:
    static std::filesystem::path root();
    /// Whether the cache can answer requests; always true here, as it is once a phone's cache has started.
    static bool ready() { return true; }
    /// Whether the cache holds the bundle at `url` in the version `hash` (the files are not checked here).
    static bool isVersionCached(std::string_view url, std::string_view hash);
    /// The bundle at `url` in the version `hash` (64 hexadecimal digits): the one already loaded, else the
    /// cached copy when it is there and intact, else downloaded (GET `url`, at most `timeoutMs`, 0 without
    /// limit), checked against `hash`, stored in place of the address's other versions, and loaded.
    /// Answers from the cache are done at once; downloads end in a later frame.
    static std::shared_ptr<AssetBundleRequest> request(std::string url, std::string hash, int timeoutMs = 0);
    /// Empties the cache. Loaded bundles stay loaded.
    static void clear();
    /// The folder of one version.
    static std::filesystem::path folderFor(std::string_view url, std::string_view hash);
    /// The loaded content bundle of `url` in version `hash`, or null.
    static ContentBundle* findLoaded(std::string_view url, std::string_view hash);
};

}  // namespace engine
