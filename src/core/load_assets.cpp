/*
 * Serves shop catalogues as private run-time copies, resolves runtime keys to resource paths, and
 * instantiates numbered templates on a grid. The name cache, the kept copies and the shop sources
 * are function-local statics shared by every loader for the whole run. LoadShop ties the three
 * together: it copies a loaded catalogue, caches the copy by name and remembers its source, so
 * that a later call can tell whether the copy still holds good.
 */
#include "core/load_assets.h"

#include <algorithm>

#include "data/shop.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Tools {
namespace {
std::function<bool()>& localSource() {
    static std::function<bool()> source;
    return source;
}
std::vector<std::unique_ptr<engine::Object>>& copies() {
    static std::vector<std::unique_ptr<engine::Object>> c;
    return c;
}
/// The loaded catalogue each run-time copy was made from, by catalogue name.
std::unordered_map<std::string, engine::Ref<engine::Object>>& shopSources() {
    // These references are not reported to the resource holder in cacheAssets, so the entries here
    // do not keep a source catalogue loaded; an emptied one is what freshCopy detects.
    static std::unordered_map<std::string, engine::Ref<engine::Object>> s;
    return s;
}
/// A copy whose catalogue was unloaded names items that are gone with it.
bool freshCopy(const std::string& name) {
    auto it = shopSources().find(name);
    return it != shopSources().end() && it->second;
}
}  // namespace

std::unordered_map<std::string, engine::Ref<engine::Object>>& LoadAssets::cacheAssets() {
    // The holder is static, so it is registered once, on the first call. Its lambda needs no
    // capture because the cache is static too.
    static std::unordered_map<std::string, engine::Ref<engine::Object>> cache;
    // What the game's cache and its copies hold stays when unused assets are unloaded.
    static const int holder = engine::Resources::addHolder([](const auto& keep) {
        for (auto& [name, ref] : cache) keep(ref.object());
        for (auto& copy : copies()) keep(copy.get());
    });
    (void)holder;
    return cache;
}

bool LoadAssets::isLocal() {
    // With no source installed the answer is true; otherwise the source is asked on each call, so
    // a changed flag takes effect at once.
    return !localSource() || localSource()();
}

void LoadAssets::setLocalSource(std::function<bool()> source) {
    localSource() = std::move(source);
}

void LoadAssets::store(const std::string& pName, engine::Object* o) {
    cacheAssets()[pName] = engine::Ref<engine::Object>(o);
}

engine::Object* LoadAssets::keep(std::unique_ptr<engine::Object> copy) {
    // The vector owns the copies through pointers, so its growth moves no object and addresses
    // handed out earlier stay valid.
    copies().push_back(std::move(copy));
    return copies().back().get();
}

Space::ShopDatabase* LoadAssets::LoadShop(const std::string& target) {
    registerContentTypes();
    auto& cache = cacheAssets();
    // Both tests are needed: a copy can still be cached after its source was unloaded, and then it
    // must be made again.
    if (auto it = cache.find(target); it != cache.end() && freshCopy(target))
        return dynamic_cast<Space::ShopDatabase*>(it->second.object());
    for (Space::ShopDatabase* shop : loadAssets<Space::ShopDatabase>("Variants/Database/Shop")) {
        // Also settles duplicates: of two catalogues with the same name, the first one copied
        // stays.
        if (cache.count(shop->nameShop) && freshCopy(shop->nameShop)) continue;
        auto* copy = static_cast<Space::ShopDatabase*>(keep(std::make_unique<Space::ShopDatabase>(*shop)));
        store(copy->nameShop, copy);
        shopSources()[copy->nameShop] = engine::Ref<engine::Object>(shop);
        // Stops at the target, so catalogues later in the list are copied only when a later call
        // reaches them.
        if (copy->nameShop == target) return copy;
    }
    return nullptr;
}

bool LoadAssets::tryGetRuntimeKey(engine::SceneObject* pAssetObject, std::string& pKey) {
    auto* a = pAssetObject ? pAssetObject->getComponent<AdressableObject>() : nullptr;
    pKey = a ? a->uniqueID : "";
    return !pKey.empty();
}

AddressableDatabase* AddressableDatabase::Instance() {
    // An emptied reference, or an earlier load that found nothing, leads to a new load here.
    if (AddressableDatabase* db = dataBase.get()) return db;
    dataBase = LoadAssets::loadAsset<AddressableDatabase>("AddressableDatabase", "Variants/Database/");
    return dataBase.get();
}

std::string AddressableDatabase::loadPath(const std::string& pKey) {
    if (auto it = cachePath.find(pKey); it != cachePath.end()) return it->second;
    for (auto& g : groups)
        for (auto& e : g.elements) {
            if (e.runtimeKey != pKey) continue;
            // For "x/Resources/Ships/Plane1.asset" the folder is found at 2, and skipping its 10
            // characters leaves "Ships/Plane1.asset"; the cut at the dot then gives
            // "Ships/Plane1".
            std::string path = e.pathLocal;
            // A path without a "Resources/" folder is taken whole (up to its extension).
            if (auto r = path.find("Resources/"); r != std::string::npos) path = path.substr(r + 10);
            if (auto dot = path.find('.'); dot != std::string::npos) path = path.substr(0, dot);
            cachePath[pKey] = path;
            return path;
        }
    return "";
}

engine::Object* ResourceExtension::LoadAtlas(const std::string& atlas, const std::string& spritename) {
    for (engine::Object* o : engine::Resources::loadAll(atlas))
        if (o->name() == spritename) return o;
    return nullptr;
}

void VexaAsset::loadVexaTemplate(const std::string& path, int pCount, engine::Vector2 sizecell, int col, bool,
                                 engine::Transform* parent) {
    for (int index = 0; index < pCount; ++index) {
        std::string name = path;
        if (auto at = name.find("{0}"); at != std::string::npos) name.replace(at, 3, std::to_string(index));
        auto* tpl = engine::Resources::load<engine::SceneObject>(name);
        // A missing template is skipped, but its cell stays empty because positions follow the
        // index.
        if (!tpl) continue;
        engine::SceneObject& made = engine::instantiate(*tpl, parent);
        if (auto* v = made.getComponent<VexaObject>()) v->initIndex(index);
        made.setName(name + std::to_string(index));
        // A column count of zero or less becomes one, which also avoids dividing by zero. With 3
        // columns and cells of 2 by 5, index 7 lands in column 1, row 2, at (2, 10).
        int c = col > 0 ? col : 1;
        made.transform().setLocalPosition(
            {sizecell.x * static_cast<float>(index % c), sizecell.y * static_cast<float>(index / c), 0});
    }
}

}  // namespace VexaEngine::Tools
