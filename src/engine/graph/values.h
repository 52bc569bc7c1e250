// Values that blackboard variables, task parameters and ports carry: any C++ type, held in a std::any.
// Types authors can name in JSON are registered here with how their literals read, together with the
// conversions a graph applies when a value of one type meets a reader of another.
#pragma once
#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/object/object.h"

namespace engine::graph {

class Graph;

/// What reading a literal may need beyond the JSON itself.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// The graph a literal names: a resource path (text) or a graph written inline (object).
    virtual std::shared_ptr<Graph> graphAt(const nlohmann::json& literal) = 0;
};

/// A type authors can name: how its JSON literal reads and what its empty value is.
struct ValueType {
    std::string name;
    std::type_index type = typeid(void);
    /// Reads a literal; throws ContentError saying what is wrong (the caller adds where).
    std::function<std::any(const nlohmann::json&, ReadContext&)> read;
    std::function<std::any()> makeDefault;
    /// Equality of two values of this type; empty when the type has none.
    std::function<bool(const std::any&, const std::any&)> equals;
    /// True for the values that count as "no value" (null, absent).
    std::function<bool(const std::any&)> isNone;
};

/// The registry of named value types and of conversions between types.
class ValueTypes {
public:
    /// Registers `T` under `name`, its literals read by `read`.
    template <class T>
    static void add(std::string name, std::function<T(const nlohmann::json&)> read);
    /// As above, for literals that name graphs.
    template <class T>
    static void addWithContext(std::string name, std::function<T(const nlohmann::json&, ReadContext&)> read);
    /// An enumeration whose literals are the given names (or their numbers); converts to and from int.
    template <class E>
    static void addEnum(std::string name, std::initializer_list<std::pair<const char*, E>> names);
    static void add(ValueType type);

    static const ValueType* find(std::string_view name);
    static const ValueType* find(std::type_index type);
    /// The registered name of a type, else the compiler's (for messages).
    static std::string nameOf(std::type_index type);

    template <class From, class To>
    static void addConversion(std::function<To(const From&)> convert) {
        addConversion(typeid(From), typeid(To), [convert](const std::any& v) -> std::any {
            return std::any(convert(std::any_cast<const From&>(v)));
        });
    }
    static void addConversion(std::type_index from, std::type_index to,
                              std::function<std::any(const std::any&)> convert);
    /// `value` as a value of type `to`; empty when it does not convert. Numbers convert among each other.
    static std::any convert(const std::any& value, std::type_index to);
    static bool canConvert(std::type_index from, std::type_index to);
    /// Reads a literal of a registered type; throws ContentError when the type is unknown or the literal bad.
    static std::any read(std::type_index type, const nlohmann::json& literal, ReadContext& context);

private:
    static void addEnumTable(std::string name, std::type_index type,
                             std::vector<std::pair<std::string, int>> table,
                             std::function<std::any(int)> make, std::function<int(const std::any&)> number);
};

/// True when the value is empty, a null pointer, an absent object or another registered "no value".
bool isNoneAny(const std::any& value);

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

/// True when `value` counts as no value: null pointers, absent objects, an empty any.
template <class T>
bool isNone(const T& value) {
    if constexpr (std::is_pointer_v<T>) {
        if constexpr (std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>)
            return isAbsent(value);
        else
            return value == nullptr;
    } else if constexpr (detail::IsRef<T>::value || detail::IsShared<T>::value) {
        return !value;
    } else if constexpr (std::is_same_v<T, std::any>) {
        return isNoneAny(value);
    } else {
        return false;
    }
}

/// `value` read as T, converting when the types differ; none when it does not convert.
template <class T>
std::optional<T> valueAs(const std::any& value) {
    if constexpr (std::is_same_v<T, std::any>) {
        return value;
    } else {
        if (auto* p = std::any_cast<T>(&value)) return *p;
        if (!value.has_value()) return std::nullopt;
        std::any converted = ValueTypes::convert(value, typeid(T));
        if (auto* p = std::any_cast<T>(&converted)) return std::move(*p);
        return std::nullopt;
    }
}

/// A value as a number when it holds one (bool, an integer or a floating-point type).
std::optional<double> numberOf(const std::any& value);
/// Text stored the way code tends to pass it: a `const char*` becomes a std::string.
std::any normalised(std::any value);
/// Reads a JSON literal without a declared type: null, a bool, an int, a float or a text.
std::any naturalValue(const nlohmann::json& literal);

/// The one shared copy of a name (node ids, variable names): graphs keep a pointer instead of a string.
const std::string& internName(std::string_view name);

enum class CompareOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

namespace detail {
/// The number in `v` when it holds a float, an int, a bool or a double; comparing the type's identity
/// first keeps the common case free of name comparisons.
inline bool quickNumber(const std::any& v, double& out) {
    if (!v.has_value()) return false;
    const std::type_info* t = &v.type();
    if (t == &typeid(float)) {
        out = *std::any_cast<float>(&v);
    } else if (t == &typeid(int)) {
        out = *std::any_cast<int>(&v);
    } else if (t == &typeid(bool)) {
        out = *std::any_cast<bool>(&v) ? 1.0 : 0.0;
    } else if (t == &typeid(double)) {
        out = *std::any_cast<double>(&v);
    } else {
        return false;
    }
    return true;
}
bool compareSlow(const std::any& a, const std::any& b, CompareOp op);
}  // namespace detail

/// Numbers compare as numbers and texts as texts; other values only (in)equal, when their type knows how.
inline bool compareValues(const std::any& a, const std::any& b, CompareOp op) {
    double x, y;
    if (!detail::quickNumber(a, x) || !detail::quickNumber(b, y)) return detail::compareSlow(a, b, op);
    switch (op) {
        case CompareOp::Equal:
            return x == y;
        case CompareOp::NotEqual:
            return x != y;
        case CompareOp::Less:
            return x < y;
        case CompareOp::LessOrEqual:
            return x <= y;
        case CompareOp::Greater:
            return x > y;
        case CompareOp::GreaterOrEqual:
            return x >= y;
    }
    return false;
}

template <class T>
void ValueTypes::add(std::string name, std::function<T(const nlohmann::json&)> read) {
    addWithContext<T>(std::move(name), [read](const nlohmann::json& j, ReadContext&) { return read(j); });
}

template <class T>
void ValueTypes::addWithContext(std::string name,
                                std::function<T(const nlohmann::json&, ReadContext&)> read) {
    ValueType t;
    t.name = std::move(name);
    t.type = typeid(T);
    t.read = [read](const nlohmann::json& j, ReadContext& c) -> std::any { return std::any(read(j, c)); };
    t.makeDefault = []() -> std::any { return std::any(T{}); };
    if constexpr (std::equality_comparable<T>)
        t.equals = [](const std::any& a, const std::any& b) {
            return std::any_cast<const T&>(a) == std::any_cast<const T&>(b);
        };
    t.isNone = [](const std::any& v) { return isNone(std::any_cast<const T&>(v)); };
    add(std::move(t));
}

template <class E>
void ValueTypes::addEnum(std::string name, std::initializer_list<std::pair<const char*, E>> names) {
    std::vector<std::pair<std::string, int>> table;
    for (auto& [n, v] : names) table.emplace_back(n, static_cast<int>(v));
    addEnumTable(
        std::move(name), typeid(E), std::move(table), [](int i) { return std::any(static_cast<E>(i)); },
        [](const std::any& a) { return static_cast<int>(std::any_cast<E>(a)); });
}

}  // namespace engine::graph
