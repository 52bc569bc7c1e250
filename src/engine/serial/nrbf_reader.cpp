/*
 * Turns an MS-NRBF byte stream into a flat document in one forward pass. The loop in run takes one
 * top-level record at a time; classes and arrays go through readItem for whatever may be written
 * inline, and a class found there recurses into readClass. Objects name ranges of one shared value
 * table by index, and a nested record becomes an object of its own that the outer slot refers to
 * by id. Libraries and class metadata must come before their use, while object references may
 * point forward and are therefore collected and checked at the end. Malformed input throws
 * FormatError with the byte offset.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "engine/serial/nrbf.h"

namespace engine {

namespace {
bool validBinaryType(std::uint8_t b) {
    // Relies on the enumerators running from 0 without gaps up to PrimitiveArray. Checking the raw
    // byte before the cast keeps unnamed values out of the switches on member type.
    return b <= static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray);
}

// What a member or array item may hold, from its declared type.
enum class Slot : std::uint8_t {
    Primitive,  // an untyped primitive
    String,     // a string record, a reference or none
    Object,     // anything
    Class,      // a class record, a reference or none
    Array,      // a reference or none: arrays are never written inside a member
};

// SystemClass and Class share a slot, because belonging to a library makes no difference to which
// records may stand there. The array types fall to the default.
Slot slotFor(NrbfBinaryType t) {
    switch (t) {
        case NrbfBinaryType::Primitive:
            return Slot::Primitive;
        case NrbfBinaryType::String:
            return Slot::String;
        case NrbfBinaryType::Object:
            return Slot::Object;
        case NrbfBinaryType::SystemClass:
        case NrbfBinaryType::Class:
            return Slot::Class;
        default:
            return Slot::Array;
    }
}
}  // namespace

// State of a single read. pos_ and metaSparse_ start fresh with the instance and run does not
// reset them, so an instance serves one run; the scratch tables are borrowed from the document and
// do carry over, which is why run clears them. The bytes, source and limits are borrowed too and
// must outlive the read.
class NrbfReader {
public:
    NrbfReader(std::span<const std::uint8_t> bytes, std::string_view source, const NrbfLimits& limits,
               NrbfDocument& doc)
        : data_(bytes.data()),
          size_(bytes.size()),
          source_(source),
          limits_(limits),
          doc_(doc),
          references_(doc.readReferences_),
          metaDense_(doc.readMetaDense_),
          metaIds_(doc.readMetaIds_),
          spare_(doc.spareClasses_),
          kinds_(doc.readKinds_),
          kindFirst_(doc.readKindFirst_),
          memberKinds_(doc.readMemberKinds_) {}

    void run() {
        // Class metadata of the last read keeps its strings' memory for this one, first class on top: a
        // stream of the same classes finds each one's storage the right size.
        for (auto c = doc_.classes.rbegin(); c != doc_.classes.rend(); ++c)
            if (spare_.size() < 4096) spare_.push_back(std::move(*c));
        // kindFirst_ is indexed by class number, so it has to start empty together with
        // doc_.classes.
        kindFirst_.clear();
        memberKinds_.clear();
        // Resets just the entries the last read filled, not the whole table, so the cost follows
        // the number of classes and not the highest id. It works because an id is added to
        // metaIds_ whenever its entry is set, and it also cleans up after a read that threw
        // halfway.
        for (std::int32_t id : metaIds_) metaDense_[static_cast<std::size_t>(id)] = NoMeta;
        metaIds_.clear();
        references_.clear();
        doc_.clear();
        // Each text byte is copied from the input once, so the text cannot outgrow this. The
        // reservations below are estimates, not limits: those vectors still grow when a stream
        // holds more.
        doc_.text.reserve(size_);
        doc_.values.reserve(size_ / 4);
        doc_.objects.reserve(size_ / 8);
        doc_.offsets_.clear();
        doc_.offsets_.reserve(size_ / 8);
        references_.reserve(size_ / 16);
        readHeader();
        for (;;) {
            // Offset of the type byte, kept because errors in a record are reported at its start
            // and not where reading stopped.
            std::size_t at = pos_;
            auto type = static_cast<NrbfRecordType>(u8());
            switch (type) {
                case NrbfRecordType::MessageEnd:
                    return finish();
                case NrbfRecordType::BinaryLibrary:
                    readLibrary();
                    break;
                case NrbfRecordType::ClassWithId:
                case NrbfRecordType::SystemClassWithMembersAndTypes:
                case NrbfRecordType::ClassWithMembersAndTypes:
                    readClass(type, at, false, 0);
                    break;
                case NrbfRecordType::BinaryObjectString:
                    readString(false);
                    break;
                case NrbfRecordType::ArraySinglePrimitive:
                case NrbfRecordType::ArraySingleString:
                case NrbfRecordType::ArraySingleObject:
                case NrbfRecordType::BinaryArray:
                    readArray(type, at);
                    break;
                default:
                    unexpected(type, at, "at the top level");
            }
        }
    }

private:
    [[noreturn]] void fail(std::size_t at, const std::string& message) const {
        throw FormatError(std::string(source_), at, message);
    }
    // Separates records the format defines but this reader does not take from ones that are merely
    // out of place, so the message tells which it was. Each branch ends in fail, so callers need
    // no return after it.
    [[noreturn]] void unexpected(NrbfRecordType type, std::size_t at, const char* where) const {
        auto t = static_cast<unsigned>(type);
        switch (type) {
            case NrbfRecordType::SystemClassWithMembers:
            case NrbfRecordType::ClassWithMembers:
                fail(at,
                     "class record without member types (type " + std::to_string(t) + ") is not supported");
            case NrbfRecordType::MethodCall:
            case NrbfRecordType::MethodReturn:
                fail(at, "remote method records (type " + std::to_string(t) + ") are not supported");
            default:
                fail(at, "unexpected record type " + std::to_string(t) + " " + where);
        }
    }
    std::size_t remaining() const { return size_ - pos_; }
    void need(std::size_t n) const {
        // pos_ stays at or below size_, so the subtraction in remaining cannot wrap. Comparing n
        // with what is left also avoids computing pos_ + n, which could overflow for a huge n.
        if (n > remaining())
            fail(pos_, "truncated: " + std::to_string(n) + " bytes needed, " + std::to_string(remaining()) +
                           " left");
    }
    std::uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    template <std::size_t N>
    std::uint64_t fixedN() {
        static_assert(std::endian::native == std::endian::little);
        need(N);
        std::uint64_t v = 0;
        // The stream has no alignment, hence memcpy and not a cast pointer. With v zeroed and a
        // little-endian host, the bytes not read stay zero at the top.
        std::memcpy(&v, data_ + pos_, N);
        pos_ += N;
        return v;
    }
    std::uint64_t fixed(std::size_t n) {
        switch (n) {
            case 1:
                return fixedN<1>();
            case 2:
                return fixedN<2>();
            case 4:
                return fixedN<4>();
            default:
                return fixedN<8>();
        }
    }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(fixedN<4>())); }
    // Lengths are signed in the stream. Refusing negatives here lets callers cast the result to
    // size_t without it turning into a huge number.
    std::int32_t count(const char* what) {
        std::size_t at = pos_;
        std::int32_t n = i32();
        if (n < 0) fail(at, std::string("negative ") + what + " " + std::to_string(n));
        return n;
    }
    std::size_t stringLength() {
        std::size_t at = pos_;
        std::uint32_t len = 0;
        // Seven bits per byte, lowest group first, with the top bit meaning that more follow: AC
        // 02 gives 0x2c + (2 << 7) = 300. The fifth byte may hold just bits 28 to 30; the 0xf8
        // test refuses higher bits and also a continuation bit, so the loop ends there at the
        // latest.
        for (int i = 0;; ++i) {
            std::uint8_t b = u8();
            if (i == 4 && (b & 0xf8)) fail(at, "string length runs past 31 bits");
            len |= std::uint32_t{b & 0x7fu} << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Checked before a caller copies or allocates, so the n bytes after pos_ are known to
        // exist when this returns.
        if (len > remaining()) fail(at, "string of " + std::to_string(len) + " bytes runs past the end");
        return len;
    }
    std::string text() {
        std::size_t n = stringLength();
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    // Assigns over the old content, so a string taken from spare_ can keep its allocation.
    void textInto(std::string& s) {
        std::size_t n = stringLength();
        s.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
    }
    // Appends a string's bytes to the document's text; returns where they start.
    std::uint32_t pooledText(std::uint32_t* length) {
        std::size_t n = stringLength();
        auto start = static_cast<std::uint32_t>(doc_.text.size());
        doc_.text.append(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        *length = static_cast<std::uint32_t>(n);
        return start;
    }
    std::uint32_t utf8Char() {
        std::size_t at = pos_;
        std::uint8_t b = u8();
        // Number of continuation bytes, from the high bits of the lead byte. A stray continuation
        // byte (10xxxxxx) or one from 0xf8 up matches none of the patterns and gives -1.
        int extra = b < 0x80             ? 0
                    : (b & 0xe0) == 0xc0 ? 1
                    : (b & 0xf0) == 0xe0 ? 2
                    : (b & 0xf8) == 0xf0 ? 3
                                         : -1;
        if (extra < 0) fail(at, "malformed UTF-8 character");
        // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for 1, 2 or 3 extra
        // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xe9.
        std::uint32_t cp = extra == 0 ? b : b & (0x3fu >> extra);
        for (int i = 0; i < extra; ++i) {
            std::uint8_t c = u8();
            if ((c & 0xc0) != 0x80) fail(at, "malformed UTF-8 character");
            cp = (cp << 6) | (c & 0x3fu);
        }
        return cp;
    }
    NrbfPrimitive primitiveType() {
        std::size_t at = pos_;
        auto p = static_cast<NrbfPrimitive>(u8());
        if (!nrbfIsValuePrimitive(p))
            fail(at, "invalid primitive type " + std::to_string(static_cast<unsigned>(p)));
        return p;
    }
    // Packs a value of whatever type into 64 bits. Signed types are sign-extended, so an Int16 of
    // FF FF becomes 64 one bits, while a UInt16 of the same bytes becomes 65535. A Single keeps
    // its raw bit pattern in the low half. Types not named in the switch are read as 8 bytes.
    std::uint64_t primitiveBits(NrbfPrimitive p) {
        switch (p) {
            case NrbfPrimitive::Char:
                return utf8Char();
            case NrbfPrimitive::Decimal: {
                std::uint32_t len = 0;
                std::uint32_t start = pooledText(&len);
                // A decimal is text in the stream, so its value is a place in doc_.text: start in
                // the high half, length in the low. Text starting at 10 with 4 bytes gives (10 <<
                // 32) | 4.
                return (std::uint64_t{start} << 32) | len;
            }
            case NrbfPrimitive::SByte:
                return static_cast<std::uint64_t>(static_cast<std::int8_t>(fixedN<1>()));
            case NrbfPrimitive::Int16:
                return static_cast<std::uint64_t>(static_cast<std::int16_t>(fixedN<2>()));
            case NrbfPrimitive::Int32:
                return static_cast<std::uint64_t>(static_cast<std::int32_t>(fixedN<4>()));
            case NrbfPrimitive::Boolean:
            case NrbfPrimitive::Byte:
                return fixedN<1>();
            case NrbfPrimitive::UInt16:
                return fixedN<2>();
            case NrbfPrimitive::UInt32:
            case NrbfPrimitive::Single:
                return fixedN<4>();
            default:
                return fixedN<8>();
        }
    }

    void reserveValues(std::size_t n, std::size_t at) {
        // The min keeps the subtraction from wrapping once the table is full. With a limit of 100
        // and 90 values present, 10 more pass and 11 fail.
        if (n > limits_.maxValues - std::min(limits_.maxValues, doc_.values.size()))
            fail(at, "more than " + std::to_string(limits_.maxValues) + " values");
    }
    // Hands out a contiguous range and returns its first index. Nested records call this while an
    // outer record is still being filled, and the resize may move the table, so callers must hold
    // indexes into doc_.values and not pointers.
    std::uint32_t allocateValues(std::size_t n, std::size_t at) {
        reserveValues(n, at);
        auto first = static_cast<std::uint32_t>(doc_.values.size());
        doc_.values.resize(doc_.values.size() + n);
        return first;
    }
    std::size_t addObject(const NrbfObject& o, std::size_t at) {
        // Zero is refused at once, but negative ids pass. Duplicates are not looked for until
        // finish builds the index.
        if (o.id == 0) fail(at, "object id 0");
        doc_.objects.push_back(o);
        // Kept parallel to doc_.objects, so that finish can name the place of a duplicate id.
        doc_.offsets_.push_back(static_cast<std::uint32_t>(at));
        return doc_.objects.size() - 1;
    }
    void checkLibrary(std::int32_t id, std::size_t at) const {
        if (!doc_.library(id)) fail(at, "library " + std::to_string(id) + " is not defined before its use");
    }

    void readHeader() {
        if (size_ == 0) fail(0, "empty stream");
        if (data_[0] != static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader))
            fail(0, "not an MS-NRBF stream (first record type " + std::to_string(data_[0]) + ")");
        // Skips the type byte checked above through data_[0]. The root id then lies at offset 1,
        // the header id at 5 and the major version at 9, which is where the fixed offsets in error
        // messages come from.
        ++pos_;
        doc_.rootId = i32();
        doc_.headerId = i32();
        std::int32_t major = i32(), minor = i32();
        if (major != 1 || minor != 0)
            fail(9, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }

    void readLibrary() {
        // The caller has consumed the type byte, so the record began one byte back.
        std::size_t at = pos_ - 1;
        std::int32_t id = i32();
        if (id <= 0) fail(at, "library id " + std::to_string(id) + " is not positive");
        std::string name = text();
        if (doc_.library(id)) fail(at, "library id " + std::to_string(id) + " defined twice");
        doc_.libraries.push_back({id, std::move(name)});
    }

    NrbfTypeInfo additionalInfo(NrbfBinaryType t) {
        NrbfTypeInfo info;
        additionalInfoInto(t, info);
        return info;
    }
    // As above, into `info` (whose memory is reused).
    void additionalInfoInto(NrbfBinaryType t, NrbfTypeInfo& info) {
        // Every field is reset first, since info may come from an earlier class and the switch
        // fills in only what the type carries.
        info.binaryType = t;
        info.primitive = NrbfPrimitive::None;
        info.className.clear();
        info.libraryId = 0;
        switch (t) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                info.primitive = primitiveType();
                break;
            case NrbfBinaryType::SystemClass:
                textInto(info.className);
                break;
            case NrbfBinaryType::Class: {
                textInto(info.className);
                std::size_t at = pos_;
                info.libraryId = i32();
                checkLibrary(info.libraryId, at);
                break;
            }
            default:
                break;
        }
    }

    static constexpr std::uint32_t NoMeta = 0xffffffffu;
    const std::uint32_t* findMetadata(std::int32_t id) const {
        // The table may be larger than this read's own limit, having grown in an earlier one. An
        // id whose entry is NoMeta therefore still has to be looked up in the map. Negative ids go
        // straight there.
        if (id >= 0 && static_cast<std::size_t>(id) < metaDense_.size()) {
            const std::uint32_t& v = metaDense_[static_cast<std::size_t>(id)];
            if (v != NoMeta) return &v;
        }
        auto it = metaSparse_.find(id);
        return it == metaSparse_.end() ? nullptr : &it->second;
    }
    // The first definition of an id is the one that counts (a second one is a duplicate id, reported later).
    void addMetadata(std::int32_t id, std::uint32_t info) {
        // Ids are dense in what writers give; the table stays within a bound set by the input's size.
        std::size_t limit = std::min<std::size_t>(size_ * 2 + 64, std::size_t{1} << 22);
        // Bounding the table by the input keeps a short stream with one large id from allocating a
        // huge one. For 1000 bytes the limit is 2064, so id 2063 goes in the table and 2064 in the
        // map.
        if (id >= 0 && static_cast<std::size_t>(id) < limit) {
            auto i = static_cast<std::size_t>(id);
            // Doubles, or jumps straight to the id if that is further: with 100 entries, id 100
            // gives 200 and id 500 gives 501.
            if (i >= metaDense_.size()) metaDense_.resize(std::max(i + 1, metaDense_.size() * 2), NoMeta);
            if (metaDense_[i] == NoMeta) {
                metaDense_[i] = info;
                metaIds_.push_back(id);
            }
            return;
        }
        // emplace leaves an existing entry alone, so the first definition wins here as well.
        metaSparse_.emplace(id, info);
    }

    NrbfBinaryType binaryType() {
        std::size_t at = pos_;
        std::uint8_t b = u8();
        if (!validBinaryType(b)) fail(at, "invalid member type " + std::to_string(b));
        return static_cast<NrbfBinaryType>(b);
    }

    // Reads a class record (its type byte already read); returns its id.
    std::int32_t readClass(NrbfRecordType type, std::size_t at, bool nested, std::size_t depth) {
        // Each nested class takes a level of native recursion, which this bounds. A top-level
        // class has depth 0 and a class inside an array item depth 1, since readArray passes 0 to
        // readItem.
        if (depth > limits_.maxDepth)
            fail(at, "records nested deeper than " + std::to_string(limits_.maxDepth));
        NrbfObject o;
        o.kind = NrbfObjectKind::Class;
        o.nested = nested;
        o.id = i32();
        if (type == NrbfRecordType::ClassWithId) {
            std::size_t metaAt = pos_;
            std::int32_t metadataId = i32();
            const std::uint32_t* meta = findMetadata(metadataId);
            if (!meta)
                fail(metaAt,
                     "class metadata " + std::to_string(metadataId) + " is not defined before its use");
            // Copied at once: the pointer leads into the table or map, which later definitions may
            // reallocate.
            o.info = *meta;
        } else {
            NrbfClassInfo info;
            if (!spare_.empty()) {
                info = std::move(spare_.back());
                spare_.pop_back();
            }
            // A reused info still carries its old library id, and a system class record has none
            // to overwrite it with. The name and member lists are replaced in full below.
            info.libraryId = 0;
            textInto(info.name);
            std::size_t countAt = pos_;
            std::int32_t members = count("member count");
            // Each member takes at least one byte for the length of its name, so a larger count
            // cannot be true. Checking first keeps a bad count from sizing the vectors.
            if (static_cast<std::size_t>(members) > remaining())
                fail(countAt, std::to_string(members) + " members run past the end");
            auto n = static_cast<std::size_t>(members);
            info.memberNames.resize(n);
            for (auto& name : info.memberNames) textInto(name);
            // The stream gives all names, then all type bytes, then the extra details of each
            // type, so the type bytes must be held until the details are read. kinds_ is shared
            // scratch, but nothing nested is read before it has been used up.
            kinds_.resize(n);
            for (auto& k : kinds_) k = binaryType();
            info.memberTypes.resize(n);
            for (std::size_t i = 0; i < n; ++i) additionalInfoInto(kinds_[i], info.memberTypes[i]);
            if (type == NrbfRecordType::ClassWithMembersAndTypes) {
                std::size_t libAt = pos_;
                info.libraryId = i32();
                checkLibrary(info.libraryId, libAt);
            }
            o.info = static_cast<std::uint32_t>(doc_.classes.size());
            // Start of this class's members in memberKinds_: if the first class has 3 members, the
            // second starts at 3.
            kindFirst_.push_back(static_cast<std::uint32_t>(memberKinds_.size()));
            for (auto& t : info.memberTypes) memberKinds_.push_back({t.binaryType, t.primitive});
            doc_.classes.push_back(std::move(info));
            // Must come before the member values, because a nested ClassWithId may already name
            // this very class.
            addMetadata(o.id, o.info);
        }
        std::size_t n = doc_.classes[o.info].memberNames.size();
        o.first = allocateValues(n, at);
        o.count = static_cast<std::uint32_t>(n);
        // Added before its members are read, so an outer object precedes its nested ones in
        // doc_.objects.
        addObject(o, at);
        // The member kinds in one flat table: the class metadata with its strings stays out of the loop.
        const std::uint32_t kinds = kindFirst_[o.info];
        for (std::size_t i = 0; i < n; ++i) {
            // Copied out and addressed by index: readItem may read a new class, which appends to
            // memberKinds_ and can move it.
            NrbfBinaryType bt = memberKinds_[kinds + i].first;
            NrbfPrimitive p = memberKinds_[kinds + i].second;
            if (bt == NrbfBinaryType::Primitive) {
                doc_.values[o.first + i] = NrbfValue::primitive(p, primitiveBits(p));
                continue;
            }
            readItem(bt, p, o.first + i, depth, false);
        }
        return o.id;
    }

    void readString(bool nested) {
        std::size_t at = pos_ - 1;
        NrbfObject o;
        o.kind = NrbfObjectKind::String;
        o.nested = nested;
        o.id = i32();
        // The range of a string object counts bytes in doc_.text, not entries in doc_.values.
        o.first = pooledText(&o.count);
        addObject(o, at);
    }

    // Reads one member value or array item into `slot`; returns how many items it stands for (a run of
    // nulls stands for several).
    std::size_t readItem(NrbfBinaryType declared, NrbfPrimitive primitive, std::size_t slot,
                         std::size_t depth, bool inArray) {
        Slot kind = slotFor(declared);
        if (kind == Slot::Primitive) {
            doc_.values[slot] = NrbfValue::primitive(primitive, primitiveBits(primitive));
            return 1;
        }
        // Loops because a library record may stand before the actual value. It fills no slot, so
        // reading goes on with the next record until one does.
        for (;;) {
            std::size_t at = pos_;
            auto type = static_cast<NrbfRecordType>(u8());
            switch (type) {
                case NrbfRecordType::BinaryLibrary:
                    readLibrary();
                    continue;
                case NrbfRecordType::ObjectNull:
                    doc_.values[slot] = NrbfValue::null();
                    return 1;
                case NrbfRecordType::ObjectNullMultiple256:
                case NrbfRecordType::ObjectNullMultiple: {
                    // A run could spill into the following members, whose slots readClass fills
                    // one by one, so runs are accepted in arrays alone.
                    if (!inArray) fail(at, "a run of nulls inside a class record");
                    std::size_t n =
                        type == NrbfRecordType::ObjectNullMultiple256 ? u8() : count("null count");
                    // The slots are not written: they keep the default value that allocateValues
                    // gave them. That also lets readArray check the count after the call, as
                    // nothing has been stored past the end.
                    return n;
                }
                case NrbfRecordType::MemberReference: {
                    std::int32_t id = i32();
                    if (id <= 0) fail(at, "reference to a non-positive id " + std::to_string(id));
                    // The target may come later in the stream, so finish checks it, using the
                    // offset kept here for the message.
                    references_.push_back({id, at});
                    doc_.values[slot] = NrbfValue::reference(id);
                    return 1;
                }
                case NrbfRecordType::BinaryObjectString: {
                    if (kind != Slot::String && kind != Slot::Object)
                        fail(at, "a string where the declared type is not a string");
                    readString(true);
                    // The string just read is the last object added. References to nested records
                    // are not put in references_, since their target exists already.
                    doc_.values[slot] = NrbfValue::reference(doc_.objects.back().id);
                    return 1;
                }
                case NrbfRecordType::MemberPrimitiveTyped: {
                    if (kind != Slot::Object)
                        fail(at, "a typed primitive where the declared type is not an object");
                    NrbfPrimitive p = primitiveType();
                    doc_.values[slot] = NrbfValue::primitive(p, primitiveBits(p));
                    return 1;
                }
                case NrbfRecordType::ClassWithId:
                case NrbfRecordType::SystemClassWithMembersAndTypes:
                case NrbfRecordType::ClassWithMembersAndTypes: {
                    if (kind != Slot::Class && kind != Slot::Object)
                        fail(at, "a class record where the declared type is not a class");
                    // The slot is assigned after the call and by index, because reading the nested
                    // class grows doc_.values.
                    std::int32_t id = readClass(type, at, true, depth + 1);
                    doc_.values[slot] = NrbfValue::reference(id);
                    return 1;
                }
                default:
                    unexpected(type, at, inArray ? "as an array item" : "as a member value");
            }
        }
    }

    void readArray(NrbfRecordType type, std::size_t at) {
        NrbfObject o;
        o.id = i32();
        NrbfBinaryType itemType = NrbfBinaryType::Object;
        NrbfPrimitive primitive = NrbfPrimitive::None;
        std::int32_t length = 0;
        switch (type) {
            case NrbfRecordType::ArraySinglePrimitive:
                o.kind = NrbfObjectKind::PrimitiveArray;
                length = count("array length");
                o.primitive = primitive = primitiveType();
                itemType = NrbfBinaryType::Primitive;
                break;
            case NrbfRecordType::ArraySingleString:
                o.kind = NrbfObjectKind::StringArray;
                length = count("array length");
                itemType = NrbfBinaryType::String;
                break;
            case NrbfRecordType::ArraySingleObject:
                o.kind = NrbfObjectKind::ObjectArray;
                length = count("array length");
                break;
            default: {
                o.kind = NrbfObjectKind::TypedArray;
                std::size_t kindAt = pos_;
                // Only kinds 0 and 1 are accepted, and below only rank 1, so exactly one length
                // follows and no lower bounds have to be read.
                o.arrayType = u8();
                if (o.arrayType > 1)
                    fail(kindAt, "array kind " + std::to_string(o.arrayType) + " is not supported");
                std::size_t rankAt = pos_;
                std::int32_t rank = i32();
                if (rank != 1) fail(rankAt, "arrays of rank " + std::to_string(rank) + " are not supported");
                length = count("array length");
                NrbfTypeInfo info = additionalInfo(binaryType());
                itemType = info.binaryType;
                primitive = info.primitive;
                // For a typed array, info indexes doc_.itemTypes, whereas for a class object it
                // indexes doc_.classes; the object's kind decides which.
                o.info = static_cast<std::uint32_t>(doc_.itemTypes.size());
                doc_.itemTypes.push_back(std::move(info));
                break;
            }
        }
        auto n = static_cast<std::size_t>(length);
        // Primitive items take input bytes each, so the length can be checked before allocating.
        // Dividing avoids overflow in n * each: at 4 bytes per item with 10 left, 2 items pass and
        // 3 fail. A size of 0 counts as 1. Other arrays have no such check, since a few bytes can
        // stand for a long run of nulls; maxValues bounds them.
        if (itemType == NrbfBinaryType::Primitive) {
            std::size_t each = nrbfPrimitiveSize(primitive);
            if (n > remaining() / std::max<std::size_t>(each, 1))
                fail(at, "array of " + std::to_string(n) + " items runs past the end");
        }
        o.first = allocateValues(n, at);
        o.count = static_cast<std::uint32_t>(n);
        addObject(o, at);
        if (itemType == NrbfBinaryType::Primitive) {
            for (std::size_t i = 0; i < n; ++i)
                doc_.values[o.first + i] = NrbfValue::primitive(primitive, primitiveBits(primitive));
            return;
        }
        // Advances by what each record stands for: in an array of 5, a string, a run of 3 nulls
        // and a reference move i to 1, 4 and 5. A run of 0 leaves i in place but has consumed
        // input, so the loop still ends.
        for (std::size_t i = 0; i < n;) {
            std::size_t itemAt = pos_;
            std::size_t k = readItem(itemType, primitive, o.first + i, 0, true);
            if (k > n - i) fail(itemAt, "a run of nulls past the end of the array");
            i += k;
        }
    }

    void finish() {
        // Returns the position of an object whose id was already taken, or a negative number if
        // all differ. It has to run before the find calls below, which look objects up by id.
        auto duplicate = doc_.buildIndex();
        if (duplicate >= 0) {
            // fail throws while the caller may still hold the document, so the index is marked as
            // absent first.
            doc_.hasIndex_ = false;
            auto i = static_cast<std::size_t>(duplicate);
            fail(doc_.offsets_[i], "object id " + std::to_string(doc_.objects[i].id) + " used twice");
        }
        for (auto& [id, at] : references_)
            if (!doc_.find(id)) fail(at, "reference to missing object " + std::to_string(id));
        // Offset 1 is where the header holds the root id.
        if (!doc_.find(doc_.rootId)) fail(1, "root object " + std::to_string(doc_.rootId) + " is missing");
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string_view source_;
    const NrbfLimits& limits_;
    NrbfDocument& doc_;
    // Scratch the document keeps between reads.
    std::vector<std::pair<std::int32_t, std::size_t>>& references_;
    // Class records that carry their own metadata, by id, for ClassWithId: small ids in a table, the
    // rest in a map.
    std::vector<std::uint32_t>& metaDense_;
    std::vector<std::int32_t>& metaIds_;
    // Owned by the reader, not the document, so it starts empty with each read; it holds the
    // negative ids and those beyond the table's limit.
    std::unordered_map<std::int32_t, std::uint32_t> metaSparse_;
    std::vector<NrbfClassInfo>& spare_;
    std::vector<NrbfBinaryType>& kinds_;
    std::vector<std::uint32_t>& kindFirst_;
    std::vector<std::pair<NrbfBinaryType, NrbfPrimitive>>& memberKinds_;
};

NrbfDocument readNrbf(std::span<const std::uint8_t> bytes, std::string_view source,
                      const NrbfLimits& limits) {
    // A new document brings no scratch memory to reuse; for many streams, the overload below with
    // one document saves allocations.
    NrbfDocument doc;
    NrbfReader(bytes, source, limits, doc).run();
    return doc;
}

void readNrbf(std::span<const std::uint8_t> bytes, NrbfDocument& doc, std::string_view source,
              const NrbfLimits& limits) {
    // Replaces what doc held and reuses its memory. If the read throws, doc is left with the part
    // read so far; the next read clears it before starting.
    NrbfReader(bytes, source, limits, doc).run();
}

}  // namespace engine
