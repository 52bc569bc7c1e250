// Types by namespace-qualified name with their base and default construction; fields, properties and
// methods by name. Content loading, deep copy, the binary formatter, by-name messages and
// reflection-bound values all walk it.
//     engine::reflect::define<Ship>("VexaEngine::Space::Ship").base<Character>()
//         .field("speed", &Ship::speed).method("fire", &Ship::fire);
#pragma once
#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/reflect/shape.h"

namespace engine::reflect {

class Type;
template <class T>
class TypeBuilder;
template <class T>
TypeBuilder<T> define(std::string qualifiedName);

/// Marks on a field for code that walks fields.
enum FieldFlags : unsigned {
    NoFlags = 0,
    /// Left out of serialised streams (the binary formatter and deep copies skip it).
    NotSerialized = 1u << 0,
};

/// A member variable; `address` gives its storage inside an instance of the declaring type.
struct Field {
    std::string name;
    std::type_index type = typeid(void);
    std::function<void*(void*)> address;
    /// Reads and writes the value boxed (the type must match exactly).
    std::function<std::any(const void*)> get;
    std::function<void(void*, const std::any&)> set;
    /// For `Ref<T>` members: the handle, so that copies can re-point it.
    RefBase* (*refAccess)(void*) = nullptr;
    /// For lists of `Ref<T>`: calls `fn` with each handle of the list at `address`.
    void (*forEachRef)(void* address, const std::function<void(RefBase&)>& fn) = nullptr;
    const Type* declaringType = nullptr;
    /// How the member's type looks to value walkers (element types of lists and maps, pointees).
    const Shape* shape = nullptr;
    unsigned flags = NoFlags;
};

/// A get/set pair reached by name. `set` is empty for read-only properties.
struct Property {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::any(void*)> get;
    std::function<void(void*, const std::any&)> set;
    const Type* declaringType = nullptr;
};

struct Method {
    std::string name;
    std::size_t arity = 0;
    std::vector<std::type_index> parameters;
    std::type_index result = typeid(void);
    std::function<std::any(void*, std::span<std::any>)> invoke;
    const Type* declaringType = nullptr;
};

/// Thrown when a by-name call does not fit the member (wrong argument count or type).
class ReflectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Type {
public:
    const std::string& name() const { return name_; }
    /// The name without its namespace.
    std::string_view simpleName() const;
    /// The namespace part of the name, empty at the top level.
    std::string_view namespaceName() const;
    std::type_index cppType() const { return cppType_; }
    const Type* base() const { return base_; }
    bool isObject() const { return isObject_; }
    bool isComponent() const { return isComponent_; }
    bool isAbstract() const { return !construct_; }
    /// Copied by value wherever it is held, like a struct or an enumeration of the platform.
    bool isValueType() const { return isValueType_; }
    bool isEnum() const { return isEnum_; }
    /// True for this type and every type derived from it.
    bool isA(const Type& other) const;

    /// A default-constructed instance (owned by the caller, freed with `destroy`); null when abstract.
    void* construct() const { return construct_ ? construct_() : nullptr; }
    void destroy(void* instance) const { destroy_(instance); }
    /// A default-constructed instance in a shared pointer to the type itself.
    std::shared_ptr<void> makeShared() const;
    /// A default-constructed engine object; null for abstract or non-object types.
    std::unique_ptr<Object> createObject() const;
    /// Copy-constructs `instance`; null when the type cannot be copied.
    void* copy(const void* instance) const { return copy_ ? copy_(instance) : nullptr; }

    /// Pointer to the `target` view of an instance of this type; null when `target` is not a base.
    void* castTo(void* instance, const Type& target) const;
    /// The instance behind an engine object of this type (null when it is another type).
    void* fromObject(Object* o) const { return fromObject_ ? fromObject_(o) : nullptr; }

    /// Fields declared by this type itself, in declaration order.
    const std::vector<Field>& ownFields() const { return fields_; }
    /// Every field, those of the base types first.
    std::vector<const Field*> allFields() const;
    /// Lookups search this type, then its bases.
    const Field* field(std::string_view name) const;
    const Property* property(std::string_view name) const;
    const Method* method(std::string_view name, std::size_t arity) const;
    const Method* method(std::string_view name) const;
    const std::vector<Property>& ownProperties() const { return properties_; }
    const std::vector<Method>& ownMethods() const { return methods_; }

private:
    template <class T>
    friend class TypeBuilder;
    template <class T>
    friend TypeBuilder<T> define(std::string qualifiedName);
    friend class Registry;

    std::string name_;
    std::type_index cppType_ = typeid(void);
    const Type* base_ = nullptr;
    void* (*toBase_)(void*) = nullptr;
    bool isObject_ = false;
    bool isComponent_ = false;
    bool isValueType_ = false;
    bool isEnum_ = false;
    std::function<void*()> construct_;
    std::shared_ptr<void> (*makeShared_)() = nullptr;
    std::function<void(void*)> destroy_;
    std::function<void*(const void*)> copy_;
    void* (*fromObject_)(Object*) = nullptr;
    Object* (*toObject_)(void*) = nullptr;
    std::vector<Field> fields_;
    std::vector<Property> properties_;
    std::vector<Method> methods_;
};

class Registry {
public:
    static const Type* find(std::string_view qualifiedName);
    static const Type* find(std::type_index type);
    template <class T>
    static const Type* of() {
        // Types are never unregistered, so a found type can be kept.
        static const Type* found = nullptr;
        if (!found) found = find(typeid(T));
        return found;
    }
    /// The registered type of an object's run-time type (or of its nearest registered base).
    static const Type* typeOf(const Object& o);
    static std::vector<const Type*> all();

    static Type& add(std::string qualifiedName, std::type_index cppType);
};

namespace detail {
template <class T>
std::decay_t<T> unbox(std::any& a) {
    using D = std::decay_t<T>;
    if (auto* p = std::any_cast<D>(&a)) return *p;
    if constexpr (std::is_arithmetic_v<D>) {
        if (auto* p = std::any_cast<int>(&a)) return static_cast<D>(*p);
        if (auto* p = std::any_cast<float>(&a)) return static_cast<D>(*p);
        if (auto* p = std::any_cast<double>(&a)) return static_cast<D>(*p);
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* p = std::any_cast<const char*>(&a)) return std::string(*p);
    }
    throw ReflectError(std::string("argument of the wrong type, expected ") + typeid(D).name());
}

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsRefList : std::false_type {};
template <class T, class A>
struct IsRefList<std::vector<Ref<T>, A>> : std::true_type {};
/// A dictionary whose values are lists of references (layouts of slot objects by count).
template <class T>
struct IsRefListMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsRefListMap<std::map<K, V, C, A>> : IsRefList<V> {};
/// An event hook: its written calls name their targets by handle.
template <class T>
concept HasWrittenCalls = requires(T& hook) {
    { hook.persistentCalls.front().target } -> std::convertible_to<RefBase&>;
};
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(Type& t) : type_(t) {}

    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        const Type* b = Registry::of<B>();
        if (!b) throw ReflectError(type_.name_ + ": base type is not registered yet");
        type_.base_ = b;
        type_.toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    /// Marks the type as a value type: held inline by its owner, never shared.
    TypeBuilder& valueType() {
        type_.isValueType_ = true;
        return *this;
    }

    /// Lets copies re-point the handles held deeper inside an own field's value (records in lists, ...):
    /// `forEachRef` calls its function with each of them.
    TypeBuilder& refsWithin(std::string_view fieldName,
                            void (*forEachRef)(void* address, const std::function<void(RefBase&)>& fn)) {
        for (Field& f : type_.fields_)
            if (f.name == fieldName) f.forEachRef = forEachRef;
        return *this;
    }

    template <class M, class C>
    TypeBuilder& field(std::string name, M C::*member, unsigned flags = NoFlags) {
        static_assert(std::is_base_of_v<C, T>);
        Field f;
        f.shape = &shapeOf<M>();
        f.flags = flags;
        f.name = std::move(name);
        f.type = typeid(M);
        f.address = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
        f.get = [member](const void* self) -> std::any {
            if constexpr (std::is_copy_constructible_v<M>)
                return std::any(static_cast<const T*>(self)->*member);
            else
                return {};
        };
        f.set = [member, n = f.name](void* self, const std::any& v) {
            if constexpr (std::is_copy_assignable_v<M>) {
                std::any copy = v;
                static_cast<T*>(self)->*member = detail::unbox<M>(copy);
            } else {
                throw ReflectError("field " + n + " cannot be assigned");
            }
        };
        if constexpr (detail::IsRef<M>::value)
            f.refAccess = [](void* p) -> RefBase* { return static_cast<RefBase*>(static_cast<M*>(p)); };
        if constexpr (detail::IsRefList<M>::value)
            f.forEachRef = [](void* p, const std::function<void(RefBase&)>& fn) {
                for (auto& r : *static_cast<M*>(p)) fn(r);
            };
        // Copies re-point the targets of a hook's written calls like any other handle, so a template's
        // hooks call into the copy, not into the template.
        if constexpr (detail::HasWrittenCalls<M>)
            f.forEachRef = [](void* p, const std::function<void(RefBase&)>& fn) {
                for (auto& call : static_cast<M*>(p)->persistentCalls) fn(call.target);
            };
        if constexpr (detail::IsRefListMap<M>::value)
            f.forEachRef = [](void* p, const std::function<void(RefBase&)>& fn) {
                for (auto& [key, list] : *static_cast<M*>(p))
                    for (auto& r : list) fn(r);
            };
        f.declaringType = &type_;
        type_.fields_.push_back(std::move(f));
        return *this;
    }

    template <class G, class S = std::nullptr_t>
    TypeBuilder& property(std::string name, G getter, S setter = nullptr) {
        using R = std::decay_t<std::invoke_result_t<G, T&>>;
        Property p;
        p.name = std::move(name);
        p.type = typeid(R);
        p.get = [getter](void* self) -> std::any {
            return std::any(std::invoke(getter, *static_cast<T*>(self)));
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.set = [setter](void* self, const std::any& v) {
                std::any copy = v;
                std::invoke(setter, *static_cast<T*>(self), detail::unbox<R>(copy));
            };
        }
        p.declaringType = &type_;
        type_.properties_.push_back(std::move(p));
        return *this;
    }

    template <class R, class C, class... A>
    TypeBuilder& method(std::string name, R (C::*fn)(A...)) {
        return addMethod<R, A...>(std::move(name), [fn](T& self, auto&&... args) -> R {
            return (self.*fn)(std::forward<decltype(args)>(args)...);
        });
    }
    template <class R, class C, class... A>
    TypeBuilder& method(std::string name, R (C::*fn)(A...) const) {
        return addMethod<R, A...>(std::move(name), [fn](T& self, auto&&... args) -> R {
            return (self.*fn)(std::forward<decltype(args)>(args)...);
        });
    }

private:
    template <class R, class... A, class F>
    TypeBuilder& addMethod(std::string name, F call) {
        Method m;
        m.name = std::move(name);
        m.arity = sizeof...(A);
        m.parameters = {std::type_index(typeid(std::decay_t<A>))...};
        m.result = typeid(R);
        m.invoke = [call, n = m.name](void* self, std::span<std::any> args) -> std::any {
            if (args.size() != sizeof...(A)) throw ReflectError("wrong number of arguments for " + n);
            return invokeWith<R, A...>(call, *static_cast<T*>(self), args, std::index_sequence_for<A...>{});
        };
        m.declaringType = &type_;
        type_.methods_.push_back(std::move(m));
        return *this;
    }
    template <class R, class... A, class F, std::size_t... I>
    static std::any invokeWith(F& call, T& self, std::span<std::any> args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            call(self, detail::unbox<A>(args[I])...);
            return {};
        } else {
            return std::any(call(self, detail::unbox<A>(args[I])...));
        }
    }

    Type& type_;
};

/// Registers `T` under its qualified name (or returns the existing registration to extend).
template <class T>
TypeBuilder<T> define(std::string qualifiedName) {
    Type& t = Registry::add(std::move(qualifiedName), typeid(T));
    t.isObject_ = std::is_base_of_v<Object, T>;
    t.isComponent_ = std::is_base_of_v<Component, T>;
    if constexpr (std::is_enum_v<T>) t.isValueType_ = t.isEnum_ = true;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        t.construct_ = []() -> void* { return new T(); };
        t.makeShared_ = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    }
    t.destroy_ = [](void* p) { delete static_cast<T*>(p); };
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) {
        t.copy_ = [](const void* p) -> void* { return new T(*static_cast<const T*>(p)); };
    }
    if constexpr (std::is_base_of_v<Object, T>) {
        t.fromObject_ = [](Object* o) -> void* {
            return o ? static_cast<void*>(dynamic_cast<T*>(o)) : nullptr;
        };
        t.toObject_ = [](void* p) -> Object* { return static_cast<Object*>(static_cast<T*>(p)); };
    }
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T>) SceneObject::registerClone<T>();
    return TypeBuilder<T>(t);
}

/// Calls a method by name on an engine object; false when it has none of that name and arity.
bool invokeMethod(Object& target, std::string_view name, std::span<std::any> args,
                  std::any* result = nullptr);
/// Reads a field or property by name; empty when there is none.
std::any getMember(Object& target, std::string_view name);
/// Writes a field or property by name; false when there is none or it is read-only.
bool setMember(Object& target, std::string_view name, const std::any& value);

}  // namespace engine::reflect
