// Finding components across the loaded scenes.
#pragma once
#include <vector>

#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"

namespace engine {

/// Calls `fn(SceneObject&)` for every object of the loaded scenes, depth first, scene by scene and root by
/// root; inactive objects too when `includeInactive`. Stops early when `fn` returns true.
template <class Fn>
bool forEachSceneObject(Fn&& fn, bool includeInactive = false) {
    Runtime* rt = Runtime::instance();
    if (!rt) return false;
    std::vector<SceneObject*> stack;
    for (Scene* s : rt->scenes().loaded()) {
        auto roots = s->rootObjects();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (fn(*o)) return true;
            auto& ch = o->children();
            for (auto c = ch.rbegin(); c != ch.rend(); ++c) stack.push_back(c->get());
        }
    }
    return false;
}

/// First component of type T on an active object of the loaded scenes, or null.
template <class T>
T* findObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    forEachSceneObject(
        [&](SceneObject& o) {
            found = o.getComponent<T>();
            return found != nullptr;
        },
        includeInactive);
    return found;
}

/// Every component of type T in the loaded scenes.
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    forEachSceneObject(
        [&](SceneObject& o) {
            for (T* c : o.getComponents<T>()) out.push_back(c);
            return false;
        },
        includeInactive);
    return out;
}

}  // namespace engine
