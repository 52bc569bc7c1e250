// The built atlases of the content pack: what the content names is there, every atlas fits one page,
// and a scene of the game's art draws from the atlases (compared pixel for pixel with the pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/object/scene.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "support/world.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
const fs::path Content = KESTROVA_CONTENT_DIR;

// Loaded atlases stay in the static map for the whole run, so the tests share one copy of each.
// The reference into the map holds while other names are added, and a slot that is still null is
// loaded again at the next call.
std::shared_ptr<engine::SpriteAtlas> atlas(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> loaded;
    auto& slot = loaded[name];
    if (!slot) slot = engine::SpriteAtlas::load(Content / "Atlases" / (name + ".json"));
    return slot;
}

// A file that cannot be opened gives an empty stream, and parsing that throws, so a missing file
// fails the calling test instead of passing as empty data.
json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Every {"atlas": ..., "spriteName": ...} pair anywhere in a JSON tree.
void collectSpriteRefs(const json& j, std::vector<std::pair<std::string, std::string>>& out) {
    // The search goes on into an object's values even after its own pair was taken. The "atlas"
    // string is not counted twice, since without a '#' it is no reference.
    if (j.is_object()) {
        if (j.contains("atlas") && j["atlas"].is_string() && j.contains("spriteName") &&
            j["spriteName"].is_string())
            out.emplace_back(j["atlas"].get<std::string>(), j["spriteName"].get<std::string>());
        for (auto& [k, v] : j.items()) collectSpriteRefs(v, out);
    } else if (j.is_array()) {
        for (auto& v : j) collectSpriteRefs(v, out);
    } else if (j.is_string()) {
        // A sprite named by reference: "Atlases/Icons#Coin".
        const std::string text = j.get<std::string>();
        // rfind with position 0 looks at the start of the text alone, so it is a prefix test.
        // "Atlases/Icons#Coin" has its '#' at 13 and gives the pair "Atlases/Icons" and "Coin".
        const auto hash = text.find('#');
        if (text.rfind("Atlases/", 0) == 0 && hash != std::string::npos)
            out.emplace_back(text.substr(0, hash), text.substr(hash + 1));
    }
}

// The icon of each database entry of `folder`: the sprite its "iconShop" names, else the one named after its
// id.
std::vector<std::string> iconNames(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that does not exist makes the iterator throw, so a misspelt folder name cannot pass
    // as an empty list.
    for (auto& e : fs::directory_iterator(Content / "Variants/Database" / folder)) {
        const json j = readJson(e.path());
        const std::string icon = j.value("iconShop", std::string());
        // An "iconShop" that is missing or has no '#' falls back to the id, and at() throws when
        // that is missing too.
        const auto hash = icon.find('#');
        names.push_back(hash != std::string::npos ? icon.substr(hash + 1)
                                                  : j.at("itemID").get<std::string>());
    }
    // Directory order is unspecified; sorting makes failures come out in the same order each run.
    std::sort(names.begin(), names.end());
    return names;
}

// Unlike iconNames this ignores "iconShop": planes are looked up by their id alone. An entry
// without "itemID" throws.
std::vector<std::string> itemIds(const std::string& folder) {
    std::vector<std::string> ids;
    for (auto& e : fs::directory_iterator(Content / "Variants/Database" / folder))
        ids.push_back(readJson(e.path()).at("itemID").get<std::string>());
    std::sort(ids.begin(), ids.end());
    return ids;
}
}  // namespace

TEST(ContentAtlases, EverySpriteTheContentNamesIsInItsAtlas) {
    std::vector<std::pair<std::string, std::string>> refs;
    // Files directly in a folder named Atlases are passed over: they are the atlases being looked
    // into, not content that refers to them.
    for (auto& e : fs::recursive_directory_iterator(Content))
        if (e.path().extension() == ".json" && e.path().parent_path().filename() != "Atlases")
            collectSpriteRefs(readJson(e.path()), refs);
    // Without a lower bound the loop below would pass when the walk found nothing.
    ASSERT_GE(refs.size(), 6u);  // the start-up screen alone names six
    for (auto& [path, name] : refs) {
        // Pairs taken from objects have not had their prefix checked yet, and the substr(8) below
        // cuts exactly the length of "Atlases/": "Atlases/Icons" becomes "Icons".
        ASSERT_EQ(path.rfind("Atlases/", 0), 0u) << path;
        EXPECT_TRUE(atlas(path.substr(8))->sprite(name)) << path << " has no sprite '" << name << "'";
    }
}

TEST(ContentAtlases, EveryPlaneItemSkillAndAbilityHasItsPictures) {
    for (auto& folder : {"Planes", "SupportPlanes"})
        for (auto& id : itemIds(folder)) {
            // A plane's id is the name of its body sprite and the stem of its four flame frames,
            // <id>_Flame_0 to <id>_Flame_3, so a new plane entry needs five sprites.
            EXPECT_TRUE(atlas("Planes")->sprite(id)) << id;
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(atlas("Planes")->sprite(id + "_Flame_" + std::to_string(i)))
                    << id << " flame " << i;
        }
    for (auto& folder : {"Items", "SupportItems", "Skills", "Abilities", "ExtraPackages"})
        for (auto& icon : iconNames(folder))
            EXPECT_TRUE(atlas("Icons")->sprite(icon)) << folder << "/" << icon;
    // Each zone has an atlas of its own, and its sprites repeat the atlas name: BgZone1 must hold
    // BgZone1_Deep, BgZone1_Nebula and BgZone1_Near.
    for (auto& zone : {"Zone1", "Zone2", "Zone3"})
        for (auto& layer : {"_Deep", "_Nebula", "_Near"})
            EXPECT_TRUE(atlas(std::string("Bg") + zone)->sprite(std::string("Bg") + zone + layer))
                << zone << layer;
    // The frames are numbered from 0, so each strip runs from _0 to _7.
    for (auto& strip : {"ExplosionS", "ExplosionM", "ExplosionL"})
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(atlas("Effects")->sprite(strip + ("_" + std::to_string(i))));
}

TEST(ContentAtlases, EachAtlasFitsOnePageAndNoSpriteIsEmpty) {
    int atlases = 0;
    // Walks the folder instead of a list of names, so a newly added atlas is covered without a
    // change here.
    for (auto& e : fs::directory_iterator(Content / "Atlases")) {
        if (e.path().extension() != ".json") continue;
        ++atlases;
        auto a = engine::SpriteAtlas::load(e.path());
        const auto& t = *a->texture();
        EXPECT_LE(t.width(), 2048) << e.path();
        EXPECT_LE(t.height(), 2048) << e.path();
        for (auto& s : a->sprites()) {
            // Looks for one pixel that is not fully clear. Both loop conditions test the flag, so
            // the scan of a sprite ends at the first hit, and a blank sprite is read to its last
            // pixel.
            engine::Rect r = s->rect();
            bool painted = false;
            for (int y = static_cast<int>(r.y); y < r.y + r.height && !painted; ++y)
                for (int x = static_cast<int>(r.x); x < r.x + r.width && !painted; ++x)
                    painted = t.getPixel(x, y).a > 0;
            EXPECT_TRUE(painted) << a->name() << "/" << s->name() << " is blank";
        }
    }
    // Keeps the test from passing on an empty or half-filled folder.
    EXPECT_GE(atlases, 12);
}

namespace {
// One cell of the scene below: the atlas to load and the sprite to take from it.
struct Placed {
    std::string atlas, sprite;
};

// The colour a screen pixel should show where a picture is drawn shrunk by `scale` over black: the mean
// of the picture's pixels it covers, each weighted by its alpha. `u`, `v` from the rectangle's top-left.
std::array<float, 3> expected(const engine::Sprite& s, float u, float v, float scale) {
    const auto& t = *s.texture();
    engine::Rect r = s.rect();
    // Half the width, in picture pixels, of what one screen pixel covers. At scale 0.25 that is 2,
    // so with u = 10 the columns 8 to 11 are averaged. The floor of 0.5 keeps at least one pixel
    // in the window, and a huge scale thus asks for just the pixels about the point.
    float half = std::max(0.5f, 0.5f / scale);
    std::array<float, 3> sum{0, 0, 0};
    int n = 0;
    for (int y = static_cast<int>(std::floor(v - half)); y < static_cast<int>(std::ceil(v + half)); ++y)
        for (int x = static_cast<int>(std::floor(u - half)); x < static_cast<int>(std::ceil(u + half)); ++x) {
            // Positions past the edge take the nearest edge pixel, so the mean never mixes in a
            // neighbour from the same atlas page.
            int cx = std::clamp(x, 0, static_cast<int>(r.width) - 1),
                cy = std::clamp(y, 0, static_cast<int>(r.height) - 1);
            engine::Color32 c = t.getPixel(static_cast<int>(r.x) + cx, static_cast<int>(r.y) + cy);
            // Over black a pixel shows its colour times its alpha: red 200 at alpha 128 counts as
            // about 100.
            sum[0] += c.r * c.a / 255.0f;
            sum[1] += c.g * c.a / 255.0f;
            sum[2] += c.b * c.a / 255.0f;
            ++n;
        }
    for (auto& v : sum) v /= std::max(1, n);
    return sum;
}
}  // namespace

TEST(ContentAtlases, ASceneOfEveryKindOfArtDrawsFromTheAtlases) {
    std::vector<Placed> placed;
    for (auto& p : {"MainPlane1", "MainPlane2", "MainPlane3", "SpPlane1", "SpPlane2", "SpPlane3"})
        placed.push_back({"Planes", p});
    // Takes whatever the atlas holds. The fixed names in this test make 38 entries, which leaves
    // room for 16 enemies before the limit below is hit.
    for (auto& s : atlas("Enemies")->sprites()) placed.push_back({"Enemies", s->name()});
    for (auto& b : {"Boss1_Body", "Boss2_Body", "Boss3_Ring"}) placed.push_back({"Bosses", b});
    for (auto& b :
         {"BulletPlayerBolt", "BulletPlayerSpike", "BulletPlayerWave", "BulletPlayerOrb", "BulletEnemyRound",
          "BulletEnemyOval", "BulletEnemyNeedle", "BulletEnemyStar", "BulletEnemyRing", "BulletEnemyOrb",
          "MissilePlayer", "MissileEnemy", "LaserBody", "Lightning_0"})
        placed.push_back({"Projectiles", b});
    for (auto& p :
         {"PickupCoin_0", "PickupCrystal", "PickupStar", "PickupBooster", "PickupShield", "PickupEnergy"})
        placed.push_back({"Pickups", p});
    for (auto& zone : {"BgZone1", "BgZone2", "BgZone3"})
        for (auto& layer : {"_Deep", "_Nebula", "_Near"}) placed.push_back({zone, std::string(zone) + layer});
    ASSERT_LE(placed.size(), 54u);  // six columns of nine cells

    // 540 × 960 pixels at 100 pixels a world unit; each picture shrunk into its own 90 × 106 cell.
    engine::testing::World world;
    auto& g = engine::Graphics::offscreen(world.runtime(), 540, 960);
    auto& cam = engine::SceneObject::create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.addComponent<engine::Camera>();
    // Half the height of the view in world units: 960 pixels / 100 / 2 = 4.8. The conversion to
    // world positions further down relies on it.
    camera.orthographicSize = 4.8f;
    // expected() works out its colours over black, so any other background would shift each
    // half-clear pixel.
    camera.backgroundColor = engine::Color::black();
    const float cellW = 90, cellH = 106;
    // What has to be remembered about a drawn sprite until the frame can be read back. The scale
    // counts screen pixels per picture pixel, so it already includes the sprite's pixels per unit
    // and differs from the object's own scale.
    struct Check {
        std::string what;
        float left, bottom, scale;  // the sprite's drawn rectangle, in screen pixels from the bottom left
        std::shared_ptr<engine::Sprite> sprite;
    };
    std::vector<Check> checks;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        auto sprite = atlas(placed[i].atlas)->sprite(placed[i].sprite);
        // Stops the test here, since the sprite is dereferenced in the next lines.
        ASSERT_TRUE(sprite) << placed[i].sprite;
        engine::Rect r = sprite->rect();
        float unit = 100 / sprite->pixelsPerUnit();  // screen pixels per picture pixel at scale 1
        // Leaves a margin of 8 pixels in the cell and never enlarges. With unit 1, a 164 x 100
        // picture gets min(1, 82/164, 98/100) = 0.5.
        float scale = std::min({1.0f, (cellW - 8) / (r.width * unit), (cellH - 8) / (r.height * unit)});
        // Cells fill from the top left, while screen y counts from the bottom. Entry 7 sits in
        // column 1 of row 1, with its centre at x = 135 and y = 960 - 159 = 801.
        float cx = (i % 6) * cellW + cellW / 2, cy = 960 - ((i / 6) * cellH + cellH / 2);
        auto& o = engine::SceneObject::create(placed[i].sprite);
        engine::Vector2 pivot = sprite->pivot();
        // Centre the picture in its cell whatever its pivot.
        float drawn = scale * unit;
        // The object's position is where the pivot lands. With pivot y 0.25 and a drawn height of
        // 40, the position goes 10 pixels below the centre of the cell.
        float px = cx + (pivot.x - 0.5f) * r.width * drawn, py = cy + (pivot.y - 0.5f) * r.height * drawn;
        // World origin is the middle of the 540 x 960 screen, so pixel x 45 becomes (45 - 270) /
        // 100 = -2.25.
        o.transform().setPosition({(px - 270) / 100, (py - 480) / 100, 0});
        o.transform().setLocalScale({scale, scale, 1});
        o.addComponent<engine::SpriteRenderer>().sprite = sprite;
        checks.push_back(
            {placed[i].sprite, cx - r.width * drawn / 2, cy - r.height * drawn / 2, drawn, sprite});
    }
    // All objects have to be in place before this step, because the screenshot and the pixel reads
    // below look at the frame it leaves.
    world.step();
    g.saveScreenshot(KESTROVA_ART_SCENE_SHOT);

    for (auto& c : checks) {
        engine::Rect r = c.sprite->rect();
        // Compare the drawn cell with the picture shrunk the same way, and with the best flat fill of the
        // cell: a sprite drawn from its atlas matches the picture far better than any one colour does.
        std::vector<std::array<float, 3>> got;
        double offPicture = 0, offFlat = 0;
        // Takes only screen pixels that lie wholly inside the drawn rectangle, since those on its
        // rim mix with the background. From bottom 10.4 with a drawn height of 20, the rows 11 to
        // 29 are read.
        for (int y = static_cast<int>(std::ceil(c.bottom)); y < c.bottom + r.height * c.scale - 1; ++y)
            for (int x = static_cast<int>(std::ceil(c.left)); x < c.left + r.width * c.scale - 1; ++x) {
                engine::Color32 p = g.readPixel(x, y);
                got.push_back({float(p.r), float(p.g), float(p.b)});
                // Whether the renderer averages or picks the nearest picture pixel, one of these is what
                // it drew: the mean of the covered pixels or one of the pixels about the mapped point.
                float u = (x + 0.5f - c.left) / c.scale, v = r.height - (y + 0.5f - c.bottom) / c.scale;
                // Half a screen pixel, measured in picture pixels: at scale 0.5 it is 1.
                float reach = 0.5f / c.scale, best = 1e9f;
                // Tries nine points about the mapped one, each in two ways. A `half` of 0 passes a
                // huge scale, which shrinks the window of expected() to the nearest pixels;
                // otherwise the real scale gives the mean of the covered area. The closest of the
                // 18 counts.
                for (float dv : {-reach, 0.0f, reach})
                    for (float du : {-reach, 0.0f, reach})
                        for (float half : {0.0f, c.scale}) {
                            auto want = expected(*c.sprite, u + du, v + dv, half > 0 ? half : 1e6f);
                            float off = 0;
                            for (int k = 0; k < 3; ++k) off += std::abs(got.back()[k] - want[k]);
                            best = std::min(best, off);
                        }
                offPicture += best;
            }
        // A sprite drawn smaller than about a pixel leaves nothing to compare, and the divisions
        // below need at least one sample.
        ASSERT_FALSE(got.empty()) << c.what;
        std::array<float, 3> mean{0, 0, 0};
        for (auto& p : got)
            for (int k = 0; k < 3; ++k) mean[k] += p[k] / got.size();
        // The flat fill is the mean colour of the drawn pixels themselves, so this measures how
        // much the drawn picture varies.
        for (auto& p : got)
            for (int k = 0; k < 3; ++k) offFlat += std::abs(p[k] - mean[k]);
        // Both sums run over three channels, so the results are mean differences per channel on
        // the 0 to 255 scale.
        offPicture /= got.size() * 3;
        offFlat /= got.size() * 3;
        // A cell where nothing was drawn has no variation at all and fails here; the ratio below
        // also needs some variation to mean anything.
        EXPECT_GT(offFlat, 3) << c.what << " looks blank or flat";
        // The limit grows with the contrast of the picture: a variation of 40 allows a mean
        // difference below 14.
        EXPECT_LT(offPicture, offFlat * 0.35) << c.what << " differs from its atlas picture (" << offPicture
                                              << " against " << offFlat << " for a flat fill)";
    }
}

namespace {
// Binary mode and stream buffer iterators keep each byte as it is, blanks and line ends included.
// A file that cannot be opened reads as an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns what std::system gives, which on POSIX is a wait status and not the exit code: exit 0 is
// 0, exit 1 is 256. The arguments go through the shell, so callers put the quotes around their
// paths.
int makeAtlas(const std::string& args) {
    std::string command = std::string("\"") + KESTROVA_MAKE_ATLAS + "\" " + args + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

// The stream is a temporary that closes at the end of its statement, so the text is in the file
// before the tool starts. An existing file is replaced.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}
}  // namespace

TEST(MakeAtlas, PacksSourcesWithTheirMetadataFramesAndExtrudedEdges) {
    engine::testing::TempDir dir;
    const std::string ns = R"(xmlns="http://www.w3.org/2000/svg" xmlns:k="urn:kestrova:atlas")";
    writeFile(dir.path() / "art/Ships/Hull.svg", "<svg " + ns + R"( width="20" height="10" k:pivot="0.5 0.25"
        k:border="4 2 4 2"><rect width="20" height="10" fill="#FF0000"/></svg>)");
    writeFile(dir.path() / "art/Ships/Blink.svg", "<svg " + ns + R"( width="8" height="8" k:frames="2">
        <g id="Blink_0"><rect width="8" height="8" fill="#00FF00"/></g>
        <g id="Blink_1"><rect width="8" height="8" fill="#0000FF"/></g></svg>)");
    writeFile(dir.path() / "art/Ships/atlas.json", R"({"pixelsPerUnit": 50, "padding": 4})");
    const std::string art = (dir.path() / "art").string();
    ASSERT_EQ(makeAtlas("\"" + art + "\" \"" + dir.file("out") + "\""), 0);

    auto a = engine::SpriteAtlas::load(dir.path() / "out/Ships.json");
    // Hull gives one sprite and Blink one for each of its two frames; there is no sprite named
    // just "Blink".
    ASSERT_EQ(a->sprites().size(), 3u);
    auto hull = a->sprite("Hull"), blink0 = a->sprite("Blink_0"), blink1 = a->sprite("Blink_1");
    ASSERT_TRUE(hull && blink0 && blink1);
    EXPECT_EQ(hull->pivot(), engine::Vector2(0.5f, 0.25f));
    EXPECT_EQ(hull->border(), (engine::Vector4{4, 2, 4, 2}));
    // 20 / 50 = 0.4 and 10 / 50 = 0.2.
    EXPECT_EQ(hull->size(), engine::Vector2(0.4f, 0.2f));  // 50 pixels a unit
    EXPECT_EQ(blink0->rect().width, 8);
    const auto& t = *a->texture();
    // Offsets count from the sprite's top-left corner and may leave its rectangle, which is how
    // the padding is looked at below.
    const auto at = [&](const engine::Sprite& s, int dx, int dy) {
        return t.getPixel(static_cast<int>(s.rect().x) + dx, static_cast<int>(s.rect().y) + dy);
    };
    EXPECT_EQ(at(*blink0, 4, 4), (engine::Color32{0, 255, 0, 255}));
    EXPECT_EQ(at(*blink1, 4, 4), (engine::Color32{0, 0, 255, 255}));
    // The padding repeats each edge outwards (two pixels of four), so neighbours never bleed in.
    EXPECT_EQ(at(*hull, -1, 5), (engine::Color32{255, 0, 0, 255}));
    // Hull's last pixel is (19, 9), so this is the second pixel out from its corner in both
    // directions, the farthest the extrusion reaches with a padding of 4.
    EXPECT_EQ(at(*hull, 21, 11), (engine::Color32{255, 0, 0, 255}));
    for (auto& s : a->sprites())
        for (auto& o : a->sprites())
            if (s != o) {
                engine::Rect r = s->rect(), q = o->rect();
                // Two rectangles are apart when a gap of at least 4 pixels lies between them on
                // one axis; on the other they may overlap.
                bool apart = r.x + r.width + 4 <= q.x || q.x + q.width + 4 <= r.x ||
                             r.y + r.height + 4 <= q.y || q.y + q.height + 4 <= r.y;
                EXPECT_TRUE(apart) << s->name() << " and " << o->name() << " are closer than the padding";
            }

    // The same tree builds the same bytes, and --check says so (and says when they differ).
    ASSERT_EQ(makeAtlas("\"" + art + "\" \"" + dir.file("again") + "\""), 0);
    EXPECT_EQ(readBytes(dir.path() / "out/Ships.png"), readBytes(dir.path() / "again/Ships.png"));
    EXPECT_EQ(readBytes(dir.path() / "out/Ships.json"), readBytes(dir.path() / "again/Ships.json"));
    EXPECT_EQ(makeAtlas("--check \"" + art + "\" \"" + dir.file("out") + "\""), 0);
    // Changes the colour and drops the pivot and border, so both the picture and the JSON differ
    // from what was built.
    writeFile(dir.path() / "art/Ships/Hull.svg", "<svg " + ns + R"( width="20" height="10">
        <rect width="20" height="10" fill="#FF00FF"/></svg>)");
    EXPECT_NE(makeAtlas("--check \"" + art + "\" \"" + dir.file("out") + "\""), 0);

    // The contact sheet comes out as a PNG file.
    ASSERT_EQ(makeAtlas("--sheet \"" + dir.file("sheet.png") + "\" \"" + dir.file("out/Ships.json") + "\""),
              0);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(readBytes(dir.path() / "sheet.png").substr(1, 3), "PNG");
}

TEST(MakeAtlas, RefusesSourcesItCannotPlace) {
    struct Case {
        const char* svg;
        const char* what;
    };
    // Each source is written as A.svg, so the frames expected of the second one are A_0 and A_1,
    // and only A_0 is there.
    for (const Case& c : std::vector<Case>{
             {R"(<svg xmlns="http://www.w3.org/2000/svg" width="3000" height="10"/>)", "wider than a page"},
             {R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:k="urn:kestrova:atlas" width="8" height="8"
                  k:frames="2"><g id="A_0"/></svg>)",
              "a missing frame"},
             {R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:k="urn:kestrova:atlas" width="8" height="8"
                  k:pivot="0.5"/>)",
              "a pivot of one number"},
             {"<svg", "broken XML"}}) {
        // A fresh folder for each case, so no output of an earlier one can be mistaken for its
        // own.
        engine::testing::TempDir dir;
        writeFile(dir.path() / "art/Bad/A.svg", c.svg);
        // 256 is exit code 1, the tool's own report of a failure. A usage error would give 512,
        // and a crash another value again.
        EXPECT_EQ(makeAtlas("\"" + dir.file("art") + "\" \"" + dir.file("out") + "\""), 256) << c.what;
        EXPECT_FALSE(fs::exists(dir.path() / "out/Bad.png")) << c.what;
    }
}

TEST(ContentAtlases, BackgroundLayersTileVerticallyWithoutASeam) {
    for (auto& zone : {"BgZone1", "BgZone2", "BgZone3"})
        for (auto& s : atlas(zone)->sprites()) {
            const auto& t = *s->texture();
            engine::Rect r = s->rect();
            const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y), w = static_cast<int>(r.width),
                      h = static_cast<int>(r.height);
            // How much one row differs from the next (premultiplied, so clear pixels count as alike).
            auto rowStep = [&](int a, int b) {
                // Sums the differences in the three weighted colours and in alpha, then averages
                // over the row. Two opaque rows whose red differs by 10 throughout give 10.
                double sum = 0;
                for (int x = 0; x < w; ++x) {
                    engine::Color32 p = t.getPixel(x0 + x, y0 + a), q = t.getPixel(x0 + x, y0 + b);
                    sum += std::abs(p.r * p.a - q.r * q.a) / 255.0 + std::abs(p.g * p.a - q.g * q.a) / 255.0 +
                           std::abs(p.b * p.a - q.b * q.a) / 255.0 + std::abs(p.a - q.a);
                }
                return sum / w;
            };
            double inside = 0;
            // The largest step between neighbouring rows sets the limit, so a layer with strong
            // detail may have a stronger step where it wraps than a smooth one.
            for (int y = 0; y + 1 < h; ++y) inside = std::max(inside, rowStep(y, y + 1));
            EXPECT_LE(rowStep(h - 1, 0), inside)
                << s->name() << ": its last row does not lead into its first";
            // Only a _Deep layer is held to an opaque centre. For the others the expected value is
            // the pixel's own alpha, so they pass with any.
            EXPECT_EQ(t.getPixel(x0 + w / 2, y0 + h / 2).a,
                      s->name().ends_with("_Deep") ? 255 : t.getPixel(x0 + w / 2, y0 + h / 2).a);
        }
}
