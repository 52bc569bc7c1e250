/*
 * Supplies the binary formatter with member lists, type names and working memory. Members pass
 * through a `SerializationInfo`, a reusable list of named, strictly typed entries, while a
 * `SurrogateSelector` finds the surrogate for an exact C++ type. `nameOf` builds type names and
 * caches them in process-wide tables, one per library name. Scratch tables travel from a shared
 * pool to a formatter, out through `takeScratch`, back through `giveBack`, and into the pool again
 * when the formatter is destroyed.
 */
#include "engine/serial/formatter.h"

#include "engine/serial/formatter_internal.h"
#include "engine/util/vector.h"

namespace engine {

using namespace serial_detail;

namespace {
void registerEngineTypes() {
    // The flag lets each default-constructed formatter call this without defining the types a
    // second time.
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

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Surrogate plumbing

SerialObject SerialObject::ofObject(Object* o) {
    SerialObject s;
    if (isAbsent(o)) return s;
    // The lookup uses the object's dynamic type, not `Object`. An unregistered type gives the same
    // empty result as an absent object, so callers cannot tell the two apart by it.
    s.type = reflect::Registry::find(typeid(*o));
    if (!s.type) return {};
    s.address = s.type->fromObject(o);
    s.object = o;
    return s;
}

// Slots past `size_` are left over from before `clear` and are reused with their string memory, so
// every member of the entry has to be reset here. Names are not checked for duplicates: a second
// entry of the same name is stored, but lookups stop at the first.
SerializationInfo::Entry& SerializationInfo::add(std::string_view name) {
    if (size_ == entries_.size()) entries_.emplace_back();
    Entry& e = entries_[size_++];
    e.name.assign(name);
    e.value = NrbfValue::null();
    e.text.clear();
    e.isString = false;
    return e;
}

void SerializationInfo::addValue(std::string_view name, bool v) {
    add(name).value = NrbfValue::boolean(v);
}
void SerializationInfo::addValue(std::string_view name, std::int32_t v) {
    add(name).value = NrbfValue::int32(v);
}
void SerializationInfo::addValue(std::string_view name, std::int64_t v) {
    add(name).value = NrbfValue::int64(v);
}
void SerializationInfo::addValue(std::string_view name, float v) {
    add(name).value = NrbfValue::single(v);
}
void SerializationInfo::addValue(std::string_view name, double v) {
    add(name).value = NrbfValue::real(v);
}
void SerializationInfo::addValue(std::string_view name, DateTime v) {
    // The low 62 bits hold the ticks and the top two the kind: 5 ticks of kind 1 become 2^62 + 5.
    // `getDateTime` splits the bits the same way, so both must change together.
    add(name).value = NrbfValue::primitive(
        NrbfPrimitive::DateTime, (static_cast<std::uint64_t>(v.ticks()) & ((std::uint64_t{1} << 62) - 1)) |
                                     (std::uint64_t{static_cast<std::uint8_t>(v.kind())} << 62));
}
void SerializationInfo::addValue(std::string_view name, std::string_view v) {
    // The text lives beside `value`, which stays null, so `isString` is what tells an empty string
    // from a null entry.
    Entry& e = add(name);
    e.isString = true;
    e.text.assign(v);
}

bool SerializationInfo::has(std::string_view name) const {
    for (std::size_t i = 0; i < size_; ++i)
        if (entries_[i].name == name) return true;
    return false;
}

// The first entry of that name decides, even if a later one would fit the type. Types must match
// exactly, with no widening: a member added as Int32 throws when read through `getInt64`. A null
// entry passes as a string, and `getString` then returns its text, which `add` left empty.
const SerializationInfo::Entry& SerializationInfo::entry(std::string_view name, NrbfPrimitive type) const {
    for (std::size_t i = 0; i < size_; ++i) {
        const Entry& e = entries_[i];
        if (e.name != name) continue;
        bool fits = type == NrbfPrimitive::String
                        ? e.isString || e.value.isNull()
                        : !e.isString && e.value.kind == NrbfValue::Kind::Primitive && e.value.type == type;
        if (!fits) throw FormatError(className_ + ": member '" + std::string(name) + "' is of another type");
        return e;
    }
    throw FormatError(className_ + ": member '" + std::string(name) + "' is missing");
}

bool SerializationInfo::getBoolean(std::string_view n) const {
    return entry(n, NrbfPrimitive::Boolean).value.bits != 0;
}
std::int32_t SerializationInfo::getInt32(std::string_view n) const {
    return static_cast<std::int32_t>(entry(n, NrbfPrimitive::Int32).value.asInt64());
}
std::int64_t SerializationInfo::getInt64(std::string_view n) const {
    return entry(n, NrbfPrimitive::Int64).value.asInt64();
}
float SerializationInfo::getSingle(std::string_view n) const {
    return entry(n, NrbfPrimitive::Single).value.asSingle();
}
double SerializationInfo::getDouble(std::string_view n) const {
    return entry(n, NrbfPrimitive::Double).value.asDouble();
}
DateTime SerializationInfo::getDateTime(std::string_view n) const {
    std::uint64_t bits = entry(n, NrbfPrimitive::DateTime).value.bits;
    // Two bits can hold 3, so a kind read as 3 is lowered to 2 before the cast.
    return {static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 62) - 1)),
            static_cast<DateTimeKind>(std::min<std::uint64_t>(bits >> 62, 2))};
}
std::string SerializationInfo::getString(std::string_view n) const {
    return entry(n, NrbfPrimitive::String).text;
}

void SerializationInfo::clear() {
    // The entries stay allocated for `add` to refill; lookups stop at `size_`, so the old ones are
    // out of reach.
    size_ = 0;
    className_.clear();
}

// Replaces the surrogate in place when the type already has one, which keeps each type to a single
// entry.
void SurrogateSelector::addSurrogate(std::type_index type,
                                     std::shared_ptr<SerializationSurrogate> surrogate) {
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

// Matches the exact type, so a surrogate for a base class is not found for a derived one. The
// pointer is borrowed: replacing or removing the entry gives up the selector's share of the
// surrogate.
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
        // Each "::" becomes one dot, as in "engine::Vector3" to "engine.Vector3"; a lone colon is
        // copied unchanged.
        if (n[i] == ':' && i + 1 < n.size() && n[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += n[i];
        }
    }
    return out;
}

// Builds a name on first request, recursing into element and key shapes, then serves it from the
// table. The table is keyed by the shape's address, so a shape has to stay in place for as long as
// its name may be asked for. A shape that throws is not cached and throws again next time.
const BinaryFormatter::ShapeName& BinaryFormatter::nameOf(const Shape& s) {
    if (!names_ || namesLibrary_ != libraryName) {  // generic names spell the library out
        names_ = &sharedNames(libraryName);
        namesLibrary_ = libraryName;
    }
    if (auto it = names_->find(&s); it != names_->end()) return it->second;
    auto argument = [this](const Shape& a) {
        const ShapeName& n = nameOf(a);
        // With the library name "Game", a list whose element is named "engine.Vector3" becomes
        // "System.Collections.Generic.List`1[[engine.Vector3, Game]]": the inner brackets come
        // from here, the outer ones from the list case.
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
            // An array belongs where its element does, unlike a list or dictionary, which is a
            // system type whatever it holds.
            n.system = nameOf(*s.element).system;
            break;
        case ShapeKind::Map:
            n.qualified = "System.Collections.Generic.Dictionary`2[" + argument(*s.key) + "," +
                          argument(*s.element) + "]";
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
    return names_->emplace(&s, std::move(n)).first->second;
}

BinaryFormatter::ShapeNames& BinaryFormatter::sharedNames(const std::string& library) {
    // References to the elements of an unordered map survive rehashing, so the `names_` pointers
    // of formatters stay valid when another library adds its table.
    static std::unordered_map<std::string, ShapeNames> byLibrary;
    return byLibrary[library];
}

namespace {
// Scratch tables of formatters gone, lent to the next ones: the fresh formatter of each save starts with
// the memory the last one grew.
std::vector<std::unique_ptr<BinaryFormatter::Scratch>>& sparePool() {
    static std::vector<std::unique_ptr<BinaryFormatter::Scratch>> pool;
    return pool;
}
std::unique_ptr<BinaryFormatter::Scratch> spareScratch() {
    auto& pool = sparePool();
    if (pool.empty()) return std::make_unique<BinaryFormatter::Scratch>();
    auto s = std::move(pool.back());
    pool.pop_back();
    return s;
}
}  // namespace

BinaryFormatter::BinaryFormatter() : scratch_(spareScratch()) {
    registerEngineTypes();
}
BinaryFormatter::~BinaryFormatter() {
    // The scratch is null after a move. At most four spares are kept; beyond that the memory is
    // freed with the formatter.
    if (scratch_ && sparePool().size() < 4) sparePool().push_back(std::move(scratch_));
}
// Copies the settings but takes a scratch of its own, since two formatters must not fill the same
// tables.
BinaryFormatter::BinaryFormatter(const BinaryFormatter& o)
    : surrogateSelector(o.surrogateSelector),
      libraryName(o.libraryName),
      limits(o.limits),
      zeroUnsavedMembers(o.zeroUnsavedMembers),
      objectsWithoutSurrogateAsNone(o.objectsWithoutSurrogateAsNone),
      scratch_(spareScratch()) {}
// Scratch and name table stay as they are; `nameOf` notices a changed `libraryName` at its next
// call and switches tables.
BinaryFormatter& BinaryFormatter::operator=(const BinaryFormatter& o) {
    surrogateSelector = o.surrogateSelector;
    libraryName = o.libraryName;
    limits = o.limits;
    zeroUnsavedMembers = o.zeroUnsavedMembers;
    objectsWithoutSurrogateAsNone = o.objectsWithoutSurrogateAsNone;
    return *this;
}
BinaryFormatter::BinaryFormatter(BinaryFormatter&&) noexcept = default;
BinaryFormatter& BinaryFormatter::operator=(BinaryFormatter&&) noexcept = default;

// Leaves `scratch_` empty while the tables are in use, so a nested run on the same formatter gets
// a different set instead of overwriting the outer one. The surrogates are reset because the set
// may have served a formatter with another selector.
std::unique_ptr<BinaryFormatter::Scratch> BinaryFormatter::takeScratch() {
    std::unique_ptr<Scratch> s = scratch_ ? std::move(scratch_) : spareScratch();
    s->surrogates.reset();
    return s;
}
void BinaryFormatter::giveBack(std::unique_ptr<Scratch> s) {
    s->handles.clear();  // releases the objects of the last read
    s->pending.clear();
    // After nested runs the inner scratch is already back in place, so the outer one is freed here
    // when `s` goes out of scope.
    if (!scratch_) scratch_ = std::move(s);
}

}  // namespace engine
