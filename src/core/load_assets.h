// Assets loaded by name: one cache for the whole run, looked up before the downloaded bundles (download
// mode only), the objects already loaded and the resource store; asynchronous loads by runtime key.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <cctype>

#include "core/scene_object_extensions.h"
#include "data/vx_data_asset.h"
#include "engine/object/find.h"
#include "engine/resources/resources.h"

namespace VexaEngine::Space {
class ShopDatabase;
}

namespace VexaEngine::Tools {

/// Registers the game's content types with the content reader (once; every loader calls it first).
void registerContentTypes();

class LoadAssets {
public:
    /// Asset name → loaded object; an entry may hold none (a load that found nothing).
    static std::unordered_map<std::string, engine::Ref<engine::Object>>& cacheAssets();

    /// Whether all content comes from the resource store (the scene manager's `isLocal`); true by default.
    static bool isLocal();
    /// Where `isLocal` is read from; the scene manager installs its flag.
    static void setLocalSource(std::function<bool()> source);

    template <class T>
    static T* loadAsset(const std::string& pName, const std::string& path) {
        return loadAssetDataAsset<T>(pName, path, false);
    }
    /// As `loadAsset`; with `isClone` the found asset is copied once and that copy is what the cache serves.
    template <class T>
    static T* loadAssetDataAsset(const std::string& pName, const std::string& path, bool isClone);
    /// The cache, else (outside download mode) the resource store at `pName`; only a found asset is cached.
    template <class T>
    static T* loadAssetPath(const std::string& pName);
    /// Every asset of type T in a folder (no cache); in download mode those of the bundles first.
    template <class T>
    static std::vector<T*> loadAssets(const std::string& pPathDefault);
    /// Starts loading the asset that a runtime key names (through `AddressableDatabase`).
    template <class T>
    static std::shared_ptr<engine::ResourceRequest> loadAssetAsync(const class AssetSelectorRef& pObjectRef);
    template <class T>
    static std::shared_ptr<engine::ResourceRequest> loadAssetAsync(const std::string& pName, const std::string& path);
    /// The run-time copy of the shop catalogue named `target`, or null; made again once the loaded catalogue
    /// it came from was unloaded.
    static Space::ShopDatabase* LoadShop(const std::string& target);
    /// `pKey` := the `uniqueID` of the object's `AdressableObject`, or ""; true when not empty.
    static bool tryGetRuntimeKey(engine::SceneObject* pAssetObject, std::string& pKey);

private:
    template <class T>
    static T* cached(const std::string& pName, bool& found);
    static void store(const std::string& pName, engine::Object* o);
    /// Keeps a copy made by a cloning load alive for the run.
    static engine::Object* keep(std::unique_ptr<engine::Object> copy);
    template <class T>
    static T* cloneOf(T* found);
};

/// One addressable asset: its runtime key and its project path ("x/Resources/Ships/Plane1.asset").
struct AddressableElement {
    std::string runtimeKey;
    std::string pathLocal;
};

struct AddressableGroup {
    std::vector<AddressableElement> elements;
};

/// Turns the runtime key of an `AssetSelectorRef` into a resource path.
class AddressableDatabase : public Space::VxDataAsset {
public:
    static inline engine::Ref<AddressableDatabase> dataBase;
    std::vector<AddressableGroup> groups;
    std::map<std::string, std::string> cachePath;

    static AddressableDatabase* Instance();
    /// The resource path of a runtime key, or "" (not cached) when no group has it.
    std::string loadPath(const std::string& pKey);
};

/// A reference to an asset by runtime key; `Asset` keeps what an asynchronous load brought.
class AssetSelectorRef {
public:
    std::string runtimeKey;

    engine::Object* Asset() const { return asset_.object(); }
    void Asset(engine::Object* value) { asset_.reset(value); }

private:
    engine::RefBase asset_;
};

/// The runtime key of the template that carries it.
class AdressableObject : public engine::Component {
public:
    std::string uniqueID;
};

class ResourceExtension {
public:
    /// The sprite named `spritename` among everything the resource atlas `atlas` holds; null when absent.
    static engine::Object* LoadAtlas(const std::string& atlas, const std::string& spritename);
};

class VexaAsset {
public:
    /// Instantiates the templates `path` formatted with 0 .. pCount-1 under `parent`, laid out on a grid.
    static void loadVexaTemplate(const std::string& path, int pCount, engine::Vector2 sizecell, int col,
                                 bool isHorizontal, engine::Transform* parent);
};

// ---- templates -------------------------------------------------------------------------------------------

template <class T>
T* LoadAssets::cached(const std::string& pName, bool& found) {
    found = false;
    auto& cache = cacheAssets();
    auto it = cache.find(pName);
    if (it == cache.end()) return nullptr;
    engine::Object* o = it->second.object();
    if (!o) {
        cache.erase(it);  // a load that found nothing is tried again
        return nullptr;
    }
    if (typeid(*o) != typeid(T)) return nullptr;
    found = true;
    return static_cast<T*>(o);
}

template <class T>
T* LoadAssets::cloneOf(T* found) {
    if (!found) return nullptr;
    if constexpr (std::is_base_of_v<engine::DataAsset, T> && std::is_copy_constructible_v<T>) {
        return static_cast<T*>(keep(std::make_unique<T>(*found)));
    } else if constexpr (std::is_base_of_v<engine::Component, T>) {
        return &engine::instantiate(*found);
    } else {
        return found;
    }
}

template <class T>
T* LoadAssets::loadAssetDataAsset(const std::string& pName, const std::string& path, bool isClone) {
    registerContentTypes();
    bool hit = false;
    if (T* t = cached<T>(pName, hit); hit) return t;
    T* found = nullptr;
    if (!isLocal()) {
        for (engine::AssetBundle* b : engine::AssetBundle::getAllLoadedAssetBundles()) {
            found = static_cast<T*>(b->loadAsset(pName, engine::viewOf<T>()));
            if (found) break;
        }
        if (!found) {
            if constexpr (std::is_base_of_v<engine::Component, T>)
                found = engine::findObjectOfType<T>();
            else
                found = engine::Resources::findObjectOfType<T>();
        }
        if (found) {
            if (isClone) found = cloneOf(found);
            store(pName, found);
            return found;
        }
    }
    found = engine::Resources::load<T>(path + pName);
    if (isClone) found = cloneOf(found);
    store(pName, found);
    return found;
}

template <class T>
T* LoadAssets::loadAssetPath(const std::string& pName) {
    registerContentTypes();
    bool hit = false;
    if (T* t = cached<T>(pName, hit); hit) return t;
    if (!isLocal()) return nullptr;
    T* found = engine::Resources::load<T>(pName);
    if (found) store(pName, found);
    return found;
}

template <class T>
std::vector<T*> LoadAssets::loadAssets(const std::string& pPathDefault) {
    registerContentTypes();
    if (!isLocal()) {
        std::vector<T*> gathered;
        for (engine::AssetBundle* b : engine::AssetBundle::getAllLoadedAssetBundles())
            for (engine::Object* o : b->loadAllAssets(engine::viewOf<T>())) gathered.push_back(static_cast<T*>(o));
        if (!gathered.empty()) return gathered;
    }
    return engine::Resources::loadAll<T>(pPathDefault);
}

template <class T>
std::shared_ptr<engine::ResourceRequest> LoadAssets::loadAssetAsync(const AssetSelectorRef& pObjectRef) {
    registerContentTypes();
    std::string path;
    if (AddressableDatabase* db = AddressableDatabase::Instance()) path = db->loadPath(pObjectRef.runtimeKey);
    return engine::Resources::loadAsync<T>(path);
}

template <class T>
std::shared_ptr<engine::ResourceRequest> LoadAssets::loadAssetAsync(const std::string& pName, const std::string& path) {
    registerContentTypes();
    if (!isLocal()) {
        std::string lower = pName;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (engine::AssetBundle* b : engine::AssetBundle::getAllLoadedAssetBundles())
            for (const std::string& n : b->getAllAssetNames())
                if (n.find(lower) != std::string::npos) return b->loadAssetAsync(n, engine::viewOf<T>());
    }
    return engine::Resources::loadAsync<T>(path + pName);
}

}  // namespace VexaEngine::Tools
