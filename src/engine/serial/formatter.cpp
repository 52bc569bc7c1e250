#include "engine/serial/formatter.h"

#include <bit>
#include <climits>
#include <cstring>
#include <map>

#include "engine/util/vector.h"

namespace engine {

using reflect::Field;
using reflect::Shape;
using reflect::ShapeKind;
using reflect::Type;

namespace {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    reflect::define<Vector2>("engine::Vector2").valueType().field("x", &Vector2::x).field("y", &Vector2::y);
    reflect::define<Vector3>("engine::Vector3")
        .valueType()
        .field("x", &Vector3::x)
        .field("y", &Vector3::y)
        .field("z", &Vector3::z);
    reflect::define<SceneObject>("engine::SceneObject");
}

NrbfPrimitive primitiveOf(ShapeKind k) {
    switch (k) {
        case ShapeKind::Bool: return NrbfPrimitive::Boolean;
        case ShapeKind::Int8: return NrbfPrimitive::SByte;
        case ShapeKind::UInt8: return NrbfPrimitive::Byte;
        case ShapeKind::Int16: return NrbfPrimitive::Int16;
        case ShapeKind::UInt16: return NrbfPrimitive::UInt16;
        case ShapeKind::Int32: return NrbfPrimitive::Int32;
        case ShapeKind::UInt32: return NrbfPrimitive::UInt32;
        case ShapeKind::Int64: return NrbfPrimitive::Int64;
        case ShapeKind::UInt64: return NrbfPrimitive::UInt64;
        case ShapeKind::Float: return NrbfPrimitive::Single;
        case ShapeKind::Double: return NrbfPrimitive::Double;
        case ShapeKind::DateTime: return NrbfPrimitive::DateTime;
        default: return NrbfPrimitive::None;
    }
}

const char* systemName(ShapeKind k) {
    switch (k) {
        case ShapeKind::Bool: return "System.Boolean";
        case ShapeKind::Int8: return "System.SByte";
        case ShapeKind::UInt8: return "System.Byte";
        case ShapeKind::Int16: return "System.Int16";
        case ShapeKind::UInt16: return "System.UInt16";
        case ShapeKind::Int32: return "System.Int32";
        case ShapeKind::UInt32: return "System.UInt32";
        case ShapeKind::Int64: return "System.Int64";
        case ShapeKind::UInt64: return "System.UInt64";
        case ShapeKind::Float: return "System.Single";
        case ShapeKind::Double: return "System.Double";
        case ShapeKind::String:
        case ShapeKind::OptionalString: return "System.String";
        case ShapeKind::DateTime: return "System.DateTime";
        default: return nullptr;
    }
}

bool isText(ShapeKind k) { return k == ShapeKind::String || k == ShapeKind::OptionalString; }
bool isInteger(ShapeKind k) { return k >= ShapeKind::Int8 && k <= ShapeKind::UInt64; }

// Prime bucket counts of the platform's hash tables: a dictionary of n entries reports the first one >= n.
std::int32_t hashSizeFor(std::size_t n) {
    static constexpr std::int32_t primes[] = {
        3,      7,      11,     17,     23,     29,     37,      47,      59,      71,      89,      107,
        131,    163,    197,    239,    293,    353,    431,     521,     631,     761,     919,     1103,
        1327,   1597,   1931,   2333,   2801,   3371,   4049,    4861,    5839,    7013,    8419,    10103,
        12143,  14591,  17519,  21023,  25229,  30293,  36353,   43627,   52361,   62851,   75431,   90523,
        108631, 130363, 156437, 187751, 225307, 270371, 324449,  389357,  467237,  560689,  672827,  807403,
        968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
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
const Type* declaredType(const Shape& s) {
    if (!s.registered) s.registered = reflect::Registry::find(s.type);
    return static_cast<const Type*>(s.registered);
}

// The registration of a run-time type seen through `s`; the last one is kept, as fields mostly hold one.
const Type* exactType(const Shape& s, std::type_index exact) {
    if (s.lastExactRegistered && s.lastExactType == exact) return static_cast<const Type*>(s.lastExactRegistered);
    const Type* t = reflect::Registry::find(exact);
    if (t) {
        s.lastExactType = exact;
        s.lastExactRegistered = t;
    }
    return t;
}

std::string typeLabel(std::type_index t) {
    if (const Type* r = reflect::Registry::find(t)) return r->name();
    return t.name();
}

// The fields a type is written with: its own first, then those of each base, skipping unsaved ones.
const std::vector<const Field*>& fieldPlan(const Type& type) {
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

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Surrogate plumbing

SerialObject SerialObject::ofObject(Object* o) {
    SerialObject s;
    if (isAbsent(o)) return s;
    s.type = reflect::Registry::find(typeid(*o));
    if (!s.type) return {};
    s.address = s.type->fromObject(o);
    s.object = o;
    return s;
}

SerializationInfo::Entry& SerializationInfo::add(std::string_view name) {
    if (size_ == entries_.size()) entries_.emplace_back();
    Entry& e = entries_[size_++];
    e.name.assign(name);
    e.value = NrbfValue::null();
    e.text.clear();
    e.isString = false;
    return e;
}

void SerializationInfo::addValue(std::string_view name, bool v) { add(name).value = NrbfValue::boolean(v); }
void SerializationInfo::addValue(std::string_view name, std::int32_t v) { add(name).value = NrbfValue::int32(v); }
void SerializationInfo::addValue(std::string_view name, std::int64_t v) { add(name).value = NrbfValue::int64(v); }
void SerializationInfo::addValue(std::string_view name, float v) { add(name).value = NrbfValue::single(v); }
void SerializationInfo::addValue(std::string_view name, double v) { add(name).value = NrbfValue::real(v); }
void SerializationInfo::addValue(std::string_view name, DateTime v) {
    add(name).value = NrbfValue::primitive(
        NrbfPrimitive::DateTime,
        (static_cast<std::uint64_t>(v.ticks) & ((std::uint64_t{1} << 62) - 1)) |
            (std::uint64_t{static_cast<std::uint8_t>(v.kind)} << 62));
}
void SerializationInfo::addValue(std::string_view name, std::string_view v) {
    Entry& e = add(name);
    e.isString = true;
    e.text.assign(v);
}

bool SerializationInfo::has(std::string_view name) const {
    for (std::size_t i = 0; i < size_; ++i)
        if (entries_[i].name == name) return true;
    return false;
}

const SerializationInfo::Entry& SerializationInfo::entry(std::string_view name, NrbfPrimitive type) const {
    for (std::size_t i = 0; i < size_; ++i) {
        const Entry& e = entries_[i];
        if (e.name != name) continue;
        bool fits = type == NrbfPrimitive::String ? e.isString || e.value.isNull()
                                                  : !e.isString && e.value.kind == NrbfValue::Kind::Primitive &&
                                                        e.value.type == type;
        if (!fits) throw FormatError(className_ + ": member '" + std::string(name) + "' is of another type");
        return e;
    }
    throw FormatError(className_ + ": member '" + std::string(name) + "' is missing");
}

bool SerializationInfo::getBoolean(std::string_view n) const { return entry(n, NrbfPrimitive::Boolean).value.bits != 0; }
std::int32_t SerializationInfo::getInt32(std::string_view n) const {
    return static_cast<std::int32_t>(entry(n, NrbfPrimitive::Int32).value.asInt64());
}
std::int64_t SerializationInfo::getInt64(std::string_view n) const { return entry(n, NrbfPrimitive::Int64).value.asInt64(); }
float SerializationInfo::getSingle(std::string_view n) const { return entry(n, NrbfPrimitive::Single).value.asSingle(); }
double SerializationInfo::getDouble(std::string_view n) const { return entry(n, NrbfPrimitive::Double).value.asDouble(); }
DateTime SerializationInfo::getDateTime(std::string_view n) const {
    std::uint64_t bits = entry(n, NrbfPrimitive::DateTime).value.bits;
    return {static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 62) - 1)),
            static_cast<DateTimeKind>(std::min<std::uint64_t>(bits >> 62, 2))};
}
std::string SerializationInfo::getString(std::string_view n) const { return entry(n, NrbfPrimitive::String).text; }

void SerializationInfo::clear() {
    size_ = 0;
    className_.clear();
}

void SurrogateSelector::addSurrogate(std::type_index type, std::shared_ptr<SerializationSurrogate> surrogate) {
    for (auto& e : entries_)
        if (e.first == type) {
            e.second = std::move(surrogate);
            return;
        }
    entries_.emplace_back(type, std::move(surrogate));
}

void SurrogateSelector::removeSurrogate(std::type_index type) {
    std::erase_if(entries_, [&](auto& e) { return e.first == type; });
}

SerializationSurrogate* SurrogateSelector::getSurrogate(std::type_index type) const {
    for (auto& e : entries_)
        if (e.first == type) return e.second.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Names

std::string BinaryFormatter::streamName(const Type& t) {
    std::string out;
    const std::string& n = t.name();
    out.reserve(n.size());
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (n[i] == ':' && i + 1 < n.size() && n[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += n[i];
        }
    }
    return out;
}

const BinaryFormatter::ShapeName& BinaryFormatter::nameOf(const Shape& s) {
    if (auto it = names_.find(&s); it != names_.end()) return it->second;
    auto argument = [this](const Shape& a) {
        const ShapeName& n = nameOf(a);
        return "[" + n.qualified + ", " + (n.system ? std::string(NrbfCoreLibrary) : libraryName) + "]";
    };
    ShapeName n;
    switch (s.kind) {
        case ShapeKind::Enum:
        case ShapeKind::Value:
        case ShapeKind::Shared:
        case ShapeKind::Handle: {
            const Type* t = declaredType(s);
            if (!t) throw FormatError("type " + typeLabel(s.type) + " is not registered");
            n.qualified = streamName(*t);
            break;
        }
        case ShapeKind::List:
            n.qualified = "System.Collections.Generic.List`1[" + argument(*s.element) + "]";
            n.system = true;
            break;
        case ShapeKind::Array:
            if (s.element->kind == ShapeKind::Array) throw FormatError("arrays of arrays are not supported");
            n.qualified = nameOf(*s.element).qualified + "[]";
            n.system = nameOf(*s.element).system;
            break;
        case ShapeKind::Map:
            n.qualified =
                "System.Collections.Generic.Dictionary`2[" + argument(*s.key) + "," + argument(*s.element) + "]";
            n.system = true;
            break;
        default:
            if (const char* sys = systemName(s.kind)) {
                n.qualified = sys;
                n.system = true;
                break;
            }
            throw FormatError("values of type " + typeLabel(s.type) + " cannot be serialised");
    }
    n.plain = nrbfPlainTypeName(n.qualified);
    return names_.emplace(&s, std::move(n)).first->second;
}

// ---------------------------------------------------------------------------------------------------------
// Writing

namespace {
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
        for (std::size_t i = Hash{}(k) & mask;; i = (i + 1) & mask) {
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
        std::size_t i = Hash{}(k) & mask;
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
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 3) * 0x9E3779B97F4A7C15ull >> 16);
    }
};
struct RoleKey {
    const void* key = nullptr;
    int role = 0;
    bool operator==(const RoleKey&) const = default;
};
struct RoleHash {
    std::size_t operator()(const RoleKey& k) const { return PointerHash{}(k.key) ^ static_cast<std::size_t>(k.role) * 31; }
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
};

// Where a container class keeps its parts, found once per class.
struct Layout {
    const Shape* checked = nullptr;  // the shape whose name the class was checked against
    int parts[2] = {-1, -1};         // list: _items, _size; dictionary: KeyValuePairs; pair: key, value
};

}  // namespace

// Tables that one call fills and the next reuses, so steady-state writing and reading allocate little.
struct BinaryFormatter::Scratch {
    NrbfDocument doc;
    std::vector<Pending> pending;
    StampedMap<const void*, std::int32_t, PointerHash> identity;
    StampedMap<RoleKey, std::uint32_t, RoleHash> classes;
    StampedMap<const void*, std::uint32_t, PointerHash> itemTypes;
    StampedMap<const void*, std::int32_t, PointerHash> comparers;
    std::vector<std::pair<const Type*, SerializationSurrogate*>> surrogates;

    std::vector<SerialObject> handles;
    std::vector<std::uint8_t> made;
    std::vector<const Type*> types;
    std::vector<MemberPlan> plans;
    std::vector<Layout> layouts;
    std::vector<std::size_t> fill;

    // The selector's surrogate for `t`, remembered for the call.
    SerializationSurrogate* surrogateFor(const SurrogateSelector* selector, const Type& t) {
        if (!selector) return nullptr;
        for (auto& [type, s] : surrogates)
            if (type == &t) return s;
        SerializationSurrogate* s = selector->getSurrogate(t.cppType());
        surrogates.emplace_back(&t, s);
        return s;
    }
};

BinaryFormatter::BinaryFormatter() : scratch_(std::make_unique<Scratch>()) { registerEngineTypes(); }
BinaryFormatter::~BinaryFormatter() = default;
BinaryFormatter::BinaryFormatter(const BinaryFormatter& o)
    : surrogateSelector(o.surrogateSelector), libraryName(o.libraryName), limits(o.limits), scratch_(std::make_unique<Scratch>()) {}
BinaryFormatter& BinaryFormatter::operator=(const BinaryFormatter& o) {
    surrogateSelector = o.surrogateSelector;
    libraryName = o.libraryName;
    limits = o.limits;
    return *this;
}
BinaryFormatter::BinaryFormatter(BinaryFormatter&&) noexcept = default;
BinaryFormatter& BinaryFormatter::operator=(BinaryFormatter&&) noexcept = default;

std::unique_ptr<BinaryFormatter::Scratch> BinaryFormatter::takeScratch() {
    std::unique_ptr<Scratch> s = scratch_ ? std::move(scratch_) : std::make_unique<Scratch>();
    s->surrogates.clear();
    return s;
}
void BinaryFormatter::giveBack(std::unique_ptr<Scratch> s) {
    s->handles.clear();  // releases the objects of the last read
    s->pending.clear();
    if (!scratch_) scratch_ = std::move(s);
}


class GraphWriter {
public:
    GraphWriter(BinaryFormatter& f, BinaryFormatter::Scratch& scratch)
        : f_(f), s_(scratch), doc_(scratch.doc), pending_(scratch.pending), identity_(scratch.identity),
          classes_(scratch.classes), itemTypes_(scratch.itemTypes), comparers_(scratch.comparers) {}

    void run(const SerialObject& root) {
        if (!root.type || !root.address) throw FormatError("cannot write a null root");
        doc_.clear();
        pending_.clear();
        identity_.reset();
        classes_.reset();
        itemTypes_.reset();
        comparers_.reset();
        doc_.rootId = next();
        identity_.tryEmplace(root.address, doc_.rootId);
        pending_.push_back({Pending::Object, doc_.rootId, nullptr, root.address, root.type, root.owner, root.object});
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            Pending p = std::move(pending_[i]);
            emit(p);
        }
    }

private:
    [[noreturn]] static void fail(const std::string& message) { throw FormatError("cannot write: " + message); }

    std::int32_t next() {
        if (counter_ == INT32_MAX) fail("too many objects");
        return ++counter_;
    }
    std::int32_t library() {
        if (!library_) {
            library_ = next();
            doc_.libraries.push_back({library_, f_.libraryName});
        }
        return library_;
    }
    SerializationSurrogate* surrogateFor(const Type& t) { return s_.surrogateFor(f_.surrogateSelector, t); }

    std::string argument(const Shape& s) {
        auto& n = f_.nameOf(s);
        return "[" + n.qualified + ", " + (n.system ? std::string(NrbfCoreLibrary) : f_.libraryName) + "]";
    }
    std::string pairName(const Shape& map) {
        return "System.Collections.Generic.KeyValuePair`2[" + argument(*map.key) + "," + argument(*map.element) + "]";
    }
    std::string comparerName(const Shape& key) {
        if (key.kind == ShapeKind::Enum) return "System.Collections.Generic.EnumEqualityComparer`1[" + argument(key) + "]";
        if (isText(key.kind) || isInteger(key.kind))
            return "System.Collections.Generic.GenericEqualityComparer`1[" + argument(key) + "]";
        fail("dictionary keys of type " + typeLabel(key.type) + " are not supported");
    }

    // The declared type of a member holding values of shape `s`.
    NrbfTypeInfo typeInfo(const Shape& s) {
        NrbfTypeInfo t;
        if (s.isPrimitive() || s.kind == ShapeKind::DateTime) {
            t.binaryType = NrbfBinaryType::Primitive;
            t.primitive = primitiveOf(s.kind);
        } else if (isText(s.kind)) {
            t.binaryType = NrbfBinaryType::String;
        } else if (s.kind == ShapeKind::Array) {
            const Shape& e = *s.element;
            if (e.isPrimitive() || e.kind == ShapeKind::DateTime) {
                t.binaryType = NrbfBinaryType::PrimitiveArray;
                t.primitive = primitiveOf(e.kind);
            } else if (isText(e.kind)) {
                t.binaryType = NrbfBinaryType::StringArray;
            } else {
                t = classType(s);
            }
        } else {
            t = classType(s);
        }
        return t;
    }
    NrbfTypeInfo classType(const Shape& s) {
        auto& n = f_.nameOf(s);
        NrbfTypeInfo t;
        t.className = n.qualified;
        if (n.system) {
            t.binaryType = NrbfBinaryType::SystemClass;
        } else {
            t.binaryType = NrbfBinaryType::Class;
            t.libraryId = library();
        }
        return t;
    }
    NrbfTypeInfo primitiveType(NrbfPrimitive p) {
        NrbfTypeInfo t;
        t.binaryType = NrbfBinaryType::Primitive;
        t.primitive = p;
        return t;
    }
    NrbfTypeInfo systemClass(std::string name) {
        NrbfTypeInfo t;
        t.binaryType = NrbfBinaryType::SystemClass;
        t.className = std::move(name);
        return t;
    }

    // Class metadata by (thing, role), built once per stream.
    template <class Build>
    std::uint32_t classFor(const void* key, int role, Build&& build) {
        auto [index, added] = classes_.tryEmplace({key, role}, 0);
        if (added) {
            *index = static_cast<std::uint32_t>(doc_.classes.size());
            doc_.classes.push_back(build());
        }
        return *index;
    }
    std::uint32_t addClass(NrbfClassInfo&& info) {
        for (std::size_t i = doc_.classes.size(); i-- > 0;)
            if (doc_.classes[i] == info) return static_cast<std::uint32_t>(i);
        doc_.classes.push_back(std::move(info));
        return static_cast<std::uint32_t>(doc_.classes.size() - 1);
    }

    std::uint32_t record(std::int32_t id, bool nested, NrbfObjectKind kind, std::uint32_t info, std::size_t count) {
        if (count > INT32_MAX) fail("a container of more than 2^31 items");
        NrbfObject o;
        o.kind = kind;
        o.nested = nested;
        o.id = id;
        o.info = info;
        o.first = static_cast<std::uint32_t>(doc_.values.size());
        o.count = static_cast<std::uint32_t>(count);
        doc_.values.resize(doc_.values.size() + count);
        doc_.addObject(o);
        return o.first;
    }

    NrbfValue text(std::string_view s) {
        std::int32_t id = next();
        doc_.addString(id, s, true);
        return NrbfValue::reference(id);
    }

    NrbfValue value(const Shape& s, const void* p) {
        switch (s.kind) {
            case ShapeKind::Bool: return NrbfValue::boolean(*static_cast<const bool*>(p));
            case ShapeKind::Int8:
                return NrbfValue::primitive(NrbfPrimitive::SByte,
                                            static_cast<std::uint64_t>(std::int64_t{*static_cast<const std::int8_t*>(p)}));
            case ShapeKind::UInt8: return NrbfValue::primitive(NrbfPrimitive::Byte, *static_cast<const std::uint8_t*>(p));
            case ShapeKind::Int16:
                return NrbfValue::primitive(NrbfPrimitive::Int16,
                                            static_cast<std::uint64_t>(std::int64_t{*static_cast<const std::int16_t*>(p)}));
            case ShapeKind::UInt16: return NrbfValue::primitive(NrbfPrimitive::UInt16, *static_cast<const std::uint16_t*>(p));
            case ShapeKind::Int32: return NrbfValue::int32(*static_cast<const std::int32_t*>(p));
            case ShapeKind::UInt32: return NrbfValue::primitive(NrbfPrimitive::UInt32, *static_cast<const std::uint32_t*>(p));
            case ShapeKind::Int64: return NrbfValue::int64(*static_cast<const std::int64_t*>(p));
            case ShapeKind::UInt64: return NrbfValue::primitive(NrbfPrimitive::UInt64, *static_cast<const std::uint64_t*>(p));
            case ShapeKind::Float: return NrbfValue::single(*static_cast<const float*>(p));
            case ShapeKind::Double: return NrbfValue::real(*static_cast<const double*>(p));
            case ShapeKind::String: return text(*static_cast<const std::string*>(p));
            case ShapeKind::OptionalString: {
                auto& o = *static_cast<const std::optional<std::string>*>(p);
                return o ? text(*o) : NrbfValue::null();
            }
            case ShapeKind::DateTime: {
                auto& d = *static_cast<const DateTime*>(p);
                if (d.ticks < 0 || d.ticks > DateTime::MaxTicks) fail("a date outside the years 1 to 9999");
                return NrbfValue::primitive(NrbfPrimitive::DateTime,
                                            static_cast<std::uint64_t>(d.ticks) |
                                                (std::uint64_t{static_cast<std::uint8_t>(d.kind) & 3u} << 62));
            }
            case ShapeKind::Enum: {
                std::uint32_t info = classFor(&s, 0, [&] {
                    NrbfClassInfo c;
                    c.name = f_.nameOf(s).qualified;
                    c.libraryId = library();
                    c.memberNames = {"value__"};
                    c.memberTypes = {primitiveType(primitiveOf(s.underlying))};
                    return c;
                });
                std::int32_t id = -next();
                std::uint32_t first = record(id, true, NrbfObjectKind::Class, info, 1);
                doc_.values[first] = NrbfValue::primitive(primitiveOf(s.underlying), static_cast<std::uint64_t>(s.enumGet(p)));
                return NrbfValue::reference(id);
            }
            case ShapeKind::Value: {
                const Type* t = declaredType(s);
                if (!t) fail("type " + typeLabel(s.type) + " is not registered");
                if (t->isValueType()) {
                    std::int32_t id = -next();
                    emitClass(id, true, *t, p, nullptr, nullptr);
                    return NrbfValue::reference(id);
                }
                std::int32_t id = next();
                pending_.push_back({Pending::Object, id, &s, p, t, nullptr, nullptr});
                return NrbfValue::reference(id);
            }
            case ShapeKind::Shared: {
                std::type_index exact = typeid(void);
                const void* object = s.sharedGet(p, &exact);
                if (!object) return NrbfValue::null();
                if (std::int32_t* seen = identity_.find(object)) return NrbfValue::reference(*seen);
                const Type* t = exactType(s, exact);
                if (!t) fail("type " + typeLabel(exact) + " is not registered");
                std::int32_t id = next();
                identity_.tryEmplace(object, id);
                std::shared_ptr<void> owner = surrogateFor(*t) ? s.sharedOwner(p) : nullptr;
                pending_.push_back({Pending::Object, id, &s, object, t, std::move(owner), nullptr});
                return NrbfValue::reference(id);
            }
            case ShapeKind::Handle: {
                engine::Object* o = s.handleGet(p);
                if (!o) return NrbfValue::null();
                const void* complete = dynamic_cast<const void*>(o);
                if (std::int32_t* seen = identity_.find(complete)) return NrbfValue::reference(*seen);
                const Type* t = exactType(s, typeid(*o));
                if (!t) fail("engine object type " + std::string(typeid(*o).name()) + " is not registered");
                if (!surrogateFor(*t)) fail(t->name() + " is an engine object and has no surrogate");
                std::int32_t id = next();
                identity_.tryEmplace(complete, id);
                pending_.push_back({Pending::Object, id, &s, t->fromObject(o), t, nullptr, o});
                return NrbfValue::reference(id);
            }
            case ShapeKind::List:
            case ShapeKind::Array:
            case ShapeKind::Map: {
                std::int32_t id = next();
                auto kind = s.kind == ShapeKind::List ? Pending::List : s.kind == ShapeKind::Array ? Pending::Items : Pending::Map;
                pending_.push_back({kind, id, &s, p, nullptr, nullptr, nullptr});
                return NrbfValue::reference(id);
            }
            default: fail("values of type " + typeLabel(s.type) + " cannot be serialised");
        }
    }

    void emit(Pending& p) {
        switch (p.kind) {
            case Pending::Object: return emitClass(p.id, false, *p.type, p.address, std::move(p.owner), p.object);
            case Pending::List: return emitList(p.id, *p.shape, p.address);
            case Pending::Items: return emitItems(p.id, *p.shape, p.address);
            case Pending::Map: return emitMap(p.id, *p.shape, p.address);
            case Pending::Comparer: {
                std::uint32_t info = classFor(p.shape, 4, [&] {
                    NrbfClassInfo c;
                    c.name = comparerName(*p.shape);
                    return c;
                });
                record(p.id, false, NrbfObjectKind::Class, info, 0);
                return;
            }
            case Pending::Pairs: return emitPairs(p.id, *p.shape, p.address);
        }
    }

    void emitClass(std::int32_t id, bool nested, const Type& type, const void* address, std::shared_ptr<void> owner,
                   engine::Object* object) {
        if (SerializationSurrogate* surrogate = surrogateFor(type)) {
            SerializationInfo& info = f_.info_;
            info.clear();
            info.className_ = BinaryFormatter::streamName(type);
            SerialObject obj{&type, const_cast<void*>(address), std::move(owner), object};
            surrogate->GetObjectData(obj, info);
            NrbfClassInfo c;
            c.name = info.className_;
            c.libraryId = library();
            for (std::size_t i = 0; i < info.size_; ++i) {
                auto& e = info.entries_[i];
                c.memberNames.push_back(e.name);
                NrbfTypeInfo t;
                if (e.isString) {
                    t.binaryType = NrbfBinaryType::String;
                } else {
                    t.binaryType = NrbfBinaryType::Primitive;
                    t.primitive = e.value.type;
                }
                c.memberTypes.push_back(std::move(t));
            }
            std::uint32_t first = record(id, nested, NrbfObjectKind::Class, addClass(std::move(c)), info.size_);
            for (std::size_t i = 0; i < info.size_; ++i) {
                auto& e = info.entries_[i];
                doc_.values[first + i] = e.isString ? text(e.text) : e.value;
            }
            return;
        }
        if (type.isObject()) fail(type.name() + " is an engine object and has no surrogate");
        const auto& fields = fieldPlan(type);
        std::uint32_t info = classFor(&type, 0, [&] {
            NrbfClassInfo c;
            c.name = BinaryFormatter::streamName(type);
            c.libraryId = library();
            for (const Field* fd : fields) {
                c.memberNames.push_back(fd->name);
                c.memberTypes.push_back(typeInfo(*fd->shape));
            }
            return c;
        });
        std::uint32_t first = record(id, nested, NrbfObjectKind::Class, info, fields.size());
        void* self = const_cast<void*>(address);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field* fd = fields[i];
            void* view = fd->declaringType == &type ? self : type.castTo(self, *fd->declaringType);
            NrbfValue v = value(*fd->shape, fd->address(view));
            doc_.values[first + i] = v;
        }
    }

    void emitList(std::int32_t id, const Shape& s, const void* p) {
        std::uint32_t info = classFor(&s, 1, [&] {
            NrbfClassInfo c;
            c.name = f_.nameOf(s).qualified;
            c.memberNames = {"_items", "_size", "_version"};
            c.memberTypes = {itemsType(*s.element), primitiveType(NrbfPrimitive::Int32), primitiveType(NrbfPrimitive::Int32)};
            return c;
        });
        std::size_t n = s.size(p);
        if (n > INT32_MAX) fail("a list of more than 2^31 items");
        std::uint32_t first = record(id, false, NrbfObjectKind::Class, info, 3);
        std::int32_t items = next();
        pending_.push_back({Pending::Items, items, &s, p, nullptr, nullptr, nullptr});
        doc_.values[first] = NrbfValue::reference(items);
        doc_.values[first + 1] = NrbfValue::int32(static_cast<std::int32_t>(n));
        doc_.values[first + 2] = NrbfValue::int32(static_cast<std::int32_t>(n));
    }

    // The declared type of a member that holds an array of `element`.
    NrbfTypeInfo itemsType(const Shape& element) {
        if (element.isPrimitive() || element.kind == ShapeKind::DateTime) {
            NrbfTypeInfo t;
            t.binaryType = NrbfBinaryType::PrimitiveArray;
            t.primitive = primitiveOf(element.kind);
            return t;
        }
        if (isText(element.kind)) {
            NrbfTypeInfo t;
            t.binaryType = NrbfBinaryType::StringArray;
            return t;
        }
        if (element.kind == ShapeKind::Array) fail("arrays of arrays are not supported");
        auto& n = f_.nameOf(element);
        NrbfTypeInfo t;
        t.className = n.qualified + "[]";
        if (n.system) {
            t.binaryType = NrbfBinaryType::SystemClass;
        } else {
            t.binaryType = NrbfBinaryType::Class;
            t.libraryId = library();
        }
        return t;
    }

    // The array record of a list's items or of an array; `s` is the list or array shape.
    void emitItems(std::int32_t id, const Shape& s, const void* p) {
        const Shape& e = *s.element;
        std::size_t n = s.size(p);
        std::uint32_t first;
        if (e.isPrimitive() || e.kind == ShapeKind::DateTime) {
            first = record(id, false, NrbfObjectKind::PrimitiveArray, 0, n);
            doc_.objects.back().primitive = primitiveOf(e.kind);
        } else if (isText(e.kind)) {
            first = record(id, false, NrbfObjectKind::StringArray, 0, n);
        } else {
            auto [index, added] = itemTypes_.tryEmplace(&e, 0);
            if (added) {
                *index = static_cast<std::uint32_t>(doc_.itemTypes.size());
                doc_.itemTypes.push_back(classType(e));
            }
            first = record(id, false, NrbfObjectKind::TypedArray, *index, n);
        }
        for (std::size_t i = 0; i < n; ++i) {
            NrbfValue v = value(e, s.at(p, i));
            doc_.values[first + i] = v;
        }
    }

    void emitMap(std::int32_t id, const Shape& s, const void* p) {
        std::size_t n = s.size(p);
        if (n > INT32_MAX) fail("a dictionary of more than 2^31 entries");
        bool empty = n == 0;
        std::uint32_t info = classFor(&s, empty ? 3 : 2, [&] {
            NrbfClassInfo c;
            c.name = f_.nameOf(s).qualified;
            c.memberNames = {"Version", "Comparer", "HashSize"};
            c.memberTypes = {primitiveType(NrbfPrimitive::Int32), systemClass(comparerName(*s.key)),
                             primitiveType(NrbfPrimitive::Int32)};
            if (!empty) {
                c.memberNames.push_back("KeyValuePairs");
                c.memberTypes.push_back(systemClass(pairName(s) + "[]"));
            }
            return c;
        });
        std::uint32_t first = record(id, false, NrbfObjectKind::Class, info, empty ? 3 : 4);
        auto [comparer, added] = comparers_.tryEmplace(s.key, 0);
        if (added) {
            *comparer = next();
            pending_.push_back({Pending::Comparer, *comparer, s.key, nullptr, nullptr, nullptr, nullptr});
        }
        doc_.values[first] = NrbfValue::int32(static_cast<std::int32_t>(n));
        doc_.values[first + 1] = NrbfValue::reference(*comparer);
        doc_.values[first + 2] = NrbfValue::int32(hashSizeFor(n));
        if (!empty) {
            std::int32_t pairs = next();
            pending_.push_back({Pending::Pairs, pairs, &s, p, nullptr, nullptr, nullptr});
            doc_.values[first + 3] = NrbfValue::reference(pairs);
        }
    }

    void emitPairs(std::int32_t id, const Shape& s, const void* p) {
        auto [index, added] = itemTypes_.tryEmplace(&s, 0);
        if (added) {
            *index = static_cast<std::uint32_t>(doc_.itemTypes.size());
            doc_.itemTypes.push_back(systemClass(pairName(s)));
        }
        std::size_t n = s.size(p);
        struct Walk {
            GraphWriter* self;
            const Shape* shape;
            std::uint32_t first;
            std::size_t i;
            std::uint32_t info;
        } walk{this, &s, record(id, false, NrbfObjectKind::TypedArray, *index, n), 0, 0};
        walk.info = classFor(&s, 5, [&] {
            NrbfClassInfo c;
            c.name = pairName(s);
            c.memberNames = {"key", "value"};
            c.memberTypes = {typeInfo(*s.key), typeInfo(*s.element)};
            return c;
        });
        s.forEach(p, &walk, [](void* ctx, const void* key, const void* value) {
            auto& w = *static_cast<Walk*>(ctx);
            std::int32_t pair = -w.self->next();
            std::uint32_t f = w.self->record(pair, true, NrbfObjectKind::Class, w.info, 2);
            NrbfValue k = w.self->value(*w.shape->key, key);
            w.self->doc_.values[f] = k;
            NrbfValue v = w.self->value(*w.shape->element, value);
            w.self->doc_.values[f + 1] = v;
            w.self->doc_.values[w.first + w.i++] = NrbfValue::reference(pair);
        });
    }

    BinaryFormatter& f_;
    BinaryFormatter::Scratch& s_;
    NrbfDocument& doc_;
    std::int32_t counter_ = 0;
    std::int32_t library_ = 0;
    std::vector<Pending>& pending_;
    StampedMap<const void*, std::int32_t, PointerHash>& identity_;
    StampedMap<RoleKey, std::uint32_t, RoleHash>& classes_;
    StampedMap<const void*, std::uint32_t, PointerHash>& itemTypes_;
    StampedMap<const void*, std::int32_t, PointerHash>& comparers_;
};

NrbfDocument BinaryFormatter::toDocument(const SerialObject& root) {
    auto scratch = takeScratch();
    NrbfDocument doc;
    try {
        GraphWriter(*this, *scratch).run(root);
        doc = scratch->doc;
    } catch (...) {
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
    return doc;
}

void BinaryFormatter::serializeObject(std::vector<std::uint8_t>& out, const SerialObject& root) {
    auto scratch = takeScratch();
    try {
        GraphWriter(*this, *scratch).run(root);
        writeNrbf(scratch->doc, out);
    } catch (...) {
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
}

// ---------------------------------------------------------------------------------------------------------
// Reading

class GraphReader {
public:
    GraphReader(BinaryFormatter& f, BinaryFormatter::Scratch& scratch, const NrbfDocument& doc, std::string_view source)
        : f_(f), s_(scratch), doc_(doc), source_(source), handles_(scratch.handles), made_(scratch.made),
          types_(scratch.types), plans_(scratch.plans), layouts_(scratch.layouts), fill_(scratch.fill) {
        handles_.clear();
        handles_.resize(doc.objects.size());
        made_.assign(doc.objects.size(), 0);
        types_.assign(doc.classes.size(), nullptr);
        if (plans_.size() < doc.classes.size()) plans_.resize(doc.classes.size());
        for (std::size_t i = 0; i < doc.classes.size(); ++i) plans_[i].type = nullptr;
        layouts_.assign(doc.classes.size(), Layout{});
        fill_.clear();
    }

    SerialObject run(const Type* expected) {
        auto root = doc_.indexOf(doc_.rootId);
        if (root < 0) fail("root object " + std::to_string(doc_.rootId) + " is missing");
        const NrbfObject& r = doc_.objects[static_cast<std::size_t>(root)];
        if (r.kind != NrbfObjectKind::Class) failAt(&r, "root is not an object");
        const Type* rootType = typeOf(r);
        if (expected && !rootType->isA(*expected) && !f_surrogate(*rootType))
            failAt(&r, "root is " + BinaryFormatter::streamName(*rootType) + ", not " + BinaryFormatter::streamName(*expected));
        SerialObject result = objectAt(static_cast<std::size_t>(root));
        for (std::size_t i = 0; i < fill_.size(); ++i) {
            std::size_t k = fill_[i];
            fillClass(*handles_[k].type, handles_[k].address, doc_.objects[k], 0);
        }
        if (expected && result && !result.type->isA(*expected))
            fail("root is " + BinaryFormatter::streamName(*result.type) + ", not " + BinaryFormatter::streamName(*expected));
        return result;
    }

private:
    // Errors name the record being read and where it began in the stream, when the document was read from one.
    [[noreturn]] void fail(const std::string& message) const { failAt(current_, message); }
    [[noreturn]] void failAt(const NrbfObject* record, const std::string& message) const {
        std::size_t at = record ? doc_.offsetOf(*record) : FormatError::NoOffset;
        if (at == FormatError::NoOffset) throw FormatError(std::string(source_) + ": " + message);
        throw FormatError(std::string(source_), at, message);
    }
    SerializationSurrogate* f_surrogate(const Type& t) { return s_.surrogateFor(f_.surrogateSelector, t); }

    const Type* typeOf(const NrbfObject& o) {
        if (const Type* t = types_[o.info]) return t;
        const NrbfClassInfo& c = doc_.classes[o.info];
        const NrbfLibrary* lib = c.libraryId ? doc_.library(c.libraryId) : nullptr;
        if (!lib || nrbfLibrarySimpleName(lib->name) != nrbfLibrarySimpleName(f_.libraryName))
            failAt(&o, "unknown class '" + c.name + "'" + (lib ? " of library '" + lib->name + "'" : std::string()));
        std::string name;
        name.reserve(c.name.size() + 8);
        for (char ch : c.name) {
            if (ch == '.') name += "::";
            else name += ch;
        }
        const Type* t = reflect::Registry::find(name);
        if (!t) failAt(&o, "unknown class '" + c.name + "'");
        types_[o.info] = t;
        return t;
    }

    const NrbfObject& target(const NrbfValue& v, const char* what) const {
        auto i = doc_.indexOf(v.id);
        if (i < 0) fail(std::string(what) + ": reference to missing object " + std::to_string(v.id));
        return doc_.objects[static_cast<std::size_t>(i)];
    }
    const NrbfObject& classTarget(const NrbfValue& v, const char* what) const {
        const NrbfObject& o = target(v, what);
        if (o.kind != NrbfObjectKind::Class) fail(std::string(what) + ": expected an object record");
        return o;
    }

    void loadInfo(SerializationInfo& info, const NrbfObject& o) {
        const NrbfClassInfo& c = doc_.classOf(o);
        info.clear();
        info.className_ = c.name;
        auto values = doc_.valuesOf(o);
        for (std::size_t i = 0; i < values.size(); ++i) {
            auto& e = info.add(c.memberNames[i]);
            const NrbfValue& v = values[i];
            if (v.kind == NrbfValue::Kind::Reference) {
                const NrbfObject& t = target(v, c.name.c_str());
                if (t.kind != NrbfObjectKind::String)
                    fail(c.name + ": member '" + c.memberNames[i] + "' holds an object, which its surrogate cannot take");
                e.isString = true;
                e.text.assign(doc_.textOf(t));
            } else {
                e.value = v;
            }
        }
    }

    // The object a class record stands for, made (and queued for filling) on first use.
    SerialObject& objectAt(std::size_t k) {
        if (made_[k]) return handles_[k];
        const NrbfObject& o = doc_.objects[k];
        if (o.kind != NrbfObjectKind::Class) failAt(&o, "a string or array where an object was expected");
        const Type* t = typeOf(o);
        made_[k] = 1;
        if (SerializationSurrogate* s = f_surrogate(*t)) {
            SerializationInfo& info = f_.info_;
            loadInfo(info, o);
            SerialObject in;
            in.type = t;
            handles_[k] = s->SetObjectData(std::move(in), info, f_.surrogateSelector);
            if (handles_[k] && !handles_[k].type) fail(doc_.classOf(o).name + ": surrogate gave an object of no type");
            return handles_[k];
        }
        if (t->isObject()) failAt(&o, t->name() + " is an engine object and has no surrogate");
        if (t->isAbstract()) failAt(&o, t->name() + " cannot be made");
        SerialObject& h = handles_[k];
        h.type = t;
        h.owner = t->makeShared();
        h.address = h.owner.get();
        fill_.push_back(k);
        return h;
    }

    const MemberPlan& planFor(const NrbfObject& o, const Type& type) {
        MemberPlan& plan = plans_[o.info];
        if (plan.type == &type) return plan;
        if (plan.type) fail(doc_.classOf(o).name + ": one class read as two types");
        const NrbfClassInfo& c = doc_.classOf(o);
        const auto& fields = fieldPlan(type);
        plan.fields.clear();
        for (auto& name : c.memberNames) {
            const Field* found = nullptr;
            for (const Field* fd : fields)
                if (fd->name == name) {
                    found = fd;
                    break;
                }
            if (!found) fail(c.name + ": unknown member '" + name + "'");
            for (const Field* seen : plan.fields)
                if (seen == found) fail(c.name + ": member '" + name + "' appears twice");
            plan.fields.push_back(found);
        }
        plan.type = &type;
        return plan;
    }

    void fillClass(const Type& type, void* address, const NrbfObject& o, std::size_t depth) {
        const NrbfObject* outer = current_;
        current_ = &o;
        if (depth > f_.limits.maxDepth) fail("objects nested deeper than " + std::to_string(f_.limits.maxDepth));
        const MemberPlan& plan = planFor(o, type);
        auto values = doc_.valuesOf(o);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const Field* fd = plan.fields[i];
            void* view = fd->declaringType == &type ? address : type.castTo(address, *fd->declaringType);
            convert(values[i], *fd->shape, fd->address(view), depth, fd->name.c_str());
        }
        current_ = outer;
    }

    std::uint64_t primitive(const NrbfValue& v, NrbfPrimitive expected, const char* what) const {
        if (v.kind != NrbfValue::Kind::Primitive || v.type != expected)
            fail(std::string(what) + ": expected a value of primitive type " +
                 std::to_string(static_cast<unsigned>(expected)));
        return v.bits;
    }

    std::string_view textOf(const NrbfValue& v, const char* what) const {
        if (v.kind != NrbfValue::Kind::Reference) fail(std::string(what) + ": expected a string");
        const NrbfObject& o = target(v, what);
        if (o.kind != NrbfObjectKind::String) fail(std::string(what) + ": expected a string");
        return doc_.textOf(o);
    }

    const Layout& layout(const NrbfObject& o, const char* first, const char* second) {
        Layout& l = layouts_[o.info];
        if (l.parts[0] < 0 && l.parts[1] < 0) {
            const NrbfClassInfo& c = doc_.classOf(o);
            for (std::size_t i = 0; i < c.memberNames.size(); ++i) {
                if (c.memberNames[i] == first) l.parts[0] = static_cast<int>(i);
                if (second && c.memberNames[i] == second) l.parts[1] = static_cast<int>(i);
            }
        }
        return l;
    }
    const NrbfValue* part(const NrbfObject& o, int index) const {
        return index < 0 ? nullptr : &doc_.values[o.first + static_cast<std::size_t>(index)];
    }

    // A list's or dictionary's own record, checked against the name the shape is written under.
    const NrbfObject& containerRecord(const NrbfValue& v, const Shape& s, const char* what) {
        const NrbfObject& o = classTarget(v, what);
        Layout& l = layouts_[o.info];
        if (l.checked == &s) return o;
        const NrbfClassInfo& c = doc_.classOf(o);
        if (c.libraryId != 0 || nrbfPlainTypeName(c.name) != f_.nameOf(s).plain)
            fail(std::string(what) + ": a '" + c.name + "' where '" + f_.nameOf(s).plain + "' was expected");
        l.checked = &s;
        return o;
    }
    const NrbfObject& arrayTarget(const NrbfValue& v, const char* what) const {
        const NrbfObject& o = target(v, what);
        if (o.kind == NrbfObjectKind::Class || o.kind == NrbfObjectKind::String)
            fail(std::string(what) + ": expected an array");
        return o;
    }
    void readItems(const NrbfObject& array, std::size_t n, const Shape& seq, void* dest, std::size_t depth,
                   const char* what) {
        seq.resize(dest, n);
        auto items = doc_.valuesOf(array);
        for (std::size_t i = 0; i < n; ++i) convert(items[i], *seq.element, seq.atMut(dest, i), depth + 1, what);
    }

    void convert(const NrbfValue& v, const Shape& s, void* dest, std::size_t depth, const char* what) {
        if (depth > f_.limits.maxDepth) fail("values nested deeper than " + std::to_string(f_.limits.maxDepth));
        switch (s.kind) {
            case ShapeKind::Bool: *static_cast<bool*>(dest) = primitive(v, NrbfPrimitive::Boolean, what) != 0; return;
            case ShapeKind::Int8: *static_cast<std::int8_t*>(dest) = static_cast<std::int8_t>(primitive(v, NrbfPrimitive::SByte, what)); return;
            case ShapeKind::UInt8: *static_cast<std::uint8_t*>(dest) = static_cast<std::uint8_t>(primitive(v, NrbfPrimitive::Byte, what)); return;
            case ShapeKind::Int16: *static_cast<std::int16_t*>(dest) = static_cast<std::int16_t>(primitive(v, NrbfPrimitive::Int16, what)); return;
            case ShapeKind::UInt16: *static_cast<std::uint16_t*>(dest) = static_cast<std::uint16_t>(primitive(v, NrbfPrimitive::UInt16, what)); return;
            case ShapeKind::Int32: *static_cast<std::int32_t*>(dest) = static_cast<std::int32_t>(primitive(v, NrbfPrimitive::Int32, what)); return;
            case ShapeKind::UInt32: *static_cast<std::uint32_t*>(dest) = static_cast<std::uint32_t>(primitive(v, NrbfPrimitive::UInt32, what)); return;
            case ShapeKind::Int64: *static_cast<std::int64_t*>(dest) = static_cast<std::int64_t>(primitive(v, NrbfPrimitive::Int64, what)); return;
            case ShapeKind::UInt64: *static_cast<std::uint64_t*>(dest) = primitive(v, NrbfPrimitive::UInt64, what); return;
            case ShapeKind::Float:
                *static_cast<float*>(dest) = std::bit_cast<float>(static_cast<std::uint32_t>(primitive(v, NrbfPrimitive::Single, what)));
                return;
            case ShapeKind::Double: *static_cast<double*>(dest) = std::bit_cast<double>(primitive(v, NrbfPrimitive::Double, what)); return;
            case ShapeKind::String:
                if (v.isNull()) static_cast<std::string*>(dest)->clear();
                else static_cast<std::string*>(dest)->assign(textOf(v, what));
                return;
            case ShapeKind::OptionalString:
                if (v.isNull()) static_cast<std::optional<std::string>*>(dest)->reset();
                else static_cast<std::optional<std::string>*>(dest)->emplace(textOf(v, what));
                return;
            case ShapeKind::DateTime: {
                std::uint64_t bits = primitive(v, NrbfPrimitive::DateTime, what);
                auto ticks = static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 62) - 1));
                if (ticks > DateTime::MaxTicks) fail(std::string(what) + ": a date past the year 9999");
                // Kind 3 is a local time inside the hour that daylight saving repeats.
                *static_cast<DateTime*>(dest) = {ticks, static_cast<DateTimeKind>(std::min<std::uint64_t>(bits >> 62, 2))};
                return;
            }
            case ShapeKind::Enum: {
                if (v.kind == NrbfValue::Kind::Primitive) {
                    if (v.type != primitiveOf(s.underlying)) fail(std::string(what) + ": enumeration of another width");
                    s.enumSet(dest, v.asInt64());
                    return;
                }
                if (v.isNull()) fail(std::string(what) + ": an enumeration cannot be none");
                const NrbfObject& o = classTarget(v, what);
                const Type* t = typeOf(o);
                if (t->cppType() != s.type) fail(std::string(what) + ": an enumeration of another type");
                const NrbfValue* raw = part(o, layout(o, "value__", nullptr).parts[0]);
                if (!raw || o.count != 1) fail(std::string(what) + ": an enumeration record without its value");
                if (raw->kind != NrbfValue::Kind::Primitive || raw->type != primitiveOf(s.underlying))
                    fail(std::string(what) + ": enumeration of another width");
                s.enumSet(dest, raw->asInt64());
                return;
            }
            case ShapeKind::Value: {
                if (v.isNull()) return;
                const NrbfObject& o = classTarget(v, what);
                const Type* t = typeOf(o);
                if (t->cppType() != s.type)
                    fail(std::string(what) + ": a " + t->name() + " where a " + typeLabel(s.type) + " was expected");
                if (SerializationSurrogate* sur = f_surrogate(*t)) {
                    SerializationInfo& info = f_.info_;
                    loadInfo(info, o);
                    SerialObject in;
                    in.type = t;
                    in.address = dest;
                    sur->SetObjectData(std::move(in), info, f_.surrogateSelector);
                    return;
                }
                fillClass(*t, dest, o, depth + 1);
                return;
            }
            case ShapeKind::Shared: {
                if (v.isNull()) return s.sharedSet(dest, nullptr, nullptr);
                const NrbfObject& o = classTarget(v, what);
                SerialObject& h = objectAt(static_cast<std::size_t>(&o - doc_.objects.data()));
                if (!h) return s.sharedSet(dest, nullptr, nullptr);
                const Type* declared = declaredType(s);
                void* view = declared ? h.type->castTo(h.address, *declared) : nullptr;
                if (!view)
                    fail(std::string(what) + ": a " + h.type->name() + " where a " + typeLabel(s.type) + " was expected");
                s.sharedSet(dest, h.owner, view);
                return;
            }
            case ShapeKind::Handle: {
                if (v.isNull()) {
                    s.handleSet(dest, nullptr);
                    return;
                }
                const NrbfObject& o = classTarget(v, what);
                SerialObject& h = objectAt(static_cast<std::size_t>(&o - doc_.objects.data()));
                if (h && !h.object) fail(std::string(what) + ": expected an engine object");
                if (!s.handleSet(dest, h.object))
                    fail(std::string(what) + ": an engine object of another type than " + typeLabel(s.type));
                return;
            }
            case ShapeKind::List: {
                if (v.isNull()) return s.resize(dest, 0);
                const NrbfObject& o = containerRecord(v, s, what);
                const Layout& l = layout(o, "_items", "_size");
                const NrbfValue* items = part(o, l.parts[0]);
                const NrbfValue* size = part(o, l.parts[1]);
                if (!items || !size) fail(std::string(what) + ": a list record without its items");
                auto n = static_cast<std::int32_t>(primitive(*size, NrbfPrimitive::Int32, what));
                if (n < 0) fail(std::string(what) + ": a list of negative size");
                if (items->isNull()) {
                    if (n != 0) fail(std::string(what) + ": a list without items of size " + std::to_string(n));
                    return s.resize(dest, 0);
                }
                const NrbfObject& array = arrayTarget(*items, what);
                if (static_cast<std::uint32_t>(n) > array.count) fail(std::string(what) + ": a list larger than its items");
                readItems(array, static_cast<std::size_t>(n), s, dest, depth, what);
                return;
            }
            case ShapeKind::Array: {
                if (v.isNull()) return s.resize(dest, 0);
                const NrbfObject& array = arrayTarget(v, what);
                readItems(array, array.count, s, dest, depth, what);
                return;
            }
            case ShapeKind::Map: {
                s.clear(dest);
                if (v.isNull()) return;
                const NrbfObject& o = containerRecord(v, s, what);
                const NrbfValue* pairs = part(o, layout(o, "KeyValuePairs", nullptr).parts[0]);
                if (!pairs || pairs->isNull()) return;
                const NrbfObject& array = arrayTarget(*pairs, what);
                struct Key {
                    GraphReader* self;
                    const NrbfValue* value;
                    const Shape* shape;
                    std::size_t depth;
                    const char* what;
                };
                for (const NrbfValue& item : doc_.valuesOf(array)) {
                    if (item.isNull()) fail(std::string(what) + ": a dictionary entry that is none");
                    const NrbfObject& pair = classTarget(item, what);
                    const Layout& pl = layout(pair, "key", "value");
                    const NrbfValue* key = part(pair, pl.parts[0]);
                    const NrbfValue* value = part(pair, pl.parts[1]);
                    if (!key || !value) fail(std::string(what) + ": a dictionary entry without its key or value");
                    Key k{this, key, s.key, depth + 1, what};
                    void* slot = s.insert(dest, &k, [](void* ctx, void* keyOut) {
                        auto& c = *static_cast<Key*>(ctx);
                        c.self->convert(*c.value, *c.shape, keyOut, c.depth, c.what);
                    });
                    if (!slot) fail(std::string(what) + ": a dictionary key that appears twice");
                    convert(*value, *s.element, slot, depth + 1, what);
                }
                return;
            }
            default: fail(std::string(what) + ": values of type " + typeLabel(s.type) + " cannot be read");
        }
    }

    BinaryFormatter& f_;
    BinaryFormatter::Scratch& s_;
    const NrbfDocument& doc_;
    std::string_view source_;
    std::vector<SerialObject>& handles_;
    std::vector<std::uint8_t>& made_;
    std::vector<const Type*>& types_;
    std::vector<MemberPlan>& plans_;
    std::vector<Layout>& layouts_;
    std::vector<std::size_t>& fill_;
    const NrbfObject* current_ = nullptr;
};

SerialObject BinaryFormatter::fromDocument(const NrbfDocument& doc, std::string_view source, const Type* expected) {
    auto scratch = takeScratch();
    SerialObject result;
    try {
        result = GraphReader(*this, *scratch, doc, source).run(expected);
    } catch (...) {
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
    return result;
}

SerialObject BinaryFormatter::deserializeObject(std::span<const std::uint8_t> bytes, std::string_view source,
                                                const Type* expected) {
    auto scratch = takeScratch();
    SerialObject result;
    try {
        readNrbf(bytes, scratch->doc, source, limits);
        result = GraphReader(*this, *scratch, scratch->doc, source).run(expected);
    } catch (...) {
        giveBack(std::move(scratch));
        throw;
    }
    giveBack(std::move(scratch));
    return result;
}

}  // namespace engine
