#include "core/load_asset_bundle.h"

#include "engine/net/http.h"
#include "engine/resources/bundle_format.h"
#include "engine/resources/bundles.h"
#include "engine/util/log.h"

namespace VexaEngine::Tools {

void LoadAssetBundle::start() {
    startRoutine(loadAll());
}

namespace {
/// Stops a bundle download that the stopped routine would have waited for.
struct Abandon {
    std::shared_ptr<engine::AssetBundleRequest> request;
    ~Abandon() {
        if (request && !request->isDone) request->abort();
    }
};
}  // namespace

engine::Routine LoadAssetBundle::loadAll() {
    Abandon abandon;
    for (std::size_t i = 0; i < listAsset.size(); ++i) {
        const std::string address = uri + listAsset[i];
        // Unversioned, yet never unchecked: the manifest says which content the download must be.
        engine::HttpResponse reply =
            co_await engine::Http::fetch(engine::HttpRequest::get(address + ".manifest").timeout(timeoutMs));
        std::optional<engine::BundleManifest> manifest;
        if (reply.ok()) manifest = engine::BundleManifest::parse(reply.text);
        if (!manifest) {
            engine::Log::warning("LoadAssetBundle: " + address + ": no manifest" +
                                 (reply.error.empty() ? std::string() : " (" + reply.error + ")"));
            continue;
        }
        abandon.request = engine::BundleCache::request(address, manifest->hash, timeoutMs);
        // A plain pointer: g++ 12 destroys the captures of a lambda made inside a co_await twice.
        co_await engine::waitUntil([request = abandon.request.get()] { return request->isDone; });
    }
}

}  // namespace VexaEngine::Tools
