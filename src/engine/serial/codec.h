// How the JSON content reader fills a value of each C++ type. Types are registered through
// `engine::serial::define<T>`, which defines the reflected type and describes every field's value type:
//     engine::serial::define<Coin>("VexaEngine::Space::Coin").base<Item>().field("worth", &Coin::worth);
// Components and data assets defined with plain `reflect::define` load too, as long as their fields have
// types described here (numbers, texts, flags, vectors, colours, lists and references of them).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/resources/resources.h"
#include "engine/serial/any_value.h"
#include "engine/util/array.h"
#include "engine/util/errors.h"

namespace engine::serial {

using Json = nlohmann::json;

/// A content error inside a file, with the dotted path of the field ("items[2].quantity").
class FieldError : public ContentError {
public:
    FieldError(std::string file, std::string field, const std::string& message)
        : ContentError(file, (field.empty() ? std::string() : "field '" + field + "': ") + message),
          field_(std::move(field)) {}
    /// Empty for the file as a whole.
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

/// The state of reading one content file: where we are (for errors) and the references still to resolve.
class ReadContext {
public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    /// "tables[1].info[0].itemID" for the value being read.
    std::string fieldPath() const;
    /// Throws `FieldError` (a `ContentError`) naming the file and the current field.
    [[noreturn]] void fail(const std::string& message) const;

    /// Names the field (or "[i]" element) being read until the scope ends.
    class Scope {
    public:
        Scope(ReadContext& c, std::string part) : c_(c) { c_.path_.push_back(std::move(part)); }
        ~Scope() { c_.path_.pop_back(); }
        Scope(const Scope&) = delete;

    private:
        ReadContext& c_;
    };

    /// Another asset by resource path, loaded now; a path that names nothing fails (a dangling reference).
    Object* resolveAsset(const std::string& path);
    /// A reference to an object of this file ({"$ref": id}); `apply` runs once the whole file is built.
    void deferLocal(std::string id, std::function<void(Object*)> apply);
    /// Names an object of this file so that {"$ref": id} finds it.
    void declareLocal(const std::string& id, Object* object);
    /// Runs the deferred references; fails on an id that names nothing.
    void resolveLocals();

    /// Reads `json` into the value at `out`, whose C++ type is `type`.
    void readValue(std::type_index type, const Json& json, void* out);
    /// Fills the fields of an instance of `type` from the members of a JSON object; "$"-keys are skipped.
    void readFields(const reflect::Type& type, void* instance, const Json& object);

private:
    struct Pending {
        std::string id;
        std::string field;
        std::function<void(Object*)> apply;
    };
    std::string file_;
    std::vector<std::string> path_;
    std::unordered_map<std::string, Object*> locals_;
    std::vector<Pending> pending_;
};

/// Reads one value of a known C++ type.
struct Codec {
    std::string typeName;
    std::function<void(ReadContext&, const Json&, void*)> read;
    /// For "any value" fields: a default value of the type, to read into. Empty for abstract types.
    std::function<AnyValue()> makeAny;
};

void addCodec(std::type_index type, Codec codec);
/// Lets references name objects inside a file that the resource store does not hold by path ("atlas#sprite"):
/// a reference the store leaves unresolved goes to each resolver in turn, the first object found wins.
void addPartResolver(std::function<Object*(const std::string& path)> resolver);
/// Runs `check` on every record or component of exactly that type once its fields are read; it fails
/// through the context (naming the file and the field) when the values do not fit together.
void addCheck(std::type_index type, std::function<void(ReadContext&, const void*)> check);
/// Whether the type has a codec already (built in or described).
bool hasCodec(std::type_index type);
const Codec* findCodec(std::type_index type);
/// The codec of a registered type name, through the reflection registry.
const Codec* findCodec(std::string_view qualifiedName);

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsVector<Array<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
std::string typeNameOf() {
    if (const reflect::Type* t = reflect::Registry::of<T>()) return t->name();
    return typeid(T).name();
}

/// A JSON value's kind, for "expected X, got Y" messages.
std::string kindOf(const Json& j);
void readRecordOrObject(ReadContext& c, std::type_index type, const Json& j, void* out);
/// Map keys from JSON member names: texts as they are, numbers parsed.
template <class K>
K parseKey(ReadContext& c, const std::string& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (std::is_integral_v<K>) {
        K v{};
        auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
        if (ec != std::errc() || p != key.data() + key.size())
            c.fail("the key '" + key + "' is not a whole number");
        return v;
    } else if constexpr (std::is_enum_v<K>) {
        K v{};
        Json name = key;
        c.readValue(typeid(K), name, &v);
        return v;
    } else {
        static_assert(sizeof(K) == 0, "content dictionaries have text, number or enumeration keys");
    }
}
}  // namespace detail

template <class T>
void describe();

/// Names for the values of an enumeration; content may write either the name or the number.
template <class E>
void enumeration(std::vector<std::pair<std::string, E>> names);

namespace detail {
void registerEnumNames(std::type_index type, std::vector<std::pair<std::string, long long>> names);
const std::vector<std::pair<std::string, long long>>* enumNames(std::type_index type);
long long readEnumNumber(ReadContext& c, std::type_index type, const Json& j);
}  // namespace detail

/// The name registered for `value` with `enumeration`; its number as text when it has none.
template <class E>
std::string enumName(E value) {
    if (auto* names = detail::enumNames(typeid(E)))
        for (auto& [n, v] : *names)
            if (v == static_cast<long long>(value)) return n;
    return std::to_string(static_cast<long long>(value));
}

template <class E>
void enumeration(std::vector<std::pair<std::string, E>> names) {
    std::vector<std::pair<std::string, long long>> raw;
    for (auto& [n, v] : names) raw.emplace_back(n, static_cast<long long>(v));
    detail::registerEnumNames(typeid(E), std::move(raw));
    describe<E>();
}

template <class T>
void describe() {
    static bool done = [] {
        if (hasCodec(typeid(T))) return true;
        Codec codec;
        codec.typeName = detail::typeNameOf<T>();
        if constexpr (std::is_enum_v<T>) {
            codec.read = [](ReadContext& c, const Json& j, void* out) {
                *static_cast<T*>(out) = static_cast<T>(detail::readEnumNumber(c, typeid(T), j));
            };
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename T::value_type;
            describe<E>();
            codec.read = [](ReadContext& c, const Json& j, void* out) {
                auto& v = *static_cast<T*>(out);
                if (j.is_null()) {
                    v.clear();
                    return;
                }
                if (!j.is_array()) c.fail("expected a list, got " + detail::kindOf(j));
                v.clear();
                v.resize(j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    ReadContext::Scope s(c, "[" + std::to_string(i) + "]");
                    if constexpr (std::is_same_v<E, bool>) {
                        bool b = false;
                        c.readValue(typeid(bool), j[i], &b);
                        v[i] = b;
                    } else {
                        c.readValue(typeid(E), j[i], &v[i]);
                    }
                }
            };
        } else if constexpr (detail::IsMap<T>::value) {
            using K = typename T::key_type;
            using V = typename T::mapped_type;
            describe<V>();
            if constexpr (std::is_enum_v<K>) describe<K>();
            codec.read = [](ReadContext& c, const Json& j, void* out) {
                auto& m = *static_cast<T*>(out);
                m.clear();
                if (j.is_null()) return;
                if (!j.is_object()) c.fail("expected a dictionary (a JSON object), got " + detail::kindOf(j));
                for (auto it = j.begin(); it != j.end(); ++it) {
                    ReadContext::Scope s(c, "[" + it.key() + "]");
                    K key = detail::parseKey<K>(c, it.key());
                    auto [slot, fresh] = m.try_emplace(std::move(key));
                    c.readValue(typeid(V), it.value(), &slot->second);
                }
            };
        } else if constexpr (detail::IsOptional<T>::value) {
            using V = typename T::value_type;
            describe<V>();
            codec.read = [](ReadContext& c, const Json& j, void* out) {
                auto& o = *static_cast<T*>(out);
                if (j.is_null()) {
                    o.reset();
                    return;
                }
                o.emplace();
                c.readValue(typeid(V), j, &*o);
            };
        } else if constexpr (detail::IsShared<T>::value) {
            using V = typename T::element_type;
            codec.read = [](ReadContext& c, const Json& j, void* out) {
                auto& p = *static_cast<T*>(out);
                if (j.is_null()) {
                    p.reset();
                    return;
                }
                if (!j.is_object())
                    c.fail("expected a record (a JSON object) or null, got " + detail::kindOf(j));
                const reflect::Type* want = reflect::Registry::of<V>();
                const reflect::Type* type = want;
                if (auto t = j.find("$type"); t != j.end()) {
                    if (!t->is_string()) c.fail("\"$type\" must be a type name");
                    type = reflect::Registry::find(t->template get<std::string>());
                    if (!type) c.fail("unknown type '" + t->template get<std::string>() + "'");
                    if (!want || !type->isA(*want))
                        c.fail("type '" + type->name() + "' is not a " + detail::typeNameOf<V>());
                }
                if (!type) c.fail("type " + detail::typeNameOf<V>() + " is not registered");
                std::shared_ptr<void> made = type->makeShared();
                if (!made) c.fail("type '" + type->name() + "' cannot be made (it is abstract)");
                auto* view = static_cast<V*>(type->castTo(made.get(), *want));
                c.readFields(*type, made.get(), j);
                p = std::shared_ptr<V>(made, view);
            };
        } else if constexpr (detail::IsRef<T>::value) {
            using V = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<T>().get())>>;
            codec.read = [](ReadContext& c, const Json& j, void* out) {
                auto* ref = static_cast<T*>(out);
                if (j.is_null()) {
                    *ref = nullptr;
                    return;
                }
                if (j.is_string()) {
                    std::string path = j.template get<std::string>();
                    Object* o = c.resolveAsset(path);
                    V* v = viewAs<V>(o);
                    if (!v) c.fail("'" + path + "' is not a " + detail::typeNameOf<V>());
                    *ref = v;
                    return;
                }
                if (j.is_object() && j.contains("$ref") && j["$ref"].is_string()) {
                    std::string id = j["$ref"].template get<std::string>();
                    c.deferLocal(id, [ref, &c, id](Object* o) {
                        V* v = viewAs<V>(o);
                        if (!v) c.fail("\"" + id + "\" is not a " + detail::typeNameOf<V>());
                        *ref = v;
                    });
                    return;
                }
                c.fail("expected an asset path, {\"$ref\": id} or null, got " + detail::kindOf(j));
            };
        } else if constexpr (std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
                             !std::is_same_v<T, std::string> && !std::is_same_v<T, AnyValue>) {
            codec.read = [](ReadContext& c, const Json& j, void* out) {
                detail::readRecordOrObject(c, typeid(T), j, out);
            };
        } else {
            // Primitive types and AnyValue are described by the reader itself.
            return true;
        }
        if constexpr (std::is_default_constructible_v<T> && std::is_copy_constructible_v<T> &&
                      !std::is_abstract_v<T>)
            codec.makeAny = [] { return AnyValue(T{}); };
        addCodec(typeid(T), std::move(codec));
        return true;
    }();
    (void)done;
}

/// `reflect::define<T>` that also describes the value type of every field for the content reader.
template <class T>
class Define {
public:
    explicit Define(std::string qualifiedName) : builder_(reflect::define<T>(std::move(qualifiedName))) {
        if constexpr (!std::is_base_of_v<Object, T>) describe<T>();
    }
    template <class B>
    Define& base() {
        builder_.template base<B>();
        return *this;
    }
    /// Marks the type as a value type (see `reflect::TypeBuilder::valueType`).
    Define& valueType() {
        builder_.valueType();
        return *this;
    }
    /// See `reflect::TypeBuilder::refsWithin`.
    Define& refsWithin(std::string_view fieldName,
                       void (*forEachRef)(void* address, const std::function<void(RefBase&)>& fn)) {
        builder_.refsWithin(fieldName, forEachRef);
        return *this;
    }
    /// A field of `T` or of one of its (non-virtual) bases; `flags` as for `reflect::TypeBuilder::field`.
    template <class M, class C>
    requires std::is_base_of_v<C, T> Define& field(std::string name, M C::*member,
                                                   unsigned flags = reflect::NoFlags) {
        describe<M>();
        builder_.field(std::move(name), static_cast<M T::*>(member), flags);
        return *this;
    }
    template <class G, class S = std::nullptr_t>
    Define& property(std::string name, G getter, S setter = nullptr) {
        builder_.property(std::move(name), getter, setter);
        return *this;
    }
    template <class F>
    Define& method(std::string name, F fn) {
        builder_.method(std::move(name), fn);
        return *this;
    }

private:
    reflect::TypeBuilder<T> builder_;
};

template <class T>
Define<T> define(std::string qualifiedName) {
    return Define<T>(std::move(qualifiedName));
}

}  // namespace engine::serial
