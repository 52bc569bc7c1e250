/*
 * Tests the binary serialization at two levels: `readNrbf` and `writeNrbf` turn bytes into an
 * `NrbfDocument` and back, while `BinaryFormatter` maps such documents to typed objects. Most
 * tests start from `Sample::makeRecord`, serialize it, and then compare dumps, look into the
 * document or damage it. Editing a document and writing it again gives streams that are well
 * formed but false, whereas raw byte edits test the reader itself. Bad input must surface as
 * `FormatError`, which `errorOf` turns into text for the message checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/serial/formatter.h"
#include "engine/serial/nrbf.h"
#include "support/serial_sample.h"

using namespace engine;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps the bytes free of newline translation. A file that cannot be opened yields no
// bytes rather than an exception, so the failure shows up in the reader or in a comparison.
Bytes readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path corpus() {
    return std::filesystem::path(KESTROVA_SOURCE_DIR) / "tests/fuzz/nrbf_corpus";
}

// Registration runs on each call and so has to bear repetition. The selector is held by pointer
// and must outlive the formatter that is returned.
BinaryFormatter formatter() {
    Sample::registerTypes();
    BinaryFormatter f;
    f.surrogateSelector = &Sample::selector();
    return f;
}

Bytes sampleBytes() {
    return formatter().serialize(Sample::makeRecord());
}

// Index of the first class record of that name, or -1.
std::ptrdiff_t findClass(const NrbfDocument& doc, std::string_view name) {
    for (std::size_t i = 0; i < doc.objects.size(); ++i)
        if (doc.objects[i].kind == NrbfObjectKind::Class && doc.classOf(doc.objects[i]).name == name)
            return static_cast<std::ptrdiff_t>(i);
    // Callers assert that the result is not negative before casting it to `std::size_t`; -1 would
    // otherwise become a huge index.
    return -1;
}

// An object has one class record however often it is referenced, so this counts distinct objects.
// The name must match in full: a Sample.SpecialAsset does not count as a Sample.Asset.
std::size_t countClass(const NrbfDocument& doc, std::string_view name) {
    std::size_t n = 0;
    for (auto& o : doc.objects)
        if (o.kind == NrbfObjectKind::Class && doc.classOf(o).name == name) ++n;
    return n;
}

// Catches `FormatError` alone. Any other exception leaves the helper and fails the test, so the
// callers also check which type is thrown.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const FormatError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(NrbfRecords, RealFilesReadAndRewriteByteForByte) {
    // Files the platform's own formatter wrote (mono_*) and files ours wrote: ids, metadata reuse,
    // library placement and null runs all come back exactly as they were laid out.
    std::size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(corpus())) {
        SCOPED_TRACE(entry.path().filename().string());
        Bytes in = readFile(entry.path());
        NrbfDocument doc = readNrbf(in, entry.path().string());
        EXPECT_EQ(writeNrbf(doc), in);
        ++files;
    }
    // Without this an empty directory would pass, since the loop would have nothing to compare.
    EXPECT_GE(files, 5u);
}

TEST(BinaryFormatter, TheSavedSampleStillReadsAndIsWrittenTheSame) {
    // The committed file pins the format: a change that alters what the writer produces, or what an
    // old file reads as, shows here.
    Bytes saved = readFile(corpus() / "kestrova_record.bin");
    auto f = formatter();
    auto record = f.deserialize<Sample::Record>(saved, "kestrova_record.bin");
    ASSERT_TRUE(record);
    EXPECT_EQ(Sample::dump(*record), Sample::dump(*Sample::makeRecord()));
    // Writes a fresh record, not the one just read, so the writer is checked apart from the
    // reader. A deliberate change to the format or to `makeRecord` needs the committed file
    // replaced too.
    EXPECT_EQ(f.serialize(Sample::makeRecord()), saved);
}

TEST(NrbfRecords, ReadingStopsAtTheMessageEnd) {
    Bytes in = sampleBytes();
    Bytes longer = in;
    // These bytes follow the end record (type 11), so the reader must neither parse them nor keep
    // them: writing the longer stream's document gives the original bytes.
    longer.insert(longer.end(), {0xde, 0xad, 0xbe, 0xef, 0x00});
    NrbfDocument a = readNrbf(in), b = readNrbf(longer);
    EXPECT_EQ(writeNrbf(b), in);
    EXPECT_EQ(a.objects.size(), b.objects.size());
}

TEST(NrbfRecords, NullRunsAreCompactedAsThePlatformDoes) {
    NrbfDocument doc;
    doc.rootId = 1;
    NrbfObject array;
    array.kind = NrbfObjectKind::ObjectArray;
    array.id = 1;
    // 304 places: 300 nulls at 0 to 299, the 7 at 300, two nulls at 301 and 302, and the 8 at 303.
    // The resized values start out as null, so only the two numbers are set.
    array.count = 300 + 1 + 2 + 1;
    doc.values.resize(array.count);
    doc.values[300] = NrbfValue::int32(7);
    doc.values[303] = NrbfValue::int32(8);
    doc.addObject(array);
    Bytes out = writeNrbf(doc);
    // header(17) + ArraySingleObject(9) + ObjectNullMultiple(5) + typed 7 (6) + ObjectNullMultiple256(2)
    // + typed 8 (6) + end(1)
    const Bytes expected = {16, 1, 0, 0, 0, 48, 1, 0, 0, 14, 44, 1, 0, 0, 8,
                            8,  7, 0, 0, 0, 13, 2, 8, 8, 8,  0,  0, 0, 11};
    EXPECT_EQ(Bytes(out.begin() + 17, out.end()), expected);
    NrbfDocument back = readNrbf(out);
    ASSERT_EQ(back.values.size(), doc.values.size());
    EXPECT_TRUE(back.values[299].isNull());
    EXPECT_EQ(back.values[303].asInt64(), 8);
}

TEST(NrbfTypeNames, LibraryNamesOfGenericArgumentsAreDropped) {
    EXPECT_EQ(nrbfPlainTypeName(
                  "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
                  "Culture=neutral, PublicKeyToken=b77a5c561934e089],[A.B[], Lib, Version=1.0.0.0]]"),
              "System.Collections.Generic.Dictionary`2[[System.String],[A.B[]]]");
    EXPECT_EQ(nrbfPlainTypeName("A.B"), "A.B");
    // Library names go at every depth: L belongs to the inner argument X and mscorlib to the outer
    // one, and both are dropped while the brackets stay.
    EXPECT_EQ(nrbfPlainTypeName("List`1[[List`1[[X, L]], mscorlib]]"), "List`1[[List`1[[X]]]]");
    // These are malformed: brackets left open or closed without an opening, no digits after the
    // backtick, or text after the last bracket.
    for (const char* bad : {"", "A`1[[B", "A`1[[B]", "A`[[B]]", "A]", "A`1[[B]]x"})
        EXPECT_EQ(nrbfPlainTypeName(bad), "") << bad;
    EXPECT_EQ(nrbfLibrarySimpleName("Kestrova, Version=1.0.0.0"), "Kestrova");
}

TEST(BinaryFormatter, RoundTripIsEqualAndRewritesByteIdentical) {
    auto f = formatter();
    auto record = Sample::makeRecord();
    Bytes first = f.serialize(record);
    auto back = f.deserialize<Sample::Record>(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(Sample::dump(*back), Sample::dump(*record));
    // Writing the copy again catches differences a dump may not show, such as sharing or record
    // order. It also requires the reused formatter to carry no ids over from one graph to the
    // next.
    EXPECT_EQ(f.serialize(back), first);

    // An empty record: no list items, empty dictionaries, no objects.
    auto empty = std::make_shared<Sample::Record>();
    Bytes e = f.serialize(empty);
    auto emptyBack = f.deserialize<Sample::Record>(e);
    EXPECT_EQ(Sample::dump(*emptyBack), Sample::dump(*empty));
    EXPECT_EQ(f.serialize(emptyBack), e);
}

TEST(BinaryFormatter, ObjectsReachedTwiceAreWrittenOnceAndComeBackShared) {
    auto f = formatter();
    auto record = Sample::makeRecord();
    Bytes bytes = f.serialize(record);
    NrbfDocument doc = readNrbf(bytes);
    // Three list items and one new reward; `favourite` and `rewards[0]` are references, not copies.
    EXPECT_EQ(countClass(doc, "Sample.Item"), 4u);

    auto back = f.deserialize<Sample::Record>(bytes);
    // Pointer comparisons: the two members must lead to the same new object, and that object must
    // not be the one that was serialized.
    EXPECT_EQ(back->favourite, back->items[0]);
    EXPECT_EQ(back->rewards[0], back->items[1]);
    EXPECT_NE(back->items[0], record->items[0]);
    // A change made through one reference must be visible through the other, which equal copies
    // would not show.
    back->favourite->quantity = 42;
    EXPECT_EQ(back->items[0]->quantity, 42);
}

TEST(BinaryFormatter, SurrogatesAreChosenByExactType) {
    auto f = formatter();
    auto record = Sample::makeRecord();
    NrbfDocument doc = f.toDocument(SerialObject::of(record));

    // An Asset is one member, "path", holding its id as decimal text.
    auto asset = findClass(doc, "Sample.Asset");
    ASSERT_GE(asset, 0);
    const NrbfObject& a = doc.objects[static_cast<std::size_t>(asset)];
    EXPECT_EQ(doc.classOf(a).memberNames, std::vector<std::string>{"path"});
    // The member's value is a reference, not the text itself: its id leads through `find` to the
    // string object, whose characters `textOf` returns.
    EXPECT_EQ(doc.textOf(*doc.find(doc.valuesOf(a)[0].id)), "17");

    // A SpecialAsset is not an Asset to the selector: it goes out with its own fields, own ones first.
    auto special = findClass(doc, "Sample.SpecialAsset");
    ASSERT_GE(special, 0);
    EXPECT_EQ(doc.classOf(doc.objects[static_cast<std::size_t>(special)]).memberNames,
              (std::vector<std::string>{"power", "id", "name"}));

    // Reading turns the path back into the registry's asset, so pointers are compared. The special
    // asset went out field by field, so its type and name are checked instead.
    auto back = f.deserialize<Sample::Record>(writeNrbf(doc));
    EXPECT_EQ(back->items[0]->item, Sample::Registry::instance().laser);  // the very same asset
    EXPECT_EQ(back->items[1]->item, Sample::Registry::instance().shield);
    ASSERT_TRUE(std::dynamic_pointer_cast<Sample::SpecialAsset>(back->special));
    EXPECT_EQ(back->special->name, "Prototype");
}

TEST(BinaryFormatter, PathsResolveOnlyByExactIdText) {
    auto f = formatter();
    auto record = std::make_shared<Sample::Record>();
    record->favourite = Sample::item(Sample::Registry::instance().laser, 1, false, 0);
    NrbfDocument doc = f.toDocument(SerialObject::of(record));
    auto asset = findClass(doc, "Sample.Asset");
    ASSERT_GE(asset, 0);
    // The id stays valid in each copy of the document, so the string can be found again there by
    // `indexOf`.
    std::int32_t pathId = doc.valuesOf(doc.objects[static_cast<std::size_t>(asset)])[0].id;
    struct Case {
        std::string text;
        bool resolves;
    };
    for (const Case& c : {Case{"17", true}, Case{"017", false}, Case{"99", false}, Case{"", false}}) {
        NrbfDocument edited = doc;
        auto& p = edited.objects[static_cast<std::size_t>(edited.indexOf(pathId))];
        // String objects refer to a shared text buffer by start and length. The start must be
        // taken before the append: with 500 characters in the buffer, "017" gets start 500 and
        // length 3. The old text stays where it was and is no longer referred to by this string.
        p.first = static_cast<std::uint32_t>(edited.text.size());
        p.count = static_cast<std::uint32_t>(c.text.size());
        edited.text += c.text;
        auto back = f.fromDocument(edited, "edited", nullptr);
        auto* r = back.as<Sample::Record>();
        ASSERT_TRUE(r && r->favourite) << c.text;
        // An id that does not resolve is no error: the item holding it is still read, and just its
        // asset is null. "017" fails although it is the same number as "17", because the text
        // itself must match.
        EXPECT_EQ(r->favourite->item != nullptr, c.resolves) << c.text;
    }
}

TEST(BinaryFormatter, UnsavedMembersStayOutAndComeBackDefault) {
    auto f = formatter();
    auto record = Sample::makeRecord();
    // A value other than the default is needed here: with 0 the check after reading would pass
    // even if the member had been saved.
    record->timers[0]->shownBy = 9;
    Bytes bytes = f.serialize(record);
    NrbfDocument doc = readNrbf(bytes);
    auto timer = findClass(doc, "Sample.Timer");
    ASSERT_GE(timer, 0);
    EXPECT_EQ(doc.classOf(doc.objects[static_cast<std::size_t>(timer)]).memberNames,
              (std::vector<std::string>{"key", "start", "length"}));
    EXPECT_EQ(f.deserialize<Sample::Record>(bytes)->timers[0]->shownBy, 0);
}

TEST(BinaryFormatter, MembersAreWrittenAsThePlatformDeclaresThem) {
    auto f = formatter();
    NrbfDocument doc = f.toDocument(SerialObject::of(Sample::makeRecord()));
    // Only the sample's own library gets an entry. Core types such as List`1 come from the system
    // library, which the format does not list.
    ASSERT_EQ(doc.libraries.size(), 1u);
    EXPECT_EQ(doc.libraries[0].name, BinaryFormatter::DefaultLibrary);
    const NrbfClassInfo& root = doc.classOf(*doc.root());
    EXPECT_EQ(root.name, "Sample.Record");
    // `memberNames` and `memberTypes` run in parallel, so one index serves both. An unknown member
    // adds a failure and returns a default, so the remaining checks still run.
    auto type = [&](std::string_view member) {
        for (std::size_t i = 0; i < root.memberNames.size(); ++i)
            if (root.memberNames[i] == member) return root.memberTypes[i];
        ADD_FAILURE() << member;
        return NrbfTypeInfo{};
    };
    const std::string lib = std::string(", ") + std::string(BinaryFormatter::DefaultLibrary);
    const std::string core = std::string(", ") + std::string(NrbfCoreLibrary);
    // Generic arguments carry their library inside the name, here [[Sample.Item, followed by a
    // comma, the default library and ]]. The plain array type of `rewards` below has none.
    EXPECT_EQ(type("items").className, "System.Collections.Generic.List`1[[Sample.Item" + lib + "]]");
    EXPECT_EQ(type("names").className, "System.Collections.Generic.List`1[[System.String" + core + "]]");
    EXPECT_EQ(type("packages").className, "System.Collections.Generic.Dictionary`2[[System.String" + core +
                                              "],[Sample.Package" + lib + "]]");
    EXPECT_EQ(type("levels").binaryType, NrbfBinaryType::PrimitiveArray);
    EXPECT_EQ(type("rewards").className, "Sample.Item[]");
    EXPECT_EQ(type("created").primitive, NrbfPrimitive::DateTime);
    EXPECT_EQ(type("nothing").binaryType, NrbfBinaryType::String);
    // The declared type is written here, not that of the object: the graph holds a
    // Sample.DailyCounters, looked up next, while this member is declared as its base.
    EXPECT_EQ(type("daily").className, "Sample.Counters");

    // Derived classes list their own fields first; value types are written inline with negative ids.
    auto daily = findClass(doc, "Sample.DailyCounters");
    ASSERT_GE(daily, 0);
    EXPECT_EQ(doc.classOf(doc.objects[static_cast<std::size_t>(daily)]).memberNames,
              (std::vector<std::string>{"time", "kills", "coins", "wins"}));
    auto pos = findClass(doc, "Sample.Pos");
    ASSERT_GE(pos, 0);
    EXPECT_TRUE(doc.objects[static_cast<std::size_t>(pos)].nested);
    EXPECT_LT(doc.objects[static_cast<std::size_t>(pos)].id, 0);
    auto status = findClass(doc, "Sample.Status");
    ASSERT_GE(status, 0);
    // .NET stores an enum as a value type with the single field value__, and the writer has to use
    // that name.
    EXPECT_EQ(doc.classOf(doc.objects[static_cast<std::size_t>(status)]).memberNames,
              std::vector<std::string>{"value__"});

    // Local dates keep their kind in the top two bits.
    auto value = [&](std::string_view member) {
        for (std::size_t i = 0; i < root.memberNames.size(); ++i)
            if (root.memberNames[i] == member) return doc.valuesOf(*doc.root())[i];
        return NrbfValue{};
    };
    // Kind 2 stands for local time and sits above the 62 bits that hold the ticks of 100 ns.
    EXPECT_EQ(value("created").bits, (std::uint64_t{2} << 62) | 638397614450000000u);
}

TEST(BinaryFormatter, DamagedStreamsAreFormatErrors) {
    Bytes good = sampleBytes();
    auto read = [](const Bytes& b) {
        // The closure copies the bytes and makes a new formatter, so one damaged stream cannot
        // affect the next case.
        return [b] { formatter().deserialize<Sample::Record>(b, "save.dat"); };
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    Bytes notNrbf = {'h', 'e', 'l', 'l', 'o'};
    Bytes badVersion = good;
    // The header is one type byte and four 32-bit integers: root id, header id, major and minor
    // version. Byte 13 is the low byte of the minor version, so this claims version 1.2.
    badVersion[13] = 2;
    // The last byte is the end record. Everything before it is intact, so just its absence can
    // cause the error.
    Bytes noEnd(good.begin(), good.end() - 1);
    Bytes unknownRecord = good;
    // Byte 17 is the first one after the header and so the type of the first record; 0x30 is 48,
    // the number the message must name.
    unknownRecord[17] = 0x30;
    std::vector<Case> cases = {
        {"empty", {}, "empty stream"},
        {"not a stream", notNrbf, "not an MS-NRBF stream"},
        {"version", badVersion, "unsupported format version"},
        {"no message end", noEnd, "truncated"},
        {"unknown record", unknownRecord, "unexpected record type 48"},
    };
    for (auto& c : cases) {
        std::string e = errorOf(read(c.bytes));
        EXPECT_NE(e.find(c.message), std::string::npos) << c.what << ": " << e;
        EXPECT_NE(e.find("save.dat"), std::string::npos) << c.what << ": " << e;
    }
}

TEST(BinaryFormatter, EveryTruncationAndBitFlipIsCaught) {
    Bytes good = sampleBytes();
    auto f = formatter();
    // Each proper prefix lacks at least the end record, so none may be accepted, the empty one
    // included. The same formatter is used throughout and has to stay usable after a failed read.
    for (std::size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(f.deserialize<Sample::Record>(cut), FormatError) << "cut at " << n;
    }
    // A flipped bit either still reads (a changed number) or is a FormatError; nothing else escapes.
    std::size_t rejected = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Low, middle and high bit of each byte: masks 1, 8 and 128. They make small changes to
        // counts and ids as well as very large or negative ones.
        for (int bit : {0, 3, 7}) {
            Bytes b = good;
            b[i] ^= static_cast<std::uint8_t>(1u << bit);
            try {
                f.deserialize<Sample::Record>(b);
            } catch (const FormatError&) {
                ++rejected;
            }
        }
    }
    EXPECT_GT(rejected, 0u);
}

TEST(BinaryFormatter, RootOfAnotherTypeIsRejected) {
    auto f = formatter();
    Bytes bytes = sampleBytes();
    std::string e = errorOf([&] { f.deserialize<Sample::Counters>(bytes, "level_container.dat"); });
    EXPECT_NE(e.find("root is Sample.Record, not Sample.Counters"), std::string::npos) << e;
    // A derived root is a valid base.
    auto daily = std::make_shared<Sample::DailyCounters>();
    daily->wins = 4;
    // The cast makes the static type the base, yet the object's real type must be written, so that
    // the copy comes back as a DailyCounters.
    auto back = f.deserialize<Sample::Counters>(f.serialize(std::shared_ptr<Sample::Counters>(daily)));
    ASSERT_TRUE(std::dynamic_pointer_cast<Sample::DailyCounters>(back));
    EXPECT_EQ(back->wins, 4);
}

TEST(BinaryFormatter, StreamsThatLieAboutTheirContentAreRejected) {
    auto f = formatter();
    NrbfDocument good = f.toDocument(SerialObject::of(Sample::makeRecord()));
    // Edits a copy of the document, writes it and reads the bytes. If the writer itself refuses
    // the edit, that is reported separately, since the reader would then not have been tested at
    // all. Going through bytes also gives the error an offset to name.
    auto rejects = [&](const char* what, const std::function<void(NrbfDocument&)>& edit,
                       const char* message) {
        NrbfDocument doc = good;
        edit(doc);
        Bytes bytes;
        try {
            bytes = writeNrbf(doc);
        } catch (const FormatError& e) {
            ADD_FAILURE() << what << ": the edited document did not write: " << e.what();
            return;
        }
        std::string e = errorOf([&] { f.deserialize<Sample::Record>(bytes, "save.dat"); });
        EXPECT_NE(e.find(message), std::string::npos) << what << ": " << e;
        EXPECT_NE(e.find("save.dat: offset "), std::string::npos) << what << ": " << e;
    };
    rejects(
        "unknown class", [](NrbfDocument& d) { d.classes[d.root()->info].name = "Sample.Evil"; },
        "unknown class 'Sample.Evil'");
    rejects(
        "other library", [](NrbfDocument& d) { d.libraries[0].name = "Other, Version=1.0.0.0"; },
        "of library 'Other");
    rejects(
        "unknown member", [](NrbfDocument& d) { d.classes[d.root()->info].memberNames[3] = "hacked"; },
        "unknown member 'hacked'");
    rejects(
        "wrong primitive",
        [](NrbfDocument& d) {
            // The type is changed in the class and in the value, so that both agree and the stream
            // is well formed. The reader can then object only to the mismatch with the declared
            // member.
            auto& c = d.classes[d.root()->info];
            for (std::size_t i = 0; i < c.memberNames.size(); ++i)
                if (c.memberNames[i] == "created") {
                    c.memberTypes[i].primitive = NrbfPrimitive::Int64;
                    d.values[d.root()->first + i].type = NrbfPrimitive::Int64;
                }
        },
        "created: expected a value of primitive type");
    rejects(
        "list claims more items than it has",
        [](NrbfDocument& d) {
            for (auto& o : d.objects)
                if (o.kind == NrbfObjectKind::Class &&
                    d.classOf(o).name.find("List`1[[Sample.Item") != std::string::npos)
                    d.values[o.first + 1] = NrbfValue::int32(50);
        },
        "a list larger than its items");
    rejects(
        "a date past 9999",
        [](NrbfDocument& d) {
            auto& c = d.classes[d.root()->info];
            for (std::size_t i = 0; i < c.memberNames.size(); ++i)
                if (c.memberNames[i] == "created")
                    d.values[d.root()->first + i].bits = (std::uint64_t{1} << 62) - 1;
        },
        "a date past the year 9999");
}

TEST(NrbfRecords, HostileLengthsAndIdsAreRejected) {
    // A valid header: type 0, root id 1, header id -1, version 1.0. The tail given to `with`
    // starts at offset 17, where records begin.
    Bytes header = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
    auto with = [&](Bytes tail) {
        Bytes b = header;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // Tails start with a record type; integers are little-endian. String lengths use seven bits
    // per byte with the high bit meaning more: ff ff ff ff 07 is 2147483647, legal but longer than
    // the stream, while 8f as the fifth byte asks for a sixth. The null run case has an array of 2
    // and a run of 3.
    std::vector<Case> cases = {
        {"huge string", with({6, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x07}), "runs past the end"},
        {"string length of 6 bytes", with({6, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x8f, 0}), "past 31 bits"},
        {"huge primitive array", with({15, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 8}), "runs past the end"},
        {"huge object array", with({16, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}), "more than"},
        {"negative length", with({17, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}), "negative array length"},
        {"null run past the end", with({16, 1, 0, 0, 0, 2, 0, 0, 0, 13, 3, 11}), "past the end of the array"},
        {"duplicate id", with({6, 1, 0, 0, 0, 0, 6, 1, 0, 0, 0, 0, 11}), "used twice"},
        {"id zero", with({6, 0, 0, 0, 0, 0, 11}), "object id 0"},
        {"missing root", with({6, 2, 0, 0, 0, 0, 11}), "root object 1 is missing"},
        {"missing reference", with({16, 1, 0, 0, 0, 1, 0, 0, 0, 9, 5, 0, 0, 0, 11}), "missing object 5"},
        {"metadata before its class", with({1, 1, 0, 0, 0, 7, 0, 0, 0, 11}), "metadata 7"},
        {"library before its definition", with({5, 1, 0, 0, 0, 1, 'A', 0, 0, 0, 0, 3, 0, 0, 0, 11}),
         "library 3 is not defined"},
        {"members past the end", with({4, 1, 0, 0, 0, 1, 'A', 0xff, 0xff, 0, 0}), "members run past the end"},
        {"rank 2 array", with({7, 1, 0, 0, 0, 2, 2, 0, 0, 0}), "kind 2 is not supported"},
        {"method call", with({21, 0, 0, 0, 0}), "remote method records"},
        {"untyped class", with({3, 1, 0, 0, 0}), "without member types"},
        {"invalid primitive", with({15, 1, 0, 0, 0, 1, 0, 0, 0, 18}), "invalid primitive type 18"},
        {"null run in a class", with({4, 1, 0, 0, 0, 1, 'A', 1, 0, 0, 0, 1, 'm', 2, 13, 2, 11}),
         "a run of nulls inside a class record"},
    };
    for (auto& c : cases) {
        std::string e = errorOf([&] { readNrbf(c.bytes, "x.bin"); });
        EXPECT_NE(e.find(c.message), std::string::npos) << c.what << ": " << e;
        // The message must also carry the stream's name and an offset, so that a damaged file can
        // be traced to the place.
        EXPECT_NE(e.find("x.bin: offset "), std::string::npos) << c.what << ": " << e;
    }
}

TEST(NrbfRecords, NestingIsLimited) {
    // Class records nested in an Object member, 1000 deep.
    Bytes b = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 1; i <= 1000; ++i) {
        Bytes rec = {4};
        // Writes the id as four little-endian bytes: 1000 is 0x3e8, so e8 03 00 00. The ids differ
        // at each level, so the duplicate check cannot fire first.
        for (int k = 0; k < 4; ++k) rec.push_back(static_cast<std::uint8_t>(i >> (8 * k)));
        // Class N with one member v of type 2, Object. No value follows here, so the next class
        // record becomes the value of v, one level deeper.
        Bytes body = {1, 'N', 1, 0, 0, 0, 1, 'v', 2};
        rec.insert(rec.end(), body.begin(), body.end());
        b.insert(b.end(), rec.begin(), rec.end());
    }
    // A null record fills the innermost member and the end record closes the stream. It is thus
    // complete, and the depth alone can be at fault.
    b.push_back(10);
    b.push_back(11);
    std::string e = errorOf([&] { readNrbf(b); });
    EXPECT_NE(e.find("nested deeper than 64"), std::string::npos) << e;
}

TEST(BinaryFormatter, GraphsItCannotWriteAreErrorsNotCrashes) {
    struct Unregistered {
        int x = 0;
    };
    struct Holder {
        std::shared_ptr<Unregistered> u;
    };
    struct EngineHolder {
        engine::Ref<SceneObject> object;
    };
    static bool defined = false;
    // The flag is static, so a repeated run in the same process does not define the types twice.
    // Unregistered is left out on purpose, as the first check needs a type that was not defined.
    if (!std::exchange(defined, true)) {
        reflect::define<Holder>("Sample::Holder").field("u", &Holder::u);
        reflect::define<EngineHolder>("Sample::EngineHolder").field("object", &EngineHolder::object);
    }
    auto f = formatter();
    // The pointer in this Holder is null, so it is the declared type of the member that is
    // refused, not an object found behind it.
    EXPECT_NE(errorOf([&] { f.serialize(Holder{}); }).find("is not registered"), std::string::npos);
    SceneObject detached("loose");
    EngineHolder h;
    h.object = &detached;
    EXPECT_NE(
        errorOf([&] { f.serialize(h); }).find("engine::SceneObject is an engine object and has no surrogate"),
        std::string::npos);
    h.object = nullptr;
    // Unlike the unregistered type, an engine reference is judged by what it holds: the same
    // holder writes once the reference is null.
    EXPECT_NO_THROW(f.serialize(h));
}
