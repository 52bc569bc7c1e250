// Our formatter against the platform's own: mono's BinaryFormatter reads what we write and writes what
// we must read, through the C# twin of the sample record (tests/interop/interop.cs).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/serial/formatter.h"
#include "support/serial_sample.h"
#include "support/interop.h"
#include "support/world.h"

namespace {
using engine::testing::interop;
using engine::testing::InteropExe;
using engine::testing::Mono;
using Outcome = engine::testing::InteropOutcome;

// Inside single quotes a POSIX shell takes the path as one literal word, so spaces and dollar
// signs in a temporary path do no harm.
std::string shellQuoted(const std::string& path) {
    return "'" + path + "'";
}

// Types are registered before the formatter is used, and again on each call, so `registerTypes`
// has to bear repetition. The formatter keeps just a pointer to the selector, which must outlive
// it.
engine::BinaryFormatter formatter() {
    Sample::registerTypes();
    engine::BinaryFormatter f;
    f.surrogateSelector = &Sample::selector();
    return f;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) { engine::testing::writeBytes(path, bytes); }

std::vector<std::uint8_t> readFile(const std::string& path) { return engine::testing::readBytes(path); }

class Interop : public ::testing::Test {
protected:
    // A missing mono is a failure, not a skip. `FAIL` in `SetUp` also keeps the test body from
    // running, so no command is tried without it.
    void SetUp() override {
        if (!Mono)
            FAIL() << "mono and mcs were not found when the build was configured: run scripts/setup "
                      "(it installs mono-mcs and mono-runtime), then configure again";
    }
    engine::testing::TempDir dir;
};
}  // namespace

TEST_F(Interop, PlatformReadsWhatWeWrite) {
    struct Case {
        const char* name;
        std::shared_ptr<Sample::Record> record;
    };
    for (const Case& c :
         {Case{"full", Sample::makeRecord()}, Case{"empty", std::make_shared<Sample::Record>()}}) {
        SCOPED_TRACE(c.name);
        std::string file = dir.file(std::string(c.name) + ".bin");
        writeFile(file, formatter().serialize(c.record));
        // The twin prints its own dump of what it read, which must match ours character for
        // character. On failure the same output becomes the message.
        Outcome r = interop("read " + shellQuoted(file));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, Sample::dump(*c.record));
    }
}

TEST_F(Interop, WeReadWhatThePlatformWrites) {
    struct Case {
        const char* name;
        const char* mode;
        std::shared_ptr<Sample::Record> expected;
    };
    for (const Case& c : {Case{"full", "", Sample::makeRecord()},
                          Case{"empty", " empty", std::make_shared<Sample::Record>()}}) {
        SCOPED_TRACE(c.name);
        std::string file = dir.file(std::string("mono_") + c.name + ".bin");
        // The mode is appended straight after the closing quote, so it brings its own space: write
        // '.../mono_empty.bin' empty.
        Outcome w = interop("write " + shellQuoted(file) + c.mode);
        ASSERT_EQ(w.status, 0) << w.out;
        auto f = formatter();
        auto record = f.deserialize<Sample::Record>(readFile(file), file);
        ASSERT_TRUE(record);
        EXPECT_EQ(Sample::dump(*record), Sample::dump(*c.expected));
        // Only the full record has items. These compare pointers: a shared object must come back
        // as one object, and an asset as the registry's own instance.
        if (record->items.size() > 1) {
            EXPECT_EQ(record->favourite, record->items[0]);
            EXPECT_EQ(record->items[0]->item, Sample::Registry::instance().laser);
        }
        // What we read we write again, and the platform reads that too.
        std::string again = dir.file(std::string("again_") + c.name + ".bin");
        writeFile(again, f.serialize(record));
        Outcome r = interop("read " + shellQuoted(again));
        ASSERT_EQ(r.status, 0) << r.out;
        // Compared with the expected record, not the one just read, so an error made in both
        // reading and writing cannot cancel out.
        EXPECT_EQ(r.out, Sample::dump(*c.expected));
    }
}
