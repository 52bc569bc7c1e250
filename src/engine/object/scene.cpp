/*
 * Owns the scenes and their root objects from loading to release. `load` makes a scene, makes it
 * active and asks the providers to fill it; asynchronous loads wait in a queue that `advance`
 * works off from the front, ending in the same `load`. `unload` destroys the object trees but
 * parks the scene itself in a graveyard, so references to it hold until `collectGarbage` or
 * `clear` empties that.
 */
#include "engine/object/scene.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {

Scene::~Scene() {
    roots_.clear();
}

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size() - holes_);
    for (auto& r : roots_)
        if (r && r->alive()) out.push_back(r.get());
    return out;
}

void Scene::adopt(std::unique_ptr<SceneObject> root) {
    root->setSceneRecursive(this);
    // Closes the holes once there are more than 32 and they fill over half the list: 33 holes in
    // 65 slots qualify, 33 in 66 do not. Each moved root gets its new slot number, because
    // `release` finds it by that.
    if (holes_ > 32 && holes_ * 2 > roots_.size()) {
        std::size_t w = 0;
        for (auto& r : roots_)
            if (r) {
                r->rootSlot_ = static_cast<int>(w);
                roots_[w++] = std::move(r);
            }
        roots_.resize(w);
        holes_ = 0;
    }
    root->rootSlot_ = static_cast<int>(roots_.size());
    roots_.push_back(std::move(root));
}

std::unique_ptr<SceneObject> Scene::release(SceneObject& root) {
    const int slot = root.rootSlot_;
    // An object not held at its recorded slot gets null, and the list stays as it was.
    if (slot < 0 || slot >= static_cast<int>(roots_.size()) || roots_[slot].get() != &root) return nullptr;
    root.rootSlot_ = -1;
    ++holes_;
    return std::move(roots_[slot]);
}

Scenes::Scenes() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

Scenes::~Scenes() {
    clear();
}

void Scenes::addProvider(Provider provider) {
    providers_.push_back(std::move(provider));
}

void Scenes::registerScene(std::string name, std::function<void(Scene&)> build) {
    addProvider([name = std::move(name), build = std::move(build)](const std::string& n, Scene& s) {
        if (n != name) return false;
        build(s);
        return true;
    });
}

Scene& Scenes::create(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    Scene& s = *scenes_.back();
    if (!active_) active_ = &s;
    return s;
}

bool Scenes::fill(const std::string& name, Scene& scene) {
    // Newest first, so registering a name again overrides the earlier scene.
    for (auto it = providers_.rbegin(); it != providers_.rend(); ++it)
        if ((*it)(name, scene)) return true;
    return false;
}

Scene* Scenes::load(const std::string& name, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // Walks a copy, because `unload` erases from `scenes_`. The old scenes are gone even if
        // the load then fails.
        std::vector<Scene*> old;
        for (auto& sc : scenes_) old.push_back(sc.get());
        for (Scene* sc : old) unload(*sc);
    }
    scenes_.push_back(std::make_unique<Scene>(name));
    Scene& s = *scenes_.back();
    Scene* previous = active_;
    // Objects a provider makes land in the new scene while it builds.
    active_ = &s;
    bool ok = fill(name, s);
    if (!ok) {
        Log::error("Scene '" + name + "' is unknown");
        unload(s);
        // Building may have unloaded `previous`, so it becomes active again only if still listed;
        // otherwise the first remaining scene does, or none.
        bool previousLoaded =
            std::any_of(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == previous; });
        active_ = previousLoaded ? previous : (scenes_.empty() ? nullptr : scenes_.front().get());
        return nullptr;
    }
    // An additive load leaves the active scene as it was; with none before, the new scene stays
    // active.
    if (mode == LoadSceneMode::Additive && previous) active_ = previous;
    return &s;
}

std::shared_ptr<SceneLoad> Scenes::loadAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoad>();
    op->name = name;
    op->mode = mode;
    pending_.push_back(op);
    return op;
}

void Scenes::advance() {
    if (pending_.empty()) return;
    // One load at a time, in request order, as the platform does.
    auto op = pending_.front();
    // Starting from 2 frames, two calls raise progress to 0.45 and 0.9, and the third loads if
    // activation is allowed. A load held back here also holds up those queued behind it.
    if (op->framesLeft > 0) {
        --op->framesLeft;
        op->progress = std::min(0.9f, op->progress + 0.45f);
        return;
    }
    if (!op->allowSceneActivation) {
        op->progress = 0.9f;
        return;
    }
    // Leaves the queue before loading, since providers and callbacks may queue or clear loads
    // themselves; `op` keeps this one alive.
    pending_.erase(pending_.begin());
    Scene* s = load(op->name, op->mode);
    op->failed = s == nullptr;
    op->progress = 1;
    op->done = true;
    // Callbacks run after a failed load too, so they have to check `failed`.
    for (auto& cb : op->completed) cb(*op);
}

void Scenes::unload(Scene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &scene; });
    if (it == scenes_.end()) return;
    scene.loaded_ = false;
    for (SceneObject* r : scene.rootObjects()) r->destroyTree();
    // Freed at the end of the frame: the caller may be a component of this very scene.
    graveyard_.push_back(std::move(*it));
    scenes_.erase(it);
    if (active_ == &scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

Scene* Scenes::byName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> Scenes::loaded() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

void Scenes::moveToPersistent(SceneObject& root) {
    if (root.scene() == persistent_.get() || root.transform().parent()) return;
    Scene* from = root.scene();
    if (!from) return;
    auto owned = from->release(root);
    if (owned) persistent_->adopt(std::move(owned));
}

void Scenes::collectGarbage() {
    graveyard_.clear();
}

void Scenes::clear() {
    pending_.clear();
    while (!scenes_.empty()) unload(*scenes_.back());
    // The persistent scene is emptied but kept, so `persistent()` stays valid after a clear.
    if (persistent_) {
        for (SceneObject* r : persistent_->rootObjects()) r->destroyTree();
        persistent_->roots_.clear();
        persistent_->holes_ = 0;
    }
    graveyard_.clear();
    active_ = nullptr;
}

}  // namespace engine
