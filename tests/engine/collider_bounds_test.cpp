// World boxes of real colliders on moved, turned and scaled objects; layout rectangles; SDL events into the
// input module.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/object/rect_transform.h"
#include "engine/physics/bounds.h"
#include "support/world.h"

using namespace engine;

// The offset is scaled with the object: the centre is 3 + 1 * 2 = 5. Extents are half sizes, so a
// width of 2 at scale 2 gives 2 and a height of 1 gives 1.
TEST(ColliderBounds, FollowTheObjectsPoseScaleAndOffset) {
    engine::testing::World world;
    auto& box = world.add<BoxCollider2D>("Box");
    box.setSize({2, 1});
    box.setOffset({1, 0});
    box.transform().setPosition({3, 4, 0});
    box.transform().setLocalScale({2, 2, 1});
    Bounds b = worldBounds(box);
    EXPECT_NEAR(b.center.x, 5, 1e-5f);
    EXPECT_NEAR(b.extents.x, 2, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1, 1e-5f);
    box.transform().setLocalScale({1, 1, 1});
    box.setOffset({});
    box.transform().setEulerAngles({0, 0, 90});  // turned: width and height swap
    b = worldBounds(box);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1, 1e-5f);

    auto& circle = world.add<CircleCollider2D>("Circle");
    // The larger scale factor applies to both axes: 0.5 * 3 = 1.5.
    circle.setRadius(0.5f);
    circle.transform().setLocalScale({1, 3, 1});  // stays round at the larger scale
    b = worldBounds(circle);
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.5f, 1e-5f);

    auto& poly = world.add<PolygonCollider2D>("Polygon");
    poly.setPoints({{0, 0}, {2, 0}, {0, 3}});
    b = worldBounds(poly);
    EXPECT_NEAR(b.min().y, 0, 1e-5f);
    EXPECT_NEAR(b.max().x, 2, 1e-5f);
    EXPECT_NEAR(b.max().y, 3, 1e-5f);
}

// The rectangle starts at minus pivot times size. The default pivot gives (-2, -1) for a size of 4
// by 2; pivot (0, 1) gives (0, -2), so the rectangle hangs below the pivot.
TEST(RectTransform, TheRectangleSitsAroundThePivot) {
    engine::testing::World world;
    auto& r = world.add<RectTransform>();
    r.sizeDelta = {4, 2};
    EXPECT_EQ(r.rect(), (Rect{-2, -1, 4, 2}));
    r.pivot = {0, 1};
    EXPECT_EQ(r.rect(), (Rect{0, -2, 4, 2}));
}

TEST(Input, LosingTheWindowsFocusReleasesWhatIsHeldAndMouseEventsScaleToThePixels) {
    engine::testing::World world;
    // Input is static state shared between tests, so it is reset here and again at the end.
    Input::reset();
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 50;
    // The event's (100, 50) doubles to (200, 100) in pixels. SDL counts y from the top and the
    // input module from the bottom, hence 1920 - 100.
    Input::handleEvent(down, 1080, 1920, 540, 960);  // a window of half the pixels
    Input::touchDown(3, {10, 10});
    world.step();
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{200, 1920 - 100}));
    EXPECT_EQ(Input::touchCount(), 1);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::handleEvent(lost, 1080, 1920);
    // The release shows for one frame as a button-up and an ended touch. The touch is still listed
    // in that frame and is gone after the next step.
    world.step();
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    world.step();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::reset();
}
