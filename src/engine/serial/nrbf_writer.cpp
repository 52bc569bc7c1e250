#include "engine/serial/nrbf.h"
#include "engine/serial/nrbf_output.h"

namespace engine {

namespace {
// A size the whole message mostly fits in.
std::size_t estimatedSize(const NrbfDocument& doc) {
    std::size_t estimate = 64 + doc.text.size() + doc.values.size() * 9 + doc.objects.size() * 12;
    for (auto& c : doc.classes) {
        estimate += c.name.size() + 16;
        for (auto& n : c.memberNames) estimate += n.size() + 2;
    }
    return estimate;
}

class Emitter : private nrbf_detail::NrbfOutput {
public:
    Emitter(const NrbfDocument& doc, std::vector<std::uint8_t>& out)
        : NrbfOutput(out, estimatedSize(doc)),
          doc_(doc),
          written_(doc.objects.size(), false),
          libraryWritten_(doc.libraries.size(), false),
          metadataOwner_(doc.classes.size(), 0) {}

    void run() {
        u8(NrbfRecordType::SerializedStreamHeader);
        i32(doc_.rootId);
        i32(doc_.headerId);
        i32(1);
        i32(0);
        for (std::size_t i = 0; i < doc_.objects.size(); ++i)
            if (!doc_.objects[i].nested && !written_[i]) object(i);
        u8(NrbfRecordType::MessageEnd);
        finish();
    }

private:
    [[noreturn]] static void fail(const std::string& message) {
        throw FormatError("cannot write document: " + message);
    }

    void utf8(std::uint32_t cp) {
        if (cp < 0x80) {
            u8(static_cast<std::uint8_t>(cp));
        } else if (cp < 0x800) {
            u8(static_cast<std::uint8_t>(0xc0 | (cp >> 6)));
            u8(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            u8(static_cast<std::uint8_t>(0xe0 | (cp >> 12)));
            u8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
            u8(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        } else {
            u8(static_cast<std::uint8_t>(0xf0 | (cp >> 18)));
            u8(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3f)));
            u8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
            u8(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        }
    }
    void primitive(NrbfPrimitive p, const NrbfValue& v) {
        if (!nrbfIsValuePrimitive(p))
            fail("invalid primitive type " + std::to_string(static_cast<unsigned>(p)));
        if (v.kind != NrbfValue::Kind::Primitive || v.type != p)
            fail("a value that does not match its primitive type");
        if (p == NrbfPrimitive::Char) return utf8(static_cast<std::uint32_t>(v.bits));
        if (p == NrbfPrimitive::Decimal) return lengthPrefixed(doc_.decimalText(v));
        fixed(v.bits, nrbfPrimitiveSize(p));
    }

    void library(std::int32_t id) {
        for (std::size_t i = 0; i < doc_.libraries.size(); ++i) {
            if (doc_.libraries[i].id != id) continue;
            if (!libraryWritten_[i]) {
                libraryWritten_[i] = true;
                u8(NrbfRecordType::BinaryLibrary);
                i32(id);
                lengthPrefixed(doc_.libraries[i].name);
            }
            return;
        }
        fail("library " + std::to_string(id) + " is not defined");
    }
    void typeLibraries(const NrbfTypeInfo& t) {
        if (t.binaryType == NrbfBinaryType::Class) library(t.libraryId);
    }
    void object(std::size_t index) {
        written_[index] = true;
        const NrbfObject& o = doc_.objects[index];
        switch (o.kind) {
            case NrbfObjectKind::String:
                u8(NrbfRecordType::BinaryObjectString);
                i32(o.id);
                lengthPrefixed(doc_.textOf(o));
                return;
            case NrbfObjectKind::Class:
                return classRecord(o);
            case NrbfObjectKind::PrimitiveArray:
                u8(NrbfRecordType::ArraySinglePrimitive);
                i32(o.id);
                i32(static_cast<std::int32_t>(o.count));
                u8(static_cast<std::uint8_t>(o.primitive));
                for (auto& v : doc_.valuesOf(o)) primitive(o.primitive, v);
                return;
            case NrbfObjectKind::StringArray:
                u8(NrbfRecordType::ArraySingleString);
                i32(o.id);
                i32(static_cast<std::int32_t>(o.count));
                return items(o, NrbfBinaryType::String, NrbfPrimitive::None);
            case NrbfObjectKind::ObjectArray:
                u8(NrbfRecordType::ArraySingleObject);
                i32(o.id);
                i32(static_cast<std::int32_t>(o.count));
                return items(o, NrbfBinaryType::Object, NrbfPrimitive::None);
            case NrbfObjectKind::TypedArray: {
                if (o.info >= doc_.itemTypes.size()) fail("array item type out of range");
                const NrbfTypeInfo& t = doc_.itemTypes[o.info];
                typeLibraries(t);
                u8(NrbfRecordType::BinaryArray);
                i32(o.id);
                u8(o.arrayType);
                i32(1);
                i32(static_cast<std::int32_t>(o.count));
                u8(static_cast<std::uint8_t>(t.binaryType));
                additionalInfo(t);
                return items(o, t.binaryType, t.primitive);
            }
        }
    }

    void classRecord(const NrbfObject& o) {
        if (o.info >= doc_.classes.size()) fail("class index out of range");
        const NrbfClassInfo& c = doc_.classes[o.info];
        if (c.memberNames.size() != c.memberTypes.size() || c.memberNames.size() != o.count)
            fail("class " + c.name + " has members that do not match its values");
        if (std::int32_t owner = metadataOwner_[o.info]) {
            u8(NrbfRecordType::ClassWithId);
            i32(o.id);
            i32(owner);
        } else {
            metadataOwner_[o.info] = o.id;
            if (c.libraryId != 0) library(c.libraryId);
            for (auto& t : c.memberTypes) typeLibraries(t);
            classWithMembers(o.id, c);
        }
        auto values = doc_.valuesOf(o);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const NrbfTypeInfo& t = doc_.classes[o.info].memberTypes[i];
            value(t.binaryType, t.primitive, values[i]);
        }
    }

    void items(const NrbfObject& o, NrbfBinaryType t, NrbfPrimitive p) {
        auto values = doc_.valuesOf(o);
        for (std::size_t i = 0; i < values.size();) {
            if (t == NrbfBinaryType::Primitive || !values[i].isNull()) {
                value(t, p, values[i++]);
                continue;
            }
            std::size_t run = 1;
            while (i + run < values.size() && values[i + run].isNull()) ++run;
            nulls(run);
            i += run;
        }
    }

    void value(NrbfBinaryType t, NrbfPrimitive p, const NrbfValue& v) {
        if (t == NrbfBinaryType::Primitive) return primitive(p, v);
        switch (v.kind) {
            case NrbfValue::Kind::Null:
                return u8(NrbfRecordType::ObjectNull);
            case NrbfValue::Kind::Primitive:
                u8(NrbfRecordType::MemberPrimitiveTyped);
                u8(static_cast<std::uint8_t>(v.type));
                return primitive(v.type, v);
            case NrbfValue::Kind::Reference: {
                auto index = doc_.indexOf(v.id);
                if (index < 0) fail("reference to missing object " + std::to_string(v.id));
                auto i = static_cast<std::size_t>(index);
                if (doc_.objects[i].nested && !written_[i]) return object(i);
                u8(NrbfRecordType::MemberReference);
                i32(v.id);
                return;
            }
        }
    }

    const NrbfDocument& doc_;
    std::vector<bool> written_;
    std::vector<bool> libraryWritten_;
    std::vector<std::int32_t> metadataOwner_;
};
}  // namespace

void writeNrbf(const NrbfDocument& doc, std::vector<std::uint8_t>& out) {
    Emitter(doc, out).run();
}

std::vector<std::uint8_t> writeNrbf(const NrbfDocument& doc) {
    std::vector<std::uint8_t> out;
    writeNrbf(doc, out);
    return out;
}

}  // namespace engine
