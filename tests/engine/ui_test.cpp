/*
 * Checks widgets by what they put on the screen and by the sizes, alphas and draw order they
 * report: a test builds a small scene, steps the world a frame and reads single pixels back from
 * an off-screen target. The shared fixture sets up world, renderer, atlas, root and camera in that
 * order. A changed field or setting shows in the pixels only after another step, so edits, steps
 * and reads alternate. The content tests set fields by name or load JSON instead, after
 * registering the UI types.
 */
#include <gtest/gtest.h>

#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/ui/draw_call.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "engine/ui/system.h"
#include "engine/ui/tweens.h"
#include "engine/ui/types.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace engine;

namespace {
constexpr Color32 Black{0, 0, 0, 255}, Red{255, 0, 0, 255}, Green{0, 255, 0, 255};

// One white picture: a 4 × 4 "white" sprite and a 40 × 8 "bar".
std::shared_ptr<SpriteAtlas> whiteAtlas() {
    // The bar begins at x 8 and is 40 wide, ending exactly at the texture's 48; columns 4 to 7
    // belong to neither sprite. All of it is white, so widgets show their plain tint.
    auto t = std::make_shared<Texture>(48, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 48; ++x) t->setPixel(x, y, {255, 255, 255, 255});
    return std::make_shared<SpriteAtlas>(
        "Common", t,
        std::vector<std::shared_ptr<Sprite>>{
            std::make_shared<Sprite>(t, Rect{0, 0, 4, 4}, Vector2{0.5f, 0.5f}, 100, "white"),
            std::make_shared<Sprite>(t, Rect{8, 0, 40, 8}, Vector2{0.5f, 0.5f}, 100, "bar")});
}

// A 200 × 200 screen with a black camera and a pixel-perfect UI root: UI (0, 0) is screen pixel (100, 100).
struct Screen200 {
    // Declared first because graphics is made from its runtime and the root is a scene object
    // inside it; members are built in this order and torn down in reverse.
    engine::testing::World world;
    Graphics& graphics = Graphics::offscreen(world.runtime(), 200, 200);
    std::shared_ptr<SpriteAtlas> atlas = whiteAtlas();
    UIRoot& root;

    Screen200() : root(SceneObject::create("UI Root").addComponent<UIRoot>()) {
        auto& cam = SceneObject::create("Main Camera").addComponent<Camera>();
        // Far enough back to see the widgets at z 0. The background colour is left at its default,
        // and the tests comparing with Black rest on that being black.
        cam.transform().setPosition({0, 0, -10});
    }
    // The widget's centre goes to the given point in its parent's space until a test changes the
    // pivot. Tests rely on the sizes being pixels: 100 wide at x 0 covers screen x 50 to 150.
    UISprite& sprite(const std::string& name, Transform& parent, Color color, Vector2 at, int w, int h) {
        auto& s = SceneObject::create(name, parent).addComponent<UISprite>();
        s.atlas = atlas;
        s.spriteName = "white";
        s.color = color;
        s.transform().setLocalPosition(at);
        s.setDimensions(w, h);
        return s;
    }
    UIPanel& panel(const std::string& name, Transform& parent, int depth) {
        auto& p = SceneObject::create(name, parent).addComponent<UIPanel>();
        p.setDepth(depth);
        return p;
    }
    Color32 at(int x, int y) { return graphics.readPixel(x, y); }
};

// For blended colours, which may be rounded by a step or two; alpha is not compared. Plain colours
// are compared exactly.
void expectNear(Color32 got, Color32 want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 2) << what;
    EXPECT_NEAR(got.g, want.g, 2) << what;
    EXPECT_NEAR(got.b, want.b, 2) << what;
}
}  // namespace

TEST(Widgets, SpriteCoversItsSizeAboutItsPivotAboveTheScene) {
    Screen200 s;
    auto& scene = SceneObject::create("Scene sprite").addComponent<SpriteRenderer>();
    auto picture = std::make_shared<Texture>(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) picture->setPixel(x, y, {0, 0, 255, 255});
    scene.sprite = Sprite::create(picture, {0.5f, 0.5f}, 4);  // a huge world sprite over the whole screen
    scene.sortingOrder = 1000;
    auto& w = s.sprite("Box", s.root.transform(), Color::red(), {-50, 50}, 40, 20);
    // The position now marks the top left corner, so the box spans UI x -50 to -10 and y 30 to 50;
    // adding 100 gives the pixels below.
    w.pivot = UIPivot::TopLeft;
    s.world.step();
    EXPECT_EQ(s.at(52, 148), Red);  // from x 50 to 90, y 130 to 150
    EXPECT_EQ(s.at(88, 132), Red);
    EXPECT_EQ(s.at(92, 140), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(s.at(70, 127), (Color32{0, 0, 255, 255}));
    // Corner 0 is the bottom left and corner 2 the top right, in world units.
    auto c = w.worldCorners();
    EXPECT_EQ(c[0], Vector3(-50, 30, 0));
    EXPECT_EQ(c[2], Vector3(-10, 50, 0));
    w.makePixelPerfect();
    EXPECT_EQ(w.width(), 4);
    EXPECT_EQ(w.height(), 4);
}

TEST(Widgets, AlphaMultipliesDownThroughPanelsAndWidgets) {
    struct Case {
        float panelAlpha, parentAlpha, ownAlpha;
    };
    for (const Case& c :
         std::vector<Case>{{1, 1, 1}, {0.5f, 1, 1}, {0.5f, 0.5f, 1}, {1, 0.5f, 0.5f}, {0, 1, 1}}) {
        Screen200 s;
        auto& panel = s.panel("Panel", s.root.transform(), 0);
        panel.setAlpha(c.panelAlpha);
        // A plain widget has no picture of its own but still passes its alpha on to its children.
        auto& parent = SceneObject::create("Group", panel.transform()).addComponent<UIWidget>();
        parent.setAlpha(c.parentAlpha);
        auto& box = s.sprite("Box", parent.transform(), Color(1, 0, 0, c.ownAlpha), {0, 0}, 50, 50);
        s.world.step();
        // Worked example: 0.5 × 0.5 × 1 is 0.25; over black, red becomes 255 × 0.25 + 0.5, cut to
        // 64.
        float expected = c.panelAlpha * c.parentAlpha * c.ownAlpha;
        EXPECT_FLOAT_EQ(box.finalAlpha(), expected);
        expectNear(s.at(100, 100), {static_cast<std::uint8_t>(255 * expected + 0.5f), 0, 0, 255},
                   "alpha " + std::to_string(expected));
    }
}

TEST(Widgets, PanelsDrawByDepthThenTheirWidgetsByDepth) {
    Screen200 s;
    auto& low = s.panel("Low panel", s.root.transform(), 0);
    auto& high = s.panel("High panel", s.root.transform(), 1);
    auto& green = s.sprite("Green", low.transform(), Color::green(), {0, 0}, 60, 60);
    green.setDepth(50);  // a high widget depth does not lift it above a higher panel
    auto& red = s.sprite("Red", high.transform(), Color::red(), {20, 0}, 60, 60);
    auto& blue = s.sprite("Blue", high.transform(), Color::blue(), {-5, 0}, 20, 20);
    blue.setDepth(-1);  // under red, in the same panel
    auto& white = s.sprite("Loose", s.root.transform(), Color::white(), {-80, -80}, 10, 10);
    s.world.step();
    EXPECT_EQ(s.at(100, 100), Red);  // red (x 90 to 150) over green (70 to 130)
    EXPECT_EQ(s.at(75, 100), Green);
    EXPECT_EQ(s.at(95, 100), Red);  // blue (85 to 105) is under red where they overlap
    EXPECT_EQ(s.at(87, 100), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(s.at(20, 20), (Color32{255, 255, 255, 255}));
    auto& order = UISystem::get().drawOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0].get(), &white);  // the root's own panel first
    EXPECT_EQ(order[1].get(), &green);
    EXPECT_EQ(order[2].get(), &blue);
    EXPECT_EQ(order[3].get(), &red);

    // Now below the low panel's 0, so green covers red although neither widget's depth has
    // changed.
    high.setDepth(-5);
    s.world.step();
    EXPECT_EQ(s.at(100, 100), Green);
    red.sceneObject().setActive(false);
    s.world.step();
    EXPECT_EQ(UISystem::get().drawOrder().size(), 3u);
}

TEST(Widgets, ABarFilledToThreeAndSevenTenthsStopsAtThoseColumns) {
    Screen200 s;
    auto& bar = s.sprite("Bar", s.root.transform(), Color::green(), {0, 0}, 100, 10);  // x 50 to 150
    bar.spriteName = "bar";
    bar.type = UISprite::Type::Filled;
    // 30 of the 100 columns: x 50 to 80. The samples keep two pixels off the edge, where a column
    // may be partly covered.
    bar.setFillAmount(0.3f);
    s.world.step();
    for (int x : {51, 60, 78}) EXPECT_EQ(s.at(x, 100), Green) << x;
    for (int x : {82, 100, 149}) EXPECT_EQ(s.at(x, 100), Black) << x;

    // A weak handle: it turns false once the tween has ended, which shows that it is gone.
    Ref<Tween> fill = &tweenFill(bar, 0.7f, 0.25f);
    s.world.step(1.0f / 60, 15);
    EXPECT_FALSE(fill);
    // Compared exactly: the tween's last step sets the target itself, not a sum of small steps
    // that comes close.
    EXPECT_EQ(bar.fillAmount(), 0.7f);
    for (int x : {51, 100, 118}) EXPECT_EQ(s.at(x, 100), Green) << x;
    for (int x : {122, 140, 149}) EXPECT_EQ(s.at(x, 100), Black) << x;

    bar.invertFill = true;  // from the right: 80 to 150
    s.world.step();
    EXPECT_EQ(s.at(78, 100), Black);
    EXPECT_EQ(s.at(82, 100), Green);
    // Amounts are held between 0 and 1 when set, so 1.5 reads back as 1 at once and -1 draws
    // nothing.
    bar.setFillAmount(1.5f);
    EXPECT_EQ(bar.fillAmount(), 1.0f);
    bar.setFillAmount(-1);
    s.world.step();
    EXPECT_EQ(s.at(100, 100), Black);
    bar.type = UISprite::Type::Simple;  // a simple sprite shows all of itself whatever the amount
    s.world.step();
    EXPECT_EQ(s.at(140, 100), Green);
}

TEST(Widgets, VerticalAndRadialFills) {
    Screen200 s;
    auto& column = s.sprite("Column", s.root.transform(), Color::red(), {-50, 0}, 20, 100);  // y 50 to 150
    column.type = UISprite::Type::Filled;
    column.fillDirection = UISprite::FillDirection::Vertical;
    // Half of y 50 to 150, filled from the bottom: up to y 100.
    column.setFillAmount(0.5f);
    auto& dial = s.sprite("Dial", s.root.transform(), Color::green(), {50, 0}, 60, 60);  // 120..180 × 70..130
    dial.type = UISprite::Type::Filled;
    dial.fillDirection = UISprite::FillDirection::Radial360;
    dial.setFillAmount(0.25f);
    s.world.step();
    EXPECT_EQ(s.at(50, 60), Red);
    EXPECT_EQ(s.at(50, 95), Red);
    EXPECT_EQ(s.at(50, 105), Black);
    EXPECT_EQ(s.at(160, 120), Green);  // clockwise from the top: the top-right quarter
    EXPECT_EQ(s.at(140, 120), Black);
    EXPECT_EQ(s.at(160, 80), Black);
    // 0.6 of a turn is 216 degrees clockwise from the top. From the dial's centre (150, 100),
    // pixel (140, 80) lies at about 207 degrees and is covered; (135, 110) lies at about 304 and
    // is not.
    dial.setFillAmount(0.6f);
    column.invertFill = true;
    s.world.step();
    EXPECT_EQ(s.at(160, 80), Green);
    EXPECT_EQ(s.at(140, 80), Green);  // just past half way round
    EXPECT_EQ(s.at(135, 110), Black);
    EXPECT_EQ(s.at(50, 140), Red);
    EXPECT_EQ(s.at(50, 60), Black);
}

TEST(Widgets, AnchorsTieSidesToTheParentAndFollowIt) {
    Screen200 s;
    auto& frame = s.sprite("Frame", s.root.transform(), Color::red(), {0, 0}, 100, 60);
    auto& inner = s.sprite("Inner", frame.transform(), Color::green(), {0, 0}, 4, 4);
    // Each side gets a fraction of the target and an offset in pixels. Fraction 0 with 10 and
    // fraction 1 with -10 leave a margin of 10 all round: 100 - 20 = 80 wide and 60 - 20 = 40
    // high, whatever the size it was made with.
    inner.setAnchor(&frame.transform(), 0, 10, 0, 10, 1, -10, 1, -10);
    s.world.step();
    EXPECT_EQ(inner.width(), 80);
    EXPECT_EQ(inner.height(), 40);
    EXPECT_EQ(s.at(55, 100), Red);
    EXPECT_EQ(s.at(65, 100), Green);
    EXPECT_EQ(s.at(100, 118), Green);  // y 80 to 120 inside the frame's 70 to 130
    EXPECT_EQ(s.at(100, 123), Red);

    frame.setDimensions(160, 60);  // the inner box follows on the next frame
    s.world.step();
    EXPECT_EQ(inner.width(), 140);
    EXPECT_EQ(s.at(35, 100), Green);

    // One side tied: the widget keeps its width beside the target's left edge.
    auto& tag = s.sprite("Tag", s.root.transform(), Color::blue(), {0, 0}, 30, 10);
    // The frame is 160 wide here, so its left edge is at -80 and the tag's at -80 - 40 = -120. The
    // other sides have no target, which is why 30 stays the width.
    tag.leftAnchor.set(&frame.transform(), 0, -40);
    tag.anchorUpdate = UIRect::AnchorUpdate::OnEnable;
    // Placed by hand, since the anchor was set after the widget had been created and no frame runs
    // before the checks.
    tag.updateAnchors();
    EXPECT_EQ(tag.width(), 30);
    EXPECT_FLOAT_EQ(tag.worldCorners()[0].x, -120);
    frame.setDimensions(100, 60);
    s.world.step();
    EXPECT_FLOAT_EQ(tag.worldCorners()[0].x, -120);  // OnEnable: placed once, not followed

    // A cover tied to a panel fills the whole screen.
    auto& panel = s.panel("Cover panel", s.root.transform(), 10);
    auto& cover = s.sprite("Cover", panel.transform(), Color::white(), {0, 0}, 2, 2);
    // With only a target given, the sides go to the target's own edges; this panel has no clip, so
    // its edges are the screen's.
    cover.setAnchor(&panel.transform());
    s.world.step();
    EXPECT_EQ(cover.width(), 200);
    EXPECT_EQ(cover.height(), 200);
    for (auto [x, y] : {std::pair{0, 0}, {199, 199}, {0, 199}, {199, 0}, {100, 100}})
        EXPECT_EQ(s.at(x, y), (Color32{255, 255, 255, 255})) << x << "," << y;
    cover.clearAnchors();
    EXPECT_FALSE(cover.isAnchored());
}

TEST(Widgets, FixedHeightScalingMapsVirtualPixelsToTheScreen) {
    Screen200 s;
    s.root.scalingStyle = UIRoot::Scaling::FixedHeight;
    // 400 virtual pixels on a screen 200 high: each is half a real pixel, and a square screen is
    // also 400 wide.
    s.root.manualHeight = 400;
    EXPECT_FLOAT_EQ(s.root.pixelScale(), 0.5f);
    EXPECT_FLOAT_EQ(s.root.pixelSizeAdjustment(), 2);
    EXPECT_EQ(s.root.activeHeight(), 400);
    EXPECT_EQ(s.root.windowSize(), Vector2(400, 400));
    auto& box = s.sprite("Box", s.root.transform(), Color::red(), {100, 0}, 100, 100);  // screen 125..175
    s.world.step();
    EXPECT_EQ(s.at(127, 100), Red);
    EXPECT_EQ(s.at(173, 100), Red);
    EXPECT_EQ(s.at(122, 100), Black);
    EXPECT_EQ(s.at(178, 100), Black);
    EXPECT_EQ(s.root.worldToScreen(box.transform().position()), Vector2(150, 100));
    Vector3 back = s.root.screenToWorld({150, 100});
    EXPECT_FLOAT_EQ(back.x, 100);
    EXPECT_FLOAT_EQ(back.y, 0);
    s.root.scalingStyle = UIRoot::Scaling::PixelPerfect;
    EXPECT_EQ(s.root.activeHeight(), 200);
}

namespace {
// Counts pixels that differ from black at all, so soft glyph edges count too. The right and upper
// bounds are left out: 0 to 200 is the whole screen, and neighbouring areas share no pixel.
int litPixels(Graphics& g, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (g.readPixel(x, y) != Black) ++n;
    return n;
}
}  // namespace

TEST(Widgets, LabelDrawsItsTextAndKeepsTheRenderedTextWhileOnlyColourChanges) {
    Screen200 s;
    auto& label = SceneObject::create("Title", s.root.transform()).addComponent<UILabel>();
    label.setText("Kestrova");
    label.fontSize = 30;
    label.color = Color::yellow();
    s.world.step();
    EXPECT_GT(label.width(), 60);  // sized to its text
    EXPECT_GE(label.height(), 30);
    EXPECT_EQ(label.printedSize().x, static_cast<float>(label.width()));
    int lit = litPixels(s.graphics, 0, 0, 200, 200);
    EXPECT_GT(lit, 100);
    EXPECT_EQ(litPixels(s.graphics, 0, 0, 200, 70), 0);  // nothing far from the centre line
    // Counts how often the text was turned into a picture. Colour and alpha are applied when
    // drawing, so three more frames with both changed leave it at 1; new text raises it.
    EXPECT_EQ(label.renderCount(), 1);

    label.color = Color::red();
    label.setAlpha(0.5f);
    s.world.step(1.0f / 60, 3);
    EXPECT_EQ(label.renderCount(), 1);
    label.setText("Kestrova Kestrova");
    s.world.step();
    EXPECT_EQ(label.renderCount(), 2);
    EXPECT_GT(label.width(), 120);

    // Empty text is a valid state: no width and no pixel, with no old picture left on the screen.
    label.setText("");
    s.world.step();
    EXPECT_EQ(label.width(), 0);
    EXPECT_EQ(litPixels(s.graphics, 0, 0, 200, 200), 0);
}

TEST(Widgets, ClampedLabelsWrapAndAlign) {
    Screen200 s;
    auto& label = SceneObject::create("Text", s.root.transform()).addComponent<UILabel>();
    label.setText("one two three four five six");
    label.fontSize = 20;
    label.overflow = UILabel::Overflow::ClampContent;
    // With ClampContent the size is the label's to keep: text breaks at 80 and does not widen the
    // box.
    label.setDimensions(80, 200);
    label.pivot = UIPivot::TopLeft;
    // UI (-100, 100) is the screen's top left corner, so the box covers x 0 to 80 and the full
    // height.
    label.transform().setLocalPosition({-100, 100, 0});
    s.world.step();
    EXPECT_EQ(label.width(), 80);
    EXPECT_GT(label.printedSize().y, 40);  // several lines
    EXPECT_LE(label.printedSize().x, 80);
    EXPECT_GT(litPixels(s.graphics, 0, 150, 40, 200), 0);  // top left
    EXPECT_EQ(litPixels(s.graphics, 90, 0, 200, 200), 0);  // nothing past its width

    label.setDimensions(80, 20);  // one line tall: the rest is cut off
    s.world.step();
    EXPECT_EQ(litPixels(s.graphics, 0, 0, 200, 175), 0);
    EXPECT_GT(litPixels(s.graphics, 0, 180, 80, 200), 0);
}

TEST(Widgets, ALabelWithAMissingFontDrawsNothingAndSaysSoOnce) {
    std::vector<std::string> warnings;
    // The sink is shared by the whole process and writes to a local vector, so it has to be
    // removed before the test returns. The block below uses only EXPECT, which carries on after a
    // failure; an ASSERT there would skip the removal.
    Log::setSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    {
        Screen200 s;
        auto& label = SceneObject::create("Broken", s.root.transform()).addComponent<UILabel>();
        label.fontPath = "/no/such/font.ttf";
        label.setText("hello");
        s.world.step(1.0f / 60, 3);
        EXPECT_EQ(litPixels(s.graphics, 0, 0, 200, 200), 0);
        // Opened directly, the same path throws; the label turns that into a warning instead.
        EXPECT_THROW(Font::open("/no/such/font.ttf", 12), ContentError);
    }
    Log::setSink(nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("/no/such/font.ttf"), std::string::npos);
}

TEST(Widgets, AFadeOfTheCoverThroughRealFrames) {
    Screen200 s;
    auto& cover = s.sprite("Cover", s.root.transform(), Color(1, 1, 1, 0), {0, 0}, 200, 200);
    // Linear, so the alpha can be worked out: after 7 of 15 frames it is 7 / 15, about 0.47.
    Ref<Tween> fade = &tweenAlpha(cover, 1, 0.25f).setEase(Ease::Linear);
    s.world.step(1.0f / 60, 7);
    EXPECT_GT(cover.alpha(), 0.4f);
    EXPECT_LT(cover.alpha(), 0.5f);
    s.world.step(1.0f / 60, 8);
    EXPECT_FALSE(fade);
    EXPECT_EQ(cover.alpha(), 1.0f);
    EXPECT_EQ(s.at(10, 10), (Color32{255, 255, 255, 255}));
    // Started and orphaned before a single frame. The next steps must drop the tween without
    // touching the destroyed widget.
    tweenColor(cover, Color(1, 0, 0, 1), 0.25f);
    Object::destroy(&cover.sceneObject());  // its tweens end with it
    s.world.step(1.0f / 60, 2);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST(Widgets, ContentReachesWidgetFieldsByName) {
    registerUiTypes();
    registerUiTypes();  // twice does no harm
    Screen200 s;
    auto& bar = s.sprite("Bar", s.root.transform(), Color::green(), {0, 0}, 100, 10);
    // Enum values go in and come out as their names; numbers keep their own type.
    EXPECT_TRUE(reflect::setMember(bar, "type", std::string("Filled")));
    EXPECT_TRUE(reflect::setMember(bar, "fillAmount", 0.3f));
    EXPECT_TRUE(reflect::setMember(bar, "pivot", std::string("Left")));
    EXPECT_TRUE(reflect::setMember(bar, "width", 120));
    EXPECT_TRUE(reflect::setMember(bar, "alpha", 0.5f));
    EXPECT_EQ(bar.type, UISprite::Type::Filled);
    EXPECT_EQ(bar.fillAmount(), 0.3f);
    EXPECT_EQ(bar.pivot, UIPivot::Left);
    EXPECT_EQ(bar.width(), 120);
    // Setting alpha by name writes the a of the colour, so there is one value to keep, not two.
    EXPECT_EQ(bar.color.a, 0.5f);
    EXPECT_EQ(std::any_cast<std::string>(reflect::getMember(bar, "fillDirection")), "Horizontal");
    EXPECT_EQ(std::any_cast<std::string>(reflect::getMember(bar, "spriteName")), "white");
    EXPECT_THROW(reflect::setMember(bar, "pivot", std::string("Middle")), ContentError);
    auto& label = SceneObject::create("Label", s.root.transform()).addComponent<UILabel>();
    EXPECT_TRUE(reflect::setMember(label, "text", std::string("Loading")));
    EXPECT_TRUE(reflect::setMember(label, "overflow", std::string("ClampContent")));
    EXPECT_EQ(label.text(), "Loading");
    EXPECT_EQ(label.overflow, UILabel::Overflow::ClampContent);
    EXPECT_TRUE(reflect::setMember(s.root, "scalingStyle", std::string("FixedHeight")));
    EXPECT_EQ(s.root.scalingStyle, UIRoot::Scaling::FixedHeight);
    ASSERT_TRUE(reflect::Registry::find("engine::UISprite"));
    EXPECT_TRUE(reflect::Registry::find("engine::UISprite")->isA(*reflect::Registry::find("engine::UIRect")));
}

TEST(Widgets, ContentSetsWidgetPropertiesAndNamesAtlasesByPath) {
    registerUiTypes();
    engine::testing::World world;
    engine::testing::ContentRoot root;
    root.write("Atlases/White.json",
               R"({"texture": "White.png", "sprites": [{"name": "white", "rect": [0, 0, 4, 4]}]})");
    // The picture the atlas file names has to exist before the bar is loaded. It is 48 × 8, but
    // the one sprite cuts out only the 4 × 4 at its corner.
    whiteAtlas()->texture()->savePng(root.path() / "Atlases/White.png");
    root.write("Bar.json", R"({"$template": {"name": "Bar", "components": [
        {"$type": "engine::UISprite", "atlas": "Atlases/White", "spriteName": "white", "type": "Filled",
         "fillAmount": 0.4, "width": 300, "height": 20, "depth": 3, "pivot": "Left", "alpha": 0.5}]}})");
    // Paths leave out the .json, here and for the atlas inside the file, and asking for a
    // component type yields that component of the template.
    auto* tpl = Resources::load<UISprite>("Bar");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->type, UISprite::Type::Filled);
    EXPECT_FLOAT_EQ(tpl->fillAmount(), 0.4f);
    EXPECT_EQ(tpl->width(), 300);
    EXPECT_EQ(tpl->height(), 20);
    EXPECT_EQ(tpl->depth(), 3);
    EXPECT_EQ(tpl->pivot, UIPivot::Left);
    EXPECT_FLOAT_EQ(tpl->alpha(), 0.5f);
    ASSERT_TRUE(tpl->sprite());
    EXPECT_EQ(tpl->sprite()->rect().width, 4);

    struct Case {
        std::string component, fragment;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"$type": "engine::UISprite", "atlas": "Atlases/None"})", "no atlas at 'Atlases/None'"},
             {R"({"$type": "engine::UISprite", "atlas": 3})", "expected an atlas path"},
             {R"({"$type": "engine::UISprite", "pivot": "Middle"})", "unknown value 'Middle'"},
             {R"({"$type": "engine::UISprite", "width": "wide"})", "expected a whole number"},
             {R"({"$type": "engine::UISprite", "girth": 3})", "unknown field"}}) {
        // The same file is rewritten for each case, so a failed load must not be remembered: every
        // case expects its own message.
        root.write("Broken.json", R"({"$template": {"components": [)" + c.component + "]}}");
        try {
            Resources::load("Broken");
            ADD_FAILURE() << c.component;
        } catch (const ContentError& e) {
            // The message must say what is wrong and in which file; only fragments are compared,
            // so the wording around them may change.
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Broken.json"), std::string::npos) << e.what();
        }
    }
}

// A 12 × 12 picture: a 3-pixel red ring around a green middle, borders 3 on every side.
TEST(Widgets, SlicedPicturesKeepTheirBordersAndStretchTheMiddle) {
    auto t = std::make_shared<Texture>(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            t->setPixel(x, y, x < 3 || y < 3 || x >= 9 || y >= 9 ? Color32{255, 0, 0, 255} : Green);
    auto ring = std::make_shared<Sprite>(t, Rect{0, 0, 12, 12}, Vector2{0.5f, 0.5f}, 100, "ring");
    ring->setBorder({3, 3, 3, 3});
    auto atlas = std::make_shared<SpriteAtlas>("Ring", t, std::vector<std::shared_ptr<Sprite>>{ring});
    for (bool atlasSprite : {true, false}) {
        SCOPED_TRACE(atlasSprite ? "atlas sprite" : "2D sprite");
        Screen200 s;
        UIWidget* w = nullptr;
        std::function<void(bool)> setCentre;
        if (atlasSprite) {
            auto& a = SceneObject::create("Frame", s.root.transform()).addComponent<UISprite>();
            a.atlas = atlas, a.spriteName = "ring", a.type = UISprite::Type::Sliced;
            setCentre = [&a](bool on) { a.fillCenter = on; };
            w = &a;
        } else {
            auto& b = SceneObject::create("Frame", s.root.transform()).addComponent<UI2DSprite>();
            b.sprite2D = ring, b.sliced = true;
            setCentre = [&b](bool on) { b.fillCenter = on; };
            w = &b;
        }
        w->setDimensions(100, 60);  // x 50 to 150, y 70 to 130
        s.world.step();
        // Unscaled borders of 3: x 50 to 53 and 147 to 150, y 70 to 73 and 127 to 130. The green
        // samples further down lie just past them.
        for (auto [x, y] : {std::pair{50, 100}, std::pair{52, 100}, std::pair{149, 100}, std::pair{100, 71},
                            std::pair{100, 128}})
            EXPECT_EQ(s.at(x, y), Red) << x << "," << y;
        for (auto [x, y] : {std::pair{54, 100}, std::pair{100, 100}, std::pair{145, 74}, std::pair{100, 126}})
            EXPECT_EQ(s.at(x, y), Green) << x << "," << y;
        setCentre(false);
        s.world.step();
        EXPECT_EQ(s.at(100, 100), Black);
        EXPECT_EQ(s.at(51, 100), Red);
        w->setDimensions(4, 4);  // smaller than its borders: they shrink and meet
        // Borders of 3 + 3 do not fit into 4, so each side gets 2. The centre is switched on
        // again, so any middle left over would show green.
        setCentre(true);
        s.world.step();
        for (int x : {98, 99, 100, 101}) EXPECT_EQ(s.at(x, 100), Red) << x;
    }
}

TEST(Widgets, TheTierFrameShaderTintsAndGlowsItsDrawCallOnly) {
    Screen200 s;
    auto tier = std::make_shared<Material>(UIDrawCall::TierFrameShader);
    tier->setColor("_TierColor", Color::red());
    auto& frame = s.sprite("Frame", s.root.transform(), Color::white(), {-40, 0}, 20, 20);
    frame.material = tier;
    auto& plain = s.sprite("Plain", s.root.transform(), Color::white(), {40, 0}, 20, 20);
    s.world.step();
    EXPECT_EQ(s.at(60, 100), Red);
    EXPECT_EQ(s.at(140, 100), (Color32{255, 255, 255, 255}));
    // A different material means a different draw call; the rest of the test needs them apart,
    // since a render notification works on a whole call.
    ASSERT_NE(frame.drawCall(), plain.drawCall());
    // A render notification writes the call's own material; the shared one stays as it was.
    frame.addOnRender([](Material& m) {
        m.setFloat("_Glow", 1);
        m.setColor("_GlowColor", Color::blue());
    });
    s.world.step();
    EXPECT_EQ(s.at(60, 100), (Color32{0, 0, 255, 255}));
    EXPECT_FALSE(tier->hasProperty("_Glow"));
    EXPECT_EQ(s.at(140, 100), (Color32{255, 255, 255, 255}));
}

// Red, green and blue widgets of their own textures (draw calls 3000, 3001, 3002), the blue one covering
// only the left half, and a white model under the root over all three: the model goes after every call whose
// queue is at most its own.
TEST(Widgets, ModelsUnderTheRootDrawAmongTheDrawCallsByQueue) {
    struct Case {
        int queue;
        // Seen at x 90, where blue lies on top, and at x 110, which blue does not reach.
        Color32 left, right;
    };
    const Color32 White{255, 255, 255, 255}, Blue{0, 0, 255, 255};
    // With queue 3001 the model follows red and green but not blue: blue still covers its left
    // half and white shows on the right. At 2999 it comes before all three and is hidden.
    for (Case c : {Case{2999, Blue, Green}, Case{3000, Blue, Green}, Case{3001, Blue, White},
                   Case{3002, White, White}}) {
        SCOPED_TRACE(c.queue);
        Screen200 s;
        int depth = 0;
        for (auto [color, w] : {std::pair{Red, 40}, std::pair{Green, 40}, std::pair{Blue, 20}}) {
            auto& t = SceneObject::create("W", s.root.transform()).addComponent<UITexture>();
            // A texture of its own keeps each widget in a separate draw call, and the rising depth
            // puts the calls in order of colour.
            t.mainTexture = std::make_shared<Texture>(1, 1);
            t.mainTexture->setPixel(0, 0, color);
            t.setDimensions(w, 40);
            t.pivot = UIPivot::Left;
            t.transform().setLocalPosition({-20, 0, 0});
            t.setDepth(depth++);
        }
        auto& model = SceneObject::create("Model", s.root.transform());
        model.transform().setLocalScale({1000, 1000, 1});  // 4 pixels at 100 a unit: 40 virtual pixels
        auto& sprite = model.addComponent<SpriteRenderer>();
        auto picture = std::make_shared<Texture>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) picture->setPixel(x, y, White);
        sprite.sprite = Sprite::create(picture);
        sprite.material().setRenderQueue(c.queue);
        s.world.step();
        ASSERT_EQ(UISystem::get().drawCalls().size(), 3u);
        ASSERT_EQ(UISystem::get().renderers().size(), 1u);
        EXPECT_EQ(s.at(90, 100), c.left);
        EXPECT_EQ(s.at(110, 100), c.right);
    }
}

// A white model 40 pixels wide under a panel that clips to the middle 20: cut as widgets are without a
// stencil property, spilling over while its stencil reference is unset, cut again once it is set.
TEST(Widgets, AModelUnderAClippingPanelIsCutUnlessItsStencilReferenceIsUnset) {
    const Color32 White{255, 255, 255, 255};
    struct Case {
        const char* what;
        // Empty means that the property is not set at all, which is a different case from a
        // reference of 0.
        std::optional<float> stencil;
        bool spills;
    };
    for (Case c : {Case{"no stencil", std::nullopt, false}, Case{"reference unset", 0.0f, true},
                   Case{"reference set", 1.0f, false}}) {
        SCOPED_TRACE(c.what);
        Screen200 s;
        UIPanel& clip = s.panel("Clip", s.root.transform(), 1);
        clip.clipping = UIPanel::Clipping::SoftClip;
        clip.baseClipRegion = {0, 0, 20, 20};
        auto& model = SceneObject::create("Model", clip.transform());
        model.transform().setLocalScale({1000, 1000, 1});
        auto& sprite = model.addComponent<SpriteRenderer>();
        auto picture = std::make_shared<Texture>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) picture->setPixel(x, y, White);
        sprite.sprite = Sprite::create(picture);
        if (c.stencil) sprite.material().setFloat(Material::StencilProperty, *c.stencil);
        s.world.step();
        EXPECT_EQ(s.at(100, 100), White);
        // x 115 is outside the clip's 90 to 110 but inside the model's 80 to 120, so it is white
        // only if the model spills over.
        EXPECT_EQ(s.at(115, 100) == White, c.spills);
    }
}
