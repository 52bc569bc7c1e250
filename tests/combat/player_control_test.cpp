// The drag control through real input: injected touches and mouse, and SDL events fed to the input module,
// read by the real input manager and turned into world positions by the real play camera.
#include "combat/player_control.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "combat/combat_support.h"
#include "core/input_manager.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"
#include "screens/hud_manager.h"

using namespace VexaEngine::Space;
using combat_test::Frame;

namespace {

// A level in a match, its input manager, and a main plane with a 1 x 1 collider and a 2 x 2 start area.
struct DragField {
    CleanRun run;
    combat_test::Field field;
    InputManager* input = nullptr;
    engine::Camera* camera = nullptr;
    Character* plane = nullptr;

    explicit DragField(int control = 0, bool setControl = true) {
        engine::Input::reset();
        if (setControl) engine::Prefs::setInt("Control", control);
        camera = field.level->mainPlayCamera.get();
        input = &field.world.add<InputManager>("Input");
        field.level->IsMatching(true);
        auto& o = engine::SceneObject::create("MainPlane1");
        o.transform().setPosition({0, -5, 0});
        o.addComponent<engine::BoxCollider2D>().setSize({1, 1});
        o.addComponent<engine::RectTransform>().sizeDelta = {2, 2};
        o.addComponent<DragObjectAOT>();
        plane = &o.addComponent<Character>();
        field.level->players.emplace_back(plane);
        field.world.step(Frame);
    }
    ~DragField() { engine::Input::reset(); }

    DragObjectAOT& drag() const { return *plane->getComponent<DragObjectAOT>(); }
    engine::Vector2 screen(engine::Vector2 world) const {
        engine::Vector3 s = camera->worldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    engine::Vector2 at() const { return {plane->transform().position().x, plane->transform().position().y}; }
};

void expectNear(engine::Vector2 got, engine::Vector2 want, float tolerance = 0.02f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

}  // namespace

TEST(DragObjectAOT, ThePlaneReachesTheFingerAtSixtyAndThirtyFramesASecond) {
    for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 10}) {
        SCOPED_TRACE(dt);
        DragField f;
        engine::Input::touchDown(1, f.screen({0, -5}));
        f.field.world.step(dt);
        EXPECT_TRUE(f.drag().beganTouch);
        engine::Input::touchMove(1, f.screen({3, 2}));
        float lastGap = 100;
        for (int i = 0; i < 20; ++i) {
            f.field.world.step(dt);
            const float gap = (f.at() - engine::Vector2{3, 2}).magnitude();
            EXPECT_LE(gap, lastGap + 1e-4f);  // never swings past the finger
            lastGap = gap;
        }
        expectNear(f.at(), {3, 2});
    }
}

TEST(DragObjectAOT, TheMouseDragsTooAndLiftingEndsTheDrag) {
    DragField f;
    engine::Input::setMousePosition(f.screen({0.5f, -5}));
    engine::Input::setMouseButton(0, true);
    f.field.world.step(Frame);
    engine::Input::setMousePosition(f.screen({-2, 0}));
    f.field.world.step(Frame, 10);
    expectNear(f.at(), {-2, 0});
    engine::Input::setMouseButton(0, false);
    f.field.world.step(Frame);
    EXPECT_FALSE(f.drag().beganTouch);
    engine::Input::setMousePosition(f.screen({2, 2}));
    f.field.world.step(Frame, 5);
    expectNear(f.at(), {-2, 0});
}

TEST(DragObjectAOT, SdlEventsThroughTheInputModuleDragThePlane) {
    DragField f;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    auto mouse = [&](Uint32 type, engine::Vector2 world) {
        engine::Vector2 s = f.screen(world);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(s.x);
            e.motion.y = static_cast<int>(static_cast<float>(h) - s.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(s.x);
            e.button.y = static_cast<int>(static_cast<float>(h) - s.y);
        }
        engine::Input::handleEvent(e, w, h);
    };
    mouse(SDL_MOUSEBUTTONDOWN, {0, -5});
    f.field.world.step(Frame);
    mouse(SDL_MOUSEMOTION, {1, 1});
    f.field.world.step(Frame, 10);
    expectNear(f.at(), {1, 1}, 0.05f);
    // Losing the window's focus lets go of the plane.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    engine::Input::handleEvent(lost, w, h);
    f.field.world.step(Frame);
    EXPECT_FALSE(f.input->isTouch());
    EXPECT_FALSE(f.drag().beganTouch);
}

TEST(DragObjectAOT, OnlyATouchComingDownOnThePlaneStartsADrag) {
    DragField f;
    engine::Input::touchDown(1, f.screen({4, 5}));
    f.field.world.step(Frame);
    engine::Input::touchMove(1, f.screen({0, -5}));  // slides onto the plane
    f.field.world.step(Frame, 3);
    EXPECT_FALSE(f.drag().beganTouch);
    engine::Input::touchUp(1);
    f.field.world.step(Frame);
    engine::Input::touchDown(1, f.screen({0.5f, -4.5f}));
    f.field.world.step(Frame);
    EXPECT_TRUE(f.drag().beganTouch);
}

TEST(DragObjectAOT, APushPastAnEdgeLeavesTheColliderOnIt) {
    DragField f;
    engine::Input::touchDown(1, f.screen({0, -5}));
    f.field.world.step(Frame);
    f.drag().movement({20, 0});
    EXPECT_NEAR(f.at().x, 5.4f - 0.5f, 1e-4f);
    f.drag().movement({-30, -30});
    expectNear(f.at(), {-5.4f + 0.5f, -9.6f + 0.5f}, 1e-4f);
}

TEST(DragObjectAOT, ACompanionSitsOnTheMainPlaneAndIgnoresTouch) {
    DragField f;
    auto& companion = engine::SceneObject::create("MainPlane2");
    auto& drag = companion.addComponent<DragObjectAOT>();
    drag.MainTarget(&f.plane->sceneObject());
    engine::Input::touchDown(1, f.screen({0, -5}));
    f.field.world.step(Frame);
    engine::Input::touchMove(1, f.screen({2, -3}));
    f.field.world.step(Frame, 5);
    EXPECT_EQ(companion.transform().position(), f.plane->transform().position());
    EXPECT_FALSE(drag.beganTouch);
}

TEST(DragObjectAOT, TheControlPreferenceChoosesDragOrPad) {
    struct Case {
        bool set;
        int value;
        bool message;
        const char* text;
        bool dragOn;
    };
    for (const Case c :
         {Case{false, 0, false, "", false}, Case{true, 0, false, "", true}, Case{true, 1, false, "", false},
          Case{true, 0, true, "Control1", false}, Case{true, 1, true, "Control0", true}}) {
        SCOPED_TRACE(std::to_string(c.set) + " " + std::to_string(c.value) + " " + c.text);
        DragField f(c.value, c.set);
        auto& hud = f.field.world.add<GUIManager>("HUD");
        auto& pad = engine::SceneObject::create("control1");
        hud.control1 = &pad;
        f.field.world.step(Frame);
        EXPECT_EQ(f.drag().enabled(), !onScreenControlChosen());  // as created
        hud.initLevelDone();
        if (c.message) VexaEngine::Tools::VxEventManager::TriggerEvent(UIMessEvent{c.text});
        EXPECT_EQ(f.drag().enabled(), c.dragOn);
        EXPECT_EQ(pad.activeSelf(), !c.dragOn);
    }
}

TEST(ControlPad, ADragOnThePadMovesTheMainPlaneByTheSameWorldDistance) {
    DragField f(1);
    auto& hud = f.field.world.add<GUIManager>("HUD");
    auto& pad = engine::SceneObject::create("control1");
    pad.transform().setPosition({0, -8, 0});
    pad.addComponent<engine::RectTransform>().sizeDelta = {4, 2};
    pad.addComponent<ControlPad>();
    hud.control1 = &pad;
    hud.initLevelDone();
    engine::Input::touchDown(1, f.screen({0, -8}));
    f.field.world.step(Frame);
    engine::Input::touchMove(1, f.screen({1.5f, -7}));
    f.field.world.step(Frame);
    expectNear(f.at(), {1.5f, -4});
}

// The HUD's pad is a widget: a touch is on it where the widget shows on the screen, wherever the play camera
// looks, and a touch beside it takes nothing.
TEST(ControlPad, AWidgetPadIsTouchedWhereItShowsOnTheScreen) {
    for (const bool onIt : {true, false}) {
        SCOPED_TRACE(onIt);
        DragField f(1);
        auto& root = engine::SceneObject::create("HUD").addComponent<engine::UIRoot>();
        auto& handle = engine::SceneObject::create("Handle", root.transform());
        handle.transform().setLocalPosition({0, -300, 0});
        handle.addComponent<engine::UIWidget>().setDimensions(200, 200);
        handle.addComponent<ControlPad>();
        f.field.world.step(Frame);
        const engine::Vector2 centre = root.worldToScreen(handle.transform().position());
        const float half = 100 * root.pixelScale();
        const engine::Vector2 down = centre + engine::Vector2{onIt ? half * 0.9f : half * 1.1f, 0};
        engine::Input::touchDown(1, down);
        f.field.world.step(Frame);
        const engine::Vector2 start = f.at();
        engine::Input::touchMove(1, down + (f.screen({1.5f, 0}) - f.screen({0, 0})));
        f.field.world.step(Frame);
        expectNear(f.at(), onIt ? start + engine::Vector2{1.5f, 0} : start);
    }
}

TEST(FollowerMainPlayer, CatchesUpWithinHalfASecondFromFarAndAtItsSpeedFromNear) {
    struct Case {
        float away, speed;
    };
    for (const Case c : {Case{10, 20}, Case{1, 5}}) {
        SCOPED_TRACE(c.away);
        DragField f;
        auto& sp = engine::SceneObject::create("SpPlane1");
        auto& follower = sp.addComponent<FollowerMainPlayer>();
        follower.OffsetSupportPlane({-1, 0});
        sp.transform().setLocalPosition({-1 - c.away, -5, 0});
        f.field.world.step(0.1f);
        EXPECT_NEAR(sp.transform().localPosition().x, -1 - c.away + c.speed * 0.1f, 1e-3f);
        f.field.world.step(0.1f, 5);
        EXPECT_NEAR(sp.transform().localPosition().x, -1, 1e-4f);
        EXPECT_FALSE(follower.isBooster);
    }
}
