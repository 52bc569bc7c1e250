/*
 * Keeps process-wide tables of value types and conversions, and uses them to turn the contents of
 * one std::any into another type. Lookups run ensureBuiltins before they consult the tables, while
 * the registering calls write straight into them. Numbers convert by way of double and
 * enumerations by way of int, so neither needs a registered conversion for every pair of types.
 * isNumberType, numberAs and numberOf work from the same list of number types and have to change
 * together.
 */
#include "engine/graph/values.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/graph/builtins.h"
#include "engine/util/errors.h"

namespace engine::graph {
namespace {

// The standard library has no hash for pairs. The factor 31 makes the result depend on direction,
// since {int, E} and {E, int} are separate conversions.
struct PairHash {
    std::size_t operator()(const std::pair<std::type_index, std::type_index>& p) const {
        return p.first.hash_code() * 31 + p.second.hash_code();
    }
};

// byType points at entries inside byName. That holds because a std::map leaves its nodes in place
// while it grows; erasing an entry from byName would leave byType dangling.
struct Tables {
    // The transparent std::less<> lets find search with a string_view without building a
    // std::string.
    std::map<std::string, ValueType, std::less<>> byName;
    std::unordered_map<std::type_index, const ValueType*> byType;
    std::unordered_map<std::pair<std::type_index, std::type_index>, std::function<std::any(const std::any&)>,
                       PairHash>
        conversions;
};

Tables& tables() {
    // Built on the first call, so types can be registered from static initialisers of other source
    // files in whatever order these run.
    static Tables t;
    return t;
}

template <class T>
bool holds(const std::any& v) {
    return v.type() == typeid(T);
}

// convert dereferences the result of numberOf unchecked for the types listed here, so a type added
// here needs its case in numberOf, and one in numberAs to be a target. Plain char is a type of its
// own and does not count as a number.
bool isNumberType(std::type_index t) {
    return t == typeid(bool) || t == typeid(int) || t == typeid(unsigned) || t == typeid(long) ||
           t == typeid(unsigned long) || t == typeid(long long) || t == typeid(unsigned long long) ||
           t == typeid(short) || t == typeid(float) || t == typeid(double) || t == typeid(std::int8_t) ||
           t == typeid(std::uint8_t) || t == typeid(std::uint16_t);
}

// Integer targets drop the fraction (2.9 gives 2, -2.9 gives -2), while bool asks for non-zero, so
// 0.5 gives true. A type outside the list gives an empty any, which callers read as "does not
// convert".
std::any numberAs(double d, std::type_index to) {
    if (to == typeid(bool)) return d != 0;
    if (to == typeid(int)) return static_cast<int>(d);
    if (to == typeid(unsigned)) return static_cast<unsigned>(d);
    if (to == typeid(long)) return static_cast<long>(d);
    if (to == typeid(unsigned long)) return static_cast<unsigned long>(d);
    if (to == typeid(long long)) return static_cast<long long>(d);
    if (to == typeid(unsigned long long)) return static_cast<unsigned long long>(d);
    if (to == typeid(short)) return static_cast<short>(d);
    if (to == typeid(float)) return static_cast<float>(d);
    if (to == typeid(double)) return d;
    if (to == typeid(std::int8_t)) return static_cast<std::int8_t>(d);
    if (to == typeid(std::uint8_t)) return static_cast<std::uint8_t>(d);
    if (to == typeid(std::uint16_t)) return static_cast<std::uint16_t>(d);
    return {};
}

std::string numberText(double d) {
    char buf[32];
    // Nine significant digits tell any two floats apart, and %g drops trailing zeros: 3.0 gives
    // "3", 0.5 gives "0.5", and 0.1f widened to double gives "0.100000001".
    std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}

}  // namespace

void ValueTypes::add(ValueType type) {
    auto& t = tables();
    const std::type_index cpp = type.type;
    auto it = t.byName.find(type.name);
    // The same name with the same C++ type replaces the entry in place, so pointers handed out by
    // find stay valid and see the new functions.
    if (it != t.byName.end()) {
        if (it->second.type != cpp) throw std::logic_error("value type name registered twice: " + type.name);
        it->second = std::move(type);
        return;
    }
    // The key needs its own copy, because the whole struct, name included, is moved into the map
    // by the same call.
    std::string name = type.name;
    auto [pos, inserted] = t.byName.emplace(std::move(name), std::move(type));
    (void)inserted;
    t.byType.emplace(cpp, &pos->second);  // the first name of a type stays its name
}

const ValueType* ValueTypes::find(std::string_view name) {
    ensureBuiltins();
    auto& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : &it->second;
}

const ValueType* ValueTypes::find(std::type_index type) {
    ensureBuiltins();
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

std::string ValueTypes::nameOf(std::type_index type) {
    if (const ValueType* t = find(type)) return t->name;
    return type.name();
}

void ValueTypes::addConversion(std::type_index from, std::type_index to,
                               std::function<std::any(const std::any&)> convert) {
    tables().conversions[{from, to}] = std::move(convert);
}

// Tries the cheapest and most specific way first: same type, a registered conversion for the exact
// pair, then the built-in number rules. A registered conversion therefore overrides the built-in
// one, such as a custom int to text.
std::any ValueTypes::convert(const std::any& value, std::type_index to) {
    if (!value.has_value()) return {};
    const std::type_index from = value.type();
    if (from == to) return value;
    if (to == typeid(std::any)) return value;
    ensureBuiltins();
    auto& t = tables();
    if (auto it = t.conversions.find({from, to}); it != t.conversions.end()) return it->second(value);
    if (isNumberType(from)) {
        double d = *numberOf(value);
        if (isNumberType(to)) return numberAs(d, to);
        if (to == typeid(std::string))
            return from == typeid(bool) ? std::string(d ? "true" : "false") : numberText(d);
        // An enumeration takes its number.
        if (auto it = t.conversions.find({typeid(int), to}); it != t.conversions.end())
            return it->second(std::any(static_cast<int>(d)));
    }
    // The reverse detour: an enumeration holding 2 becomes int 2 and then, for a float target,
    // 2.0f. A conversion registered to int must really return an int, or the any_cast throws.
    if (isNumberType(to)) {
        if (auto it = t.conversions.find({from, typeid(int)}); it != t.conversions.end())
            return numberAs(std::any_cast<int>(it->second(value)), to);
    }
    return {};
}

// Answers from the types alone and mirrors the branches of convert, so a new rule belongs in both.
// std::any passes on either side because its content is known only at run time; convert can still
// come back empty then.
bool ValueTypes::canConvert(std::type_index from, std::type_index to) {
    if (from == to || from == typeid(std::any) || to == typeid(std::any)) return true;
    if (isNumberType(from) && (isNumberType(to) || to == typeid(std::string))) return true;
    ensureBuiltins();
    auto& t = tables();
    if (t.conversions.count({from, to})) return true;
    if (isNumberType(from) && t.conversions.count({typeid(int), to})) return true;
    if (isNumberType(to) && t.conversions.count({from, typeid(int)})) return true;
    return false;
}

std::any ValueTypes::read(std::type_index type, const nlohmann::json& literal, ReadContext& context) {
    if (type == typeid(std::any)) return naturalValue(literal);
    const ValueType* t = find(type);
    if (!t) throw ContentError(std::string("no literal can be written for values of type ") + type.name());
    return t->read(literal, context);
}

// The lambdas own copies of the table and functions, since they outlive this call inside the
// registry. A literal must match an entry exactly, by number or by case-sensitive name.
void ValueTypes::addEnumTable(std::string name, std::type_index type,
                              std::vector<std::pair<std::string, int>> table,
                              std::function<std::any(int)> make, std::function<int(const std::any&)> number) {
    ValueType t;
    t.name = name;
    t.type = type;
    t.read = [table, make, name](const nlohmann::json& j, ReadContext&) -> std::any {
        if (j.is_number_integer()) {
            int n = j.get<int>();
            for (auto& [k, v] : table)
                if (v == n) return make(n);
        } else if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            for (auto& [k, v] : table)
                if (k == s) return make(v);
        }
        std::string names;
        for (auto& [k, v] : table) names += (names.empty() ? "" : ", ") + k;
        throw ContentError(name + " must be one of " + names + ", not " + j.dump());
    };
    // The first listed entry is the default, even when its number is not 0.
    int first = table.empty() ? 0 : table.front().second;
    t.makeDefault = [make, first] { return make(first); };
    t.equals = [number](const std::any& a, const std::any& b) { return number(a) == number(b); };
    // An enumerator numbered 0 is a real value, so no enumeration value counts as absent.
    t.isNone = [](const std::any&) { return false; };
    add(std::move(t));
    addConversion(type, typeid(int), [number](const std::any& v) { return std::any(number(v)); });
    addConversion(typeid(int), type, [make](const std::any& v) { return make(std::any_cast<int>(v)); });
}

// Entries are never erased and an unordered_set keeps its elements in place when it rehashes, so
// the reference lasts until the program shuts down. Equal names yield the same address.
const std::string& internName(std::string_view name) {
    static std::unordered_set<std::string> names;
    return *names.emplace(name).first;
}

bool isNoneAny(const std::any& value) {
    if (!value.has_value()) return true;
    // A type that is not registered, or has no isNone, counts as holding a value.
    if (const ValueType* t = ValueTypes::find(value.type()); t && t->isNone) return t->isNone(value);
    return false;
}

std::optional<double> numberOf(const std::any& v) {
    if (!v.has_value()) return std::nullopt;
    // Identity first: comparing type names is what makes a failed cast slow.
    const std::type_info& t = v.type();
    if (&t == &typeid(float)) return *std::any_cast<float>(&v);
    if (&t == &typeid(int)) return *std::any_cast<int>(&v);
    if (&t == &typeid(double)) return *std::any_cast<double>(&v);
    if (&t == &typeid(bool)) return *std::any_cast<bool>(&v) ? 1.0 : 0.0;
    // Texts leave here, ahead of the long chain of casts below.
    if (&t == &typeid(std::string)) return std::nullopt;
    // The four common types are tried again by any_cast, because one type can have several
    // type_info objects when shared libraries are involved, and then the address tests above miss.
    if (auto* p = std::any_cast<float>(&v)) return *p;
    if (auto* p = std::any_cast<int>(&v)) return *p;
    if (auto* p = std::any_cast<double>(&v)) return *p;
    if (auto* p = std::any_cast<bool>(&v)) return *p ? 1.0 : 0.0;
    if (auto* p = std::any_cast<unsigned>(&v)) return *p;
    if (auto* p = std::any_cast<long>(&v)) return static_cast<double>(*p);
    if (auto* p = std::any_cast<unsigned long>(&v)) return static_cast<double>(*p);
    if (auto* p = std::any_cast<long long>(&v)) return static_cast<double>(*p);
    if (auto* p = std::any_cast<unsigned long long>(&v)) return static_cast<double>(*p);
    if (auto* p = std::any_cast<short>(&v)) return *p;
    if (auto* p = std::any_cast<std::int8_t>(&v)) return *p;
    if (auto* p = std::any_cast<std::uint8_t>(&v)) return *p;
    if (auto* p = std::any_cast<std::uint16_t>(&v)) return *p;
    return std::nullopt;
}

std::any normalised(std::any value) {
    // A null pointer becomes an empty text, as building a std::string from null is not allowed.
    if (auto* p = std::any_cast<const char*>(&value)) return std::string(*p ? *p : "");
    if (auto* p = std::any_cast<char*>(&value)) return std::string(*p ? *p : "");
    return value;
}

std::any naturalValue(const nlohmann::json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    // Must precede is_number, which is true for integers too: 3 reads as an int and 3.0 as a
    // float.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    throw ContentError("a value without a declared type must be null, a bool, a number or a text, not " +
                       j.dump());
}

// Takes the pairs that compareValues cannot settle as two quick numbers. It looks for an order
// first, by number or by text, and falls back to plain equality.
bool detail::compareSlow(const std::any& a, const std::any& b, CompareOp op) {
    int order = 0;  // -1, 0 or 1 once known
    bool ordered = false;
    auto na = numberOf(a), nb = numberOf(b);
    if (na && nb) {
        order = *na < *nb ? -1 : (*na > *nb ? 1 : 0);
        ordered = true;
    } else if (holds<std::string>(a) && holds<std::string>(b)) {
        int c = std::any_cast<const std::string&>(a).compare(std::any_cast<const std::string&>(b));
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
        ordered = true;
    }
    if (!ordered) {
        bool equal;
        // With an empty side, the two are equal when both count as no value, so an empty any
        // equals a null pointer whose type is registered with isNone.
        if (!a.has_value() || !b.has_value()) {
            equal = isNoneAny(a) && isNoneAny(b);
        } else if (a.type() == b.type()) {
            const ValueType* t = ValueTypes::find(a.type());
            equal = t && t->equals && t->equals(a, b);
        } else {
            // The left side sets the type: with an enumeration in a and int 2 in b, b becomes the
            // enumerator numbered 2 before the type's own equality runs.
            std::any c = ValueTypes::convert(b, a.type());
            const ValueType* t = ValueTypes::find(a.type());
            equal = c.has_value() && t && t->equals && t->equals(a, c);
        }
        // Values without a usable equality count as different, so NotEqual holds for them, and the
        // four ordering operators are false for everything that reaches this point.
        if (op == CompareOp::Equal) return equal;
        if (op == CompareOp::NotEqual) return !equal;
        return false;
    }
    switch (op) {
        case CompareOp::Equal:
            return order == 0;
        case CompareOp::NotEqual:
            return order != 0;
        case CompareOp::Less:
            return order < 0;
        case CompareOp::LessOrEqual:
            return order <= 0;
        case CompareOp::Greater:
            return order > 0;
        case CompareOp::GreaterOrEqual:
            return order >= 0;
    }
    return false;
}

}  // namespace engine::graph
