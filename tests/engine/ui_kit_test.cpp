// The widget toolkit's delegates, touch notifications, clipping, scroll views, layouts, markup and input
// fields, through real frames, real touch dispatch and the off-screen renderer.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/quad_renderer.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/types.h"
#include "support/world.h"

using namespace engine;

namespace {
constexpr float Frame = 1.0f / 60;

// Records the calls and notifications it is sent by name.
class Probe : public Component {
public:
    // Both methods write here, so one vector shows the arguments and the order of the calls.
    // ping() leaves -1, which keeps it apart from take() as long as no test passes -1.
    std::vector<int> values;
    std::vector<bool> presses;
    // The sum of the movements received, so a check holds however many notifications the drag was
    // split into.
    Vector2 dragged;
    void take(int v) { values.push_back(v); }
    void ping() { values.push_back(-1); }
    void OnPress(bool p) { presses.push_back(p); }
    void OnDrag(Vector2 d) { dragged = dragged + d; }
};

void registerProbe() {
    // The lambda runs when control first passes here and not again in this process, so each
    // UiScreen can call the function without defining the type twice.
    static bool done = [] {
        reflect::define<Probe>("test::Probe")
            .method("take", &Probe::take)
            .method("ping", &Probe::ping)
            .method("OnPress", &Probe::OnPress)
            .method("OnDrag", &Probe::OnDrag);
        registerUiTypes();
        return true;
    }();
    (void)done;
}

std::shared_ptr<SpriteAtlas> whiteAtlas() {
    // The sprite takes in the whole texture, and white times a widget's colour is that colour, so
    // a pixel read back shows the widget's tint.
    auto t = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t->setPixel(x, y, {255, 255, 255, 255});
    return std::make_shared<SpriteAtlas>("White", t,
                                         std::vector<std::shared_ptr<Sprite>>{std::make_shared<Sprite>(
                                             t, Rect{0, 0, 4, 4}, Vector2{0.5f, 0.5f}, 100, "white")});
}

// A 200 × 200 screen with a pixel-perfect UI root at its centre.
struct UiScreen {
    // Members are built in this order: graphics needs the world's runtime, and the constructor
    // creates the root only once the world stands. Moving the world down would break both.
    engine::testing::World world;
    Graphics& graphics = Graphics::offscreen(world.runtime(), 200, 200);
    std::shared_ptr<SpriteAtlas> atlas = whiteAtlas();
    UIRoot& root;

    UiScreen() : root(SceneObject::create("UI Root").addComponent<UIRoot>()) {
        registerProbe();
        auto& cam = SceneObject::create("Camera").addComponent<Camera>();
        cam.transform().setPosition({0, 0, -10});
        cam.backgroundColor = Color::black();
        // Touches and typed text are static state that outlives a world. Clearing it here and in
        // the destructor keeps a finger left down by one test out of the next.
        Input::reset();
    }
    ~UiScreen() { Input::reset(); }
    // The position is relative to the parent and marks the widget's centre. Under the root one
    // unit is one pixel, so (0, 0) with a size of 60 × 40 covers x 70 to 130 and y 80 to 120.
    UISprite& sprite(const std::string& name, Transform& parent, Color color, Vector2 at, int w, int h) {
        auto& s = SceneObject::create(name, parent).addComponent<UISprite>();
        s.atlas = atlas;
        s.spriteName = "white";
        s.color = color;
        s.transform().setLocalPosition({at.x, at.y, 0});
        s.setDimensions(w, h);
        return s;
    }
    Color32 at(int x, int y) { return graphics.readPixel(x, y); }
    // Press and release come in frames of their own, so the press is dispatched before the finger
    // lifts. The last step handles the release, and callers can check the result at once.
    void tap(Vector2 p) {
        Input::touchDown(1, p);
        world.step(Frame);
        Input::touchUp(1);
        world.step(Frame);
    }
};
}  // namespace

TEST(UiDelegates, ParametersFollowTheMethodAndAPairIsAddedOnce) {
    UiScreen s;
    auto& probe = s.world.add<Probe>("Probe");
    std::vector<EventDelegate> list;
    EventDelegate::add(list, probe, "take", {std::any(3)});
    // A pair is a target and a method; the arguments do not count. The 9 is dropped and the slot
    // keeps its 3, as the click below shows.
    EventDelegate::add(list, probe, "take", {std::any(9)});  // already there: nothing added
    EventDelegate::add(list, probe, "ping");
    // Fatal checks, since a shorter list would make the indexing below undefined.
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(list[0].parameters().size(), 1u);
    EXPECT_EQ(list[0].parameters()[0].expectedType, std::type_index(typeid(int)));
    EXPECT_TRUE(list[1].parameters().empty());

    // A button clicks through its list; a tap over it is a click.
    auto& face = s.sprite("Button", s.root.transform(), Color::white(), {0, 0}, 60, 40);
    auto& button = face.sceneObject().addComponent<UIButton>();
    button.onClickList = list;
    list[0].parameters()[0].value = 5;  // the owner fills the slot; the button's copy keeps 3
    s.world.step(Frame);
    s.tap({100, 100});
    EXPECT_EQ(probe.values, (std::vector<int>{3, -1}));
    // The original list now passes its 5, while the button went on with 3: assigning the vector
    // copied the slots, not just links to them.
    EventDelegate::execute(list);
    EXPECT_EQ(probe.values, (std::vector<int>{3, -1, 5, -1}));
}

TEST(UiTouch, ThePointedObjectHearsPressDragAndRelease) {
    UiScreen s;
    auto& area = s.sprite("Area", s.root.transform(), Color::white(), {0, 0}, 100, 100);
    area.sceneObject().addComponent<UITouchArea>();
    auto& probe = area.sceneObject().addComponent<Probe>();
    s.world.step(Frame);
    Input::touchDown(1, {100, 100});
    s.world.step(Frame);
    Input::touchMove(1, {130, 90});
    s.world.step(Frame);
    Input::touchMove(1, {140, 90});
    s.world.step(Frame);
    Input::touchUp(1);
    s.world.step(Frame);
    EXPECT_EQ(probe.presses, (std::vector<bool>{true, false}));
    // From (100, 100) to (130, 90) is (30, -10), then (10, 0) to (140, 90): together (40, -10).
    // The whole first move counts, so no starting distance is held back.
    EXPECT_FLOAT_EQ(probe.dragged.x, 40);
    EXPECT_FLOAT_EQ(probe.dragged.y, -10);

    // A press outside the area reaches nothing.
    s.tap({5, 5});
    EXPECT_EQ(probe.presses.size(), 2u);
}

TEST(UiClipping, NestedClipsIntersectAndNothingIsDrawnOutside) {
    UiScreen s;
    auto& outer = SceneObject::create("Outer", s.root.transform()).addComponent<UIPanel>();
    outer.clipping = UIPanel::Clipping::SoftClip;
    // Centre x and y, then width and height, in the panel's own space.
    outer.baseClipRegion = {0, 0, 100, 100};  // screen 50..150
    auto& inner = SceneObject::create("Inner", outer.transform()).addComponent<UIPanel>();
    inner.clipping = UIPanel::Clipping::SoftClip;
    inner.baseClipRegion = {40, 0, 100, 40};  // screen x 90..190, y 80..120
    EXPECT_FLOAT_EQ(inner.viewSize().x, 100);
    EXPECT_FLOAT_EQ(inner.clipSoftness.x, 4);
    // Covers the whole screen by itself, so a black pixel below can only be the clips' work.
    s.sprite("Big", inner.transform(), {1, 0, 0, 1}, {0, 0}, 200, 200);
    s.world.step(Frame);
    EXPECT_EQ(s.at(120, 100), (Color32{255, 0, 0, 255}));  // inside both
    EXPECT_EQ(s.at(80, 100), (Color32{0, 0, 0, 255}));     // outside the inner clip
    EXPECT_EQ(s.at(160, 100), (Color32{0, 0, 0, 255}));    // inside the inner, outside the outer
    EXPECT_EQ(s.at(120, 130), (Color32{0, 0, 0, 255}));
}

TEST(UiScrollView, DragsWithinItsLimitsAndCentresAChild) {
    UiScreen s;
    auto& panel = SceneObject::create("View", s.root.transform()).addComponent<UIPanel>();
    panel.clipping = UIPanel::Clipping::SoftClip;
    panel.baseClipRegion = {0, 0, 100, 100};
    auto& view = panel.sceneObject().addComponent<UIScrollView>();
    auto& content = SceneObject::create("Content", panel.transform());
    auto& centre = content.addComponent<UICenterOnChild>();
    std::vector<std::string> centred;
    centre.onCenter = [&](SceneObject* o) { centred.push_back(o->name()); };
    for (int i = 0; i < 3; ++i) {
        auto& page = s.sprite("Page" + std::to_string(i), content.transform(), Color::white(),
                              {100.0f * i, 0}, 100, 100);
        // A page takes the touch itself and hands the drag on to the view, so it needs both
        // components.
        page.sceneObject().addComponent<UITouchArea>();
        page.sceneObject().addComponent<UIDragScrollView>();
    }
    s.world.step(Frame, 2);
    EXPECT_EQ(centred, (std::vector<std::string>{"Page0"}));

    // Dragged 70 to the left and let go: the nearest page springs to the middle.
    Input::touchDown(1, {100, 100});
    s.world.step(Frame);
    Input::touchMove(1, {30, 100});
    s.world.step(Frame);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().x, -70);
    EXPECT_FLOAT_EQ(panel.clipOffset.x, 70);  // the clip stays where it is on screen
    Input::touchUp(1);
    s.world.step(Frame, 90);
    // At -70, Page1 is 100 - 70 = 30 from the middle and Page0 is 70 away, so Page1 wins and the
    // panel ends at -100.
    EXPECT_EQ(centred.back(), "Page1");
    EXPECT_NEAR(panel.transform().localPosition().x, -100, 0.01f);

    // Past the last page the content springs back within the limits.
    view.moveRelative({-400, 0, 0});
    // The panel is at -100 - 400 = -500. The last page, at x 200, fills the 100-wide clip at -200,
    // which is the limit. Passing true corrects it at once: the position is read without another
    // frame.
    EXPECT_TRUE(view.restrictWithinBounds(true));
    EXPECT_NEAR(panel.transform().localPosition().x, -200, 0.01f);

    // Back to the start, mid-spring too: nothing moves it afterwards.
    view.moveRelative({-30, 0, 0});
    view.restrictWithinBounds(false);
    // The unfinished correction has to be dropped here as well, or the 30 frames that follow would
    // carry the panel off again.
    view.resetPosition();
    s.world.step(Frame, 30);
    EXPECT_NEAR(panel.transform().localPosition().x, 0, 0.01f);
    EXPECT_NEAR(panel.clipOffset.x, 0, 0.01f);
}

TEST(UiScrollView, ResetPositionPutsTheContentsStartOnTheClipsStart) {
    struct Case {
        const char* name;
        UIScrollView::Movement movement;
        Vector3 moved;
        Vector3 expected;  // the panel's local position after the reset
    } cases[] = {
        // Three 100-high rows from y = 0 down in a 100 x 150 clip: the top row's top edge meets the clip's.
        {"vertical", UIScrollView::Movement::Vertical, {0, 130, 0}, {0, 25, 0}},
        // Three 100-wide pages from x = 0 right in a 150 x 100 clip: the first page's left edge meets it.
        {"horizontal", UIScrollView::Movement::Horizontal, {-180, 0, 0}, {-25, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScreen s;
        auto& panel = SceneObject::create("View", s.root.transform()).addComponent<UIPanel>();
        panel.clipping = UIPanel::Clipping::SoftClip;
        const bool vertical = c.movement == UIScrollView::Movement::Vertical;
        // The vertical clip's top edge is at 150 / 2 = 75 and the first row's at 100 / 2 = 50, so
        // the panel must end 25 higher. Sideways the left edges are at -75 and -50, which gives
        // -25.
        panel.baseClipRegion = vertical ? Vector4{0, 0, 100, 150} : Vector4{0, 0, 150, 100};
        auto& view = panel.sceneObject().addComponent<UIScrollView>();
        view.movement = c.movement;
        auto& content = SceneObject::create("Content", panel.transform());
        for (int i = 0; i < 3; ++i)
            s.sprite("Row" + std::to_string(i), content.transform(), Color::white(),
                     vertical ? Vector2{0, -100.0f * i} : Vector2{100.0f * i, 0}, 100, 100);
        s.world.step(Frame);
        view.moveRelative(c.moved);
        // A spring already under way to twice the distance. If the reset left it running, the next
        // frame would move the panel off the expected place.
        SpringPanel::begin(panel.sceneObject(), c.moved * 2, 8);
        view.resetPosition();
        s.world.step(Frame);
        EXPECT_NEAR(panel.transform().localPosition().x, c.expected.x, 0.01f);
        EXPECT_NEAR(panel.transform().localPosition().y, c.expected.y, 0.01f);
        EXPECT_NEAR(panel.clipOffset.x, -c.expected.x, 0.01f) << "the clip stays where it is on screen";
        EXPECT_NEAR(panel.clipOffset.y, -c.expected.y, 0.01f);
    }
}

TEST(UiLayouts, GridsSkipInactiveChildrenAndWrapListsSortByName) {
    UiScreen s;
    auto& gridObject = SceneObject::create("Grid", s.root.transform());
    auto& grid = gridObject.addComponent<UIGrid>();
    grid.cellWidth = 50;
    grid.cellHeight = 30;
    grid.maxPerLine = 2;
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 4; ++i)
        kids.push_back(&SceneObject::create("C" + std::to_string(i), gridObject.transform()));
    // A skipped child leaves no gap: C2 takes the second cell at x 50, and C3 starts the next line
    // at y -30.
    kids[1]->setActive(false);
    // The message runs the layout straight away; no frame is stepped before the positions are
    // read.
    gridObject.sendMessage("Reposition");
    EXPECT_EQ(grid.repositionCount(), 1);
    EXPECT_EQ(kids[0]->transform().localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(kids[2]->transform().localPosition(), (Vector3{50, 0, 0}));
    EXPECT_EQ(kids[3]->transform().localPosition(), (Vector3{0, -30, 0}));

    // A table's cells follow its children's widgets: columns as wide, rows as high as their largest.
    auto& tableObject = SceneObject::create("Table", s.root.transform());
    auto& table = tableObject.addComponent<UITable>();
    table.columns = 2;
    table.padding = {5, 5};
    std::vector<Transform*> cells;
    for (Vector2 size : {Vector2{40, 20}, Vector2{60, 30}, Vector2{20, 50}}) {
        auto& cell = s.sprite("Cell", tableObject.transform(), Color::white(), {0, 0},
                              static_cast<int>(size.x), static_cast<int>(size.y));
        cells.push_back(&cell.transform());
    }
    tableObject.sendMessage("Reposition");
    // Half the cell's own size plus the padding: x 5 + 20, y -(5 + 10). The cell hugs the top of
    // its 30-high row and is not centred in it.
    EXPECT_EQ(cells[0]->localPosition(), (Vector3{25, -15, 0}));  // 40 × 20 at the top left, padded
    // The first column takes 50, so x is 50 + 5 + 30 and y is -(5 + 15).
    EXPECT_EQ(cells[1]->localPosition(), (Vector3{85, -20, 0}));  // after a column 40 + 2 × 5 wide
    // The first row takes 40, so y is -(40 + 5 + 25); x is 5 + 10.
    EXPECT_EQ(cells[2]->localPosition(), (Vector3{15, -70, 0}));  // below a row 30 + 2 × 5 high

    auto& wrapObject = SceneObject::create("Wrap", s.root.transform());
    auto& wrap = wrapObject.addComponent<UIWrapContent>();
    wrap.itemSize = 10;
    for (const char* n : {"b", "c", "a"}) SceneObject::create(n, wrapObject.transform());
    wrapObject.sendMessage("SortAlphabetically", std::any(&wrapObject));  // receivers without a parameter too
    EXPECT_EQ(wrap.sortCount(), 1);
    EXPECT_EQ(wrapObject.transform().child(0)->sceneObject().name(), "a");
    EXPECT_FLOAT_EQ(wrapObject.transform().child(2)->localPosition().x, 20);
}

TEST(UiLabelMarkup, RunsDrawInTheirColoursAcrossLines) {
    UiScreen s;
    auto& label = SceneObject::create("Label", s.root.transform()).addComponent<UILabel>();
    label.fontSize = 40;
    // A colour tag opens a run and [-] ends it. The full block fills its cell, so a sample hits
    // solid colour rather than a gap in a letter.
    label.setText("[FF0000]\u2588\u2588[-][00FF00]\u2588\u2588[-]\n\u2588");
    s.world.step(Frame);
    Vector2 size = label.printedSize();
    ASSERT_GT(size.x, 20);
    ASSERT_GT(size.y, 60);  // two lines
    // Full blocks: the first half of the top line is red, the second half green, the second line white.
    const int top = 100 + static_cast<int>(size.y / 2) - 15, left = 100 - static_cast<int>(size.x / 2);
    EXPECT_EQ(s.at(left + static_cast<int>(size.x * 0.2f), top), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(s.at(left + static_cast<int>(size.x * 0.8f), top), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(s.at(100, 100 - static_cast<int>(size.y / 2) + 12), (Color32{255, 255, 255, 255}));  // centred

    // Without encoding the markup is text.
    label.supportEncoding = false;
    s.world.step(Frame);
    // The first line now shows 22 characters of tags beside its four blocks. The bound is loose so
    // that it does not hang on the font's widths.
    EXPECT_GT(label.printedSize().x, size.x * 1.5f);
}

TEST(UiInputField, TakesTypedTextAndEditingKeysWhileFocused) {
    UiScreen s;
    auto& face = s.sprite("Field", s.root.transform(), Color::white(), {0, 0}, 120, 40);
    auto& label = SceneObject::create("Text", face.transform()).addComponent<UILabel>();
    auto& field = face.sceneObject().addComponent<UIInput>();
    face.sceneObject().addComponent<UITouchArea>();
    field.defaultText = "Name";
    field.characterLimit = 6;
    std::vector<std::string> submitted;
    field.onSubmit.addListener([&](const std::string& v) { submitted.push_back(v); });
    s.world.step(Frame);
    EXPECT_EQ(label.text(), "Name");  // the placeholder
    // Typed text without a focused field is lost, not kept: it does not turn up after the tap
    // either.
    Input::typeText("ignored");       // not focused yet
    s.world.step(Frame);
    EXPECT_EQ(field.value(), "");

    s.tap({100, 100});
    ASSERT_TRUE(field.isSelected());
    Input::typeText("Késtrova!");  // cut at six bytes, not inside "é"
    s.world.step(Frame);
    // K is one byte, é two, and s, t and r one each, which makes six.
    EXPECT_EQ(field.value(), "Késtr");
    // All three keys arrive in one frame and work in order: the caret steps back before r, the t
    // goes, and Return submits and drops the focus.
    Input::pressKey(EditKey::Left);
    Input::pressKey(EditKey::Backspace);
    Input::pressKey(EditKey::Return);
    s.world.step(Frame);
    EXPECT_EQ(field.value(), "Késr");
    EXPECT_EQ(label.text(), "Késr");
    EXPECT_EQ(submitted, (std::vector<std::string>{"Késr"}));
    EXPECT_FALSE(field.isSelected());
}

TEST(UiCroppedQuad, FillsTheShareItsMaterialAsks) {
    engine::testing::World world;
    Graphics& graphics = Graphics::offscreen(world.runtime(), 100, 100);
    auto& cam = SceneObject::create("Camera").addComponent<Camera>();
    cam.transform().setPosition({0, 0, -10});
    cam.orthographicSize = 0.5f;  // the unit quad spans the screen
    cam.backgroundColor = Color::black();
    auto& quad = SceneObject::create("Bar").addComponent<QuadRenderer>();
    auto white = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) white->setPixel(x, y, {255, 255, 255, 255});
    auto m = std::make_shared<Material>(QuadRenderer::CroppedShader);
    m->setMainTexture(white);
    // The quad draws with this very object, so the values set on m below show in the next frame.
    quad.setSharedMaterial(m);
    auto litShare = [&] {
        int lit = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) lit += graphics.readPixel(x, y).r > 128;
        return lit / 10000.0f;
    };
    struct Case {
        float type, amount, midX;
        float share;
    };
    for (Case c : {Case{0, 0.3f, 0, 0.3f}, Case{0, 0.5f, 0.5f, 0.5f}, Case{1, 0.75f, 0, 0.75f},
                   Case{2, 0.25f, 0, 0.25f}, Case{2, 0.6f, 0, 0.6f}}) {
        m->setFloat("_TypeFill", c.type);
        m->setFloat("_FillAmount", c.amount);
        m->setVector("_MidPoint", {c.midX, 0, 0, 0});
        world.step(Frame);
        // Two hundredths are 200 pixels, two full columns, which leaves room for rounding at the
        // edge of the fill.
        EXPECT_NEAR(litShare(), c.share, 0.02f) << c.type << " " << c.amount;
    }
    // A sector of a quarter is the top-right quarter of the picture.
    m->setFloat("_FillAmount", 0.25f);
    m->setFloat("_TypeFill", 2);
    world.step(Frame);
    EXPECT_GT(graphics.readPixel(75, 75).r, 128);
    EXPECT_EQ(graphics.readPixel(25, 75).r, 0);
    EXPECT_EQ(graphics.readPixel(75, 25).r, 0);
}
