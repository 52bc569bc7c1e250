/*
 * Fetches content bundles by address and hash, caches their archives on disk and serves assets and
 * scenes from the unpacked files. BundleCache::request tries a loaded bundle, then the cached
 * archive, then a download; cached and downloaded bytes alike must match the hash before they are
 * unpacked and given to AssetBundle::adopt. A ContentBundle reads its asset files on first use and
 * owns the resulting objects until releaseLoadedObjects moves them out. Scenes take another path:
 * a provider registered with the runtime asks the loaded bundles in turn.
 */
#include "engine/resources/bundles.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/runtime/runtime.h"
#include "engine/serial/json_reader.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "engine/util/sha256.h"

namespace engine {
namespace {

constexpr const char* ArchiveFile = "bundle.kbnd";
constexpr const char* ContentFolder = "content";

// The cast avoids undefined behaviour, as tolower must not be given a negative char.
std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "cannot be read");
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// Writes in place, with no temporary file of its own: the callers fill a temporary folder and
// rename that as a whole.
void writeWhole(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw ContentError(file.string(), "cannot be written");
}

/// The archive's entries once its bytes are known to be the version asked for. Throws `FormatError`.
std::vector<BundleEntry> check(const std::string& url, const std::string& hash, std::string_view bytes) {
    // The hash is compared before the archive is parsed, so damaged bytes are reported as a
    // mismatch and not as some odd format error. Both sides must be lower-case, because this is a
    // plain string comparison.
    const std::string actual = Sha256::hex(bytes);
    if (actual != hash)
        throw FormatError(
            url, "",
            "content hash " + actual + " does not match the manifest's " + hash + "; the bundle is rejected");
    return BundleArchive::read(bytes, url);
}

// JSON is looked into, since scenes and assets share the extension: an object with a "$scene" key
// is a scene. Other JSON, including text that does not parse, counts as an asset.
ContentBundle::Kind kindOf(const BundleEntry& e, std::string_view bytes) {
    std::string ext = std::filesystem::path(e.name).extension().string();
    if (ext == ".json") {
        nlohmann::json j = nlohmann::json::parse(bytes.substr(e.offset, e.size), nullptr, false);
        return j.is_object() && j.contains("$scene") ? ContentBundle::Kind::Scene
                                                     : ContentBundle::Kind::Asset;
    }
    return Resources::readsExtension(ext) ? ContentBundle::Kind::Asset : ContentBundle::Kind::Other;
}

/// Writes the entries into `folder`/content (through a fresh temporary folder) and makes the bundle.
std::unique_ptr<ContentBundle> unpack(const std::string& url, const std::string& hash, std::string_view bytes,
                                      const std::vector<BundleEntry>& entries,
                                      const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path content = folder / ContentFolder;
    std::filesystem::path tmp = content;
    tmp += ".tmp";
    // Clears what an interrupted run may have left, so no stale file ends up in the new content.
    std::filesystem::remove_all(tmp, ec);
    std::filesystem::create_directories(tmp, ec);
    if (ec) throw ContentError(tmp.string(), "cannot be made: " + ec.message());
    std::vector<ContentBundle::File> files;
    for (const BundleEntry& e : entries) {
        // Names are plain relative paths (checked when the archive was read) and the folder is new, so
        // every file lands below it.
        const std::filesystem::path target = tmp / std::filesystem::path(e.name);
        // A failure here is not checked, because writing the file into the missing folder throws
        // right after.
        std::filesystem::create_directories(target.parent_path(), ec);
        writeWhole(target, bytes.substr(e.offset, e.size));
        ContentBundle::File f;
        f.name = e.name;
        f.lower = lowerCase(e.name);
        f.stem = std::filesystem::path(e.name).stem().string();
        // Classified from the archive's bytes in memory, with no need to read the file back.
        f.kind = kindOf(e, bytes);
        files.push_back(std::move(f));
    }
    // The old folder has to go first: a rename does not replace a directory that still has files
    // in it.
    std::filesystem::remove_all(content, ec);
    std::filesystem::rename(tmp, content, ec);
    if (ec) {
        std::filesystem::remove_all(tmp, ec);
        throw ContentError(content.string(), "cannot be written");
    }
    return std::make_unique<ContentBundle>(url, hash, content, std::move(files));
}

/// Keeps a verified archive as the one cached version of its address that is not in use.
void storeVersion(const std::string& url, const std::string& hash, std::string_view bytes) {
    std::error_code ec;
    // The folder is replaced whole, unpacked content included. That is why a download is stored
    // before it is unpacked, and why request skips this step for a version that is already loaded.
    const std::filesystem::path folder = BundleCache::folderFor(url, hash);
    std::filesystem::path tmp = folder;
    tmp += ".tmp";
    std::filesystem::remove_all(tmp, ec);
    std::filesystem::create_directories(tmp, ec);
    if (ec) throw ContentError(tmp.string(), "cannot be made: " + ec.message());
    writeWhole(tmp / ArchiveFile, bytes);
    writeWhole(tmp / "address", url + "\n");
    std::filesystem::remove_all(folder, ec);
    std::filesystem::rename(tmp, folder, ec);
    if (ec) {
        std::filesystem::remove_all(tmp, ec);
        throw ContentError(folder.string(), "cannot be written");
    }
    // Older versions of the address are dropped unless a loaded bundle still reads from them.
    for (auto it = std::filesystem::directory_iterator(folder.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // A bundle's own folder is <version>/content, so its parent is what is compared with the
        // siblings listed here. Temporary folders left by other versions lie at the same level and
        // are swept away too.
        if (it->path() == folder) continue;
        bool inUse = false;
        for (AssetBundle* b : AssetBundle::getAllLoadedAssetBundles())
            if (auto* cb = dynamic_cast<ContentBundle*>(b); cb && cb->folder().parent_path() == it->path())
                inUse = true;
        // A separate error code, because the loop stops on ec: one folder that cannot be removed
        // must not end the sweep.
        std::error_code rm;
        if (!inUse) std::filesystem::remove_all(it->path(), rm);
    }
}

/// The cached version, loaded; null when it is not there. A damaged copy is removed and reported.
ContentBundle* loadCached(const std::string& url, const std::string& hash, std::string& error) {
    const std::filesystem::path folder = BundleCache::folderFor(url, hash);
    try {
        // Loading starts from the archive each time and unpacks it anew, so the content folder is
        // rebuilt from bytes that have just passed the hash check.
        const std::string bytes = readWhole(folder / ArchiveFile);
        auto entries = check(url, hash, bytes);
        return static_cast<ContentBundle*>(AssetBundle::adopt(unpack(url, hash, bytes, entries, folder)));
    } catch (const std::exception& e) {
        // Any failure counts as damage, be it a missing archive, a wrong hash or an unpacking
        // error. The whole version folder is dropped, and the null result sends request on to the
        // download.
        error = std::string("cached copy: ") + e.what();
        Log::warning("Bundles: " + error);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        return nullptr;
    }
}

// Ends a request. An empty error means success, so a caller sets bundle_ first and anyone who sees
// isDone also finds the bundle.
void finish(AssetBundleRequest& r, std::string error) {
    r.isDone = true;
    r.error = std::move(error);
    if (!r.error.empty()) Log::error("Bundles: " + r.error);
}

// ---- scenes from bundles ---------------------------------------------------------------------------------

struct SceneHook {
    Scenes* scenes = nullptr;
    std::weak_ptr<int> token;
};

void installSceneProvider() {
    static SceneHook hook;
    Runtime* rt = Runtime::instance();
    // Without a runtime there is nothing to register with; the next bundle constructed tries
    // again.
    if (!rt) return;
    if (hook.scenes == &rt->scenes() && !hook.token.expired()) return;
    // The token dies with the provider list, so new scenes at the same address are noticed.
    auto token = std::make_shared<int>(0);
    hook.token = token;
    hook.scenes = &rt->scenes();
    // One provider serves all bundles, since it asks for the loaded ones at each call. Its
    // captured token goes unused in the body and exists only so that its lifetime follows the
    // provider's.
    rt->scenes().addProvider([token](const std::string& name, Scene& scene) {
        for (AssetBundle* b : AssetBundle::getAllLoadedAssetBundles()) {
            auto* cb = dynamic_cast<ContentBundle*>(b);
            if (!cb) continue;
            try {
                if (cb->loadScene(name, scene)) return true;
            } catch (const std::exception& e) {
                Log::error("Scene '" + name + "' of bundle " + cb->address() +
                           " cannot be loaded: " + e.what());
                // An error ends the search, so bundles further down the list are not asked for the
                // scene.
                return false;
            }
        }
        return false;
    });
}

}  // namespace

// ---- ContentBundle ---------------------------------------------------------------------------------------

ContentBundle::ContentBundle(std::string address, std::string hash, std::filesystem::path folder,
                             std::vector<File> files)
    : address_(std::move(address)),
      hash_(std::move(hash)),
      folder_(std::move(folder)),
      files_(std::move(files)) {
    setName(address_);
    installSceneProvider();
}

ContentBundle::~ContentBundle() = default;

// Expects a name already in lower case; it is compared as it is with the stored lower-case path.
ContentBundle::File* ContentBundle::findFile(std::string_view lowerName) {
    for (File& f : files_)
        if (f.lower == lowerName) return &f;
    return nullptr;
}

void ContentBundle::ensureLoaded(File& f) {
    if (f.isLoaded) return;
    // The flag is set only after the read returns, so a file whose read throws is tried again at
    // the next request. The read comes from folder_, which must therefore stay on disk while the
    // bundle is loaded.
    f.loaded = Resources::readFile(folder_ / std::filesystem::path(f.name), f.name);
    f.isLoaded = true;
}

// Matches the file's stem, case included: "icon" finds "ui/icon.png". When several files share a
// stem, the first in archive order whose main object the view accepts wins. The second pass may
// load many files, as part names are known only after reading.
Object* ContentBundle::loadAsset(std::string_view name, const View& view) {
    for (File& f : files_) {
        if (f.kind != Kind::Asset || f.stem != name) continue;
        ensureLoaded(f);
        if (f.loaded.main)
            if (Object* v = view(f.loaded.main.get())) return v;
    }
    // Parts (the sprites of an atlas) answer to their own names; only files other than JSON have parts.
    for (File& f : files_) {
        if (f.kind != Kind::Asset || f.lower.ends_with(".json")) continue;
        ensureLoaded(f);
        for (auto& part : f.loaded.parts)
            if (part->name() == name)
                if (Object* v = view(part.get())) return v;
    }
    return nullptr;
}

std::vector<Object*> ContentBundle::loadAllAssets(const View& view) {
    std::vector<Object*> out;
    for (File& f : files_) {
        if (f.kind != Kind::Asset) continue;
        ensureLoaded(f);
        // A file's main object comes before its parts, and files keep their archive order. The
        // view drops an object by returning null.
        if (f.loaded.main)
            if (Object* v = view(f.loaded.main.get())) out.push_back(v);
        for (auto& part : f.loaded.parts)
            if (Object* v = view(part.get())) out.push_back(v);
    }
    return out;
}

std::vector<std::string> ContentBundle::getAllAssetNames() const {
    std::vector<std::string> out;
    for (const File& f : files_)
        if (f.kind == Kind::Asset) out.push_back(f.lower);
    return out;
}

// Unlike loadAsset, this looks for the full path with its extension and ignores case:
// "UI/Icon.png" finds "ui/icon.png", but "icon" alone does not.
std::shared_ptr<ResourceRequest> ContentBundle::loadAssetAsync(std::string_view assetName, const View& view) {
    std::string lower = lowerCase(assetName);
    auto source = [bundle = Ref<ContentBundle>(this), lower]() -> Object* {
        // Resolved when the source runs and not when it is made, so a bundle gone by then yields
        // no object.
        ContentBundle* b = bundle.get();
        if (!b) return nullptr;
        File* f = b->findFile(lower);
        if (!f || f->kind != Kind::Asset) return nullptr;
        b->ensureLoaded(*f);
        return f->loaded.main.get();
    };
    return Resources::loadAsyncFrom(address_ + "#" + lower, std::move(source), view);
}

std::vector<std::string> ContentBundle::getAllScenePaths() const {
    std::vector<std::string> out;
    for (const File& f : files_)
        if (f.kind == Kind::Scene) out.push_back(f.name);
    return out;
}

bool ContentBundle::loadScene(std::string_view path, Scene& scene) {
    const std::string lower = lowerCase(path);
    for (File& f : files_) {
        if (f.kind != Kind::Scene) continue;
        // The extension may be left out: "Levels/One" matches "levels/one.json". The first match
        // decides the result, even when reading it returns false.
        if (f.lower == lower || f.lower == lower + ".json")
            return serial::readSceneFileAt(folder_ / std::filesystem::path(f.name), scene);
    }
    return false;
}

// Ownership moves to the caller's list, so pointers handed out earlier stay valid for as long as
// that list holds the objects. The file records remain, and a later load reads from disk again.
void ContentBundle::releaseLoadedObjects(std::vector<std::unique_ptr<Object>>& keep) {
    for (File& f : files_) {
        if (f.loaded.main) keep.push_back(std::move(f.loaded.main));
        for (auto& part : f.loaded.parts) keep.push_back(std::move(part));
        f.loaded = {};
        f.isLoaded = false;
    }
}

// ---- requests --------------------------------------------------------------------------------------------

void AssetBundleRequest::abort() {
    http_.cancel();
    // A finished request keeps its bundle and error.
    if (!isDone) finish(*this, "bundle at " + url + ": the request was aborted");
}

std::filesystem::path BundleCache::root() {
    return std::filesystem::path(Application::persistentDataPath()) / "Bundles";
}

std::filesystem::path BundleCache::folderFor(std::string_view url, std::string_view hash) {
    // The address is hashed because it can hold characters unfit for a folder name; 32 hexadecimal
    // digits keep 128 bits of it. Each address thus has one folder with a subfolder per version.
    return root() / Sha256::hex(url).substr(0, 32) / lowerCase(hash);
}

bool BundleCache::isVersionCached(std::string_view url, std::string_view hash) {
    // The hash becomes a path component, so anything that is not a hash is refused before a path
    // is built from it.
    if (!Sha256::isHex(hash)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(folderFor(url, hash) / ArchiveFile, ec);
}

ContentBundle* BundleCache::findLoaded(std::string_view url, std::string_view hash) {
    const std::string h = lowerCase(hash);
    for (AssetBundle* b : AssetBundle::getAllLoadedAssetBundles())
        if (auto* cb = dynamic_cast<ContentBundle*>(b); cb && cb->address() == url && cb->hash() == h)
            return cb;
    return nullptr;
}

void BundleCache::clear() {
    std::error_code ec;
    std::filesystem::remove_all(root(), ec);
}

std::shared_ptr<AssetBundleRequest> BundleCache::request(std::string url, std::string hash, int timeoutMs) {
    auto r = std::make_shared<AssetBundleRequest>();
    r->url = url;
    // Lowered once here, because this form is later compared with the computed hash and captured
    // by the reply handler.
    r->hash = lowerCase(hash);
    if (!Sha256::isHex(r->hash)) {
        finish(*r, "bundle at " + url + ": \"" + hash + "\" is not a content hash");
        return r;
    }
    if (ContentBundle* loaded = findLoaded(url, r->hash)) {
        r->bundle_ = loaded;
        finish(*r, {});
        return r;
    }
    if (isVersionCached(url, r->hash)) {
        // The message is not used further: loadCached has already logged it, and the request can
        // still succeed through the download.
        std::string damaged;
        if (ContentBundle* b = loadCached(url, r->hash, damaged)) {
            r->bundle_ = b;
            finish(*r, {});
            return r;
        }
        // A damaged copy is fetched again.
    }
    // The handler holds a weak pointer so that a pending download does not keep the request alive.
    // The lock may come back empty, which is why r is tested before it is used.
    std::weak_ptr<AssetBundleRequest> weak = r;
    r->http_ = Http::send(
        HttpRequest::get(url).timeout(timeoutMs), [weak, url, hash = r->hash](const HttpResponse& reply) {
            auto r = weak.lock();
            if (!reply.ok()) {
                if (r) finish(*r, "bundle at " + url + ": " + reply.error);
                return;
            }
            try {
                // Runs before anything is stored, so bytes with the wrong hash never reach the
                // cache.
                auto entries = check(url, hash, reply.text);
                // A second download of a version that is loaded by now must not replace the files it reads.
                ContentBundle* b = findLoaded(url, hash);
                if (!b) storeVersion(url, hash, reply.text);
                if (!r) return;  // nobody waits for it: kept in the cache, not loaded
                // Set only on this path; a request served from memory or from the cached archive
                // finishes without it.
                r->downloaded = true;
                if (!b)
                    b = static_cast<ContentBundle*>(
                        AssetBundle::adopt(unpack(url, hash, reply.text, entries, folderFor(url, hash))));
                r->bundle_ = b;
                finish(*r, {});
            } catch (const std::exception& e) {
                // Failures in checking, storing or unpacking all end up here as the request's
                // error, and none escapes into the HTTP code.
                if (r) finish(*r, e.what());
            }
        });
    return r;
}

}  // namespace engine
