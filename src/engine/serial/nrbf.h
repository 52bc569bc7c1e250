// MS-NRBF, the binary object-graph format of the .NET formatter, at the level of its records: a stream
// read into a small document (classes, arrays and strings with their member values) and a document
// written back. The reader is strict: every length and id is checked against the bytes that remain,
// nesting is limited, and anything it cannot account for is a FormatError with the offset.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/util/errors.h"

namespace engine {

enum class NrbfRecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class NrbfPrimitive : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// Bytes a primitive takes in the stream; 0 for the variable-length ones (Char, Decimal) and non-values.
std::size_t nrbfPrimitiveSize(NrbfPrimitive p);
/// True for the primitives a member or array item may hold (not None, 4, Null or String).
bool nrbfIsValuePrimitive(NrbfPrimitive p);

/// The declared type of a member or of an array's items.
struct NrbfTypeInfo {
    NrbfBinaryType binaryType = NrbfBinaryType::Object;
    /// Primitive and PrimitiveArray.
    NrbfPrimitive primitive = NrbfPrimitive::None;
    /// SystemClass and Class.
    std::string className;
    /// Class.
    std::int32_t libraryId = 0;

    bool operator==(const NrbfTypeInfo&) const = default;
};

/// The metadata that every record of one class shares.
struct NrbfClassInfo {
    std::string name;
    /// 0 for classes of the system library.
    std::int32_t libraryId = 0;
    std::vector<std::string> memberNames;
    std::vector<NrbfTypeInfo> memberTypes;

    bool operator==(const NrbfClassInfo&) const = default;
};

/// One member value or array item: none, a primitive, or a reference to another record.
struct NrbfValue {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    NrbfPrimitive type = NrbfPrimitive::None;
    /// Reference: the id of the record referred to.
    std::int32_t id = 0;
    /// Primitive: the value's bits (integers sign- or zero-extended, Single and Double as IEEE bits,
    /// DateTime and TimeSpan raw, Char as its code point, Decimal as the offset and length of its text).
    std::uint64_t bits = 0;

    static NrbfValue null() { return {}; }
    static NrbfValue reference(std::int32_t id) { return {Kind::Reference, NrbfPrimitive::None, id, 0}; }
    static NrbfValue primitive(NrbfPrimitive t, std::uint64_t bits) { return {Kind::Primitive, t, 0, bits}; }
    static NrbfValue boolean(bool v) { return primitive(NrbfPrimitive::Boolean, v); }
    static NrbfValue int32(std::int32_t v) {
        return primitive(NrbfPrimitive::Int32, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    static NrbfValue int64(std::int64_t v) {
        return primitive(NrbfPrimitive::Int64, static_cast<std::uint64_t>(v));
    }
    static NrbfValue single(float v);
    static NrbfValue real(double v);

    bool isNull() const { return kind == Kind::Null; }
    std::int64_t asInt64() const { return static_cast<std::int64_t>(bits); }
    float asSingle() const;
    double asDouble() const;
};

enum class NrbfObjectKind : std::uint8_t {
    Class,
    String,
    /// ArraySinglePrimitive: items of `primitive`.
    PrimitiveArray,
    /// ArraySingleString.
    StringArray,
    /// ArraySingleObject.
    ObjectArray,
    /// BinaryArray of one dimension: items of `itemType`.
    TypedArray,
};

/// A record that has an id: a class instance, a string or an array.
struct NrbfObject {
    NrbfObjectKind kind = NrbfObjectKind::Class;
    /// Written inside the member that first refers to it (value types, strings) rather than on its own.
    bool nested = false;
    /// PrimitiveArray.
    NrbfPrimitive primitive = NrbfPrimitive::None;
    /// TypedArray: 0 for a plain array, 1 for an array of arrays.
    std::uint8_t arrayType = 0;
    std::int32_t id = 0;
    /// Class: index into `classes`; TypedArray: index into `itemTypes`.
    std::uint32_t info = 0;
    /// Class and arrays: members or items in `values`; String: the text in `text`.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct NrbfLibrary {
    std::int32_t id = 0;
    std::string name;
};

/// Limits that keep a hostile stream from taking unbounded memory or stack.
struct NrbfLimits {
    /// Class records nested inside members (value types inside value types).
    std::size_t maxDepth = 64;
    /// Member values and array items of the whole document; null runs count item by item.
    std::size_t maxValues = std::size_t{1} << 22;
};

/// A whole message: its libraries, class metadata and records, in stream order.
class NrbfDocument {
public:
    std::int32_t rootId = 0;
    std::int32_t headerId = -1;
    std::vector<NrbfLibrary> libraries;
    std::vector<NrbfClassInfo> classes;
    std::vector<NrbfTypeInfo> itemTypes;
    std::vector<NrbfObject> objects;
    std::vector<NrbfValue> values;
    std::string text;

    /// The record with that id, or null.
    const NrbfObject* find(std::int32_t id) const;
    /// Index of the record with that id in `objects`, or -1.
    std::ptrdiff_t indexOf(std::int32_t id) const;
    const NrbfObject* root() const { return find(rootId); }
    const NrbfLibrary* library(std::int32_t id) const;

    std::span<const NrbfValue> valuesOf(const NrbfObject& o) const {
        return o.kind == NrbfObjectKind::String ? std::span<const NrbfValue>()
                                                : std::span(values).subspan(o.first, o.count);
    }
    std::string_view textOf(const NrbfObject& o) const {
        return o.kind == NrbfObjectKind::String ? std::string_view(text).substr(o.first, o.count)
                                                : std::string_view();
    }
    std::string_view decimalText(const NrbfValue& v) const {
        return std::string_view(text).substr(v.bits >> 32, v.bits & 0xffffffffu);
    }
    const NrbfClassInfo& classOf(const NrbfObject& o) const { return classes[o.info]; }
    /// Where a record began in the stream the document was read from; FormatError::NoOffset for records
    /// added by hand.
    std::size_t offsetOf(const NrbfObject& o) const {
        auto i = static_cast<std::size_t>(&o - objects.data());
        return i < offsets_.size() ? offsets_[i] : FormatError::NoOffset;
    }

    /// Building: appends a record and returns its index. The id lookup catches up on the next lookup
    /// (a duplicate id then is a FormatError).
    std::size_t addObject(const NrbfObject& o);
    /// Building: a string record with its text appended.
    std::size_t addString(std::int32_t id, std::string_view s, bool nested);
    /// Rebuilds the id lookup (after editing `objects` by hand).
    void reindex();
    void clear();

private:
    friend class NrbfReader;
    // Builds the id lookup over all records; returns the index of a record whose id is already taken,
    // or -1.
    std::ptrdiff_t buildIndex() const;
    // Ids from the formatter (and the platform's) are dense, so they index a table directly; scattered
    // ids go through open addressing (capacity a power of two).
    mutable std::vector<std::int32_t> dense_;
    mutable std::int64_t denseBase_ = 0;
    mutable std::vector<std::pair<std::int32_t, std::uint32_t>> idTable_;
    mutable std::size_t indexed_ = 0;
    mutable bool hasIndex_ = false;
    // Where each record began in the stream it was read from (for error messages).
    std::vector<std::uint32_t> offsets_;
    // The reader's scratch, kept so that a document read again reuses its memory.
    std::vector<std::pair<std::int32_t, std::size_t>> readReferences_;
    std::vector<std::uint32_t> readMetaDense_;
    std::vector<std::int32_t> readMetaIds_;
    std::vector<NrbfClassInfo> spareClasses_;
    std::vector<NrbfBinaryType> readKinds_;
    std::vector<std::uint32_t> readKindFirst_;
    std::vector<std::pair<NrbfBinaryType, NrbfPrimitive>> readMemberKinds_;
};

/// Reads one message; stops at its MessageEnd (bytes after it are ignored). `source` names the input
/// in error messages.
NrbfDocument readNrbf(std::span<const std::uint8_t> bytes, std::string_view source = "<memory>",
                      const NrbfLimits& limits = {});
/// As above, into `doc` (its memory is reused).
void readNrbf(std::span<const std::uint8_t> bytes, NrbfDocument& doc, std::string_view source = "<memory>",
              const NrbfLimits& limits = {});
/// Writes the document as one message: libraries before their first use, class metadata once per
/// class (later records of the class as ClassWithId), nested records at their first reference, runs of
/// null array items compacted.
void writeNrbf(const NrbfDocument& doc, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> writeNrbf(const NrbfDocument& doc);

/// The full name of the platform's core library, in which the system classes live.
inline constexpr std::string_view NrbfCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

/// A type name with the library names of its generic arguments removed ("List`1[[A.B, Lib, ...]]" gives
/// "List`1[[A.B]]"); empty when the name does not parse.
std::string nrbfPlainTypeName(std::string_view name);
/// The simple name of a library ("Kestrova, Version=..." gives "Kestrova").
std::string_view nrbfLibrarySimpleName(std::string_view name);

}  // namespace engine
