/*
 * Exercises the text table: an XML list of tagged strings, read from a content folder on first use
 * and then kept in the static `xmlString`. `VexaStringXml` is either a literal or a tag, and in
 * tag mode `vx_str` asks the container for the text. Because the root folder and the loaded table
 * are process-wide, the fixture swaps them around each test. Later tests follow the format itself
 * through `Save`, `Load` and `LoadFromText`, where absence gives null and damage throws.
 */
#include "core/string_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "support/world.h"

namespace {

// Fills only the tag and the looked-up text, which is what a table row needs; the mode flag and
// the literal text keep their defaults.
VexaStringXml entry(std::string tag, std::string text) {
    VexaStringXml e;
    e._tag = std::move(tag);
    e._stringXml = std::move(text);
    return e;
}

// A text in tag mode, as a user of the table holds it. Its own `_stringXml` starts unset and is
// filled by the lookup.
VexaStringXml tagged(std::string tag) {
    VexaStringXml e;
    e.Xml(true);
    e._tag = std::move(tag);
    return e;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the caller goes on. Existing contents are replaced.
    std::ofstream(path) << text;
}

/// A content folder of its own and no table loaded, for every test.
class StringTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the root is changed, so `TearDown` can put it back for tests elsewhere in
        // the process.
        savedRoot_ = VexaStringContainer::contentRoot();
        VexaStringContainer::setContentRoot(dir.path());
        // A table loaded by an earlier test would otherwise answer lookups and the new folder
        // would never be read.
        VexaStringContainer::xmlString.reset();
    }
    void TearDown() override {
        VexaStringContainer::xmlString.reset();
        VexaStringContainer::setContentRoot(savedRoot_);
    }
    void writeTable(const std::vector<VexaStringXml>& entries) {
        VexaStringContainer table;
        table.vexaStrings = entries;
        // The name matters: this is where the shared lookup expects the table below the content
        // root.
        table.Save(dir.file("vexastring.xml"));
    }

    engine::testing::TempDir dir;

private:
    std::filesystem::path savedRoot_;
};

}  // namespace

TEST_F(StringTable, LooksUpTheFirstEntryOfATag) {
    VexaStringContainer table;
    EXPECT_EQ(table.getStringByTag("a"), "");
    table.vexaStrings = {entry("a", "first"), entry("b", "bee"), entry("a", "second")};
    EXPECT_EQ(table.getStringByTag("a"), "first");
    EXPECT_EQ(table.getStringByTag("b"), "bee");
    // Tags are case-sensitive, and an unknown tag gives an empty text just as an empty table does.
    EXPECT_EQ(table.getStringByTag("B"), "");
    EXPECT_EQ(table.getStringByTag("c"), "");
}

TEST_F(StringTable, LiteralAndTaggedTexts) {
    writeTable({entry("hello", "Hello!"), entry("bye", "Bye!")});

    VexaStringXml literal;
    literal._stringDefault = "plain";
    literal._tag = "hello";
    // In literal mode the tag is ignored, even though "hello" has an entry in the table.
    EXPECT_EQ(literal.vx_str(), "plain");
    literal.vx_str("changed");
    EXPECT_EQ(literal._stringDefault, "changed");
    EXPECT_EQ(literal._tag, "hello");

    VexaStringXml tag = tagged("hello");
    EXPECT_EQ(tag.vx_str(), "Hello!");
    // The lookup also stores its result in the object, replacing what was there.
    EXPECT_EQ(tag._stringXml, "Hello!");
    // The setter follows the mode: here it replaces the tag, while on a literal it replaced the
    // default text.
    tag.vx_str("bye");
    EXPECT_EQ(tag._tag, "bye");
    EXPECT_EQ(tag.vx_str(), "Bye!");
    tag.vx_str("unknown");
    EXPECT_EQ(tag.vx_str(), "");
    EXPECT_EQ(VexaStringContainer::getString("hello"), "Hello!");
}

TEST_F(StringTable, AMissingTableGivesEmptyTextsAndIsTriedAgain) {
    VexaStringXml tag = tagged("hello");
    tag._stringXml = "stale";
    EXPECT_EQ(tag.vx_str(), "");
    // A failed lookup clears the old text too, so "stale" cannot be shown for a table that is
    // gone.
    EXPECT_EQ(tag._stringXml, "");
    EXPECT_EQ(VexaStringContainer::getInstance(), nullptr);
    EXPECT_EQ(VexaStringContainer::getString("hello"), "");

    // The earlier failures are not remembered. The same object finds the table as soon as the file
    // exists.
    writeTable({entry("hello", "Hello!")});
    EXPECT_EQ(tag.vx_str(), "Hello!");
    ASSERT_NE(VexaStringContainer::getInstance(), nullptr);

    // Kept for the whole run once loaded.
    std::filesystem::remove(dir.file("vexastring.xml"));
    EXPECT_EQ(tag.vx_str(), "Hello!");
}

TEST_F(StringTable, ADamagedTableIsLoggedAndReadsAsMissing) {
    writeFile(dir.file("vexastring.xml"), "<VexaStringContainer><vexaStrings>");
    std::vector<std::string> errors;
    // The sink captures the local `errors` by reference, so it must be taken out before this
    // function returns.
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    VexaStringXml tag = tagged("hello");
    EXPECT_EQ(tag.vx_str(), "");
    // Removed ahead of the fatal assertion, which would leave the function early with the sink
    // still pointing at a dead vector.
    engine::Log::setSink(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("vexastring.xml"), std::string::npos);
    // Loading by name directly lets the parse error through, while the lookup above catches it,
    // logs it once and gives an empty text.
    EXPECT_THROW(VexaStringContainer::Load("vexastring"), engine::FormatError);
}

TEST_F(StringTable, LoadStaysInsideTheContentFolder) {
    writeTable({entry("a", "A")});
    EXPECT_NE(VexaStringContainer::Load("vexastring"), nullptr);
    EXPECT_EQ(VexaStringContainer::Load("nothing"), nullptr);
    EXPECT_EQ(VexaStringContainer::Load(""), nullptr);
    EXPECT_EQ(VexaStringContainer::Load("../vexastring"), nullptr);
    // The name is refused for being absolute, although a table exists at that very place. Names
    // are relative to the content root and carry no extension.
    EXPECT_EQ(VexaStringContainer::Load(dir.file("vexastring")), nullptr);
    std::filesystem::create_directories(dir.path() / "Variants");
    std::filesystem::copy_file(dir.file("vexastring.xml"), dir.path() / "Variants" / "strings.xml");
    // Subfolders below the root are allowed, so only names that could lead out of it are turned
    // down.
    auto nested = VexaStringContainer::Load("Variants/strings");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getStringByTag("a"), "A");
}

TEST_F(StringTable, SaveWritesTheXmlFormAndReadsItBack) {
    VexaStringContainer table;
    table.vexaStrings = {entry("a", "Alpha & <Omega>"), entry("b", "")};
    table.vexaStrings[1]._stringDefault = "bee";
    std::string path = dir.file("table.xml");
    // Longer than a careless overwrite in place would cover, so leftovers would be visible in the
    // new file.
    writeFile(path, "old contents that are much longer than nothing");
    table.Save(path);

    std::string xml = readFile(path);
    // Markup characters are escaped in the first entry, and the empty text of the second becomes a
    // self-closing element.
    for (const char* fragment :
         {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<VexaStringContainer", "<vexaStrings>",
          "<VexaStringXml>", "<_tag>a</_tag>", "<_stringXml>Alpha &amp; &lt;Omega&gt;</_stringXml>",
          "<vx_str>bee</vx_str>", "<Xml>false</Xml>", "<_stringXml />"})
        EXPECT_NE(xml.find(fragment), std::string::npos) << fragment;
    EXPECT_EQ(xml.find("old contents"), std::string::npos);
    // No helper file may remain beside the table after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    auto back = VexaStringContainer::LoadFromText(xml);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->vexaStrings.size(), 2u);
    EXPECT_EQ(back->getStringByTag("a"), "Alpha & <Omega>");
    EXPECT_EQ(back->vexaStrings[1]._stringDefault, "bee");
    EXPECT_FALSE(back->vexaStrings[1].Xml());

    // The parent folder is not created on the way; saving into a missing one throws.
    EXPECT_THROW(table.Save(dir.path() / "missing-folder" / "t.xml"), std::filesystem::filesystem_error);
}

TEST_F(StringTable, MembersAreReadInDocumentOrder) {
    // "vx_str" goes through its setter with the flag read so far: before "Xml" it sets the literal
    // text, after it the tag.
    auto t = VexaStringContainer::LoadFromText(R"(<?xml version="1.0"?>
<VexaStringContainer xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <vexaStrings>
    <VexaStringXml><_tag>t</_tag><_stringDefault>d</_stringDefault><vx_str>v</vx_str><Xml>true</Xml></VexaStringXml>
    <VexaStringXml><Xml> 1 </Xml><_tag>t</_tag><vx_str>v</vx_str><Extra>ignored</Extra></VexaStringXml>
    <Other/>
  </vexaStrings>
</VexaStringContainer>)");
    ASSERT_NE(t, nullptr);
    // The unknown `Other` and `Extra` elements are skipped, so only the two real entries count.
    ASSERT_EQ(t->vexaStrings.size(), 2u);
    // The flag is still false when "v" arrives, so it overwrites the earlier "d" and the tag stays
    // "t".
    EXPECT_EQ(t->vexaStrings[0]._stringDefault, "v");
    EXPECT_EQ(t->vexaStrings[0]._tag, "t");
    EXPECT_TRUE(t->vexaStrings[0].Xml());
    // Here the padded " 1 " has already been read as true, so "v" replaces the tag "t".
    EXPECT_EQ(t->vexaStrings[1]._tag, "v");
    EXPECT_TRUE(t->vexaStrings[1].Xml());
}

TEST_F(StringTable, LoadFromTextFailures) {
    // A well-formed document with another root is simply not a table and gives null, whereas text
    // that cannot be parsed throws.
    EXPECT_EQ(VexaStringContainer::LoadFromText("<Other><vexaStrings/></Other>"), nullptr);
    auto empty = VexaStringContainer::LoadFromText("<VexaStringContainer/>");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->vexaStrings.empty());
    EXPECT_THROW(VexaStringContainer::LoadFromText("<VexaStringContainer><vexaStrings>"),
                 engine::FormatError);
    // Empty text has no root element, so it counts as damaged and not as an empty table.
    EXPECT_THROW(VexaStringContainer::LoadFromText(""), engine::FormatError);
    // A flag that is neither true nor false fails the whole load; no partial table is returned.
    EXPECT_THROW(VexaStringContainer::LoadFromText(
                     "<VexaStringContainer><vexaStrings><VexaStringXml><Xml>maybe</Xml></VexaStringXml>"
                     "</vexaStrings></VexaStringContainer>"),
                 engine::FormatError);
}
