/*
 * Checks the file helpers in temporary folders: writing replaces a file as a whole, reading tells
 * a missing file from an unreadable one, and a damaged file is moved aside. The write tests look
 * at the folder afterwards too, because a leftover temporary file or a lost old file would not
 * show in the return value.
 */
#include "engine/util/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/util/errors.h"
#include "support/world.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(Files, AtomicWriteMakesFoldersReplacesWholeAndLeavesNoTemporaryFile) {
    engine::testing::TempDir dir;
    const fs::path file = dir.path() / "a" / "b" / "record.dat";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(file, std::string("first, and longer than the second"), &error)) << error;
    ASSERT_TRUE(writeFileAtomically(file, std::string("second")));
    EXPECT_EQ(readWholeFile(file), "second");

    const std::uint8_t bytes[] = {0, 1, 0xff, 0};
    ASSERT_TRUE(writeFileAtomically(file, std::span<const std::uint8_t>(bytes)));
    // The length is given because the bytes contain zeros; without it the text would end at the
    // first one and be empty.
    EXPECT_EQ(readWholeFile(file), std::string("\0\1\xff\0", 4));
    ASSERT_TRUE(writeFileAtomically(file, std::string()));
    EXPECT_EQ(readWholeFile(file), "");

    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"record.dat"});
}

TEST(Files, FailedWriteSaysWhyAndKeepsTheOldFile) {
    engine::testing::TempDir dir;
    const fs::path file = dir.path() / "record.dat";
    ASSERT_TRUE(writeFileAtomically(file, std::string("kept")));

    // A folder where the file should go cannot be replaced by it.
    const fs::path folder = dir.path() / "taken";
    // The inner folder shows later that the failed write left the contents alone.
    fs::create_directories(folder / "inside");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(folder, std::string("new"), &error));
    EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // Appending with += adds no separator, so this is "taken.tmp" beside the folder, not a file
    // inside it.
    EXPECT_FALSE(fs::exists(fs::path(folder) += ".tmp"));

    // A file where a folder should be.
    error.clear();
    EXPECT_FALSE(writeFileAtomically(file / "below.dat", std::string("new"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readWholeFile(file), "kept");
}

TEST(Files, ReadsMissingAsNoneAndSetsDamagedFilesAside) {
    engine::testing::TempDir dir;
    EXPECT_FALSE(readWholeFile(dir.path() / "missing.dat"));
    EXPECT_THROW(readWholeFile(dir.path()), ContentError);

    const fs::path file = dir.path() / "state.json";
    ASSERT_TRUE(writeFileAtomically(file, std::string("{ damaged")));
    // An earlier damaged copy is already there; the newer one must replace it.
    ASSERT_TRUE(writeFileAtomically(fs::path(file) += ".damaged", std::string("older damage")));
    EXPECT_EQ(keepDamagedFile(file), fs::path(file) += ".damaged");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readWholeFile(fs::path(file) += ".damaged"), "{ damaged");
    // With nothing to move, the result is an empty path and not an error.
    EXPECT_EQ(keepDamagedFile(dir.path() / "missing.dat"), fs::path());
}
