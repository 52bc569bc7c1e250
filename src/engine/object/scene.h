// Scenes by name: created, loaded (replacing or additive), unloaded; the persistent scene keeps
// objects that survive loads.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/scene_object.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    std::vector<SceneObject*> rootObjects() const;
    std::size_t rootCount() const { return roots_.size() - holes_; }

private:
    friend class SceneObject;
    friend class Scenes;
    friend class Transform;
    friend SceneObject& instantiate(const SceneObject&, Transform*, bool);

    void adopt(std::unique_ptr<SceneObject> root);
    std::unique_ptr<SceneObject> release(SceneObject& root);

    std::string name_;
    /// Roots in the order they joined; one that leaves leaves a hole (closed up when they pile up), so
    /// joining and leaving take constant time.
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::size_t holes_ = 0;
    bool loaded_ = true;
};

enum class LoadSceneMode { Single, Additive };

/// Progress of an asynchronous scene load; `done` once the scene is in place.
struct SceneLoad {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    float progress = 0;
    bool done = false;
    /// False keeps the load at 0.9 until set again, as the loading cover expects.
    bool allowSceneActivation = true;
    bool failed = false;
    int framesLeft = 2;
    std::vector<std::function<void(SceneLoad&)>> completed;
};

class Scenes {
public:
    /// Fills a new scene of the given name; false when no such scene exists.
    using Provider = std::function<bool(const std::string& name, Scene& scene)>;

    Scenes();
    ~Scenes();

    /// Adds a scene source; later providers are asked first.
    void addProvider(Provider provider);
    /// A scene built by a function, for tests and built-in scenes.
    void registerScene(std::string name, std::function<void(Scene&)> build);

    /// Makes a new, empty loaded scene.
    Scene& create(std::string name);
    /// Loads by name at once. Single mode unloads every other scene first. Null when the name is unknown.
    Scene* load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads over the next frames; progress moves towards 0.9, then 1 when the scene is in place.
    std::shared_ptr<SceneLoad> loadAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void unload(Scene& scene);

    Scene* active() const { return active_; }
    void setActive(Scene& scene) { active_ = &scene; }
    Scene* byName(std::string_view name) const;
    /// Loaded scenes in load order, the persistent scene last.
    std::vector<Scene*> loaded() const;
    Scene& persistent() { return *persistent_; }
    void moveToPersistent(SceneObject& root);

    /// Destroys every scene, the persistent one included.
    void clear();
    /// Advances asynchronous loads; called once per frame by the runtime.
    void advance();
    /// Frees unloaded scenes; called by the runtime at the end of every frame.
    void collectGarbage();

private:
    bool fill(const std::string& name, Scene& scene);

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> graveyard_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<Provider> providers_;
    std::vector<std::shared_ptr<SceneLoad>> pending_;
};

}  // namespace engine
