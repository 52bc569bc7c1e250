// What a member's C++ type looks like to code that walks values without knowing their types: a number,
// a string, a date, an enumeration, a registered type held by value, a shared or engine-object
// pointer, a list, an array or a map, with type-erased operations on a value of that shape.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/object/object.h"
#include "engine/util/array.h"
#include "engine/util/date_time.h"

namespace engine::reflect {

enum class ShapeKind : std::uint8_t {
    Unsupported,
    Bool,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    String,
    /// `std::optional<std::string>`: a string that may be none.
    OptionalString,
    DateTime,
    Enum,
    /// A registered type held by value.
    Value,
    /// `std::shared_ptr<T>` of a registered T (or a type derived from it).
    Shared,
    /// `Ref<T>` or `T*` of an engine object.
    Handle,
    /// `std::vector<T>`.
    List,
    /// `engine::Array<T>`.
    Array,
    /// `std::map<K, V>`.
    Map,
};

struct Shape {
    ShapeKind kind = ShapeKind::Unsupported;
    /// Value and Enum: the type itself; Shared and Handle: the declared pointee; others: the C++ type.
    std::type_index type = typeid(void);
    /// List and Array: the items; Map: the values.
    const Shape* element = nullptr;
    /// Map: the keys.
    const Shape* key = nullptr;
    /// Enum: the integer kind it is stored as.
    ShapeKind underlying = ShapeKind::Unsupported;

    std::int64_t (*enumGet)(const void* value) = nullptr;
    void (*enumSet)(void* value, std::int64_t v) = nullptr;

    /// Shared: the pointed-to complete object (null when empty) and its exact run-time type.
    const void* (*sharedGet)(const void* value, std::type_index* exactType) = nullptr;
    /// Shared: the pointer itself, type-erased (keeps the object alive).
    std::shared_ptr<void> (*sharedOwner)(const void* value) = nullptr;
    /// Shared: points the value at `object` (a pointer to the declared pointee), owned by `owner`.
    void (*sharedSet)(void* value, std::shared_ptr<void> owner, void* object) = nullptr;

    /// Handle: the engine object, null when absent.
    Object* (*handleGet)(const void* value) = nullptr;
    /// Handle: points the value at `o`; false when `o` is not of the declared type.
    bool (*handleSet)(void* value, Object* o) = nullptr;

    /// List, Array and Map.
    std::size_t (*size)(const void* value) = nullptr;
    const void* (*at)(const void* value, std::size_t i) = nullptr;
    void* (*atMut)(void* value, std::size_t i) = nullptr;
    void (*resize)(void* value, std::size_t n) = nullptr;

    /// Map: calls `fn(ctx, key, value)` for every entry in key order.
    void (*forEach)(const void* map, void* ctx,
                    void (*fn)(void* ctx, const void* key, const void* value)) = nullptr;
    void (*clear)(void* map) = nullptr;
    /// Map: a new entry whose key `fillKey` writes; returns the default value to fill, or null when the key
    /// is already present.
    void* (*insert)(void* map, void* ctx, void (*fillKey)(void* ctx, void* key)) = nullptr;

    bool isPrimitive() const { return kind >= ShapeKind::Bool && kind <= ShapeKind::Double; }

    /// Lookup caches for code that resolves `type` (or a run-time type seen through this shape) to its
    /// registration; registrations live for the whole run.
    mutable const void* registered = nullptr;
    mutable std::type_index lastExactType = typeid(void);
    mutable const void* lastExactRegistered = nullptr;
};

template <class M>
const Shape& shapeOf();

namespace detail {
template <class T>
struct ShapeTraits {
    static void fill(Shape& s) {
        if constexpr (std::is_same_v<T, bool>)
            s.kind = ShapeKind::Bool;
        else if constexpr (std::is_same_v<T, std::int8_t>)
            s.kind = ShapeKind::Int8;
        else if constexpr (std::is_same_v<T, std::uint8_t>)
            s.kind = ShapeKind::UInt8;
        else if constexpr (std::is_same_v<T, std::int16_t>)
            s.kind = ShapeKind::Int16;
        else if constexpr (std::is_same_v<T, std::uint16_t>)
            s.kind = ShapeKind::UInt16;
        else if constexpr (std::is_same_v<T, std::int32_t>)
            s.kind = ShapeKind::Int32;
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            s.kind = ShapeKind::UInt32;
        else if constexpr (std::is_same_v<T, std::int64_t>)
            s.kind = ShapeKind::Int64;
        else if constexpr (std::is_same_v<T, std::uint64_t>)
            s.kind = ShapeKind::UInt64;
        else if constexpr (std::is_same_v<T, float>)
            s.kind = ShapeKind::Float;
        else if constexpr (std::is_same_v<T, double>)
            s.kind = ShapeKind::Double;
        else if constexpr (std::is_same_v<T, std::string>)
            s.kind = ShapeKind::String;
        else if constexpr (std::is_same_v<T, std::optional<std::string>>)
            s.kind = ShapeKind::OptionalString;
        else if constexpr (std::is_same_v<T, engine::DateTime>)
            s.kind = ShapeKind::DateTime;
        else if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            s.kind = ShapeKind::Enum;
            s.underlying = shapeOf<U>().kind;
            s.enumGet = [](const void* p) -> std::int64_t {
                return static_cast<std::int64_t>(*static_cast<const T*>(p));
            };
            s.enumSet = [](void* p, std::int64_t v) {
                *static_cast<T*>(p) = static_cast<T>(static_cast<U>(v));
            };
        } else if constexpr (std::is_pointer_v<T>) {
            using P = std::remove_cv_t<std::remove_pointer_t<T>>;
            if constexpr (std::is_base_of_v<Object, P>) {
                s.kind = ShapeKind::Handle;
                s.type = typeid(P);
                s.handleGet = [](const void* p) -> Object* {
                    Object* o = *static_cast<T const*>(p);
                    return isAbsent(o) ? nullptr : o;
                };
                s.handleSet = [](void* p, Object* o) {
                    P* t = o ? dynamic_cast<P*>(o) : nullptr;
                    if (o && !t) return false;
                    *static_cast<T*>(p) = t;
                    return true;
                };
            }
        } else if constexpr (std::is_class_v<T> && std::is_default_constructible_v<T> &&
                             !std::is_abstract_v<T>) {
            s.kind = ShapeKind::Value;
        }
    }
};

template <class T>
struct ShapeTraits<std::shared_ptr<T>> {
    static void fill(Shape& s) {
        s.kind = ShapeKind::Shared;
        s.type = typeid(std::remove_cv_t<T>);
        s.sharedGet = [](const void* p, std::type_index* exact) -> const void* {
            const T* t = static_cast<const std::shared_ptr<T>*>(p)->get();
            if (!t) return nullptr;
            if constexpr (std::is_polymorphic_v<T>) {
                *exact = typeid(*t);
                return dynamic_cast<const void*>(t);
            } else {
                *exact = typeid(T);
                return t;
            }
        };
        s.sharedOwner = [](const void* p) -> std::shared_ptr<void> {
            return std::const_pointer_cast<std::remove_cv_t<T>>(*static_cast<const std::shared_ptr<T>*>(p));
        };
        s.sharedSet = [](void* p, std::shared_ptr<void> owner, void* object) {
            *static_cast<std::shared_ptr<T>*>(p) =
                std::shared_ptr<T>(std::move(owner), static_cast<T*>(object));
        };
    }
};

template <class T>
struct ShapeTraits<Ref<T>> {
    static void fill(Shape& s) {
        s.kind = ShapeKind::Handle;
        s.type = typeid(T);
        s.handleGet = [](const void* p) -> Object* { return static_cast<const Ref<T>*>(p)->get(); };
        s.handleSet = [](void* p, Object* o) {
            T* t = o ? dynamic_cast<T*>(o) : nullptr;
            if (o && !t) return false;
            *static_cast<Ref<T>*>(p) = t;
            return true;
        };
    }
};

template <class V>
void fillSequence(Shape& s) {
    using E = typename V::value_type;
    s.element = &shapeOf<E>();
    s.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
    s.at = [](const void* p, std::size_t i) -> const void* { return &(*static_cast<const V*>(p))[i]; };
    s.atMut = [](void* p, std::size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
    s.resize = [](void* p, std::size_t n) {
        auto& v = *static_cast<V*>(p);
        v.clear();
        v.resize(n);
    };
}

// std::vector<bool> hands out proxies rather than addresses, so it has no shape.
template <class T>
struct ShapeTraits<std::vector<T>> {
    static void fill(Shape& s) {
        if constexpr (!std::is_same_v<T, bool>) {
            s.kind = ShapeKind::List;
            fillSequence<std::vector<T>>(s);
        }
    }
};

template <class T>
struct ShapeTraits<Array<T>> {
    static void fill(Shape& s) {
        if constexpr (!std::is_same_v<T, bool>) {
            s.kind = ShapeKind::Array;
            fillSequence<Array<T>>(s);
        }
    }
};

template <class K, class V>
struct ShapeTraits<std::map<K, V>> {
    using M = std::map<K, V>;
    static void fill(Shape& s) {
        s.kind = ShapeKind::Map;
        s.key = &shapeOf<K>();
        s.element = &shapeOf<V>();
        s.size = [](const void* p) { return static_cast<const M*>(p)->size(); };
        s.forEach = [](const void* p, void* ctx, void (*fn)(void*, const void*, const void*)) {
            for (auto& [k, v] : *static_cast<const M*>(p)) fn(ctx, &k, &v);
        };
        s.clear = [](void* p) { static_cast<M*>(p)->clear(); };
        s.insert = [](void* p, void* ctx, void (*fillKey)(void*, void*)) -> void* {
            K k{};
            fillKey(ctx, &k);
            auto [it, added] = static_cast<M*>(p)->try_emplace(std::move(k));
            return added ? &it->second : nullptr;
        };
    }
};
}  // namespace detail

/// The shape of `M`, built once.
template <class M>
const Shape& shapeOf() {
    static const Shape shape = [] {
        Shape s;
        s.type = typeid(M);
        detail::ShapeTraits<std::remove_cv_t<M>>::fill(s);
        return s;
    }();
    return shape;
}

}  // namespace engine::reflect
