/*
 * Follows bundles from packed bytes to live objects: the archive format and its manifest, the
 * download cache, and loading assets and scenes out of a bundle. Most cache tests publish files on
 * a local server, request the address with the manifest's hash, and step the world until the
 * request is done, since replies are taken up as frames run. A data folder set up first gives the
 * cache its place on disk, and defineTypes() must run before a test reads content of the types
 * declared here. Damaged archives are built by hand, because the writer refuses to make some of
 * them.
 */
#include "engine/resources/bundles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/resources/bundle_format.h"
#include "engine/serial/codec.h"
#include "engine/util/errors.h"
#include "engine/util/sha256.h"
#include "support/bundle_server.h"
#include "support/world.h"

using namespace engine;
using engine::testing::BundleFiles;
using engine::testing::BundleServer;

namespace {

// A data asset with a single text, so that a test can tell from the loaded object which file or
// version it came from.
struct Note : DataAsset {
    std::string text;
};

// A component placed inside the Ship template. It lets a test ask for a template by a component
// type instead of by the object.
struct Badge : Component {
    int value = 0;
};

void defineTypes() {
    // The initialiser of a static local runs once per process, so each test can call this in any
    // order, or alone, without defining a type twice.
    static bool done = [] {
        serial::define<Note>("BundleTest::Note").field("text", &Note::text);
        reflect::define<Badge>("BundleTest::Badge").field("value", &Badge::value);
        return true;
    }();
    (void)done;
}

std::string note(const std::string& text) {
    // The text is inserted without escaping, so a quote or backslash in it would break the JSON.
    return R"({"$type": "BundleTest::Note", "text": ")" + text + "\"}";
}

// Holds the kinds a bundle tells apart: two data assets, a template, a scene, and a text file that
// is packed but is not an asset.
const BundleFiles Content = {
    {"Notes/Hello.json", note("hello from the bundle")},
    {"Notes/Second.json", note("second")},
    {"prefabs/Ship.json",
     R"({"$template": {"name": "Ship", "components": [{"$type": "BundleTest::Badge", "value": 7}]}})"},
    {"scenes/Main.json", R"({"$scene": [{"name": "FromBundle"}]})"},
    {"readme.txt", "not an asset"},
};

// An archive written byte by byte, for names and sizes the writer refuses to make.
struct RawArchive {
    // The archive as built so far. The layout is magic, version and entry count, then for each
    // entry the name's length, the name, the data's size and the data. The count is written as
    // given and not compared with the entries added, so a test can make the two disagree.
    std::string bytes;
    explicit RawArchive(std::uint32_t count, std::string_view magic = BundleArchive::Magic,
                        std::uint32_t version = 1) {
        bytes = std::string(magic);
        u32(version);
        u32(count);
    }
    // Numbers are stored low byte first: the count 2 becomes 02 00 00 00.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes += static_cast<char>(v >> (8 * i));
    }
    // Writes `claimed` as the size whatever the data's real length, so "abc" can pretend to be
    // 1000 bytes long. It returns the archive itself so that calls can be chained.
    RawArchive& entry(const std::string& name, const std::string& data, std::uint64_t claimed) {
        u32(static_cast<std::uint32_t>(name.size()));
        bytes += name;
        u64(claimed);
        bytes += data;
        return *this;
    }
    RawArchive& entry(const std::string& name, const std::string& data) {
        return entry(name, data, data.size());
    }
};

// Turns a rejection into its message, and a successful read into an empty string. Exceptions other
// than FormatError pass through and fail the test.
std::string errorOf(std::string_view bytes) {
    try {
        BundleArchive::read(bytes, "test.kbnd");
    } catch (const FormatError& e) {
        return e.what();
    }
    return "";
}

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, so a missing
// file shows up in the caller's comparison.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Files anywhere under `dir`, relative, in path order.
std::vector<std::string> filesUnder(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).generic_string());
    // Directory iteration has no fixed order, so the list is sorted before it can be compared.
    std::sort(out.begin(), out.end());
    return out;
}

// Starts a request and steps the world until it ends, in success or failure. If it never ends, the
// expectation fails but the request is still returned, so callers have to check ok() before they
// use the bundle.
std::shared_ptr<AssetBundleRequest> fetch(engine::testing::World& world, const std::string& url,
                                          const std::string& hash, int timeoutMs = 2000) {
    auto r = BundleCache::request(url, hash, timeoutMs);
    EXPECT_TRUE(engine::testing::stepUntil(world, [&] { return r->isDone; }));
    return r;
}

}  // namespace

// ---- the format ------------------------------------------------------------------------------------------

TEST(BundleArchive, PacksAFolderIntoAnArchiveAndAManifestThatNamesItsHash) {
    engine::testing::TempDir in, out;
    for (auto& [path, bytes] : Content) {
        std::filesystem::create_directories((in.path() / path).parent_path());
        std::ofstream(in.path() / path, std::ios::binary) << bytes;
    }
    // The name contains folders: the archive goes to resources/prefab/ui below the output folder,
    // with the manifest beside it under the same name plus ".manifest".
    const BundleManifest m = BundleArchive::pack(in.path(), out.path(), "resources/prefab/ui");

    const std::string archive = readText(out.path() / "resources/prefab/ui");
    EXPECT_EQ(m.hash, Sha256::hex(archive));
    EXPECT_EQ(m.size, archive.size());
    const std::string text = readText(out.path() / "resources/prefab/ui.manifest");
    EXPECT_EQ(text, m.toText());
    std::vector<std::string> lines;
    // Each round adds an empty string and reads the next line into it. The final getline fails and
    // leaves its empty string behind, so the vector is one longer than the number of lines.
    for (std::stringstream s(text); std::getline(s, lines.emplace_back());) {
    }
    ASSERT_GE(lines.size(), 6u);
    // The position of the hash is part of the format being tested, so adding a field ahead of it
    // in the manifest would fail here.
    EXPECT_NE(lines[5].find("\"Hash\": \"" + m.hash + "\""), std::string::npos)
        << "the sixth line holds the hash";

    const auto parsed = BundleManifest::parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->hash, m.hash);
    EXPECT_EQ(parsed->name, "resources/prefab/ui");
    ASSERT_EQ(parsed->files.size(), Content.size());

    const auto entries = BundleArchive::read(archive, "ui");
    std::vector<std::string> names;
    for (auto& e : entries) names.push_back(e.name);
    // The order is by byte value, which puts the capital N of Notes before the lower-case names.
    EXPECT_EQ(names, (std::vector<std::string>{"Notes/Hello.json", "Notes/Second.json", "prefabs/Ship.json",
                                               "readme.txt", "scenes/Main.json"}))
        << "packed in path order";
    // An entry holds an offset and a size into the archive instead of a copy of the data, so the
    // bytes are cut out of the archive itself. Index 3 is readme.txt in the order above.
    EXPECT_EQ(archive.substr(entries[3].offset, entries[3].size), "not an asset");
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(parsed->files[i].name, names[i]);

    // A source folder that does not exist and a bundle name that climbs out of the output folder
    // are both refused with ContentError.
    EXPECT_THROW(BundleArchive::pack(in.path() / "nowhere", out.path(), "x"), ContentError);
    EXPECT_THROW(BundleArchive::pack(in.path(), out.path(), "../escape"), ContentError);
}

TEST(BundleArchive, EntryNamesStayInsideTheirFolder) {
    // Dots matter when they make up a whole part of the path: "..a", "a.." and ".hidden" are
    // ordinary names, while "." and ".." are refused wherever they stand in the list below.
    for (const char* good : {"a", "Notes/Hello.json", "a/b/c.d", "..a", "a..", "x/.hidden", "sp ace/ü.json"})
        EXPECT_TRUE(BundleArchive::isSafeEntryName(good)) << good;
    for (const char* bad : {"", "/etc/passwd", "..", "../x", "a/../../x", "a/..", ".", "./a", "a/./b", "a//b",
                            "a/", "a\\..\\x", "C:/x", "c:x", "tab\tname", "line\nbreak"})
        EXPECT_FALSE(BundleArchive::isSafeEntryName(bad)) << bad;
    // The explicit length keeps the zero byte inside the name; without it the string would end
    // after "nul" and test something else.
    EXPECT_FALSE(BundleArchive::isSafeEntryName(std::string("nul\0x", 5)));
    EXPECT_FALSE(BundleArchive::isSafeEntryName(std::string(BundleArchive::MaxNameLength + 1, 'a')));
    // The writer applies the same rule to names and also refuses duplicates, which is why the next
    // test builds such archives with RawArchive.
    EXPECT_THROW(BundleArchive::write({{"../x", "evil"}}), ContentError);
    EXPECT_THROW(BundleArchive::write({{"a", "1"}, {"a", "2"}}), ContentError);
}

TEST(BundleArchive, ADamagedArchiveIsRejectedWithWhereAndWhy) {
    const std::string good = BundleArchive::write({{"a.json", "{}"}, {"b/c.json", "{}"}});
    // Establishes that the uncut archive reads without an error, so that the failures of its cut
    // copies below come from the cutting.
    ASSERT_EQ(errorOf(good), "");
    EXPECT_EQ(BundleArchive::read(good, "x").size(), 2u);

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Most rows break one thing and name a piece of the message it must give. "abc" with a claimed
    // size of 1 leaves 2 bytes over; with ~0 it claims the largest 64-bit size, where adding an
    // offset would wrap round and appear to fit.
    std::vector<Case> cases = {
        {"empty", "", "not a bundle archive"},
        {"other magic", RawArchive(0, "PK\3\4xxxx").bytes, "not a bundle archive"},
        {"other version", RawArchive(0, BundleArchive::Magic, 9).bytes, "unknown archive version 9"},
        {"a parent part", RawArchive(1).entry("../x", "evil").bytes, "unsafe entry name \"../x\""},
        {"a deep parent part", RawArchive(1).entry("a/../../x", "evil").bytes, "unsafe entry name"},
        {"an absolute name", RawArchive(1).entry("/tmp/x", "evil").bytes, "unsafe entry name \"/tmp/x\""},
        {"a size past the end", RawArchive(1).entry("a", "abc", 1000).bytes, "claims 1000 bytes, 3 are left"},
        {"a huge size", RawArchive(1).entry("a", "abc", ~0ull).bytes, "claims"},
        {"bytes after the last entry", RawArchive(1).entry("a", "abc", 1).bytes,
         "2 bytes after the last entry"},
        {"a name given twice", RawArchive(2).entry("a", "1").entry("a", "2").bytes, "\"a\" is given twice"},
        {"a file that is also a folder", RawArchive(2).entry("a", "1").entry("a/b", "2").bytes,
         "\"a\" is both a file and a folder"},
        {"a count beyond the bytes", RawArchive(4000000000u).bytes, "does not fit"},
        {"an empty name", RawArchive(1).entry("", "x").bytes, "entry name length 0"},
    };
    // Every cut of a good archive is caught, wherever it falls.
    for (std::size_t cut :
         {good.size() - 1, good.size() - 3, std::size_t{20}, std::size_t{17}, std::size_t{10}})
        cases.push_back({"truncated", good.substr(0, cut), "offset"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = errorOf(c.bytes);
        // The label handed to read() has to appear in the message, so that an error can be traced
        // to its archive.
        EXPECT_NE(message.find("test.kbnd"), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(BundleManifest, IsReadOnlyWithItsMarkerAndAValidHash) {
    BundleManifest m;
    m.name = "assetmanager";
    m.hash = Sha256::hex("archive");
    m.size = 7;
    m.files = {{"a.json", 7}};
    auto back = BundleManifest::parse(m.toText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hash, m.hash);
    EXPECT_EQ(back->size, 7u);

    std::string upper = m.hash;
    // Digits are left as they are by toupper, so just the letters of the hash change.
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    // The marker and the hash are enough: a manifest without name, size or files is still
    // accepted.
    auto shouting = BundleManifest::parse(R"({"ManifestFileVersion": 1, "Hash": ")" + upper + "\"}");
    ASSERT_TRUE(shouting);
    EXPECT_EQ(shouting->hash, m.hash) << "kept in lower case";

    // Bad text gives an empty result and no exception. Among the rows are an error page in place
    // of a manifest, a missing marker, a missing hash, a hash that is too short, one given as a
    // number, and text that is not JSON.
    for (const std::string& bad : std::vector<std::string>{
             "", "<html>502 Bad Gateway</html>", R"({"Hash": ")" + m.hash + "\"}",
             R"({"ManifestFileVersion": 1})", R"({"ManifestFileVersion": 1, "Hash": "0123abcd"})",
             R"({"ManifestFileVersion": 1, "Hash": 12})", "ManifestFileVersion: 1\nHash: " + m.hash})
        EXPECT_FALSE(BundleManifest::parse(bad)) << bad;
}

// ---- the cache -------------------------------------------------------------------------------------------

TEST(BundleCache, DownloadsOnceThenAnswersFromTheCacheWithoutTheServer) {
    defineTypes();
    // Locals are destroyed in reverse order, so the world ends first, then the server, and the
    // data folder last.
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    const BundleManifest m = server.publish("content", Content);
    const std::string url = server.base() + "content";
    EXPECT_FALSE(BundleCache::isVersionCached(url, m.hash));

    // The first request has nothing on disk and must go to the server; the count below shows that
    // the archive was asked for once.
    auto first = fetch(world, url, m.hash);
    ASSERT_TRUE(first->ok()) << first->error;
    EXPECT_TRUE(first->downloaded);
    EXPECT_EQ(server.requests("/content"), 1);
    EXPECT_TRUE(BundleCache::isVersionCached(url, m.hash));
    AssetBundle* bundle = first->assetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(AssetBundle::getAllLoadedAssetBundles(), std::vector<AssetBundle*>{bundle});

    // The name alone, without folder or ending, finds the asset. The type asked for is part of the
    // lookup, so the same name with another type gives null.
    Note* hello = viewAs<Note>(bundle->loadAsset("Hello", viewOf<Note>()));
    ASSERT_NE(hello, nullptr) << "found by name, read by the content reader";
    EXPECT_EQ(hello->text, "hello from the bundle");
    EXPECT_EQ(bundle->loadAsset("Hello", viewOf<Note>()), hello) << "read once";
    EXPECT_EQ(bundle->loadAsset("Hello", viewOf<SceneObject>()), nullptr) << "not of the asked type";
    EXPECT_EQ(bundle->loadAsset("Nobody", viewOf<Note>()), nullptr);
    // The file describes an object, but asking for a Badge returns the component on it.
    Badge* badge = viewAs<Badge>(bundle->loadAsset("Ship", viewOf<Badge>()));
    ASSERT_NE(badge, nullptr) << "a template is asked for by the component it is used for";
    EXPECT_EQ(badge->value, 7);
    EXPECT_EQ(bundle->loadAllAssets(viewOf<Note>()).size(), 2u);
    EXPECT_EQ(bundle->getAllAssetNames(),
              (std::vector<std::string>{"notes/hello.json", "notes/second.json", "prefabs/ship.json"}))
        << "lower case; neither the scene nor the text file is an asset";
    EXPECT_EQ(bundle->getAllScenePaths(), std::vector<std::string>{"scenes/Main.json"});

    // A Ref becomes false once its object is destroyed, so it can be tested after the unload,
    // where the plain pointer `hello` no longer may be used.
    Ref<Note> held = hello;
    bundle->unload(true);
    EXPECT_FALSE(held) << "unloaded with its objects";
    // The request does not keep a pointer to the unloaded bundle; it answers null from then on.
    EXPECT_EQ(first->assetBundle(), nullptr);
    EXPECT_TRUE(AssetBundle::getAllLoadedAssetBundles().empty());

    // The next start: the cache answers at once and no request reaches the server, even a stopped one.
    server.stop();
    // With the archive in the cache the request is done when it is returned, so this part steps no
    // frame at all.
    auto second = BundleCache::request(url, m.hash, 500);
    ASSERT_TRUE(second->isDone);
    ASSERT_TRUE(second->ok()) << second->error;
    EXPECT_FALSE(second->downloaded);
    Note* again = viewAs<Note>(second->assetBundle()->loadAsset("Hello", viewOf<Note>()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text, "hello from the bundle");
    EXPECT_EQ(BundleCache::request(url, m.hash)->assetBundle(), second->assetBundle())
        << "a version already loaded is the same bundle";
}

TEST(BundleCache, ADownloadThatIsNotTheVersionAskedForIsRejected) {
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    const std::string good = BundleArchive::write({{"a.json", note("a")}, {"b.json", note("b")}});
    // Its own hash is used for the request, so the comparison succeeds and the entry name is what
    // must get it rejected. The HTML row works the same way for the archive's magic.
    const std::string escaping = RawArchive(2).entry("a.json", note("a")).entry("../x", "evil").bytes;
    std::string flipped = good;
    // Flips one bit in the middle. The length stays the same, so a size comparison alone would not
    // notice.
    flipped[flipped.size() / 2] ^= 0x10;
    struct Case {
        const char* what;
        std::string served;
        std::string hash;  // the manifest's
        const char* message;
    };
    const Case cases[] = {
        {"a flipped bit", flipped, Sha256::hex(good), "does not match the manifest's"},
        {"a truncated download", good.substr(0, good.size() - 5), Sha256::hex(good), "does not match"},
        {"another version", BundleArchive::write({{"a.json", note("other")}}), Sha256::hex(good),
         "does not match"},
        {"an entry leaving its folder", escaping, Sha256::hex(escaping), "unsafe entry name \"../x\""},
        {"no archive at all", "<html>hello</html>", Sha256::hex("<html>hello</html>"),
         "not a bundle archive"},
    };
    // The place "../x" would reach from the data folder. Something of that name may already be
    // there, so the test compares before and after instead of expecting it to be absent.
    const auto escaped = data.path().parent_path() / "x";
    const bool escapedBefore = std::filesystem::exists(escaped);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows use the same address with new bytes behind it, which also shows that a rejected
        // download leaves nothing for the next row to find.
        server.serve("/b", c.served);
        const std::string url = server.base() + "b";
        auto r = fetch(world, url, c.hash);
        EXPECT_TRUE(r->isDone);
        EXPECT_FALSE(r->ok());
        EXPECT_EQ(r->assetBundle(), nullptr);
        EXPECT_NE(r->error.find(c.message), std::string::npos) << r->error;
        EXPECT_NE(r->error.find(url), std::string::npos) << "names the bundle: " << r->error;
        EXPECT_FALSE(BundleCache::isVersionCached(url, c.hash));
        EXPECT_TRUE(AssetBundle::getAllLoadedAssetBundles().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(data.path() / "x"));
    EXPECT_EQ(std::filesystem::exists(escaped), escapedBefore) << "nothing is written outside the cache";
    EXPECT_FALSE(std::filesystem::exists(BundleCache::root())) << "nothing rejected was stored";
    // Text that is no hash fails at once, without waiting for a frame or a server.
    EXPECT_FALSE(BundleCache::request("u", "not-a-hash")->ok());
}

TEST(BundleCache, ADamagedCachedCopyIsFetchedAgainAndOlderVersionsGo) {
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    const BundleManifest v1 = server.publish("m", {{"a.json", note("one")}});
    const std::string url = server.base() + "m";
    ASSERT_TRUE(fetch(world, url, v1.hash)->ok());
    // Without unloading, the request below would be answered by the bundle already in memory and
    // the damaged file would not be looked at.
    AssetBundle::unloadAllAssetBundles(true);

    const std::filesystem::path archive = BundleCache::folderFor(url, v1.hash) / "bundle.kbnd";
    std::string bytes = readText(archive);
    // Changes one bit of the second byte from the end, inside the entry's data. The archive keeps
    // its length and structure, and just its hash no longer fits.
    bytes[bytes.size() - 2] ^= 1;
    std::ofstream(archive, std::ios::binary) << bytes;
    auto refetched = fetch(world, url, v1.hash);
    ASSERT_TRUE(refetched->ok()) << refetched->error;
    EXPECT_TRUE(refetched->downloaded) << "the damaged copy is not used";
    // One request for the first download and one for the replacement.
    EXPECT_EQ(server.requests("/m"), 2);

    // Offline, a damaged copy is an error, not damaged content.
    AssetBundle::unloadAllAssetBundles(true);
    // The second download repaired the file, so the damaged bytes have to be written again. The
    // server now answers 503, and the request must fail with that status instead of falling back
    // on the damaged copy.
    std::ofstream(archive, std::ios::binary) << bytes;
    server.answer("/m", BundleServer::Mode::Status, 503);
    auto offline = fetch(world, url, v1.hash);
    EXPECT_FALSE(offline->ok());
    EXPECT_NE(offline->error.find("503"), std::string::npos) << offline->error;

    // A new version takes the place of the old one on disk.
    const BundleManifest v2 = server.publish("m", {{"a.json", note("two")}});
    ASSERT_TRUE(fetch(world, url, v2.hash)->ok());
    EXPECT_TRUE(BundleCache::isVersionCached(url, v2.hash));
    EXPECT_FALSE(std::filesystem::exists(BundleCache::folderFor(url, v1.hash)));
    // A stored version consists of its address, the archive as downloaded, and the entries
    // unpacked under content.
    EXPECT_EQ(filesUnder(BundleCache::folderFor(url, v2.hash)),
              (std::vector<std::string>{"address", "bundle.kbnd", "content/a.json"}));
    BundleCache::clear();
    EXPECT_FALSE(BundleCache::isVersionCached(url, v2.hash));
}

TEST(BundleCache, NoReplyIsAFailureWithItsReason) {
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    // A real bundle with a real hash, so that in every row the connection or the reply is the
    // cause of the failure.
    const BundleManifest m = server.publish("slow", {{"a.json", note("a")}});
    struct Case {
        const char* what;
        std::string url;
        BundleServer::Mode mode;
    };
    const Case cases[] = {
        {"a refused port", "http://127.0.0.1:" + std::to_string(engine::testing::refusedPort()) + "/slow",
         BundleServer::Mode::Serve},
        {"a server that never answers", server.base() + "slow", BundleServer::Mode::Hang},
        {"a connection lost halfway", server.base() + "slow", BundleServer::Mode::Cut},
        {"an error status", server.base() + "slow", BundleServer::Mode::Status},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer("/slow", c.mode, 404);
        // The timeout of 300 ms is what ends the row in which the server never answers; fetch()
        // would otherwise wait with its default of 2000.
        auto r = fetch(world, c.url, m.hash, 300);
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error.find(c.url), std::string::npos) << r->error;
        EXPECT_FALSE(BundleCache::isVersionCached(c.url, m.hash));
    }
}

TEST(BundleCache, TwoDownloadsOfOneVersionShareOneBundle) {
    defineTypes();
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    const BundleManifest m = server.publish("twice", {{"A.json", note("a")}});
    const std::string url = server.base() + "twice";
    auto first = BundleCache::request(url, m.hash, 2000);
    // Asked for before any frame has run, so the first download cannot have finished and the
    // second finds no stored or loaded version to use.
    auto second = BundleCache::request(url, m.hash, 2000);
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return first->isDone && second->isDone; }));
    ASSERT_TRUE(first->ok() && second->ok()) << first->error << second->error;
    // Whichever ends second must take over the bundle that is already loaded. Replacing it would
    // leave two bundles for one version, or pull the files from under the first.
    EXPECT_EQ(first->assetBundle(), second->assetBundle());
    EXPECT_EQ(AssetBundle::getAllLoadedAssetBundles().size(), 1u);
    Note* a = viewAs<Note>(first->assetBundle()->loadAsset("A", viewOf<Note>()));
    ASSERT_NE(a, nullptr) << "the files it reads were left in place";
    EXPECT_EQ(a->text, "a");
}

TEST(BundleCache, AbortingARequestEndsItWithoutABundle) {
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    const BundleManifest m = server.publish("x", {{"a.json", note("a")}});
    auto r = BundleCache::request(server.base() + "x", m.hash, 2000);
    EXPECT_FALSE(r->isDone);
    r->abort();
    // The request is done right after abort(), without a step, and counts as failed.
    EXPECT_TRUE(r->isDone);
    EXPECT_FALSE(r->ok());
    // Gives a reply that was already on its way thirty frames to arrive. It must not turn the
    // aborted request into a bundle.
    world.step(1.0f / 60, 30);
    EXPECT_EQ(r->assetBundle(), nullptr);
    EXPECT_TRUE(AssetBundle::getAllLoadedAssetBundles().empty());
}

// ---- loaded bundles ------------------------------------------------------------------------------------

TEST(ContentBundle, AssetsLoadOverFramesScenesLoadByPathAndUnloadingMayKeepObjects) {
    defineTypes();
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    const BundleManifest m = server.publish("content", Content);
    auto r = fetch(world, server.base() + "content", m.hash);
    ASSERT_TRUE(r->ok()) << r->error;
    AssetBundle* bundle = r->assetBundle();

    // The full path in lower case works as well as the bare name. Even though the files are on
    // disk, the request is not done until frames have run.
    auto async = bundle->loadAssetAsync("notes/second.json", viewOf<Note>());
    EXPECT_FALSE(async->isDone);
    world.step(1.0f / 60, 2);
    ASSERT_TRUE(async->isDone);
    ASSERT_NE(async->assetAs<Note>(), nullptr);
    EXPECT_EQ(async->assetAs<Note>()->text, "second");
    // An asset that does not exist ends the request normally with a null asset, so callers have to
    // check for null and not just isDone.
    auto missing = bundle->loadAssetAsync("notes/none.json", viewOf<Note>());
    world.step(1.0f / 60, 2);
    EXPECT_TRUE(missing->isDone);
    EXPECT_EQ(missing->asset(), nullptr);

    // The bundle's scene is found with its ending, without it, and in another case; all three
    // spellings must build the same scene.
    for (const char* path : {"scenes/Main.json", "scenes/main", "Scenes/Main"}) {
        SCOPED_TRACE(path);
        Scene* scene = world.runtime().scenes().load(path);
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->rootCount(), 1u);
        EXPECT_EQ(scene->rootObjects()[0]->name(), "FromBundle");
    }
    // A path that no bundle or registration knows gives null and no exception.
    EXPECT_EQ(world.runtime().scenes().load("scenes/Other"), nullptr);

    // Takes the object before the unload, since this test checks that it outlives its bundle.
    Ref<Note> second = async->assetAs<Note>();
    bundle->unload(false);
    EXPECT_TRUE(second) << "unloaded without its objects: they stay";
    EXPECT_EQ(second->text, "second");
    EXPECT_EQ(world.runtime().scenes().load("scenes/Main"), nullptr)
        << "an unloaded bundle's scenes are gone";
}

TEST(ContentBundle, BrokenContentInsideAVerifiedBundleThrowsWithItsFile) {
    defineTypes();
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    // The archive is intact and its hash is right, so the download succeeds. The fault is inside
    // one file, where a number stands for a text field, and it comes to light when that asset is
    // asked for.
    const BundleManifest m = server.publish(
        "broken", {{"Bad.json", R"({"$type": "BundleTest::Note", "text": 5})"}, {"Good.json", note("fine")}});
    auto r = fetch(world, server.base() + "broken", m.hash);
    ASSERT_TRUE(r->ok()) << r->error;
    try {
        // Either kind of exception is accepted, as long as the message names the file.
        r->assetBundle()->loadAsset("Bad", viewOf<Note>());
        FAIL() << "broken content loads";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
    }
    EXPECT_NE(r->assetBundle()->loadAsset("Good", viewOf<Note>()), nullptr)
        << "the rest of the bundle still loads";
}

TEST(MakeBundle, TheToolPacksAFolderThatTheCacheLoads) {
    defineTypes();
    engine::testing::DataFolder data;
    engine::testing::TempDir in, out;
    std::filesystem::create_directories(in.path() / "Notes");
    std::ofstream(in.path() / "Notes/Hello.json") << note("packed by the tool");
    // The paths are quoted because the command goes through the shell, and the tool's output is
    // sent to a log file for the checks below.
    const std::string command = std::string("\"") + KESTROVA_MAKE_BUNDLE + "\" \"" + in.path().string() +
                                "\" \"" + out.path().string() + "\" resources/scenes > \"" + out.file("log") +
                                "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText(out.file("log"));
    const auto manifest = BundleManifest::parse(readText(out.path() / "resources/scenes.manifest"));
    ASSERT_TRUE(manifest);
    // A SHA-256 hash is 32 bytes, so 64 characters in hex; the tool's output has to begin with it.
    EXPECT_EQ(readText(out.file("log")).substr(0, 64), manifest->hash);

    BundleServer server;
    engine::testing::World world;
    // Serves the tool's file byte for byte, without letting the test server pack anything, so that
    // it is the tool's own archive that the cache verifies and loads.
    server.serve("/resources/scenes", readText(out.path() / "resources/scenes"));
    auto r = fetch(world, server.base() + "resources/scenes", manifest->hash);
    ASSERT_TRUE(r->ok()) << r->error;
    Note* hello = viewAs<Note>(r->assetBundle()->loadAsset("Hello", viewOf<Note>()));
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->text, "packed by the tool");

    const std::string usage = "\"" + std::string(KESTROVA_MAKE_BUNDLE) + "\" 2> /dev/null";
    // Called without arguments the tool must report failure through its exit code. Its message is
    // discarded to keep the test output readable.
    EXPECT_NE(std::system(usage.c_str()), 0);
}
