// Engine objects and the handles that know when their object is gone.
// An object counts as absent once it is destroyed: `Ref<T>` and every presence test follow that rule.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
/// Index and generation of every live object; a stale handle sees a newer generation.
inline std::vector<ObjectSlot> gObjectSlots;
inline std::vector<std::uint32_t> gFreeSlots;
/// Bumped whenever an object is destroyed or a scene object stops being active in its hierarchy.
inline std::uint64_t gDepartures = 0;
}  // namespace detail

class Object {
public:
    Object();
    explicit Object(std::string name);
    /// A copy is a new object with the same name.
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// Puts `text` before the name, or takes its first `count` characters off, in the name's own room: a
    /// name marked and unmarked again and again allocates only the first time.
    void prefixName(std::string_view text) { name_.insert(0, text); }
    void dropNamePrefix(std::size_t count) { name_.erase(0, count); }

    /// Unique while the object lives; never reused by another object.
    std::uint64_t instanceId() const { return (std::uint64_t{generation_} << 32) | index_; }
    /// False once the object has been destroyed (also while its memory is being torn down).
    bool alive() const { return detail::gObjectSlots[index_].generation == generation_; }
    /// A destruction request is pending for the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    /// Asks for the object's destruction at the end of the current frame (after `delay` seconds of scaled time).
    static void destroy(Object* object, float delay = 0);
    /// Destroys at once. Only for objects that are not mid-callback.
    static void destroyImmediate(Object* object);
    /// Keeps the object's scene object (or the root of its tree) across scene loads.
    static void dontDestroyOnLoad(Object* object);

    std::uint32_t slotIndex() const { return index_; }
    std::uint32_t slotGeneration() const { return generation_; }

protected:
    /// Carries out the destruction: callbacks, then release. The default deletes nothing (owner-held objects).
    virtual void destroyNow();
    /// Marks the handle table so every `Ref` to this object reads absent from now on.
    void markDestroyed();

private:
    friend class Runtime;
    void registerSlot();

    std::string name_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
    bool destroyPending_ = false;
};

/// Untyped weak handle; the object is absent once destroyed.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { reset(o); }

    Object* object() const { return alive() ? obj_ : nullptr; }
    bool alive() const { return obj_ && detail::gObjectSlots[index_].generation == generation_; }
    void reset(const Object* o = nullptr) {
        obj_ = const_cast<Object*>(o);
        index_ = o ? o->slotIndex() : 0;
        generation_ = o ? o->slotGeneration() : 0;
    }
    /// The pointer as stored, whether the object lives or not: scans compare it and test liveness only on
    /// a match.
    const Object* stored() const { return obj_; }
    /// The very same handle: the same object at the same generation, alive or not.
    bool sameHandle(const RefBase& other) const {
        return obj_ == other.obj_ && index_ == other.index_ && generation_ == other.generation_;
    }
    /// Same object, by identity (two absent handles compare equal).
    bool sameAs(const RefBase& other) const { return object() == other.object(); }

protected:
    Object* obj_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

/// Weak handle to an engine object of type T. Tests false once the object is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* o) : RefBase(o) {}
    Ref(const T& o) : RefBase(&o) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : RefBase(static_cast<const T*>(o.get())) {}

    T* get() const { return alive() ? static_cast<T*>(obj_) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return alive(); }
    operator T*() const { return get(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return !alive(); }
};

/// True when the pointer is null or its object has been destroyed.
inline bool isAbsent(const Object* o) { return !o || !o->alive(); }

/// Casts an object down to T, or null when it is absent or of another type.
template <class T>
T* cast(Object* o) {
    return isAbsent(o) ? nullptr : dynamic_cast<T*>(o);
}

}  // namespace engine
