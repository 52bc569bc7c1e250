// Helpers on scene objects and components: presence tests, list clean-up, interface lookups, layers,
// object paths, component copies, and small components that editor-made scenes carry.
#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/schedule_layer.h"
#include "engine/graph/blackboard.h"
#include "engine/object/find.h"
#include "engine/object/scene_object.h"
#include "engine/util/color.h"
#include "engine/util/vector.h"
#include "level/orvelline_ulities.h"

namespace VexaEngine::Tools {

/// An interface here is an abstract polymorphic type that is not itself an engine object.
template <class T>
constexpr bool isInterfaceType() {
    return std::is_polymorphic_v<T> && std::is_abstract_v<T> && !std::is_base_of_v<engine::Object, T>;
}

class SceneObjectExtensions {
public:
    /// True when the reference is null or its object has been destroyed.
    template <class T>
    static bool IsDestroyed(const T* reference) {
        if constexpr (std::is_base_of_v<engine::Object, T>)
            return engine::isAbsent(reference);
        else
            return reference == nullptr;
    }
    template <class T>
    static bool IsDestroyed(const engine::Ref<T>& reference) {
        return !reference;
    }

    /// Walks from the last entry down: removes entries that pass `clean`, returns the first that passes
    /// `match` (entries before it stay unexamined), or none.
    template <class T>
    static std::optional<T> FindAndClean(std::vector<T>& list, const std::function<bool(const T&)>& match,
                                         const std::function<bool(const T&)>& clean) {
        for (std::size_t i = list.size(); i-- > 0;) {
            if (clean(list[i])) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (match(list[i])) return list[i];
        }
        return std::nullopt;
    }

    /// The object's components implementing the interface T, in component order.
    template <class T>
    static std::vector<T*> GetInterfaces(const engine::SceneObject& object) {
        requireInterface<T>();
        return object.getComponents<T>();
    }
    /// The same over the object and its active descendants.
    template <class T>
    static std::vector<T*> GetInterfacesInChildren(const engine::SceneObject& object) {
        requireInterface<T>();
        return object.getComponentsInChildren<T>();
    }
    template <class T>
    static T* GetInterface(const engine::SceneObject& object) {
        auto all = GetInterfaces<T>(object);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    static T* GetInterfaceInChildren(const engine::SceneObject& object) {
        auto all = GetInterfacesInChildren<T>(object);
        return all.empty() ? nullptr : all.front();
    }

    /// Sets the layer of the object and of every descendant, depth first.
    static void SetLayerRecursively(engine::SceneObject& object, int layer);
    /// "/" + names from the topmost ancestor below `stop` down to the object.
    static std::string GetSceneObjectPath(const engine::SceneObject& object, const engine::SceneObject* stop);
    /// The run-time types of the object's components; none when the object is missing or destroyed.
    static std::optional<std::vector<std::type_index>> getAllComponentStringType(const engine::SceneObject* object);
    /// Full names of the types (the reflected name when registered).
    static std::vector<std::string> convertStrings(const std::vector<std::type_index>& types);

private:
    template <class T>
    static void requireInterface() {
        if (!isInterfaceType<T>()) throw std::invalid_argument("Specified type is not an interface!");
    }
};

class ComponentExtension {
public:
    /// Every component of type T under the roots of every loaded scene, inactive ones included.
    template <class T>
    static std::vector<T*> FindObjectsOfTypeAll() {
        return engine::findObjectsOfType<T>(true);
    }
    /// Every component of the loaded scenes, gathered on first use and kept until `changeScene`.
    static const std::vector<engine::Ref<engine::Component>>& Monos();
    static void changeScene() { listMono.reset(); }

    /// Copies the members the exact run-time type declares from `source` onto `target` (through
    /// reflection; failing members are skipped). Null when the types differ or `target` is not a T.
    template <class T>
    static T* GetCopyOf(engine::Component& target, const engine::Component& source) {
        if (!copyDeclaredMembers(target, source)) return nullptr;
        return dynamic_cast<T*>(&target);
    }
    /// Adds a T to the object (or takes the one already there) and copies `source` onto it.
    template <class T>
    static T* AddComponent(engine::SceneObject& object, const engine::Component& source) {
        T* added = &object.addComponent<T>();
        return GetCopyOf<T>(*added, source);
    }

private:
    static bool copyDeclaredMembers(engine::Component& target, const engine::Component& source);
    static inline std::optional<std::vector<engine::Ref<engine::Component>>> listMono;
};

class CacheBehaviorExtension {
public:
    /// Registers `entry` on the object's schedule layer, adding the layer when the object has none.
    static void scheduleUpdate(engine::Component& component, std::shared_ptr<UpdateObject> entry);
};

class Layers {
public:
    static bool LayerInLayerMask(int layer, int mask) {
        return (static_cast<unsigned>(mask) >> (static_cast<unsigned>(layer) % 32u)) & 1u;
    }
};

/// Placeholder for sprite lookups by name; there is no such lookup, so it always gives none.
class SpriteExtends {
public:
    static engine::Object* loadSprite(const std::string&) { return nullptr; }
};

}  // namespace VexaEngine::Tools

/// A component with an index that the numbered loaders and tab groups set.
class VexaObject : public engine::Component {
public:
    int Index() const { return index; }
    void Index(int value) { index = value; }
    virtual void initIndex(int) {}

protected:
    int index = 0;
};

/// A marker: objects carrying it keep their layer.
class FixLayer : public engine::Component {};

class GridObject : public engine::Component {
public:
    int ColLimit = 0;
    float distanceCol = 0;
    float distanceRow = 0;
    engine::Vector2 anchorPoint;
    void Reposition() {}
};

enum class DrawType { Sphere = 0, Cube = 1 };

/// An editor aid: a colour to mark the object with.
class HierachyColor : public engine::Component {
public:
    engine::Color color{0, 0, 0, 0};
    DrawType typeDraw = DrawType::Sphere;
    engine::Color getColorText() const { return color; }

protected:
    void awake() override;
};

/// Limits of a min/max range shown in the inspector.
struct MinMaxRangeAttribute {
    float minLimit;
    float maxLimit;
    MinMaxRangeAttribute(float pMin, float pMax) : minLimit(pMin), maxLimit(pMax) {}
};
