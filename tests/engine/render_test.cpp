/*
 * Draws small scenes into an offscreen target and compares single pixels with colours worked out
 * from the scene, along with counts of frames and draw calls. The usual course is a World,
 * graphics made on its runtime, a camera and sprites from the helpers, a step that draws, then
 * readPixel. On the 200 × 200 target a world position p lands on pixel 100 + 100 × p, with y
 * counted upwards, so expected pixels can be read off the positions. Further tests cover atlas
 * files and their errors, materials, fields set by name, and large quads drawn by an overlay.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/lines.h"
#include "engine/render/sprite.h"
#include "engine/render/types.h"
#include "engine/util/errors.h"
#include "support/world.h"

using namespace engine;

namespace {
constexpr Color32 Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, Black{0, 0, 0, 255};

std::shared_ptr<Texture> solid(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, c);
    return t;
}

// 200 × 200 pixels showing the world from -1 to 1 on both axes: 100 pixels per world unit.
Camera& addCamera(Color background = Color::black()) {
    auto& o = SceneObject::create("Main Camera");
    o.setTag("MainCamera");
    // Ten units back from the scene at z 0. The camera looks towards positive z, so a sprite with
    // a smaller z is nearer to it.
    o.transform().setPosition({0, 0, -10});
    auto& cam = o.addComponent<Camera>();
    // Half of the visible height: 2 world units fill the target from bottom to top. The width
    // shown follows from the shape of the viewport, so a square one shows 2 units across and one
    // half as wide shows 1.
    cam.orthographicSize = 1;
    cam.backgroundColor = background;
    return cam;
}

// A 20 × 20 pixel sprite (0.2 world units) of one colour.
SpriteRenderer& addSprite(const std::string& name, Color32 c, Vector3 at) {
    auto& o = SceneObject::create(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<SpriteRenderer>();
    // Uses the default scale of 100 pixels per unit, which makes 20 pixels 0.2 units, and the
    // default pivot, which centres the picture on the object.
    r.sprite = Sprite::create(solid(20, 20, c));
    return r;
}
}  // namespace

TEST(Render, SpriteShowsItsColourAtItsPlaceOverTheBackground) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera(Color::blue());
    addSprite("Ship", Red, {0.5f, 0.25f, 0});
    world.step();
    EXPECT_EQ(g.readPixel(150, 125), Red);  // centre: 100 + 0.5 × 100, 100 + 0.25 × 100
    // The ship covers x 140 to 160 and y 115 to 135; this probe and the next lie just inside
    // opposite corners.
    EXPECT_EQ(g.readPixel(141, 116), Red);
    EXPECT_EQ(g.readPixel(158, 133), Red);
    EXPECT_EQ(g.readPixel(162, 125), Blue);  // just outside its 20 pixels
    EXPECT_EQ(g.readPixel(150, 112), Blue);
    EXPECT_EQ(g.readPixel(10, 10), Blue);
    EXPECT_EQ(g.framesDrawn(), 1);
}

TEST(Render, WithoutEveryFrameOnlyAskedOrReadFramesAreDrawn) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    g.setDrawEveryFrame(false);
    addCamera(Color::blue());
    auto& ship = addSprite("Ship", Red, {0, 0, 0});
    world.step(1.0f / 60, 10);
    EXPECT_EQ(g.framesDrawn(), 0);
    g.requestFrame();
    world.step();
    EXPECT_EQ(g.framesDrawn(), 1);
    ship.transform().setPosition({0.5f, 0, 0});
    // The ship has moved but no frame was asked for, so the step leaves the count at 1 and the
    // picture out of date until the read below.
    world.step();
    EXPECT_EQ(g.framesDrawn(), 1);
    EXPECT_EQ(g.readPixel(150, 100), Red) << "a read draws the frame it needs first";
    EXPECT_EQ(g.readPixel(100, 100), Blue);
    // Both reads together cost one frame: the first draws it, and the second finds it still
    // current.
    EXPECT_EQ(g.framesDrawn(), 2);
}

TEST(Render, BatchedSpritesKeepTheDrawOrderAndEqualKeysKeepTheirEnableOrder) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto atlas = std::make_shared<Texture>(2, 1);
    atlas->setPixel(0, 0, Red);
    atlas->setPixel(1, 0, Green);
    // One texel at 5 pixels per unit is 1 / 5 = 0.2 world units, which the camera shows as 20
    // pixels.
    auto red = std::make_shared<Sprite>(atlas, Rect{0, 0, 1, 1}, Vector2{0.5f, 0.5f}, 5.0f);
    auto green = std::make_shared<Sprite>(atlas, Rect{1, 0, 1, 1}, Vector2{0.5f, 0.5f}, 5.0f);
    // Three overlapping 20-pixel squares of one atlas, all keys equal: the later enabled on top, one call.
    std::vector<SpriteRenderer*> s;
    for (int i = 0; i < 3; ++i) {
        auto& o = SceneObject::create("S" + std::to_string(i));
        // Steps of 5 pixels: S0 covers x 90 to 110, S1 95 to 115 and S2 100 to 120. Pixel 97
        // therefore lies under S0 and S1 alone, and pixel 112 under S1 and S2 alone.
        o.transform().setPosition({0.05f * static_cast<float>(i), 0, 0});
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = i == 1 ? green : red;
        s.push_back(&r);
    }
    world.step();
    EXPECT_EQ(g.readPixel(97, 100), Green);  // S1 over S0
    EXPECT_EQ(g.readPixel(112, 100), Red);   // S2 over S1
    EXPECT_EQ(g.drawCalls(), 1);
    s[1]->setEnabled(false);
    s[1]->setEnabled(true);  // enabled last now: on top of both
    world.step();
    EXPECT_EQ(g.readPixel(112, 100), Green);
    // A sprite of another texture between them in the order splits the batch.
    s[1]->sortingOrder = 1;
    s[2]->sortingOrder = 2;
    // Covers the same pixels as S1 with the same sorting order, so the order of enabling alone
    // decides which of the two is seen.
    auto& other = addSprite("Other", Blue, {0.05f, 0, 0});
    other.sortingOrder = 1;
    world.step();
    EXPECT_EQ(g.readPixel(97, 100), Blue) << "same order, enabled after S1";
    EXPECT_EQ(g.readPixel(112, 100), Red);
    // The order is now S0, S1, Other, S2. The first two share the atlas and one call, Other needs
    // its own, and S2 can't join the first batch without being drawn too early.
    EXPECT_EQ(g.drawCalls(), 3);
}

TEST(Render, ColourTintMaterialScaleAndRotationApply) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto& tinted = addSprite("Tinted", {255, 255, 255, 255}, {-0.5f, 0.5f, 0});
    tinted.color = Color(0, 1, 1, 1);
    tinted.material().setColor(Color(1, 0, 1, 1));  // its own copy: white × cyan × magenta = blue
    auto& wide = addSprite("Wide", Green, {0.5f, -0.5f, 0});
    // Covers x 120 to 180 and y 40 to 60. The probes at 175 and 125 need the scaling, and the one
    // at y 65 shows that the height did not grow.
    wide.transform().setLocalScale({3, 1, 1});  // 60 × 20 pixels
    auto& tall = addSprite("Turned", Red, {-0.5f, -0.5f, 0});
    tall.transform().setLocalScale({3, 1, 1});
    // Covers x 40 to 60 and y 20 to 80. Without the turn the probe at (75, 50) would be red and
    // the ones at y 75 and y 25 black.
    tall.transform().setEulerAngles({0, 0, 90});  // 20 × 60 pixels
    world.step();
    EXPECT_EQ(g.readPixel(50, 150), Blue);
    EXPECT_EQ(Material::defaultMaterial()->color(), Color::white());  // the shared one is untouched
    EXPECT_EQ(g.readPixel(175, 50), Green);
    EXPECT_EQ(g.readPixel(125, 50), Green);
    EXPECT_EQ(g.readPixel(150, 65), Black);
    EXPECT_EQ(g.readPixel(50, 75), Red);
    EXPECT_EQ(g.readPixel(50, 25), Red);
    EXPECT_EQ(g.readPixel(75, 50), Black);
}

TEST(Render, DrawingOrderFollowsQueueLayerOrderAndDistance) {
    // Listed from back to front. The list is shared by the whole program and outlives the worlds
    // below, so the end of the test sets it back to a single layer.
    SortingLayer::define({"Background", "Default", "Front"});
    // One pair of sprites and the colour expected where they overlap. The keys count in the order
    // queue, layer, sorting order, distance, then order of creation; a later key matters when the
    // earlier ones tie. In the third row red has order 5 against 0, but its layer comes before
    // green's, so green is on top.
    struct Case {
        const char* what;
        int redOrder, greenOrder;
        const char* redLayer;
        const char* greenLayer;
        float redZ, greenZ;
        int redQueue, greenQueue;
        Color32 top;
    };
    for (const Case& c : std::vector<Case>{
             {"higher order on top", 1, 0, "Default", "Default", 0, 0, 3000, 3000, Red},
             {"higher order on top, made later", 0, 1, "Default", "Default", 0, 0, 3000, 3000, Green},
             {"later layer beats a higher order", 5, 0, "Background", "Default", 0, 0, 3000, 3000, Green},
             {"front layer", 0, 0, "Front", "Default", 0, 0, 3000, 3000, Red},
             {"nearer on top when all else ties", 0, 0, "Default", "Default", -1, 1, 3000, 3000, Red},
             {"made later on top when all ties", 0, 0, "Default", "Default", 0, 0, 3000, 3000, Green},
             {"higher render queue beats all", 0, 9, "Front", "Default", 5, 0, 3001, 3000, Red},
         }) {
        engine::testing::World world;
        auto& g = Graphics::offscreen(world.runtime(), 200, 200);
        addCamera();
        auto& red = addSprite("Red", Red, {0, 0, c.redZ});
        // Red covers x 90 to 110 and green 95 to 115, so they share pixel 103, while 93 and 112
        // belong to one of them. Green is made second and wins a full tie.
        auto& green = addSprite("Green", Green, {0.05f, 0, c.greenZ});
        red.sortingOrder = c.redOrder;
        green.sortingOrder = c.greenOrder;
        red.setSortingLayerName(c.redLayer);
        green.setSortingLayerName(c.greenLayer);
        red.material().setRenderQueue(c.redQueue);
        green.material().setRenderQueue(c.greenQueue);
        world.step();
        EXPECT_EQ(g.readPixel(103, 100), c.top) << c.what;
        EXPECT_EQ(g.readPixel(93, 100), Red) << c.what;     // only red covers this
        EXPECT_EQ(g.readPixel(112, 100), Green) << c.what;  // only green covers this
    }
    SortingLayer::define({"Default"});
}

TEST(Render, FlipMirrorsThePictureAboutThePivot) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto halves = std::make_shared<Texture>(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) halves->setPixel(x, y, x < 10 ? Red : (y < 10 ? Green : Blue));
    auto sprite = Sprite::create(halves);
    auto& plain = addSprite("Plain", Red, {-0.5f, 0, 0});
    auto& flipped = addSprite("FlipX", Red, {0.5f, 0, 0});
    auto& upside = addSprite("FlipY", Red, {0, 0.5f, 0});
    // Replaces the red pictures from the helper. The three renderers share one sprite, so a flip
    // has to act on the renderer and leave the shared picture as it is.
    plain.sprite = flipped.sprite = upside.sprite = sprite;
    flipped.flipX = true;
    upside.flipY = true;
    world.step();
    EXPECT_EQ(g.readPixel(45, 100), Red);    // left half red
    EXPECT_EQ(g.readPixel(55, 105), Green);  // top right green (image rows count from the top)
    EXPECT_EQ(g.readPixel(55, 95), Blue);
    // The flipped sprite is centred on x 150. Its red half moves from the left of the pivot to the
    // right, and the object itself stays in place.
    EXPECT_EQ(g.readPixel(155, 100), Red);  // mirrored: red on the right
    EXPECT_EQ(g.readPixel(145, 105), Green);
    EXPECT_EQ(g.readPixel(105, 155), Blue);  // upside down: blue on top
    EXPECT_EQ(g.readPixel(105, 145), Green);
}

TEST(Render, CamerasClearAndDrawByDepthViewportAndCullingMask) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    auto& main = addCamera(Color::blue());
    auto& overlay = SceneObject::create("Overlay Camera").addComponent<Camera>();
    overlay.transform().setPosition({0, 0, -10});
    overlay.orthographicSize = 1;
    overlay.depth = 1;
    // Keeps what the main camera has drawn. Clearing here would wipe the blue that the probe at x
    // 163 expects beside the sprite.
    overlay.clearFlags = CameraClearFlags::Nothing;
    overlay.viewportRect = {0.5f, 0, 0.5f, 1};  // right half of the screen
    // Bit n of the mask stands for layer n. The two masks are complements, so the sprite on layer
    // 5 is drawn by the overlay camera and skipped by the main one.
    overlay.cullingMask = 1u << 5;
    main.cullingMask = ~(1u << 5);
    auto& hidden = addSprite("OnlyOverlay", Red, {0, 0, 0});
    hidden.sceneObject().setLayer(5);
    world.step();
    // The main camera would show the sprite exactly here. For the overlay camera this pixel is its
    // left edge, at world x -0.5, well away from the sprite.
    EXPECT_EQ(g.readPixel(100, 100), Blue);  // the main camera does not draw layer 5
    // The overlay camera shows the world from -0.5 to 0.5 in the right half: the sprite is centred at x 150.
    EXPECT_EQ(g.readPixel(150, 100), Red);
    EXPECT_EQ(g.readPixel(158, 100), Red);
    EXPECT_EQ(g.readPixel(163, 100), Blue);
    main.setEnabled(false);
    overlay.setEnabled(false);
    // This step must still clear the target, or the picture of the step before would remain and
    // the read would find red.
    world.step();
    EXPECT_EQ(g.readPixel(150, 100), Black);  // no camera: a black screen
}

TEST(Render, LineRendererDrawsAStripBetweenItsPoints) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto& line = SceneObject::create("Beam").addComponent<LineRenderer>();
    // In pixels the strip runs from (20, 100) to (100, 100) and then up to (100, 180).
    line.setPositions({{-0.8f, 0, 0}, {0, 0, 0}, {0, 0.8f, 0}});
    line.startWidth = line.endWidth = 0.1f;  // 10 pixels
    line.startColor = line.endColor = Color::green();
    world.step();
    EXPECT_EQ(g.readPixel(40, 100), Green);
    // Half of the 10 pixels lie on either side of the centre line at y 100, so 103 is inside the
    // strip and 108 outside.
    EXPECT_EQ(g.readPixel(40, 103), Green);
    EXPECT_EQ(g.readPixel(40, 108), Black);
    EXPECT_EQ(g.readPixel(100, 160), Green);
    EXPECT_EQ(g.readPixel(140, 140), Black);
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.getPosition(2), Vector3(0, 0.8f, 0));
    // An index past the last point gives a zero vector instead of an error.
    EXPECT_EQ(line.getPosition(7), Vector3());
    line.setPositionCount(1);
    world.step();
    EXPECT_EQ(g.readPixel(40, 100), Black);  // one point draws nothing
}

TEST(Render, TrailFollowsTheObjectFadesOutAndClears) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto& o = SceneObject::create("Bullet");
    o.transform().setPosition({-0.8f, 0, 0});
    auto& trail = o.addComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.startWidth = trail.endWidth = 0.1f;
    trail.startColor = trail.endColor = Color::red();
    // The move comes after the step, so the steps see the bullet at x -0.8, -0.6 and so on up to
    // 0.6, and the step after the loop sees it at 0.8.
    for (int i = 0; i < 8; ++i) {
        world.step(0.05f);
        o.transform().translate({0.2f, 0, 0});
    }
    // Nine steps of 0.05 s make 0.45 s, less than the trail's 0.5 s, so even the first point is
    // still there and the strip reaches from pixel 20 to 180.
    world.step(0.05f);
    EXPECT_GE(trail.positionCount(), 8);
    EXPECT_EQ(trail.getPosition(0), o.transform().position());  // newest first
    EXPECT_EQ(g.readPixel(60, 100), Red);
    EXPECT_EQ(g.readPixel(160, 100), Red);

    world.step(0.3f, 2);  // everything left behind is older than its time now
    // The point that is left is the place of the object itself, which stood still for these 0.6 s.
    // A single point draws nothing.
    EXPECT_EQ(trail.positionCount(), 1);
    EXPECT_EQ(g.readPixel(60, 100), Black);

    // Goes from x 0.8 to -0.2, which is pixel 180 to 80. The probe at 120 below lies on that way,
    // so it would be red if the old point had outlived the clear.
    o.transform().translate({-1, 0, 0});
    world.step(0.05f);
    EXPECT_EQ(trail.positionCount(), 2);
    trail.clear();
    EXPECT_EQ(trail.positionCount(), 0);
    world.step(0.05f);
    EXPECT_EQ(g.readPixel(120, 100), Black);  // no streak back to where it was before the clear
}

namespace {
void writeText(const std::string& file, const std::string& text) {
    // The stream closes at the end of the statement, so the file is complete when a loader opens
    // it next.
    std::ofstream(file) << text;
}
}  // namespace

TEST(Render, AtlasSpritesDrawTheirOwnPartOfThePicture) {
    engine::testing::TempDir dir;
    auto picture = std::make_shared<Texture>(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) picture->setPixel(x, y, x < 20 ? Red : Green);
    picture->savePng(dir.file("Ships.png"));
    // The texture is named without a folder and is found beside the JSON file. The red entry
    // leaves out pivot and border, so it shows the default pivot, and green sets both.
    writeText(dir.file("Ships.json"), R"({"texture": "Ships.png", "pixelsPerUnit": 50, "sprites": [
        {"name": "red", "rect": [0, 0, 20, 20]},
        {"name": "green", "rect": [20, 0, 20, 20], "pivot": [0, 0], "border": [1, 2, 3, 4]}]})");
    auto atlas = SpriteAtlas::load(dir.file("Ships.json"));
    ASSERT_EQ(atlas->sprites().size(), 2u);
    auto green = atlas->sprite("green");
    // Stops the test here if the sprite was not found, because the lines below follow the pointer.
    ASSERT_TRUE(green);
    EXPECT_FALSE(atlas->sprite("blue"));
    EXPECT_EQ(green->rect(), Rect(20, 0, 20, 20));
    EXPECT_EQ(green->pivot(), Vector2(0, 0));
    // 20 pixels at the file's 50 pixels per unit are 0.4 world units.
    EXPECT_EQ(green->size(), Vector2(0.4f, 0.4f));
    EXPECT_EQ(green->border(), (Vector4{1, 2, 3, 4}));
    EXPECT_TRUE(green->packed());
    EXPECT_EQ(atlas->sprite("red")->pivot(), Vector2(0.5f, 0.5f));

    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto& r = addSprite("Green", Red, {0, 0, 0});
    r.sprite = green;  // 40 × 40 pixels from the pivot at its bottom left
    world.step();
    EXPECT_EQ(g.readPixel(101, 101), Green);
    // The square spans 100 to 140 on both axes. Green here and at (101, 101) shows that the right
    // half of the picture was taken, as the left half is red.
    EXPECT_EQ(g.readPixel(138, 138), Green);
    EXPECT_EQ(g.readPixel(98, 98), Black);
}

TEST(Render, BadAtlasFilesNameTheFileAndTheField) {
    engine::testing::TempDir dir;
    // A real picture of 8 × 8 pixels, so that the rows naming it fail for the reason they are
    // meant to show and not for a missing texture. The row with x 4 and width 8 reaches 12 and so
    // leaves the picture.
    solid(8, 8, Red)->savePng(dir.file("A.png"));
    struct Case {
        const char* json;
        const char* fragment;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"texture": "A.png", "sprites": [{"name": "a", "rect": [0, 0, 8, 8]}, )", "not valid JSON"},
             {R"([1, 2])", "JSON object"},
             {R"({"sprites": []})", "texture"},
             {R"({"texture": "Missing.png", "sprites": []})", "Missing.png"},
             {R"({"texture": "A.png"})", "sprites"},
             {R"({"texture": "A.png", "sprites": [{"rect": [0, 0, 8, 8]}]})", "sprites[0].name"},
             {R"({"texture": "A.png", "sprites": [{"name": "a"}]})", "sprites[0].rect"},
             {R"({"texture": "A.png", "sprites": [{"name": "a", "rect": [4, 0, 8, 8]}]})", "outside"},
             {R"({"texture": "A.png", "sprites": [{"name": "a", "rect": [0, 0, 8]}]})", "4 numbers"},
             {R"({"texture": "A.png", "sprites": [{"name": "a", "rect": [0, 0, 2, 2], "pivot": "x"}]})",
              "pivot"},
             {R"({"texture": "A.png", "sprites": [{"name": "a", "rect": [0, 0, 2, 2]},
                  {"name": "a", "rect": [2, 0, 2, 2]}]})",
              "twice"},
             {R"({"texture": "A.png", "pixelsPerUnit": 0, "sprites": []})", "pixelsPerUnit"},
         }) {
        writeText(dir.file("Bad.json"), c.json);
        try {
            SpriteAtlas::load(dir.file("Bad.json"));
            // Reached when the load returns without an error. The handler takes ContentError
            // alone; an exception of another type would leave the loop and fail the test.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const ContentError& e) {
            std::string m = e.what();
            // The message has to name the JSON file even when the trouble lies in a single field
            // or in the texture it refers to.
            EXPECT_NE(m.find("Bad.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.fragment), std::string::npos) << m;
        }
    }
    EXPECT_THROW(SpriteAtlas::load(dir.file("None.json")), ContentError);
    writeText(dir.file("NotAPicture.png"), "hello");
    EXPECT_THROW(Texture::load(dir.file("NotAPicture.png")), ContentError);
}

TEST(Render, ScreenshotWritesWhatTheScreenShows) {
    engine::testing::TempDir dir;
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 120, 80);
    EXPECT_EQ(Screen::width(), 120);
    EXPECT_EQ(Screen::height(), 80);
    addCamera(Color::blue());
    // The height of 80 pixels shows 2 world units, so a unit is 40 pixels here and the ship covers
    // about 8 pixels around the centre (60, 40).
    addSprite("Ship", Red, {0, 0, 0});
    world.step();
    g.saveScreenshot(dir.file("shot.png"));
    auto shot = Texture::load(dir.file("shot.png"));
    EXPECT_EQ(shot->width(), 120);
    EXPECT_EQ(shot->height(), 80);
    EXPECT_EQ(shot->getPixel(60, 40), Red);
    EXPECT_EQ(shot->getPixel(2, 2), Blue);
    // Missing folders are not created on the way; the save reports them as an error.
    EXPECT_THROW(g.saveScreenshot(dir.file("no/such/folder/shot.png")), ContentError);
}

TEST(Render, ScreenSizeComesBackWhenTheGraphicsEnd) {
    // Taken before graphics exist, as these are the values that must come back. The inner block
    // ends the world, and with it the graphics made on its runtime, before they are compared.
    int w = Screen::width(), h = Screen::height();
    {
        engine::testing::World world;
        Graphics::offscreen(world.runtime(), 64, 32);
        EXPECT_EQ(Screen::width(), 64);
        EXPECT_TRUE(Graphics::instance());
    }
    EXPECT_EQ(Screen::width(), w);
    EXPECT_EQ(Screen::height(), h);
}

TEST(Render, ContentReachesRendererFieldsByName) {
    // Registers the renderer and camera fields under their names, which the setMember calls below
    // look up.
    registerRenderTypes();
    engine::testing::World world;
    auto& r = addSprite("Ship", Red, {0, 0, 0});
    EXPECT_TRUE(reflect::setMember(r, "sortingOrder", 7));
    EXPECT_TRUE(reflect::setMember(r, "flipX", true));
    EXPECT_TRUE(reflect::setMember(r, "color", Color::green()));
    EXPECT_EQ(r.sortingOrder, 7);
    EXPECT_TRUE(r.flipX);
    EXPECT_EQ(r.color, Color::green());
    auto& cam = addCamera();
    // An enum field takes the name of its value as text. A name it doesn't know throws, as the
    // line with Sky shows, and is not answered with false.
    EXPECT_TRUE(reflect::setMember(cam, "clearFlags", std::string("Nothing")));
    EXPECT_EQ(cam.clearFlags, CameraClearFlags::Nothing);
    EXPECT_THROW(reflect::setMember(cam, "clearFlags", std::string("Sky")), ContentError);
    auto& trail = SceneObject::create("Trail").addComponent<TrailRenderer>();
    EXPECT_TRUE(reflect::setMember(trail, "time", 2.0f));
    EXPECT_EQ(trail.time, 2.0f);
}

TEST(Render, AnInstantiatedRendererGetsItsOwnCopyOfAnOwnMaterial) {
    engine::testing::World world;
    auto& r = addSprite("Ship", Red, {0, 0, 0});
    // Asking for material() gives the renderer a material of its own, so this value does not reach
    // the shared default.
    r.material().setFloat("_FillPhase", 0.5f);
    r.sortingOrder = 3;
    auto& copy = instantiate(r);
    EXPECT_EQ(copy.sortingOrder, 3);
    EXPECT_EQ(copy.sprite, r.sprite);
    // Asked before copy.material(), since that call hands out an own material and would hide that
    // the copy had none.
    ASSERT_TRUE(copy.hasOwnMaterial());
    EXPECT_NE(&copy.material(), &r.material());
    EXPECT_EQ(copy.material().getFloat("_FillPhase"), 0.5f);
    // Written through the copy and then read from the first renderer: a material shared by the two
    // would show 1 there.
    copy.material().setFloat("_FillPhase", 1);
    EXPECT_EQ(r.material().getFloat("_FillPhase"), 0.5f);
    EXPECT_EQ(Renderer::all().size(), 2u);
}

TEST(Render, MaterialsKeepNamedPropertiesOfEachKind) {
    Material m("Custom/Cropped");
    EXPECT_EQ(m.shader(), "Custom/Cropped");
    EXPECT_EQ(m.renderQueue(), Material::TransparentQueue);
    EXPECT_FALSE(m.hasProperty("_FillAmount"));
    EXPECT_EQ(m.getFloat("_FillAmount"), 0);  // unset properties read as nothing
    EXPECT_EQ(m.getColor("_FillColor"), Color::clear());
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_FALSE(m.mainTexture());
    auto picture = solid(2, 2, Red);
    m.setFloat("_FillAmount", 0.4f);
    // A second value under the same name replaces the first; the reads below expect 0.6.
    m.setFloat("_FillAmount", 0.6f);
    m.setColor("_FillColor", Color::red());
    m.setVector("_MidPoint", {0.5f, 1, 0, 0});
    m.setMainTexture(picture);
    m.setRenderQueue(3005);
    EXPECT_EQ(m.getFloat("_FillAmount"), 0.6f);
    EXPECT_EQ(m.getColor("_FillColor"), Color::red());
    EXPECT_EQ(m.getVector("_MidPoint"), (Vector4{0.5f, 1, 0, 0}));
    EXPECT_EQ(m.mainTexture(), picture);
    EXPECT_EQ(m.getFloat("_FillColor"), 0);  // a colour is not a float
    // The copy takes over queue and properties but keeps its own values from then on: its 1 leaves
    // the 0.6 here untouched.
    Material copy(m);
    copy.setFloat("_FillAmount", 1);
    EXPECT_EQ(copy.renderQueue(), 3005);
    EXPECT_EQ(copy.getColor("_FillColor"), Color::red());
    EXPECT_EQ(m.getFloat("_FillAmount"), 0.6f);
}

TEST(Render, TheCommonAtlasOfTheContentPackLoads) {
    // The folder comes from a macro that the build has to define, so this test reads the real
    // content and depends on the layout of that atlas.
    auto atlas = SpriteAtlas::load(std::filesystem::path(KESTROVA_CONTENT_DIR) / "Atlases/Common.json");
    auto white = atlas->sprite("white");
    auto bar = atlas->sprite("bar");
    ASSERT_TRUE(white);
    ASSERT_TRUE(bar);
    EXPECT_EQ(atlas->texture()->getPixel(3, 3), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(bar->rect(), Rect(16, 0, 128, 24));
    EXPECT_EQ(atlas->texture()->getPixel(16 + 64, 12).a, 255);  // the middle of the bar is solid
    EXPECT_EQ(atlas->texture()->getPixel(16, 0).a, 0);          // its rounded corners are clear
}

// Pictures larger than SDL's software drawing copes with in one piece, reaching past the screen's edges,
// straight and turned: every pixel shows the picture's own part of its atlas page (green), none of the
// rest of the page (red) and no strip of what lay under it (black).
TEST(Render, LargePicturesPastTheScreenEdgesShowOnlyTheirPartOfThePage) {
    struct Shape {
        int width, height;
    };
    for (Shape shape :
         {Shape{540, 1024}, Shape{540, 1170}, Shape{480, 1040}, Shape{720, 1280}, Shape{540, 960}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        engine::testing::World world;
        // No camera is added, so the screen is black under the overlay, and a gap in the quad
        // shows as black.
        auto& g = Graphics::offscreen(world.runtime(), shape.width, shape.height);
        auto page = solid(1024, 1024, Red);
        // The picture's own part of the page is x 50 to 499 and y 40 to 969, counted from the top;
        // the rest stays red.
        for (int y = 40; y < 970; ++y)
            for (int x = 50; x < 500; ++x) page->setPixel(x, y, Green);
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        // Two pixels inside the green part at each side, 52 to 498 and 42 to 968, to keep the
        // sampling off the red border. The order matches the corners below: bottom left, top left,
        // top right, bottom right. The bottom comes with 968 because image rows count downwards.
        const Vector2 uvs[4] = {{52 / 1024.0f, 968 / 1024.0f},
                                {52 / 1024.0f, 42 / 1024.0f},
                                {498 / 1024.0f, 42 / 1024.0f},
                                {498 / 1024.0f, 968 / 1024.0f}};
        for (bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "turned" : "straight");
            // The callback holds references to locals of this loop and runs during the step, so it
            // has to be removed before they end. Removal also keeps the straight quad from lying
            // under the turned one and hiding its gaps.
            int pass = g.addOverlay(0, [&](Graphics& graphics) {
                // Reaches 60 pixels past the left edge, 25 past the right and 40 past the top, but
                // just 0.3 below the bottom, so the lowest row is barely covered.
                Vector2 corners[4] = {{-60, -0.3f}, {-60, h + 40}, {w + 25, h + 40}, {w + 25, -0.3f}};
                if (turned) {
                    // Turned a little about the centre, and large enough to cover the screen still.
                    const float c = std::cos(0.05f), s = std::sin(0.05f);
                    for (auto& p : corners) {
                        // Scaled about the centre before the turn. At width 540 the left edge lies
                        // 60 + 270 = 330 pixels from the centre, and 429 after the factor of 1.3.
                        Vector2 d{(p.x - w / 2) * 1.3f, (p.y - h / 2) * 1.3f};
                        p = {w / 2 + d.x * c - d.y * s, h / 2 + d.x * s + d.y * c};
                    }
                }
                graphics.drawQuad(page.get(), corners, uvs, Color::white());
            });
            world.step();
            // The probes take in both outer columns and the two outermost rows at the top and
            // bottom, where a quad that falls short would leave black.
            for (int x : {0, 5, 12, 19, 24, shape.width / 2, shape.width - 1})
                for (int y : {0, 1, shape.height / 3, shape.height - 2, shape.height - 1})
                    EXPECT_EQ(g.readPixel(x, y), Green) << x << "," << y;
            g.removeOverlay(pass);
        }
    }
}
