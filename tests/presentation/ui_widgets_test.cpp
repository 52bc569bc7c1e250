// Text widgets, tabs and switches, progress bars and pagers, through real frames with real widgets, the real
// action runner, the real preference file and the off-screen renderer.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/ui/quad_renderer.h"
#include "engine/ui/types.h"
#include "presentation/actions/root_motion_controller.h"
#include "engine/ui/input_field.h"
#include "presentation/ui/edit_box.h"
#include "presentation/ui/pager.h"
#include "presentation/ui/progress.h"
#include "presentation/ui/tabs.h"
#include "presentation/ui/text_widgets.h"
#include "presentation/ui/ui_actions.h"
#include "presentation/ui/ui_kit_types.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using namespace VexaCustomAction;

namespace {
constexpr float Frame = 1.0f / 60;

// Both sets of types are registered in the constructor body, before a test can add any component
// through add().
struct Stage {
    engine::testing::World world;
    Stage() {
        engine::registerUiTypes();
        registerUiKitTypes();
    }
    template <class T>
    T& add(const std::string& name) {
        return world.add<T>(name);
    }
    void frames(int n) { world.step(Frame, n); }
};

// Label and text component share one object, which is how the text finds its label. Setting the
// literal does not write the label; that happens at a later call such as refresh() or
// addColorCharacter().
UIVexaText& textOn(Stage& s, const std::string& literal) {
    auto& label = s.add<engine::UILabel>("Text");
    auto& text = label.sceneObject().addComponent<UIVexaText>();
    text._string.vx_str(literal);
    return text;
}
}  // namespace

// ---- Text -----------------------------------------------------------------------------------------------

TEST(UIVexaTextRuns, ColouredRunsGiveTheExactMarkup) {
    Stage s;
    auto& t = textOn(s, "ABCDEFG");
    // The arguments are start, length and colour: two characters from 0 cover AB, three from 2
    // cover CDE, and the uncovered rest FG is closed off in white.
    t.addColorCharacter(0, 2, {1, 0, 0, 1});
    t.addColorCharacter(2, 3, {0, 1, 0, 1});
    EXPECT_EQ(t.Label()->text(), "[FF0000]AB[-][00FF00]CDE[-][FFFFFF]FG[-]");

    struct Case {
        std::vector<CharacterColor> runs;
        std::string markup;
    };
    const engine::Color red{1, 0, 0, 1};
    // Runs are chained from character 0, each one starting where the previous one ended, whatever
    // their order in the list. In the last case the run at 0 covers five characters, then the run
    // at 5 asks for nine, but only two of the seven are left.
    for (const Case& c : {
             Case{{CharacterColor(3, 2, red)}, "[FFFFFF]ABCDEFG[-]"},  // no chain from 0
             Case{{CharacterColor(0, 0, red)}, "[FFFFFF]ABCDEFG[-]"},  // no characters: skipped
             Case{{CharacterColor(0, -2, red), CharacterColor(0, 1, red)}, "[FF0000]A[-][FFFFFF]BCDEFG[-]"},
             Case{{CharacterColor(5, 9, red), CharacterColor(0, 5, red)},
                  "[FF0000]ABCDE[-][FF0000]FG[-]"},  // cut
         }) {
        // The list is replaced directly, behind the component's back, so the markup has to be
        // rebuilt by an explicit call.
        t._listCharacter = c.runs;
        t.updateCorlor();
        EXPECT_EQ(t.Label()->text(), c.markup);
    }
}

TEST(UIVexaTextFormat, ParametersExtrasAndCacheIndexes) {
    Stage s;
    auto& t = textOn(s, "{0} of {1}");
    // Without parameters the placeholders are shown literally.
    t.refresh();
    EXPECT_EQ(t.Label()->text(), "{0} of {1}");
    t.setParrameters({"3", "5"});
    EXPECT_EQ(t.Label()->text(), "3 of 5");
    t.setParrameters({"3"});  // a placeholder without its parameter stays as written
    EXPECT_EQ(t.Label()->text(), "3 of {1}");
    t._string.vx_str("{ {0}} {x} {");  // stray braces too
    // Only a complete {0} is replaced. The outer brace pair around it, the non-numeric {x} and the
    // lone brace at the end all come through as ordinary characters.
    t.setParrameter(7);
    EXPECT_EQ(t.Label()->text(), "{ 7} {x} {");

    auto& u = textOn(s, "Loading");
    // The extra text goes to the label only; getString() keeps returning the string without it, so
    // suffixes cannot pile up in the source text.
    u.setExtraText("..");
    EXPECT_EQ(u.Label()->text(), "Loading..");
    EXPECT_EQ(u.getString(), "Loading");
    // With this flag the two characters "/n" in a string become a real line break. The expected
    // label also lacks the earlier "..", so refresh() writes the string without the extra text.
    u.isBreakLineReplace = true;
    u._string.vx_str("a/nb");
    u.refresh();
    EXPECT_EQ(u.Label()->text(), "a\nb");

    u._cacheString = {"zero", "one"};
    u.setStringCacheIndex(1);
    EXPECT_EQ(u.Label()->text(), "one");
    // The cache holds two strings, so -1 and 2 are just outside it on either side; both leave the
    // label as it was.
    u.setStringCacheIndex(-1);
    u.setStringCacheIndex(2);
    EXPECT_EQ(u.Label()->text(), "one");

    // Without a label nothing is written and nothing breaks.
    auto& bare = s.add<UIVexaText>("Bare");
    bare.setExtraText(".");
    bare.addColorCharacter(0, 1, {1, 0, 0, 1});
    bare.setStringCacheIndex(0);
    EXPECT_EQ(bare.Label(), nullptr);
}

TEST(UIEditBoxes, HintAndTextReachTheInputField) {
    Stage s;
    auto& label = s.add<engine::UILabel>("Name");
    auto& input = label.sceneObject().addComponent<engine::UIInput>();
    auto& box = label.sceneObject().addComponent<UIEditBox>();
    int inits = 0;
    box.onInitEvent.addListener([&] { ++inits; });
    // A frame has to pass before the zero below means anything, because a start step would only
    // run during it.
    s.frames(1);
    EXPECT_EQ(inits, 0);  // edit boxes skip the element's start step
    // The input is still empty, so the label shows the hint; the setText() below replaces it in
    // both the input and the label.
    box.setHint("Your name", false);
    EXPECT_EQ(label.text(), "Your name");
    box.setText("Ada");
    EXPECT_EQ(input.value(), "Ada");
    EXPECT_EQ(label.text(), "Ada");
    // Changing the string behind _text has no effect on the input by itself; refresh() carries it
    // over.
    box._text.vx_str("Grace");
    box.refresh();
    EXPECT_EQ(input.value(), "Grace");
    EXPECT_EQ(box.Input(), &input);
}

TEST(UIVexaTextFonts, FontSelectorTakesFontsByIndexOnly) {
    Stage s;
    auto& label = s.add<engine::UILabel>("Level");
    auto& sel = label.sceneObject().addComponent<FontSelector>();
    auto small = std::make_shared<engine::UIFont>(), big = std::make_shared<engine::UIFont>();
    small->fontSize = 20;
    big->fontSize = 50;
    sel.fonts = {small, big};
    // Choosing a font also gives the label that font's size, 50 here, not only the font itself.
    sel.setFontIndex(1);
    EXPECT_EQ(label.fontSize, 50);
    // Both indexes miss the two-entry list, and the label keeps the font chosen before.
    sel.setFontIndex(-1);
    sel.setFontIndex(2);
    EXPECT_EQ(label.font(), big);
}

TEST(VexaLoadingTextDots, CyclesOneStepPerDuration) {
    Stage s;
    auto& t = textOn(s, "Loading");
    auto& dots = t.sceneObject().addComponent<VexaLoadingText>();
    dots.countDot = 3;
    dots.duration = 0.1f;
    std::vector<std::string> seen;
    // Thirty steps of 0.05 s make 1.5 s. With 0.1 s per change and four texts in a cycle, that is
    // more than three full cycles. Only changes are recorded, so frames that repeat a text do not
    // count.
    for (int i = 0; i < 30; ++i) {
        s.world.step(0.05f);
        if (seen.empty() || seen.back() != t.Label()->text()) seen.push_back(t.Label()->text());
    }
    ASSERT_GE(seen.size(), 6u);
    // The first recorded text is skipped because it depends on where the watch began; from there
    // the dots go 0, 1, 2, 3 and wrap to 0.
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.begin() + 6),
              (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
    // A duration of zero halts the dots where they are rather than advancing them every frame.
    dots.duration = 0;
    const std::string now = t.Label()->text();
    s.frames(20);
    EXPECT_EQ(t.Label()->text(), now);
}

// ---- Widget actions -------------------------------------------------------------------------------------

TEST(UiLabelCount, CountsWholeNumbersToTheEnd) {
    Stage s;
    auto& label = s.add<engine::UILabel>("Count");
    RootMotionController::runAction(&label.sceneObject(), {UiLabelCountAction::to(1000, 1, true)});
    std::vector<std::string> texts;
    // Seventy frames are about 1.17 s, enough for the one-second count to end. Each frame's text
    // is kept so that the values in between can be checked too.
    for (int i = 0; i < 70; ++i) {
        s.frames(1);
        texts.push_back(label.text());
    }
    // Digits alone are allowed, so a decimal point or a sign in any intermediate value fails the
    // test.
    for (auto& t : texts) EXPECT_EQ(t.find_first_not_of("0123456789"), std::string::npos) << t;
    EXPECT_EQ(texts.back(), "1000");
    // After eleven frames, about 0.18 s, the count must still be under way; a label that jumped
    // straight to the target would fail here.
    EXPECT_NE(texts[10], "1000");

    // Past 32 bits the label keeps the 64-bit value; the 32-bit callback gets it cut.
    std::int32_t narrow = 0;
    // The target has to be a 64-bit literal, since 5,000,000,000 is beyond the 32-bit maximum of
    // 2,147,483,647. Cut to 32 bits it becomes 5,000,000,000 - 4,294,967,296 = 705,032,704, which
    // the callback is expected to see.
    auto wide = UiLabelCountAction::to(std::int64_t{5'000'000'000}, 0.1f, true);
    wide->onUpdate(UiLabelCountAction::CountCallback([&](engine::UILabel*, std::int32_t n) { narrow = n; }));
    RootMotionController::runAction(&label.sceneObject(), {wide});
    s.frames(10);
    EXPECT_EQ(label.text(), "5000000000");
    EXPECT_EQ(narrow, static_cast<std::int32_t>(static_cast<std::int64_t>(5'000'000'000)));
}

TEST(UiWidgetActions, FadeHeightMaterialAndSkeleton) {
    Stage s;
    auto& w = s.add<engine::UIWidget>("Widget");
    auto& panel = w.sceneObject().addComponent<engine::UIPanel>();
    auto& mat = w.sceneObject().addComponent<UiEditMaterial>();
    // The stored amount of 4 is the value the material action must start from.
    mat.properties = {{"_Glow", PropertyType::Float, 4}};
    auto& ske = w.sceneObject().addComponent<engine::SkeletonAnimation>();
    w.setHeight(100);
    std::vector<int> heights;
    int faded = 0, skeletonDone = 0;
    auto fade = UiFadeAction::to(0, 0.2f, true);
    fade->setOnComplete([&] { ++faded; });
    auto grow = UiHeight::to(50, 0.2f, true);
    auto glow = UiPropertyMaterialAction::to("_Glow", 10, 0.2f, true);
    glow->from(0);  // the start still comes from the stored amount
    auto ghost = SkeletonFadeAction::to(0.25f, 0.2f, true);
    ghost->from(1).setOnComplete([&] { ++skeletonDone; });
    // The four actions run side by side, which is why both the glow and the skeleton have moved
    // after the same three frames.
    RootMotionController::runAction(&w.sceneObject(), {fade, grow, glow, ghost});
    s.frames(3);
    // Three frames are a quarter of 0.2 s. At an even pace a start from 4 gives 4 + 6 × 0.25 =
    // 5.5, whereas a start from 0 would give only 2.5 and fail the check.
    EXPECT_GT(mat.properties[0].effectAmount, 4);
    EXPECT_LT(ske.color.a, 1);  // with an explicit start the skeleton is still found
    // With these the actions have had about 0.38 s, so each has reached its exact end value and
    // completed once.
    s.frames(20);
    EXPECT_FLOAT_EQ(w.alpha(), 0);
    EXPECT_FLOAT_EQ(panel.alpha(), 1);  // with a widget beside it, the panel keeps its alpha
    EXPECT_EQ(w.height(), 50);
    EXPECT_FLOAT_EQ(mat.properties[0].effectAmount, 10);
    EXPECT_FLOAT_EQ(ske.color.a, 0.25f);
    EXPECT_EQ(faded, 1);
    EXPECT_EQ(skeletonDone, 1);

    auto tint = UiColorAction::to({255, 0, 128}, 0.1f, true);
    RootMotionController::runAction(&w.sceneObject(), {tint});
    s.frames(10);
    EXPECT_NEAR(w.color.b, 128 / 255.0f, 1e-4f);
    // A colour given as three bytes counts as opaque, so the tint also brings back the alpha that
    // the fade above took to 0.
    EXPECT_FLOAT_EQ(w.color.a, 1);
}

// ---- Tabs and switches ----------------------------------------------------------------------------------

TEST(VexaGroupTabs, ChangeTabPressesOneAndShowsItsLayer) {
    Stage s;
    auto& group = s.add<VexaGroupTabUi>("Group");
    // Without the start delay, the group's first selection falls within the two frames stepped
    // below.
    group.delayOnStart = false;
    std::vector<engine::UIWidget*> faces;
    for (int i = 0; i < 3; ++i) {
        auto& face = engine::SceneObject::create("Tab" + std::to_string(i), group.transform())
                         .addComponent<engine::UIWidget>();
        face.sceneObject().addComponent<engine::UIButton>();
        auto& tab = face.sceneObject().addComponent<VexaTabUi>();
        tab.colorNormal = {0.2f, 0.2f, 0.2f, 1};
        tab.colorPressed = {1, 0.8f, 0, 1};
        // Tabs and layers are paired by index: tab i shows layer i, so both lists must be filled
        // in the same order.
        group.groupTab.emplace_back(&tab);
        group.groupLayer.emplace_back(
            &engine::SceneObject::create("Layer" + std::to_string(i), group.transform()));
        faces.push_back(&face);
    }
    std::vector<int> chosen;
    auto& probe = s.add<VexaGroupTabUi>("Listener");  // any reflected int method will do: changeTab
    // The listener is bound by method name and receives the chosen index as its argument. The
    // probe group has no tabs of its own, yet it still takes over the index.
    engine::EventDelegate::add(group.onChooseIndex, probe, "changeTab");
    // Starting the group selects tab 0 without any call from outside.
    s.frames(2);
    EXPECT_EQ(group.CurrentTab(), 0);
    group.changeTab(2);
    EXPECT_EQ(probe.CurrentTab(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(group.groupLayer[static_cast<std::size_t>(i)]->activeSelf(), i == 2);
        EXPECT_EQ(group.groupTab[static_cast<std::size_t>(i)]->Pressed(), i == 2);
    }
    EXPECT_FLOAT_EQ(faces[2]->color.g, 0.8f);
    // The button's own default colour has to change along with the face; otherwise the button
    // would tint the face back to the old colour on its next return to the normal state.
    EXPECT_FLOAT_EQ(group.groupTab[2]->Button()->defaultColor.g, 0.8f);
    // A negative index is dropped before anything changes, so the tab, the layer and CurrentTab()
    // all keep their state.
    group.changeTab(-1);  // ignored
    EXPECT_EQ(group.CurrentTab(), 2);
    EXPECT_TRUE(group.groupLayer[2]->activeSelf());

    // A click on a tab's button goes through its click list; reloading adds nothing twice.
    group.reloadTabs();
    EXPECT_EQ(group.groupTab[1]->Button()->onClickList.size(), 1u);
    group.groupTab[1]->Button()->click();
    EXPECT_EQ(group.CurrentTab(), 1);

    int none = 0, any = 0;
    group.onNoneChoosedEvent.addListener([&] { ++none; });
    group.onAnyChoosed.addListener([&] { ++any; });
    // Clearing the choice fires the "none" event once. The next changeTab() goes from nothing
    // chosen to something and fires the "any" event; the one after that moves between two chosen
    // tabs and fires neither.
    group.UnChooseAll();
    group.changeTab(1);
    group.changeTab(0);
    EXPECT_EQ(none, 1);
    EXPECT_EQ(any, 1);
}

TEST(ToogleSliders, ValueMovesTheKnobAndTurnValueTellsIt) {
    Stage s;
    auto& slider = s.add<ToogleSlider>("Sound");
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the slider would point at something other than the component on the object.
    auto frames = [&](const std::string& name) -> VexaFrameCache& {
        auto& o = engine::SceneObject::create(name, slider.transform());
        auto& sprite = o.addComponent<engine::UI2DSprite>();
        (void)sprite;
        auto& cache = o.addComponent<VexaFrameCache>();
        auto t = std::make_shared<engine::Texture>(2, 2);
        // Frame 0 stands for off and frame 1 for on, which is how the knob and the background
        // follow the value.
        cache._frameCache = {engine::Sprite::create(t), engine::Sprite::create(t)};
        return cache;
    };
    auto& knob = frames("Knob");
    auto& back = frames("Back");
    slider.slide = &knob;
    slider.backGround = &back;
    auto& on = engine::SceneObject::create("On", slider.transform());
    // On and Off are only position markers; the knob is moved onto whichever matches the value.
    on.transform().setLocalPosition({40, 0, 0});
    auto& off = engine::SceneObject::create("Off", slider.transform());
    off.transform().setLocalPosition({-40, 0, 0});
    slider.posTrue = &on;
    slider.posFalse = &off;
    std::vector<bool> told;
    slider.eventOnChange.addListener([&](bool v) { told.push_back(v); });
    // Setting the value directly updates the knob and the frames at once but tells no listener;
    // only turnValue() does, so code that loads a stored setting does not trigger the change
    // event.
    slider.Value(true);
    EXPECT_EQ(knob.transform().position(), on.transform().position());
    EXPECT_EQ(knob._nIndexNow, 1);
    EXPECT_EQ(knob.getComponent<engine::UI2DSprite>()->sprite2D, knob._frameCache[1]);
    EXPECT_TRUE(told.empty());
    // The value goes from true to false, and the listener gets the new value, not the old one.
    slider.turnValue();
    EXPECT_EQ(told, (std::vector<bool>{false}));
    EXPECT_EQ(back._nIndexNow, 0);
    EXPECT_EQ(knob.transform().position(), off.transform().position());
}

// ---- Progress -------------------------------------------------------------------------------------------

TEST(ProgressBarInts, OnlyNewSegmentsPop) {
    Stage s;
    auto& bar = s.add<ProgressBarInt>("Booster");
    for (int i = 0; i < 5; ++i) {
        auto& seg = engine::SceneObject::create("Seg" + std::to_string(i), bar.transform());
        // The segments begin inactive so that the first call counts all three of its segments as
        // new.
        seg.setActive(false);
        bar.elements.emplace_back(&seg);
    }
    auto scale = [&](int i) { return bar.elements[static_cast<std::size_t>(i)]->transform().localScale().x; };
    auto active = [&](int i) { return bar.elements[static_cast<std::size_t>(i)]->activeSelf(); };
    // The pop begins within the call itself: a new segment stands at scale 3 before any frame has
    // passed.
    bar.setProcessInt(3);
    EXPECT_FLOAT_EQ(scale(0), 3);
    // Twenty frames, a third of a second, are enough for the pop to settle back at scale 1.
    s.frames(20);
    EXPECT_FLOAT_EQ(scale(2), 1);
    // Going down only hides what is beyond the new value; the segments that remain are not popped
    // again.
    bar.setProcessInt(2);
    EXPECT_FALSE(active(2));
    EXPECT_FLOAT_EQ(scale(1), 1);
    bar.setProcessInt(3);
    EXPECT_FLOAT_EQ(scale(2), 3);  // only the new segment pops
    EXPECT_FLOAT_EQ(scale(1), 1);
    s.frames(20);
    bar.setProcessInt(0);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(active(i));
    // Nine exceeds the five segments: all of them light up, and nothing past the end of the list
    // is touched.
    bar.setProcessInt(9);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(active(i));
}

TEST(ProgressControllers, ACircleAtAQuarterFillsAQuarter) {
    Stage s;
    engine::Graphics& graphics = engine::Graphics::offscreen(s.world.runtime(), 100, 100);
    auto& cam = s.add<engine::Camera>("Camera");
    cam.transform().setPosition({0, 0, -10});
    // Half the view height is 0.5, so the square target shows 1 × 1 world unit at 0.01 unit per
    // pixel. A sprite of 100 pixels at 100 pixels per unit therefore fills the picture exactly,
    // and the share of lit pixels equals the fill amount.
    cam.orthographicSize = 0.5f;
    cam.backgroundColor = engine::Color::black();

    auto& barObject = engine::SceneObject::create("Bar");
    // The bar is wired up while inactive, so that it first wakes with its child and sprite in
    // place.
    barObject.setActive(false);
    auto& child = engine::SceneObject::create("Fill", barObject.transform());
    child.addComponent<engine::QuadRenderer>();
    auto& mark = child.addComponent<ProgressChild>();
    auto& bar = barObject.addComponent<ProgressController>();
    bar._childProgress = &mark;
    // A 100 × 100 white square of a 200-wide atlas: it is copied out once per name.
    auto atlas = std::make_shared<engine::Texture>(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) atlas->setPixel(x, y, {255, 255, 255, 255});
    bar._Sprite = std::make_shared<engine::Sprite>(atlas, engine::Rect{0, 0, 100, 100},
                                                   engine::Vector2{0.5f, 0.5f}, 100, "square");
    barObject.setActive(true);
    bar.TypeCut(TypeProgress::Circle);
    bar.Percentage(0.25f);
    s.frames(1);  // notices the sprite, then draws
    s.frames(1);
    // A raw pointer into the renderer's shared material: it owns nothing and is read again further
    // down, after MidPoint() has changed a value, so the bar must go on using the same material.
    auto* material = child.getComponent<engine::Renderer>()->sharedMaterial().get();
    EXPECT_EQ(material->shader(), "Custom/Cropped");
    EXPECT_FLOAT_EQ(material->getFloat("_FillAmount"), 0.25f);
    EXPECT_FLOAT_EQ(material->getFloat("_TypeFill"), 2);
    // Two frames have been drawn by now, but the cut-out square is cached only once.
    ASSERT_EQ(bar._cacheTexture->_cacheTexture.size(), 1u);
    EXPECT_EQ(child.transform().localScale(), (engine::Vector3{1, 1, 1}));
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) lit += graphics.readPixel(x, y).r > 128;
    // Of the 10,000 pixels, 2,500 should be lit; the tolerance of 0.02 allows 200 pixels either
    // way for the jagged edges of the sector.
    EXPECT_NEAR(lit / 10000.0f, 0.25f, 0.02f);
    // Pixel rows count upwards from the bottom, so (75, 75) lies in the top right and (25, 25) in
    // the bottom left.
    EXPECT_GT(graphics.readPixel(75, 75).r, 128);  // the top-right quarter
    EXPECT_EQ(graphics.readPixel(25, 25).r, 0);

    // The midpoint is adjusted before it is stored: 0.3 becomes 0.5 while 1 stays, and the shader
    // receives the adjusted value too.
    bar.MidPoint({0.3f, 1});
    EXPECT_EQ(bar.MidPoint(), (engine::Vector2{0.5f, 1}));
    EXPECT_EQ(material->getVector("_MidPoint"), (engine::Vector4{0.5f, 1, 0, 0}));
    child.transform().setLocalScale({2, 4, 1});
    // The child shifts so that the chosen anchor lies on the bar's origin: x is (0.5 - 0) × 2 = 1
    // and y is (0.5 - 1) × 4 = -2. The scale enters the result, so it is set first.
    bar.AnchorPoint({0, 1});
    EXPECT_EQ(child.transform().localPosition(), (engine::Vector3{1, -2, 0}));
    // Without the template resource nothing is made.
    EXPECT_EQ(ProgressController::create("Atlases/Common#white"), nullptr);
}

// ---- Pagers ---------------------------------------------------------------------------------------------

TEST(PageControllers, TenPagesOnFiveButtons) {
    Stage s;
    auto& pager = s.add<PageController>("Pager");
    for (int i = 0; i < 5; ++i) {
        auto& b = engine::SceneObject::create("Page" + std::to_string(i), pager.transform());
        b.addComponent<engine::UIButton>();
        pager.pages.emplace_back(&b.addComponent<PageElement>());
    }
    auto& first = engine::SceneObject::create("First", pager.transform()).addComponent<engine::UIButton>();
    auto& last = engine::SceneObject::create("Last", pager.transform()).addComponent<engine::UIButton>();
    pager._btnFirst = &first;
    pager._btnLast = &last;
    s.frames(1);
    pager.setTotalPage(10);
    // Collects the page numbers on the active buttons, left to right; hidden buttons may hold
    // stale numbers and are left out.
    auto shownPages = [&] {
        std::vector<int> out;
        for (auto& p : pager.pages)
            if (p->sceneObject().activeSelf()) out.push_back(p->Index());
        return out;
    };
    EXPECT_EQ(shownPages(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Clicking the outermost button slides the window by one, so that page 5 comes into reach.
    pager.pages[4]->Button()->click();  // the button of page 4
    EXPECT_EQ(shownPages(), (std::vector<int>{1, 2, 3, 4, 5}));
    // currentIndex is the position among the buttons, not the page: the window starts at page 1,
    // so button 3 shows page 1 + 3 = 4, the one clicked.
    EXPECT_EQ(pager.currentIndex, 3);
    EXPECT_TRUE(pager.pages[3]->isChoose);
    EXPECT_TRUE(first.sceneObject().activeSelf());

    // The last window starts at 10 - 5 = 5, which puts page 9 on button 4. With nothing further to
    // reach, the "last" button hides itself, as the "first" button does at the other end.
    pager.lastPage();
    EXPECT_EQ(shownPages(), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_TRUE(pager.pages[4]->isChoose);
    EXPECT_FALSE(last.sceneObject().activeSelf());
    pager.nextPage();  // past the last button: stays at it
    EXPECT_EQ(pager.currentIndex, 4);
    EXPECT_EQ(shownPages(), (std::vector<int>{5, 6, 7, 8, 9}));
    pager.firstPage();
    EXPECT_EQ(shownPages(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(first.sceneObject().activeSelf());

    // With three pages on five buttons the last window would start at 3 - 5 = -2; it is held at 0,
    // and the two spare buttons are hidden.
    pager.setTotalPage(3);
    pager.lastPage();  // fewer pages than buttons: the window stays at page 0
    EXPECT_EQ(pager.startPage, 0);
    EXPECT_EQ(shownPages(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(pager.pages[2]->isChoose);
    // The visible buttons are laid out anew around the middle of the row, so the second of three
    // ends up at x = 0.
    EXPECT_FLOAT_EQ(pager.pages[1]->transform().localPosition().x, 0);  // centred on the row
}

TEST(CustomCenterChildren, PagesPersistAndStalePagesAreClamped) {
    Stage s;
    // The stored page has to be in place before the content is activated below, because that is
    // when it is read.
    engine::Prefs::setInt("LangPage", 7);  // stale: only three pages exist now
    auto& panelObject = engine::SceneObject::create("View");
    auto& panel = panelObject.addComponent<engine::UIPanel>();
    panel.clipping = engine::UIPanel::Clipping::SoftClip;
    panel.baseClipRegion = {0, 0, 200, 100};
    panelObject.addComponent<engine::UIScrollView>();
    auto& content = engine::SceneObject::create("Content", panelObject.transform());
    content.setActive(false);
    content.addComponent<engine::UICenterOnChild>();
    for (int i = 0; i < 3; ++i) {
        auto& page = engine::SceneObject::create("Lang" + std::to_string(i), content.transform())
                         .addComponent<engine::UIWidget>();
        // The pages lie one view width apart, at 0, 200 and 400, so centring a page fills the view
        // with it.
        page.transform().setLocalPosition({200.0f * i, 0, 0});
        page.setDimensions(200, 100);
    }
    auto& pages = content.addComponent<CustomCenterChild>();
    pages.loadSave = true;
    pages.saveString = "LangPage";
    int centred = 0;
    pages.onCenterEvent.addListener([&](engine::SceneObject*) { ++centred; });
    // Activation loads page 7, limits it to the last index, 2, and writes that back, so the stale
    // number does not survive in the preferences.
    content.setActive(true);
    EXPECT_EQ(pages.CurrentPage(), 2);
    EXPECT_EQ(engine::Prefs::getInt("LangPage"), 2);
    EXPECT_EQ(pages.mCenteredObject->name(), "Lang2");
    pages.nextPage();  // at the last child: nothing
    EXPECT_EQ(pages.CurrentPage(), 2);

    // A swipe to the right longer than half the diagonal turns back one page; a short one keeps it.
    auto& drag = panelObject.addComponent<CustomDragPage>();
    // For the 200 × 100 view the diagonal is about 223.6, which makes the threshold about 111.8.
    EXPECT_NEAR(drag.threshHold, std::sqrt(200.0f * 200 + 100 * 100) / 2, 1e-3f);
    drag.OnPress(true);
    // A drag of 50 stays below the threshold, so releasing keeps page 2.
    drag.OnDrag({50, 0});
    drag.OnPress(false);
    EXPECT_EQ(pages.CurrentPage(), 2);
    drag.OnPress(true);
    // The deltas of one press add up: 80 alone is too short, but 80 + 40 = 120 passes 111.8.
    // Releasing then clears the sum, so a later press starts from zero.
    drag.OnDrag({80, 0});
    drag.OnDrag({40, 5});
    drag.OnPress(false);
    EXPECT_EQ(pages.CurrentPage(), 1);
    EXPECT_EQ(drag.lastDelta, (engine::Vector2{0, 0}));
    // The counter also holds the centring events from the steps above, so it is reset to measure
    // the next call alone.
    centred = 0;
    pages.setCurrentPage(0);
    EXPECT_EQ(centred, 2);  // from CenterOn and from the default onCenterMethod
    // The view slides to the page over time; after a second and a half the panel must be back at x
    // = 0, where the first page is centred.
    s.frames(90);
    EXPECT_NEAR(panelObject.transform().localPosition().x, 0, 0.05f);
    // The key is removed because the preferences outlive this test's world and would otherwise
    // hand the page number to whatever reads it next.
    engine::Prefs::deleteKey("LangPage");
}
