// What the formatter's writer and reader share: names of primitive shapes, lookups of registered types,
// field plans, and the scratch tables one call fills and the next reuses.
#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/serial/formatter.h"

namespace engine::serial_detail {

using reflect::Field;
using reflect::Shape;
using reflect::ShapeKind;
using reflect::Type;

inline NrbfPrimitive primitiveOf(ShapeKind k) {
    switch (k) {
        case ShapeKind::Bool:
            return NrbfPrimitive::Boolean;
        case ShapeKind::Int8:
            return NrbfPrimitive::SByte;
        case ShapeKind::UInt8:
            return NrbfPrimitive::Byte;
        case ShapeKind::Int16:
            return NrbfPrimitive::Int16;
        case ShapeKind::UInt16:
            return NrbfPrimitive::UInt16;
        case ShapeKind::Int32:
            return NrbfPrimitive::Int32;
        case ShapeKind::UInt32:
            return NrbfPrimitive::UInt32;
        case ShapeKind::Int64:
            return NrbfPrimitive::Int64;
        case ShapeKind::UInt64:
            return NrbfPrimitive::UInt64;
        case ShapeKind::Float:
            return NrbfPrimitive::Single;
        case ShapeKind::Double:
            return NrbfPrimitive::Double;
        case ShapeKind::DateTime:
            return NrbfPrimitive::DateTime;
        default:
            return NrbfPrimitive::None;
    }
}

inline const char* systemName(ShapeKind k) {
    switch (k) {
        case ShapeKind::Bool:
            return "System.Boolean";
        case ShapeKind::Int8:
            return "System.SByte";
        case ShapeKind::UInt8:
            return "System.Byte";
        case ShapeKind::Int16:
            return "System.Int16";
        case ShapeKind::UInt16:
            return "System.UInt16";
        case ShapeKind::Int32:
            return "System.Int32";
        case ShapeKind::UInt32:
            return "System.UInt32";
        case ShapeKind::Int64:
            return "System.Int64";
        case ShapeKind::UInt64:
            return "System.UInt64";
        case ShapeKind::Float:
            return "System.Single";
        case ShapeKind::Double:
            return "System.Double";
        case ShapeKind::String:
        case ShapeKind::OptionalString:
            return "System.String";
        case ShapeKind::DateTime:
            return "System.DateTime";
        default:
            return nullptr;
    }
}

inline bool isText(ShapeKind k) {
    return k == ShapeKind::String || k == ShapeKind::OptionalString;
}
inline bool isInteger(ShapeKind k) {
    return k >= ShapeKind::Int8 && k <= ShapeKind::UInt64;
}

// Prime bucket counts of the platform's hash tables: a dictionary of n entries reports the first one >= n.
inline std::int32_t hashSizeFor(std::size_t n) {
    static constexpr std::int32_t primes[] = {
        3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    if (n == 0) return 0;
    for (auto p : primes)
        if (static_cast<std::size_t>(p) >= n) return p;
    for (std::size_t c = n | 1;; c += 2) {
        bool prime = true;
        for (std::size_t d = 3; d * d <= c; d += 2)
            if (c % d == 0) {
                prime = false;
                break;
            }
        if (prime) return static_cast<std::int32_t>(std::min<std::size_t>(c, INT32_MAX));
    }
}

// The registration of a shape's declared type, looked up once.
inline const Type* declaredType(const Shape& s) {
    if (!s.registered) s.registered = reflect::Registry::find(s.type);
    return static_cast<const Type*>(s.registered);
}

// The registration of a run-time type seen through `s`; the last one is kept, as fields mostly hold one.
inline const Type* exactType(const Shape& s, std::type_index exact) {
    if (s.lastExactRegistered && s.lastExactType == exact)
        return static_cast<const Type*>(s.lastExactRegistered);
    const Type* t = reflect::Registry::find(exact);
    if (t) {
        s.lastExactType = exact;
        s.lastExactRegistered = t;
    }
    return t;
}

inline std::string typeLabel(std::type_index t) {
    if (const Type* r = reflect::Registry::find(t)) return r->name();
    return t.name();
}

// The fields a type is written with: its own first, then those of each base, skipping unsaved ones.
inline const std::vector<const Field*>& fieldPlan(const Type& type) {
    struct Plan {
        std::size_t fieldCount = 0;
        std::vector<const Field*> fields;
    };
    static std::unordered_map<const Type*, Plan> plans;
    std::size_t total = 0;
    for (const Type* t = &type; t; t = t->base()) total += t->ownFields().size();
    Plan& plan = plans[&type];
    if (plan.fieldCount != total || (total && plan.fields.empty())) {
        plan.fields.clear();
        for (const Type* t = &type; t; t = t->base())
            for (auto& f : t->ownFields()) {
                if (f.flags & reflect::NotSerialized) continue;
                if (!f.shape || f.shape->kind == ShapeKind::Unsupported)
                    throw FormatError("field " + f.name + " of " + type.name() + " cannot be serialised");
                plan.fields.push_back(&f);
            }
        plan.fieldCount = total;
    }
    return plan.fields;
}

// A hash map from small keys to small values whose clearing is a counter bump, so that scratch tables
// keep their memory from one call to the next.
template <class K, class V, class Hash>
class StampedMap {
public:
    void reset() {
        count_ = 0;
        if (++stamp_ == 0) {
            for (auto& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
    }
    V* find(const K& k) {
        if (slots_.empty()) return nullptr;
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash{}(k)&mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) return nullptr;
            if (s.key == k) return &s.value;
        }
    }
    /// The value under `k`, inserting `v` when there is none; `second` tells whether it was inserted.
    std::pair<V*, bool> tryEmplace(const K& k, V v) {
        if (V* found = find(k)) return {found, false};
        if ((count_ + 1) * 2 > slots_.size()) grow();
        std::size_t mask = slots_.size() - 1;
        std::size_t i = Hash{}(k)&mask;
        while (slots_[i].stamp == stamp_) i = (i + 1) & mask;
        slots_[i] = {k, std::move(v), stamp_};
        ++count_;
        return {&slots_[i].value, true};
    }

private:
    struct Slot {
        K key{};
        V value{};
        std::uint32_t stamp = 0;
    };
    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        std::uint32_t live = stamp_;
        stamp_ = 1;
        count_ = 0;
        std::size_t mask = slots_.size() - 1;
        for (auto& s : old) {
            if (s.stamp != live) continue;
            std::size_t i = Hash{}(s.key) & mask;
            while (slots_[i].stamp == stamp_) i = (i + 1) & mask;
            slots_[i] = {s.key, std::move(s.value), stamp_};
            ++count_;
        }
    }
    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 1;
    std::size_t count_ = 0;
};

struct PointerHash {
    std::size_t operator()(const void* p) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 3) * 0x9E3779B97F4A7C15ull >>
                                        16);
    }
};
struct RoleKey {
    const void* key = nullptr;
    int role = 0;
    bool operator==(const RoleKey&) const = default;
};
struct RoleHash {
    std::size_t operator()(const RoleKey& k) const {
        return PointerHash{}(k.key) ^ static_cast<std::size_t>(k.role) * 31;
    }
};

// Something the writer has handed an id and will write when its turn comes, in the order the platform's
// formatter does: first reached, first written.
struct Pending {
    enum Kind : std::uint8_t { Object, List, Items, Map, Comparer, Pairs } kind;
    std::int32_t id;
    const Shape* shape;
    const void* address;
    const Type* type;
    std::shared_ptr<void> owner;
    engine::Object* object;
};

// How the members of one class in a stream map onto the fields of the type it is read as.
struct MemberPlan {
    const Type* type = nullptr;
    std::vector<const Field*> fields;
    /// The type's other fields, which the stream does not fill.
    std::vector<const Field*> rest;
};

// Where a container class keeps its parts, found once per class.
struct Layout {
    const Shape* checked = nullptr;  // the shape whose name the class was checked against
    int parts[2] = {-1, -1};         // list: _items, _size; dictionary: KeyValuePairs; pair: key, value
};

// What formatters learn about the registered types, kept for the whole process (main thread only), so that
// every formatter, the fresh one each save builds included, maps the same classes without building names
// or matching member names again.
struct FormatterMemory {
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // How the members of a class, as a stream last listed them, map onto a type's fields.
    struct KnownPlan {
        std::vector<std::string> memberNames;
        const std::vector<const Field*>* fieldsOf = nullptr;
        std::size_t fieldCount = 0;
        std::vector<const Field*> fields;
        std::vector<const Field*> rest;
    };
    // Reading: registered types by class name, and member plans by type.
    std::unordered_map<std::string, const Type*, NameHash, std::equal_to<>> typesByName;
    std::unordered_map<const Type*, KnownPlan> knownPlans;
    // Writing: class metadata by (thing, role) with what tells a stale build (see GraphWriter::classFor),
    // by library, whose name generic names spell out.
    using BuiltClasses = std::unordered_map<RoleKey, std::pair<std::size_t, NrbfClassInfo>, RoleHash>;
    std::unordered_map<std::string, BuiltClasses> builtClasses;

    static FormatterMemory& get() {
        static FormatterMemory memory;
        return memory;
    }
};

}  // namespace engine::serial_detail

namespace engine {

// Tables that one call fills and the next reuses, so steady-state writing and reading allocate little.
struct BinaryFormatter::Scratch {
    using Type = reflect::Type;
    using Pending = serial_detail::Pending;
    using MemberPlan = serial_detail::MemberPlan;
    using Layout = serial_detail::Layout;
    template <class K, class V, class H>
    using StampedMap = serial_detail::StampedMap<K, V, H>;
    using PointerHash = serial_detail::PointerHash;
    using RoleKey = serial_detail::RoleKey;
    using RoleHash = serial_detail::RoleHash;

    NrbfDocument doc;
    std::vector<Pending> pending;
    StampedMap<const void*, std::int32_t, PointerHash> identity;
    StampedMap<RoleKey, std::uint32_t, RoleHash> classes;
    StampedMap<const void*, std::uint32_t, PointerHash> itemTypes;
    StampedMap<const void*, std::int32_t, PointerHash> comparers;
    // The selector's answers for this call (a selector may change between calls).
    StampedMap<const void*, SerializationSurrogate*, PointerHash> surrogates;
    // The classes of the last write, whose storage the next write fills again.
    std::vector<NrbfClassInfo> spareClasses;

    std::vector<SerialObject> handles;
    std::vector<std::uint8_t> made;
    std::vector<const Type*> types;
    std::vector<MemberPlan> plans;
    std::vector<Layout> layouts;
    std::vector<std::size_t> fill;

    // The selector's surrogate for `t`, remembered for the call.
    SerializationSurrogate* surrogateFor(const SurrogateSelector* selector, const Type& t) {
        if (!selector) return nullptr;
        if (SerializationSurrogate** known = surrogates.find(&t)) return *known;
        SerializationSurrogate* s = selector->getSurrogate(t.cppType());
        surrogates.tryEmplace(&t, s);
        return s;
    }
};

}  // namespace engine
