/*
 * Tests the asset loader on JSON files that each test writes to a content root of its own. Loads
 * go through a static cache keyed by name, which outlives a single call, so most expectations are
 * about when an entry is reused, replaced or tried again. Later tests add the other routes to an
 * asset: run-time copies, database singletons, runtime keys translated to paths, and downloaded
 * bundles. The cache, the local-source switch and the addressable database pointer are static and
 * have to be reset between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/load_assets.h"
#include "core/vx_data_asset_singleton.h"
#include "data/shop.h"
#include "engine/serial/codec.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace VexaEngine::Tools;
using VexaEngine::Space::ShopDatabase;

namespace {
struct Note : VexaEngine::Space::VxDataAsset {
    std::string text;
};
struct Other : VexaEngine::Space::VxDataAsset {};
struct NoteDatabase : VxDataAssetSingleton<NoteDatabase> {
    int size = 0;
};

void defineTypes() {
    // Each Fixture calls this, but the initializer of a static local runs once per process, so the
    // types are defined a single time. The names given here are the ones the "$type" entries in
    // the JSON texts must match.
    static bool done = [] {
        registerContentTypes();
        engine::serial::define<Note>("Test::Note").base<VexaEngine::Space::VxDataAsset>().field("text", &Note::text);
        engine::serial::define<Other>("Test::Other").base<VexaEngine::Space::VxDataAsset>();
        engine::serial::define<NoteDatabase>("Test::NoteDatabase")
            .base<VexaEngine::Space::VxDataAsset>()
            .field("size", &NoteDatabase::size);
        return true;
    }();
    (void)done;
}

/// A content root of its own and an empty name cache, restored afterwards.
struct Fixture {
    engine::testing::ContentRoot root;
    // The cache is keyed by name, so an entry left by an earlier test would be served in place of
    // the file this test writes.
    Fixture() {
        defineTypes();
        LoadAssets::cacheAssets().clear();
    }
    // The destructor body runs before root is destroyed, so the cache is emptied while the content
    // root still exists. Resetting the local source drops a lambda that may refer to a test's
    // local variable.
    ~Fixture() {
        LoadAssets::cacheAssets().clear();
        LoadAssets::setLocalSource({});
    }
};

/// Downloaded content held in memory: the loader's view of a bundle.
class MemoryBundle : public engine::AssetBundle {
public:
    // Pairs of bundle path and object. The bundle owns the objects, so the raw pointers it hands
    // out last only as long as it does.
    std::vector<std::pair<std::string, std::unique_ptr<engine::Object>>> assets;
    // Matches the object's own name, not its path. The view returns null for an object it does not
    // accept, and the search then goes on to the next one of that name.
    Object* loadAsset(std::string_view name, const View& view) override {
        for (auto& [path, o] : assets)
            if (o->name() == name)
                if (Object* v = view(o.get())) return v;
        return nullptr;
    }
    std::vector<Object*> loadAllAssets(const View& view) override {
        std::vector<Object*> out;
        for (auto& [path, o] : assets)
            if (Object* v = view(o.get())) out.push_back(v);
        return out;
    }
    std::vector<std::string> getAllAssetNames() const override {
        std::vector<std::string> out;
        for (auto& [path, o] : assets) out.push_back(path);
        return out;
    }
    // Loads nothing: it records the requested path, which lets a test see how the loader turned a
    // name into a bundle path.
    std::shared_ptr<engine::ResourceRequest> loadAssetAsync(std::string_view assetName, const View&) override {
        auto r = std::make_shared<engine::ResourceRequest>();
        r->path = std::string(assetName);
        return r;
    }
};
}  // namespace

TEST(LoadAssets, CachesByNameAndReloadsForAnotherType) {
    Fixture f;
    f.root.write("Notes/Hello.json", R"({"$type": "Test::Note", "text": "hi"})");
    Note* note = LoadAssets::loadAsset<Note>("Hello", "Notes/");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "hi");
    EXPECT_EQ(LoadAssets::loadAsset<Note>("Hello", "Elsewhere/"), note) << "served by name from the cache";

    // The same name in another folder and of another type. Both loads share the key "Hello", so
    // the second has to notice that the cached object does not fit.
    f.root.write("Other/Hello.json", R"({"$type": "Test::Other"})");
    Other* other = LoadAssets::loadAsset<Other>("Hello", "Other/");
    ASSERT_NE(other, nullptr) << "an entry of another type is loaded again";
    EXPECT_EQ(LoadAssets::cacheAssets().at("Hello").object(), other) << "and replaces the entry";
}

TEST(LoadAssets, ANameThatFoundNothingIsTriedAgain) {
    Fixture f;
    EXPECT_EQ(LoadAssets::loadAsset<Note>("Late", "Notes/"), nullptr);
    EXPECT_TRUE(LoadAssets::cacheAssets().count("Late")) << "the miss is cached as none";
    f.root.write("Notes/Late.json", R"({"$type": "Test::Note", "text": "now"})");
    Note* late = LoadAssets::loadAsset<Note>("Late", "Notes/");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->text, "now");
    // Here the cache key is the whole path, where loadAsset uses the bare name.
    EXPECT_EQ(LoadAssets::loadAssetPath<Note>("Notes/Nope"), nullptr);
    EXPECT_FALSE(LoadAssets::cacheAssets().count("Notes/Nope")) << "loadAssetPath caches only what it found";
}

TEST(LoadAssets, ACloningLoadServesTheSameCopyEveryTime) {
    Fixture f;
    f.root.write("Notes/Master.json", R"({"$type": "Test::Note", "text": "authored"})");
    Note* copy = LoadAssets::loadAssetDataAsset<Note>("Master", "Notes/", true);
    ASSERT_NE(copy, nullptr);
    Note* authored = engine::Resources::load<Note>("Notes/Master");
    EXPECT_NE(copy, authored);
    copy->text = "changed";
    EXPECT_EQ(authored->text, "authored") << "changes never reach the authored asset";
    EXPECT_EQ(LoadAssets::loadAssetDataAsset<Note>("Master", "Notes/", true), copy);
    EXPECT_EQ(LoadAssets::loadAssetDataAsset<Note>("Missing", "Notes/", true), nullptr);
}

TEST(LoadAssets, LoadShopCopiesEveryCatalogueOnAMiss) {
    Fixture f;
    f.root.write("Variants/Database/Shop/A.json", R"({"$type": "VexaEngine::Space::ShopDatabase", "nameShop": "First"})");
    f.root.write("Variants/Database/Shop/B.json", R"({"$type": "VexaEngine::Space::ShopDatabase", "nameShop": "Second"})");
    // Shops are found by nameShop, not by file name: "Second" is stored in B.json. A miss
    // therefore has to read the whole folder, and every shop it meets is cached under its
    // nameShop.
    EXPECT_EQ(LoadAssets::LoadShop("Nobody"), nullptr);
    EXPECT_TRUE(LoadAssets::cacheAssets().count("First"));
    EXPECT_TRUE(LoadAssets::cacheAssets().count("Second"));
    ShopDatabase* second = LoadAssets::LoadShop("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, engine::Resources::load<ShopDatabase>("Variants/Database/Shop/B")) << "a run-time copy";
    EXPECT_EQ(LoadAssets::LoadShop("Second"), second);

    // Once the content is unloaded, the copy's entries would name items that are gone: a fresh copy.
    f.root.write("Variants/Database/Shop/B.json", R"({"$type": "VexaEngine::Space::ShopDatabase", "nameShop": "Second",
        "items": [{"idCategoryInShop": "New"}]})");
    engine::Resources::unloadAll();
    ShopDatabase* again = LoadAssets::LoadShop("Second");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getAllItemCateGoryID("New").size(), 1u);
}

TEST(LoadAssets, DataAssetSingletonLoadsOnceAndRetriesAMiss) {
    Fixture f;
    // The file name follows the type: NoteDatabase is looked for as
    // Variants/Database/NoteDatabase. This first call finds no file, and that failure must not
    // stick.
    EXPECT_EQ(NoteDatabase::Instance(), nullptr);
    f.root.write("Variants/Database/NoteDatabase.json", R"({"$type": "Test::NoteDatabase", "size": 4})");
    NoteDatabase* db = NoteDatabase::Instance();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->size, 4);
    EXPECT_EQ(NoteDatabase::Instance(), db);
}

TEST(LoadAssets, RuntimeKeysResolveThroughTheAddressableDatabase) {
    Fixture f;
    f.root.write("Variants/Database/AddressableDatabase.json", R"({"$type": "VexaEngine::Tools::AddressableDatabase",
        "groups": [{"elements": [{"runtimeKey": "ship", "pathLocal": "x/Resources/Ships/Plane1.asset"},
                                 {"runtimeKey": "bare", "pathLocal": "Ships/Plain.prefab"}]}]})");
    f.root.write("Ships/Plane1.json", R"({"$type": "Test::Note", "text": "plane"})");
    // Drops a database that an earlier test may have left in the static pointer, so that Instance
    // reads the file written above.
    AddressableDatabase::dataBase = nullptr;
    AddressableDatabase* db = AddressableDatabase::Instance();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->loadPath("nobody"), "");
    EXPECT_FALSE(db->cachePath.count("nobody"));
    // The part up to and including "Resources/" and the extension are cut off:
    // "x/Resources/Ships/Plane1.asset" becomes "Ships/Plane1". A path without that folder, as for
    // "bare", loses only its extension.
    EXPECT_EQ(db->loadPath("ship"), "Ships/Plane1");
    EXPECT_EQ(db->cachePath.at("ship"), "Ships/Plane1");
    db->groups.clear();
    EXPECT_EQ(db->loadPath("ship"), "Ships/Plane1") << "answered from the cache";
    db->groups = {{{{"bare", "Ships/Plain.prefab"}}}};
    EXPECT_EQ(db->loadPath("bare"), "Ships/Plain");

    engine::testing::World world;
    AssetSelectorRef ref;
    ref.runtimeKey = "ship";
    auto request = LoadAssets::loadAssetAsync<Note>(ref);
    // The request completes over frames, so the world has to be stepped before isDone is checked.
    world.step(1.0f / 60, 2);
    ASSERT_TRUE(request->isDone);
    ref.Asset(request->asset());
    ASSERT_NE(ref.Asset(), nullptr);
    EXPECT_EQ(static_cast<Note*>(ref.Asset())->text, "plane");
    AddressableDatabase::dataBase = nullptr;
}

TEST(LoadAssets, DownloadModeSearchesBundlesFirst) {
    Fixture f;
    engine::testing::World world;
    f.root.write("Notes/Shared.json", R"({"$type": "Test::Note", "text": "local"})");
    f.root.write("Notes/Fallback.json", R"({"$type": "Test::Note", "text": "local"})");
    MemoryBundle bundle;
    auto shared = std::make_unique<Note>();
    shared->setName("Shared");
    shared->text = "downloaded";
    Note* inBundle = shared.get();
    bundle.assets.emplace_back("assets/notes/shared.asset", std::move(shared));

    // The lambda reads this variable on each call, so setting it to true further down switches the
    // loader to local mode without registering a new source.
    bool local = false;
    LoadAssets::setLocalSource([&] { return local; });
    EXPECT_EQ(LoadAssets::loadAsset<Note>("Shared", "Notes/"), inBundle);
    EXPECT_EQ(LoadAssets::loadAssets<Note>("Notes"), (std::vector<Note*>{inBundle}));
    auto req = LoadAssets::loadAssetAsync<Note>("ShAReD", "Notes/");
    EXPECT_EQ(req->path, "assets/notes/shared.asset") << "mixed case still matches the bundle's path";
    EXPECT_EQ(LoadAssets::loadAssetPath<Note>("Notes/Fallback"), nullptr) << "no resource store in download mode";
    Note* fallback = LoadAssets::loadAsset<Note>("Fallback", "Notes/");
    ASSERT_NE(fallback, nullptr) << "an object already loaded, else the resource store";

    local = true;
    // Needed because "Shared" is still cached with the bundle's object, which has the right type
    // and would be served again without looking at the store.
    LoadAssets::cacheAssets().clear();
    Note* fromStore = LoadAssets::loadAsset<Note>("Shared", "Notes/");
    ASSERT_NE(fromStore, nullptr);
    EXPECT_EQ(fromStore->text, "local") << "local mode never asks the bundles";
    EXPECT_EQ(LoadAssets::loadAssets<Note>("Notes").size(), 2u);
}

TEST(LoadAssets, RuntimeKeysOfObjectsAndAtlasSprites) {
    Fixture f;
    engine::testing::World world;
    auto& withKey = world.add<AdressableObject>("Ship");
    withKey.uniqueID = "ship-1";
    auto& bare = engine::SceneObject::create("Bare");
    // Starts non-empty to show that a failed lookup clears the string and does not leave the old
    // key in it.
    std::string key = "stale";
    EXPECT_TRUE(LoadAssets::tryGetRuntimeKey(&withKey.sceneObject(), key));
    EXPECT_EQ(key, "ship-1");
    EXPECT_FALSE(LoadAssets::tryGetRuntimeKey(&bare, key));
    EXPECT_EQ(key, "");
    EXPECT_EQ(ResourceExtension::LoadAtlas("Nowhere", "icon"), nullptr);
}
