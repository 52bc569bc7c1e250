#include "core/asset_bundle_loader.h"

#include <charconv>
#include <memory>
#include <optional>

#include "engine/prefs/prefs.h"
#include "engine/resources/bundle_format.h"
#include "engine/resources/bundles.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "engine/util/sha256.h"

namespace VexaEngine::Tools {
namespace {

/// A fresh value for the manifest's query, so no cache between us and the server answers it.
std::string cacheBuster() {
    const float value = engine::Random::value() * 9999999.0f;
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc{} ? std::string(text, end) : "0";
}

/// Cancels what the routine still waits for when it is stopped before the reply.
struct Abandon {
    engine::HttpHandle http;
    std::shared_ptr<engine::AssetBundleRequest> bundle;
    ~Abandon() {
        http.cancel();
        if (bundle && !bundle->isDone) bundle->abort();
    }
};

}  // namespace

engine::Routine AssetBundleLoader::DownloadAndCache(std::string bundleURL, std::string assetName,
                                                    bool pNewVer, ResultCallBack resultCallBack) {
    const std::string address = bundleURL + assetName;
    auto report = [&](LoadAssetBundleStatus status, engine::AssetBundle* bundle) {
        if (resultCallBack) resultCallBack(status, bundle);
    };
    auto lost = [&](std::string why) {
        error = std::move(why);
        engine::Log::error("AssetBundleLoader: " + address + ": " + error);
        report(LoadAssetBundleStatus::LOST_CONNECT_NOT_HAVE_CACHE, nullptr);
    };
    Abandon abandon;

    co_await engine::waitUntil([] { return engine::BundleCache::ready(); });

    auto manifestReply = std::make_shared<std::optional<engine::HttpResponse>>();
    www = engine::Http::send(
        engine::HttpRequest::get(address + ".manifest?r=" + cacheBuster()).timeout(manifestTimeoutMs),
        [manifestReply](const engine::HttpResponse& r) { *manifestReply = r; });
    abandon.http = www;
    // Waits capture plain pointers only: g++ 12 destroys the captures of a lambda made inside a co_await
    // expression twice. The frame's own handles keep the objects alive.
    co_await engine::waitUntil([reply = manifestReply.get()] { return reply->has_value(); });
    const engine::HttpResponse& manifest = **manifestReply;

    if (manifest.isNetworkError() || !pNewVer) {
        // The version of the last download, from the cache, without asking the server which is current.
        const std::string stored = engine::Prefs::getString(address, "");
        if (!engine::Sha256::isHex(stored)) {
            lost(manifest.isNetworkError() ? "no connection (" + manifest.error + ") and no stored version"
                                           : "no stored version");
            co_return;
        }
        abandon.bundle = engine::BundleCache::request(address, stored, bundleTimeoutMs);
        co_await engine::waitUntil([b = abandon.bundle.get()] { return b->isDone; });
        if (!abandon.bundle->ok()) {
            lost(abandon.bundle->error);
            co_return;
        }
        error.clear();
        result = abandon.bundle->assetBundle();
        report(LoadAssetBundleStatus::CACHE, result.get());
        co_return;
    }

    // An HTTP error page lands here too and is no manifest.
    const std::optional<engine::BundleManifest> parsed = engine::BundleManifest::parse(manifest.text);
    if (!parsed) {
        www = {};
        lost(manifest.isHttpError() ? "the manifest request failed: " + manifest.error
                                    : "the manifest names no valid content hash");
        co_return;
    }
    const std::string& hash = parsed->hash;
    engine::Log::info(engine::BundleCache::isVersionCached(address, hash)
                          ? "Bundle with this hash is already cached!"
                          : "No cached version founded for this hash..");
    engine::Log::info(std::to_string(engine::Clock::realtimeSinceStartup()) + "before");
    abandon.bundle = engine::BundleCache::request(address, hash, bundleTimeoutMs);
    co_await engine::waitUntil([b = abandon.bundle.get()] { return b->isDone; });
    if (!abandon.bundle->ok()) {
        lost(abandon.bundle->error);  // the stored version stays as it was
        co_return;
    }
    engine::Prefs::setString(address, hash);
    result = abandon.bundle->assetBundle();
    www = {};
    error.clear();
    report(LoadAssetBundleStatus::NEW, result.get());
    engine::Log::info(std::to_string(engine::Clock::realtimeSinceStartup()) + "after");
}

}  // namespace VexaEngine::Tools
