// The save files against the platform's own formatter: mono's BinaryFormatter reads a full player record,
// a level container and the cloud record as we write them, and what it writes of them we read back equal
// (tests/interop/interop.cs holds the C# twins of the save classes).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "data/data_support.h"
#include "support/save_sample.h"
#include "support/interop.h"

using namespace VexaEngine::Space;

namespace {
using engine::testing::interop;
using engine::testing::InteropExe;
using engine::testing::Mono;
using Outcome = engine::testing::InteropOutcome;

std::vector<std::uint8_t> readFile(const std::string& path) { return engine::testing::readBytes(path); }

template <class T>
std::string dumpOf(const std::shared_ptr<T>& p) {
    return SaveSample::dump(*p);
}

class SaveInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Mono)
            FAIL() << "mono and mcs were not found when the build was configured: run scripts/setup "
                      "(it installs mono-mcs and mono-runtime), then configure again";
        DatabaseReference::_instance = nullptr;
    }
    void TearDown() override { DatabaseReference::_instance = nullptr; }

    // Writes `root` to FILE, has mono print it and copy it with its own formatter, and reads the copy.
    template <class T>
    void check(const char* kind, const std::shared_ptr<T>& root) {
        SCOPED_TRACE(kind);
        std::string ours = dir.file(std::string(kind) + ".dat");
        SerializeGameDataBase::writeFile(ours, root);
        Outcome r = interop(std::string("save-read ") + kind + " '" + ours + "'");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, dumpOf(root));

        std::string theirs = dir.file(std::string("mono_") + kind + ".dat");
        Outcome w = interop(std::string("save-copy ") + kind + " '" + ours + "' '" + theirs + "'");
        ASSERT_EQ(w.status, 0) << w.out;
        auto back = SerializeGameDataBase::readFile<T>(theirs);
        ASSERT_TRUE(back);
        EXPECT_EQ(dumpOf(back), dumpOf(root));
        // Read back from the platform's bytes, the record writes as ours did.
        std::vector<std::uint8_t> again;
        SerializeGameDataBase::Formatter f;
        SerializeGameDataBase::VxSerializeData(back, again, f);
        EXPECT_EQ(again, readFile(ours));
    }

    data_test::DataFolder folder;
    engine::testing::World world;
    engine::testing::TempDir dir;
};
}  // namespace

TEST_F(SaveInterop, FullPlayerRecord) {
    check("record", SaveSample::makeRecord());
}

TEST_F(SaveInterop, LevelContainer) {
    check("level", SaveSample::makeLevels(12));
}

TEST_F(SaveInterop, CloudRecord) {
    check("cloud", SaveSample::makeCloud());
}
