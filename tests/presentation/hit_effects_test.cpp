/*
 * Steps small render effects through a world and checks what they leave on renderers, particles
 * and sprites. Each test builds its own World, and the particle tests keep their object inactive
 * until its components are set up, so that enabling it sees the finished set-up. Time moves on
 * through step, mostly in frames of 1/60 s, so delays and timers are checked by counting frames:
 * 0.1 s is six of them.
 */
#include "presentation/render/hit_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/scene_manager.h"
#include "engine/render/renderer.h"
#include "support/world.h"

using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

// A renderer without a property block counts as phase 0, the same as one whose flash has ended.
float phaseOf(const engine::MeshRenderer& r) {
    return r.propertyBlock() ? r.propertyBlock()->getFloat("_FillPhase") : 0.0f;
}
}  // namespace

TEST(FillColor, EachFlashEndsOnItsOwnAndDeactivationStopsThem) {
    engine::testing::World world;
    auto& o = SceneObject::create("Model");
    auto& mesh = o.addComponent<engine::MeshRenderer>();
    mesh.mesh = engine::Mesh::quad({1, 1});
    auto& fill = o.addComponent<FillColor>();
    fill.colorFill = engine::Color::red();
    fill.flash(0.1f);
    EXPECT_FLOAT_EQ(phaseOf(mesh), 0.5f);
    EXPECT_EQ(mesh.propertyBlock()->getColor("_FillColor"), engine::Color::red());
    world.step(Frame, 3);
    // The first flash began at frame 0 and this one begins at frame 3, so they are due at frames 6
    // and 9. The first to end clears the tint for both, yet the second stays counted until its own
    // time is up.
    fill.flash(0.1f);
    world.step(Frame, 2);
    EXPECT_FLOAT_EQ(phaseOf(mesh), 0.5f);
    world.step(Frame);  // 0.1 s after the first
    EXPECT_FLOAT_EQ(phaseOf(mesh), 0);
    EXPECT_EQ(fill.flashesRunning(), 1u);  // the second still runs
    world.step(Frame, 3);
    EXPECT_FLOAT_EQ(phaseOf(mesh), 0);
    EXPECT_EQ(fill.flashesRunning(), 0u);
    // The tint lives in the renderer's property block. Had it been written to the shared material,
    // it would colour every other renderer using that material.
    EXPECT_FALSE(mesh.sharedMaterial()->hasProperty("_FillPhase"));

    // Hit twice in one frame: one timer; a colour changed in between is taken.
    fill.flash(0.1f);
    fill.colorFill = engine::Color::blue();
    fill.flash(0.1f);
    EXPECT_EQ(fill.flashesRunning(), 1u);
    EXPECT_EQ(mesh.propertyBlock()->getColor("_FillColor"), engine::Color::blue());
    world.step(Frame, 6);
    EXPECT_FLOAT_EQ(phaseOf(mesh), 0);

    // One second is far from over and no frame is stepped before the checks, so it must be the
    // switching off and on that clears the phase and the running flash.
    fill.flash(1);
    o.setActive(false);
    o.setActive(true);  // a pooled ship comes back untinted
    EXPECT_FLOAT_EQ(phaseOf(mesh), 0);
    EXPECT_EQ(fill.flashesRunning(), 0u);
}

TEST(ParticleHomissile, PullsParticlesToTheTargetAndEndsThoseThatArrive) {
    engine::testing::World world;
    auto& target = SceneObject::create("Coin Slot");
    target.transform().setPosition({1, 0, 0});
    auto& o = SceneObject::create("Claim");
    o.setActive(false);
    auto& ps = o.addComponent<engine::ParticleSystem>();
    // With no start speed and no emission, the three particles placed by hand are the only ones,
    // and any velocity they gain comes from the homing.
    ps.main.startSpeed = 0;
    ps.main.startLifetime = 10;
    ps.main.maxParticles = 3;
    ps.main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps.emission.rateOverTime = 0;
    auto& homing = o.addComponent<ParticleHomissile>();
    homing.Target = &target;
    homing.Force = 2;
    // A delay of 0.05 s is three frames of 1/60 s: the first check, after one frame, is still
    // inside it, and the second, after four, is past it.
    homing.delay = 0.05f;
    o.setActive(true);
    std::vector<engine::Particle> set(3);
    set[0].position = {0, 0, 0};           // far: pulled
    set[1].position = {0.95f, 0.05f, 40};  // 0.05 off in x and y, far in z: arrives
    set[2].position = {1, 0, 0};           // on the target: no direction, no NaN
    // A lifetime of 10 s rules out old age within four frames, so a particle that is gone was
    // ended by arriving.
    for (auto& p : set) p.remainingLifetime = p.startLifetime = 10;
    ps.setParticles(set, 3);
    world.step(Frame);
    EXPECT_FALSE(homing.IsRunning());  // waits for its delay
    world.step(Frame, 3);
    ASSERT_TRUE(homing.IsRunning());
    std::vector<engine::Particle> live(3);
    const int n = ps.getParticles(live);
    ASSERT_EQ(n, 1);  // the two at the target ended
    // The target lies along +x from the remaining particle, so a Force of 2 shows up as an x speed
    // of about 2.
    EXPECT_GT(live[0].velocity.x, 1.9f);
    EXPECT_FALSE(std::isnan(live[0].velocity.x));
}

TEST(ParticleSystemAutoDestroy, EndsOnceByTimerOrWhenTheParticlesAreGone) {
    struct Case {
        const char* what;
        float after;
        bool particles;
        int framesToEnd;
    };
    // In the first case the timer and the lack of particles both call for the end in the same
    // frame, and it must still fire once. In the second, particles living 0.5 s last 30 frames and
    // the end follows a frame later. In the third, 0.25 s is 15 frames, well before the particles
    // die.
    for (const Case c : {Case{"timer of 0 with nothing alive: once", 0, false, 1},
                         Case{"no timer, particles die", -1, true, 31}, Case{"timer", 0.25f, true, 15}}) {
        SCOPED_TRACE(c.what);
        engine::testing::World world;
        auto& o = SceneObject::create("Burst");
        o.setActive(false);
        auto& ps = o.addComponent<engine::ParticleSystem>();
        ps.main.loop = false;
        ps.main.duration = 0.01f;
        ps.main.startLifetime = 0.5f;
        ps.emission.rateOverTime = 0;
        if (c.particles) ps.emission.bursts = {{0, 3}};
        auto& end = o.addComponent<ParticleSystemAutoDestroy>();
        end.forceDestroyAfter = c.after;
        int started = 0, ended = 0;
        // The listeners are added while the object is inactive, because onStart fires during
        // activation and would otherwise be missed.
        end.onStart.addListener([&] { ++started; });
        end.onDestroy.addListener([&] { ++ended; });
        o.setActive(true);
        EXPECT_EQ(started, 1);
        // The effect ends by deactivating its own object, which is what the loop waits for. The
        // cap of 100 frames keeps a missed end from hanging the test.
        int frames = 0;
        while (o.activeSelf() && frames < 100) world.step(Frame), ++frames;
        EXPECT_EQ(ended, 1);
        EXPECT_NEAR(frames, c.framesToEnd, 1);
    }
}

TEST(GlowBehavior, HoldsItsRequestsWhileEnabled) {
    engine::testing::World world;
    auto& scenes = world.add<VexaEngine::Space::SceneManager>("Scenes");
    auto& glow = world.add<GlowBehavior>("Glow");
    // The component is enabled as soon as it is added. It is switched off so that the baseline
    // holds none of its requests and the new count is in place when it is enabled again.
    glow.setEnabled(false);
    const int before = scenes.dirtyBloom;
    glow.countMarkDirty = 2;
    glow.setEnabled(true);
    EXPECT_EQ(scenes.dirtyBloom, before + 2);
    glow.setEnabled(false);
    EXPECT_EQ(scenes.dirtyBloom, before);
    EXPECT_EQ(glow.currentBloom, 0);
}

TEST(AlphaParrent, SetsOnlyTheAlphaOfEverySpriteBelow) {
    engine::testing::World world;
    auto& root = SceneObject::create("Root");
    auto& a = root.addComponent<engine::SpriteRenderer>();
    a.color = {0.2f, 0.4f, 0.6f, 1};
    auto& b = SceneObject::create("Child", root.transform()).addComponent<engine::SpriteRenderer>();
    b.color = {1, 0, 0, 1};
    auto& parent = root.addComponent<AlphaParrent>();
    parent.A(0.5f);
    // The root's own sprite is included as well as the child's, and red, green and blue keep their
    // values on both.
    EXPECT_EQ(a.color, (engine::Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_EQ(b.color, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(parent.A(), 0.5f);
}

TEST(UiClipingParticle, WritesThePanelsRectangleInWorldUnits) {
    engine::testing::World world;
    auto& ui = SceneObject::create("UI Root");
    ui.addComponent<engine::UIRoot>();
    ui.transform().setLocalScale({0.01f, 0.01f, 1});
    auto& panelObject = SceneObject::create("Panel", ui.transform());
    panelObject.transform().setLocalPosition({100, 0, 0});
    auto& panel = panelObject.addComponent<engine::UIPanel>();
    auto& sparks = SceneObject::create("Sparks");
    sparks.addComponent<engine::ParticleSystem>();
    auto& renderer = sparks.addComponent<engine::ParticleSystemRenderer>();
    auto& clip = sparks.addComponent<UiClipingParticle>();
    clip.target = &panel;
    clip.system = {&renderer};
    clip.SetClipping(3, {10, 0, 50, 20}, {4, 4}, 45);
    const engine::Vector4 r = renderer.material().getVector("_ClipRanges");
    // The UI scale of 0.01 turns the panel's x of 100 into 1, and the clip's offset of 10 adds
    // 0.1. The last two numbers given to SetClipping are already half sizes, so 50 and 20 become
    // 0.5 and 0.2.
    EXPECT_NEAR(r.x, 1.1f, 1e-5f);
    EXPECT_NEAR(r.y, 0, 1e-5f);
    EXPECT_NEAR(r.z, 0.5f, 1e-5f);
    EXPECT_NEAR(r.w, 0.2f, 1e-5f);
    EXPECT_EQ(UiClipingParticle::shaderIds().front(), "_ClipRanges");

    // Every frame it copies the panel's own clip.
    panel.clipping = engine::UIPanel::Clipping::SoftClip;
    // Here the last two numbers are full sizes: 200 by 100 is halved to 100 by 50 and scaled to 1
    // by 0.5. The centre at y 50 becomes 0.5.
    panel.baseClipRegion = {0, 50, 200, 100};
    world.step(Frame);
    const engine::Vector4 c = renderer.material().getVector("_ClipRanges");
    EXPECT_NEAR(c.x, 1, 1e-5f);
    EXPECT_NEAR(c.y, 0.5f, 1e-5f);
    EXPECT_NEAR(c.z, 1, 1e-5f);
    EXPECT_NEAR(c.w, 0.5f, 1e-5f);
}
