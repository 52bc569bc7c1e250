// Inside of the physics module (not for game code): the Box2D world that simulates the bodies and their
// solid contacts, our own broad phase for trigger contacts and a tree of the collider pieces queries ask for.
// Box2D creates contacts only when a dynamic body takes part; triggers here also work between kinematic
// bodies and with static colliders, so their pairs are tracked by us. Each step the pairs are found anew
// per pair of layers that collide in the matrix: the smaller layer's colliders are tested against a grid of
// the larger one's, where all of them are at the end of the step, and a pair lives while its outlines
// truly overlap.
#pragma once
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/object/object.h"
#include "engine/physics/physics.h"

namespace engine {

/// A 2D placement: position, angle in radians and scale (a mirrored object has a negative y scale).
struct Pose2 {
    Vector2 position;
    float angle = 0;
    Vector2 scale{1, 1};
};

/// Pair index by pair key, open addressing in one flat table: pairs come and go every step without an
/// allocation once the table has grown. Key 0 marks an empty place (no pair has it: its slots differ).
class PairTable {
public:
    /// The index kept under `key`, or null.
    std::uint32_t* find(std::uint64_t key) {
        if (keys_.empty()) return nullptr;
        for (std::size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
            if (keys_[i] == key) return &values_[i];
            if (keys_[i] == 0) return nullptr;
        }
    }
    /// The index under `key`, put in as `value` when missing; true when it was put in.
    std::pair<std::uint32_t*, bool> tryEmplace(std::uint64_t key, std::uint32_t value) {
        if ((count_ + 1) * 2 > keys_.size()) grow();
        std::size_t i = hash(key) & mask_;
        for (; keys_[i] != 0; i = (i + 1) & mask_)
            if (keys_[i] == key) return {&values_[i], false};
        keys_[i] = key;
        values_[i] = value;
        ++count_;
        return {&values_[i], true};
    }
    void erase(std::uint64_t key);

private:
    static std::size_t hash(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
    void grow();

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t count_ = 0, mask_ = 0;
};

/// Lists for work that can call back into itself, one per depth of the calls and kept with their room: a
/// list in use is never moved or reused by a nested call (a deque keeps its elements in place).
template <class T>
struct ScratchLists {
    /// Each list's room from the start, enough for a crowd's contacts: a list that grows does so once more
    /// at each new high.
    static constexpr std::size_t Room = 16;
    /// The first list is there before the first call, so that it allocates nothing either.
    ScratchLists() { grow(); }
    void grow() { lists.emplace_back().reserve(Room); }

    std::deque<std::vector<T>> lists;
    std::size_t depth = 0;
};

/// One of the lists, held for the length of a call.
template <class T>
struct ScratchLease {
    explicit ScratchLease(ScratchLists<T>& s) : owner(s), list(take(s)) {}
    ~ScratchLease() {
        list.clear();
        --owner.depth;
    }
    ScratchLease(const ScratchLease&) = delete;

    ScratchLists<T>& owner;
    std::vector<T>& list;

private:
    static std::vector<T>& take(ScratchLists<T>& s) {
        if (s.depth == s.lists.size()) s.grow();
        return s.lists[s.depth++];
    }
};

struct Physics::World {
    struct Piece {
        bool circle = false;
        b2CircleShape circleShape;
        b2PolygonShape polygonShape;
        // A polygon that is an upright rectangle in its host's frame, by its centre and half size there.
        bool axisBox = false;
        b2Vec2 boxCentre{0, 0}, boxHalf{0, 0};
        int proxy = b2_nullNode;  // in the query tree
        b2Fixture* fixture = nullptr;
        const b2Shape& shape() const {
            return circle ? static_cast<const b2Shape&>(circleShape)
                          : static_cast<const b2Shape&>(polygonShape);
        }
    };

    /// Another collider in a pair with this one, and the pair's place in `pairs`.
    struct Partner {
        std::uint32_t slot, pair;
    };

    // Records are walked whole every step: the fields each step reads come first, in two cache lines.
    struct alignas(64) ColliderRecord {
        Collider* collider = nullptr;
        Transform* xform = nullptr;      // the collider's own transform
        int body = -1;                   // the rigid body record it moves with; -1: static
        std::uint32_t seenChange = ~0u;  // its transform's change count when last looked at
        int layer = 0;
        float loneRadius = 0;
        bool trigger = false;
        bool moving = false;     // on a dynamic or kinematic body
        bool hasPieces = false;  // `pieces` is not empty
        b2Transform hostXf;      // where its host (body or own object) is now
        b2Transform proxyXf;     // where its pieces are this step (its query-tree entries may lag)
        b2AABB box;              // around all its pieces at `proxyXf`, this step
        // Its outline when that is one circle (`loneRadius` above 0), in its host's frame: read without the
        // pieces.
        b2Vec2 loneCentre{0, 0};
        std::uint64_t movedStep = 0;
        Ref<Collider> ref;  // the same as `collider`, made once: every contact event carries it
        // Read when it is in a pair, moves or changes.
        std::vector<Piece> pieces;
        SceneObject* object = nullptr;  // the collider's own object
        std::vector<Partner> partners;  // colliders it has a pair with, and where that pair is
        b2Body* staticBody = nullptr;   // a solid static collider's own Box2D body
        Pose2 relative;                 // its own placement in the host's frame, with its scale
        std::uint8_t hears = 0;         // contact kinds some component on its objects handles (bits)
        // The component joins of its object and its body's object when `hears` was last worked out: a
        // component only ever stops hearing, so the bits hold until a component joins.
        std::uint32_t heardOwn = ~0u, heardHost = ~0u;
        std::uint64_t heardAll = ~0ull;  // the components ever added anywhere, then
        int heardBody = -2;
        std::uint64_t heardStep = 0;
        const SceneObject* heardHostObject = nullptr;  // its body's object when that is another one
        int looseIndex = -1;  // its place in `looseColliders`, -1 when on its body's own object
    };

    struct alignas(64) BodyRecord {
        Rigidbody2D* rigidbody = nullptr;
        Transform* xform = nullptr;  // its object's
        b2Body* body = nullptr;
        // A body Box2D does not solve (no solid outline and not dynamic) is moved here as plain data; its
        // Box2D body's pose is then stale and `xf`/`angle` hold where it is.
        bool plain = false;
        bool kinematic = false;
        bool dynamic = false;  // counted in `dynamicBodies`
        // Its transform keeps the body's copy of its pose (`poseCopyOf`); not when another body on the same
        // object has it.
        bool copied = false;
        std::uint32_t seenChange = ~0u;  // the transform's change count when last looked at
        b2Transform xf;
        float angle = 0;
        float spin = 0;  // radians per second
        b2Vec2 velocity{0, 0};
        // Nothing for the plain motion to write out: not kinematic, or kinematic at rest (a bullet its owner
        // moves through its transform). Kept with the type and motion.
        bool resting = true;
        Pose2 last;  // the pose transform and body last agreed on
        // The transform's rotation when its angle was last worked out: a moved bullet seldom turns.
        Quaternion seenRotation{0, 0, 0, 0};
        float seenAngle = 0;
        bool seenMirrored = false;  // and whether it showed the outline mirrored
        // The scale its own object's colliders were last found built for (NaN: look at them again).
        Vector2 builtScale{std::numeric_limits<float>::quiet_NaN(), 0};
        std::vector<std::uint32_t> colliders;
        // The same as a handle, and its object: a contact reaches the body's object without reading the body.
        Ref<Rigidbody2D> ref;
        SceneObject* object = nullptr;
    };

    struct Pair {
        std::uint32_t a, b;
        // Whether a component of either side handles stays, as of `heardAt` (the component joins anywhere
        // and the host changes then): hearing only grows with one of those, so the answer holds until then.
        std::uint64_t heardAt = ~0ull;
        bool stayHeard = false;
        bool touching = false;
        bool entered = false;  // its enter went out, so it is owed an exit
    };

    enum class Kind { Enter, Stay, Exit };
    struct Event {
        Kind kind;
        Ref<Collider> a, b;
        std::uint32_t slotA, slotB;  // where they were when it was made
    };

    class Filter : public b2ContactFilter {
    public:
        explicit Filter(World& w) : world_(w) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    private:
        World& world_;
    };

    World();
    ~World();

    // Membership.
    /// Empties a record for its slot's next tenant; its lists keep their room.
    static void clearRecord(ColliderRecord& r);
    static void clearRecord(BodyRecord& b);
    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool deliverExits);
    void rebuildCollider(Collider& c);
    void addBody(Rigidbody2D& rb);
    void removeBody(Rigidbody2D& rb, bool deliverExits);
    /// Puts the enabled colliders below `root` that are out of the world back in, where they can be.
    void readmitColliders(SceneObject& root);
    void applyMass(BodyRecord& record);
    /// Whether Box2D solves the body or it moves as plain data, and the switch between the two.
    void plan(BodyRecord& record);
    /// Keeps `dynamicBodies` with the body's type; every plan is made again before the next step when it
    /// comes to or from 0 (`replan`).
    void countDynamic(BodyRecord& record);
    void replan();
    /// Takes the body's type and motion from its Box2D body after a change there.
    void refreshMotion(BodyRecord& record);
    static b2Transform hostXf(const BodyRecord& b) { return b.plain ? b.xf : b.body->GetTransform(); }
    static float hostAngle(const BodyRecord& b) { return b.plain ? b.angle : b.body->GetAngle(); }

    // Steps.
    void syncIn();
    /// Lists the collider in `looseColliders` or takes it off, as it now is loose or on its body's object.
    void fileLoose(std::uint32_t slot);
    /// Looks at a collider that is not on its body's own object, whose transform may have changed since the
    /// last step: a new scale or a new place on its body rebuilds it, a static one moves with its object.
    void checkCollider(std::uint32_t slot);
    /// Moves the bodies Box2D does not solve by `dt`, then writes every moving body to its transform.
    void syncOut(float dt);
    void moveProxies();
    /// Takes the collider's host's pose for its pieces; true when that moved them.
    bool moveProxy(ColliderRecord& r);
    /// Marks the collider's query-tree entries as behind where its pieces are (or missing), for a change
    /// between steps; the steps' own moves are found from the layers' members.
    void lagInTree(std::uint32_t slot) {
        const int layer = colliders[slot].layer;
        treeLag[slot] = static_cast<std::uint8_t>(layer + 1);
        staleLayers |= 1u << layer;
    }
    /// Brings the query tree to where the colliders of `layers` are (queries only; the pair search needs no
    /// tree). A collider enters the tree at the first query that can meet it: bullets that no query asks
    /// for are never filed there.
    void syncTree(std::uint32_t layers);
    /// Puts the collider's pieces in the tree where they are.
    void fileInTree(std::uint32_t slot);
    /// Every collider takes its object's layer again, after some object's layer was set.
    void refreshLayers();
    void updatePairs();
    /// What the pair search needs of a collider, packed: where it is this step and who it can touch.
    struct Member {
        b2AABB box;
        std::uint32_t slot;
        int body;
        bool trigger, moving, moved;
        b2Vec2 centre;  // of its outline when that is one circle (radius above 0), in the world
        float radius;
    };
    /// Where a member is filed: its cell, and the cell's place in the table (~0: a wide member).
    struct Mark {
        int x, y;
        std::uint32_t bucket;
    };
    /// Colliders of one layer filed in square cells by their boxes' lower corners; rebuilt when a step first
    /// needs it. Where the members lie close together the cells are a dense table, row by row, so that a
    /// query's cells in a row are one run of `items`; members spread far apart are hashed into buckets.
    struct Grid {
        std::uint64_t builtStep = 0;
        float cell = 1;
        float reach = 0;  // the widest member's size: a query looks that much further down and left
        bool dense = false;
        int x0 = 0, y0 = 0, width = 0, height = 0;  // a dense table's first cell and size
        std::uint32_t mask = 0;                     // a hashed table's bucket mask
        std::vector<std::uint32_t> start;           // per cell (dense) or bucket, into `items`
        // The members' places in cell or bucket order (a query meets few, the build files them all); a
        // hashed table's buckets hold every cell that hashes alike, and `cells` says which each one is in.
        std::vector<std::uint32_t> items;
        std::vector<std::uint64_t> cells;
        std::vector<Mark> marks;          // in members' order, while building
        std::vector<std::uint32_t> wide;  // too big for cells: met by every query
    };
    /// `low` and `high` bound the members' lower corners; only members meeting `region`, where every query
    /// of the step lies, are filed.
    void buildGrid(Grid& grid, const Member* members, std::size_t count, float extent, b2Vec2 low,
                   b2Vec2 high, const b2AABB& region);
    /// Tests `a` against the grid's colliders (`members`, those it was built from); with `after`, only those
    /// of a higher slot.
    void queryGrid(const Grid& grid, const Member* members, const Member& a, bool after);
    void pairFound(std::uint32_t a, std::uint32_t b);
    void dispatch();
    void step(float dt);

    // Broad-phase pair callback.
    void AddPair(void* a, void* b);

    bool canTouch(const ColliderRecord& a, const ColliderRecord& b) const;
    bool overlap(const ColliderRecord& a, const ColliderRecord& b) const;
    bool overlapsCircle(const ColliderRecord& a, b2Vec2 centre, float radius) const;
    void removePair(std::size_t index);
    /// Works out `hears` again unless nothing can have changed it.
    void refreshHearing(ColliderRecord& r);
    /// True when `hears` is known to be clear of `kind` (0 enter, 1 stay, 2 exit).
    bool deaf(const ColliderRecord& r, int kind) const;
    /// Calls every component of `self`'s object (and of its rigid body's object) about `other`. `hereSlot`,
    /// when given, is where `self` is in the world, already found to hear the kind.
    void deliver(Kind kind, const Ref<Collider>& self, const Ref<Collider>& other, int hereSlot = -1);
    /// Whether the collider is in the world, read from `slot` where it was when that holds.
    bool inWorldAt(const Ref<Collider>& c, std::uint32_t slot) const {
        return colliders[slot].collider == c.get() || c->inWorld();
    }

    /// Makes the pieces, their proxies (reusing `reuse`'s when given) and their solid fixtures.
    void buildPieces(std::uint32_t slot, std::vector<int>* reuse = nullptr);
    /// Has the pairs of a body's colliders looked for again (its type changed).
    void touchBody(BodyRecord& b);
    void destroyPieces(ColliderRecord& r);
    /// The nearest rigid body on the collider's object or a parent that is not being destroyed.
    static Rigidbody2D* resolveBody(const Collider& c);

    static void* proxyData(std::uint32_t slot, std::size_t piece) {
        return reinterpret_cast<void*>((static_cast<std::uintptr_t>(slot) << 24 | piece) + 1);
    }
    static std::uint32_t slotOfProxy(void* data) {
        return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(data) - 1) >> 24);
    }
    static std::size_t pieceOfProxy(void* data) {
        return (reinterpret_cast<std::uintptr_t>(data) - 1) & 0xffffff;
    }
    static std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t{a} << 32 | b) : (std::uint64_t{b} << 32 | a);
    }

    b2World world;
    Filter filter{*this};
    b2DynamicTree tree;
    // By collider slot: 0 when its tree entries are where its pieces are, else 1 + its layer.
    std::vector<std::uint8_t> treeLag;
    std::uint32_t staleLayers = 0;         // the layers of the colliders whose tree entries lag
    std::uint64_t layerTreeStep[32] = {};  // `stepCount` when each layer's tree entries were last brought up
    bool boxMoves = false;
    int solveKnown = -1;  // whether some body needs Box2D's solver: 1 yes, 0 no, -1 to be looked up
    // Box2D makes contacts only where a dynamic body takes part: without one, solid outlines on kinematic or
    // static hosts have nothing to meet, and their hosts move as plain data and static bodies stay put.
    std::size_t dynamicBodies = 0;
    bool replanAll = false;
    std::uint64_t seenLayerChanges = ~0ull;  // layer settings anywhere, as the records' layers last took them
    std::vector<Member> byLayer[32];         // this step's first `layerCount` entries
    std::uint32_t layerCount[32] = {};
    std::uint32_t layerTriggers[32] = {}, layerMovers[32] = {};
    float layerExtent[32] = {};
    b2Vec2 layerLow[32], layerHigh[32];  // around the lower corners of the layer's members
    b2Vec2 layerUpper[32];               // the furthest upper corner of its members
    b2AABB gridRegion[32];               // around every query of the step on that layer's grid
    Grid grids[32];
    std::vector<ColliderRecord> colliders;
    std::vector<std::uint32_t> freeColliders;
    std::vector<BodyRecord> bodies;
    std::vector<std::uint32_t> freeBodies;
    // The copies of the bodies' transform poses, by body slot, in blocks that stay where they are as the
    // bodies grow: the transforms hold their addresses. The step reads them in one walk.
    static constexpr std::size_t PoseCopyBlock = 256;
    std::vector<std::unique_ptr<PoseCopy[]>> poseCopies;
    PoseCopy& poseCopyOf(std::size_t slot) { return poseCopies[slot / PoseCopyBlock][slot % PoseCopyBlock]; }
    PoseCopy uncopiedPose;  // the pose of a body without a copy, while the step reads it
    std::vector<Pair> pairs;
    // The step that last found each pair overlapping, beside the pairs: the search marks them in any order,
    // and a small list of their own stays in the cache.
    std::vector<std::uint64_t> pairSeen;
    PairTable pairIndex;
    std::vector<Event> events;
    std::vector<std::uint32_t> scratch;     // a removed collider's partners, while its pairs go
    ScratchLists<Ref<Collider>> exitLists;  // the colliders a removed one was touching
    ScratchLists<Collider*> admitLists;     // the colliders below an object whose body came or went
    std::vector<ColliderShape> shapeScratch;
    /// A piece a batch of parallel rays may meet, with its box's extent across and along the rays.
    struct RayCandidate {
        float acrossLow, acrossHigh, alongLow, alongHigh;
        const ColliderRecord* record;
        const Piece* piece;
    };
    std::vector<RayCandidate> rayCandidates;
    std::uint32_t layerMasks[32];
    std::uint64_t stepCount = 1;
    std::uint64_t leaves = 0;  // colliders taken out of the world so far
    /// Colliders that came into the world or left it so far, by the layer of their record: what a list of
    /// some layers' colliders must follow, and bullets spent and fired on a layer of their own do not touch.
    std::array<std::uint64_t, 32> layerComings{};
    // Colliders that are not on their body's own object (or have none), kept as they come, go or move to
    // another body: bullets spent and fired again every frame leave the rest of the world unlisted.
    std::vector<std::uint32_t> looseColliders;
    std::uint64_t hostChanges = 0;  // colliders moved to another body so far (their hearing may change)
    std::size_t colliderCount = 0, bodyCount = 0;
    bool dispatching = false;
};

/// The 2D placement of a transform in the world.
Pose2 pose2(const Transform& t);
/// The same, from its world position, rotation and scale.
Pose2 pose2(Vector3 position, Quaternion rotation, Vector3 scale);

}  // namespace engine
