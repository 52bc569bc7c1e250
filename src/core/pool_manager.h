// An older pool of engine objects kept by tag (a type's tag is its full name), independent of the
// template pools. Nothing in the game uses it.
#pragma once
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/reflect/reflect.h"

class PoolManager {
public:
    /// Tag → the objects added under it, in order.
    static inline std::unordered_map<std::string, std::vector<engine::RefBase>> mainPool;

    /// Appends `object` under `tag` (making the list on first use) and returns it.
    static engine::Object* add(const std::string& tag, engine::Object* object);
    static engine::Object* add(const engine::reflect::Type& type, engine::Object* object) {
        return add(type.name(), object);
    }
    template <class T>
    static T* add(T* object) {
        add(fullName(typeid(T)), static_cast<engine::Object*>(object));
        return object;
    }
    /// The tag's list, or null.
    static std::vector<engine::RefBase>* getPool(const std::string& tag);

    static engine::SceneObject* addSceneObject(const std::string& tag, engine::SceneObject* object) {
        add(tag, object);
        return object;
    }
    /// The first object of the tag whose own active flag is off, activated; null when there is none.
    static engine::SceneObject* getSceneObject(const std::string& tag);

    template <class T>
    static T* addComponent(T* component) {
        return add<T>(component);
    }
    template <class T>
    static T* addComponent(const std::string& tag, T* component) {
        add(tag, static_cast<engine::Object*>(component));
        return component;
    }
    /// The first component of `T`'s list (or of the tag) whose object's own active flag is off; not
    /// activated.
    template <class T>
    static T* getComponent() {
        return getComponent<T>(fullName(typeid(T)));
    }
    template <class T>
    static T* getComponent(const std::string& tag) {
        if (auto* list = getPool(tag))
            for (auto& ref : *list)
                if (T* c = engine::cast<T>(ref.object()); c && !c->sceneObject().activeSelf()) return c;
        return nullptr;
    }
    /// The first element of `T`'s list, whatever its state; null when empty or of another type.
    template <class T>
    static T* get() {
        auto* list = getPool(fullName(typeid(T)));
        return list && !list->empty() ? engine::cast<T>(list->front().object()) : nullptr;
    }

    static void clearAll() { mainPool.clear(); }

    /// The registered name of a type, else its demangled C++ name.
    static std::string fullName(std::type_index type);
};
