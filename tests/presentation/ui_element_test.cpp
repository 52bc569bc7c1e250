// UI elements: show and close with their transitions, UI-message triggers and locks, frame-rate requests,
// through real frames of the runtime with the real action runner.
#include "presentation/ui/ui_element.h"

#include <gtest/gtest.h>

#include "app/scene_manager.h"
#include "engine/render/graphics.h"
#include "engine/ui/panel.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/ui/ui_actions.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using VexaEngine::Tools::VxEventManager;

namespace {
constexpr float Frame = 1.0f / 60;
// The easing table's easeOutExpo ends at 1 - 2^-10 of the way: a slide of a window 1080 wide stops 1.05
// short.
constexpr float Short = 1080.0f / 1024 + 0.01f;

// A 1080 × 1920 screen, a UI root of 1920 virtual pixels, a scene manager and an element under the root.
struct Stage {
    engine::testing::World world;
    engine::Graphics& graphics = engine::Graphics::offscreen(world.runtime(), 540, 960);
    engine::UIRoot& root = world.add<engine::UIRoot>("UI Root");
    SceneManager& scenes = world.add<SceneManager>("SceneManager");
    UIElementManager& manager = world.add<UIElementManager>("UIElementManager");

    Stage() { root.scalingStyle = engine::UIRoot::Scaling::FixedHeight; }

    UIElement& element(const std::string& category, bool active = true) {
        auto& o = engine::SceneObject::create("Box", root.transform());
        o.addComponent<engine::UIPanel>();
        auto& e = o.addComponent<UIElement>();
        e.cateGory = category;
        if (!active) o.setActive(false);
        return e;
    }
    void frames(int n) { world.step(Frame, n); }
};

}  // namespace

TEST(UIElementShow, NoneOpensAndClosesWithinTheCall) {
    Stage s;
    auto& e = s.element("None", false);
    int completed = 0;
    e.onCompleteTweenShow.addListener([&] { ++completed; });
    e.show();
    EXPECT_TRUE(e.sceneObject().activeSelf());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(e.callFps, 0);
    e.close();
    EXPECT_FALSE(e.sceneObject().activeSelf());
}

TEST(UIElementShow, FrameRateRequestsAreReturnedAfterShowCloseAndACloseMidShow) {
    Stage s;
    auto& e = s.element("Fade", false);
    e.show();
    EXPECT_EQ(e.callFps, 1);
    EXPECT_EQ(s.scenes.countDirtyFps(), 1);
    s.frames(20);  // the fade (0.25 s) is over
    EXPECT_EQ(e.callFps, 0);
    EXPECT_EQ(s.scenes.countDirtyFps(), 0);

    e.close();
    s.frames(20);
    EXPECT_FALSE(e.sceneObject().activeSelf());
    EXPECT_EQ(s.scenes.countDirtyFps(), 0);

    e.show();
    s.frames(3);
    e.close();  // mid-show: the show never completes, the close's end disables the element
    EXPECT_EQ(e.callFps, 1);
    s.frames(20);
    EXPECT_FALSE(e.sceneObject().activeSelf());
    EXPECT_EQ(e.callFps, 0);
    EXPECT_EQ(s.scenes.countDirtyFps(), 0);
}

TEST(UIElementShow, FadeAndSlideTogetherCompleteOnceAtTheSlidesEnd) {
    Stage s;
    auto& e = s.element("Fade MoveFrom", false);
    int completed = 0;
    e.onCompleteTweenShow.addListener([&] { ++completed; });
    e.show();
    s.frames(30);  // 0.5 s: the fade is over, the slide is not
    EXPECT_EQ(completed, 0);
    s.frames(20);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(e.transform().localPosition().x, 0, Short);

    e.close();
    s.frames(30);
    EXPECT_TRUE(e.sceneObject().activeSelf());  // the fade's end no longer cuts the slide short
    EXPECT_GT(e.transform().localPosition().x, 500);
    s.frames(20);
    EXPECT_FALSE(e.sceneObject().activeSelf());
    EXPECT_EQ(completed, 1);
}

TEST(UIElementShow, ASlideWithoutARootPanelCrossesTheElementsOwnWindow) {
    Stage s;
    auto& e = s.element("MoveFrom Left", false);
    e.transform().setLocalPosition({10, 20, 0});
    e.show();
    // The root shows 1080 virtual pixels across; the slide starts one window to the left.
    EXPECT_NEAR(e.transform().localPosition().x, 10 - 1080, 0.5f);
    s.frames(1);
    float x1 = e.transform().localPosition().x;
    EXPECT_GT(x1, 10 - 1080);
    s.frames(50);
    EXPECT_NEAR(e.transform().localPosition().x, 10, Short);
    // The resting place is the first one, whatever moves the element later.
    e.transform().setLocalPosition({300, 20, 0});
    e.show();
    s.frames(50);
    EXPECT_NEAR(e.transform().localPosition().x, 10, Short);
}

TEST(UIElementTween, MoveIdsAndMalformedOnes) {
    Stage s;
    auto& e = s.element("None");
    e.transform().setLocalPosition({100, 0, 0});
    UITriggerBehavior entry;
    entry.trigger = "Go";
    entry.tweenID = "Move/H/-40";
    e.listeners.push_back(entry);
    e.OnVxEvent({"Go"});
    s.frames(15);  // 0.25 s
    EXPECT_NEAR(e.transform().localPosition().x, 60, 0.01f);

    for (const char* id : {"Move/H", "Move/X/5", "Move/H/abc", "Move/V/4/2", "Fade", "", "MoveH/3"})
        EXPECT_EQ(s.manager.getTween(id), nullptr) << id;
    EXPECT_NE(s.manager.getTween("Move/V/12"), nullptr);
    EXPECT_NE(s.manager.getTween("FadeIn"), nullptr);
}

TEST(UIElementTriggers, NamesLocksAndUnlocks) {
    Stage s;
    auto& e = s.element("None");
    e.transform().setLocalPosition({0, 0, 0});
    auto entry = [](std::string trigger, std::string tween, std::string lock) {
        UITriggerBehavior b;
        b.trigger = std::move(trigger);
        b.tweenID = std::move(tween);
        b.lockID = std::move(lock);
        return b;
    };
    e.listeners = {entry("Main|Upgrade", "", ""), entry("ChooseMap", "Move/H/10", "MapLock"),
                   entry("Main", "Move/V/10", "MapUnlock")};
    std::vector<int> hooks(3, 0);
    for (int i = 0; i < 3; ++i)
        e.listeners[static_cast<std::size_t>(i)].onTriggerEvent.addListener(
            [&hooks, i] { ++hooks[static_cast<std::size_t>(i)]; });

    auto send = [&](const char* m) {
        e.OnVxEvent({m});
        s.frames(20);
    };
    send("Main|Upgrade");  // the whole text is no name
    EXPECT_EQ(hooks, (std::vector<int>{0, 0, 0}));
    send("Upgrade");
    EXPECT_EQ(hooks, (std::vector<int>{1, 0, 0}));
    send("Main");  // an unlock with nothing to release fires its hook and plays nothing
    EXPECT_EQ(hooks, (std::vector<int>{2, 0, 1}));
    EXPECT_NEAR(e.transform().localPosition().y, 0, 0.01f);
    send("ChooseMap");  // plays and locks
    send("ChooseMap");  // locked: hook only
    EXPECT_EQ(hooks[1], 2);
    EXPECT_NEAR(e.transform().localPosition().x, 10, 0.01f);
    EXPECT_EQ(e.lockedBehavior, (std::vector<int>{1}));
    send("Main");  // releases the lock and plays its tween
    EXPECT_TRUE(e.lockedBehavior.empty());
    EXPECT_NEAR(e.transform().localPosition().y, 10, 0.01f);
    send("ChooseMap");  // plays again
    EXPECT_NEAR(e.transform().localPosition().x, 20, 0.01f);
}

TEST(UIElementTriggers, ListeningElementsHearWhileInactiveUntilDestroyed) {
    Stage s;
    auto& o = engine::SceneObject::create("Listener", s.root.transform());
    o.setActive(false);
    auto& e = o.addComponent<UIElement>();
    e.listenTriggerUI = true;
    UITriggerBehavior b;
    b.trigger = "Main";
    int heard = 0;
    e.listeners.push_back(b);
    e.listeners.back().onTriggerEvent.addListener([&] { ++heard; });
    o.setActive(true);  // created: registered for its whole life
    o.setActive(false);
    VxEventManager::TriggerEvent(UIMessEvent{"Main"});
    EXPECT_EQ(heard, 1);
    engine::Object::destroy(&o);
    s.frames(1);
    VxEventManager::TriggerEvent(UIMessEvent{"Main"});
    EXPECT_EQ(heard, 1);
}

TEST(UIElementShow, RelativeCountsAndToggles) {
    Stage s;
    auto& e = s.element("None", false);
    e.showRelative();
    e.hideRelative();
    e.hideRelative();
    EXPECT_FALSE(e.sceneObject().activeSelf());
    EXPECT_EQ(e.relative, -1);
    e.showRelative();
    EXPECT_TRUE(e.sceneObject().activeSelf());
    e.change();
    EXPECT_FALSE(e.sceneObject().activeSelf());
    e.change();
    EXPECT_TRUE(e.sceneObject().activeSelf());
}
