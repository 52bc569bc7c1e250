// Render order and draw-call materials, through the real UI pass drawing off-screen.
#include "presentation/render/render_order.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/ui/draw_call.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite_2d.h"
#include "engine/ui/system.h"
#include "engine/ui/types.h"
#include "presentation/ui/widget_components.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

/// Six texture widgets with textures of their own: six draw calls, the last at queue 3005.
struct Screen {
    engine::testing::World world;
    engine::Graphics& graphics = engine::Graphics::offscreen(world.runtime(), 64, 64);
    engine::UIRoot& root;
    std::vector<engine::UITexture*> widgets;
    // The comma expression registers the UI types before the root component is added. It sits in
    // the initializer because root is a reference and has to be bound there, after the world and
    // the graphics, which are declared above it.
    Screen()
        : root((engine::registerUiTypes(), SceneObject::create("UI Root").addComponent<engine::UIRoot>())) {
        SceneObject::create("Camera").addComponent<engine::Camera>().transform().setPosition({0, 0, -10});
        for (int i = 0; i < 6; ++i) {
            auto& w = SceneObject::create("W" + std::to_string(i), root.transform())
                          .addComponent<engine::UITexture>();
            w.mainTexture = std::make_shared<engine::Texture>(2, 2);
            w.setDimensions(8, 8);
            // Depth sets the drawing order, so W0 gets queue 3000 and W5, the widget that target()
            // returns, gets 3005.
            w.setDepth(i);
            widgets.push_back(&w);
        }
    }
    engine::UITexture& target() { return *widgets.back(); }
    void frames(int n) { world.step(Frame, n); }
};

}  // namespace

TEST(UIDrawCalls, RunsOfOneTextureShareACallWithConsecutiveQueues) {
    Screen s;
    // The first two widgets are neighbours in depth, so sharing a texture lets them share one
    // call. Six widgets then make five calls, at queues 3000 to 3004.
    s.widgets[1]->mainTexture = s.widgets[0]->mainTexture;
    std::vector<int> heard;
    s.widgets[1]->addOnRender([&](engine::Material& m) { heard.push_back(m.renderQueue()); });
    s.frames(1);
    const auto& calls = engine::UISystem::get().drawCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0]->widgets.size(), 2u);
    EXPECT_EQ(s.widgets[0]->drawCall(), s.widgets[1]->drawCall());
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i]->renderQueue(), 3000 + static_cast<int>(i));
    // The listener on the second widget runs once in the frame and receives the material of the
    // shared call, whose queue is 3000.
    EXPECT_EQ(heard, (std::vector<int>{3000}));
}

TEST(UIDrawCalls, AWidgetThatDrawsNothingJoinsNoCallAndSplitsNoRun) {
    Screen s;
    for (auto* w : s.widgets) w->mainTexture = s.widgets[0]->mainTexture;
    s.widgets[2]->mainTexture = nullptr;  // an icon still without its picture, between the others
    auto& plain = SceneObject::create("Container", s.root.transform()).addComponent<engine::UIWidget>();
    // The container has the same depth as W3, so it also lies inside the run. It has no picture to
    // draw and must not break the run in two.
    plain.setDepth(3);
    int heard = 0;
    s.widgets[2]->addOnRender([&](engine::Material&) { ++heard; });
    s.frames(1);
    const auto& calls = engine::UISystem::get().drawCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Five of the six texture widgets have a picture, and all five land in the one call.
    EXPECT_EQ(calls[0]->widgets.size(), 5u);
    EXPECT_EQ(s.widgets[2]->drawCall(), nullptr);
    EXPECT_EQ(plain.drawCall(), nullptr);
    // A render listener is called through a draw call, so a widget that joined none never hears
    // from it.
    EXPECT_EQ(heard, 0);
}

TEST(RenderQueueModifier, FollowsTheTargetDrawCall) {
    // The target draws at 3005: in front is one higher, behind is one lower, and the same type
    // takes the queue unchanged.
    struct Case {
        RenderQueueModifier::RenderType type;
        int queue;
    };
    for (Case c : {Case{RenderQueueModifier::RenderType::FRONT, 3006},
                   Case{RenderQueueModifier::RenderType::BACK, 3004},
                   Case{RenderQueueModifier::RenderType::SAME, 3005}}) {
        Screen s;
        auto& model = SceneObject::create("Model");
        auto& sprite = model.addComponent<engine::SpriteRenderer>();
        auto& child = SceneObject::create("Child", model.transform()).addComponent<engine::SpriteRenderer>();
        auto& m = model.addComponent<RenderQueueModifier>();
        m.m_type = c.type;
        m.sharedMat = false;
        m.isIncludeChild = false;
        // This frame gives the target its draw call before the modifier is bound to it; the next
        // frame passes the queue on to the sprite.
        s.frames(1);
        m.setTarget(&s.target());
        s.frames(1);
        EXPECT_EQ(sprite.material().renderQueue(), c.queue);
        EXPECT_FALSE(child.hasOwnMaterial()) << "a child renderer is left alone";
        // A queue written by hand shows whether the modifier writes again. The target's queue has
        // not changed, so the 1 must survive the next frame.
        sprite.material().setRenderQueue(1);
        s.frames(1);
        EXPECT_EQ(sprite.material().renderQueue(), 1) << "an unchanged queue is written once";
    }
}

TEST(RenderQueueModifier, ListedMaterialsAndTheDirectPath) {
    Screen s;
    auto listed = std::make_shared<engine::Material>();
    auto& model = SceneObject::create("Model");
    auto& m = model.addComponent<RenderQueueModifier>();
    // Each listed material has an offset of its own, here 2, which is added to the target's queue.
    m.mats = {{listed, 2}};
    s.frames(1);
    m.setTarget(&s.target());
    m.refreshRender();  // the target already has a draw call: the direct path, without the type's offset
    // The direct path gives 3005 + 2 = 3007. The frame after it goes through the render listener,
    // which also adds the type's offset of 1, and gives 3008.
    EXPECT_EQ(listed->renderQueue(), 3007);
    EXPECT_TRUE(m.updateAtleatOne);
    s.frames(1);
    EXPECT_EQ(listed->renderQueue(), 3008);

    // Bound to another widget, it follows that one alone.
    m.setTarget(s.widgets[2]);
    // Changing the target must remove the listener from the old widget; otherwise both widgets
    // would write the same materials in turn.
    EXPECT_EQ(s.target().onRenderCount(), 0u);
    s.frames(1);
    EXPECT_EQ(listed->renderQueue(), 3002 + 1 + 2);
    model.setActive(false);
    // Deactivating the model removes the listener as well, so the widget does not call into a
    // component that is switched off.
    EXPECT_EQ(s.widgets[2]->onRenderCount(), 0u);
}

TEST(UiEditMaterial, GroupsAndValuesReachTheDrawCallAtItsNextRender) {
    Screen s;
    auto& edit = s.target().sceneObject().addComponent<UiEditMaterial>();
    edit.properties = {
        {"_A", PropertyType::Float, 1}, {"_B", PropertyType::Float, 2}, {"_C", PropertyType::Color, 3}};
    edit.properties[2].color = engine::Color{1, 0, 0, 1};
    edit.groupModule = true;
    // Each group is a list of property indices split by "|". The first picks _A and _C, the second
    // _B. In the third, "x" is no number and 7 is past the list of three, so only 1, which is _B,
    // remains.
    edit.GroupID = {"0|2", "1", "x|7|1"};
    EXPECT_FLOAT_EQ(edit.EffectAmount2(), 3) << "parameter 2 of the whole list";
    edit.setBehaviorIndex(2);
    ASSERT_EQ(edit.Properties().size(), 1u) << "the pieces that are no number or past the list are skipped";
    EXPECT_EQ(edit.Properties()[0]->_nameProperty, "_B");
    edit.defaultIndex = 5;
    // Index 5 is past the three groups, and the whole list of properties is then used instead of
    // an empty one.
    EXPECT_EQ(edit.Properties().size(), 3u);
    // Back to the first group before the frame, so _A and _C are the properties that reach the
    // material.
    edit.defaultIndex = 0;
    s.frames(1);
    // The reference is kept across the next frame, so the last check also relies on the draw call
    // keeping the same material object.
    engine::Material& mat = s.target().drawCall()->dynamicMaterial();
    EXPECT_FLOAT_EQ(mat.getFloat("_A"), 1);
    EXPECT_EQ(mat.getColor("_C"), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(mat.mainTexture(), s.target().mainTexture) << "the texture widget's picture";
    edit.setEffectAmount("_A", 9);
    EXPECT_FLOAT_EQ(mat.getFloat("_A"), 1) << "setters write no material";
    s.frames(1);
    EXPECT_FLOAT_EQ(mat.getFloat("_A"), 9);
}

TEST(RendererMaterialEdit, WritesEveryParameterAsAFloat) {
    engine::testing::World world;
    auto& r = world.add<engine::SpriteRenderer>("Ship");
    auto& e = r.sceneObject().addComponent<RendererMaterialEdit>();
    e.properties = {{"_Flash", PropertyType::Float, 0.5f},
                    {"_Tint", PropertyType::Color, 2},
                    {"_X", PropertyType::Float, 0}};
    // Index 5 is past the three properties, so no value changes, but the call still writes the
    // whole list to the renderer's material.
    e.setEffectAmount(5, 7);
    EXPECT_FLOAT_EQ(r.material().getFloat("_Flash"), 0.5f);
    // The parameter is declared as a colour, yet its number, 2, is what gets written, as a float.
    EXPECT_FLOAT_EQ(r.material().getFloat("_Tint"), 2);
    e.setEffectAmount("_X", 4);
    // No frame is stepped in this test: here a setter writes to the material at once, unlike the
    // widget version above, which waits for the next render.
    EXPECT_FLOAT_EQ(r.material().getFloat("_X"), 4);
}

TEST(DepthControll, KeepsAFixedDistanceAbove) {
    Screen s;
    auto& w = SceneObject::create("Follower", s.root.transform()).addComponent<engine::UIWidget>();
    auto& d = w.sceneObject().addComponent<DepthControll>();
    s.widgets[0]->setDepth(10);
    d._targetIntial = s.widgets[0];
    s.frames(1);
    // The follower takes the target's depth plus one during the frame: 10 + 1 = 11.
    EXPECT_EQ(w.depth(), 11);
    d.onUpdate = false;
    // The downward call acts at once, without a frame, and places the widget one below the target:
    // 10 - 1 = 9.
    d.setDepthDown(*s.widgets[0]);
    EXPECT_EQ(w.depth(), 9);
}
