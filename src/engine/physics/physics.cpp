/*
 * Gives access to the current physics world and answers point and ray queries against its tree.
 * The get method creates the world on first use, hands its ownership to the runtime and hooks the
 * fixed step into the frame, while find only returns what exists. Single queries share Caster,
 * which the tree calls back for candidate pieces; it filters by layer, runs the exact shape test
 * and records hits. Parallel rays instead gather candidates once and test each ray against that
 * list. Each query calls syncTree before it reads the tree.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"

namespace engine {

Physics* Physics::current_ = nullptr;

Physics::Physics() : world_(std::make_unique<World>()) {
    // Set here, so that the next call of get returns early and the module and hook are added only
    // once.
    current_ = this;
}

Physics::~Physics() {
    world_.reset();
    // If another instance has taken over current_, its pointer must stay.
    if (current_ == this) current_ = nullptr;
}

Physics& Physics::get() {
    if (current_) return *current_;
    Runtime* rt = Runtime::instance();
    if (!rt) throw std::logic_error("Physics needs a running runtime");
    // The world is one of the runtime's modules, so it goes when the runtime goes. The hook holds plain
    // pointers only: the runtime copies a hook each time it runs it, and this way that copy allocates
    // nothing.
    struct Holder : RuntimeModule {
        std::unique_ptr<Physics> physics;
    };
    auto holder = std::make_unique<Holder>();
    holder->physics.reset(new Physics());
    // The raw pointer stays valid when the holder is moved, since the Physics object itself stays
    // in place on the heap. The hook below relies on this.
    Physics* physics = holder->physics.get();
    rt->installModule(std::move(holder));
    rt->addHook(FramePhase::Physics, [physics, rt] {
        // The flag is read on each run, so switching autoSimulation_ takes effect without touching
        // the hook.
        if (physics->autoSimulation_) physics->step(rt->fixedDeltaTime());
    });
    return *physics;
}

Physics* Physics::find() {
    return current_;
}

Vector2 Physics::gravity() const {
    b2Vec2 g = world_->world.GetGravity();
    return {g.x, g.y};
}

void Physics::setGravity(Vector2 gravity) {
    world_->world.SetGravity({gravity.x, gravity.y});
}

// Keeps the table symmetric: ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5. A set bit
// means the two layers collide. Out-of-range layers change nothing.
void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = world_->layerMasks;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
}

bool Physics::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((world_->layerMasks[a] >> b) & 1u);
}

LayerMask Physics::getLayerCollisionMask(int layer) const {
    if (layer < 0 || layer > 31) return LayerMask::nothing();
    return LayerMask(static_cast<int>(world_->layerMasks[layer]));
}

void Physics::setLayerCollisionMask(int layer, LayerMask mask) {
    if (layer < 0 || layer > 31) return;
    // Goes pair by pair, because storing the mask in this row alone would leave the other layers'
    // rows disagreeing with it.
    for (int other = 0; other < 32; ++other) ignoreLayerCollision(layer, other, !mask.contains(other));
}

void Physics::syncTransforms() {
    world_->syncIn();
    world_->moveProxies();
}

void Physics::step(float dt) {
    world_->step(dt);
}

std::size_t Physics::colliderCount() const {
    return world_->colliderCount;
}
std::size_t Physics::bodyCount() const {
    return world_->bodyCount;
}

std::size_t Physics::touchingCount() const {
    std::size_t n = 0;
    // Counted afresh on each call, so the cost grows with the number of pairs.
    for (auto& p : world_->pairs) n += p.touching;
    return n;
}

// ---- Queries -------------------------------------------------------------------------------------------

namespace {

// Caps the length, so that an infinite distance still gives the ray a finite end point.
constexpr float LongestRay = 1e6f;

// Callback object for one query. It keeps either a list of hits or, with nearestOnly, a single
// one. For a ray, inward and length must be set before the tree is asked, as the hits take their
// normal and distance from them.
struct Caster {
    Caster(Physics::World& w, LayerMask m, Vector2 p, bool first)
        : world(w), mask(m), point(p.x, p.y), firstOnly(first) {}

    Physics::World& world;
    LayerMask mask;
    b2Vec2 point;
    bool firstOnly;
    std::vector<RayHit> hits;  // at most one per collider
    b2Vec2 inward{0, 0};
    float length = 0;
    // The nearest hit alone, kept in place of `hits` by a first-hit cast: no list is made.
    bool nearestOnly = false;
    RayHit nearest;

    void record(Collider* c, float fraction, b2Vec2 normal, b2Vec2 at, float length) {
        if (nearestOnly) {
            // Of equal distances the first found stays, as a stable sort of `hits` would keep it.
            if (!nearest.collider || fraction < nearest.fraction)
                nearest = RayHit{c, {at.x, at.y}, {normal.x, normal.y}, fraction * length, fraction};
            return;
        }
        // A collider may have several convex pieces, so a later piece replaces the entry only when
        // it is nearer: an entry at fraction 0 from the point test is not displaced by another
        // piece at 0.3.
        for (auto& h : hits)
            if (h.collider == c) {
                if (fraction < h.fraction)
                    h = RayHit{c, {at.x, at.y}, {normal.x, normal.y}, fraction * length, fraction};
                return;
            }
        hits.push_back(RayHit{c, {at.x, at.y}, {normal.x, normal.y}, fraction * length, fraction});
    }

    // Finds the record and piece behind a proxy. Null means that the mask leaves out the object's
    // present layer; rec is set even then.
    const Physics::World::Piece* piece(int32 proxy, Physics::World::ColliderRecord*& rec) {
        void* data = world.tree.GetUserData(proxy);
        rec = &world.colliders[Physics::World::slotOfProxy(data)];
        if (!mask.contains(rec->collider->sceneObject().layer())) return nullptr;
        return &rec->pieces[Physics::World::pieceOfProxy(data)];
    }

    // Point test: every collider holding `point`.
    bool QueryCallback(int32 proxy) {
        Physics::World::ColliderRecord* rec;
        const Physics::World::Piece* p = piece(proxy, rec);
        if (p && p->shape().TestPoint(rec->proxyXf, point)) {
            // A ray that starts inside has crossed no surface, so the hit gets fraction 0 and a
            // normal pointing back along the ray.
            record(rec->collider, 0, -inward, point, length);
            // False ends the tree query.
            if (firstOnly) return false;
        }
        return true;
    }

    // Ray: the first piece of each collider it crosses.
    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        Physics::World::ColliderRecord* rec;
        const Physics::World::Piece* p = piece(proxy, rec);
        b2RayCastOutput out;
        if (!p || !p->shape().RayCast(&out, input, rec->proxyXf, 0)) return input.maxFraction;
        record(rec->collider, out.fraction, out.normal, input.p1 + out.fraction * (input.p2 - input.p1),
               length);
        // The returned fraction is the tree's new limit: after a hit at 0.4, a first-hit cast
        // looks only at nearer pieces. Returning the old limit keeps the whole ray open for
        // further hits.
        return firstOnly ? out.fraction : input.maxFraction;
    }
};

/// Casts the ray through the tree: first the point test at its origin (a ray that starts inside a collider
/// hits it where it starts), then along it. False when there is no ray to cast.
bool castInto(Caster& c, Physics::World& world, Vector2 origin, Vector2 direction, float distance) {
    Vector2 d = direction.normalized();
    // Written as a negation so that a NaN distance is refused too.
    if (!(distance > 0) || d == Vector2::zero() || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return false;
    float length = std::min(distance, LongestRay);
    c.inward = {d.x, d.y};
    c.length = length;
    b2AABB box;
    box.lowerBound = c.point - b2Vec2(1e-6f, 1e-6f);
    box.upperBound = c.point + b2Vec2(1e-6f, 1e-6f);
    world.syncTree(static_cast<std::uint32_t>(c.mask.value));
    // Needed because Box2D's shape ray casts report no hit for a shape that holds the start point.
    world.tree.Query(&c, box);
    // Nothing can be nearer than fraction 0, so the ray itself is skipped.
    if (c.firstOnly && (c.nearest.collider || !c.hits.empty())) return true;
    b2RayCastInput input;
    input.p1 = c.point;
    // The segment is length units long, so fraction times length is the distance: 0.25 of 20 units
    // is 5.
    input.p2 = c.point + length * b2Vec2(d.x, d.y);
    input.maxFraction = 1;
    world.tree.RayCast(&c, input);
    return true;
}

std::vector<RayHit> cast(Physics::World& world, Vector2 origin, Vector2 direction, float distance,
                         LayerMask mask, bool firstOnly) {
    Caster c(world, mask, origin, firstOnly);
    if (!castInto(c, world, origin, direction, distance)) return {};
    std::stable_sort(c.hits.begin(), c.hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });
    // The move is needed, as a member of a local object would otherwise be copied on return.
    return std::move(c.hits);
}

}  // namespace

std::optional<RayHit> Physics::rayCast(Vector2 origin, Vector2 direction, float distance, LayerMask mask) {
    Caster c(*world_, mask, origin, true);
    c.nearestOnly = true;
    if (!castInto(c, *world_, origin, direction, distance) || !c.nearest.collider) return std::nullopt;
    return c.nearest;
}

std::vector<RayHit> Physics::rayCastAll(Vector2 origin, Vector2 direction, float distance, LayerMask mask) {
    return cast(*world_, origin, direction, distance, mask, false);
}

void Physics::rayCastParallel(std::span<const Vector2> origins, Vector2 direction, float distance,
                              LayerMask mask, std::span<std::uint8_t> hits) {
    // Cleared before any early return, so entries without a usable ray read 0, also those past the
    // end of origins.
    std::fill(hits.begin(), hits.end(), std::uint8_t{0});
    const Vector2 d = direction.normalized();
    const std::size_t n = std::min(origins.size(), hits.size());
    if (!(distance > 0) || d == Vector2::zero() || n == 0) return;
    const float length = std::min(distance, LongestRay);
    // These two axes form a turned frame in which each ray has one fixed across value and a range
    // of along values.
    const b2Vec2 along(d.x, d.y), across(-d.y, d.x);
    World& w = *world_;
    // Every piece whose box meets the box around all the rays; a piece a ray meets is among them.
    b2AABB all{};
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 o = origins[i];
        if (!std::isfinite(o.x) || !std::isfinite(o.y)) continue;
        const b2Vec2 a(o.x, o.y), b = a + length * along;
        const b2AABB seg{b2Min(a, b), b2Max(a, b)};
        // The first segment seeds the box; combining with the zero box would stretch it to the
        // world origin.
        if (!any) all = seg;
        all.Combine(seg);
        any = true;
    }
    if (!any) return;
    w.syncTree(static_cast<std::uint32_t>(mask.value));
    // The list belongs to the world and is refilled on each call. Its entries point into collider
    // records, so they are good only while those stay in place.
    w.rayCandidates.clear();
    struct Gather {
        World& world;
        LayerMask mask;
        b2Vec2 along, across;
        bool QueryCallback(int32 proxy) {
            void* data = world.tree.GetUserData(proxy);
            const World::ColliderRecord& rec = world.colliders[World::slotOfProxy(data)];
            if (!mask.contains(rec.collider->sceneObject().layer())) return true;
            const World::Piece& piece = rec.pieces[World::pieceOfProxy(data)];
            b2AABB box;
            piece.shape().ComputeAABB(&box, rec.proxyXf, 0);
            // The box's corners seen across and along the rays: a ray that meets the piece passes within
            // both.
            World::RayCandidate c{b2_maxFloat, -b2_maxFloat, b2_maxFloat, -b2_maxFloat, &rec, &piece};
            for (b2Vec2 corner : {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                                  b2Vec2(box.upperBound.x, box.lowerBound.y)}) {
                const float x = b2Dot(across, corner), y = b2Dot(along, corner);
                c.acrossLow = std::min(c.acrossLow, x);
                c.acrossHigh = std::max(c.acrossHigh, x);
                c.alongLow = std::min(c.alongLow, y);
                c.alongHigh = std::max(c.alongHigh, y);
            }
            world.rayCandidates.push_back(c);
            return true;
        }
    } gather{w, mask, along, across};
    w.tree.Query(&gather, all);
    const float slack = 1e-4f;  // the projections' rounding: the exact tests below decide
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 o = origins[i];
        if (!std::isfinite(o.x) || !std::isfinite(o.y)) continue;
        const b2Vec2 p(o.x, o.y);
        const float x = b2Dot(across, p), y0 = b2Dot(along, p), y1 = y0 + length;
        b2RayCastInput input;
        input.p1 = p;
        input.p2 = p + length * along;
        input.maxFraction = 1;
        for (const World::RayCandidate& c : w.rayCandidates) {
            // With direction (1, 0), a ray from (2, 3) of length 10 has x = 3, y0 = 2 and y1 = 12.
            // A piece whose box spans (5, 1) to (7, 2) has an across range of 1 to 2, so it is
            // skipped without an exact test.
            if (x < c.acrossLow - slack || x > c.acrossHigh + slack || y1 < c.alongLow - slack ||
                y0 > c.alongHigh + slack)
                continue;
            // Inside the piece where it starts, or through its outline on the way.
            b2RayCastOutput out;
            if (c.piece->shape().TestPoint(c.record->proxyXf, p) ||
                c.piece->shape().RayCast(&out, input, c.record->proxyXf, 0)) {
                hits[i] = 1;
                // One hit settles the flag; which piece is nearest does not matter here.
                break;
            }
        }
    }
}

Collider* Physics::overlapPoint(Vector2 point, LayerMask mask) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    Caster c(*world_, mask, point, true);
    b2AABB box;
    box.lowerBound = c.point - b2Vec2(1e-6f, 1e-6f);
    box.upperBound = c.point + b2Vec2(1e-6f, 1e-6f);
    world_->syncTree(static_cast<std::uint32_t>(mask.value));
    world_->tree.Query(&c, box);
    // The query stops at the first collider found to hold the point, so where several overlap, the
    // tree's order decides which one is returned.
    return c.hits.empty() ? nullptr : c.hits.front().collider;
}

}  // namespace engine
