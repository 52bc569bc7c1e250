// Resolution fitting on a real off-screen screen resized between frames.
#include "presentation/render/scale_resolution.h"

#include <gtest/gtest.h>

#include "engine/render/graphics.h"
#include "engine/ui/types.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;
}

TEST(ScaleResolution, FitsTheReferenceIntoTheWindow) {
    // Each row pairs a window size with the scale it must give, which is the smaller of w / 1080
    // and h / 1920. 540x960 gives 0.5 on both axes. 3840x1920 gives 3.56 and 1, so the height
    // decides; 1080x2340 gives 1 and 1.22, so the width does.
    struct Case {
        int w, h;
        float s;
    };
    for (Case c : {Case{1080, 1920, 1}, Case{540, 960, 0.5f}, Case{3840, 1920, 1}, Case{1080, 2340, 1}}) {
        engine::testing::World world;
        engine::registerUiTypes();
        // The screen size is set before the objects exist, so the component meets the final size
        // in its first frame.
        engine::Graphics::offscreen(world.runtime(), c.w, c.h);
        auto& root = SceneObject::create("UI Root").addComponent<engine::UIRoot>();
        auto& panel = SceneObject::create("Panel", root.transform()).addComponent<engine::UIPanel>();
        auto& scaled = SceneObject::create("Scaled", root.transform()).addComponent<ScaleResolution>();
        scaled.panel = &panel;
        world.step(Frame, 1);
        EXPECT_FLOAT_EQ(scaled.transform().localScale().x, c.s) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(scaled.transform().localScale().y, c.s);
        ASSERT_NE(ScaleConfig::InstanceRaw(), nullptr) << "made with its defaults";
    }
    EXPECT_FLOAT_EQ(fitScale({1080, 1920}, {0, 1920}, false), 0) << "a zero reference is skipped";
    // The two ratios are 10 and 5, and the flag must not change the result.
    EXPECT_FLOAT_EQ(fitScale({1000, 500}, {100, 100}, true), fitScale({1000, 500}, {100, 100}, false));
}

TEST(ScaleColliderCamera, WidensTallScreensOnly) {
    // The half width to keep is 9.6 * 9 / 16 = 5.4, so a 9 by 19.5 screen needs 5.4 * 19.5 / 9 =
    // 11.7. At exactly 9:16 the size stays 9.6, and a zero width also returns it unchanged.
    EXPECT_NEAR(ScaleColliderCamera::orthographicSizeFor({9, 19.5f}, 9.6f), 11.7f, 1e-4);
    EXPECT_FLOAT_EQ(ScaleColliderCamera::orthographicSizeFor({1080, 1920}, 9.6f), 9.6f);
    EXPECT_FLOAT_EQ(ScaleColliderCamera::orthographicSizeFor({0, 1920}, 9.6f), 9.6f);

    engine::testing::World world;
    engine::registerUiTypes();
    engine::Graphics::offscreen(world.runtime(), 1080, 2340);
    auto& cam = SceneObject::create("Camera").addComponent<engine::Camera>();
    auto& field = SceneObject::create("Field").addComponent<engine::BoxCollider2D>();
    auto& holder = SceneObject::create("Fit");
    // The object is inactive while its references are set, so the component wakes with both in
    // place. No frame is stepped afterwards: the activation itself has to do the fitting.
    holder.setActive(false);
    auto& fit = holder.addComponent<ScaleColliderCamera>();
    fit._cam = &cam;
    fit._collider = &field;
    holder.setActive(true);
    EXPECT_NEAR(cam.orthographicSize, 5.4f * 2340 / 1080, 1e-4);
    // The collider covers the 9:16 view, twice 5.4 by twice 9.6, and not the taller view the
    // camera now shows.
    EXPECT_EQ(field.size(), (engine::Vector2{10.8f, 19.2f}));
}

TEST(RepositionByScreen, MovesInItsFirstFrameThenOnlyAfterAResize) {
    engine::testing::World world;
    auto& g = engine::Graphics::offscreen(world.runtime(), 1080, 1920);
    (void)g;
    auto& pivot = SceneObject::create("Pivot");
    pivot.transform().setPosition({10, 20, 0});
    auto& obj = SceneObject::create("Placed");
    // The z of 5 differs from the pivot's 0, so the check below shows that z is taken from the
    // pivot too.
    obj.transform().setPosition({0, 0, 5});
    auto& r = obj.addComponent<RepositionByScreen>();
    r.transformPivot = &pivot;
    r.updatePos = false;
    r.currentPercentPos = {0.1f, -0.5f};
    world.step(Frame, 1);
    // The offset is a share of the screen added to the pivot: 0.1 * 1080 = 108 across and -0.5 *
    // 1920 = -960 down.
    EXPECT_NEAR(obj.transform().position().x, 10 + 108, 1e-3);
    EXPECT_NEAR(obj.transform().position().y, 20 - 960, 1e-3);
    EXPECT_EQ(obj.transform().position().z, 0);
    obj.transform().setPosition({0, 0, 0});
    world.step(Frame, 2);
    EXPECT_EQ(obj.transform().position().x, 0) << "no resize, no move";
    engine::Screen::setSize(1080, 2340);
    world.step(Frame, 1);
    EXPECT_NEAR(obj.transform().position().y, 20 - 1170, 1e-3);

    // Unlike the object above, this one leaves updatePos at its default, and then even the first
    // frame must not move it.
    auto& still = SceneObject::create("Still").addComponent<RepositionByScreen>();
    still.transformPivot = &pivot;
    still.currentPercentPos = {1, 1};
    world.step(Frame, 1);
    EXPECT_EQ(still.transform().position(), (engine::Vector3{}));
}
