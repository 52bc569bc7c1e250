// Deep copies of plain data: the object graph is written with the binary formatter into memory and
// read back, with surrogates that copy 2D and 3D vectors by value and keep scene objects, event hooks,
// animation curves, pick-ups and group managers shared between the source and the copy.
//
// Data that deep copies keep shared must hold those objects through std::shared_ptr (hooks, curves) or
// Ref<T> / T* (scene objects and components); a member held by value is always copied.
#pragma once
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "engine/serial/formatter.h"

namespace VexaReflectionSupport {

/// Registers the types deep copies pass through (hooks, curves, pick-ups, group managers).
void registerDeepCloneTypes();

/// Copies a 2D vector through its "x" and "y".
class Vector2SerializationSurrogate : public engine::SerializationSurrogate {
public:
    void GetObjectData(const engine::SerialObject& obj, engine::SerializationInfo& info) override;
    engine::SerialObject SetObjectData(engine::SerialObject obj, const engine::SerializationInfo& info,
                                       engine::SurrogateSelector* selector) override;
};

/// Copies a 3D vector through its "x", "y" and "z".
class Vector3Surrogate : public engine::SerializationSurrogate {
public:
    void GetObjectData(const engine::SerialObject& obj, engine::SerializationInfo& info) override;
    engine::SerialObject SetObjectData(engine::SerialObject obj, const engine::SerializationInfo& info,
                                       engine::SurrogateSelector* selector) override;
};

/// Hands objects through a copy untouched: writing stores the object's place in `queue` under "index",
/// reading gives back the object at that place. One instance serves one copy, both ways.
class PassThroughSurrogate : public engine::SerializationSurrogate {
public:
    std::vector<engine::SerialObject> queue;

    void GetObjectData(const engine::SerialObject& obj, engine::SerializationInfo& info) override;
    /// Throws std::out_of_range for a place this instance did not write.
    engine::SerialObject SetObjectData(engine::SerialObject obj, const engine::SerializationInfo& info,
                                       engine::SurrogateSelector* selector) override;
};

class EventHookSerializationSurrogate : public PassThroughSurrogate {};
class EventHookSceneObjectSerializationSurrogate : public PassThroughSurrogate {};
class AnimationCurveSerializationSurrogate : public PassThroughSurrogate {};
class PickAbleItemSerialize : public PassThroughSurrogate {};
class SceneObjectSerialize : public PassThroughSurrogate {};
class GroupManagerSerialize : public PassThroughSurrogate {};

/// Keeps the scene object it last wrote and gives it back, writing no member. No selector registers it.
class ObjectSurrogate : public engine::SerializationSurrogate {
public:
    engine::Ref<engine::SceneObject> pObject;

    void GetObjectData(const engine::SerialObject& obj, engine::SerializationInfo& info) override;
    engine::SerialObject SetObjectData(engine::SerialObject obj, const engine::SerializationInfo& info,
                                       engine::SurrogateSelector* selector) override;
};

class SerializeClass {
public:
    /// An independent copy of `obj` and everything it reaches; none for none. Formatter errors pass on
    /// (engine::FormatError); a copy of another type than T is std::bad_cast.
    template <class T>
    static std::shared_ptr<T> DeepClone(const std::shared_ptr<T>& obj) {
        if (!obj) return nullptr;
        registerDeepCloneTypes();
        const T& source = *obj;
        engine::SerialObject copy = clone(engine::SerialObject::of(obj), typeid(source));
        if (!copy) return nullptr;
        T* p = copy.as<T>();
        if (!p) throw std::bad_cast();
        return std::shared_ptr<T>(copy.owner, p);
    }
    /// A copy of a value of a registered type.
    template <class T>
    requires(!std::is_pointer_v<T>) static T DeepClone(const T& obj) {
        registerDeepCloneTypes();
        engine::SerialObject copy = clone(engine::SerialObject::ofValue(const_cast<T&>(obj)), typeid(T));
        T* p = copy.as<T>();
        if (!p) throw std::bad_cast();
        return *p;
    }

private:
    static engine::SerialObject clone(const engine::SerialObject& root, const std::type_info& type);
};

}  // namespace VexaReflectionSupport
