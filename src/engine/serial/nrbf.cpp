/*
 * Gives the document the parts that need no stream: packing floating-point values into bits, id
 * lookup, building by hand, and the parsing of type and library names. Records sit in one flat
 * vector and refer to each other by id, so a lookup goes through an index derived from that
 * vector. The index is built lazily, on the first lookup after it was dropped or the record count
 * changed, and duplicate ids surface at that moment. Type names are parsed independently of any
 * document.
 */
#include "engine/serial/nrbf.h"

#include <bit>
#include <cstring>

namespace engine {

std::size_t nrbfPrimitiveSize(NrbfPrimitive p) {
    switch (p) {
        case NrbfPrimitive::Boolean:
        case NrbfPrimitive::Byte:
        case NrbfPrimitive::SByte:
            return 1;
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16:
            return 2;
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single:
            return 4;
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::Double:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime:
            return 8;
        default:
            return 0;
    }
}

// Tested by number, so a raw byte cast to the enum gets an answer even where no enumerator exists,
// such as 4 or 19.
bool nrbfIsValuePrimitive(NrbfPrimitive p) {
    auto v = static_cast<unsigned>(p);
    return v >= 1 && v <= 16 && v != 4;
}

// The 32 bits land in the low half with the upper half zero: 1.0f is stored as 0x3F800000. Copying
// bits rather than converting keeps NaN payloads and negative zero intact.
NrbfValue NrbfValue::single(float v) {
    return primitive(NrbfPrimitive::Single, std::bit_cast<std::uint32_t>(v));
}
NrbfValue NrbfValue::real(double v) {
    return primitive(NrbfPrimitive::Double, std::bit_cast<std::uint64_t>(v));
}
// Does not look at `type`; the bits only make sense when the value was stored as a Single.
float NrbfValue::asSingle() const {
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}
double NrbfValue::asDouble() const {
    return std::bit_cast<double>(bits);
}

namespace {
std::size_t slotOf(std::int32_t id, std::size_t mask) {
    // Unsigned arithmetic lets negative ids wrap harmlessly. The multiplier is odd, so ids that
    // differ in the masked bits never share a home slot: with mask 63, id 1 goes to 49 and id 2 to
    // 34.
    auto h = static_cast<std::uint32_t>(id) * 2654435761u;
    return h & mask;
}
}  // namespace

// Marks the index as current before filling it, so when a duplicate cuts the work short the caller
// has to drop it again. The index returned is that of the later record of the pair.
std::ptrdiff_t NrbfDocument::buildIndex() const {
    dense_.clear();
    idTable_.clear();
    indexed_ = objects.size();
    hasIndex_ = true;
    if (objects.empty()) return -1;
    // 64-bit bounds, since the distance between two 32-bit ids can overflow 32 bits.
    std::int64_t lo = objects[0].id, hi = lo;
    for (auto& o : objects) {
        lo = std::min<std::int64_t>(lo, o.id);
        hi = std::max<std::int64_t>(hi, o.id);
    }
    // Three records with ids 1, 2 and 50 span 49, within the limit of 76, and get a table of 50
    // slots; with 1000 in place of 50 they are hashed.
    if (hi - lo <= static_cast<std::int64_t>(4 * objects.size() + 64)) {
        denseBase_ = lo;
        dense_.assign(static_cast<std::size_t>(hi - lo + 1), -1);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].id == 0) continue;
            auto& slot = dense_[static_cast<std::size_t>(objects[i].id - lo)];
            if (slot >= 0) return static_cast<std::ptrdiff_t>(i);
            slot = static_cast<std::int32_t>(i);
        }
        return -1;
    }
    // At least twice as many slots as records, so probing always meets an empty slot and ends. 100
    // records give 256.
    std::size_t capacity = 64;
    while (capacity < 2 * objects.size()) capacity *= 2;
    idTable_.assign(capacity, {0, 0});
    std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::int32_t id = objects[i].id;
        // Id 0 marks an empty slot, so a record with that id cannot be looked up.
        if (id == 0) continue;
        for (std::size_t k = slotOf(id, mask);; k = (k + 1) & mask) {
            if (idTable_[k].first == id) return static_cast<std::ptrdiff_t>(i);
            if (idTable_[k].first == 0) {
                idTable_[k] = {id, static_cast<std::uint32_t>(i)};
                break;
            }
        }
    }
    return -1;
}

std::ptrdiff_t NrbfDocument::indexAfterBuilding(std::int32_t id) const {
    if (!hasIndex_ || indexed_ != objects.size()) {
        auto dup = buildIndex();
        if (dup >= 0) {
            // Dropped so that the next lookup builds again and reports the duplicate too, instead
            // of using a half-filled table.
            hasIndex_ = false;
            throw FormatError("object id " + std::to_string(objects[static_cast<std::size_t>(dup)].id) +
                              " used twice");
        }
    }
    // Comes after the build, so even a lookup of 0 refreshes the index and reports duplicates.
    if (id == 0) return -1;
    // With no records both tables are empty; this branch then answers -1, and the probing below
    // never sees a table without slots.
    if (!dense_.empty() || idTable_.empty()) {
        std::int64_t k = std::int64_t{id} - denseBase_;
        return k < 0 || k >= static_cast<std::int64_t>(dense_.size()) ? -1
                                                                      : dense_[static_cast<std::size_t>(k)];
    }
    std::size_t mask = idTable_.size() - 1;
    for (std::size_t i = slotOf(id, mask);; i = (i + 1) & mask) {
        if (idTable_[i].first == id) return idTable_[i].second;
        if (idTable_[i].first == 0) return -1;
    }
}

const NrbfObject* NrbfDocument::find(std::int32_t id) const {
    auto i = indexOf(id);
    return i < 0 ? nullptr : &objects[static_cast<std::size_t>(i)];
}

const NrbfLibrary* NrbfDocument::library(std::int32_t id) const {
    for (auto& l : libraries)
        if (l.id == id) return &l;
    return nullptr;
}

// May move the records in memory: pointers obtained from `find` do not survive it, indices do.
std::size_t NrbfDocument::addObject(const NrbfObject& o) {
    objects.push_back(o);
    return objects.size() - 1;
}

std::size_t NrbfDocument::addString(std::int32_t id, std::string_view s, bool nested) {
    NrbfObject o;
    o.kind = NrbfObjectKind::String;
    o.nested = nested;
    o.id = id;
    // Taken before the append, while the end of `text` is still where this string will begin.
    o.first = static_cast<std::uint32_t>(text.size());
    o.count = static_cast<std::uint32_t>(s.size());
    text.append(s);
    return addObject(o);
}

// Needed after an id is changed in place, because the lookup notices only a changed record count.
void NrbfDocument::reindex() {
    hasIndex_ = false;
    indexOf(0);
}

void NrbfDocument::clear() {
    rootId = 0;
    headerId = -1;
    libraries.clear();
    classes.clear();
    itemTypes.clear();
    objects.clear();
    values.clear();
    text.clear();
    dense_.clear();
    idTable_.clear();
    indexed_ = 0;
    hasIndex_ = false;
    offsets_.clear();
}

namespace {
// Recursive-descent reader of .NET type names that drops the library part of generic arguments.
struct TypeNameParser {
    std::string_view s;
    std::size_t i = 0;
    std::string out;

    bool name() {
        std::size_t start = i;
        while (i < s.size() && s[i] != '[' && s[i] != ']' && s[i] != ',' && s[i] != '`') ++i;
        if (i == start) return false;
        out.append(s.substr(start, i - start));
        return true;
    }
    // Appends to `out` as it goes, so after a failure `out` holds a partial name. The depth limit
    // bounds the recursion.
    bool typeName(int depth) {
        if (depth > 16 || !name()) return false;
        if (i < s.size() && s[i] == '`') {
            std::size_t start = i++;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
            if (i == start + 1) return false;
            out.append(s.substr(start, i - start));
            // Two brackets open generic arguments; a single pair, as in "List`1[]", is left to the
            // array suffix loop below.
            if (i + 1 < s.size() && s[i] == '[' && s[i + 1] == '[') {
                ++i;
                out += '[';
                for (bool firstArg = true;; firstArg = false) {
                    if (!firstArg) {
                        if (i >= s.size() || s[i] != ',') return false;
                        ++i;
                        out += ',';
                    }
                    if (i >= s.size() || s[i] != '[') return false;
                    ++i;
                    out += '[';
                    if (!typeName(depth + 1)) return false;
                    // Drops the library part up to the closing bracket: "[A.B, Lib, X=1]" becomes
                    // "[A.B]". An opening bracket stops the skip too, and the next check then
                    // rejects the name.
                    if (i < s.size() && s[i] == ',') {
                        while (i < s.size() && s[i] != ']' && s[i] != '[') ++i;
                    }
                    if (i >= s.size() || s[i] != ']') return false;
                    ++i;
                    out += ']';
                    if (i < s.size() && s[i] == ']') break;
                }
                ++i;
                out += ']';
            }
        }
        // Handles "[]" and repeats such as "[][]"; a form like "[,]" stays unread and makes the
        // whole name fail.
        while (i + 1 < s.size() && s[i] == '[' && s[i + 1] == ']') {
            i += 2;
            out += "[]";
        }
        return true;
    }
};
}  // namespace

std::string nrbfPlainTypeName(std::string_view name) {
    TypeNameParser p;
    p.s = name;
    // Leftover input counts as failure, so an outermost name followed by its library, as in "A.B,
    // Lib", gives an empty result.
    if (!p.typeName(0) || p.i != name.size()) return {};
    // A member of a local is not moved implicitly on return; without the move the string would be
    // copied.
    return std::move(p.out);
}

// The result is a view into `name` and must not outlive its characters. Without a comma the whole
// name is used, less trailing spaces.
std::string_view nrbfLibrarySimpleName(std::string_view name) {
    auto comma = name.find(',');
    auto simple = comma == std::string_view::npos ? name : name.substr(0, comma);
    while (!simple.empty() && simple.back() == ' ') simple.remove_suffix(1);
    return simple;
}

}  // namespace engine
