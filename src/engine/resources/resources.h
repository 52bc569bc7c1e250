// The resource store over content/: assets loaded by path, synchronously or over frames, kept in one cache
// for the whole run; every asset of a folder; the asset bundles that download mode adds in front of it.
// A resource path is relative to the root and has no extension: "Variants/Database/GameDatabase" is
// content/Variants/Database/GameDatabase.json.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/scene_object.h"

namespace engine {

class Runtime;

/// Base of every data asset: an engine object that lives in the resource store, not in a scene.
class DataAsset : public Object {
public:
    using Object::Object;
    DataAsset() = default;
    /// A copy is a new asset with the same values and no resource path.
    DataAsset(const DataAsset& other) : Object(other) {}
    DataAsset& operator=(const DataAsset&) = default;

    /// The path the store loaded it from; empty for copies and assets made in code.
    const std::string& resourcePath() const { return resourcePath_; }

private:
    friend class Resources;
    std::string resourcePath_;
};

/// The `T` view of a loaded object: the object itself, or for a component type the component on a
/// template's root (a template is referenced by the component it is used for). Null when neither fits.
template <class T>
T* viewAs(Object* o) {
    if (isAbsent(o)) return nullptr;
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* so = dynamic_cast<SceneObject*>(o)) return so->getComponent<T>();
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
        if (auto* c = dynamic_cast<Component*>(o)) return &c->sceneObject();
    }
    return nullptr;
}

/// What a loader makes of one file: the main object and any objects inside it (the sprites of an atlas).
struct LoadedAsset {
    std::unique_ptr<Object> main;
    std::vector<std::unique_ptr<Object>> parts;
};

/// An asynchronous load; advanced inside the frame (after the updates). `progress` goes 0 → 0.5 → 1.
struct ResourceRequest {
    std::string path;
    float progress = 0;
    bool isDone = false;
    /// Why nothing was loaded, when the content was broken (a missing file only leaves `asset` empty).
    std::string error;
    std::vector<std::function<void(ResourceRequest&)>> completed;

    /// The loaded asset in the view the request asked for; null when absent.
    Object* asset() const { return asset_.object(); }
    template <class T>
    T* assetAs() const {
        return viewAs<T>(asset());
    }

private:
    friend class Resources;
    RefBase asset_;
    std::function<Object*(Object*)> view_;
    std::function<Object*()> source_;
    int stage_ = 0;
};

/// Content that download mode fetched; searched before the resource store. The downloader makes them.
class AssetBundle : public Object {
public:
    /// Converts a found object to the view the caller wants, null when it is not of that type.
    using View = std::function<Object*(Object*)>;

    AssetBundle();
    ~AssetBundle() override;
    AssetBundle(const AssetBundle&) = delete;

    /// The first asset whose name (the last part of its path) equals `name`, in the wanted view.
    virtual Object* loadAsset(std::string_view name, const View& view) = 0;
    /// Every asset of the bundle that has the wanted view, in the bundle's order.
    virtual std::vector<Object*> loadAllAssets(const View& view) = 0;
    /// The full lower-case paths of the bundle's assets, in the bundle's order.
    virtual std::vector<std::string> getAllAssetNames() const = 0;
    /// Loads the asset at one of `getAllAssetNames()` over the next frames.
    virtual std::shared_ptr<ResourceRequest> loadAssetAsync(std::string_view assetName, const View& view) = 0;
    /// The paths of the scenes the bundle holds ("scenes/Main.json"), in the bundle's order. While the bundle
    /// is loaded, the runtime's scenes load them by that path, with or without the extension.
    virtual std::vector<std::string> getAllScenePaths() const { return {}; }

    /// Takes the bundle out of the loaded list and destroys it, so that every handle to it reads absent.
    /// With `unloadAllLoadedObjects` the assets loaded from it are destroyed too; else they stay for the run.
    void unload(bool unloadAllLoadedObjects);
    /// Unloads every loaded bundle.
    static void unloadAllAssetBundles(bool unloadAllObjects);
    /// The loaded bundles, in load order.
    static std::vector<AssetBundle*> getAllLoadedAssetBundles();
    /// Gives a loaded bundle to the store, which keeps it until it is unloaded.
    static AssetBundle* adopt(std::unique_ptr<AssetBundle> bundle);

protected:
    /// Before an unload that keeps the loaded assets: moves them into `keep`, which holds them for the run.
    virtual void releaseLoadedObjects(std::vector<std::unique_ptr<Object>>& keep) { (void)keep; }
};

/// `View` for `T`, as `viewAs<T>`.
template <class T>
AssetBundle::View viewOf() {
    return [](Object* o) -> Object* { return viewAs<T>(o); };
}

class Resources {
public:
    using Loader = std::function<LoadedAsset(const std::filesystem::path& file, const std::string& resourcePath)>;

    /// The folder resource paths are relative to; content/ of the source tree unless set.
    static const std::filesystem::path& root();
    /// Changes the root. Already loaded assets stay cached under their paths.
    static void setRoot(std::filesystem::path root);
    /// Reads files with this extension (".png") through `loader`; ".json" content is built in.
    static void addLoader(std::string extension, Loader loader);

    /// The file a resource path names (the first extension that exists), or empty.
    static std::filesystem::path fileFor(std::string_view path);
    /// The asset at `path`, loaded on first use and cached. Null when no file is there or it holds no asset
    /// (a scene). Broken content throws `ContentError` / `FormatError`; nothing of a failed load is kept.
    static Object* load(std::string_view path);
    template <class T>
    static T* load(std::string_view path) {
        return viewAs<T>(load(path));
    }
    /// Every object `path` holds: of a file its main object and its parts; of a folder those of every file
    /// below it, in path order. Filtered by type with `loadAll<T>`.
    static std::vector<Object*> loadAll(std::string_view path);
    template <class T>
    static std::vector<T*> loadAll(std::string_view path) {
        std::vector<T*> out;
        for (Object* o : loadAll(path))
            if (T* t = viewAs<T>(o)) out.push_back(t);
        return out;
    }
    /// Starts a load that completes over the next frames of the running runtime.
    static std::shared_ptr<ResourceRequest> loadAsync(std::string path, std::function<Object*(Object*)> view = {});
    template <class T>
    static std::shared_ptr<ResourceRequest> loadAsync(std::string path) {
        return loadAsync(std::move(path), viewOf<T>());
    }
    /// A load over the next frames whose object comes from `source` (a bundle's file) instead of the store;
    /// `path` only names it. `source` may throw as `load` does; the request then carries the error.
    static std::shared_ptr<ResourceRequest> loadAsyncFrom(std::string path, std::function<Object*()> source,
                                                          std::function<Object*(Object*)> view = {});
    /// Reads one file through the loader of its extension (JSON content built in), outside the cache: the
    /// caller owns what it gives. Empty when no loader reads that extension.
    static LoadedAsset readFile(const std::filesystem::path& file, const std::string& resourcePath);
    /// Whether files with this extension (".json", ".png") hold assets the store can read.
    static bool readsExtension(std::string_view extension);

    /// Whether `path` is in the cache (no load).
    static bool isLoaded(std::string_view path);
    /// The first cached object (main or part) that has a `T` view, in load order; no load.
    template <class T>
    static T* findObjectOfType() {
        T* found = nullptr;
        forEachLoaded([&](Object& o) {
            found = viewAs<T>(&o);
            return found != nullptr;
        });
        return found;
    }
    /// Calls `fn` for every cached object in load order until it returns true.
    static void forEachLoaded(const std::function<bool(Object&)>& fn);
    /// Drops the whole cache: every loaded asset is destroyed and its handles read absent.
    static void unloadAll();
    /// Reports objects held from outside the scenes (a cache of the game's); each given object is kept.
    using Holder = std::function<void(const std::function<void(const Object*)>& keep)>;
    /// Adds a holder asked by every `unloadUnusedAssets`; returns an id for `removeHolder`.
    static int addHolder(Holder holder);
    static void removeHolder(int id);
    /// Unloads every cached file that nothing uses any more: kept are the files whose objects are reached
    /// through the handle fields of the components of every scene's objects, of the holders' objects, and
    /// of the assets so reached, and the files of loads still under way. Returns how many went.
    static std::size_t unloadUnusedAssets();
    static std::size_t loadedCount();

    /// Lets loads started with `loadAsync` advance in the frames of `runtime` (done on first use).
    static void attach(Runtime& runtime);

    /// Internal: a JSON asset that is being built, so that references back to it resolve.
    static void noteInProgress(const std::string& path, Object* object);

private:
    static void advance();
};

}  // namespace engine
