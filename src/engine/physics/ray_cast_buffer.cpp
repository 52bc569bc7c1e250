// The all-hits ray cast into a caller's buffer: beams cast several rays a frame through fields full of
// bullets, so it allocates nothing once warm, and a mask whose layers hold a small share of the world's
// colliders is cast against an index of just those colliders, so the rest (the level's bullets) cost the ray
// nothing. The index is rebuilt when a collider of its layers joins or leaves the world or a layer is set,
// and each of its entries re-reads its box when its collider moved or changed outline.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

constexpr float LongestRay = 1e6f;

struct BufferCaster {
    Physics::World& world;
    std::uint32_t mask;
    bool layersFresh;  // no layer was set since the last step: the records' layers hold
    std::span<RayHit> hits;
    std::size_t count = 0;
    b2Vec2 point;
    b2Vec2 inward{0, 0};
    float length = 0;

    const Physics::World::Piece* piece(int32 proxy, Physics::World::ColliderRecord*& rec) {
        void* data = world.tree.GetUserData(proxy);
        rec = &world.colliders[Physics::World::slotOfProxy(data)];
        const int layer = layersFresh ? rec->layer : rec->object->layer();
        if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) return nullptr;
        return &rec->pieces[Physics::World::pieceOfProxy(data)];
    }

    void record(Collider* c, float fraction, b2Vec2 normal, b2Vec2 at) {
        const RayHit hit{c, {at.x, at.y}, {normal.x, normal.y}, fraction * length, fraction};
        std::size_t farthest = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (hits[i].collider == c) {
                if (fraction < hits[i].fraction) hits[i] = hit;
                return;
            }
            if (hits[i].fraction > hits[farthest].fraction) farthest = i;
        }
        if (count < hits.size())
            hits[count++] = hit;
        else if (count > 0 && fraction < hits[farthest].fraction)
            hits[farthest] = hit;
    }

    bool QueryCallback(int32 proxy) {
        Physics::World::ColliderRecord* rec;
        const Physics::World::Piece* p = piece(proxy, rec);
        if (p && p->shape().TestPoint(rec->proxyXf, point)) record(rec->collider, 0, -inward, point);
        return true;
    }

    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        Physics::World::ColliderRecord* rec;
        const Physics::World::Piece* p = piece(proxy, rec);
        b2RayCastOutput out;
        if (p && p->shape().RayCast(&out, input, rec->proxyXf, 0))
            record(rec->collider, out.fraction, out.normal, input.p1 + out.fraction * (input.p2 - input.p1));
        return input.maxFraction;
    }
};

/// The colliders of one mask's layers, with their boxes.
struct LayerIndex {
    struct Entry {
        std::uint32_t slot;
        const Collider* collider;
        b2Transform xf;
        std::uint64_t movedStep;
        b2AABB box;
    };
    std::uint64_t world = 0;  // the world's serial
    std::uint32_t mask = 0;
    std::uint64_t comings = ~0ull, layerChanges = ~0ull;  // as they stood when the list was made
    std::uint64_t lastUse = 0;
    std::vector<Entry> entries;
};

/// A few masks are in use at a time (one per kind of beam): the least recently used index makes way.
std::array<LayerIndex, 4> indexes;
std::uint64_t useClock = 0;

void readEntry(const Physics::World::ColliderRecord& r, LayerIndex::Entry& e) {
    e.xf = r.proxyXf;
    e.movedStep = r.movedStep;
    if (r.pieces.empty()) {  // an outline of nothing meets no ray
        e.box.lowerBound = {1, 1};
        e.box.upperBound = {-1, -1};
        return;
    }
    r.pieces[0].shape().ComputeAABB(&e.box, r.proxyXf, 0);
    for (std::size_t i = 1; i < r.pieces.size(); ++i) {
        b2AABB more;
        r.pieces[i].shape().ComputeAABB(&more, r.proxyXf, 0);
        e.box.Combine(more);
    }
}

bool sameXf(const b2Transform& a, const b2Transform& b) {
    return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

/// The index of `mask`, up to date; null when the mask's colliders are too large a share of the world for a
/// scan of them to beat the tree.
LayerIndex* indexFor(std::uint64_t serial, Physics::World& w, std::uint32_t mask) {
    // Only colliders of the mask's own layers coming or going make the list again.
    std::uint64_t comings = 0;
    for (std::uint32_t rest = mask; rest; rest &= rest - 1)
        comings += w.layerComings[static_cast<std::size_t>(std::countr_zero(rest))];
    const std::uint64_t layers = SceneObject::layerChanges();
    LayerIndex* index = nullptr;
    for (LayerIndex& i : indexes)
        if (i.world == serial && i.mask == mask) index = &i;
    if (!index) {
        index = &indexes[0];
        for (LayerIndex& i : indexes)
            if (i.lastUse < index->lastUse) index = &i;
        index->world = serial;
        index->mask = mask;
        index->comings = ~0ull;
    }
    index->lastUse = ++useClock;
    if (index->comings != comings || index->layerChanges != layers) {
        index->comings = comings;
        index->layerChanges = layers;
        index->entries.clear();
        const bool fresh = layers == w.seenLayerChanges;
        for (std::uint32_t slot = 0; slot < w.colliders.size(); ++slot) {
            const Physics::World::ColliderRecord& r = w.colliders[slot];
            if (!r.collider) continue;
            const int layer = fresh ? r.layer : r.object->layer();
            if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) continue;
            LayerIndex::Entry e{};
            e.slot = slot;
            e.collider = r.collider;
            readEntry(r, e);
            index->entries.push_back(e);
        }
    }
    if (index->entries.size() * 4 > w.colliderCount) return nullptr;
    return index;
}

/// Where the segment from `p1` along `d` (0 to 1) first meets the box, or a miss.
bool segmentMeetsBox(b2Vec2 p1, b2Vec2 d, const b2AABB& box) {
    float lo = 0, hi = 1;
    for (int axis = 0; axis < 2; ++axis) {
        const float p = axis ? p1.y : p1.x, v = axis ? d.y : d.x;
        const float a = axis ? box.lowerBound.y : box.lowerBound.x,
                    b = axis ? box.upperBound.y : box.upperBound.x;
        if (std::abs(v) < 1e-12f) {
            if (p < a || p > b) return false;
            continue;
        }
        float t1 = (a - p) / v, t2 = (b - p) / v;
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    return true;
}

void castIndex(BufferCaster& c, LayerIndex& index, const b2RayCastInput& input) {
    Physics::World& w = c.world;
    const b2Vec2 d = input.p2 - input.p1;
    for (LayerIndex::Entry& e : index.entries) {
        if (e.slot >= w.colliders.size()) continue;
        Physics::World::ColliderRecord& r = w.colliders[e.slot];
        if (r.collider != e.collider) continue;  // gone since the index was built
        // Moved or given a new outline since it was read; one marked with the step now running may change
        // again before the step ends (an outline set twice between two steps), so it is read every time.
        if (r.movedStep != e.movedStep || r.movedStep == w.stepCount || !sameXf(r.proxyXf, e.xf))
            readEntry(r, e);
        if (e.box.lowerBound.x > e.box.upperBound.x) continue;
        const bool inside = e.box.lowerBound.x <= c.point.x && c.point.x <= e.box.upperBound.x &&
                            e.box.lowerBound.y <= c.point.y && c.point.y <= e.box.upperBound.y;
        if (!inside && !segmentMeetsBox(input.p1, d, e.box)) continue;
        for (const Physics::World::Piece& p : r.pieces) {
            if (inside && p.shape().TestPoint(r.proxyXf, c.point)) {
                c.record(r.collider, 0, -c.inward, c.point);
                continue;
            }
            b2RayCastOutput out;
            if (p.shape().RayCast(&out, input, r.proxyXf, 0))
                c.record(r.collider, out.fraction, out.normal, input.p1 + out.fraction * d);
        }
    }
}

}  // namespace

std::size_t Physics::rayCastAllInto(Vector2 origin, Vector2 direction, float distance, LayerMask mask,
                                    std::span<RayHit> hits) {
    const Vector2 d = direction.normalized();
    if (hits.empty() || !(distance > 0) || d == Vector2::zero() || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return 0;
    World& w = *world_;
    BufferCaster c{w,
                   static_cast<std::uint32_t>(mask.value),
                   SceneObject::layerChanges() == w.seenLayerChanges,
                   hits,
                   0,
                   {0, 0}};
    c.point = {origin.x, origin.y};
    c.inward = {d.x, d.y};
    c.length = std::min(distance, LongestRay);
    b2RayCastInput input;
    input.p1 = c.point;
    input.p2 = c.point + c.length * b2Vec2(d.x, d.y);
    input.maxFraction = 1;
    if (LayerIndex* index = indexFor(serial_, w, c.mask)) {
        castIndex(c, *index, input);
    } else {
        w.syncTree(c.mask);
        // A ray that starts inside a collider hits it where it starts.
        b2AABB box;
        box.lowerBound = c.point - b2Vec2(1e-6f, 1e-6f);
        box.upperBound = c.point + b2Vec2(1e-6f, 1e-6f);
        w.tree.Query(&c, box);
        w.tree.RayCast(&c, input);
    }
    // Few hits, and insertion keeps equal distances in the order found, as the allocating cast does.
    for (std::size_t i = 1; i < c.count; ++i) {
        const RayHit h = hits[i];
        std::size_t j = i;
        for (; j > 0 && hits[j - 1].fraction > h.fraction; --j) hits[j] = hits[j - 1];
        hits[j] = h;
    }
    return c.count;
}

}  // namespace engine
