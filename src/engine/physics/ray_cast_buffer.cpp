// The all-hits ray cast into a caller's buffer: beams cast several rays a frame through fields full of
// bullets, so it allocates nothing and rejects a collider of another layer by its record alone.
#include <algorithm>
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

}  // namespace

std::size_t Physics::rayCastAllInto(Vector2 origin, Vector2 direction, float distance, LayerMask mask,
                                    std::span<RayHit> hits) {
    const Vector2 d = direction.normalized();
    if (hits.empty() || !(distance > 0) || d == Vector2::zero() || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return 0;
    World& w = *world_;
    BufferCaster c{w, static_cast<std::uint32_t>(mask.value),
                   SceneObject::layerChanges() == w.seenLayerChanges, hits};
    c.point = {origin.x, origin.y};
    c.inward = {d.x, d.y};
    c.length = std::min(distance, LongestRay);
    w.syncTree();
    // A ray that starts inside a collider hits it where it starts.
    b2AABB box;
    box.lowerBound = c.point - b2Vec2(1e-6f, 1e-6f);
    box.upperBound = c.point + b2Vec2(1e-6f, 1e-6f);
    w.tree.Query(&c, box);
    b2RayCastInput input;
    input.p1 = c.point;
    input.p2 = c.point + c.length * b2Vec2(d.x, d.y);
    input.maxFraction = 1;
    w.tree.RayCast(&c, input);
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
