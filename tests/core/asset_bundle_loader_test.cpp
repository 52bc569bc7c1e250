/*
 * Drives the bundle loader against a local test server and checks what each outcome leaves behind:
 * the reported status, the loaded bundle, the stored hash, the cached copy and the error text. A
 * test publishes a bundle, then runs the loader's routine on a component while stepping frames
 * until it ends, and reads the collected reports and log. The stored hash, the bundle cache, the
 * loaded bundles and the log sink are shared by the whole process, so tests unload bundles between
 * runs and use their own data folder. The last two tests go one step further and look up assets by
 * name in bundles that are already loaded.
 */
#include "core/asset_bundle_loader.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/load_asset_bundle.h"
#include "core/load_assets.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/bundles.h"
#include "engine/serial/codec.h"
#include "engine/util/log.h"
#include "engine/util/sha256.h"
#include "support/bundle_server.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace VexaEngine::Tools;
using engine::testing::BundleServer;
using Mode = engine::testing::BundleServer::Mode;

namespace {

// The smallest asset that can be told apart after loading: its text says which published version,
// or which source, it came from.
struct Note : engine::DataAsset {
    std::string text;
};

void defineTypes() {
    // A function-local static is initialised once per process, so the type is registered a single
    // time however many tests call this.
    static bool done = [] {
        engine::serial::define<Note>("BundleLoaderTest::Note").field("text", &Note::text);
        return true;
    }();
    (void)done;
}

std::string note(const std::string& text) {
    // The text goes in unescaped, so a quote or backslash in it would break the JSON. For example,
    // note("a") gives {"$type": "BundleLoaderTest::Note", "text": "a"}.
    return R"({"$type": "BundleLoaderTest::Note", "text": ")" + text + "\"}";
}

// One call of the result callback. The bundle is held through a Ref rather than a raw pointer, as
// tests unload bundles while reports may still exist.
struct Report {
    LoadAssetBundleStatus status;
    engine::Ref<engine::AssetBundle> bundle;
};

/// What the runs of one test saw: the reports and the log.
struct Seen {
    std::vector<Report> reports;
    std::vector<std::string> log;
    // Member initialisers run before the constructor body, so this takes the setting as it was
    // before logging is switched on.
    bool logWas = engine::Log::enabled();
    Seen() {
        engine::Log::setEnabled(true);
        // The sink keeps a pointer to this object, so a Seen must stay where it was built and must
        // not be copied or moved. Each line is copied because the view need not outlive the call.
        engine::Log::setSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    // The sink is cleared, not put back to an earlier one, so two of these must not be alive at
    // the same time.
    ~Seen() {
        engine::Log::setSink(nullptr);
        engine::Log::setEnabled(logWas);
    }
    // Compares whole lines, so the expected text must match the loader's wording character for
    // character.
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    bool loggedEnding(const std::string& tail) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.ends_with(tail); });
    }
};

// Hosts the loader's routine, since a routine needs a component to run on. The flag lets the frame
// loop see from outside that the routine has finished.
struct Runner : engine::Component {
    bool ended = false;
    // The strings are taken by value because the coroutine goes on after the call returns. The
    // loader and the Seen are references and must outlive the run, which holds as runLoader waits
    // for the end.
    engine::Routine run(AssetBundleLoader& loader, std::string url, std::string name, bool newVer,
                        Seen& seen) {
        // A local of the coroutine, so the callback stays alive in its frame for as long as the
        // download is awaited.
        AssetBundleLoader::ResultCallBack onResult = [&seen](LoadAssetBundleStatus s,
                                                             engine::AssetBundle* b) {
            seen.reports.push_back({s, b});
        };
        engine::Routine download = loader.DownloadAndCache(std::move(url), std::move(name), newVer, onResult);
        co_await std::move(download);
        // Set after the awaited routine has ended, not when the callback fires, so a second report
        // from the same run would still be collected and counted.
        ended = true;
    }
};

/// One run of the loader's routine on a component, through real frames, until it ends.
void runLoader(engine::testing::World& world, AssetBundleLoader& loader, const std::string& url,
               const std::string& name, bool newVer, Seen& seen) {
    auto& runner = world.add<Runner>("Loader");
    runner.startRoutine(runner.run(loader, url, name, newVer, seen));
    // A failed ASSERT leaves this helper but not the test that called it. Callers therefore check
    // the number of reports themselves before they read the first one.
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return runner.ended; }));
}

/// A short-limited loader, so that a server that never answers costs a fraction of a second.
AssetBundleLoader quickLoader() {
    // Both limits are 300 ms and apply separately, one to the manifest request and one to the
    // bundle request.
    AssetBundleLoader l;
    l.manifestTimeoutMs = 300;
    l.bundleTimeoutMs = 300;
    return l;
}

}  // namespace

TEST(AssetBundleLoader, FirstRunDownloadsThenLaterRunsAreServedByTheCache) {
    defineTypes();
    // Locals are destroyed in reverse order, so the world with its routines goes first, then the
    // log sink, the server and finally the data folder.
    engine::testing::DataFolder data;
    BundleServer server;
    Seen seen;
    engine::testing::World world;
    const auto m = server.publish("assetmanager", {{"AssetbundleManager.json", note("modules")}});
    // The loader stores the hash under the full address of the bundle, which is the base followed
    // directly by the name. The base therefore has to end with a slash.
    const std::string key = server.base() + "assetmanager";

    // First run: the manifest names a version the cache lacks, so it is downloaded and its hash kept.
    AssetBundleLoader loader = quickLoader();
    runLoader(world, loader, server.base(), "assetmanager", true, seen);
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].status, LoadAssetBundleStatus::NEW);
    ASSERT_TRUE(seen.reports[0].bundle);
    // The callback and the loader's own field must hand out the same bundle object, not two loads
    // of it.
    EXPECT_EQ(loader.result.get(), seen.reports[0].bundle.get());
    EXPECT_EQ(loader.error, "");
    EXPECT_FALSE(loader.www);
    EXPECT_EQ(engine::Prefs::getString(key), m.hash);
    EXPECT_EQ(server.requests("/assetmanager"), 1);
    EXPECT_EQ(server.requests("/assetmanager.manifest"), 1);
    // The manifest request carries a number from 0 to 9999999 as "r=". The prefix is two
    // characters long, so substr(2) leaves the digits, and it is asserted first because stod
    // throws on text that is no number.
    const std::string query = server.lastQuery("/assetmanager.manifest");
    ASSERT_TRUE(query.starts_with("r=")) << query;
    const double r = std::stod(query.substr(2));
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 9999999);
    EXPECT_TRUE(seen.logged("No cached version founded for this hash.."));
    EXPECT_TRUE(seen.loggedEnding("before"));
    EXPECT_TRUE(seen.loggedEnding("after"));
    // The asset is asked for by its entry name without the ".json" ending.
    auto* found =
        engine::viewAs<Note>(loader.result->loadAsset("AssetbundleManager", engine::viewOf<Note>()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text, "modules");

    // The order of the runs matters: request counts add up over the whole test, and the last run
    // stops the server for good. The manifest count starts at 1 from the first download, goes to
    // 2, 3 and 4, and stays at 4 once the server is stopped.
    struct Run {
        const char* what;
        bool newVer;
        std::function<void()> before;
        LoadAssetBundleStatus status;
        int manifestRequests;  // reached the server, in all runs so far
    };
    const Run runs[] = {
        // Unchanged manifest: the cache answers; only the manifest reaches the server.
        {"online, unchanged", true, [] {}, LoadAssetBundleStatus::NEW, 2},
        // The version kept by the last download, without looking at the server's answer.
        {"stored version asked for", false, [] {}, LoadAssetBundleStatus::CACHE, 3},
        // No connection: the stored hash serves from the cache and nothing reaches the server.
        // A manifest that never comes counts as no connection once its time-out passes.
        {"manifest never answered", true, [&] { server.answer("/assetmanager.manifest", Mode::Hang); },
         LoadAssetBundleStatus::CACHE, 4},
        {"offline", true, [&] { server.stop(); }, LoadAssetBundleStatus::CACHE, 4},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        engine::AssetBundle::unloadAllAssetBundles(true);  // as at the next start
        run.before();
        seen.reports.clear();
        seen.log.clear();
        // A fresh loader for each run, so that its result and error can't be left over from the
        // run before.
        AssetBundleLoader again = quickLoader();
        runLoader(world, again, server.base(), "assetmanager", run.newVer, seen);
        ASSERT_EQ(seen.reports.size(), 1u);
        EXPECT_EQ(seen.reports[0].status, run.status);
        ASSERT_TRUE(seen.reports[0].bundle);
        EXPECT_EQ(again.result.get(), seen.reports[0].bundle.get());
        EXPECT_NE(again.result->loadAsset("AssetbundleManager", engine::viewOf<Note>()), nullptr);
        EXPECT_EQ(engine::Prefs::getString(key), m.hash);
        // An unchanged bundle is also reported as NEW, so the status alone can't tell a download
        // from a cache hit. This count staying at 1 does.
        EXPECT_EQ(server.requests("/assetmanager"), 1) << "the bundle itself was downloaded once";
        EXPECT_EQ(server.requests("/assetmanager.manifest"), run.manifestRequests);
    }

    // Offline with the stored hash but an emptied cache: nothing to load.
    engine::AssetBundle::unloadAllAssetBundles(true);
    // Clears the cached files but not the stored hash, so the loader knows which version it wants
    // and still can't get it.
    engine::BundleCache::clear();
    seen.reports.clear();
    AssetBundleLoader emptied = quickLoader();
    runLoader(world, emptied, server.base(), "assetmanager", true, seen);
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].status, LoadAssetBundleStatus::LOST_CONNECT_NOT_HAVE_CACHE);
    EXPECT_FALSE(seen.reports[0].bundle);
    EXPECT_FALSE(emptied.result);
    EXPECT_NE(emptied.error, "");
}

TEST(AssetBundleLoader, TheCachedLogLineAndAChangedHashThatDownloadsAgain) {
    defineTypes();
    engine::testing::DataFolder data;
    BundleServer server;
    Seen seen;
    engine::testing::World world;
    const auto v1 = server.publish("module", {{"Item.json", note("first")}});
    AssetBundleLoader first = quickLoader();
    runLoader(world, first, server.base(), "module", true, seen);
    ASSERT_EQ(seen.reports.size(), 1u);
    engine::AssetBundle::unloadAllAssetBundles(true);

    // Cleared so that the line looked for below can only come from the second run. The reports are
    // left to pile up here and are cleared before they are counted again.
    seen.log.clear();
    AssetBundleLoader cached = quickLoader();
    runLoader(world, cached, server.base(), "module", true, seen);
    EXPECT_TRUE(seen.logged("Bundle with this hash is already cached!"));
    engine::AssetBundle::unloadAllAssetBundles(true);

    // Same name, other content: the manifest now gives another hash, which no longer matches the
    // cached version.
    const auto v2 = server.publish("module", {{"Item.json", note("second")}});
    ASSERT_NE(v1.hash, v2.hash);
    seen.reports.clear();
    AssetBundleLoader changed = quickLoader();
    runLoader(world, changed, server.base(), "module", true, seen);
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].status, LoadAssetBundleStatus::NEW);
    // One download for the first version, none for the cached run and one for the second version.
    EXPECT_EQ(server.requests("/module"), 2) << "the new version is downloaded";
    EXPECT_EQ(engine::Prefs::getString(server.base() + "module"), v2.hash);
    auto* item = engine::viewAs<Note>(changed.result->loadAsset("Item", engine::viewOf<Note>()));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, "second");
    EXPECT_FALSE(engine::BundleCache::isVersionCached(server.base() + "module", v1.hash))
        << "the old version goes";
}

// Each case gets its own server, world and data folder, breaks one thing, and must end in the same
// status with nothing loaded. The cases differ in the error text alone.
TEST(AssetBundleLoader, EveryFailureEndsWithOneLostConnectionReport) {
    defineTypes();
    const std::string goodArchive = engine::BundleArchive::write({{"A.json", note("a")}});
    struct Case {
        const char* what;
        /// Sets the server up (some cases first download and store a version).
        std::function<void(BundleServer&, engine::testing::World&, Seen&)> setUp;
        // Points the loader at a port that refuses connections instead of at the running server.
        bool useRefusedPort;
        // A part of the expected error, searched for inside the loader's full message.
        const char* error;
    };
    // Leaves an older version cached with its hash stored, then publishes newer content. Without
    // the second publish the manifest would match the cache, and the broken answer for "/b" would
    // never be asked for. The reports are cleared so that the case still counts exactly one.
    auto stored = [](BundleServer& server, engine::testing::World& world, Seen& seen) {
        server.publish("b", {{"A.json", note("stored")}});
        AssetBundleLoader earlier = quickLoader();
        runLoader(world, earlier, server.base(), "b", true, seen);
        engine::AssetBundle::unloadAllAssetBundles(true);
        seen.reports.clear();
        server.publish("b", {{"A.json", note("newer")}});
    };
    const Case cases[] = {
        {"first start with no connection", [](auto&, auto&, auto&) {}, true, "no stored version"},
        {"a manifest that never comes, nothing stored",
         [](BundleServer& s, auto&, auto&) {
             // The bundle itself is fine, so the failure can only come from the manifest request.
             s.publish("b", {{"A.json", note("a")}});
             s.answer("/b.manifest", Mode::Hang);
         },
         false, "timed out"},
        {"a manifest request that fails",
         [](BundleServer& s, auto&, auto&) {
             s.publish("b", {{"A.json", note("a")}});
             s.answer("/b.manifest", Mode::Status, 500);
         },
         false, "500"},
        {"a manifest that is not one", [](BundleServer& s, auto&, auto&) { s.serve("/b.manifest", "hello"); },
         false, "no valid content hash"},
        {"a bundle that is not there",
         [&](BundleServer& s, auto& w, auto& seen) {
             // An older version is in the cache, yet the expected status is still the one for no
             // cache. Once a manifest has named a new version, a failed bundle download doesn't
             // fall back to the stored one, unlike a manifest that can't be fetched.
             stored(s, w, seen);
             s.answer("/b", Mode::Status, 404);
         },
         false, "404"},
        {"a bundle that never comes",
         [&](BundleServer& s, auto& w, auto& seen) {
             stored(s, w, seen);
             s.answer("/b", Mode::Hang);
         },
         false, "timed out"},
        {"a connection lost during the bundle",
         [&](BundleServer& s, auto& w, auto& seen) {
             stored(s, w, seen);
             s.answer("/b", Mode::Cut);
         },
         false, "transfer closed"},
        {"a bundle with a flipped bit",
         [&](BundleServer& s, auto&, auto&) {
             s.publish("b", {{"A.json", note("a")}});
             std::string damaged = engine::BundleArchive::write({{"A.json", note("a")}});
             // Flips a single bit in the third byte from the end. The length stays the same, so
             // only a check of the content can notice it.
             damaged[damaged.size() - 3] ^= 4;
             s.serve("/b", damaged);
         },
         false, "does not match the manifest's"},
        {"a truncated bundle",
         [&](BundleServer& s, auto&, auto&) {
             s.publish("b", {{"A.json", note("a")}});
             // The manifest still describes the whole archive, while the server sends the first
             // half of it.
             s.serve("/b", goodArchive.substr(0, goodArchive.size() / 2));
         },
         false, "does not match the manifest's"},
        {"a manifest naming another version",
         [&](BundleServer& s, auto&, auto&) {
             s.publish("b", {{"A.json", note("a")}});
             // This archive is well formed and undamaged. It is refused only because its hash
             // isn't the one in the manifest.
             s.serve("/b", engine::BundleArchive::write({{"A.json", note("replaced")}}));
         },
         false, "does not match the manifest's"},
        {"an entry named ../x",
         [&](BundleServer& s, auto&, auto&) {
             // The writer refuses such a name, so a same-length name is replaced in the bytes.
             std::string evil = engine::BundleArchive::write({{"A.json", note("a")}, {"xxxx", "evil"}});
             // Both names are four characters long, so any length written in the archive stays
             // right and the archive can still be parsed up to the name.
             evil.replace(evil.find("xxxx"), 4, "../x");
             engine::BundleManifest m;
             m.name = "b";
             // The hash is taken over the altered bytes, so the hash check passes and the run gets
             // as far as the check of the entry name.
             m.hash = engine::Sha256::hex(evil);
             s.serve("/b", evil);
             s.serve("/b.manifest", m.toText());
         },
         false, "unsafe entry name \"../x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::DataFolder data;
        BundleServer server;
        Seen seen;
        engine::testing::World world;
        c.setUp(server, world, seen);
        // Read after the set-up, so in the cases that use stored it holds the hash of the earlier
        // version.
        const std::string before = engine::Prefs::getString(server.base() + "b");
        // The place "../x" would lead to from the data folder. Its parent isn't owned by the test
        // and may already hold an "x", so existence is compared before and after instead of being
        // expected to be false.
        const auto escaped = data.path().parent_path() / "x";
        const bool escapedBefore = std::filesystem::exists(escaped);
        // Ends with a slash like the server's base, because the loader appends the bundle name
        // directly.
        const std::string base =
            c.useRefusedPort ? "http://127.0.0.1:" + std::to_string(engine::testing::refusedPort()) + "/"
                             : server.base();
        AssetBundleLoader loader = quickLoader();
        runLoader(world, loader, base, "b", true, seen);
        ASSERT_EQ(seen.reports.size(), 1u) << "exactly one report";
        EXPECT_EQ(seen.reports[0].status, LoadAssetBundleStatus::LOST_CONNECT_NOT_HAVE_CACHE);
        EXPECT_FALSE(seen.reports[0].bundle);
        EXPECT_FALSE(loader.result);
        EXPECT_NE(loader.error.find(c.error), std::string::npos) << loader.error;
        EXPECT_EQ(engine::Prefs::getString(server.base() + "b"), before) << "the stored version stays";
        EXPECT_TRUE(engine::AssetBundle::getAllLoadedAssetBundles().empty());
        EXPECT_EQ(std::filesystem::exists(escaped), escapedBefore) << "nothing is written outside the cache";
    }
}

TEST(AssetBundleLoader, ARunAfterALostConnectionRecovers) {
    defineTypes();
    engine::testing::DataFolder data;
    BundleServer server;
    Seen seen;
    engine::testing::World world;
    const auto m = server.publish("b", {{"A.json", note("a")}});
    // The manifest is still served, so the loader knows the new hash when the transfer of the
    // bundle breaks off.
    server.answer("/b", Mode::Cut);
    AssetBundleLoader lost = quickLoader();
    runLoader(world, lost, server.base(), "b", true, seen);
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].status, LoadAssetBundleStatus::LOST_CONNECT_NOT_HAVE_CACHE);
    // A hash is not stored for a download that failed. The retry below thus starts like a first
    // run.
    EXPECT_FALSE(engine::Prefs::hasKey(server.base() + "b"));

    server.answer("/b", Mode::Serve);
    seen.reports.clear();
    AssetBundleLoader retry = quickLoader();
    runLoader(world, retry, server.base(), "b", true, seen);
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].status, LoadAssetBundleStatus::NEW);
    EXPECT_TRUE(retry.result);
    EXPECT_EQ(retry.error, "");
    EXPECT_EQ(engine::Prefs::getString(server.base() + "b"), m.hash);
}

TEST(AssetBundleLoader, AnUnsetCallbackAndAStoppedRoutineAreHarmless) {
    // The types are not registered here, as the bundle never arrives and no note is read.
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    server.publish("b", {{"A.json", note("a")}});
    server.answer("/b", Mode::Hang);
    AssetBundleLoader loader = quickLoader();
    // Raised far above the usual 300 ms so that the request is still pending when its owner is
    // destroyed, and doesn't end by its own time-out.
    loader.bundleTimeoutMs = 5000;
    auto& owner = world.add<Runner>("Owner");
    owner.startRoutine(loader.DownloadAndCache(server.base(), "b", true, nullptr));
    // Waits until the request has reached the server, so that there is a running download to stop.
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return server.requests("/b") == 1; }));
    // Takes the component and its routine along, so the owner reference must not be used after
    // this. The frames that follow let the destruction take effect.
    engine::Object::destroy(&owner.sceneObject());
    world.step(1.0f / 60, 3);
    EXPECT_EQ(engine::Http::pendingCount(), 0u) << "the download goes with its routine";
    EXPECT_FALSE(loader.result);
}

TEST(AssetBundleLoader, AssetsOfALoadedBundleAreFoundByNameBeforeTheResourceStore) {
    defineTypes();
    engine::testing::ContentRoot root;
    engine::testing::DataFolder data;
    BundleServer server;
    Seen seen;
    engine::testing::World world;
    // The same asset name exists in the local folder and in the bundle with different texts, and
    // under different folders. The text shows which one was found.
    root.write("Notes/Shared.json", note("local"));
    server.publish("resources/scripttableobject/container",
                   {{"Variants/Database/Shared.json", note("downloaded")},
                    {"Variants/Database/Only.json", note("only")}});
    // The name cache is static and outlives a test, so entries of earlier tests could answer the
    // lookups below.
    LoadAssets::cacheAssets().clear();
    bool local = false;
    // The function refers to a local variable and is kept in static state, so it has to be
    // replaced before the test returns.
    LoadAssets::setLocalSource([&] { return local; });

    AssetBundleLoader loader = quickLoader();
    runLoader(world, loader, server.base(), "resources/scripttableobject/container", true, seen);
    ASSERT_TRUE(loader.result);
    Note* shared = LoadAssets::loadAsset<Note>("Shared", "Notes/");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->text, "downloaded");
    // The local folder holds one note and the bundle two, so the count shows the source.
    EXPECT_EQ(LoadAssets::loadAssets<Note>("Notes").size(), 2u) << "the bundle's notes, not the folder's";
    // The name is found regardless of case, and the async path gives the very object the direct
    // load returned.
    auto async = LoadAssets::loadAssetAsync<Note>("SHARED", "Notes/");
    world.step(1.0f / 60, 2);
    ASSERT_TRUE(async->isDone);
    EXPECT_EQ(async->assetAs<Note>(), shared);

    // Unloaded with its objects: the name cache's entry reads none and the name is looked up again.
    loader.result->unload(true);
    EXPECT_FALSE(loader.result);
    Note* after = LoadAssets::loadAsset<Note>("Shared", "Notes/");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->text, "local");

    LoadAssets::cacheAssets().clear();
    LoadAssets::setLocalSource({});
}

TEST(LoadAssetBundle, FetchesItsListAtStartSoTheLoaderFindsTheirAssets) {
    defineTypes();
    engine::testing::DataFolder data;
    BundleServer server;
    engine::testing::World world;
    server.publish("one", {{"First.json", note("1")}});
    server.publish("two", {{"Second.json", note("2")}});
    auto& component = world.add<LoadAssetBundle>("Bundles");
    // Set after the component is added and before the first frame, so the component must read its
    // settings when it starts and not when it is created.
    component.uri = server.base();
    // The middle name is never published. Reaching two loaded bundles proves that a failed entry
    // doesn't stop the rest of the list.
    component.listAsset = {"one", "missing", "two"};
    ASSERT_TRUE(engine::testing::stepUntil(
        world, [] { return engine::AssetBundle::getAllLoadedAssetBundles().size() == 2; }));
    const auto bundles = engine::AssetBundle::getAllLoadedAssetBundles();
    // Bundles are listed in the order they were loaded and are named by their full address.
    EXPECT_EQ(bundles[0]->name(), server.base() + "one");
    EXPECT_EQ(bundles[1]->name(), server.base() + "two");

    LoadAssets::cacheAssets().clear();
    LoadAssets::setLocalSource([] { return false; });
    // There is no such folder, so the note can only come from a loaded bundle.
    Note* second = LoadAssets::loadAsset<Note>("Second", "Nowhere/");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, "2");
    LoadAssets::cacheAssets().clear();
    LoadAssets::setLocalSource({});
}
