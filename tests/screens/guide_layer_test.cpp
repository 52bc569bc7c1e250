// The guide layer of the content pack in real frames: steps over real buttons under a UI root, clicks on
// the spotlighted copy and on the background, new-feature flights; and the first-skill step over the level
// HUD, read back from the off-screen renderer.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/graphics.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "screens/hud_support.h"

using namespace VexaEngine::Space;
using hud_testing::Frame;
using VexaEngine::Tools::VxEventManager;

namespace {
// A guide layer from the real template in a bare UI, with helpers that follow a step's life:
// target() makes the object to point at, step() describes the step, raise() triggers it, and
// copyOf() finds the clickable copy that the layer lays over the target.
struct Guide {
    engine::testing::World world;
    engine::SceneObject* ui = nullptr;
    GuideLayer* layer = nullptr;
    Guide() {
        VexaEngine::Tools::registerContentTypes();
        ui = &engine::SceneObject::create("UI");
        ui->addComponent<engine::UIRoot>().manualHeight = 1920;
        auto* authored = engine::Resources::load<engine::SceneObject>("Variants/prefabs/ui/GuideLayer");
        EXPECT_NE(authored, nullptr);
        layer = engine::instantiate(*authored, &ui->transform()).getComponent<GuideLayer>();
        // Drops the steps that come with the template, so a trigger can match nothing but what the
        // test itself adds.
        layer->containerGuide.clear();
        world.step(Frame);
    }
    /// A target "Core" + id; with a button whose own click counts in `clicks`.
    engine::SceneObject& target(const std::string& id, bool withButton, int* clicks = nullptr) {
        auto& o = engine::SceneObject::create("Core" + id, ui->transform());
        // Off centre, so an icon that never left the origin cannot pass for one that has reached
        // its target.
        o.transform().setLocalPosition({200, -300, 0});
        auto& w = o.addComponent<engine::UISprite>();
        w.setWidth(150);
        w.setHeight(150);
        if (withButton) {
            auto& b = o.addComponent<engine::UIButton>();
            // The counter is captured by address and must still be alive whenever the button is
            // clicked.
            if (clicks) b.onClick.addListener([clicks] { ++*clicks; });
        }
        return o;
    }
    // The returned reference points into the vector, so a further call to step() may invalidate
    // it. Finish with one step before adding the next.
    GuideInfo& step(const std::string& trigger, const std::string& id, bool block, std::string title = "T") {
        GuideInfo info;
        info.triggerToExcute = trigger;
        info.IDButonFocus = id;
        info.blockState = block;
        info.title = LocalString(title);
        layer->containerGuide.push_back(info);
        return layer->containerGuide.back();
    }
    // The layer acts before this returns, which is why the tests read `markDirty` straight
    // afterwards without a frame.
    void raise(const std::string& trigger, std::function<void()> action = nullptr, bool override = false) {
        VxEventManager::TriggerEvent(GuideEvent(trigger, std::move(action), override));
    }
    // Gives the newest copy for this id, or null if there is none. The key is the id without the
    // "Core" prefix that the target's name carries. A clicked copy is gone from the cache after
    // the next frame, so step once before asking again.
    engine::UIButton* copyOf(const std::string& id) {
        auto it = layer->cacheButton.find(id);
        return it == layer->cacheButton.end() || it->second.empty()
                   ? nullptr
                   : it->second.back()->getComponent<engine::UIButton>();
    }
};
}  // namespace

TEST(Guide, NoStepOrAMissingTargetShowsNothing) {
    Guide g;
    g.raise("Nothing");
    EXPECT_EQ(g.layer->markDirty, 0);
    EXPECT_TRUE(g.layer->lastState.empty());
    // Two kinds of nothing: the unknown trigger above leaves `lastState` empty, while a known step
    // whose target is absent is remembered there, yet adds nothing to `markDirty` and darkens
    // nothing.
    g.step("Missing", "Absent", true);
    g.raise("Missing");
    EXPECT_EQ(g.layer->markDirty, 0) << "not counted";
    EXPECT_EQ(g.layer->lastState, "Missing");
    EXPECT_FALSE(g.layer->isDark());
}

TEST(Guide, ABlockingStepRunsOnceAndANonBlockingOneTwiceNeedingTwoPasses) {
    Guide g;
    g.target("A", true);
    g.target("B", true);
    g.step("Block", "A", true);
    g.step("Free", "B", false);
    g.raise("Block");
    // Ignored, because the first blocking step is still open: the count stays at 1, and a single
    // click is enough to end it.
    g.raise("Block");
    EXPECT_EQ(g.layer->markDirty, 1);
    EXPECT_TRUE(g.layer->isDark());
    EXPECT_TRUE(g.layer->hole->activeSelf());
    EXPECT_TRUE(g.layer->handGuide->activeSelf());
    EXPECT_EQ(g.layer->hole->transform().position(), g.layer->handGuide->transform().position());
    g.copyOf("A")->click();
    EXPECT_EQ(g.layer->markDirty, 0);
    EXPECT_FALSE(g.layer->isDark());
    // The click itself brings the count down and lifts the darkness; the copy is looked for a
    // frame later, once it has left the cache.
    g.world.step(Frame);
    EXPECT_EQ(g.copyOf("A"), nullptr);

    g.raise("Free");
    // A step that does not block is counted again on a second raise. The count goes 2, 1, 0 over
    // two clicks, and the hand stays up until it reaches 0.
    g.raise("Free");
    EXPECT_EQ(g.layer->markDirty, 2);
    EXPECT_FALSE(g.layer->isDark());
    g.copyOf("B")->click();
    EXPECT_EQ(g.layer->markDirty, 1);
    EXPECT_TRUE(g.layer->handGuide->activeSelf());
    // Lets the clicked copy go, so the next lookup finds the one still waiting.
    g.world.step(Frame);
    g.copyOf("B")->click();
    EXPECT_EQ(g.layer->markDirty, 0);
    EXPECT_FALSE(g.layer->handGuide->activeSelf());
    g.world.step(Frame);
    EXPECT_TRUE(g.layer->cacheButton.empty()) << "no stale copy is left to catch touches";
}

TEST(Guide, EmptyTextsCloseTheBoxAndStillSpotlightTheTarget) {
    Guide g;
    g.target("A", true);
    g.step("Step", "A", true, "");
    // Opened by force first, so that finding it closed proves the step closed it.
    g.layer->box->sceneObject().setActive(true);
    g.raise("Step");
    g.world.step(Frame, 30);
    EXPECT_FALSE(g.layer->box->sceneObject().activeSelf());
    EXPECT_TRUE(g.layer->hole->activeSelf());
    g.layer->containerGuide[0].title = LocalString("Hello");
    // Ends the step from code, without a click. It is needed because a blocking step that is still
    // open would swallow the second raise.
    g.layer->passGuide("A");
    g.raise("Step");
    g.world.step(Frame, 30);
    EXPECT_TRUE(g.layer->box->sceneObject().activeSelf());
    EXPECT_EQ(g.layer->title->text(), "Hello");
    EXPECT_EQ(g.layer->box->transform().localPosition(), (engine::Vector3{0, -74, 0}));
}

TEST(Guide, OverrideDecidesWhoseActionsTheClickRuns) {
    struct Case {
        bool withAction, override;
        int own, mine;
    };
    // The columns are: an action given, override set, expected runs of the button's own listener,
    // expected runs of the action. Override replaces the own click (0, 1); without it both run (1,
    // 1); override with no action falls back to the own click (1, 0), so the click still does
    // something.
    for (const Case c : {Case{true, true, 0, 1}, Case{true, false, 1, 1}, Case{false, true, 1, 0}}) {
        Guide g;
        int own = 0, mine = 0;
        g.target("A", true, &own);
        g.step("Step", "A", true);
        std::vector<int> order;
        g.raise("Step", c.withAction ? std::function<void()>([&] { ++mine; }) : nullptr, c.override);
        ASSERT_TRUE(g.copyOf("A"));
        g.copyOf("A")->click();
        EXPECT_EQ(own, c.own) << c.withAction << c.override;
        EXPECT_EQ(mine, c.mine) << c.withAction << c.override;
        EXPECT_EQ(g.layer->markDirty, 0);
    }
}

TEST(Guide, ATargetWithoutAButtonAndAStepWithoutATargetPassThroughTheBackground) {
    // Two ways to have nothing to copy: a target that has no button, and an empty id, for which no
    // target is made. In both the hand stays hidden and the background takes the click that ends
    // the step.
    for (const std::string id : {"Plain", ""}) {
        Guide g;
        if (!id.empty()) g.target(id, false);
        g.step("Step", id, false);
        int done = 0;
        g.raise("Step", [&] { ++done; });
        EXPECT_EQ(g.layer->markDirty, 1) << id;
        EXPECT_FALSE(g.layer->handGuide->activeSelf());
        engine::UIButton* bg = g.layer->background();
        ASSERT_TRUE(bg);
        // Tested through the hierarchy, so a background left active under an inactive parent does
        // not count as shown.
        EXPECT_TRUE(bg->sceneObject().activeInHierarchy());
        bg->click();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(g.layer->markDirty, 0);
        EXPECT_FALSE(bg->sceneObject().activeInHierarchy());
    }
}

TEST(Guide, ANewFeatureFliesToItsTargetClosesAtOneSecondAndItsIconGoesAtOneAndAHalf) {
    for (bool withTarget : {true, false}) {
        Guide g;
        auto& icon = engine::SceneObject::create("NewIcon");
        icon.addComponent<engine::UISprite>();
        // Inactive because it serves as the template; what flies is a clone of it under the layer.
        icon.setActive(false);
        engine::SceneObject* aim = withTarget ? &g.target("Feature", true) : nullptr;
        GuideInfo& step = g.step("New", withTarget ? "Feature" : "", false);
        step.newFeature = true;
        step.templateIcon = &icon;
        g.raise("New");
        EXPECT_EQ(g.layer->markDirty, 1);
        // Frames are a sixtieth of a second, and the running totals 57, 63, 87 and 93 probe just
        // before and just after the two deadlines, at 1 s and at 1.5 s.
        g.world.step(Frame, 57);  // 0.95 s
        EXPECT_EQ(g.layer->markDirty, 1);
        engine::SceneObject* flying = g.layer->transform().find("NewIcon(Clone)")
                                          ? &g.layer->transform().find("NewIcon(Clone)")->sceneObject()
                                          : nullptr;
        // If no child has the exact clone name, any child whose name contains the template's name
        // is taken instead.
        if (!flying)
            for (std::size_t i = 0; i < g.layer->transform().childCount(); ++i)
                if (g.layer->transform().child(i)->sceneObject().name().find("NewIcon") != std::string::npos)
                    flying = &g.layer->transform().child(i)->sceneObject();
        ASSERT_TRUE(flying);
        // The reference turns false once the object is destroyed, which the plain pointer could
        // not tell. `flying` itself must not be followed after that.
        engine::Ref<engine::SceneObject> alive(flying);
        g.world.step(Frame, 6);  // 1.05 s
        EXPECT_EQ(g.layer->markDirty, 0) << withTarget;
        // Checked between the two deadlines, when the flight is over but the icon still exists.
        // With a target it must sit on it within a small tolerance; without one it must be at the
        // layer's origin.
        if (aim)
            EXPECT_LT((flying->transform().position() - aim->transform().position()).magnitude(), 1e-3f);
        else
            EXPECT_EQ(flying->transform().localPosition(), (engine::Vector3{0, 0, 0})) << "played in place";
        g.world.step(Frame, 24);  // 1.45 s
        EXPECT_TRUE(alive);
        g.world.step(Frame, 6);  // 1.55 s
        EXPECT_FALSE(alive);
    }
}

TEST(Guide, TheFirstSkillStepDarkensTheLevelAndLightsTheBigLaser) {
    hud_testing::LevelHud hud;
    engine::Graphics& graphics = engine::Graphics::offscreen(hud.world.runtime(), 540, 960);
    hud.addBackdrop();  // so the darkness and its lit hole show against something
    // Held for the whole test: the skill infos store plain pointers, which do not keep the sprites
    // alive.
    auto laserIcon = engine::loadUiSprite("Atlases/Icons#SkillLaser");
    auto missileIcon = engine::loadUiSprite("Atlases/Icons#SkillMissile");
    SkillInfo laser;
    laser.iconGame = laserIcon.get();
    laser.itemID = "BigLaser";
    laser.currentLevel = 1;
    laser.isActive = true;
    SkillInfoInstance slot;
    slot.info = &laser;
    // A copy, so it is at level 1 and active like the laser; its id and icon are replaced next.
    SkillInfo missile = laser;
    missile.itemID = "SkillMissile";
    missile.iconGame = missileIcon.get();
    SkillInfoInstance other;
    other.info = &missile;
    // The laser comes second, so a guide that simply lit the first button would put its hole in
    // the wrong place.
    hud.skills->DataSource(std::vector<SkillInputData>{{&other, engine::Ref<Character>(hud.plane)},
                                                       {&slot, engine::Ref<Character>(hud.plane)}});
    hud.world.step(Frame);
    VxEventManager::TriggerEvent(MessageGamePlayEvent("LoadLevelComplete"));
    hud.world.step(Frame, 30);
    // The request is met by the step that follows. Both the screenshot and the pixels read below
    // come from the frame drawn there, so the 30 frames before it are needed for the darkness to
    // be in place.
    graphics.requestFrame();
    hud.world.step(Frame);
    const auto shots = std::filesystem::temp_directory_path() / "kestrova-guide-shots";
    std::filesystem::create_directories(shots);
    graphics.saveScreenshot(shots / "first_skill.png");

    EXPECT_TRUE(hud.guide->isDark());
    auto* laserButton = engine::SceneObject::find("CoreBigLaser");
    ASSERT_TRUE(laserButton);
    auto* root = engine::UIRoot::find(laserButton->transform());
    ASSERT_TRUE(root);
    // The lit hole: the screen under the laser button is brighter than the darkened corner.
    auto pixel = [&](engine::Vector3 offset) {
        // The offset is added in the root's local units, so the button goes from world to local
        // space, is shifted, and goes back to world and then to screen pixels. The result is the
        // sum of three channels, from 0 to 765.
        engine::Vector3 local = root->transform().inverseTransformPoint(laserButton->transform().position());
        engine::Vector2 p = root->worldToScreen(root->transform().transformPoint(local + offset));
        engine::Color32 c = graphics.readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        return c.r + c.g + c.b;
    };
    // Inside the hole but off the button the backdrop shows as it is; beside it, darkened.
    const int lit = pixel({0, 120, 0}), darkened = pixel({0, 420, 0});
    // Both samples lie straight above the button, 120 and 420 units away. The margin of 20 keeps a
    // tiny rounding difference from passing for light.
    EXPECT_GT(lit, darkened + 20) << lit << " vs " << darkened;
    EXPECT_TRUE(hud.guide->handGuide->activeSelf());
    EXPECT_LT((hud.guide->hole->transform().position() - laserButton->transform().position()).magnitude(),
              1e-3f);
}
