/*
 * Renders a bolt to an offscreen target and reads the red channel of the centre pixel, which the
 * bolt covers while it is lit. One test drives a manual bolt through trigger, fade and completion;
 * the other lets a bolt strike by itself and then disturbs its end objects. Time moves through
 * world.step, so brightness is compared after a known number of frames.
 */
#include "engine/render/lightning_bolt.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "support/world.h"

using namespace engine;

namespace {
constexpr float Frame = 1.0f / 60;

// Members are built in declaration order: world has to come first because Graphics::offscreen
// takes its runtime, and it is destroyed last.
struct BoltScene {
    engine::testing::World world;
    Graphics& graphics = Graphics::offscreen(world.runtime(), 200, 200);
    SceneObject& from = SceneObject::create("From");
    SceneObject& to = SceneObject::create("To");
    LightningBolt& bolt = SceneObject::create("Bolt").addComponent<LightningBolt>();

    // 200 × 200 pixels showing -1..1 on both axes; the bolt runs straight across the middle.
    BoltScene() {
        auto& o = SceneObject::create("Main Camera");
        o.transform().setPosition({0, 0, -10});
        auto& cam = o.addComponent<Camera>();
        cam.orthographicSize = 1;
        cam.backgroundColor = Color::black();
        from.transform().setPosition({-0.8f, 0, 0});
        to.transform().setPosition({0.8f, 0, 0});
        bolt.chaos = 0;
        bolt.width = 0.1f;
        bolt.color = Color::red();
    }
    // One world unit is 100 pixels, so ends at x = -0.8 and 0.8 land near pixels 20 and 180, with
    // the sampled pixel midway between them.
    int red() { return graphics.readPixel(100, 100).r; }
};
}  // namespace

TEST(LightningBolt, AManualBoltShowsOnlyForItsStrikeFadesAndCallsBackOnce) {
    BoltScene s;
    s.bolt.manualMode = true;
    s.bolt.preload(4);
    auto& tracker = SceneObject::create("Tracker").addComponent<LightningBoltTracker>();
    tracker.track(&s.bolt, &s.from, &s.to);
    EXPECT_EQ(s.bolt.startObject.get(), &s.from);
    s.world.step(Frame);
    EXPECT_EQ(s.red(), 0) << "manual: dark until triggered";

    int completions = 0;
    s.bolt.onComplete = [&] { ++completions; };
    s.bolt.trigger(0.2f);
    s.world.step(Frame);
    const int early = s.red();
    EXPECT_GT(early, 200);
    // This makes nine frames since the trigger, 0.15 s of the 0.2 s strike; the four steps further
    // down make 13, about 0.217 s, just past its end.
    s.world.step(Frame, 8);
    EXPECT_GT(s.red(), 0);
    EXPECT_LT(s.red(), early) << "fades over its time";
    EXPECT_EQ(completions, 0);
    s.world.step(Frame, 4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(s.red(), 0);
    s.world.step(Frame, 10);
    EXPECT_EQ(completions, 1);

    s.bolt.trigger();  // the bolt's own duration, no call back
    s.world.step(Frame);
    EXPECT_GT(s.red(), 0);
    s.world.step(Frame, 15);
    EXPECT_EQ(s.red(), 0);
    // The test never clears onComplete, so a count still at 1 shows that the second strike did not
    // call it again.
    EXPECT_EQ(completions, 1);
}

TEST(LightningBolt, ABoltLeftToItselfStrikesWhileConnectedAndTheTrackerKeepsItsEnds) {
    BoltScene s;
    auto& other = SceneObject::create("Other");
    other.transform().setPosition({0.8f, 0.5f, 0});
    auto& tracker = SceneObject::create("Tracker").addComponent<LightningBoltTracker>();
    tracker.track(&s.bolt, &s.from, &s.to);
    for (int i = 0; i < 30; ++i) {
        s.world.step(Frame);
        ASSERT_GT(s.red(), 100) << "frame " << i;  // never dark between its own strikes
    }
    s.bolt.endObject = &other;  // pointed away: the tracker brings it back after the frame's updates
    s.world.step(Frame);
    EXPECT_EQ(s.bolt.endObject.get(), &s.to);
    // One inactive end is enough to darken the bolt, although the other end is still active.
    s.to.setActive(false);
    s.world.step(Frame);
    EXPECT_EQ(s.red(), 0);
}
