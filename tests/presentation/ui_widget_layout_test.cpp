// Anchoring and content-fitted layout on real widgets under a real UI root, stepped through real frames.
#include <gtest/gtest.h>

#include "engine/ui/panel.h"
#include "engine/ui/types.h"
#include "presentation/ui/widget_layout.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;
using engine::UIWidget;

namespace {
constexpr float Frame = 1.0f / 60;

// Members are built in declaration order, so the world exists before root is created and outlives
// it; root is only a reference and the component belongs to its scene object.
struct Ui {
    engine::testing::World world;
    engine::UIRoot& root;
    // The comma operator makes the UI types get registered before the first UI component is added.
    Ui() : root((engine::registerUiTypes(), SceneObject::create("UI Root").addComponent<engine::UIRoot>())) {}
    // The position is local to the parent, so a child placed at {0, 0} sits on its parent's centre
    // as long as both keep a centred pivot.
    UIWidget& widget(const std::string& name, engine::Transform& parent, engine::Vector2 at, int w, int h) {
        auto& x = SceneObject::create(name, parent).addComponent<UIWidget>();
        x.transform().setLocalPosition({at.x, at.y, 0});
        x.setDimensions(w, h);
        return x;
    }
    void frames(int n) { world.step(Frame, n); }
};

// Corners 0 and 2 lie diagonally opposite, so their x values give the left and right edges in
// world units.
float leftSide(const UIWidget& w) {
    return w.worldCorners()[0].x;
}
float rightSide(const UIWidget& w) {
    return w.worldCorners()[2].x;
}

}  // namespace

TEST(UiAnchor, StartPlacesOnceUpdateFollows) {
    // Each mode gets a fresh world, so the anchors and positions of one pass cannot leak into the
    // next.
    for (ExecuteOn mode : {ExecuteOn::START, ExecuteOn::UPDATE}) {
        Ui ui;
        auto& target = ui.widget("Target", ui.root.transform(), {0, 0}, 200, 100);
        auto& obj = SceneObject::create("Follower", ui.root.transform());
        // The object stays inactive while the component is filled in; activating it first would
        // let the anchor run with no target and default offsets.
        obj.setActive(false);
        auto& w = obj.addComponent<UIWidget>();
        w.setDimensions(50, 50);
        auto& a = obj.addComponent<UiAnchor>();
        a._ExecuteOn = mode;
        a.mainTarget = &target.sceneObject();
        // Each pair is a fraction of the target's width plus an offset. The target spans -100 to
        // 100, so the left side lands at -100 + 10 = -90 and the right side at 100 - 10 = 90.
        a.anchorLeft = {0, 10};
        a.anchorRight = {1, -10};
        obj.setActive(true);
        ui.frames(1);
        EXPECT_FLOAT_EQ(leftSide(w), -90);
        EXPECT_FLOAT_EQ(rightSide(w), 90);
        // Moving the target by 100 puts its left edge at 0. UPDATE therefore follows to 0 + 10 =
        // 10, while START has already let go of its anchors and stays at -90.
        target.transform().setLocalPosition({100, 0, 0});
        ui.frames(2);
        EXPECT_FLOAT_EQ(leftSide(w), mode == ExecuteOn::UPDATE ? 10.0f : -90.0f) << static_cast<int>(mode);
        EXPECT_EQ(w.isAnchored(), mode == ExecuteOn::UPDATE);
    }
}

TEST(UiAnchor, LeftTargetOnlyKeepsTheWidthAndEnableOnlyDetaches) {
    Ui ui;
    auto& target = ui.widget("Target", ui.root.transform(), {0, 0}, 200, 100);
    auto& obj = SceneObject::create("Follower", ui.root.transform());
    obj.setActive(false);
    auto& w = obj.addComponent<UIWidget>();
    w.setDimensions(40, 30);
    // The widget is anchored beforehand so that the ENABLE mode has something to detach; otherwise
    // the isAnchored() check would pass without proving anything.
    w.setAnchor(&target.transform());
    auto& a = obj.addComponent<UiAnchor>();
    a._ExecuteOn = ExecuteOn::ENABLE;
    a.targetLeft = &target.sceneObject();
    a.anchorLeft = {0, 20};
    obj.setActive(true);
    ui.frames(1);
    EXPECT_FALSE(w.isAnchored());
    EXPECT_EQ(a.originalSize, (engine::Vector2{40, 30}));
    // The placement is run by hand because ENABLE left the widget detached. The left side goes to
    // -100 + 20 = -80, and with no right target the right side comes from the recorded width: -80
    // + 40 = -40.
    a.mathAchorPoint();
    EXPECT_FLOAT_EQ(leftSide(w), -80);
    EXPECT_FLOAT_EQ(rightSide(w), -40);
    // The right side also refers to the target, although only targetLeft was set on the component.
    EXPECT_EQ(w.rightAnchor.targetTransform(), &target.transform());
}

TEST(UiAnchorExtends, IndexPicksASide) {
    Ui ui;
    auto& w = ui.widget("W", ui.root.transform(), {}, 10, 10);
    EXPECT_EQ(&UiAnchorExtends::GetAnchorPoint(w, 0), &w.leftAnchor);
    EXPECT_EQ(&UiAnchorExtends::GetAnchorPoint(w, 1), &w.topAnchor);
    EXPECT_EQ(&UiAnchorExtends::GetAnchorPoint(w, 2), &w.rightAnchor);
    // Every index tried outside 0 to 2, negative ones included, falls back to the bottom side
    // instead of failing.
    for (int i : {3, -1, 7}) EXPECT_EQ(&UiAnchorExtends::GetAnchorPoint(w, i), &w.bottomAnchor);
}

TEST(AutoRelativeChild, AnchorsChildrenAsFractions) {
    Ui ui;
    auto& parent = ui.widget("Parent", ui.root.transform(), {}, 200, 100);
    auto& fill = ui.widget("Fill", parent.transform(), {}, 200, 100);
    auto& tool = parent.sceneObject().addComponent<AutoRelativeChild>();
    // Fill covers its parent exactly, so its edges become the fractions 0 and 1 horizontally and
    // vertically.
    tool.setRelativeAllchild();
    EXPECT_FLOAT_EQ(fill.leftAnchor.relative, 0);
    EXPECT_FLOAT_EQ(fill.topAnchor.relative, 1);
    EXPECT_FLOAT_EQ(fill.rightAnchor.relative, 1);
    EXPECT_FLOAT_EQ(fill.bottomAnchor.relative, 0);
    // With the right edge stored as fraction 1, a parent 400 wide carries it from 100 to 200. No
    // frame is stepped here, so updateAnchors() has to apply the change.
    parent.setDimensions(400, 100);
    fill.updateAnchors();
    EXPECT_FLOAT_EQ(rightSide(fill), 200);

    // A parent of zero width has no meaningful horizontal fraction, since it would mean dividing
    // by 0; both sides are expected to get 1 instead.
    auto& thin = ui.widget("Thin", ui.root.transform(), {}, 0, 100);
    auto& inside = ui.widget("Inside", thin.transform(), {5, 0}, 10, 10);
    thin.sceneObject().addComponent<AutoRelativeChild>().setRelativeAllchild();
    EXPECT_FLOAT_EQ(inside.leftAnchor.relative, 1);
    EXPECT_FLOAT_EQ(inside.rightAnchor.relative, 1);
    tool.clearRelativeAllchild();
    EXPECT_FALSE(fill.isAnchored());
}

TEST(RepositionParent, CentresTheGroupOnItsRestingPlace) {
    Ui ui;
    auto& group = SceneObject::create("Group", ui.root.transform());
    group.transform().setLocalPosition({30, 0, 0});
    group.transform().setLocalScale({2, 2, 1});
    auto& rp = group.addComponent<RepositionParent>();
    auto& content = ui.widget("Content", group.transform(), {}, 120, 20);
    // The left pivot makes the content span 0 to 120 in the group's space rather than -60 to 60,
    // which gives the group an off-centre middle to correct.
    content.pivot = engine::UIPivot::Left;
    rp.contents = {&content};
    // While the game is not playing, a frame only records the resting place; the shift below is
    // measured from this cached 30.
    ui.world.runtime().setPlaying(false);
    ui.frames(1);
    EXPECT_EQ(rp.cachePos, (engine::Vector3{30, 0, 0}));
    ui.world.runtime().setPlaying(true);
    ui.frames(1);
    EXPECT_FLOAT_EQ(rp.minX, 0);
    EXPECT_FLOAT_EQ(rp.maxX, 120);
    // The contents' middle is (0 + 120) / 2 = 60 in local units; the group's scale of 2 makes that
    // 120 in the parent's space, so x becomes 30 - 120 = -90.
    EXPECT_FLOAT_EQ(group.transform().localPosition().x, 30 - 60 * 2);
    // Inactive contents do not count, so the measured width drops to 0 and the group returns to
    // its cached place instead of keeping the last shift.
    content.sceneObject().setActive(false);
    ui.frames(1);
    EXPECT_FLOAT_EQ(rp.cacheWidth, 0);
    EXPECT_FLOAT_EQ(group.transform().localPosition().x, 30);
}

TEST(BoxResizeUI, FitsTheContentsWithMarginsAndMinimum) {
    struct Case {
        int contentW, contentH;
        float offset;
        engine::Vector2 min;
        int w, h;
    };
    // In the first case the 0.9 margin never reaches the whole-number size: rounding 99.9 up would
    // give 100. In the second, the minimum works per axis: width 120 is raised to 200, while
    // height 80 already exceeds 50 and stays.
    for (Case c : {Case{99, 40, 0.9f, {0, 0}, 99, 40}, Case{120, 80, 0, {200, 50}, 200, 80}}) {
        Ui ui;
        auto& back = ui.widget("Back", ui.root.transform(), {}, 10, 10);
        auto& content = ui.widget("Content", back.transform(), {}, c.contentW, c.contentH);
        auto& box = back.sceneObject().addComponent<BoxResizeUI>();
        box._content = &content;
        box._offsetOut = c.offset;
        box._min = c.min;
        ui.frames(1);
        EXPECT_EQ(back.width(), c.w);
        EXPECT_EQ(back.height(), c.h);
    }
}

TEST(BottomLineLabelUi, UnderlinesToTheMainWidthAndStopsWhenItCannotGrow) {
    Ui ui;
    auto& main = SceneObject::create("Main", ui.root.transform()).addComponent<engine::UILabel>();
    main.setText("Hangar");
    auto& underline = SceneObject::create("Line", ui.root.transform()).addComponent<engine::UILabel>();
    auto& b = underline.sceneObject().addComponent<BottomLineLabelUi>();
    b._labelMain = &main;
    b.executeResizeWidth();
    std::string first = underline.text();
    EXPECT_GT(first.size(), 1u);
    // The label has to process its new text before width() can be compared with the main label.
    underline.processText();
    EXPECT_GE(underline.width(), main.width());
    // A foreign text acts as a marker: had the second call rebuilt the line, the "x" would be
    // replaced by underscores.
    underline.setText("x");
    b.executeResizeWidth();  // same main text: unchanged
    EXPECT_EQ(underline.text(), "x");

    // An empty title still leaves one underscore, so the line never becomes an empty text.
    main.setText("");
    b.executeResizeWidth();
    EXPECT_EQ(underline.text(), "_");

    // A clamped underline never widens: one more "_" that adds nothing ends the loop.
    underline.overflow = engine::UILabel::Overflow::ClampContent;
    // Ten pixels cannot hold the title's width, so a loop that waited only for the widths to match
    // would never finish here.
    underline.setDimensions(10, 30);
    main.setText("A much longer title than ten pixels");
    b.executeResizeWidth();
    EXPECT_LE(underline.text().size(), 2u);
}
