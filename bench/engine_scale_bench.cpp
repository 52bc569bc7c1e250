// The engine layer at combat scale: 5,000 bullets and 200 enemies as the engine's own scene objects, each
// with a sprite, a kinematic body at constant speed, a trigger collider and one updating component, over a
// field of 11 x 20 world units; bullets ignore bullets and enemies ignore enemies (about 2,400 touching
// pairs). Beside it: object activation, destruction, pool fill and teardown, pose reads, component lookups
// and drawing of 5,000 sprites of one atlas against raw SDL on the same surface.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/object_pooler.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"
#include "support/allocation_counter.h"

using namespace engine;

namespace {

constexpr int Bullets = 5000, Enemies = 200;
constexpr float FieldW = 11, FieldH = 20;
constexpr int BulletLayer = 8, EnemyLayer = 9;
constexpr float BulletRadius = 0.12f, EnemySize = 0.5f;

/// Keeps its object inside the field, coming back in on the other side.
struct Wrap : Component {
    void update() override {
        Vector3 p = transform().position();
        if (p.y > FieldH / 2) transform().setPosition({p.x, p.y - FieldH, p.z});
        if (p.y < -FieldH / 2) transform().setPosition({p.x, p.y + FieldH, p.z});
    }
};

struct Hits : Component {
    long hits = 0;
    void onTriggerEnter(Collider&) override { ++hits; }
};

std::shared_ptr<Texture> atlas() {
    static auto t = [] {
        auto tex = std::make_shared<Texture>(64, 64, "Atlas");
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                tex->setPixel(x, y,
                              {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 200, 255});
        return tex;
    }();
    return t;
}

std::shared_ptr<Sprite> bulletSprite() {
    static auto s = std::make_shared<Sprite>(atlas(), Rect{0, 0, 8, 8}, Vector2{0.5f, 0.5f}, 32.0f);
    return s;
}

/// The combat scene in a runtime of its own.
struct Combat {
    Runtime rt;
    std::vector<SceneObject*> objects;

    explicit Combat(bool enemies = true) {
        rt.scenes().create("Combat");
        Physics& physics = Physics::get();
        physics.setGravity({0, 0});
        physics.ignoreLayerCollision(BulletLayer, BulletLayer);
        physics.ignoreLayerCollision(EnemyLayer, EnemyLayer);
        Random::setSeed(3);
        auto sprite = bulletSprite();
        for (int i = 0; i < Bullets + (enemies ? Enemies : 0); ++i) {
            const bool bullet = i < Bullets;
            SceneObject& o = SceneObject::create(bullet ? "Bullet" : "Enemy");
            o.setLayer(bullet ? BulletLayer : EnemyLayer);
            o.transform().setPosition(
                {Random::range(-FieldW / 2, FieldW / 2), Random::range(-FieldH / 2, FieldH / 2), 0});
            o.addComponent<SpriteRenderer>().sprite = sprite;
            auto& rb = o.addComponent<Rigidbody2D>();
            rb.setBodyType(RigidbodyType2D::Kinematic);
            rb.setVelocity(bullet ? Vector2{0, 6} : Vector2{0, -0.5f});
            if (bullet) {
                auto& c = o.addComponent<CircleCollider2D>();
                c.setRadius(BulletRadius);
                c.setIsTrigger(true);
            } else {
                auto& c = o.addComponent<BoxCollider2D>();
                c.setSize({EnemySize, EnemySize});
                c.setIsTrigger(true);
                o.addComponent<Hits>();
            }
            o.addComponent<Wrap>();
            objects.push_back(&o);
        }
        rt.step(rt.fixedDeltaTime());  // starts, first contacts
    }
};

/// One frame of exactly one fixed step, nothing drawn.
void WholeFrame(benchmark::State& state) {
    Combat combat;
    for (int i = 0; i < 5; ++i) combat.rt.step(combat.rt.fixedDeltaTime());
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        combat.rt.step(combat.rt.fixedDeltaTime());
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["touching"] = static_cast<double>(Physics::get().touchingCount());
}
BENCHMARK(WholeFrame)->Unit(benchmark::kMicrosecond);

/// The same shapes as sensor fixtures in a bare Box2D world: bullets kinematic, enemies dynamic, so that it
/// makes the contacts. Seconds per step.
double bareBox2dStep(int steps) {
    b2World world(b2Vec2(0, 0));
    Random::setSeed(3);
    for (int i = 0; i < Bullets + Enemies; ++i) {
        const bool bullet = i < Bullets;
        b2BodyDef def;
        def.type = bullet ? b2_kinematicBody : b2_dynamicBody;
        def.position.Set(Random::range(-FieldW / 2, FieldW / 2), Random::range(-FieldH / 2, FieldH / 2));
        def.linearVelocity.Set(0, bullet ? 6.0f : -0.5f);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = BulletRadius;
        b2PolygonShape box;
        box.SetAsBox(EnemySize / 2, EnemySize / 2);
        b2FixtureDef fd;
        fd.shape = bullet ? static_cast<b2Shape*>(&circle) : static_cast<b2Shape*>(&box);
        fd.isSensor = true;
        fd.density = 1;
        fd.filter.categoryBits = bullet ? 1 : 2;
        fd.filter.maskBits = bullet ? 2 : 1;
        body->CreateFixture(&fd);
    }
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 50, 8, 3);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) world.Step(1.0f / 50, 8, 3);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
}

/// The physics step alone, with the bare Box2D world's step as the peer.
void PhysicsStep(benchmark::State& state) {
    const bool enemies = state.range(0) != 0;
    Combat combat(enemies);
    Physics& physics = Physics::get();
    physics.setAutoSimulation(false);
    for (int i = 0; i < 5; ++i) physics.step(combat.rt.fixedDeltaTime());
    double total = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        combat.rt.step(0);  // the frame's updates keep the objects in the field; only the step is timed
        auto start = std::chrono::steady_clock::now();
        physics.step(combat.rt.fixedDeltaTime());
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        total += took;
        ++steps;
    }
    const double ours = total / static_cast<double>(steps);
    state.counters["touching"] = static_cast<double>(physics.touchingCount());
    if (enemies) {
        const double peer = bareBox2dStep(20);
        state.counters["bareBox2d_ms"] = peer * 1e3;
        state.counters["peer/ours"] = peer / ours;
    }
}
BENCHMARK(PhysicsStep)->ArgName("enemies")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// A runtime with `live` objects, each running a routine that waits a frame at a time.
struct Busy {
    Runtime rt;
    struct Looper : Component {
        static Routine loop() {
            for (;;) co_await nextFrame();
        }
        void start() override { startRoutine(loop()); }
    };
    explicit Busy(int live) {
        rt.scenes().create("Busy");
        for (int i = 0; i < live; ++i)
            SceneObject::create("Live").addComponent<SpriteRenderer>().sprite = bulletSprite();
        for (int i = 0; i < live; ++i) SceneObject::create("Looper").addComponent<Looper>();
        rt.step(1.0f / 60);
    }
};

/// Deactivate and activate an object with 3 components and a child, among 5,000 live objects and 5,000
/// routines.
void ActivationPair(benchmark::State& state) {
    Busy busy(5000);
    SceneObject& o = SceneObject::create("Shot");
    o.addComponent<SpriteRenderer>().sprite = bulletSprite();
    o.addComponent<Busy::Looper>();
    o.addComponent<Wrap>();
    SceneObject::create("Trail", o.transform()).addComponent<SpriteRenderer>();
    busy.rt.step(1.0f / 60);
    for (auto _ : state) {
        o.setActive(false);
        o.setActive(true);
    }
    state.counters["routines"] = static_cast<double>(busy.rt.routineCount());
}
BENCHMARK(ActivationPair);

/// Destroy a root among 20,000: each iteration destroys 1,000 roots spread over the list (timed) and makes
/// as many again (not timed); the time is that of the 1,000 destroys.
void DestroyRoot(benchmark::State& state) {
    Runtime rt;
    Scene& scene = rt.scenes().create("Roots");
    std::vector<SceneObject*> roots;
    for (int i = 0; i < 20000; ++i) roots.push_back(&SceneObject::create("Root"));
    constexpr int Batch = 1000;
    std::size_t at = 0;
    std::vector<std::size_t> picked(Batch);
    for (auto _ : state) {
        for (auto& p : picked) p = at = (at + 7919) % roots.size();
        auto start = std::chrono::steady_clock::now();
        for (std::size_t p : picked) Object::destroyImmediate(roots[p]);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (std::size_t p : picked) roots[p] = &SceneObject::create("Root");
    }
    state.counters["roots"] = static_cast<double>(scene.rootCount());
}
BENCHMARK(DestroyRoot)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// A bullet template of 3 objects: sprite, body and trigger on the root, a sprite on each of two children.
std::unique_ptr<SceneObject> bulletTemplate() {
    auto t = std::make_unique<SceneObject>("Bullet");
    t->addComponent<SpriteRenderer>().sprite = bulletSprite();
    t->addComponent<Rigidbody2D>().setBodyType(RigidbodyType2D::Kinematic);
    t->addComponent<CircleCollider2D>().setIsTrigger(true);
    for (const char* name : {"Glow", "Trail"}) {
        SceneObject& c = SceneObject::create(name, t->transform());
        c.addComponent<SpriteRenderer>().sprite = bulletSprite();
    }
    return t;
}

/// Fill a pool with 5,000 copies of the template, then tear the 5,000 down; milliseconds each.
void PoolFillAndTeardown(benchmark::State& state) {
    double fill = 0, teardown = 0;
    for (auto _ : state) {
        Runtime rt;
        rt.scenes().create("Pool");
        auto t = bulletTemplate();
        auto& pooler = SceneObject::create("Gun").addComponent<SimpleObjectPooler>();
        pooler.SceneObjectToPool = t.get();
        pooler.PoolSize = 5000;
        auto a = std::chrono::steady_clock::now();
        pooler.FillObjectPool();
        auto b = std::chrono::steady_clock::now();
        SceneObject* parent = (*pooler._pooledSceneObjects)[0]->parentObject();
        Object::destroyImmediate(parent);
        auto c = std::chrono::steady_clock::now();
        fill += std::chrono::duration<double, std::milli>(b - a).count();
        teardown += std::chrono::duration<double, std::milli>(c - b).count();
        ObjectPooler::poolManager.clear();
    }
    state.counters["fill_ms"] = fill / static_cast<double>(state.iterations());
    state.counters["teardown_ms"] = teardown / static_cast<double>(state.iterations());
}
BENCHMARK(PoolFillAndTeardown)->Iterations(3)->Unit(benchmark::kMillisecond);

/// The world position of an object under `range(0)` parents, read once it is kept.
void WorldPosition(benchmark::State& state) {
    Runtime rt;
    rt.scenes().create("Pose");
    Transform* t = &SceneObject::create("Top").transform();
    t->setPosition({1, 2, 0});
    for (long i = 0; i < state.range(0); ++i) {
        t = &SceneObject::create("Child", *t).transform();
        t->setLocalPosition({1, 0, 0});
        t->setLocalEulerAngles({0, 0, 30});
    }
    for (auto _ : state) benchmark::DoNotOptimize(t->position());
}
BENCHMARK(WorldPosition)->ArgName("parents")->Arg(0)->Arg(1)->Arg(3);

struct C1 : Component {};
struct C2 : Component {};
struct C3 : Component {};
struct C4 : Component {};
struct C5 : Component {};
struct Absent : Component {};

/// `getComponent` of the fifth of five components, and of one the object does not have.
void GetComponent(benchmark::State& state) {
    Runtime rt;
    rt.scenes().create("Lookup");
    SceneObject& o = SceneObject::create("Five");
    o.addComponent<C1>(), o.addComponent<C2>(), o.addComponent<C3>(), o.addComponent<C4>(),
        o.addComponent<C5>();
    const bool absent = state.range(0) != 0;
    for (auto _ : state) {
        if (absent)
            benchmark::DoNotOptimize(o.getComponent<Absent>());
        else
            benchmark::DoNotOptimize(o.getComponent<C5>());
    }
}
BENCHMARK(GetComponent)->ArgName("absent")->Arg(0)->Arg(1);

/// 5,000 sprites of one atlas drawn into the 540 x 960 off-screen surface after its clear; `range(0)`: all
/// off the camera.
void DrawSprites(benchmark::State& state) {
    const bool offCamera = state.range(0) != 0;
    Runtime rt;
    rt.scenes().create("Draw");
    Graphics& g = Graphics::offscreen(rt, 540, 960);
    auto& cam = SceneObject::create("Camera").addComponent<Camera>();
    cam.transform().setPosition({0, 0, -10});
    cam.orthographicSize = FieldH / 2;
    // Off the camera, the pass is measured without the screen's clear (a fixed cost of SDL's fill).
    if (offCamera) cam.clearFlags = CameraClearFlags::Nothing;
    Random::setSeed(5);
    auto sprite = bulletSprite();
    for (int i = 0; i < Bullets; ++i) {
        SceneObject& o = SceneObject::create("Sprite");
        o.transform().setPosition({Random::range(-FieldW / 2, FieldW / 2) + (offCamera ? 100.0f : 0.0f),
                                   Random::range(-FieldH / 2, FieldH / 2), 0});
        o.addComponent<SpriteRenderer>().sprite = sprite;
    }
    for (int i = 0; i < 3; ++i) g.render();
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        g.render();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["drawCalls"] = g.drawCalls();
}
BENCHMARK(DrawSprites)->ArgName("offCamera")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The peer: the same 5,000 quads in one SDL_RenderGeometry call on a surface of the same size.
void RawSdlSprites(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Surface* s = atlas()->surface();
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Random::setSeed(5);
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    const float ppu = 960.0f / FieldH, half = 8 / 32.0f * ppu / 2;
    for (int i = 0; i < Bullets; ++i) {
        float x = (Random::range(-FieldW / 2, FieldW / 2)) * ppu + 270,
              y = 480 - Random::range(-FieldH / 2, FieldH / 2) * ppu;
        const int b = static_cast<int>(v.size());
        const float u1 = 8.0f / 64;
        v.push_back({{x - half, y + half}, {255, 255, 255, 255}, {0, u1}});
        v.push_back({{x - half, y - half}, {255, 255, 255, 255}, {0, 0}});
        v.push_back({{x + half, y - half}, {255, 255, 255, 255}, {u1, 0}});
        v.push_back({{x + half, y + half}, {255, 255, 255, 255}, {u1, u1}});
        for (int k : {0, 1, 2, 2, 3, 0}) idx.push_back(b + k);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, nullptr);
        SDL_RenderGeometry(renderer, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(RawSdlSprites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
