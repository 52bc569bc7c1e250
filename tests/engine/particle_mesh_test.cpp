/*
 * Checks particle systems through their counts and particle data, and checks mesh, particle and
 * lightning rendering by reading pixels back from an offscreen target. The drawing tests share one
 * camera setup in which a world unit is 100 pixels, so expected pixels can be worked out from
 * world positions. The Graphics target is made before the camera and the drawn objects, and a
 * frame has to be stepped before a change shows in readPixel. Particle tests start from a system
 * that emits nothing by itself and switch on just what they examine.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/lightning_bolt.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/property_block.h"
#include "support/world.h"

using namespace engine;

namespace {
constexpr float Frame = 1.0f / 60;
constexpr Color32 Red{255, 0, 0, 255}, Black{0, 0, 0, 255};

// 200 × 200 pixels showing -1..1 on both axes.
Camera& addCamera() {
    auto& o = SceneObject::create("Main Camera");
    o.transform().setPosition({0, 0, -10});
    auto& cam = o.addComponent<Camera>();
    // Half the height of the view, so world x lands on pixel 100 + 100x: 0.4 is pixel 140. The
    // checks for Black further down rely on the black background set next.
    cam.orthographicSize = 1;
    cam.backgroundColor = Color::black();
    return cam;
}

// Takes away the starting speed and the steady emission, so a particle appears when the test asks
// for it and stays where it was born. Tests that need motion or a rate set them afterwards.
ParticleSystem& addSystem(SceneObject& o) {
    auto& ps = o.addComponent<ParticleSystem>();
    ps.main.startSpeed = 0;
    ps.emission.rateOverTime = 0;
    return ps;
}

// Collects the objects its particles hit, as plain pointers it does not own. The method overrides
// nothing; it is reached by its registered name.
struct Hits : Component {
    std::vector<SceneObject*> seen;
    void OnParticleCollision(SceneObject* other) { seen.push_back(other); }
};
// A namespace-level initialiser, so the registration is done once for the program and the tests
// need not ask for it.
const bool registered = [] {
    reflect::define<Hits>("engine::test::ParticleHits")
        .method("OnParticleCollision", &Hits::OnParticleCollision);
    return true;
}();
}  // namespace

TEST(ParticleSystem, EmitsByRateAndBurstsUpToItsMaximum) {
    engine::testing::World world;
    auto& o = SceneObject::create("Sparks");
    // Kept inactive while it is being set up, so that playback begins with the complete settings,
    // including the burst at time 0.
    o.setActive(false);
    ParticleSystem& ps = addSystem(o);
    ps.main.duration = 1;
    ps.main.loop = false;
    ps.main.startLifetime = 10;
    ps.main.maxParticles = 30;
    ps.emission.rateOverTime = 12;
    ps.emission.bursts = {{0, 5}, {0.5f, 40}};
    o.setActive(true);
    world.step(0.25f);
    // The burst at time 0 gives 5, and a rate of 12 over a quarter second gives 3.
    EXPECT_EQ(ps.particleCount(), 5 + 3);
    world.step(0.25f, 2);
    // After 0.75 seconds the rate alone would have given 9, and the bursts 5 + 40; the total of 54
    // is cut to maxParticles.
    EXPECT_EQ(ps.particleCount(), 30);  // the second burst fills it to the top
    world.step(0.25f, 2);
    // At 1.25 seconds the one-second run is over and does not loop, but a lifetime of 10 keeps the
    // particles. Playing and being alive are therefore separate answers.
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());  // its particles still live
    ps.clear();
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, AliveWithChildrenReadsTheWholeTreeAndParticlesDieWithTheirLifetime) {
    engine::testing::World world;
    auto& root = SceneObject::create("Effect");
    ParticleSystem& parent = addSystem(root);
    parent.main.loop = false;
    parent.main.duration = 0.1f;
    auto& child = SceneObject::create("Smoke", root.transform());
    ParticleSystem& smoke = addSystem(child);
    smoke.main.loop = false;
    smoke.main.duration = 0.1f;
    smoke.main.startLifetime = 0.5f;
    smoke.emit(1);
    // Both systems run for 0.1 seconds and are finished by now. The particle, aged 0.2 of its 0.5
    // seconds, is what keeps the tree alive when children are counted.
    world.step(0.2f);
    EXPECT_FALSE(parent.isAlive(false));
    EXPECT_TRUE(parent.isAlive(true));
    // 0.6 seconds in all, past the particle's lifetime.
    world.step(0.2f, 2);
    EXPECT_FALSE(parent.isAlive(true));
}

TEST(ParticleSystem, LiveParticlesReadAndWrittenBackInTheirSpace) {
    engine::testing::World world;
    auto& o = SceneObject::create("Sparks");
    o.transform().setPosition({2, 0, 0});
    ParticleSystem& ps = addSystem(o);
    ps.main.startLifetime = 5;
    for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
        ps.main.simulationSpace = space;
        // Drops the particle of the previous round, so the count of 1 holds for both spaces.
        ps.clear();
        ps.emit(1);
        // Larger than needed on purpose: the returned count, not the buffer's size, tells how many
        // entries are live.
        std::vector<Particle> buffer(4);
        ASSERT_EQ(ps.getParticles(buffer), 1);
        // In local space a new particle sits at the system's origin; in world space it carries the
        // object's own (2, 0, 0).
        const Vector3 expected = space == ParticleSystemSimulationSpace::Local ? Vector3{} : Vector3{2, 0, 0};
        EXPECT_EQ(buffer[0].position, expected);
        buffer[0].velocity = {1, 0, 0};
        ps.setParticles(buffer, 1);
        world.step(0.25f, 2);
        ASSERT_EQ(ps.getParticles(buffer), 1);
        // Half a second at one unit per second from x = 2. toWorld brings both spaces to the same
        // number.
        EXPECT_NEAR(ps.toWorld(buffer[0].position).x, 2.5f, 1e-4f);
    }
}

TEST(ParticleSystem, CollisionsWhenAskedEndTheParticleAndTellTheObject) {
    engine::testing::World world;
    auto& wall = SceneObject::create("Wall");
    wall.transform().setPosition({0, 1, 0});
    wall.addComponent<BoxCollider2D>();
    auto& o = SceneObject::create("Sparks");
    ParticleSystem& ps = addSystem(o);
    auto& hits = o.addComponent<Hits>();
    ps.main.startLifetime = 5;
    ps.main.startSpeed = 4;
    ps.shape.arc = 0;  // straight up
    ps.emit(1);
    // Ten frames at speed 4 carry the particle about 0.67 units up, far enough to meet the wall's
    // box around y = 1.
    world.step(Frame, 10);
    EXPECT_EQ(ps.particleCount(), 1);  // no collisions unless asked
    ps.clear();
    ps.collision.enabled = true;
    ps.emit(1);
    world.step(Frame, 10);
    EXPECT_EQ(ps.particleCount(), 0);
    // One entry, not one per frame: the first hit ends the particle.
    EXPECT_EQ(hits.seen, std::vector<SceneObject*>{&wall});
}

TEST(MeshRenderer, DrawsItsMeshAndFillsTowardTheColourThroughItsBlockOnly) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto& o = SceneObject::create("Ship");
    auto& r = o.addComponent<MeshRenderer>();
    // Half a unit wide, so it reaches 0.25 from the centre, to pixel 125; pixel 140 shows the
    // background.
    r.mesh = Mesh::quad({0.5f, 0.5f});
    auto texture = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->setPixel(x, y, Red);
    r.texture = texture;
    world.step(Frame);
    EXPECT_EQ(g.readPixel(100, 100), Red);
    EXPECT_EQ(g.readPixel(140, 100), Black);

    MaterialPropertyBlock block;
    // Halfway from red to white leaves red at 255 and lifts green and blue from 0 to about 128.
    // The tolerances below allow for rounding.
    block.setFloat("_FillPhase", 0.5f);
    block.setColor("_FillColor", Color::white());
    r.setPropertyBlock(block);
    world.step(Frame);
    const Color32 filled = g.readPixel(100, 100);
    EXPECT_NEAR(filled.r, 255, 1);
    EXPECT_NEAR(filled.g, 128, 2);
    EXPECT_NEAR(filled.b, 128, 2);
    EXPECT_EQ(g.readPixel(140, 100), Black);  // the fill keeps the picture's shape
    // The values live in the block: the shared material does not gain the property, and the
    // renderer has not been given a material of its own.
    EXPECT_FALSE(r.sharedMaterial()->hasProperty("_FillPhase"));
    EXPECT_FALSE(r.hasOwnMaterial());

    // With a phase of 0 nothing of the fill colour is mixed in, so the picture is plain red again.
    block.setFloat("_FillPhase", 0);
    r.setPropertyBlock(block);
    world.step(Frame);
    EXPECT_EQ(g.readPixel(100, 100), Red);
}

TEST(ParticleSystemRenderer, DrawsParticlesClippedToTheirClipRange) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto& o = SceneObject::create("Sparks");
    ParticleSystem& ps = addSystem(o);
    ps.main.startLifetime = 5;
    ps.main.startSize = 1;  // 100 pixels square at the centre
    ps.main.startColor = Color::red();
    auto& r = o.addComponent<ParticleSystemRenderer>();
    ps.emit(1);
    world.step(Frame);
    EXPECT_EQ(g.readPixel(100, 100), Red);
    // Pixel 140 is 0.4 from the centre, inside the particle's half size of 0.5. This proves it is
    // drawn there before the clip is set.
    EXPECT_EQ(g.readPixel(140, 100), Red);
    // Pixel 140 at x = 0.4 lies beyond the 0.2 given here, while the centre stays within the
    // range.
    r.material().setVector("_ClipRanges", {0, 0, 0.2f, 0.2f});
    world.step(Frame);
    EXPECT_EQ(g.readPixel(100, 100), Red);
    EXPECT_EQ(g.readPixel(140, 100), Black);  // outside the clip
}

TEST(LightningBolt, DrawsBetweenItsTwoObjectsWhileBothAreActive) {
    engine::testing::World world;
    auto& g = Graphics::offscreen(world.runtime(), 200, 200);
    addCamera();
    auto& from = SceneObject::create("From");
    from.transform().setPosition({-0.8f, 0, 0});
    auto& to = SceneObject::create("To");
    to.transform().setPosition({0.8f, 0, 0});
    auto& bolt = SceneObject::create("Bolt").addComponent<LightningBolt>();
    bolt.startObject = &from;
    bolt.endObject = &to;
    bolt.chaos = 0;  // straight, so the test knows where it runs
    bolt.width = 0.1f;
    bolt.color = Color::red();
    world.step(Frame);
    EXPECT_TRUE(bolt.connected());
    // The ends at -0.8 and 0.8 are pixels 20 and 180, so 100 and 30 both lie on the line. Pixel
    // 130 upwards is 0.3 units off it, well outside a width of 0.1.
    EXPECT_EQ(g.readPixel(100, 100), Red);
    EXPECT_EQ(g.readPixel(30, 100), Red);
    EXPECT_EQ(g.readPixel(100, 130), Black);
    // One inactive end is enough to break the connection, though the bolt's own object stays
    // active. The next frame draws nothing in its place.
    to.setActive(false);
    world.step(Frame);
    EXPECT_FALSE(bolt.connected());
    EXPECT_EQ(g.readPixel(100, 100), Black);
}
