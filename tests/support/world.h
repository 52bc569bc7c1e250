// A real runtime stepped by hand, for tests.
#pragma once
#include <filesystem>
#include <string>

#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"

namespace engine::testing {

class World {
public:
    World();
    ~World();

    Runtime& runtime() { return runtime_; }
    Scene& scene() { return *runtime_.scenes().active(); }

    /// Runs `frames` frames of `dt` seconds each.
    void step(float dt = 1.0f / 60, int frames = 1);

    /// A new root object in the active scene carrying a T.
    template <class T, class... Args>
    T& add(std::string name = "Object", Args&&... args) {
        return SceneObject::create(std::move(name)).addComponent<T>(std::forward<Args>(args)...);
    }

private:
    Runtime runtime_;
};

/// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
