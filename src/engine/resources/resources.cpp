/*
 * Maps resource paths to files under a root folder, builds their objects once and keeps them in a
 * process-wide cache. A path is normalized, looked up in the cache and then in the running load's
 * transaction, and only then read from disk; nested loads join the transaction of the outermost
 * one, which commits when that load succeeds. Requests started over frames wait in a list that a
 * runtime hook advances, ending in the same synchronous load or in a source function of their own.
 * Unused files are found by following handle fields from scenes and holders. The same store keeps
 * the list of loaded asset bundles and owns the adopted ones.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/reflect/reflect.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/json_reader.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"

#ifndef KESTROVA_CONTENT_DIR
// Used when the build defines no folder; being relative, it resolves against the working
// directory.
#define KESTROVA_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

// What one file produced. The objects sit behind unique_ptr, so moving an entry from staging into
// the cache leaves their addresses unchanged, and erasing the entry destroys them. A file without
// an asset still gets an entry, with a null main.
struct Entry {
    std::unique_ptr<Object> main;
    std::vector<std::unique_ptr<Object>> parts;
    std::size_t order = 0;
};

/// The loads of one top-level request: committed together, or dropped together when any of them fails.
struct Transaction {
    // Finished files, owned here until the outermost load commits them.
    std::unordered_map<std::string, Entry> staged;
    // Objects still being filled in, not owned; an entry goes once its file has been read.
    std::unordered_map<std::string, Object*> inProgress;
};

// Kept apart from the store so that the flag can still be read after the store's destructor has
// run.
bool& storeGone() {
    static bool gone = false;
    return gone;
}

struct Store {
    ~Store() {
        // Bundles unregister themselves on destruction; the list they would reach is going now.
        storeGone() = true;
        // Cleared by hand while the other members still exist; each bundle's destructor sees the
        // flag and leaves the list alone.
        ownedBundles.clear();
    }

    std::filesystem::path root = KESTROVA_CONTENT_DIR;
    std::vector<std::pair<std::string, Resources::Loader>> loaders;
    // Keyed by normalized path without extension, so "a//b" and "a/b" share one entry.
    std::unordered_map<std::string, Entry> cache;
    std::size_t nextOrder = 0;
    // Points at a local of the outermost load and is null outside one; both the normal and the
    // throwing exit must reset it.
    Transaction* txn = nullptr;
    std::vector<std::shared_ptr<ResourceRequest>> requests;
    Runtime* attached = nullptr;
    std::weak_ptr<int> hookToken;
    // Every constructed bundle that is not yet unloaded, not owned; only adopted ones are also in
    // the owning list below.
    std::vector<AssetBundle*> bundles;
    std::vector<std::unique_ptr<AssetBundle>> ownedBundles;
    /// Assets of bundles unloaded without their objects: they stay for the run.
    std::vector<std::unique_ptr<Object>> keptObjects;
    std::vector<std::pair<int, Resources::Holder>> holders;
    int nextHolder = 1;
};

Store& store() {
    static Store s;
    return s;
}

/// "a//b/" → "a/b"; empty when the path leaves the root (absolute, or with a ".." part).
std::string normalize(std::string_view path) {
    std::string out;
    std::size_t i = 0;
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return {};
    while (i < path.size()) {
        std::size_t j = path.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        // Steps over the separator. After the last part this passes the end and stops the loop, so
        // a trailing slash adds nothing.
        i = j + 1;
    }
    return out;
}

LoadedAsset readAnyFile(const std::filesystem::path& file, const std::string& path) {
    std::string ext = file.extension().string();
    // JSON is tested first, so a loader registered for ".json" is never chosen here.
    if (ext == ".json") return serial::readContentFile(file, path);
    for (auto& [e, loader] : store().loaders)
        if (e == ext) return loader(file, path);
    return {};
}

Object* firstObject(const Entry& e) { return e.main.get(); }

}  // namespace

const std::filesystem::path& Resources::root() { return store().root; }

void Resources::setRoot(std::filesystem::path root) { store().root = std::move(root); }

// The extension includes its dot and is compared case by case. Of two loaders for one extension
// the first added wins, as lookups run in this order.
void Resources::addLoader(std::string extension, Loader loader) {
    store().loaders.emplace_back(std::move(extension), std::move(loader));
}

std::filesystem::path Resources::fileFor(std::string_view path) {
    std::string norm = normalize(path);
    if (norm.empty()) return {};
    std::error_code ec;
    std::filesystem::path base = store().root / norm;
    std::filesystem::path json = base;
    // The extension is appended, not replaced, so a dot in the name survives: "Icons/v1.2" looks
    // for "Icons/v1.2.json".
    json += ".json";
    if (std::filesystem::is_regular_file(json, ec)) return json;
    for (auto& [ext, loader] : store().loaders) {
        std::filesystem::path f = base;
        f += ext;
        if (std::filesystem::is_regular_file(f, ec)) return f;
    }
    return {};
}

LoadedAsset Resources::readFile(const std::filesystem::path& file, const std::string& resourcePath) {
    return readAnyFile(file, resourcePath);
}

bool Resources::readsExtension(std::string_view extension) {
    if (extension == ".json") return true;
    for (auto& [e, loader] : store().loaders)
        if (e == extension) return true;
    return false;
}

void Resources::noteInProgress(const std::string& path, Object* object) {
    if (Transaction* t = store().txn) t->inProgress[path] = object;
}

Object* Resources::load(std::string_view path) {
    Store& s = store();
    std::string norm = normalize(path);
    if (norm.empty()) {
        if (!path.empty()) Log::warning("Resources: '" + std::string(path) + "' is outside the content folder");
        return nullptr;
    }
    // A cached file whose main object is null answers null here without being read again.
    if (auto it = s.cache.find(norm); it != s.cache.end()) return firstObject(it->second);
    if (Transaction* t = s.txn) {
        if (auto it = t->staged.find(norm); it != t->staged.end()) return firstObject(it->second);
        // Ends reference cycles. If A refers to B and B back to A, loading A notes A as in
        // progress, B's load of A returns that unfinished object, and both are committed together.
        // Such a pointer may be stored but its contents are not complete yet.
        if (auto it = t->inProgress.find(norm); it != t->inProgress.end()) return it->second;
    }
    std::filesystem::path file = fileFor(norm);
    if (file.empty()) return nullptr;

    // The outermost load owns the transaction; nested loads (references) stage into it.
    Transaction own;
    bool outer = s.txn == nullptr;
    if (outer) s.txn = &own;
    Transaction& t = *s.txn;
    try {
        // Reading a file may call back into this function for its references; those calls see the
        // transaction set above and stage into it.
        LoadedAsset loaded = readAnyFile(file, norm);
        t.inProgress.erase(norm);
        Entry e;
        e.main = std::move(loaded.main);
        e.parts = std::move(loaded.parts);
        if (auto* a = dynamic_cast<DataAsset*>(e.main.get())) a->resourcePath_ = norm;
        Object* result = e.main.get();
        t.staged.emplace(norm, std::move(e));
        if (outer) {
            s.txn = nullptr;
            for (auto& [p, entry] : own.staged) {
                // Numbers grow with each commit, so files of a later request sort after those of
                // an earlier one.
                entry.order = s.nextOrder++;
                s.cache.emplace(p, std::move(entry));
            }
        }
        return result;
    } catch (...) {
        if (outer) s.txn = nullptr;  // `own` drops everything staged with it
        throw;
    }
}

std::vector<Object*> Resources::loadAll(std::string_view path) {
    std::vector<Object*> out;
    std::string norm = normalize(path);
    // An empty path means the root folder itself, while a path that was rejected gives an empty
    // list.
    if (norm.empty() && !path.empty()) return out;
    std::error_code ec;
    std::filesystem::path dir = store().root / norm;
    auto addFile = [&](const std::string& p) {
        Object* main = load(p);
        // The load returns only the main object, so the parts are taken from the cache entry.
        // Parts are listed even when the file has no main object.
        auto it = store().cache.find(p);
        if (it == store().cache.end()) return;
        if (main) out.push_back(main);
        for (auto& part : it->second.parts) out.push_back(part.get());
    };
    if (!norm.empty() && !fileFor(norm).empty()) {
        addFile(norm);
        return out;
    }
    if (!std::filesystem::is_directory(dir, ec)) return out;
    std::vector<std::string> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        bool known = ext == ".json" || std::any_of(store().loaders.begin(), store().loaders.end(),
                                                   [&](auto& l) { return l.first == ext; });
        if (!known) continue;
        std::filesystem::path rel = std::filesystem::relative(it->path(), store().root, ec);
        rel.replace_extension();
        paths.push_back(rel.generic_string());
    }
    // Directory iteration has no fixed order, so sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    // Files that differ only in extension give the same path. "HUD.json" and "HUD.png" both become
    // "HUD", which loads the JSON file; without this step its objects would be listed twice.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (auto& p : paths) addFile(p);
    return out;
}

// Files staged by a load still running do not count, but a cached file that holds no asset does.
bool Resources::isLoaded(std::string_view path) { return store().cache.count(normalize(path)) != 0; }

void Resources::forEachLoaded(const std::function<bool(Object&)>& fn) {
    // The map is unordered, so pointers are collected and sorted by commit number. They stay valid
    // if the callback loads more files, which are then not visited, but the callback must not
    // unload any.
    std::vector<const Entry*> entries;
    for (auto& [p, e] : store().cache) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->order < b->order; });
    for (const Entry* e : entries) {
        if (e->main && fn(*e->main)) return;
        for (auto& part : e->parts)
            if (fn(*part)) return;
    }
}

void Resources::unloadAll() { store().cache.clear(); }

int Resources::addHolder(Holder holder) {
    Store& s = store();
    s.holders.emplace_back(s.nextHolder, std::move(holder));
    // Ids start at 1 and are not reused after a removal; removing an unknown id does nothing.
    return s.nextHolder++;
}

void Resources::removeHolder(int id) {
    auto& h = store().holders;
    h.erase(std::remove_if(h.begin(), h.end(), [id](auto& e) { return e.first == id; }), h.end());
}

namespace {
/// Calls `fn` with every object a component's (or asset's) handle fields point at.
void forEachHeld(Object& o, const std::function<void(const Object*)>& fn) {
    const reflect::Type* type = reflect::Registry::typeOf(o);
    if (!type) return;
    void* self = type->fromObject(&o);
    if (!self) return;
    for (const reflect::Field* f : type->allFields()) {
        if (!f->refAccess && !f->forEachRef) continue;
        // A field's address is relative to the type that declares it, so an inherited field needs
        // the object cast to that base first.
        void* owner = type->castTo(self, *f->declaringType);
        if (!owner) continue;
        if (f->refAccess) fn(f->refAccess(f->address(owner))->object());
        if (f->forEachRef) f->forEachRef(f->address(owner), [&](RefBase& r) { fn(r.object()); });
    }
}

// Walks with its own stack instead of recursion and gives the callback components, not the scene
// objects. An absent object is skipped with everything below it.
void forEachInTree(SceneObject& root, const std::function<void(Object&)>& fn) {
    std::vector<SceneObject*> todo{&root};
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        if (isAbsent(o)) continue;
        for (auto& c : o->components())
            if (c) fn(*c);
        for (auto& child : o->children()) todo.push_back(child.get());
    }
}
}  // namespace

// Marks and then sweeps: handles are followed from the scenes and holders, each newly reached file
// is queued so its own handles are followed in turn, and cached files left unmarked are erased.
std::size_t Resources::unloadUnusedAssets() {
    Store& s = store();
    // Every object of a cached file, and the template tree its main object roots, lead to the file.
    std::unordered_map<const Object*, const std::string*> fileOf;
    for (auto& [path, entry] : s.cache) {
        if (entry.main) fileOf[entry.main.get()] = &path;
        for (auto& part : entry.parts) fileOf[part.get()] = &path;
    }
    // Files are identified by the address of their key in the cache, which stays put as long as
    // the entry is not erased.
    std::unordered_set<const std::string*> used;
    std::vector<Object*> todo;
    std::unordered_set<const Object*> seen;
    auto reach = [&](const Object* o) {
        if (isAbsent(o) || !seen.insert(o).second) return;
        const Object* key = o;
        auto* mutableObject = const_cast<Object*>(o);
        // A handle may point deep into a template, but the map knows only its root. A handle to a
        // button component three levels down is therefore looked up by the template's root object.
        if (auto* c = dynamic_cast<Component*>(mutableObject)) key = &c->transform().root().sceneObject();
        if (auto* so = dynamic_cast<SceneObject*>(mutableObject)) key = &so->transform().root().sceneObject();
        // The insertion succeeds once per file, so two assets that point at each other do not
        // queue forever.
        if (auto it = fileOf.find(key); it != fileOf.end() && used.insert(it->second).second)
            todo.push_back(const_cast<Object*>(key));
        else if (key != o)
            seen.insert(key);
    };
    auto walk = [&](Object& o) {
        if (auto* so = dynamic_cast<SceneObject*>(&o))
            forEachInTree(*so, [&](Object& c) { forEachHeld(c, reach); });
        else
            forEachHeld(o, reach);
    };
    if (Runtime* rt = Runtime::instance())
        for (Scene* scene : rt->scenes().loaded())
            for (SceneObject* root : scene->rootObjects())
                forEachInTree(*root, [&](Object& c) { forEachHeld(c, reach); });
    // What a holder keeps is kept, and so is what it points at (a copy of an asset points at its files).
    for (auto& [id, holder] : s.holders)
        holder([&](const Object* o) {
            if (isAbsent(o)) return;
            reach(o);
            walk(const_cast<Object&>(*o));
        });
    // An unfinished request holds no handle to its asset yet, so its path is what keeps an already
    // cached file.
    for (auto& r : s.requests)
        if (r && !r->isDone)
            if (auto it = s.cache.find(normalize(r->path)); it != s.cache.end()) used.insert(&it->first);
    while (!todo.empty()) {
        Object* o = todo.back();
        todo.pop_back();
        walk(*o);
        // The parts of a reached file hold handles too (an atlas's sprites, a template's sub-assets).
        if (auto it = fileOf.find(o); it != fileOf.end())
            for (auto& part : s.cache[*it->second].parts) walk(*part);
    }
    // The paths are copied because erasing an entry destroys its key, and erasing inside the loop
    // would invalidate the iterator.
    std::vector<std::string> unused;
    for (auto& [path, entry] : s.cache)
        if (!used.count(&path)) unused.push_back(path);
    for (auto& path : unused) s.cache.erase(path);
    return unused.size();
}


std::size_t Resources::loadedCount() { return store().cache.size(); }

std::shared_ptr<ResourceRequest> Resources::loadAsync(std::string path, std::function<Object*(Object*)> view) {
    auto r = std::make_shared<ResourceRequest>();
    r->path = std::move(path);
    r->view_ = std::move(view);
    // Without a running runtime the request simply waits in the list until one is attached.
    if (Runtime* rt = Runtime::instance()) attach(*rt);
    store().requests.push_back(r);
    return r;
}

std::shared_ptr<ResourceRequest> Resources::loadAsyncFrom(std::string path, std::function<Object*()> source,
                                                          std::function<Object*(Object*)> view) {
    auto r = loadAsync(std::move(path), std::move(view));
    // Setting this after queueing is in time, since the source is first called on the request's
    // second advance.
    r->source_ = std::move(source);
    return r;
}

void Resources::attach(Runtime& runtime) {
    Store& s = store();
    if (s.attached == &runtime && !s.hookToken.expired()) return;
    // The token dies with the runtime's hook list, so a new runtime at the same address is noticed.
    auto token = std::make_shared<int>(0);
    s.hookToken = token;
    s.attached = &runtime;
    // The hook captures the token only to keep it alive; the store itself holds just a weak
    // reference.
    runtime.addHook(FramePhase::AfterUpdate, [token] { Resources::advance(); });
}

void Resources::advance() {
    Store& s = store();
    // The list is taken out first, so requests started by a loader or callback go into the store's
    // list without disturbing this loop and get their first step in the next frame.
    auto requests = std::move(s.requests);
    s.requests.clear();
    for (auto& r : requests) {
        if (r->stage_ == 0) {
            // First frame: find the file; the asset is built in the next one.
            r->stage_ = 1;
            r->progress = 0.5f;
            s.requests.push_back(r);
            continue;
        }
        try {
            Object* o = r->source_ ? r->source_() : load(r->path);
            if (r->view_) o = r->view_(o);
            r->asset_.reset(o);
        } catch (const std::exception& e) {
            r->error = e.what();
            Log::error(std::string("Resources: ") + e.what());
        }
        r->progress = 1;
        // Set on failure too, with the error filled in and the asset empty, so waiters end either
        // way. Callbacks run after this and see a finished request.
        r->isDone = true;
        for (auto& cb : r->completed) cb(*r);
    }
}

// ---- AssetBundle -----------------------------------------------------------------------------------------

AssetBundle::AssetBundle() { store().bundles.push_back(this); }

AssetBundle::~AssetBundle() {
    if (storeGone()) return;
    auto& b = store().bundles;
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
}

std::vector<AssetBundle*> AssetBundle::getAllLoadedAssetBundles() { return store().bundles; }

AssetBundle* AssetBundle::adopt(std::unique_ptr<AssetBundle> bundle) {
    AssetBundle* b = bundle.get();
    if (b) store().ownedBundles.push_back(std::move(bundle));
    return b;
}

void AssetBundle::unload(bool unloadAllLoadedObjects) {
    Store& s = store();
    // Must come before the bundle is destroyed, since objects it still owns go with it.
    if (!unloadAllLoadedObjects) releaseLoadedObjects(s.keptObjects);
    s.bundles.erase(std::remove(s.bundles.begin(), s.bundles.end(), this), s.bundles.end());
    markDestroyed();
    // Owned bundles go at once; one made elsewhere is only taken out of the list, its owner deletes it.
    auto it = std::find_if(s.ownedBundles.begin(), s.ownedBundles.end(), [&](auto& o) { return o.get() == this; });
    if (it != s.ownedBundles.end()) {
        // Ownership moves to a local first, so the destructor runs at the end of this block, after
        // the list is consistent again. This object no longer exists from there on, and nothing
        // after it may touch a member.
        std::unique_ptr<AssetBundle> gone = std::move(*it);
        s.ownedBundles.erase(it);
    }
}

void AssetBundle::unloadAllAssetBundles(bool unloadAllObjects) {
    // Loops over a copy, because each unload removes its bundle from the live list.
    for (AssetBundle* b : getAllLoadedAssetBundles()) b->unload(unloadAllObjects);
}

}  // namespace engine
