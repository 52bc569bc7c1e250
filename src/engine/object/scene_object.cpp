/*
 * Keeps the tree of scene objects, works out world poses on demand, and takes components through
 * creation, enabling, disabling and destruction. A move marks the transform and its descendants
 * dirty, and the next read refreshes the pose from the parent's. The parent's child list or the
 * scene owns an object, so it has to leave one before it can join another. Activity flows down the
 * tree through `updateActiveInHierarchy`, which wakes components and lets them join or leave the
 * runtime's loops. Callbacks may change the tree while it is being walked, so the loops that run
 * them use indices and check the state again.
 */
#include "engine/object/scene_object.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/object/scene.h"
#include "engine/reflect/reflect.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {

// ---- Transform -------------------------------------------------------------------------------------------

void Transform::markChildrenChanged() {
    // A child that is already dirty is marked again, because its change count has to rise with
    // each move of a parent.
    for (auto& ch : owner_.children_) ch->transform_.markChanged();
}

void Transform::refreshPose() const {
    if (parent_) {
        const Transform& p = *parent_;
        // The parent's cached fields are read directly below, so they have to be current first.
        // The recursion climbs only as far as the dirty parents reach.
        if (p.poseDirty_) p.refreshPose();
        if (p.isPlain()) {
            // Under a plain holder (a pool, a group), the commonest parent: the same sums without the
            // products, which would give the same values.
            worldPosition_ = p.worldPosition_ + localPosition_;
            worldRotation_ = localRotation_;
            worldScale_ = localScale_;
        } else {
            // Scale, then rotate, then offset. A parent at (10,0,0), scaled by 2 and turned 90
            // degrees about z, takes local (1,0,0) to (2,0,0), then (0,2,0), then world (10,2,0).
            worldPosition_ =
                p.worldPosition_ + p.worldRotation_ * Vector3::scale(p.worldScale_, localPosition_);
            worldRotation_ = p.worldRotation_ * localRotation_;
            // Scales multiply axis by axis without the rotations, so a turned child under an
            // unevenly scaled parent gets an approximate world scale.
            worldScale_ = Vector3::scale(p.worldScale_, localScale_);
        }
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    // Reads the world rotation and scale just written, so it has to come after both branches.
    notePlain();
    poseDirty_ = false;
}

bool Transform::poseFollowsAlone() const {
    // Clean, at the root or under a clean plain parent: the world pose is the local one, offset in position
    // by the parent's, the sums `refreshPose` would do.
    return !poseDirty_ && (!parent_ || (!parent_->poseDirty_ && parent_->isPlain()));
}

void Transform::setLocalPosition(Vector3 p) {
    // A move of a clean transform whose world pose needs no products (a bullet under its pool) keeps the
    // pose current instead of leaving it for the next reader to work out.
    const bool follows = poseFollowsAlone();
    localPosition_ = p;
    markChanged();
    if (follows) {
        // `plain_` needs no update here, since it depends on rotation and scale alone. The
        // children stay dirty and work out their own pose when read.
        worldPosition_ = parent_ ? parent_->worldPosition_ + p : p;
        poseDirty_ = false;
        // `markChanged` has just set the copy to Changed; this turns it into Copied, with the new
        // pose and the raised change count.
        if (poseCopy_) keepCopy();
    }
}

void Transform::setLocalRotation(Quaternion q) {
    const bool follows = poseFollowsAlone();
    localRotation_ = q.normalized();
    markChanged();
    if (follows) {
        // An object's own rotation does not move it, and a plain parent adds no turn, so only the
        // rotation and the plain flag need work.
        worldRotation_ = localRotation_;
        notePlain();
        poseDirty_ = false;
        if (poseCopy_) keepCopy();
    }
}

// Has no shortcut like the two setters above: the pose stays dirty until somebody reads it.
void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    markChanged();
}

void Transform::setPosition(Vector3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left to leave the
    // local part.
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vector3 Transform::transformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::scale(lossyScale(), local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    // Without turn or scale the inverse is a plain subtraction, which spares the quaternion and
    // the divisions.
    if (isPlain()) return world - position();
    // Undoes `transformPoint` in reverse order: offset, rotation, then scale. With position
    // (10,0,0), no turn and scale 2, world (10,4,0) becomes (0,4,0) and then (0,2,0).
    Vector3 d = rotation().inverse() * (world - position());
    Vector3 s = lossyScale();
    // An axis scaled to 0 has no inverse; it gives 0 instead of an infinity that would spread into
    // local positions.
    auto safe = [](float v) { return v == 0 ? 0.0f : 1.0f / v; };
    return {d.x * safe(s.x), d.y * safe(s.y), d.z * safe(s.z)};
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

std::size_t Transform::childCount() const {
    return owner_.children_.size();
}

Transform* Transform::child(std::size_t index) const {
    // The index counts every entry in the list, including children already marked destroyed, which
    // `find` passes over. Past the end gives null.
    return index < owner_.children_.size() ? &owner_.children_[index]->transform_ : nullptr;
}

// Walks one name per step: "arm/hand" looks for "arm" here, then "hand" below it. An empty path
// gives this transform itself, and a trailing slash changes nothing.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& ch : t->owner_.children_)
            if (ch->alive() && ch->name() == part) {
                next = &ch->transform_;
                // The first living child with the name is taken for good. If two are called "arm"
                // and only the second has a "hand", "arm/hand" gives null.
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

namespace {
std::vector<std::unique_ptr<SceneObject>>* siblingsOf(SceneObject& o);
}

int Transform::siblingIndex() const {
    auto* list = siblingsOf(owner_);
    // A root has no sibling list here, so it reports 0, and `setSiblingIndex` leaves it where it
    // is.
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == &owner_) return static_cast<int>(i);
    return 0;
}

void Transform::setSiblingIndex(int index) {
    auto* list = siblingsOf(owner_);
    if (!list || list->empty()) return;
    int from = siblingIndex();
    // Clamping lets callers pass any number: with three siblings, 1 << 30 becomes 2 and a negative
    // index becomes 0.
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    auto moving = std::move((*list)[from]);
    // `to` is the place in the finished list. Moving A from 0 to 2 in A B C D leaves B C D, and
    // inserting at 2 gives B C A D.
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(moving));
}

void Transform::setAsLastSibling() {
    setSiblingIndex(1 << 30);
}
void Transform::setAsFirstSibling() {
    setSiblingIndex(0);
}

// A transform counts as its own child, which is how `setParent` also refuses to put an object
// under itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) {
        Log::error("Transform::setParent: a parent cannot be its own descendant");
        return;
    }
    // The world pose has to be read while the old parent is still in place.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    // `detachFromOwner` finds the owning list through `parent_`, so this comes before the new
    // parent is stored. On failure the old parent is kept.
    std::unique_ptr<SceneObject> self = owner_.detachFromOwner();
    if (!self) {
        Log::error("Transform::setParent: '" + owner_.name() + "' is a detached root owned elsewhere");
        return;
    }
    parent_ = parent;
    if (parent) {
        SceneObject& p = parent->owner_;
        p.children_.push_back(std::move(self));
        // Without this flag `markChanged` would skip the child list, and the new child would keep
        // a stale pose when the parent moves.
        p.transform_.hadChildren_ = true;
        owner_.setSceneRecursive(p.scene_);
    } else if (Scene* s = owner_.scene_) {
        s->adopt(std::move(self));
    } else if (auto* rt = Runtime::instance(); rt && rt->scenes().active()) {
        owner_.setSceneRecursive(rt->scenes().active());
        rt->scenes().active()->adopt(std::move(self));
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // World scale 6 under a parent scaled by 2 becomes local 3. An axis where the parent's
        // scale is 0 keeps the world value, as there is nothing to divide by.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    // When the world pose is not kept, nothing above has dirtied the pose worked out under the old
    // parent.
    markChanged();
    // Comes last, so that enable and disable callbacks see the object in its new place. A root
    // counts as having an active parent when it belongs to a scene.
    owner_.updateActiveInHierarchy(parent ? parent->owner_.activeInHierarchy_ : owner_.scene_ != nullptr);
}

// ---- SceneObject -----------------------------------------------------------------------------------------

namespace {
// A local static is built on first use, so registration works from static initialisers in whatever
// order they run.
std::unordered_map<std::type_index, std::unique_ptr<Component> (*)(const Component&)>& cloneTable() {
    static std::unordered_map<std::type_index, std::unique_ptr<Component> (*)(const Component&)> t;
    return t;
}

// Gives null for a root, which has no parent to hold its list. The cast is needed because
// `children` only offers a const view.
std::vector<std::unique_ptr<SceneObject>>* siblingsOf(SceneObject& o) {
    if (Transform* p = o.transform().parent()) {
        return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&p->sceneObject().children());
    }
    return nullptr;
}
}  // namespace

void SceneObject::registerCloneFn(const std::type_info& type,
                                  std::unique_ptr<Component> (*fn)(const Component&)) {
    cloneTable()[type] = fn;
}

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}

SceneObject::~SceneObject() {
    // The destructor runs no `onDisable` or `onDestroy`; `destroyTree` does that beforehand. It
    // also clears the watcher, so the notice below is not sent twice.
    markDestroyed();
    notifyWatcher();
    watcher_ = nullptr;
    children_.clear();
    components_.clear();
}

SceneObject& SceneObject::create(std::string name, Scene* scene) {
    if (!scene) {
        Runtime* rt = Runtime::instance();
        if (!rt) throw std::logic_error("SceneObject::create needs a runtime");
        scene = rt->scenes().active();
        if (!scene) scene = &rt->scenes().create("Untitled");
    }
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *obj;
    // Needed before the activation below, because an object without a scene cannot become active.
    ref.scene_ = scene;
    scene->adopt(std::move(obj));
    ref.updateActiveInHierarchy(true);
    return ref;
}

// Links the new object directly instead of through `setParent`: a new transform starts out dirty,
// so there is no old pose to drop. Under an inactive parent it stays inactive until the parent
// wakes.
SceneObject& SceneObject::create(std::string name, Transform& parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *obj;
    SceneObject& p = parent.sceneObject();
    ref.transform_.parent_ = &parent;
    ref.scene_ = p.scene_;
    p.children_.push_back(std::move(obj));
    p.transform_.hadChildren_ = true;
    ref.updateActiveInHierarchy(p.activeInHierarchy_);
    return ref;
}

namespace {
template <class Pred>
SceneObject* findIn(SceneObject& o, Pred& pred) {
    // An inactive object hides its whole subtree, so the search need not go below it.
    if (!o.alive() || !o.activeInHierarchy()) return nullptr;
    if (pred(o)) return &o;
    for (auto& ch : o.children())
        if (auto* r = findIn(*ch, pred)) return r;
    return nullptr;
}
template <class Pred>
SceneObject* findLoaded(Pred pred) {
    Runtime* rt = Runtime::instance();
    if (!rt) return nullptr;
    for (Scene* s : rt->scenes().loaded())
        for (SceneObject* root : s->rootObjects())
            if (auto* r = findIn(*root, pred)) return r;
    return nullptr;
}
}  // namespace

SceneObject* SceneObject::find(std::string_view name) {
    return findLoaded([name](SceneObject& o) { return o.name() == name; });
}

SceneObject* SceneObject::findWithTag(std::string_view tag) {
    return findLoaded([tag](SceneObject& o) { return o.tag() == tag; });
}

Scene* SceneObject::scene() const {
    return scene_;
}

SceneObject* SceneObject::parentObject() const {
    return transform_.parent_ ? &transform_.parent_->owner_ : nullptr;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent this only records the wish; the call below finds no change in the
    // hierarchy state and stops.
    activeSelf_ = active;
    bool parentActive =
        transform_.parent_ ? transform_.parent_->owner_.activeInHierarchy_ : scene_ != nullptr;
    updateActiveInHierarchy(parentActive);
}

// Sets the effective state and passes it on: own components first, then children. Creation and
// enable callbacks of a parent therefore run before those of its children.
void SceneObject::updateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && scene_ && alive();
    // The children's state depends on this one, so an unchanged result ends the walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!now) ++detail::gDepartures;
    notifyWatcher();
    // Indexed, with the size read anew each time, because a callback may add components and move
    // the vector's storage. One added meanwhile has already been woken by `attach`, and the second
    // visit does nothing.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive()) continue;
        if (now) {
            c->runAwake();
            if (!activeInHierarchy_) return;  // the creation callback deactivated us
        } else if (Runtime* rt = Runtime::instance()) {
            // Deactivating the object ends its routines, even on a disabled component; disabling a
            // component alone does not.
            rt->stopRoutines(c);
        }
        c->refreshEnabledState();
        // A callback switched the object back. The nested call has already dealt with components
        // and children, so going on would apply an outdated state.
        if (activeInHierarchy_ != now) return;
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->updateActiveInHierarchy(activeInHierarchy_);
}

std::uint32_t detail::componentTypeIndex(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::uint32_t> indices;
    // Numbers are dense and lasting: the first type gets 0, the next 1, and a type seen before
    // keeps its number. `ComponentKind` uses them as table positions.
    return indices.try_emplace(type, static_cast<std::uint32_t>(indices.size())).first->second;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // `typeid` on the reference gives the most derived type, as the class is polymorphic.
    c.typeIndex_ = detail::componentTypeIndex(typeid(c));
    // Joins the list before `awake`, so that `getComponent` already finds it from inside the
    // callback. On an inactive object `awake` waits for the first activation.
    components_.push_back(std::move(component));
    ++joins_;
    ++allJoins_;
    if (activeInHierarchy_) {
        c.runAwake();
        c.refreshEnabledState();
    }
    return c;
}

// Hands ownership to the caller and leaves `parent_` and `scene_` untouched for it to update. Null
// means that neither a parent nor a scene gave the object up.
std::unique_ptr<SceneObject> SceneObject::detachFromOwner() {
    if (Transform* p = transform_.parent_) {
        auto& list = p->owner_.children_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                auto self = std::move(*it);
                list.erase(it);
                return self;
            }
        return nullptr;
    }
    if (scene_) return scene_->release(*this);
    return nullptr;
}

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->setSceneRecursive(scene);
}

bool SceneObject::sendMessageHere(std::string_view method, const std::any& argument) {
    bool received = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive()) continue;
        // The argument is tried first and the bare call second: a message with 5 reaches
        // `hit(int)` directly, while a type with only `hit()` is called without it.
        std::vector<std::any> args;
        if (argument.has_value()) args.push_back(argument);
        if (reflect::invokeMethod(*c, method, args)) {
            received = true;
        } else if (!args.empty()) {
            // A receiver may take no argument.
            received |= reflect::invokeMethod(*c, method, {});
        }
    }
    return received;
}

// Does not ask whether the object is active, whereas `broadcastMessage` skips inactive objects
// along with their subtrees.
void SceneObject::sendMessage(std::string_view method, std::any argument, SendMessageOptions options) {
    if (!sendMessageHere(method, argument) && options == SendMessageOptions::RequireReceiver)
        Log::error("SendMessage " + std::string(method) + " has no receiver on '" + name() + "'");
}

void SceneObject::broadcastMessage(std::string_view method, std::any argument, SendMessageOptions options) {
    bool received = false;
    std::vector<SceneObject*> todo{this};
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        // Checked when the object's turn comes, not when it was queued, since an earlier receiver
        // may have switched it off.
        if (!o->alive() || !o->activeInHierarchy_) continue;
        received |= o->sendMessageHere(method, argument);
        // Pushed in reverse so that the first child is popped first: with children A and B, the
        // whole of A's subtree hears the message before B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) todo.push_back(it->get());
    }
    if (!received && options == SendMessageOptions::RequireReceiver)
        Log::error("BroadcastMessage " + std::string(method) + " has no receiver on '" + name() + "'");
}

void SceneObject::destroyTree() {
    // Disable everything first, then tell every component it is going, then mark the whole tree dead.
    if (activeInHierarchy_) {
        // The flag is forced off for the walk and then restored, so `activeSelf` still answers as
        // it did before destruction.
        bool keep = activeSelf_;
        activeSelf_ = false;
        updateActiveInHierarchy(false);
        activeSelf_ = keep;
    }
    std::vector<SceneObject*> all{this};
    // Lists parents before their children. The outer loop uses an index because `all` grows while
    // it is walked.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (auto& ch : all[i]->children_) all.push_back(ch.get());
    for (SceneObject* o : all) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->alive()) continue;
            if (Runtime* rt = Runtime::instance()) rt->stopRoutines(c);
            // A component that never woke hears nothing of its end. Marking waits for the next
            // loop, so during these callbacks `getComponent` still finds the others in the tree.
            if (c->awoken_) c->onDestroy();
        }
    }
    for (SceneObject* o : all) {
        for (auto& c : o->components_) c->markDestroyed();
        o->markDestroyed();
        // Told after the marking, so the watcher sees the object's final state. Clearing the
        // pointer keeps the destructor from reporting it again.
        o->notifyWatcher();
        o->watcher_ = nullptr;
    }
}

void SceneObject::destroyNow() {
    if (!alive()) return;
    destroyTree();
    std::unique_ptr<SceneObject> self = detachFromOwner();
    // `self` (when we owned ourselves through a parent or a scene) frees the tree here.
}

// ---- Component -------------------------------------------------------------------------------------------

namespace {
/// Free lists per 16-byte size class over 64 KiB slabs; main thread only, as everything here.
class SlabAllocator {
public:
    void* allocate(std::size_t size) {
        // Rounds up to 16-byte steps: 40 bytes is class 3, a 48-byte block. 1008 bytes is class
        // 63, the last one served from slabs, and 1009 gives 64 and goes to the heap.
        std::size_t cls = (size + 15) / 16;
        if (cls >= Classes) return ::operator new(size);
        Node*& head = free_[cls];
        if (!head) refill(cls);
        Node* n = head;
        head = n->next;
        return n;
    }
    // `size` has to be the one given to `allocate`, because the class is worked out from it again.
    // The block released last is the first handed out again.
    void release(void* p, std::size_t size) {
        std::size_t cls = (size + 15) / 16;
        if (cls >= Classes) {
            ::operator delete(p);
            return;
        }
        auto* n = static_cast<Node*>(p);
        n->next = free_[cls];
        free_[cls] = n;
    }

private:
    // Lies inside the free block itself, so the lists need no memory of their own; the smallest
    // block, 16 bytes, has room for it.
    struct Node {
        Node* next;
    };
    static constexpr std::size_t Classes = 64;  // up to 1 KiB; larger components use the heap
    static constexpr std::size_t SlabBytes = 64 * 1024;

    void refill(std::size_t cls) {
        std::size_t bytes = cls * 16;
        char* slab = static_cast<char*>(::operator new(SlabBytes));
        // The remainder stays unused: 48-byte blocks fit 1365 times and leave 16 bytes over.
        std::size_t count = SlabBytes / bytes;
        // Link so that allocation order follows address order.
        for (std::size_t i = count; i-- > 0;) {
            auto* n = reinterpret_cast<Node*>(slab + i * bytes);
            n->next = free_[cls];
            free_[cls] = n;
        }
        // Slabs live for the whole process: components come and go with scenes all run long.
    }

    Node* free_[Classes] = {};
};

SlabAllocator& slabs() {
    // Never deleted, so a component destroyed during static teardown can still give its block
    // back.
    static auto* a = new SlabAllocator();
    return *a;
}
}  // namespace

void* Component::operator new(std::size_t size) {
    return slabs().allocate(size);
}
// The virtual destructor makes `size` that of the most derived type, matching what `operator new`
// was given.
void Component::operator delete(void* p, std::size_t size) {
    slabs().release(p, size);
}

// Only the base part and the enabled flag are copied. Owner, loop slots, routines and the awoken
// and started flags begin afresh, so a copy goes through its own `awake` and `start`.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
    for (RoutineEntry* e = routines_; e;) {
        // Read before the links are cleared. The entries are not freed here, only marked stopped
        // and cut loose from a component that is about to vanish.
        RoutineEntry* next = e->nextOfOwner;
        e->stopped = true;
        e->ownerComponent = nullptr;
        e->prevOfOwner = e->nextOfOwner = nullptr;
        e = next;
    }
    if (Runtime* rt = Runtime::instance()) {
        if (updateSlot_ >= 0 || lateUpdateSlot_ >= 0 || fixedUpdateSlot_ >= 0) rt->removeFromLoops(*this);
    }
}

void Component::runAwake() {
    if (awoken_) return;
    // Set before the call, so that an `awake` which toggles its object does not run a second time.
    awoken_ = true;
    awake();
}

void Component::sleepUpdate() {
    // The flag picks the loop: false for `update`, true for `lateUpdate`.
    if (Runtime* rt = Runtime::instance()) rt->sleep(*this, false);
}
void Component::wakeUpdate() {
    if (Runtime* rt = Runtime::instance()) rt->wake(*this, false);
}
void Component::sleepLateUpdate() {
    if (Runtime* rt = Runtime::instance()) rt->sleep(*this, true);
}
void Component::wakeLateUpdate() {
    if (Runtime* rt = Runtime::instance()) rt->wake(*this, true);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refreshEnabledState();
}

// Brings the effective state in line with the enabled flag, the object's activity and creation.
// Callers change one of these and call this; it does nothing when the result is the same, so
// `onEnable` and `onDisable` alternate.
void Component::refreshEnabledState() {
    bool want = enabled_ && owner_ && owner_->activeInHierarchy_ && alive() && awoken_;
    if (want == enabledState_) return;
    // Stored before the callbacks, so that a nested call compares against the new state.
    enabledState_ = want;
    Runtime* rt = Runtime::instance();
    if (want) {
        onEnable();
        // `onEnable` may have disabled the component again; it must not join the loops after that.
        if (!rt || !enabledState_) return;
        // The first time round the component is queued for `start`; once started, later enables
        // put it straight back into the loops.
        if (!started_)
            rt->queueStart(*this);
        else
            rt->addToLoops(*this);
    } else {
        if (rt) rt->removeFromLoops(*this);
        onDisable();
    }
}

void Component::destroyNow() {
    if (!alive()) return;
    if (enabledState_) {
        // Cleared directly, leaving `enabled_` as the user set it.
        enabledState_ = false;
        if (Runtime* rt = Runtime::instance()) rt->removeFromLoops(*this);
        onDisable();
    }
    if (Runtime* rt = Runtime::instance()) rt->stopRoutines(this);
    if (awoken_) onDestroy();
    markDestroyed();
    if (owner_) {
        auto& list = owner_->components_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                // No member may be touched after this line, hence the return. An unattached
                // component never gets here: it is only marked, and its holder frees it.
                list.erase(it);  // deletes this
                return;
            }
    }
}

std::uint64_t Component::startRoutine(Routine routine) {
    Runtime* rt = Runtime::instance();
    // The component's own enabled flag is not asked, so a disabled component on an active object
    // may start routines.
    if (!rt || !owner_ || !owner_->activeInHierarchy_ || !alive()) {
        Log::warning("a routine cannot start on inactive object '" + (owner_ ? owner_->name() : name()) +
                     "'");
        return 0;
    }
    return rt->startRoutine(this, std::move(routine));
}

void Component::stopRoutine(std::uint64_t handle) {
    if (Runtime* rt = Runtime::instance()) rt->stopRoutine(handle);
}

void Component::stopAllRoutines() {
    if (Runtime* rt = Runtime::instance()) rt->stopRoutines(this);
}

void Component::invoke(std::string method, float delay) {
    // -1 takes the place of the repeat rate for a single call. Without a runtime the request is
    // silently dropped.
    if (Runtime* rt = Runtime::instance()) rt->addInvoke(this, std::move(method), delay, -1);
}

void Component::invokeRepeating(std::string method, float delay, float repeatRate) {
    if (Runtime* rt = Runtime::instance()) rt->addInvoke(this, std::move(method), delay, repeatRate);
}

void Component::cancelInvoke() {
    if (Runtime* rt = Runtime::instance()) rt->cancelInvokes(this, {});
}

void Component::cancelInvoke(std::string_view method) {
    if (Runtime* rt = Runtime::instance()) rt->cancelInvokes(this, method);
}

bool Component::isInvoking(std::string_view method) const {
    Runtime* rt = Runtime::instance();
    return rt && rt->isInvoking(this, method);
}

// ---- instantiate -----------------------------------------------------------------------------------------

namespace {
// Copies one object with its living components but not its children; `instantiate` walks those.
// `map` leads from each original to its copy, and `made` lists the new components for the
// reference pass.
std::unique_ptr<SceneObject> cloneTree(const SceneObject& src,
                                       std::unordered_map<const Object*, Object*>& map,
                                       std::vector<Component*>& made) {
    auto copy = std::make_unique<SceneObject>(src.name());
    map[&src] = copy.get();
    copy->setLayer(src.layer());
    copy->setTag(src.tag());
    const Transform& st = src.transform();
    Transform& ct = copy->transform();
    ct.setLocalPosition(st.localPosition());
    ct.setLocalRotation(st.localRotation());
    ct.setLocalScale(st.localScale());
    for (auto& c : src.components()) {
        if (!c->alive()) continue;
        auto it = cloneTable().find(typeid(*c));
        // A type gets its entry when it is first added through the templated `addComponent` and
        // can be copied. Others are logged and left out, and the rest of the object is still
        // copied.
        if (it == cloneTable().end()) {
            Log::error(std::string("instantiate: component type ") + typeid(*c).name() + " cannot be copied");
            continue;
        }
        auto cc = it->second(*c);
        map[c.get()] = cc.get();
        made.push_back(cc.get());
        // The copy has no scene yet and is inactive, so attaching does not run `awake`. The raw
        // pointer was noted above because ownership moves away here.
        copy->addComponent(std::move(cc));
    }
    return copy;
}
}  // namespace

SceneObject& instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    Runtime* rt = Runtime::instance();
    if (!rt) throw std::logic_error("instantiate needs a runtime");
    std::unordered_map<const Object*, Object*> map;
    std::vector<Component*> made;

    // Build the whole copy detached (no callbacks yet), then re-point references that led into the
    // original tree, then place it so creation callbacks see a complete tree.
    std::vector<std::pair<const SceneObject*, SceneObject*>> todo;
    auto root = cloneTree(original, map, made);
    todo.push_back({&original, root.get()});
    for (std::size_t i = 0; i < todo.size(); ++i) {
        auto [src, dst] = todo[i];
        for (auto& ch : src->children()) {
            if (!ch->alive()) continue;
            auto cc = cloneTree(*ch, map, made);
            cc->activeSelf_ = ch->activeSelf();
            cc->transform_.parent_ = &dst->transform_;
            todo.push_back({ch.get(), cc.get()});
            dst->children_.push_back(std::move(cc));
            dst->transform_.hadChildren_ = true;
        }
    }
    root->activeSelf_ = original.activeSelf();
    for (Component* c : made) {
        const reflect::Type* type = reflect::Registry::typeOf(*c);
        // A type without reflection data keeps its references just as its copy constructor left
        // them.
        if (!type) continue;
        void* self = type->fromObject(c);
        auto repoint = [&](RefBase& ref) {
            // A reference to a barrel inside the copied tree moves to the copy's barrel; one to an
            // object outside the tree is not in the map and stays.
            if (auto it = map.find(ref.object()); it != map.end()) ref.reset(it->second);
        };
        for (const reflect::Field* f : type->allFields()) {
            if (!f->refAccess && !f->forEachRef) continue;
            // A field may be declared in a base class, whose part can sit at another address, so
            // the pointer is converted before the field is located.
            void* owner = type->castTo(self, *f->declaringType);
            if (!owner) continue;
            if (f->refAccess) repoint(*f->refAccess(f->address(owner)));
            if (f->forEachRef) f->forEachRef(f->address(owner), repoint);
        }
    }

    SceneObject& ref = *root;
    // These are the original's local values, taken as the world pose when `worldPositionStays` is
    // set. A local position of (1,0,0) placed under a plain parent at (5,0,0) ends at world
    // (1,0,0), local (-4,0,0).
    Vector3 wp = root->transform_.localPosition();
    Quaternion wr = root->transform_.localRotation();
    Scene* scene = parent ? parent->sceneObject().scene_ : rt->scenes().active();
    if (!scene) scene = &rt->scenes().create("Untitled");
    ref.setSceneRecursive(scene);
    if (parent) {
        ref.transform_.parent_ = parent;
        ref.transform_.markChanged();
        parent->sceneObject().children_.push_back(std::move(root));
        parent->hadChildren_ = true;
        if (worldPositionStays) {
            ref.transform_.setPosition(wp);
            ref.transform_.setRotation(wr);
        }
    } else {
        scene->adopt(std::move(root));
    }
    // Under an inactive parent the copy stays asleep, and its `awake` callbacks wait until the
    // parent is activated.
    ref.updateActiveInHierarchy(parent ? parent->sceneObject().activeInHierarchy_ : true);
    return ref;
}

}  // namespace engine
