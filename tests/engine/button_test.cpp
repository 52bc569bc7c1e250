/*
 * Drives UI buttons with simulated mouse and touch input and checks which of them report a click.
 * The fixture puts a UI root on a 400 by 200 screen and builds buttons whose listeners append
 * their names to a list owned by the test, so the order of clicks can be compared as a whole.
 * Input state is only set by the calls; a world step after each change lets the UI act on it.
 * Tests build their objects, step once, and then tap at screen pixels that correspond to chosen UI
 * positions.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/ui/panel.h"
#include "engine/ui/types.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace engine;

namespace {
// A 400 × 200 screen under a root that puts 400 virtual pixels across its 200-pixel height, so virtual
// pixels are half a screen pixel: UI (0, 0) is screen pixel (200, 100), UI (100, 0) is (250, 100).
struct Buttons {
    // The test owns the vector and must declare it before the fixture, since this reference and
    // the listeners write to it until the fixture is gone.
    std::vector<std::string>& clicks;
    engine::testing::World world;
    UIRoot* root = nullptr;
    // These initialisers run before the constructor body calls setSize, so they hold the size from
    // before the test and the destructor can put it back.
    int savedWidth = Screen::width(), savedHeight = Screen::height();

    explicit Buttons(std::vector<std::string>& log) : clicks(log) {
        Screen::setSize(400, 200);
        root = &SceneObject::create("UI Root").addComponent<UIRoot>();
        root->scalingStyle = UIRoot::Scaling::FixedHeight;
        root->manualHeight = 400;
    }
    ~Buttons() { Screen::setSize(savedWidth, savedHeight); }

    // Builds a widget with a button on the same object; the widget gives the size and depth, and
    // the position is local to the parent. The name also serves as the entry written to the click
    // list.
    UIButton& button(const std::string& name, Transform& parent, Vector2 at, int w, int h, int depth = 0) {
        auto& o = SceneObject::create(name, parent);
        o.transform().setLocalPosition(at);
        auto& widget = o.addComponent<UIWidget>();
        widget.setDimensions(w, h);
        widget.setDepth(depth);
        auto& b = o.addComponent<UIButton>();
        // The name is captured by value because the parameter may refer to a temporary string that
        // ends with the call. The captured this ties the listener to the fixture's address.
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Position and button are both set before the step, so the UI sees them together in one frame.
    // The state stays in force until the next call.
    void mouse(Vector2 screen, bool down) {
        Input::setMousePosition(screen);
        Input::setMouseButton(0, down);
        world.step();
    }
    // Press and release take a step each; set within one frame, the press would be overwritten
    // before the UI could see it.
    void tap(Vector2 screen) {
        mouse(screen, true);
        mouse(screen, false);
    }
};
}  // namespace

TEST(Buttons, AClickThroughTheRootsScalingReachesTheButtonUnderThePointer) {
    std::vector<std::string> clicks;
    Buttons s(clicks);
    // Left covers UI x from -250 to -150, which is screen x from 75 to 125, so a tap at 126 misses
    // it by one pixel.
    s.button("Left", s.root->transform(), {-200, 0}, 100, 100);
    s.button("Right", s.root->transform(), {200, 0}, 100, 100);
    s.world.step();

    s.tap({100, 100});  // UI (-200, 0)
    s.tap({300, 120});  // UI (200, 40)
    s.tap({200, 100});  // between them
    s.tap({126, 100});  // UI (-148, 0): just outside Left's right side at -150
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right"}));

    // A touch works a button as the mouse does: it is pressed while the finger is down and clicks
    // only after the finger lifts. Child 0 is Left, the first object created under the root.
    Input::touchDown(3, {100, 100});
    s.world.step();
    EXPECT_TRUE(s.root->transform().child(0)->sceneObject().getComponent<UIButton>()->isPressed());
    Input::touchUp(3);
    s.world.step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right", "Left"}));
}

// Panel depth is compared before widget depth. A button at depth 0 in the panel of depth 5 wins
// over one at depth 9 in the panel of depth 1; widget depths decide only within a panel.
TEST(Buttons, OnlyTheTopmostButtonTakesThePress) {
    std::vector<std::string> clicks;
    Buttons s(clicks);
    auto& low = SceneObject::create("Low", s.root->transform()).addComponent<UIPanel>();
    auto& high = SceneObject::create("High", s.root->transform()).addComponent<UIPanel>();
    low.setDepth(5);
    high.setDepth(1);
    // Over one spot: in the deeper panel a button at a low depth, beneath it two with depths of their own.
    s.button("Panel5", low.transform(), {0, 0}, 100, 100, 0);
    s.button("Panel1Depth9", high.transform(), {0, 0}, 100, 100, 9);
    s.button("Panel1Depth3", high.transform(), {0, 0}, 100, 100, 3);
    s.world.step();

    s.tap({200, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Panel5"}));
    // With this panel inactive its button no longer takes the press, which leaves 9 against 3 in
    // the other panel.
    low.sceneObject().setActive(false);
    s.tap({200, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Panel5", "Panel1Depth9"}));
}

// Panel depth also outranks the order of the roots: the cover's panel at 100 wins although the
// menu's root is created later and its button has widget depth 50.
TEST(Buttons, ADeepPanelOfAnEarlierRootStaysAboveALaterRoot) {
    std::vector<std::string> clicks;
    Buttons s(clicks);
    auto& cover = SceneObject::create("Cover", s.root->transform()).addComponent<UIPanel>();
    cover.setDepth(100);
    s.button("Cover", cover.transform(), {0, 0}, 100, 100);
    auto& menu = SceneObject::create("Menu").addComponent<UIRoot>();
    // The second root needs the same scaling as the first, so that both buttons cover the same
    // pixels around (200, 100).
    menu.scalingStyle = UIRoot::Scaling::FixedHeight;
    menu.manualHeight = 400;
    s.button("Menu", menu.transform(), {0, 0}, 100, 100, 50);
    s.world.step();

    s.tap({200, 100});
    cover.sceneObject().setActive(false);
    s.tap({200, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Cover", "Menu"}));
}

// Two switches are kept apart here: isEnabled turns off clicking but leaves the button in the way
// of the pointer, while the component's own enabled flag takes it out of hit testing.
TEST(Buttons, DisabledButtonsSwallowThePressAndAReleaseElsewhereDoesNotClick) {
    std::vector<std::string> clicks;
    Buttons s(clicks);
    s.button("Below", s.root->transform(), {0, 0}, 100, 100, 0);
    auto& above = s.button("Above", s.root->transform(), {0, 0}, 100, 100, 1);
    s.world.step();

    above.setIsEnabled(false);
    s.tap({200, 100});
    EXPECT_TRUE(clicks.empty()) << "a disabled button takes the press so the one below stays quiet";

    above.setEnabled(false);  // a switched-off component is not hit at all
    s.tap({200, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));

    // Both switches were turned off above, so both must be restored before the button can be
    // pressed again.
    above.setEnabled(true);
    above.setIsEnabled(true);
    s.mouse({200, 100}, true);
    EXPECT_TRUE(above.isPressed());
    // Screen (390, 190) is UI (380, 180), far outside the button's edges at 50 units from the
    // centre. The release ends the press without a click.
    s.mouse({390, 190}, false);  // dragged off before the release
    EXPECT_FALSE(above.isPressed());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));

    s.mouse({390, 190}, true);  // pressed outside, released over it
    // A click needs the press and the release on the same button, so a release over it alone adds
    // nothing.
    s.mouse({200, 100}, false);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));

    s.mouse({200, 100}, true);
    // Screen (210, 105) is UI (20, 10), still inside, so moving between press and release does not
    // cancel the click.
    s.mouse({210, 105}, false);  // moved inside
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below", "Above"}));
}

TEST(Buttons, ContentMakesAButtonThatStartsDisabled) {
    // The type names in the JSON below can be resolved only once the UI types are registered, so
    // this comes before the load.
    registerUiTypes();
    std::vector<std::string> clicks;
    Buttons s(clicks);
    engine::testing::ContentRoot content;
    content.write("Play.json", R"({"$template": {"name": "Play", "components": [
        {"$type": "engine::UIWidget", "width": 100, "height": 100},
        {"$type": "engine::UIButton", "isEnabled": false}]}})");
    auto* tpl = Resources::load<SceneObject>("Play");
    ASSERT_NE(tpl, nullptr);
    // The listener and the later changes go to the copy placed under the root, not to the loaded
    // template.
    auto& play = instantiate(*tpl, &s.root->transform());
    auto* button = play.getComponent<UIButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    button->onClick.addListener([&clicks] { clicks.push_back("Play"); });
    s.world.step();
    s.tap({200, 100});
    EXPECT_TRUE(clicks.empty());
    button->setIsEnabled(true);
    s.tap({200, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}
