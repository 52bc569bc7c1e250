#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/util/log.h"
#include "engine/util/mathf.h"

namespace engine {

namespace {

constexpr float PositionTolerance = 1e-5f;
constexpr float AngleTolerance = 1e-5f;

b2Vec2 toB2(Vector2 v) {
    return {v.x, v.y};
}

float wrapAngle(float a) {
    if (a >= -mathf::Pi && a <= mathf::Pi) return a;
    a = std::fmod(a + mathf::Pi, 2 * mathf::Pi);
    if (a < 0) a += 2 * mathf::Pi;
    return a - mathf::Pi;
}

bool samePlace(const Pose2& a, Vector2 position, float angle) {
    return std::fabs(a.position.x - position.x) <= PositionTolerance &&
           std::fabs(a.position.y - position.y) <= PositionTolerance &&
           std::fabs(wrapAngle(a.angle - angle)) <= AngleTolerance;
}

bool sameScale(Vector2 a, Vector2 b) {
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f;
}

bool sameXf(const b2Transform& a, const b2Transform& b) {
    return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            break;
    }
    return b2_staticBody;
}

float area(const b2Vec2* p, int n) {
    float a = 0;
    for (int i = 0; i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
    return a / 2;
}

/// Box2D merges corners closer than half its linear slop and needs three left with some area; a degenerate
/// piece is refused here rather than inside Box2D. Welds the first `count` corners in place and gives how
/// many are left, or 0 for a refused piece.
int weldPolygon(b2Vec2* points, int count) {
    const float weld = b2_linearSlop * b2_linearSlop;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (int k = 0; k < kept; ++k)
            if (b2DistanceSquared(points[i], points[k]) < weld) unique = false;
        if (unique) points[kept++] = points[i];
    }
    if (kept < 3 || kept > b2_maxPolygonVertices) return 0;
    if (std::fabs(area(points, kept)) <= 1e-6f) return 0;
    return kept;
}

}  // namespace

void PairTable::grow() {
    std::vector<std::uint64_t> keys = std::move(keys_);
    std::vector<std::uint32_t> values = std::move(values_);
    const std::size_t size = keys.empty() ? 64 : keys.size() * 2;
    keys_.assign(size, 0);
    values_.assign(size, 0);
    mask_ = size - 1;
    count_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i]) tryEmplace(keys[i], values[i]);
}

void PairTable::erase(std::uint64_t key) {
    if (keys_.empty()) return;
    std::size_t i = hash(key) & mask_;
    while (keys_[i] != key) {
        if (keys_[i] == 0) return;
        i = (i + 1) & mask_;
    }
    // Shifts back the entries after it that would no longer be found past the hole.
    for (std::size_t j = (i + 1) & mask_; keys_[j] != 0; j = (j + 1) & mask_) {
        const std::size_t home = hash(keys_[j]) & mask_;
        if (((j - home) & mask_) >= ((j - i) & mask_)) {
            keys_[i] = keys_[j];
            values_[i] = values_[j];
            i = j;
        }
    }
    keys_[i] = 0;
    --count_;
}

Pose2 pose2(const Transform& t) {
    return pose2(t.position(), t.rotation(), t.lossyScale());
}

Pose2 pose2(Vector3 pos, Quaternion q, Vector3 s) {
    Pose2 p;
    p.position = {pos.x, pos.y};
    if (q.x == 0 && q.y == 0) {
        p.angle = q.z == 0 ? 0.0f : 2 * std::atan2(q.z, q.w);
        p.scale = {s.x, s.y};
    } else {
        // Turned about x or y as well (a sprite flipped by a half turn about y): keep what shows in the
        // plane.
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

Physics::World::World() : world(b2Vec2(0, -9.81f)) {
    world.SetContactFilter(&filter);
    world.SetAllowSleeping(false);
    std::fill(std::begin(layerMasks), std::end(layerMasks), ~0u);
    // A collider taken out of a crowd lists its partners here: room for a crowd from the start.
    scratch.reserve(64);
}

Physics::World::~World() {
    for (auto& r : colliders)
        if (r.collider) Physics::slotOf(*r.collider) = -1;
    for (auto& b : bodies) {
        if (!b.rigidbody) continue;
        Physics::slotOf(*b.rigidbody) = -1;
        if (b.copied) b.xform->setPoseCopy(nullptr);
    }
}

// ---- Membership ----------------------------------------------------------------------------------------

void Physics::World::clearRecord(ColliderRecord& r) {
    std::vector<Partner> partners = std::move(r.partners);
    std::vector<Piece> pieces = std::move(r.pieces);
    r = ColliderRecord{};
    partners.clear();
    pieces.clear();
    r.partners = std::move(partners);
    r.pieces = std::move(pieces);
}

void Physics::World::clearRecord(BodyRecord& b) {
    std::vector<std::uint32_t> list = std::move(b.colliders);
    b = BodyRecord{};
    list.clear();
    b.colliders = std::move(list);
}

Rigidbody2D* Physics::World::resolveBody(const Collider& c) {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parentObject())
        for (auto& comp : o->components())
            if (auto* rb = detail::ComponentKind<Rigidbody2D>::as(comp.get());
                rb && rb->alive() && !Physics::dying(*rb))
                return rb;
    return nullptr;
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
        treeLag.push_back(0);
        // Never more free slots than records: taking colliders out then allocates nothing.
        freeColliders.reserve(colliders.capacity());
    }
    ColliderRecord& r = colliders[slot];
    clearRecord(r);
    if (r.partners.capacity() < 16) r.partners.reserve(16);
    r.collider = &c;
    r.ref.reset(&c);
    r.object = &c.sceneObject();
    r.xform = &c.transform();
    r.body = body;
    r.layer = c.sceneObject().layer();
    r.trigger = c.isTrigger();
    if (body >= 0) bodies[body].colliders.push_back(slot);
    Physics::slotOf(c) = static_cast<int>(slot);
    ++colliderCount;
    ++layerComings[static_cast<std::size_t>(r.layer)];
    fileLoose(slot);
    buildPieces(slot);
    if (body >= 0) applyMass(bodies[body]);
}

void Physics::World::removeCollider(Collider& c, bool deliverExits) {
    int s = Physics::slotOf(c);
    if (s < 0) return;
    auto slot = static_cast<std::uint32_t>(s);
    // The exits below can take other colliders out meanwhile, each with a list of its own.
    ScratchLease<Ref<Collider>> lease(exitLists);
    std::vector<Ref<Collider>>& touching = lease.list;
    {
        scratch.clear();
        for (const Partner& p : colliders[slot].partners) scratch.push_back(p.slot);
        for (std::uint32_t p : scratch) {
            std::uint32_t* it = pairIndex.find(pairKey(slot, p));
            if (!it) continue;
            if (pairs[*it].entered) touching.emplace_back(colliders[p].collider);
            removePair(*it);
        }
    }
    ColliderRecord& r = colliders[slot];
    ++layerComings[static_cast<std::size_t>(r.layer)];
    destroyPieces(r);
    treeLag[slot] = 0;
    if (r.body >= 0) {
        auto& list = bodies[r.body].colliders;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        applyMass(bodies[r.body]);
    }
    r.collider = nullptr;
    fileLoose(slot);
    clearRecord(r);
    freeColliders.push_back(slot);
    Physics::slotOf(c) = -1;
    --colliderCount;
    ++leaves;
    if (!deliverExits) return;
    // Leaving the world ends its contacts now, while both colliders still exist.
    Ref<Collider> self(c);
    for (auto& other : touching) {
        if (!other || !self) continue;
        deliver(Kind::Exit, other, self);
        if (!other || !self) continue;
        deliver(Kind::Exit, self, other);
    }
}

void Physics::World::rebuildCollider(Collider& c) {
    int slot = Physics::slotOf(c);
    if (slot < 0) return;
    ColliderRecord& r = colliders[slot];
    // The tree entries stay and move to the new outline.
    std::vector<int> proxies;
    for (auto& p : r.pieces) proxies.push_back(std::exchange(p.proxy, b2_nullNode));
    destroyPieces(r);
    r.trigger = c.isTrigger();
    buildPieces(static_cast<std::uint32_t>(slot), &proxies);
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
        freeBodies.reserve(bodies.capacity());
        if (bodies.size() > poseCopies.size() * PoseCopyBlock)
            poseCopies.push_back(std::make_unique<PoseCopy[]>(PoseCopyBlock));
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
    clearRecord(b);
    b.rigidbody = &rb;
    b.ref.reset(&rb);
    b.object = &rb.sceneObject();
    b.xform = &rb.transform();
    b.body = world.CreateBody(&def);
    b.last = p;
    if (!b.xform->poseCopy()) {
        b.xform->setPoseCopy(&poseCopyOf(slot));
        b.copied = true;
    }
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
    // In order, each read afresh: an exit delivered on the way can take others of them out first.
    for (std::size_t i = 0; i < bodies[slot].colliders.size();) {
        const std::uint32_t c = bodies[slot].colliders[i];
        if (colliders[c].collider && colliders[c].body == static_cast<int>(slot))
            removeCollider(*colliders[c].collider, deliverExits);
        const auto& list = bodies[slot].colliders;
        if (i < list.size() && list[i] == c) ++i;  // still listed: not one of this body's any more
    }
    world.DestroyBody(bodies[slot].body);
    bodies[slot].body = nullptr;
    if (bodies[slot].copied) bodies[slot].xform->setPoseCopy(nullptr);
    countDynamic(bodies[slot]);
    clearRecord(bodies[slot]);
    solveKnown = -1;
    freeBodies.push_back(slot);
    --bodyCount;
    ++leaves;
}

namespace {
void collectColliders(const SceneObject& o, std::vector<Collider*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& comp : o.components())
        if (auto* c = detail::ComponentKind<Collider>::as(comp.get()); c && c->alive()) out.push_back(c);
    for (auto& child : o.children()) collectColliders(*child, out);
}
}  // namespace

void Physics::World::readmitColliders(SceneObject& root) {
    // Listed first: taking a collider out delivers exits, whose handlers may change the tree.
    ScratchLease<Collider*> lease(admitLists);
    collectColliders(root, lease.list);
    for (Collider* c : lease.list) {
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
                list.erase(std::remove(list.begin(), list.end(), static_cast<std::uint32_t>(slot)),
                           list.end());
                applyMass(bodies[r.body]);
            }
            r.body = wantSlot;
            ++hostChanges;
            fileLoose(static_cast<std::uint32_t>(slot));
            if (wantSlot >= 0) bodies[wantSlot].colliders.push_back(static_cast<std::uint32_t>(slot));
            buildPieces(static_cast<std::uint32_t>(slot));
            if (wantSlot >= 0) applyMass(bodies[wantSlot]);
        }
    }
}

void Physics::World::countDynamic(BodyRecord& b) {
    const bool dynamic = b.body && b.rigidbody && b.body->GetType() == b2_dynamicBody;
    if (dynamic == b.dynamic) return;
    b.dynamic = dynamic;
    const bool before = dynamicBodies > 0;
    dynamicBodies = dynamic ? dynamicBodies + 1 : dynamicBodies - 1;
    // The others follow before the next step: a body made dynamic and turned kinematic at once, as a new
    // one is, would otherwise cost a walk over every body twice.
    if (before != (dynamicBodies > 0)) replanAll = true;
}

void Physics::World::replan() {
    replanAll = false;
    for (auto& b : bodies)
        if (b.rigidbody && b.body) plan(b);
    // Static outlines of their own were left where they were while nothing could meet them.
    if (dynamicBodies > 0)
        for (auto& r : colliders)
            if (r.collider && r.staticBody) {
                r.staticBody->SetTransform(r.hostXf.p, r.hostXf.q.GetAngle());
                boxMoves = true;
            }
}

void Physics::World::applyMass(BodyRecord& b) {
    solveKnown = -1;
    if (!b.body) return;
    countDynamic(b);
    plan(b);
    refreshMotion(b);
    if (b.body->GetType() != b2_dynamicBody) return;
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

void Physics::World::plan(BodyRecord& b) {
    solveKnown = -1;
    // Box2D solves every enabled body, one island each; a body that neither falls nor pushes anything (a
    // solid outline pushes only while a dynamic body is about) is kept out of its solver and moved by
    // `syncOut`.
    const bool solve =
        b.body->GetType() == b2_dynamicBody || (b.body->GetFixtureList() != nullptr && dynamicBodies > 0);
    if (b.plain == solve) {
        if (solve) {
            // Box2D takes the body back where the plain motion has carried it.
            b.body->SetTransform(b.xf.p, b.angle);
            b.body->SetEnabled(true);
            boxMoves = true;
        } else {
            b.xf = b.body->GetTransform();
            b.angle = b.body->GetAngle();
            b.body->SetEnabled(false);
        }
        b.plain = !solve;
    }
}

void Physics::World::refreshMotion(BodyRecord& b) {
    b.kinematic = b.body->GetType() == b2_kinematicBody;
    b.velocity = b.body->GetLinearVelocity();
    b.spin = b.body->GetAngularVelocity();
    b.resting = !b.kinematic || (b.velocity.x == 0 && b.velocity.y == 0 && b.spin == 0);
}

void Physics::World::buildPieces(std::uint32_t slot, std::vector<int>* reuse) {
    ColliderRecord& r = colliders[slot];
    Collider& c = *r.collider;
    Pose2 own = pose2(c.transform());
    if (r.body >= 0) {
        BodyRecord& b = bodies[r.body];
        // Built for the scale its object has now, which the body may not have seen yet.
        b.builtScale.x = std::numeric_limits<float>::quiet_NaN();
        r.hostXf = hostXf(b);
        r.relative = Pose2{};
        r.relative.scale = own.scale;
        if (&b.rigidbody->sceneObject() != &c.sceneObject()) {
            b2Vec2 local = b2MulT(r.hostXf, toB2(own.position));
            r.relative.position = {local.x, local.y};
            r.relative.angle = wrapAngle(own.angle - hostAngle(b));
        }
    } else {
        r.hostXf.Set(toB2(own.position), own.angle);
        r.relative = Pose2{};
        r.relative.scale = own.scale;
    }
    r.proxyXf = r.hostXf;
    r.moving = r.body >= 0 && bodies[r.body].body->GetType() != b2_staticBody;

    std::vector<ColliderShape>& shapes = shapeScratch;
    shapes.clear();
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
            b2Vec2 points[ColliderShape::MaxCorners];
            for (int i = 0; i < s.count; ++i) points[i] = toHost(s.points[i]);
            const int kept = weldPolygon(points, s.count);
            if (!kept) continue;
            piece.polygonShape.Set(points, kept);
            // Exact outlines for our own contact tests; Box2D's skin is added to solid fixtures only.
            piece.polygonShape.m_radius = 0;
            const b2PolygonShape& poly = piece.polygonShape;
            piece.axisBox = poly.m_count == 4;
            for (int i = 0; i < poly.m_count && piece.axisBox; ++i)
                piece.axisBox = poly.m_normals[i].x == 0 || poly.m_normals[i].y == 0;
            if (piece.axisBox) {
                b2Vec2 low = poly.m_vertices[0], high = low;
                for (int i = 1; i < 4; ++i) {
                    low = b2Min(low, poly.m_vertices[i]);
                    high = b2Max(high, poly.m_vertices[i]);
                }
                piece.boxCentre = 0.5f * (low + high);
                piece.boxHalf = 0.5f * (high - low);
            }
        }
        r.pieces.push_back(piece);
    }
    r.hasPieces = !r.pieces.empty();

    r.loneRadius = 0;
    if (r.pieces.size() == 1 && r.pieces[0].circle) {
        r.loneCentre = r.pieces[0].circleShape.m_p;
        r.loneRadius = r.pieces[0].circleShape.m_radius;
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
        // Tree entries kept from the old outline move with the next query that asks for the collider.
        if (reuse && i < reuse->size()) piece.proxy = (*reuse)[i];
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
            boxMoves = true;
        }
    }
    if (reuse)
        for (std::size_t i = r.pieces.size(); i < reuse->size(); ++i)
            if ((*reuse)[i] != b2_nullNode) tree.DestroyProxy((*reuse)[i]);
    lagInTree(slot);
    r.movedStep = stepCount;
}

void Physics::World::touchBody(BodyRecord& b) {
    solveKnown = -1;
    for (std::uint32_t c : b.colliders) {
        colliders[c].moving = b.body->GetType() != b2_staticBody;
        colliders[c].movedStep = stepCount;
    }
}

void Physics::World::destroyPieces(ColliderRecord& r) {
    for (auto& p : r.pieces) {
        if (p.proxy != b2_nullNode) tree.DestroyProxy(p.proxy);
        if (p.fixture) p.fixture->GetBody()->DestroyFixture(p.fixture);
    }
    r.pieces.clear();
    r.hasPieces = false;
    if (r.staticBody) world.DestroyBody(r.staticBody);
    r.staticBody = nullptr;
}

// ---- Steps ---------------------------------------------------------------------------------------------

namespace {
/// How many records ahead a walk asks for the memory it will read.
constexpr std::size_t Ahead = 8;
}  // namespace

void Physics::World::fileLoose(std::uint32_t slot) {
    ColliderRecord& r = colliders[slot];
    const bool loose = r.collider && !(r.body >= 0 && bodies[r.body].xform == r.xform);
    if (loose == (r.looseIndex >= 0)) return;
    if (loose) {
        r.looseIndex = static_cast<int>(looseColliders.size());
        looseColliders.push_back(slot);
        return;
    }
    const std::uint32_t last = looseColliders.back();
    looseColliders[static_cast<std::size_t>(r.looseIndex)] = last;
    colliders[last].looseIndex = r.looseIndex;
    looseColliders.pop_back();
    r.looseIndex = -1;
}

void Physics::World::checkCollider(std::uint32_t slot) {
    ColliderRecord& r = colliders[slot];
    if (r.xform->changeCount() == r.seenChange) return;
    Collider& c = *r.collider;
    r.seenChange = c.transform().changeCount();
    bool rebuild;
    if (r.body < 0) {
        Pose2 own = pose2(c.transform());
        rebuild = !sameScale(own.scale, r.relative.scale);
        if (!rebuild &&
            !samePlace(Pose2{{r.hostXf.p.x, r.hostXf.p.y}, r.hostXf.q.GetAngle()}, own.position, own.angle)) {
            r.hostXf.Set(toB2(own.position), own.angle);
            if (r.staticBody && dynamicBodies > 0) {
                r.staticBody->SetTransform(r.hostXf.p, own.angle);
                boxMoves = true;
            }
        }
    } else {
        // On another object than its body's (those on the body's own are looked at with the body).
        const BodyRecord& b = bodies[r.body];
        Pose2 own = pose2(c.transform());
        const b2Transform xf = hostXf(b);
        b2Vec2 local = b2MulT(xf, toB2(own.position));
        rebuild = !sameScale(own.scale, r.relative.scale) ||
                  !samePlace(r.relative, {local.x, local.y}, own.angle - hostAngle(b));
    }
    if (rebuild) rebuildCollider(c);
}

void Physics::World::syncIn() {
    // A transform that has not moved since it was last looked at is passed by. Most bodies' transforms keep
    // a copy of their pose here: those are not visited at all, unless a move left the copy behind.
    const std::size_t count = bodies.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The other transforms lie all over the heap: each is asked for a few bodies ahead of its turn.
        if (i + Ahead < count)
            if (const BodyRecord& next = bodies[i + Ahead]; next.rigidbody && !next.copied)
                next.xform->prefetchChange();
        BodyRecord& b = bodies[i];
        if (!b.rigidbody) continue;
        // Without a copy of its own, the body's transform is read into one kept for that.
        PoseCopy* pose = b.copied ? &poseCopyOf(i) : &uncopiedPose;
        if (!b.copied || pose->state == PoseCopy::State::Changed) {
            const Transform& t = *b.xform;
            if (t.changeCount() == b.seenChange) {
                pose->state = PoseCopy::State::Taken;
                continue;
            }
            *pose = {PoseCopy::State::Taken, t.changeCount(), t.position(), t.rotation(), t.lossyScale()};
        } else {
            if (pose->state == PoseCopy::State::Taken) continue;
            pose->state = PoseCopy::State::Taken;  // a copy the move wrote
        }
        b.seenChange = pose->changeCount;
        // The angle (an arc tangent) only for a rotation other than the last one seen; with the same
        // rotation the outline is mirrored as it was.
        Pose2 p;
        // Compared bit for bit: one test, and a rotation that only reads alike (a signed zero) is worked
        // out again to the same angle.
        if (std::memcmp(&pose->rotation, &b.seenRotation, sizeof b.seenRotation) == 0) {
            p.position = {pose->position.x, pose->position.y};
            p.angle = b.seenAngle;
            p.scale = {pose->scale.x, b.seenMirrored ? -pose->scale.y : pose->scale.y};
        } else {
            p = pose2(pose->position, pose->rotation, pose->scale);
            b.seenRotation = pose->rotation;
            b.seenAngle = p.angle;
            b.seenMirrored = p.scale.y != pose->scale.y;
        }
        if (!samePlace(b.last, p.position, p.angle)) {
            if (b.plain) {
                if (p.angle != b.angle) b.xf.q.Set(p.angle);
                b.xf.p = toB2(p.position);
                b.angle = p.angle;
            } else {
                b.body->SetTransform(toB2(p.position), p.angle);
                boxMoves = true;
            }
            b.last = p;
        }
        // The colliders on the body's own object are looked at here, while its transform is at hand: a
        // new scale rebuilds them. Most moves keep the scale they were built for, known without them.
        if (sameScale(p.scale, b.builtScale)) continue;
        b.builtScale = p.scale;
        for (std::size_t k = 0; k < b.colliders.size(); ++k) {
            ColliderRecord& r = colliders[b.colliders[k]];
            if (r.xform != b.xform) continue;
            r.seenChange = b.seenChange;
            if (!sameScale(p.scale, r.relative.scale)) rebuildCollider(*r.collider);
        }
    }
    if (SceneObject::layerChanges() != seenLayerChanges) refreshLayers();
    // The rest: colliders without a body or on another object than their body's. On a body's own object a
    // collider's outline does not change with the moves the body writes out, only when something else sets
    // its transform, and those were looked at above.
    for (std::size_t i = 0; i < looseColliders.size(); ++i) checkCollider(looseColliders[i]);
}

void Physics::World::syncOut(float dt) {
    const std::size_t count = bodies.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The transforms of bodies that will be written are asked for ahead; a plain body at rest (a bullet
        // its owner moves through its transform) is passed by without one.
        if (i + Ahead < count)
            if (const BodyRecord& next = bodies[i + Ahead]; next.rigidbody && !(next.plain && next.resting))
                next.xform->prefetchChange();
        BodyRecord& b = bodies[i];
        if (!b.rigidbody) continue;
        b2Vec2 p;
        float angle;
        if (b.plain) {
            // At rest (a bullet its owner moves through its transform), it is where transform and body last
            // agreed.
            if (b.resting) continue;
            // Moved here, in the pass that writes it out: Box2D's step in between never sees these bodies.
            if (b.velocity.x != 0 || b.velocity.y != 0) b.xf.p += dt * b.velocity;
            if (b.spin != 0) {
                b.angle = wrapAngle(b.angle + dt * b.spin);
                b.xf.q.Set(b.angle);
            }
            p = b.xf.p;
            angle = wrapAngle(b.angle);
        } else {
            if (b.body->GetType() == b2_staticBody) continue;
            p = b.body->GetPosition();
            angle = wrapAngle(b.body->GetAngle());
        }
        if (samePlace(b.last, {p.x, p.y}, angle)) continue;
        Transform& t = *b.xform;
        float turn = wrapAngle(angle - b.last.angle);
        // A root's world position is its own: written without working out the pose first.
        if (!t.parent())
            t.setLocalPosition({p.x, p.y, t.localPosition().z});
        else
            t.setPosition({p.x, p.y, t.position().z});
        if (std::fabs(turn) > AngleTolerance)
            t.setRotation(Quaternion::angleAxis(turn * mathf::Rad2Deg, Vector3::forward()) * t.rotation());
        b.last.position = {p.x, p.y};
        b.last.angle = angle;
        b.seenChange = t.changeCount();
        if (b.copied) poseCopyOf(i).state = PoseCopy::State::Taken;
    }
}

bool Physics::World::moveProxy(ColliderRecord& r) {
    if (r.body >= 0) r.hostXf = hostXf(bodies[r.body]);
    if (sameXf(r.hostXf, r.proxyXf)) return false;
    r.proxyXf = r.hostXf;
    r.movedStep = stepCount;
    return true;
}

void Physics::World::moveProxies() {
    for (std::uint32_t slot = 0; slot < colliders.size(); ++slot)
        if (colliders[slot].collider && moveProxy(colliders[slot])) lagInTree(slot);
}

void Physics::World::refreshLayers() {
    seenLayerChanges = SceneObject::layerChanges();
    for (std::uint32_t slot = 0; slot < colliders.size(); ++slot) {
        ColliderRecord& r = colliders[slot];
        if (!r.collider) continue;
        const int layer = r.object->layer();
        if (layer == r.layer) continue;
        r.layer = layer;
        lagInTree(slot);  // the steps' moves of its old layer are not followed for the new one
    }
}

void Physics::World::fileInTree(std::uint32_t slot) {
    treeLag[slot] = 0;
    ColliderRecord& r = colliders[slot];
    if (!r.collider) return;
    for (std::size_t i = 0; i < r.pieces.size(); ++i) {
        Piece& p = r.pieces[i];
        b2AABB box;
        p.shape().ComputeAABB(&box, r.proxyXf, 0);
        if (p.proxy == b2_nullNode)
            p.proxy = tree.CreateProxy(box, proxyData(slot, i));
        else
            tree.MoveProxy(p.proxy, box, b2Vec2_zero);
    }
}

void Physics::World::syncTree(std::uint32_t layers) {
    // A query reads the layers objects have now: the records take them first.
    if (SceneObject::layerChanges() != seenLayerChanges) refreshLayers();
    // The steps' moves, from each layer's members of the last step: those that moved in it when the layer
    // was brought up to date after the step before, all of them when it was longer ago.
    for (std::uint32_t rest = layers; rest; rest &= rest - 1) {
        const int l = std::countr_zero(rest);
        if (layerTreeStep[l] == stepCount) continue;
        const bool movedOnly = layerTreeStep[l] + 1 == stepCount;
        layerTreeStep[l] = stepCount;
        const Member* m = byLayer[l].data();
        for (std::uint32_t i = 0, n = layerCount[l]; i < n; ++i)
            if (!movedOnly || m[i].moved) fileInTree(m[i].slot);
    }
    // Changes between steps, each marked as it came: a new or rebuilt outline, a layer set, a pose synced.
    if (!(staleLayers & layers)) return;
    for (std::uint32_t slot = 0; slot < treeLag.size(); ++slot) {
        const unsigned lag = treeLag[slot];
        if (lag && ((layers >> (lag - 1)) & 1u)) fileInTree(slot);
    }
    staleLayers &= ~layers;
}

bool Physics::World::canTouch(const ColliderRecord& a, const ColliderRecord& b) const {
    if (a.body >= 0 && a.body == b.body) return false;
    if (!a.trigger && !b.trigger) return false;
    if (!a.moving && !b.moving) return false;
    return (layerMasks[a.layer] >> b.layer) & 1u;
}

namespace {

/// Touching counts as overlapping, as it does for Box2D's general test. The circle's centre is in the world.
bool circleOverlapsPolygon(b2Vec2 centre, float r, const b2PolygonShape& poly, const b2Transform& xfp) {
    const b2Vec2 c = b2MulT(xfp, centre);
    float deepest = -b2_maxFloat;
    int edge = 0;
    for (int i = 0; i < poly.m_count; ++i) {
        float s = b2Dot(poly.m_normals[i], c - poly.m_vertices[i]);
        if (s > r) return false;
        if (s > deepest) {
            deepest = s;
            edge = i;
        }
    }
    if (deepest <= 0) return true;  // the centre is inside
    const b2Vec2 v1 = poly.m_vertices[edge];
    const b2Vec2 v2 = poly.m_vertices[edge + 1 < poly.m_count ? edge + 1 : 0];
    if (b2Dot(c - v1, v2 - v1) <= 0) return b2DistanceSquared(c, v1) <= r * r;
    if (b2Dot(c - v2, v1 - v2) <= 0) return b2DistanceSquared(c, v2) <= r * r;
    return true;  // beside the edge, within `r` of it
}

bool circleOverlapsPolygon(const b2CircleShape& circle, const b2Transform& xfc, const b2PolygonShape& poly,
                           const b2Transform& xfp) {
    return circleOverlapsPolygon(b2Mul(xfc, circle.m_p), circle.m_radius, poly, xfp);
}

bool piecesOverlap(const Physics::World::Piece& a, const b2Transform& xfa, const Physics::World::Piece& b,
                   const b2Transform& xfb) {
    if (a.circle && b.circle) {
        const float r = a.circleShape.m_radius + b.circleShape.m_radius;
        return b2DistanceSquared(b2Mul(xfa, a.circleShape.m_p), b2Mul(xfb, b.circleShape.m_p)) <= r * r;
    }
    if (a.circle) return circleOverlapsPolygon(a.circleShape, xfa, b.polygonShape, xfb);
    if (b.circle) return circleOverlapsPolygon(b.circleShape, xfb, a.polygonShape, xfa);
    return b2TestOverlap(&a.shape(), 0, &b.shape(), 0, xfa, xfb);
}

}  // namespace

bool Physics::World::overlap(const ColliderRecord& a, const ColliderRecord& b) const {
    for (auto& pa : a.pieces)
        for (auto& pb : b.pieces)
            if (piecesOverlap(pa, a.proxyXf, pb, b.proxyXf)) return true;
    return false;
}

bool Physics::World::overlapsCircle(const ColliderRecord& a, b2Vec2 centre, float radius) const {
    for (auto& p : a.pieces) {
        if (p.circle) {
            const float r = p.circleShape.m_radius + radius;
            if (b2DistanceSquared(b2Mul(a.proxyXf, p.circleShape.m_p), centre) <= r * r) return true;
        } else if (p.axisBox) {
            // A rectangle, the commonest outline of all, is met by its nearest point, in its host's frame.
            const b2Vec2 d = b2MulT(a.proxyXf, centre) - p.boxCentre;
            const float dx = std::max(std::fabs(d.x) - p.boxHalf.x, 0.0f);
            const float dy = std::max(std::fabs(d.y) - p.boxHalf.y, 0.0f);
            if (dx * dx + dy * dy <= radius * radius) return true;
        } else if (circleOverlapsPolygon(centre, radius, p.polygonShape, a.proxyXf)) {
            return true;
        }
    }
    return false;
}

void Physics::World::pairFound(std::uint32_t a, std::uint32_t b) {
    // `a` is the side that asked, the same for a run of calls: its short partner list is at hand, and most
    // pairs found were found the step before.
    ColliderRecord& ra = colliders[a];
    for (const Partner& p : ra.partners)
        if (p.slot == b) {
            pairSeen[p.pair] = stepCount;
            return;
        }
    const auto index = static_cast<std::uint32_t>(pairs.size());
    pairIndex.tryEmplace(pairKey(a, b), index);
    pairs.push_back(Pair{std::min(a, b), std::max(a, b)});
    pairSeen.push_back(stepCount);
    ra.partners.push_back({b, index});
    colliders[b].partners.push_back({a, index});
}

void Physics::World::removePair(std::size_t index) {
    const Pair p = pairs[index];
    pairIndex.erase(pairKey(p.a, p.b));
    auto find = [this](std::uint32_t owner, std::uint32_t other) -> Partner* {
        for (Partner& q : colliders[owner].partners)
            if (q.slot == other) return &q;
        return nullptr;
    };
    auto drop = [this, &find](std::uint32_t owner, std::uint32_t other) {
        std::vector<Partner>& list = colliders[owner].partners;
        if (Partner* q = find(owner, other)) {
            *q = list.back();
            list.pop_back();
        }
    };
    drop(p.a, p.b);
    drop(p.b, p.a);
    if (index + 1 != pairs.size()) {
        const Pair& moved = pairs[index] = pairs.back();
        pairSeen[index] = pairSeen.back();
        const auto at = static_cast<std::uint32_t>(index);
        *pairIndex.find(pairKey(moved.a, moved.b)) = at;
        if (Partner* q = find(moved.a, moved.b)) q->pair = at;
        if (Partner* q = find(moved.b, moved.a)) q->pair = at;
    }
    pairs.pop_back();
    pairSeen.pop_back();
}

namespace {
std::uint32_t bucketOf(int x, int y, std::uint32_t mask) {
    const auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    return h & mask;
}

/// Floor to an int for values well inside its range, without a library call.
int floorInt(float v) {
    const int i = static_cast<int>(v);
    return i - (static_cast<float>(i) > v);
}

bool boxesOverlap(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x &&
           a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y;
}

/// Far outside any play field: such a box is treated as wide rather than cut into cells.
constexpr float CellLimit = 1e6f;
}  // namespace

namespace {
std::uint64_t cellKey(int x, int y) {
    return std::uint64_t{static_cast<std::uint32_t>(x)} << 32 | static_cast<std::uint32_t>(y);
}
}  // namespace

void Physics::World::buildGrid(Grid& grid, const Member* members, std::size_t n, float extent, b2Vec2 low,
                               b2Vec2 high, const b2AABB& region) {
    grid.builtStep = stepCount;
    // Cells about twice the members' mean size (`extent` sums their sizes); each member goes in the cell of
    // its lower corner, and a query reaches back by the widest member. Far wider ones are met by every
    // query instead.
    grid.cell = std::max(2 * extent / static_cast<float>(n), 1e-3f);
    const float wideAbove = 2 * grid.cell;
    const float inv = 1 / grid.cell;
    // Members filed lie partly in the region and are no wider than `wideAbove`, so their lower corners lie
    // no further out than that: the table need not reach past it (far strays make no hashed table).
    low = b2Max(low, region.lowerBound - b2Vec2(wideAbove, wideAbove));
    high = b2Max(low, b2Min(high, region.upperBound));
    // A dense table where the members lie close together (its cells no more than about twice the members);
    // the corners' bounds can only overstate the spread, which at worst chooses the hashed table.
    const float lowX = low.x * inv, lowY = low.y * inv, highX = high.x * inv, highY = high.y * inv;
    const bool bounded = std::fabs(lowX) < CellLimit && std::fabs(lowY) < CellLimit &&
                         std::fabs(highX) < CellLimit && std::fabs(highY) < CellLimit;
    const double cells = bounded ? (static_cast<double>(floorInt(highX)) - floorInt(lowX) + 1) *
                                       (static_cast<double>(floorInt(highY)) - floorInt(lowY) + 1)
                                 : 0;
    grid.dense = bounded && cells <= 2.0 * static_cast<double>(n) + 64;
    std::uint32_t buckets;
    if (grid.dense) {
        grid.x0 = floorInt(lowX);
        grid.y0 = floorInt(lowY);
        grid.width = floorInt(highX) - grid.x0 + 1;
        grid.height = floorInt(highY) - grid.y0 + 1;
        buckets = static_cast<std::uint32_t>(cells);
    } else {
        buckets = 64;
        while (buckets < n) buckets *= 2;
        grid.mask = buckets - 1;
    }
    grid.marks.resize(n);
    grid.wide.clear();
    grid.reach = 0;
    grid.start.assign(buckets + 1, 0);
    std::uint32_t* count = grid.start.data() + 1;
    std::size_t filed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const b2AABB& b = members[i].box;
        Mark& mark = grid.marks[i];
        mark.bucket = ~0u;
        if (!boxesOverlap(b, region)) continue;  // no query of the step can meet it
        const float size = std::max(b.upperBound.x - b.lowerBound.x, b.upperBound.y - b.lowerBound.y);
        const float fx = b.lowerBound.x * inv, fy = b.lowerBound.y * inv;
        if (!(size <= wideAbove) || !(std::fabs(fx) < CellLimit && std::fabs(fy) < CellLimit)) {
            grid.wide.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        ++filed;
        grid.reach = std::max(grid.reach, size);
        mark.x = floorInt(fx);
        mark.y = floorInt(fy);
        if (grid.dense) {
            // A corner just outside the table (its bounds were rounded) is filed in the edge cell, which
            // every query that can meet it reads.
            mark.x = std::clamp(mark.x, grid.x0, grid.x0 + grid.width - 1);
            mark.y = std::clamp(mark.y, grid.y0, grid.y0 + grid.height - 1);
        }
        mark.bucket = grid.dense
                          ? static_cast<std::uint32_t>((mark.y - grid.y0) * grid.width + (mark.x - grid.x0))
                          : bucketOf(mark.x, mark.y, grid.mask);
        ++count[mark.bucket];
    }
    // Counting sort by bucket: `start` ends up holding each bucket's first place.
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < buckets; ++i) {
        const std::uint32_t c = count[i];
        count[i] = sum;
        sum += c;
    }
    grid.items.resize(filed);
    grid.cells.resize(grid.dense ? 0 : filed);
    std::uint32_t* items = grid.items.data();
    for (std::size_t i = 0; i < n; ++i) {
        const Mark& mark = grid.marks[i];
        if (mark.bucket == ~0u) continue;
        const std::uint32_t at = count[mark.bucket]++;
        items[at] = static_cast<std::uint32_t>(i);
        if (!grid.dense) grid.cells[at] = cellKey(mark.x, mark.y);
    }
    // Each bucket's count has moved on to its end, which is the next one's start.
    grid.start[0] = 0;
}

void Physics::World::queryGrid(const Grid& grid, const Member* members, const Member& a, bool after) {
    auto test = [&](const Member& b) __attribute__((always_inline)) {
        if (after && b.slot <= a.slot) return;
        if (!boxesOverlap(a.box, b.box)) return;
        // The layer pair has passed the matrix already.
        if ((a.body >= 0 && a.body == b.body) || (!a.trigger && !b.trigger) || (!a.moving && !b.moving))
            return;
        // A pair neither of whose colliders moved keeps what it knew.
        if (!a.moved && !b.moved) {
            std::uint32_t* it = pairIndex.find(pairKey(a.slot, b.slot));
            if (it && pairSeen[*it] + 1 == stepCount) {
                pairSeen[*it] = stepCount;
                return;
            }
        }
        // A lone circle is tested from its member, without a look at its record.
        const bool met = b.radius > 0   ? overlapsCircle(colliders[a.slot], b.centre, b.radius)
                         : a.radius > 0 ? overlapsCircle(colliders[b.slot], a.centre, a.radius)
                                        : overlap(colliders[a.slot], colliders[b.slot]);
        if (met) pairFound(a.slot, b.slot);
    };
    const float inv = 1 / grid.cell;
    const b2AABB& box = a.box;
    const float fx0 = (box.lowerBound.x - grid.reach) * inv, fx1 = box.upperBound.x * inv;
    const float fy0 = (box.lowerBound.y - grid.reach) * inv, fy1 = box.upperBound.y * inv;
    const bool inRange = std::fabs(fx0) < CellLimit && std::fabs(fx1) < CellLimit &&
                         std::fabs(fy0) < CellLimit && std::fabs(fy1) < CellLimit;
    int x0 = inRange ? floorInt(fx0) : 0, x1 = inRange ? floorInt(fx1) : 0;
    int y0 = inRange ? floorInt(fy0) : 0, y1 = inRange ? floorInt(fy1) : 0;
    const std::uint32_t* start = grid.start.data();
    const std::uint32_t* items = grid.items.data();
    if (grid.dense) {
        // The table's cells under the query, clamped to the table; each row's run is read straight through.
        if (!inRange) {
            x0 = y0 = std::numeric_limits<int>::min();
            x1 = y1 = std::numeric_limits<int>::max();
        }
        x0 = std::max(x0, grid.x0) - grid.x0;
        x1 = std::min(x1, grid.x0 + grid.width - 1) - grid.x0;
        y0 = std::max(y0, grid.y0) - grid.y0;
        y1 = std::min(y1, grid.y0 + grid.height - 1) - grid.y0;
        if (x0 <= x1)
            for (int y = y0; y <= y1; ++y) {
                const std::uint32_t row = static_cast<std::uint32_t>(y * grid.width);
                for (std::uint32_t i = start[row + x0], end = start[row + x1 + 1]; i < end; ++i)
                    test(members[items[i]]);
            }
    } else if (!inRange ||
               !(static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1) <= static_cast<double>(grid.mask + 1))) {
        for (std::uint32_t m : grid.items) test(members[m]);  // wider than the whole table: every member once
    } else {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const std::uint32_t bucket = bucketOf(x, y, grid.mask);
                // A bucket also holds other cells that hash alike: each member is met in its own cell only.
                const std::uint64_t key = cellKey(x, y);
                for (std::uint32_t i = start[bucket], end = start[bucket + 1]; i < end; ++i)
                    if (grid.cells[i] == key) test(members[items[i]]);
            }
    }
    for (std::uint32_t m : grid.wide) test(members[m]);
}

void Physics::World::updatePairs() {
    // Where every collider in the world is at the end of the step, by layer. The lists keep their size and
    // `layerCount` says how much of each is this step's: members are written in place.
    for (int l = 0; l < 32; ++l) {
        layerCount[l] = 0;
        gridRegion[l].lowerBound.Set(b2_maxFloat, b2_maxFloat);
        gridRegion[l].upperBound.Set(-b2_maxFloat, -b2_maxFloat);
    }
    for (std::uint32_t slot = 0; slot < colliders.size(); ++slot) {
        ColliderRecord& r = colliders[slot];
        if (!r.collider) continue;
        moveProxy(r);
        if (!r.hasPieces) continue;
        const bool moved = r.movedStep == stepCount;  // moved, rebuilt or its body changed type
        const int l = r.layer;
        b2Vec2 centre{0, 0};
        if (r.loneRadius > 0) {
            centre = b2Mul(r.proxyXf, r.loneCentre);
            if (moved) {
                r.box.lowerBound = centre - b2Vec2(r.loneRadius, r.loneRadius);
                r.box.upperBound = centre + b2Vec2(r.loneRadius, r.loneRadius);
            }
        } else if (moved) {
            r.pieces[0].shape().ComputeAABB(&r.box, r.proxyXf, 0);
            for (std::size_t i = 1; i < r.pieces.size(); ++i) {
                b2AABB more;
                r.pieces[i].shape().ComputeAABB(&more, r.proxyXf, 0);
                r.box.Combine(more);
            }
        }
        std::vector<Member>& list = byLayer[l];
        if (layerCount[l] == list.size()) list.resize(std::max<std::size_t>(64, list.size() * 2));
        // Field by field into place: a member built aside and copied whole stalls on its own small stores.
        Member& m = list[layerCount[l]++];
        m.box = r.box;
        m.slot = slot;
        m.body = r.body;
        m.trigger = r.trigger;
        m.moving = r.moving;
        m.moved = moved;
        m.centre = centre;
        m.radius = r.loneRadius;
    }
    // Each layer's bounds and counts, from its own list in one run.
    for (int l = 0; l < 32; ++l) {
        b2Vec2 low(b2_maxFloat, b2_maxFloat), high(-b2_maxFloat, -b2_maxFloat), upper = high;
        float extent = 0;
        std::uint32_t triggers = 0, movers = 0;
        for (const Member *m = byLayer[l].data(), *end = m + layerCount[l]; m != end; ++m) {
            triggers += m->trigger;
            movers += m->moving;
            // A box with no order (a NaN somewhere) meets nothing, and would make the bounds forget the rest.
            if (!(m->box.lowerBound.x <= m->box.upperBound.x && m->box.lowerBound.y <= m->box.upperBound.y))
                continue;
            low = b2Min(low, m->box.lowerBound);
            high = b2Max(high, m->box.lowerBound);
            upper = b2Max(upper, m->box.upperBound);
            extent += std::max(m->box.upperBound.x - m->box.lowerBound.x,
                               m->box.upperBound.y - m->box.lowerBound.y);
        }
        layerLow[l] = low;
        layerHigh[l] = high;
        layerUpper[l] = upper;
        layerExtent[l] = extent;
        layerTriggers[l] = triggers;
        layerMovers[l] = movers;
    }
    // The matrix first: only layer pairs that collide, with a trigger and a mover among them, are searched,
    // the fewer members of the two asking a grid of the more. Each grid is built once, for every query on it.
    std::uint8_t searches[32 * 33 / 2][2];
    int searchCount = 0;
    for (int la = 0; la < 32; ++la) {
        if (!layerCount[la]) continue;
        for (int lb = la; lb < 32; ++lb) {
            if (!layerCount[lb] || !((layerMasks[la] >> lb) & 1u)) continue;
            if (!layerTriggers[la] && !layerTriggers[lb]) continue;
            if (!layerMovers[la] && !layerMovers[lb]) continue;
            const int many = layerCount[la] >= layerCount[lb] ? la : lb, few = many == la ? lb : la;
            searches[searchCount][0] = static_cast<std::uint8_t>(many);
            searches[searchCount++][1] = static_cast<std::uint8_t>(few);
            gridRegion[many].lowerBound = b2Min(gridRegion[many].lowerBound, layerLow[few]);
            gridRegion[many].upperBound = b2Max(gridRegion[many].upperBound, layerUpper[few]);
        }
    }
    for (int k = 0; k < searchCount; ++k) {
        const int many = searches[k][0], few = searches[k][1];
        Grid& grid = grids[many];
        if (grid.builtStep != stepCount)
            buildGrid(grid, byLayer[many].data(), layerCount[many], layerExtent[many], layerLow[many],
                      layerHigh[many], gridRegion[many]);
        const Member* query = byLayer[few].data();
        for (std::uint32_t i = 0; i < layerCount[few]; ++i)
            queryGrid(grid, byLayer[many].data(), query[i], many == few);
    }
    events.reserve(pairs.size() + pairs.size() / 4);
    // Only colliders in a pair need to know who hears them, each once a step.
    auto hearing = [this](std::uint32_t slot) {
        ColliderRecord& r = colliders[slot];
        if (r.heardStep != stepCount) {
            refreshHearing(r);
            r.heardStep = stepCount;
        }
        return r.hears;
    };
    // Both only grow, and so does their sum: a pair's stay hearing is asked again whenever either moved on.
    const std::uint64_t joins = SceneObject::allComponentJoins() + hostChanges;
    for (std::size_t i = pairs.size(); i-- > 0;) {
        // An event reads both records' handles: asked for a few pairs ahead, for the pairs that have one.
        if (i >= Ahead && (pairSeen[i - Ahead] != stepCount || !pairs[i - Ahead].touching)) {
            __builtin_prefetch(&colliders[pairs[i - Ahead].a].ref);
            __builtin_prefetch(&colliders[pairs[i - Ahead].b].ref);
        }
        Pair& p = pairs[i];
        if (pairSeen[i] != stepCount) {
            if (p.entered) events.push_back({Kind::Exit, colliders[p.a].ref, colliders[p.b].ref, p.a, p.b});
            removePair(i);
            continue;
        }
        if (!p.touching) events.push_back({Kind::Enter, colliders[p.a].ref, colliders[p.b].ref, p.a, p.b});
        // A stay no component of either side handles is not sent at all.
        if (p.heardAt != joins) {
            p.stayHeard = (hearing(p.a) | hearing(p.b)) & 2u;
            p.heardAt = joins;
        }
        if (p.stayHeard) events.push_back({Kind::Stay, colliders[p.a].ref, colliders[p.b].ref, p.a, p.b});
        p.touching = true;
    }
}

void Physics::World::refreshHearing(ColliderRecord& r) {
    // Nothing joined anywhere since it was learned: the commonest case, known without a look at the objects.
    const std::uint64_t all = SceneObject::allComponentJoins();
    if (r.heardAll == all && r.heardBody == r.body) return;
    r.heardAll = all;
    const SceneObject& own = *r.object;
    const SceneObject* host = r.heardBody == r.body ? r.heardHostObject
                              : r.body >= 0         ? &bodies[r.body].rigidbody->sceneObject()
                                                    : nullptr;
    if (host == &own) host = nullptr;
    const std::uint32_t ownJoins = own.componentJoins(), hostJoins = host ? host->componentJoins() : 0;
    // Hearing only grows when a component joins; a bit left set after its last listener went deaf is
    // cleared by the delivery that finds nobody listening.
    if (r.heardBody == r.body && r.heardOwn == ownJoins && r.heardHost == hostJoins) return;
    r.hears = 0;
    auto listen = [&r](const SceneObject& o) {
        for (auto& comp : o.components())
            for (int kind = 0; kind < 3; ++kind) r.hears |= Physics::handles(*comp, kind) << kind;
    };
    listen(own);
    if (host) listen(*host);
    r.heardOwn = ownJoins;
    r.heardHost = hostJoins;
    r.heardBody = r.body;
    r.heardHostObject = host;
}

bool Physics::World::deaf(const ColliderRecord& r, int kind) const {
    if (r.heardBody != r.body || (r.hears >> kind) & 1u) return false;
    if (r.heardAll == SceneObject::allComponentJoins()) return true;
    return r.heardOwn == r.object->componentJoins() &&
           r.heardHost == (r.heardHostObject ? r.heardHostObject->componentJoins() : 0);
}

void Physics::World::deliver(Kind kind, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef,
                             int hereSlot) {
    Collider* selfAlive = selfRef.get();
    Collider* otherAlive = otherRef.get();
    if (!selfAlive || !otherAlive) return;
    Collider& self = *selfAlive;
    Collider& other = *otherAlive;
    const int slot = hereSlot >= 0 ? hereSlot : Physics::slotOf(self);
    // Most colliders in a crowd have nothing on them that handles contacts.
    if (hereSlot < 0 && slot >= 0 && deaf(colliders[slot], static_cast<int>(kind))) return;
    SceneObject* targets[2] = {slot >= 0 ? colliders[slot].object : &self.sceneObject(), nullptr};
    Ref<Rigidbody2D> rbRef;
    if (slot >= 0) {
        if (colliders[slot].body >= 0)
            if (const BodyRecord& b = bodies[colliders[slot].body]; b.object != targets[0]) {
                targets[1] = b.object;
                rbRef = b.ref;
            }
    } else if (Rigidbody2D* rb = resolveBody(self); rb && &rb->sceneObject() != targets[0]) {
        targets[1] = &rb->sceneObject();
        rbRef.reset(rb);
    }
    // Anything that can end a contact takes a collider out of the world, which moves `leaves` on; until it
    // moves, an enter or stay goes on to the next component unchecked. Exits also reach colliders already
    // out of the world, so they check every time.
    bool listened = false, skipped = false;
    for (SceneObject* obj : targets) {
        if (!obj || (obj == targets[1] && !rbRef)) continue;
        if (!obj->activeInHierarchy()) {
            skipped = true;
            continue;
        }
        // Each component's kind bit is a cache line of its own: ask for them all before reading the first.
        for (const auto& comp : obj->components()) Physics::prefetchKinds(*comp);
        for (std::size_t i = 0; i < obj->components().size(); ++i) {
            Component* comp = obj->components()[i].get();
            // The kind bit sits in the component itself; liveness costs a look in the handle table.
            if (!Physics::handles(*comp, static_cast<int>(kind)) || !comp->alive()) continue;
            const std::uint64_t before = leaves;
            switch (kind) {
                case Kind::Enter:
                    Physics::sendEnter(*comp, other);
                    break;
                case Kind::Stay:
                    Physics::sendStay(*comp, other);
                    break;
                case Kind::Exit:
                    Physics::sendExit(*comp, other);
                    break;
            }
            listened = listened || Physics::handles(*comp, static_cast<int>(kind));
            if (kind != Kind::Exit && leaves == before) continue;
            if (!selfRef || !otherRef) return;
            if (kind != Kind::Exit && (!self.inWorld() || !other.inWorld())) return;
            if (!obj->activeInHierarchy()) {
                skipped = true;
                break;
            }
        }
    }
    // Nobody on an active object hears this kind any more: later contacts of the kind skip the collider.
    if (!listened && !skipped)
        if (int slot = Physics::slotOf(self); slot >= 0 && colliders[slot].collider == &self)
            colliders[slot].hears &= static_cast<std::uint8_t>(~(1u << static_cast<int>(kind)));
}

void Physics::World::dispatch() {
    if (events.empty()) return;
    std::vector<Event> list;
    list.swap(events);
    dispatching = true;
    // Still in the world at the slot it had when the event was made: told by the record alone, without a
    // look at the collider or the handle table.
    auto here = [this](const Ref<Collider>& c, std::uint32_t slot) {
        return colliders[slot].collider && colliders[slot].ref.sameHandle(c);
    };
    for (std::size_t n = 0; n < list.size(); ++n) {
        if (n + Ahead < list.size()) {
            __builtin_prefetch(&colliders[list[n + Ahead].slotA]);
            __builtin_prefetch(&colliders[list[n + Ahead].slotB]);
            __builtin_prefetch(&colliders[list[n + Ahead].slotA].ref);
            __builtin_prefetch(&colliders[list[n + Ahead].slotB].ref);
            __builtin_prefetch(&colliders[list[n + Ahead].slotA].hears);
            __builtin_prefetch(&colliders[list[n + Ahead].slotB].hears);
        }
        Event& e = list[n];
        if (e.kind == Kind::Enter) {
            if (here(e.a, e.slotA) && here(e.b, e.slotB)) {
                if (std::uint32_t* it = pairIndex.find(pairKey(e.slotA, e.slotB))) pairs[*it].entered = true;
            } else if (e.a && e.b && inWorldAt(e.a, e.slotA) && inWorldAt(e.b, e.slotB)) {
                auto key = pairKey(static_cast<std::uint32_t>(Physics::slotOf(*e.a.get())),
                                   static_cast<std::uint32_t>(Physics::slotOf(*e.b.get())));
                if (std::uint32_t* it = pairIndex.find(key)) pairs[*it].entered = true;
            }
        }
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& self = side == 0 ? e.a : e.b;
            const Ref<Collider>& other = side == 0 ? e.b : e.a;
            const std::uint32_t selfSlot = side == 0 ? e.slotA : e.slotB;
            const std::uint32_t otherSlot = side == 0 ? e.slotB : e.slotA;
            // Each side is looked at anew: the first side's callbacks may have taken either out.
            const bool selfHere = here(self, selfSlot);
            if (!selfHere || !here(other, otherSlot)) {
                if (!self || !other) break;
                if (e.kind != Kind::Exit && (!inWorldAt(self, selfSlot) || !inWorldAt(other, otherSlot)))
                    break;
            }
            // Most colliders in a crowd have nothing on them that handles contacts.
            if (selfHere && deaf(colliders[selfSlot], static_cast<int>(e.kind))) continue;
            deliver(e.kind, self, other, selfHere ? static_cast<int>(selfSlot) : -1);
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
    if (replanAll) replan();
    syncIn();
    // Box2D has work only for bodies it solves (dynamic ones, or those with solid outlines); whether there
    // are any is looked up again only after a body came, went or changed.
    if (solveKnown < 0) {
        solveKnown = 0;
        for (auto& b : bodies)
            if (b.rigidbody && !b.plain && b.body->GetType() != b2_staticBody) {
                solveKnown = 1;
                break;
            }
    }
    const bool solve = solveKnown > 0;
    // Box2D keeps every proxy made or moved in a buffer until a step of its own, and each proxy destroyed
    // meanwhile searches that buffer: a step of no time empties it without solving anything.
    if (solve || boxMoves) world.Step(solve ? dt : 0, 8, 3);
    boxMoves = false;
    syncOut(dt);    // moves the plain bodies on its way
    updatePairs();  // moves the proxies on its way
    ++stepCount;
    dispatch();
}

}  // namespace engine
