// One instance per type, reached through `Instance`: scene-wide managers that live and die with their
// scene, and whole-run managers that survive scene loads.
#pragma once
#include "engine/object/find.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/runtime.h"

namespace VexaEngine::Tools {

namespace detail {
/// The scene-wide slot shared by `Singleton<T>` and `SingletonSerialized<T>`; they differ only in whether
/// `Instance` may make an object outside play.
template <class T, bool CreateOutsidePlay>
class SceneSingleton : public engine::Component {
public:
    bool replaceNew = true;

    static T* Instance() {
        if (T* p = _instance.get()) return p;
        _instance = engine::findObjectOfType<T>();
        if (!_instance && (CreateOutsidePlay || engine::Application::isPlaying())) {
            // Adding the component runs its creation handler, which installs it while playing.
            T& made = engine::SceneObject::create("New Game Object").addComponent<T>();
            if (!_instance) _instance = &made;
        }
        return _instance.get();
    }
    /// The slot as it is: no search, no creation.
    static T* InstanceRaw() { return _instance.get(); }
    static void InstanceRaw(T* value) { _instance = value; }

protected:
    void awake() override {
        if (!engine::Application::isPlaying()) return;
        if (!replaceNew && _instance) return;
        _instance = static_cast<T*>(this);
    }
    void onDestroy() override {
        if (_instance.get() == this) _instance = nullptr;
    }

    static inline engine::Ref<T> _instance;
};
}  // namespace detail

/// Scene-wide singleton: the newest instance takes the slot (unless `replaceNew` is off);
/// `Instance` finds one in the scene or, while playing, makes one.
template <class T>
class Singleton : public detail::SceneSingleton<T, false> {};

/// Whole-run singleton: the first instance wins and survives scene loads; later copies destroy their object.
template <class T>
class PersistentSingleton : public engine::Component {
public:
    PersistentSingleton() = default;
    PersistentSingleton(const PersistentSingleton& o) : engine::Component(o) {}

    static T* Instance() {
        if (T* p = _instance.get()) return p;
        _instance = engine::findObjectOfType<T>();
        return _instance.get();
    }
    static T* InstanceRaw() { return _instance.get(); }

protected:
    void awake() override {
        if (!engine::Application::isPlaying()) return;
        if (!_instance) {
            _instance = static_cast<T*>(this);
            engine::Object::dontDestroyOnLoad(&sceneObject());
        } else if (_instance.get() != this) {
            engine::Object::destroy(&sceneObject());
        }
    }

    static inline engine::Ref<T> _instance;
};

/// `Singleton<T>` on the serialised component base; `Instance` creates an object also outside play.
template <class T>
class SingletonSerialized : public detail::SceneSingleton<T, true> {};

/// The most recently created instance holds the slot; `Instance` creates one also outside play.
template <class T>
class SerializeSingleTon : public engine::Component {
public:
    SerializeSingleTon() = default;
    SerializeSingleTon(const SerializeSingleTon& o) : engine::Component(o) {}

    static T* Instance() {
        if (T* p = _instance.get()) return p;
        _instance = engine::findObjectOfType<T>();
        if (!_instance) {
            T& made = engine::SceneObject::create("New Game Object").addComponent<T>();
            if (!_instance) _instance = &made;
        }
        return _instance.get();
    }

protected:
    void awake() override {
        if (engine::Application::isPlaying()) _instance = static_cast<T*>(this);
    }

    static inline engine::Ref<T> _instance;
};

}  // namespace VexaEngine::Tools
