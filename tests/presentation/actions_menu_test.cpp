// The main menu's PLAY button as a player sees it: drawn off-screen through the real start-up, its width
// measured at two frames against the scale its pop-in and pulse ease to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/clean_run.h"
#include "app/scene_manager.h"
#include "app/sound_support.h"
#include "engine/prefs/prefs.h"
#include "engine/render/graphics.h"
#include "engine/resources/resources.h"
#include "engine/serial/json_reader.h"
#include "engine/ui/widget.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/sequences.h"
#include "support/world.h"

using namespace VexaCustomAction;

namespace {
constexpr float Frame = 1.0f / 60;
// The menu's root shows 1920 virtual pixels in 960 screen pixels.
constexpr float ScreenPerVirtual = 0.5f;

bool isButtonBlue(engine::Color32 c) {
    return c.b > c.r + 50;
}

// The button's pill spans 508 of its sprite's 520 pixels; its sides are straight through the middle.
constexpr float BodyPerSprite = 508.0f / 520;

/// The button's drawn width through its middle row, read from both sides inwards past the label.
int drawnWidth(engine::Graphics& g, const engine::SceneObject& play) {
    engine::Vector3 at = play.transform().localPosition();
    int x = static_cast<int>(g.width() / 2 + at.x * ScreenPerVirtual);
    int row = static_cast<int>(g.height() / 2 + at.y * ScreenPerVirtual);
    int left = 0, right = g.width() - 1;
    while (left < x && !isButtonBlue(g.readPixel(left, row))) ++left;
    while (right > x && !isButtonBlue(g.readPixel(right, row))) --right;
    return left < right ? right - left + 1 : 0;
}
}  // namespace

TEST(MainMenuActions, PlayButtonPopsInAndPulsesAtTheEasedScale) {
    sound_test::SoundTest sound;
    CleanRun run;
    // A returning player's menu: no first-run spotlight over the button.
    engine::Prefs::setInt("firstGame", 9999);
    engine::Resources::unloadAll();
    engine::testing::World world;
    engine::Graphics& graphics = engine::Graphics::offscreen(world.runtime(), 540, 960);
    VexaEngine::Tools::registerContentTypes();
    engine::serial::addSceneProvider(world.runtime().scenes());
    ASSERT_TRUE(world.runtime().scenes().load("Home"));

    RootMotionController* runner = nullptr;
    for (int i = 0; i < 900 && !runner; ++i) {
        world.step(Frame);
        if (auto* play = engine::SceneObject::find("CoreFight"); play && play->activeInHierarchy())
            runner = play->getComponent<RootMotionController>();
    }
    ASSERT_NE(runner, nullptr) << "the main scene came in with the button's runner";
    world.step(Frame);  // the runner starts with the button's first frame
    // The button's width is read by its colour against a plain screen: the scrolling background goes.
    if (auto* background = engine::SceneObject::find("Background")) background->setActive(false);
    const engine::SceneObject& play = runner->sceneObject();
    const float widthAtScaleOne =
        play.getComponent<engine::UIWidget>()->width() * ScreenPerVirtual * BodyPerSprite;
    ASSERT_EQ(runner->actionCount(), 1u) << "its default group runs";
    auto sequence = std::dynamic_pointer_cast<Sequences>(runner->_listCustom.front()._action);
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->_listAction.size(), 4u);
    EXPECT_EQ(sequence->getName(), "PopIn");

    // Half-way through the pop-in: 0 to 1.1 on easeOutQuad.
    auto& popIn = *sequence->_listAction[1];
    for (int i = 0; i < 300 && !(sequence->_currentIndex == 1 && popIn._currentTime >= 0.15f); ++i)
        world.step(Frame);
    ASSERT_EQ(sequence->_currentIndex, 1);
    float t = std::min(popIn._currentTime / 0.35f, 1.0f);
    float scale = -1.1f * t * (t - 2);
    EXPECT_NEAR(drawnWidth(graphics, play), widthAtScaleOne * scale, 1.0f) << "scale " << scale;

    // A quarter into a pulse: 1 to 1.05 and back along its curve.
    auto& pulse = *sequence->_listAction[3];
    for (int i = 0; i < 300 && !(sequence->_currentIndex == 3 && pulse._currentTime >= 0.2f); ++i)
        world.step(Frame);
    ASSERT_EQ(sequence->_currentIndex, 3);
    engine::AnimationCurve bump({{0, 0}, {0.5f, 1}, {1, 0}});
    scale = 1 + 0.05f * bump.evaluate(pulse._currentTime / 0.9f);
    EXPECT_NEAR(drawnWidth(graphics, play), widthAtScaleOne * scale, 1.0f) << "scale " << scale;

    // It keeps pulsing until stopped.
    world.step(Frame, 120);
    EXPECT_EQ(runner->actionCount(), 1u);
    engine::Resources::unloadAll();
}
