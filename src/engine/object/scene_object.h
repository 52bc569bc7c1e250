// Scene objects: a transform, a layer, a tag, active flags, children and components.
// Components carry the behaviour; the runtime calls their lifecycle callbacks.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/object/object.h"
#include "engine/util/quaternion.h"
#include "engine/util/vector.h"

namespace engine {

class SceneObject;
class Component;
class Scene;
class Collider;
struct Collision;
class RoutineEntry;
class Routine;
namespace detail {
template <class T>
struct ComponentKind;
}

/// A transform's world pose, copied where a watcher (the physics world) reads many of them in one walk
/// without visiting the transforms. The transform keeps its copy with every change of itself or a parent.
struct PoseCopy {
    enum class State : std::uint8_t {
        Taken,    // unchanged since the watcher last took it
        Copied,   // changed since, and the pose below is the new one
        Changed,  // changed since, and only the transform knows the new pose
    };
    State state = State::Changed;
    std::uint32_t changeCount = 0;  // the transform's, with the pose below
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

/// Position, rotation and scale relative to the parent; the parent/child tree of scene objects.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    /// Moves the object under `parent` (null: the scene's root). With `worldPositionStays` the world pose is
    /// kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();

    std::size_t childCount() const;
    Transform* child(std::size_t index) const;
    /// Direct child by name, or a "/"-separated path of names below this one.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    bool isChildOf(const Transform& other) const;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::euler(deg)); }

    /// World position (kept until this transform or a parent moves).
    Vector3 position() const {
        if (poseDirty_) refreshPose();
        return worldPosition_;
    }
    void setPosition(Vector3 p);
    Quaternion rotation() const {
        if (poseDirty_) refreshPose();
        return worldRotation_;
    }
    /// Neither turned nor scaled in the world: points under it convert to and from the world by sums alone.
    bool isPlain() const {
        if (poseDirty_) refreshPose();
        return plain_;
    }
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::euler(deg)); }
    /// World scale, ignoring rotation of the parents.
    Vector3 lossyScale() const {
        if (poseDirty_) refreshPose();
        return worldScale_;
    }

    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    void translate(Vector3 by) { setPosition(position() + by); }
    /// Turns about the view axis by `deg` degrees.
    void rotateZ(float deg) { setLocalRotation(localRotation_ * Quaternion::euler(0, 0, deg)); }

    /// Counts the moves of this transform and its parents: unchanged means not moved since last read.
    std::uint32_t changeCount() const { return changeCount_; }
    /// Asks for the memory of `changeCount` and the local pose ahead of a walk over many transforms.
    void prefetchChange() const {
        __builtin_prefetch(&changeCount_);
        __builtin_prefetch(&localPosition_);
    }
    /// Keeps `copy` (null: none) with every change from now on. One watcher per transform.
    void setPoseCopy(PoseCopy* copy) {
        poseCopy_ = copy;
        if (copy) copy->state = PoseCopy::State::Changed;
    }
    PoseCopy* poseCopy() const { return poseCopy_; }
    /// Asks for the memory a move writes besides the transform (the copy of its pose), once the transform
    /// itself is at hand.
    void prefetchMove() const {
        if (poseCopy_) __builtin_prefetch(poseCopy_, 1);
    }
    /// Set whenever this transform or a parent moves; cleared by whoever reads it.
    bool hasChanged() const { return hasChanged_; }
    void setHasChanged(bool v) { hasChanged_ = v; }

private:
    friend class SceneObject;
    friend SceneObject& instantiate(const SceneObject&, Transform*, bool);
    void markChanged() {
        hasChanged_ = true;
        poseDirty_ = true;
        ++changeCount_;
        if (poseCopy_) poseCopy_->state = PoseCopy::State::Changed;
        // A leaf that never had a child does not read its object's child list (another cache line a move).
        if (hadChildren_) markChildrenChanged();
    }
    void markChildrenChanged();
    void refreshPose() const;
    bool poseFollowsAlone() const;
    void keepCopy() const {
        *poseCopy_ = {PoseCopy::State::Copied, changeCount_, worldPosition_, worldRotation_, worldScale_};
    }
    void notePlain() const {
        const Quaternion& q = worldRotation_;
        plain_ = q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && worldScale_ == Vector3::one();
    }

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    bool hasChanged_ = true;
    bool hadChildren_ = false;  // set once a child joins, never cleared
    std::uint32_t changeCount_ = 0;
    // The world pose as last worked out; a dirty transform has dirty children all the way down.
    mutable bool poseDirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable bool plain_ = true;  // the world rotation is none and the world scale one
    PoseCopy* poseCopy_ = nullptr;
};

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

/// Learns when a watched object becomes active or inactive in the hierarchy, or is destroyed, so that a
/// holder of many objects (a pool) knows their states without walking them.
class ActivationWatcher {
public:
    /// `key` is the one given with `SceneObject::setActivationWatcher`.
    virtual void activationChanged(SceneObject& object, std::uint32_t key) = 0;

protected:
    ~ActivationWatcher() = default;
};

/// A node of a scene: owns its children and its components.
class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "New Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;

    /// Makes a root object in `scene` (default: the active scene).
    static SceneObject& create(std::string name = "New Object", Scene* scene = nullptr);
    /// Makes an object under `parent`.
    static SceneObject& create(std::string name, Transform& parent);
    /// Looks up an active object by name in the loaded scenes.
    static SceneObject* find(std::string_view name);
    /// First active object with the tag.
    static SceneObject* findWithTag(std::string_view tag);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    /// One watcher per object (null: none); it hears every change of `activeInHierarchy` and the destruction.
    void setActivationWatcher(ActivationWatcher* watcher, std::uint32_t key = 0) {
        watcher_ = watcher;
        watchKey_ = key;
    }
    ActivationWatcher* activationWatcher() const { return watcher_; }

    int layer() const { return layer_; }
    void setLayer(int layer) {
        layer_ = layer & 31;
        ++layerChanges_;
    }
    /// Departures so far (an object destroyed or no longer active in its hierarchy): unchanged means every
    /// object that was alive and active at an earlier reading still is.
    static std::uint64_t departures() { return detail::gDepartures; }
    /// Layer settings made on any object so far: unchanged means no object's layer has changed.
    static std::uint64_t layerChanges() { return layerChanges_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    /// Adds a component; its creation callback (and enable) runs at once when the object is active.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        registerClone<T>();
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    /// Searches this object, then its children depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    /// Searches this object, then its parents.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Components ever added to this object: unchanged means none has joined since it was last read.
    std::uint32_t componentJoins() const { return joins_; }
    /// Components ever added to any object.
    static std::uint64_t allComponentJoins() { return allJoins_; }
    /// Records how components of `T` are copied when a tree is instantiated.
    template <class T>
    static void registerClone();
    static void registerCloneFn(const std::type_info& type,
                                std::unique_ptr<Component> (*fn)(const Component&));
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* parentObject() const;

    /// Calls the method `method` on every component of this object that has it (through reflection).
    void sendMessage(std::string_view method, std::any argument = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    /// As `sendMessage`, on this object and every active descendant.
    void broadcastMessage(std::string_view method, std::any argument = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

protected:
    void destroyNow() override;

private:
    friend class Transform;
    friend class Scene;
    friend class Scenes;
    friend class Component;
    friend class Runtime;
    friend SceneObject& instantiate(const SceneObject&, Transform*, bool);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const;

    Component& attach(std::unique_ptr<Component> component);
    void updateActiveInHierarchy(bool parentActive);
    bool sendMessageHere(std::string_view method, const std::any& argument);
    /// Moves ownership of `child` into this object (or into `scene_`'s roots when null).
    std::unique_ptr<SceneObject> detachFromOwner();
    void setSceneRecursive(Scene* scene);
    void destroyTree();
    void notifyWatcher() {
        if (watcher_) watcher_->activationChanged(*this, watchKey_);
    }

    std::uint32_t joins_ = 0;  // first: it fits in the room the base leaves at its end
    static inline std::uint64_t allJoins_ = 0;
    static inline std::uint64_t layerChanges_ = 0;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    Scene* scene_ = nullptr;
    ActivationWatcher* watcher_ = nullptr;
    std::uint32_t watchKey_ = 0;
    int rootSlot_ = -1;  // place among its scene's roots
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

/// A piece of behaviour attached to a scene object. Every callback is called only by the runtime.
class Component : public Object {
public:
    Component() = default;
    /// A copy is unattached and not yet created; used when instantiating templates.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // Components of one size come from shared slabs, so the frame loop walks memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabledState_; }

    template <class T>
    T* getComponent() const {
        return owner_->getComponent<T>();
    }
    template <class T>
    std::vector<T*> getComponents() const {
        return owner_->getComponents<T>();
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return owner_->getComponentInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        return owner_->getComponentsInChildren<T>(includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        return owner_->getComponentInParent<T>();
    }

    /// Runs `routine` on this component until it ends, is stopped, or the object is deactivated or destroyed.
    /// Returns 0 (and runs nothing) when the object is inactive.
    std::uint64_t startRoutine(Routine routine);
    void stopRoutine(std::uint64_t handle);
    void stopAllRoutines();

    /// Calls the reflected method `method` after `delay` seconds of scaled time.
    void invoke(std::string method, float delay);
    /// As `invoke`, then again every `repeatRate` seconds.
    void invokeRepeating(std::string method, float delay, float repeatRate);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;

protected:
    friend class SceneObject;
    friend class Runtime;
    friend class Physics;

    /// Creation: runs once, when the component first exists on an active object.
    virtual void awake() {}
    virtual void onEnable() {}
    /// Runs once before the component's first frame.
    virtual void start() {}
    /// Every frame.
    virtual void update() { noteUnused(noUpdate_); }
    /// Every frame, after every component's `update` and the routines.
    virtual void lateUpdate() { noteUnused(noLateUpdate_); }
    /// Every fixed physics step.
    virtual void fixedUpdate() { noteUnused(noFixedUpdate_); }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // The base ones note that the type ignores the contact, so that later contacts pass it by (an override
    // does not call them).
    virtual void onTriggerEnter(Collider&) { ignoredContacts_ |= 1u; }
    virtual void onTriggerStay(Collider&) { ignoredContacts_ |= 2u; }
    virtual void onTriggerExit(Collider&) { ignoredContacts_ |= 4u; }
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onApplicationFocus(bool) {}
    virtual void onApplicationPause(bool) {}

    /// Leaves the `update` loop until `wakeUpdate`: for a component that knows it has nothing to do each
    /// frame until something happens to it (a crowd of idle parts then costs the frame nothing). Woken during
    /// a pass of the loop, it is stepped from the next pass on.
    void sleepUpdate();
    void wakeUpdate();
    /// As `sleepUpdate` and `wakeUpdate`, for the `lateUpdate` loop.
    void sleepLateUpdate();
    void wakeLateUpdate();

    void destroyNow() override;

private:
    void refreshEnabledState();
    void runAwake();
    /// The base callback ran, so the type does not use that loop; the runtime drops it from there.
    static void noteUnused(bool& flag) {
        flag = true;
        ++unusedCallbacks_;
    }
    static inline std::uint64_t unusedCallbacks_ = 0;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool enabledState_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool noFixedUpdate_ = false;
    bool sleepsUpdate_ = false;
    bool sleepsLateUpdate_ = false;
    std::uint8_t ignoredContacts_ = 0;  // bits: trigger enter, stay, exit
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
    int fixedUpdateSlot_ = -1;
    RoutineEntry* routines_ = nullptr;  // its running routines, linked through the entries
    std::uint32_t typeIndex_ = 0;       // of its most derived type, set when attached

    template <class T>
    friend struct detail::ComponentKind;
};

/// Copies a scene-object tree with its components under `parent` (null: a root of the active scene).
SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
/// Copies the tree of `component`'s object and gives the copy's matching component.
template <class T>
T& instantiate(const T& component, Transform* parent = nullptr) {
    const SceneObject& src = component.sceneObject();
    SceneObject& copy = instantiate(src, parent, false);
    std::size_t index = 0;
    for (auto& c : src.components()) {
        if (c.get() == &component) break;
        ++index;
    }
    return *static_cast<T*>(copy.components()[index].get());
}

namespace detail {
/// A small number for every component type attached so far (its most derived type).
std::uint32_t componentTypeIndex(const std::type_info& type);

/// For the type asked for, whether each component type (by its index) is one: unknown until first asked,
/// then kept, so a lookup costs a table read per component instead of a cast.
template <class T>
struct ComponentKind {
    static inline std::vector<std::int8_t> known;  // -1 unknown, 0 no, 1 yes

    static T* as(Component* c) {
        const std::uint32_t type = c->typeIndex_;
        if (type >= known.size()) known.resize(type + 1, -1);
        std::int8_t& k = known[type];
        if (k < 0) k = dynamic_cast<T*>(c) ? 1 : 0;
        if (!k) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
};
}  // namespace detail

/// The component as a `T`, or null when it is not one; the cast is answered once per component type.
template <class T>
T* componentAs(Component* c) {
    return detail::ComponentKind<T>::as(c);
}

template <class T>
T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = detail::ComponentKind<T>::as(c.get()); t && c->alive()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = detail::ComponentKind<T>::as(c.get()); t && c->alive()) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = detail::ComponentKind<T>::as(c.get()); t && c->alive()) out.push_back(t);
    for (auto& ch : children_) ch->template collectInChildren<T>(out, includeInactive);
}

template <class T>
void SceneObject::registerClone() {
    if constexpr (std::is_copy_constructible_v<T>) {
        static bool done = [] {
            registerCloneFn(typeid(T), [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            });
            return true;
        }();
        (void)done;
    }
}

}  // namespace engine
