#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/util/log.h"
#include "engine/util/mathf.h"

namespace engine {

namespace {

constexpr float PositionTolerance = 1e-5f;
constexpr float AngleTolerance = 1e-5f;

b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }

float wrapAngle(float a) {
    a = std::fmod(a + mathf::Pi, 2 * mathf::Pi);
    if (a < 0) a += 2 * mathf::Pi;
    return a - mathf::Pi;
}

bool samePlace(const Pose2& a, Vector2 position, float angle) {
    return std::fabs(a.position.x - position.x) <= PositionTolerance &&
           std::fabs(a.position.y - position.y) <= PositionTolerance &&
           std::fabs(wrapAngle(a.angle - angle)) <= AngleTolerance;
}

bool sameScale(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f; }

bool sameXf(const b2Transform& a, const b2Transform& b) {
    return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: break;
    }
    return b2_staticBody;
}

float area(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
    return a / 2;
}

/// Box2D merges corners closer than half its linear slop and needs three left with some area; a degenerate
/// piece is refused here rather than inside Box2D.
bool weldPolygon(std::vector<b2Vec2>& points) {
    const float weld = b2_linearSlop * b2_linearSlop;
    std::vector<b2Vec2> kept;
    for (auto& p : points) {
        bool unique = true;
        for (auto& k : kept)
            if (b2DistanceSquared(p, k) < weld) unique = false;
        if (unique) kept.push_back(p);
    }
    if (kept.size() < 3 || kept.size() > b2_maxPolygonVertices) return false;
    if (std::fabs(area(kept)) <= 1e-6f) return false;
    points = std::move(kept);
    return true;
}

}  // namespace

Pose2 pose2(const Transform& t) {
    Pose2 p;
    Vector3 pos = t.position();
    p.position = {pos.x, pos.y};
    Quaternion q = t.rotation();
    Vector3 s = t.lossyScale();
    if (q.x == 0 && q.y == 0) {
        p.angle = 2 * std::atan2(q.z, q.w);
        p.scale = {s.x, s.y};
    } else {
        // Turned about x or y as well (a sprite flipped by a half turn about y): keep what shows in the plane.
        Vector3 r = q * Vector3::right();
        Vector3 u = q * Vector3::up();
        p.angle = std::atan2(r.y, r.x);
        p.scale = {s.x, r.x * u.y - r.y * u.x < 0 ? -s.y : s.y};
    }
    p.angle = wrapAngle(p.angle);
    return p;
}

bool Physics::World::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    auto& ra = world_.colliders[a->GetUserData().pointer - 1];
    auto& rb = world_.colliders[b->GetUserData().pointer - 1];
    return (world_.layerMasks[ra.layer] >> rb.layer) & 1u;
}

Physics::World::World(Physics& o) : owner(o), world(b2Vec2(0, -9.81f)) {
    world.SetContactFilter(&filter);
    world.SetAllowSleeping(false);
    std::fill(std::begin(layerMasks), std::end(layerMasks), ~0u);
}

Physics::World::~World() {
    for (auto& r : colliders)
        if (r.collider) Physics::slotOf(*r.collider) = -1;
    for (auto& b : bodies)
        if (b.rigidbody) Physics::slotOf(*b.rigidbody) = -1;
}

// ---- Membership ----------------------------------------------------------------------------------------

Rigidbody2D* Physics::World::resolveBody(const Collider& c) {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parentObject())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->alive() && !Physics::dying(*rb))
                return rb;
    return nullptr;
}

b2Body* Physics::World::bodyOf(const Rigidbody2D& rb) const {
    int slot = Physics::slotOf(rb);
    return slot >= 0 ? bodies[slot].body : nullptr;
}

void Physics::World::addCollider(Collider& c) {
    if (Physics::slotOf(c) >= 0 || !c.isActiveAndEnabled()) return;
    int body = -1;
    if (Rigidbody2D* rb = resolveBody(c)) {
        body = Physics::slotOf(*rb);
        if (body < 0) return;  // its body is out of the world, and so is it
    }
    std::uint32_t slot;
    if (!freeColliders.empty()) {
        slot = freeColliders.back();
        freeColliders.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(colliders.size());
        colliders.emplace_back();
    }
    ColliderRecord& r = colliders[slot];
    r = ColliderRecord{};
    r.collider = &c;
    r.body = body;
    r.layer = c.sceneObject().layer();
    r.trigger = c.isTrigger();
    if (body >= 0) bodies[body].colliders.push_back(slot);
    Physics::slotOf(c) = static_cast<int>(slot);
    ++colliderCount;
    buildPieces(slot);
    if (body >= 0) applyMass(bodies[body]);
}

void Physics::World::removeCollider(Collider& c, bool deliverExits) {
    int s = Physics::slotOf(c);
    if (s < 0) return;
    auto slot = static_cast<std::uint32_t>(s);
    std::vector<Ref<Collider>> touching;
    {
        auto partners = colliders[slot].partners;
        for (std::uint32_t p : partners) {
            auto it = pairIndex.find(pairKey(slot, p));
            if (it == pairIndex.end()) continue;
            if (pairs[it->second].entered) touching.emplace_back(colliders[p].collider);
            removePair(it->second);
        }
    }
    ColliderRecord& r = colliders[slot];
    destroyPieces(r);
    if (r.body >= 0) {
        auto& list = bodies[r.body].colliders;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        applyMass(bodies[r.body]);
    }
    r = ColliderRecord{};
    freeColliders.push_back(slot);
    Physics::slotOf(c) = -1;
    --colliderCount;
    if (!deliverExits) return;
    // Leaving the world ends its contacts now, while both colliders still exist.
    Ref<Collider> self(c);
    for (auto& other : touching) {
        if (!other || !self) continue;
        deliver(Kind::Exit, *other, *self);
        if (!other || !self) continue;
        deliver(Kind::Exit, *self, *other);
    }
}

void Physics::World::rebuildCollider(Collider& c) {
    int slot = Physics::slotOf(c);
    if (slot < 0) return;
    ColliderRecord& r = colliders[slot];
    destroyPieces(r);
    r.trigger = c.isTrigger();
    buildPieces(static_cast<std::uint32_t>(slot));
    if (colliders[slot].body >= 0) applyMass(bodies[colliders[slot].body]);
}

void Physics::World::addBody(Rigidbody2D& rb) {
    if (Physics::slotOf(rb) >= 0 || !rb.simulated() || !rb.isActiveAndEnabled() || Physics::dying(rb)) return;
    std::uint32_t slot;
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(bodies.size());
        bodies.emplace_back();
    }
    Pose2 p = pose2(rb.transform());
    b2BodyDef def;
    def.type = toB2(rb.bodyType());
    def.position = toB2(p.position);
    def.angle = p.angle;
    def.linearVelocity = toB2(rb.velocity());
    def.angularVelocity = rb.angularVelocity() * mathf::Deg2Rad;
    def.gravityScale = rb.gravityScale();
    def.allowSleep = false;
    def.userData.pointer = slot + 1;
    BodyRecord& b = bodies[slot];
    b = BodyRecord{};
    b.rigidbody = &rb;
    b.body = world.CreateBody(&def);
    b.last = p;
    Physics::slotOf(rb) = static_cast<int>(slot);
    ++bodyCount;
    applyMass(b);
    readmitColliders(rb.sceneObject());
}

void Physics::World::removeBody(Rigidbody2D& rb, bool deliverExits) {
    int s = Physics::slotOf(rb);
    if (s < 0) return;
    auto slot = static_cast<std::uint32_t>(s);
    Physics::slotOf(rb) = -1;  // colliders enabled from now on see a body out of the world
    auto list = bodies[slot].colliders;
    for (std::uint32_t c : list)
        if (colliders[c].collider && colliders[c].body == static_cast<int>(slot))
            removeCollider(*colliders[c].collider, deliverExits);
    world.DestroyBody(bodies[slot].body);
    bodies[slot] = BodyRecord{};
    freeBodies.push_back(slot);
    --bodyCount;
}

void Physics::World::readmitColliders(SceneObject& root) {
    for (Collider* c : root.getComponentsInChildren<Collider>()) {
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        Rigidbody2D* want = resolveBody(*c);
        int wantSlot = want ? Physics::slotOf(*want) : -1;
        int slot = Physics::slotOf(*c);
        if (want && wantSlot < 0) {
            removeCollider(*c, true);
        } else if (slot < 0) {
            addCollider(*c);
        } else if (colliders[slot].body != wantSlot) {
            // A new host: the pieces move to it and the contacts carry on.
            ColliderRecord& r = colliders[slot];
            destroyPieces(r);
            if (r.body >= 0) {
                auto& list = bodies[r.body].colliders;
                list.erase(std::remove(list.begin(), list.end(), static_cast<std::uint32_t>(slot)), list.end());
                applyMass(bodies[r.body]);
            }
            r.body = wantSlot;
            if (wantSlot >= 0) bodies[wantSlot].colliders.push_back(static_cast<std::uint32_t>(slot));
            buildPieces(static_cast<std::uint32_t>(slot));
            if (wantSlot >= 0) applyMass(bodies[wantSlot]);
        }
    }
}

void Physics::World::applyMass(BodyRecord& b) {
    if (!b.body || b.body->GetType() != b2_dynamicBody) return;
    float mass = b.rigidbody->mass();
    b2MassData total{0, b2Vec2_zero, 0};
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData m;
        f->GetShape()->ComputeMass(&m, 1.0f);
        total.mass += m.mass;
        total.I += m.I;
    }
    b2MassData md;
    md.mass = mass;
    md.center = b2Vec2_zero;
    // Without solid outlines the body still turns by its angular velocity: a disc of radius 0.5 stands in.
    md.I = total.mass > 0 ? total.I * mass / total.mass : mass * 0.125f;
    b.body->SetMassData(&md);
}

void Physics::World::buildPieces(std::uint32_t slot) {
    ColliderRecord& r = colliders[slot];
    Collider& c = *r.collider;
    Pose2 own = pose2(c.transform());
    if (r.body >= 0) {
        BodyRecord& b = bodies[r.body];
        r.hostXf = b.body->GetTransform();
        r.relative = Pose2{};
        r.relative.scale = own.scale;
        if (&b.rigidbody->sceneObject() != &c.sceneObject()) {
            b2Vec2 local = b2MulT(r.hostXf, toB2(own.position));
            r.relative.position = {local.x, local.y};
            r.relative.angle = wrapAngle(own.angle - b.body->GetAngle());
        }
    } else {
        r.hostXf.Set(toB2(own.position), own.angle);
        r.relative = Pose2{};
        r.relative.scale = own.scale;
    }
    r.proxyXf = r.hostXf;

    std::vector<ColliderShape> shapes;
    Physics::outlineOf(c, shapes);
    const Pose2& rel = r.relative;
    const b2Rot turn(rel.angle);
    auto toHost = [&](Vector2 p) {
        return b2Mul(turn, b2Vec2(p.x * rel.scale.x, p.y * rel.scale.y)) + toB2(rel.position);
    };
    for (auto& s : shapes) {
        Piece piece;
        if (s.circle) {
            float radius = s.radius * std::max(std::fabs(rel.scale.x), std::fabs(rel.scale.y));
            if (!(radius > 1e-5f)) continue;
            piece.circle = true;
            piece.circleShape.m_p = toHost(s.center);
            piece.circleShape.m_radius = radius;
        } else {
            std::vector<b2Vec2> points;
            for (auto& p : s.points) points.push_back(toHost(p));
            if (!weldPolygon(points)) continue;
            piece.polygonShape.Set(points.data(), static_cast<int32>(points.size()));
            // Exact outlines for our own contact tests; Box2D's skin is added to solid fixtures only.
            piece.polygonShape.m_radius = 0;
        }
        r.pieces.push_back(piece);
    }

    b2Body* host = nullptr;
    if (!r.trigger && !r.pieces.empty()) {
        if (r.body >= 0) {
            host = bodies[r.body].body;
        } else {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = r.hostXf.p;
            def.angle = r.hostXf.q.GetAngle();
            r.staticBody = world.CreateBody(&def);
            host = r.staticBody;
        }
    }
    for (std::size_t i = 0; i < r.pieces.size(); ++i) {
        Piece& piece = r.pieces[i];
        b2AABB box;
        piece.shape().ComputeAABB(&box, r.proxyXf, 0);
        piece.proxy = broad.CreateProxy(box, proxyData(slot, i));
        if (host) {
            b2FixtureDef fd;
            b2PolygonShape skinned;
            if (piece.circle) {
                fd.shape = &piece.circleShape;
            } else {
                skinned = piece.polygonShape;
                skinned.m_radius = b2_polygonRadius;
                fd.shape = &skinned;
            }
            fd.density = 0;
            fd.friction = 0.4f;
            fd.userData.pointer = slot + 1;
            piece.fixture = host->CreateFixture(&fd);
        }
    }
    r.movedStep = stepCount;
}

void Physics::World::destroyPieces(ColliderRecord& r) {
    for (auto& p : r.pieces) {
        if (p.proxy != b2BroadPhase::e_nullProxy) broad.DestroyProxy(p.proxy);
        if (p.fixture) p.fixture->GetBody()->DestroyFixture(p.fixture);
    }
    r.pieces.clear();
    if (r.staticBody) world.DestroyBody(r.staticBody);
    r.staticBody = nullptr;
}

// ---- Steps ---------------------------------------------------------------------------------------------

void Physics::World::syncIn() {
    for (auto& b : bodies) {
        if (!b.rigidbody) continue;
        Pose2 p = pose2(b.rigidbody->transform());
        if (!samePlace(b.last, p.position, p.angle)) {
            b.body->SetTransform(toB2(p.position), p.angle);
            b.last = p;
        }
    }
    for (std::uint32_t slot = 0; slot < colliders.size(); ++slot) {
        ColliderRecord& r = colliders[slot];
        if (!r.collider) continue;
        Collider& c = *r.collider;
        if (int layer = c.sceneObject().layer(); layer != r.layer) {
            // Pairs refused under the old layer must be looked for again.
            r.layer = layer;
            for (auto& p : r.pieces) broad.TouchProxy(p.proxy);
        }
        Pose2 own = pose2(c.transform());
        bool rebuild = !sameScale(own.scale, r.relative.scale);
        if (r.body < 0) {
            if (!rebuild && !samePlace(Pose2{{r.hostXf.p.x, r.hostXf.p.y}, r.hostXf.q.GetAngle()}, own.position,
                                       own.angle)) {
                r.hostXf.Set(toB2(own.position), own.angle);
                if (r.staticBody) r.staticBody->SetTransform(r.hostXf.p, own.angle);
            }
        } else if (!rebuild) {
            BodyRecord& b = bodies[r.body];
            if (&b.rigidbody->sceneObject() != &c.sceneObject()) {
                const b2Transform& xf = b.body->GetTransform();
                b2Vec2 local = b2MulT(xf, toB2(own.position));
                rebuild = !samePlace(r.relative, {local.x, local.y}, own.angle - b.body->GetAngle());
            }
        }
        if (rebuild) rebuildCollider(c);
    }
}

void Physics::World::syncOut() {
    for (auto& b : bodies) {
        if (!b.rigidbody || b.body->GetType() == b2_staticBody) continue;
        const b2Vec2 p = b.body->GetPosition();
        const float angle = wrapAngle(b.body->GetAngle());
        if (samePlace(b.last, {p.x, p.y}, angle)) continue;
        Transform& t = b.rigidbody->transform();
        float turn = wrapAngle(angle - b.last.angle);
        Vector3 current = t.position();
        t.setPosition({p.x, p.y, current.z});
        if (std::fabs(turn) > AngleTolerance)
            t.setRotation(Quaternion::angleAxis(turn * mathf::Rad2Deg, Vector3::forward()) * t.rotation());
        b.last.position = {p.x, p.y};
        b.last.angle = angle;
    }
}

void Physics::World::moveProxies() {
    for (auto& r : colliders) {
        if (!r.collider) continue;
        if (r.body >= 0) r.hostXf = bodies[r.body].body->GetTransform();
        if (sameXf(r.hostXf, r.proxyXf)) continue;
        const b2Vec2 displacement = r.hostXf.p - r.proxyXf.p;
        r.proxyXf = r.hostXf;
        for (auto& p : r.pieces) {
            b2AABB box;
            p.shape().ComputeAABB(&box, r.proxyXf, 0);
            broad.MoveProxy(p.proxy, box, displacement);
        }
        r.movedStep = stepCount;
    }
}

bool Physics::World::movingBody(const ColliderRecord& r) const {
    return r.body >= 0 && bodies[r.body].body->GetType() != b2_staticBody;
}

bool Physics::World::canTouch(const ColliderRecord& a, const ColliderRecord& b) const {
    if (a.body >= 0 && a.body == b.body) return false;
    if (!a.trigger && !b.trigger) return false;
    if (!movingBody(a) && !movingBody(b)) return false;
    return (layerMasks[a.layer] >> b.layer) & 1u;
}

bool Physics::World::fatOverlap(const ColliderRecord& a, const ColliderRecord& b) const {
    for (auto& pa : a.pieces)
        for (auto& pb : b.pieces)
            if (broad.TestOverlap(pa.proxy, pb.proxy)) return true;
    return false;
}

bool Physics::World::overlap(const ColliderRecord& a, const ColliderRecord& b) const {
    for (auto& pa : a.pieces)
        for (auto& pb : b.pieces)
            if (b2TestOverlap(&pa.shape(), 0, &pb.shape(), 0, a.proxyXf, b.proxyXf)) return true;
    return false;
}

void Physics::World::AddPair(void* da, void* db) {
    std::uint32_t a = slotOfProxy(da), b = slotOfProxy(db);
    if (a == b || !canTouch(colliders[a], colliders[b])) return;
    auto [it, added] = pairIndex.try_emplace(pairKey(a, b), static_cast<std::uint32_t>(pairs.size()));
    if (!added) return;
    pairs.push_back(Pair{std::min(a, b), std::max(a, b)});
    colliders[a].partners.push_back(b);
    colliders[b].partners.push_back(a);
}

void Physics::World::removePair(std::size_t index) {
    const Pair p = pairs[index];
    pairIndex.erase(pairKey(p.a, p.b));
    auto drop = [](std::vector<std::uint32_t>& list, std::uint32_t v) {
        auto it = std::find(list.begin(), list.end(), v);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    };
    drop(colliders[p.a].partners, p.b);
    drop(colliders[p.b].partners, p.a);
    if (index + 1 != pairs.size()) {
        pairs[index] = pairs.back();
        pairIndex[pairKey(pairs[index].a, pairs[index].b)] = static_cast<std::uint32_t>(index);
    }
    pairs.pop_back();
}

void Physics::World::updatePairs() {
    broad.UpdatePairs(this);
    for (std::size_t i = pairs.size(); i-- > 0;) {
        Pair& p = pairs[i];
        ColliderRecord& a = colliders[p.a];
        ColliderRecord& b = colliders[p.b];
        if (!canTouch(a, b) || !fatOverlap(a, b)) {
            if (p.entered) events.push_back({Kind::Exit, a.collider, b.collider});
            removePair(i);
            continue;
        }
        bool touching = p.touching;
        if (p.fresh || a.movedStep == stepCount || b.movedStep == stepCount) touching = overlap(a, b);
        p.fresh = false;
        if (touching) {
            if (!p.touching) events.push_back({Kind::Enter, a.collider, b.collider});
            events.push_back({Kind::Stay, a.collider, b.collider});
        } else if (p.entered) {
            events.push_back({Kind::Exit, a.collider, b.collider});
            p.entered = false;
        }
        p.touching = touching;
    }
}

void Physics::World::deliver(Kind kind, Collider& self, Collider& other) {
    Ref<Collider> selfRef(self), otherRef(other);
    Rigidbody2D* rb = nullptr;
    if (int slot = Physics::slotOf(self); slot >= 0) {
        if (colliders[slot].body >= 0) rb = bodies[colliders[slot].body].rigidbody;
    } else {
        rb = resolveBody(self);
    }
    Ref<Rigidbody2D> rbRef(rb);
    SceneObject* targets[2] = {&self.sceneObject(), rb && &rb->sceneObject() != &self.sceneObject() ? &rb->sceneObject() : nullptr};
    for (int t = 0; t < 2; ++t) {
        if (t == 1 && (!targets[1] || !rbRef)) break;
        SceneObject& obj = *targets[t];
        if (!obj.activeInHierarchy()) continue;
        for (std::size_t i = 0; i < obj.components().size(); ++i) {
            Component* comp = obj.components()[i].get();
            if (!comp->alive()) continue;
            switch (kind) {
                case Kind::Enter: Physics::sendEnter(*comp, other); break;
                case Kind::Stay: Physics::sendStay(*comp, other); break;
                case Kind::Exit: Physics::sendExit(*comp, other); break;
            }
            // A callback may end either collider's part in the world, or the object's.
            if (!selfRef || !otherRef) return;
            if (kind != Kind::Exit && (!self.inWorld() || !other.inWorld())) return;
            if (!obj.activeInHierarchy()) break;
        }
    }
}

void Physics::World::dispatch() {
    if (events.empty()) return;
    std::vector<Event> list;
    list.swap(events);
    dispatching = true;
    for (auto& e : list) {
        if (e.kind == Kind::Enter && e.a && e.b && e.a->inWorld() && e.b->inWorld()) {
            auto key = pairKey(static_cast<std::uint32_t>(Physics::slotOf(*e.a.get())),
                               static_cast<std::uint32_t>(Physics::slotOf(*e.b.get())));
            if (auto it = pairIndex.find(key); it != pairIndex.end()) pairs[it->second].entered = true;
        }
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a.get() : e.b.get();
            Collider* other = side == 0 ? e.b.get() : e.a.get();
            if (!self || !other) break;
            if (e.kind != Kind::Exit && (!self->inWorld() || !other->inWorld())) break;
            deliver(e.kind, *self, *other);
        }
    }
    dispatching = false;
    list.clear();
    if (events.empty()) events.swap(list);  // keeps the capacity for the next step
}

void Physics::World::step(float dt) {
    if (dispatching) {
        Log::error("Physics: a step was asked for from inside a contact callback; it is skipped");
        return;
    }
    syncIn();
    world.Step(dt, 8, 3);
    syncOut();
    moveProxies();
    updatePairs();
    ++stepCount;
    dispatch();
}

}  // namespace engine
