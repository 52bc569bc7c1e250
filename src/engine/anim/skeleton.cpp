/*
 * Plays keyed skeleton clips and turns the resulting pose into one coloured, textured mesh. A pose
 * starts from the setup values in the shared skeleton data, has clips applied on top, is chained
 * from parent to child bones, and is then written out as one quad per visible slot. That order is
 * required, because clip keys are offsets and factors on the setup pose and the mesh needs
 * finished world transforms. The clip and time come either from numbered tracks, which also send
 * out the clip's events, or from the state an animator on the same object is playing. Data without
 * bones has no mesh, and the colour then goes to sprite renderers instead. A separate component
 * swaps the mesh renderer's material and puts the earlier one back.
 */
#include "engine/anim/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {

// Tracks and event subscribers are not copied: the copy begins with none and sets up its own first
// track in `start`.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : SkeletonRenderer(other), animationName(other.animationName), loop(other.loop) {}

// The clip belongs to the skeleton data, so the pointer is good only while that data is alive.
const SkeletonAnimationClip* SkeletonAnimation::clip(std::string_view name) const {
    return data_ ? data_->findAnimation(name) : nullptr;
}

// Content data has to be taken up first, since `setAnimation` looks the clip up in it. An
// animation that other code has already put on track 0 is kept. Posing here shows the skeleton
// before the first `advance`.
void SkeletonAnimation::start() {
    takeUpContentData();
    if (!animationName.empty() && data_ && !current(0)) setAnimation(0, animationName, loop);
    poseTracks();
}

// Replaces whatever the track plays at once, without blending. The track owns the returned entry,
// so the pointer is dead once the track is set again or cleared. With an unknown name or a
// negative track it warns, returns null and leaves the tracks as they were.
SkeletonTrackEntry* SkeletonAnimation::setAnimation(int track, std::string_view animation, bool loop) {
    const SkeletonAnimationClip* c = clip(animation);
    if (!c || track < 0) {
        Log::warning("SkeletonAnimation: no animation '" + std::string(animation) + "'");
        return nullptr;
    }
    // Setting track 2 on an empty list makes three places, with 0 and 1 null; the loops over
    // tracks therefore skip null entries.
    if (tracks_.size() <= static_cast<std::size_t>(track)) tracks_.resize(track + 1);
    auto entry = std::make_unique<SkeletonTrackEntry>();
    entry->trackIndex = track;
    entry->animationName = c->name;
    entry->loop = loop;
    entry->duration = c->duration;
    tracks_[track] = std::move(entry);
    return tracks_[track].get();
}

SkeletonTrackEntry* SkeletonAnimation::current(int track) {
    return track >= 0 && static_cast<std::size_t>(track) < tracks_.size() ? tracks_[track].get() : nullptr;
}

// Empties the place but keeps it in the list, so the other tracks keep their numbers.
void SkeletonAnimation::clearTrack(int track) {
    if (current(track)) tracks_[track].reset();
}

void SkeletonAnimation::update() {
    advance(Runtime::get().deltaTime());
}

void SkeletonAnimation::advance(float dt) {
    // Written this way round so that NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    // Subscribers run in the middle of this method and may destroy the component; `self` tells
    // whether it still exists.
    Ref<SkeletonAnimation> self(this);
    // Poses on every way out from here on, the early return included, and after the events, so
    // that changes made by subscribers show in the same frame. It does nothing when the component
    // is gone.
    struct PoseAfter {
        Ref<SkeletonAnimation>& self;
        ~PoseAfter() {
            if (self) self->poseTracks();
        }
    } poseAfter{self};
    // The size is read afresh each round, because a subscriber may add tracks while the loop runs.
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        SkeletonTrackEntry* entry = tracks_[t].get();
        if (!entry) continue;
        const SkeletonAnimationClip* c = clip(entry->animationName);
        // The step covers the times from `from` up to but not including `to`; an event exactly at
        // `to` is left for a later step. The new time is stored before any event goes out, so
        // subscribers see the entry already moved on.
        const double from = entry->trackTime, to = from + dt;
        entry->trackTime = static_cast<float>(to);
        if (!c || c->events.empty()) continue;
        std::vector<const SkeletonEvent*> order;
        for (auto& e : c->events) order.push_back(&e);
        // The clip is shared and const, so pointers are sorted rather than the events. A stable
        // sort keeps events with equal times in the order they are listed.
        std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->time < b->time; });
        const bool loop = entry->loop && c->duration > 0;
        // Starts at the play-through that contains `from`. With a duration of 2 and a step from
        // 3.5 to 4.5, the first cycle is 1 with base 2, where an event at 1.75 fires as 3.75.
        // Cycle 2 has base 4, where an event at 0.25 fires as 4.25. Cycle 3 has base 6, past the
        // end, and stops the loop.
        double cycle = loop ? std::floor(from / c->duration) : 0;
        bool replaced = false;
        // The guard bounds the work when a long step meets a very short clip: at most 10000
        // play-throughs are looked at in one step.
        for (int guard = 0; guard < 10000 && !replaced; ++guard, ++cycle) {
            const double base = loop ? cycle * c->duration : 0;
            if (base >= to) break;
            for (auto* e : order) {
                const double at = base + e->time;
                if (at < from || at >= to || (!loop && e->time > c->duration)) continue;
                events_.invoke(*entry, *e);
                // A subscriber may have removed the skeleton, or replaced or cleared this track.
                if (!self) return;
                if (t >= tracks_.size() || tracks_[t].get() != entry) {
                    // `entry` may be destroyed by now and must not be used again. The old clip's
                    // remaining events are dropped, and a new entry on this track first moves on
                    // in the next step.
                    replaced = true;
                    break;
                }
            }
            if (!loop) break;
        }
    }
}

// Applies the tracks in rising order to a single pose. Turns and shifts of several tracks add up
// and scales multiply, while for slot colours and attachments the highest track that keys them
// wins.
void SkeletonAnimation::poseTracks() {
    if (!data_ || data_->bones.empty()) {
        tintPictures();
        return;
    }
    pose_.setToSetup(*data_);
    for (auto& entry : tracks_) {
        if (!entry) continue;
        const SkeletonAnimationClip* c = clip(entry->animationName);
        if (!c) continue;
        float t = entry->trackTime;
        // With a duration of 2, a track time of 4.5 gives 0.5 when looping and is held at 2 when
        // not. The check for a positive duration also keeps `fmod` from dividing by zero.
        if (c->duration > 0) t = entry->loop ? std::fmod(t, c->duration) : std::min(t, c->duration);
        pose_.apply(*data_, c->name, t);
    }
    draw();
}

// The clip is the one with the same name as the animator's current state. Without an animator or a
// matching clip, the setup pose is drawn.
void SkeletonMecanim::lateUpdate() {
    takeUpContentData();
    if (!data_ || data_->bones.empty()) {
        tintPictures();
        return;
    }
    const SkeletonAnimationClip* clip = nullptr;
    float time = 0;
    if (auto* animator = getComponent<Animator>()) {
        AnimatorStateInfo info = animator->currentStateInfo();
        clip = data_->findAnimation(info.name);
        if (clip) {
            // Only the fraction of the state is used, so the clip is stretched to the state's
            // length. A looping state at 1.5 play-throughs gives 0.5, which is 0.4 seconds into a
            // clip of 0.8. A state that does not loop stays on the clip's end once it is past 1.
            float played = info.normalizedTime;
            if (info.loop) played -= std::floor(played);
            time = std::clamp(played, 0.0f, 1.0f) * clip->duration;
        }
    }
    poseAt(clip, time);
    draw();
}

// ------------------------------------------------------------------------------------------- renderer

SkeletonRenderer::SkeletonRenderer(const SkeletonRenderer& other)
    : Component(other),
      color(other.color),
      skeletonData(other.skeletonData),
      data_(other.data_),
      skin_(other.skin_) {}

// Both pointers are set together so that `takeUpContentData` sees no difference afterwards. The
// hook comes last and finds the new data in place.
void SkeletonRenderer::setData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    skeletonData = data_;
    onDataChanged();
}

// Picks up data written straight to the public field. An empty field is ignored and does not clear
// the data in use.
void SkeletonRenderer::takeUpContentData() {
    if (skeletonData && skeletonData != data_) setData(skeletonData);
}

// `data_` must be set. A null clip leaves the setup pose.
void SkeletonRenderer::poseAt(const SkeletonAnimationClip* clip, float time) {
    pose_.setToSetup(*data_);
    if (clip) pose_.apply(*data_, clip->name, time);
}

void SkeletonRenderer::tintPictures() {
    for (auto* r : getComponents<SpriteRenderer>()) r->color = color;
}

// Needs `data_` and a pose already set for this frame.
void SkeletonRenderer::draw() {
    pose_.updateWorld(*data_);
    // Made on first use and refilled in place afterwards. The copy constructor leaves the mesh
    // out, so a copied component draws into its own.
    if (!mesh_) mesh_ = std::make_shared<Mesh>(sceneObject().name() + " skeleton");
    // An unknown skin name gives null, and `buildMesh` then relies on the skin named "default".
    const SkeletonSkin* skin = data_->findSkin(skin_);
    pose_.buildMesh(*data_, skin, color, *mesh_);
    // Assigned on every draw, so a mesh renderer added or replaced later is picked up too.
    if (auto* renderer = getComponent<MeshRenderer>()) {
        renderer->mesh = mesh_;
        renderer->texture = data_->texture;
    }
}

// ----------------------------------------------------------------------------------------------- pose

const SkeletonAttachment* SkeletonSkin::find(int slot, const std::string& attachment) const {
    // The key includes the slot, so one attachment name can stand for different pictures in
    // different slots.
    auto it = attachments.find({slot, attachment});
    return it == attachments.end() ? nullptr : &it->second;
}

// A linear search in which the first of several equal names wins; -1 means none.
int SkeletonData::findBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

const SkeletonSkin* SkeletonData::findSkin(std::string_view name) const {
    for (auto& s : skins)
        if (s.name == name) return &s;
    return nullptr;
}

const SkeletonAnimationClip* SkeletonData::findAnimation(std::string_view name) const {
    for (auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Wipes out what earlier clips did. It has to run before each fresh round of `apply`, or turns and
// shifts would pile up from frame to frame.
void SkeletonPose::setToSetup(const SkeletonData& data) {
    bones.resize(data.bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const SkeletonBoneData& b = data.bones[i];
        bones[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    slots.resize(data.slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].color = data.slots[i].color;
        slots[i].attachment = data.slots[i].attachment;
    }
}

namespace {
// This overload and the next let `sample` read the time of bone keys and of plain time and value
// pairs alike.
float timeOf(const SkeletonBoneTimeline::Key& k) {
    return k.time;
}
template <typename T>
float timeOf(const std::pair<float, T>& k) {
    return k.first;
}
// The keyed values at `time`: held before the first key and after the last, straight between.
template <typename Key, typename Get>
auto sample(const std::vector<Key>& keys, float time, Get get) {
    // `keys` must not be empty and must be in rising order of time; the callers check for
    // emptiness.
    if (time <= timeOf(keys.front())) return get(keys.front(), keys.front(), 0.0f);
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (time < timeOf(keys[i])) {
            // The pair taken is the first key later than `time` and the one before it. With keys
            // at 1 and 3, time 1.5 gives 0.5 / 2 = 0.25 of the way. Where two inner keys share a
            // time, the later one applies from that time on, which makes a jump.
            const float span = timeOf(keys[i]) - timeOf(keys[i - 1]);
            return get(keys[i - 1], keys[i], span > 0 ? (time - timeOf(keys[i - 1])) / span : 1.0f);
        }
    return get(keys.back(), keys.back(), 0.0f);
}
}  // namespace

// Changes the pose relative to what it already holds, and leaves it alone when the clip has no
// keys. Lines that point to a bone or slot outside the pose are skipped.
void SkeletonPose::apply(const SkeletonData& data, std::string_view animation, float time) {
    using Key = SkeletonBoneTimeline::Key;
    auto keys = data.keys.find(animation);
    if (keys == data.keys.end()) return;
    const SkeletonClipKeys& clip = keys->second;
    for (const SkeletonBoneTimeline& line : clip.bones) {
        if (line.keys.empty() || line.bone < 0 || static_cast<std::size_t>(line.bone) >= bones.size())
            continue;
        Bone& b = bones[static_cast<std::size_t>(line.bone)];
        // Both values of a key are mixed with the same fraction; a rotation uses only the first.
        auto ab = sample(line.keys, time, [](const Key& p, const Key& q, float t) {
            return std::pair{p.a + (q.a - p.a) * t, p.b + (q.b - p.b) * t};
        });
        switch (line.kind) {
            case SkeletonBoneTimeline::Kind::Rotate:
                b.rotation += ab.first;  // keyed as a turn from the rest pose
                break;
            case SkeletonBoneTimeline::Kind::Translate:
                // Shifts are offsets from the setup position.
                b.x += ab.first, b.y += ab.second;
                break;
            case SkeletonBoneTimeline::Kind::Scale:
                // Scales are factors: a setup scale of 2 with a keyed 1.5 gives 3.
                b.scaleX *= ab.first, b.scaleY *= ab.second;
                break;
        }
    }
    for (const SkeletonSlotTimeline& line : clip.slots) {
        if (line.slot < 0 || static_cast<std::size_t>(line.slot) >= slots.size()) continue;
        Slot& s = slots[static_cast<std::size_t>(line.slot)];
        // Unlike bone values, a keyed colour replaces the slot's colour instead of combining with
        // it.
        if (!line.colors.empty())
            s.color = sample(line.colors, time, [](const auto& p, const auto& q, float t) {
                return Color::lerp(p.second, q.second, t);
            });
        if (!line.attachments.empty()) {
            // Attachments switch without blending: the last key at or before `time` counts, and
            // before the first key the first one is shown. With "a" at 0 and "b" at 1, time 0.9
            // still shows "a". An empty name hides the slot, because `buildMesh` skips it.
            const std::string* shown = &line.attachments.front().second;
            for (auto& [at, name] : line.attachments)
                if (at <= time) shown = &name;
            s.attachment = *shown;
        }
    }
}

// Goes through the bones once, in order, so a parent has to stand before its children for its
// world values to be ready.
void SkeletonPose::updateWorld(const SkeletonData& data) {
    constexpr float Radians = 3.14159265358979f / 180;
    for (std::size_t i = 0; i < bones.size() && i < data.bones.size(); ++i) {
        Bone& b = bones[i];
        const float r = b.rotation * Radians, cs = std::cos(r), sn = std::sin(r);
        // (la, lb) is where the bone's x axis ends up and (lc, ld) its y axis. A turn of 90
        // degrees with scales 2 and 1 gives about (0, 2) and (-1, 0).
        const float la = cs * b.scaleX, lb = sn * b.scaleX, lc = -sn * b.scaleY, ld = cs * b.scaleY;
        const int parent = data.bones[i].parent;
        // A bone without a parent is a root. One whose parent index is not below its own is
        // treated the same way, since that parent is not computed yet.
        if (parent < 0 || static_cast<std::size_t>(parent) >= i) {
            b.a = la, b.b = lb, b.c = lc, b.d = ld, b.tx = b.x, b.ty = b.y;
            continue;
        }
        const Bone& p = bones[static_cast<std::size_t>(parent)];
        b.a = p.a * la + p.c * lb, b.b = p.b * la + p.d * lb;
        b.c = p.a * lc + p.c * ld, b.d = p.b * lc + p.d * ld;
        // The parent's axes turn and scale the child's position before the parent's own is added.
        // Under a parent at (5, 0) turned by 90 degrees, a child at (1, 0) lands at (5, 1).
        b.tx = p.a * b.x + p.c * b.y + p.tx, b.ty = p.b * b.x + p.d * b.y + p.ty;
    }
}

void SkeletonPose::buildMesh(const SkeletonData& data, const SkeletonSkin* skin, Color tint,
                             Mesh& mesh) const {
    // The mesh is reused between draws, so the old quads have to go first. New ones are added in
    // slot order.
    mesh.clear();
    const SkeletonSkin* fallback = data.findSkin("default");
    for (std::size_t i = 0; i < slots.size() && i < data.slots.size(); ++i) {
        const Slot& slot = slots[i];
        if (slot.attachment.empty()) continue;
        const int index = static_cast<int>(i);
        // The chosen skin comes first and the "default" skin fills in what it lacks, so a skin
        // needs to hold only the pictures that differ.
        const SkeletonAttachment* at = skin ? skin->find(index, slot.attachment) : nullptr;
        if (!at && fallback) at = fallback->find(index, slot.attachment);
        if (!at || !at->sprite || !at->sprite->texture()) continue;
        const int boneIndex = data.slots[i].bone;
        if (boneIndex < 0 || static_cast<std::size_t>(boneIndex) >= bones.size()) continue;
        const Bone& bone = bones[static_cast<std::size_t>(boneIndex)];
        const Sprite& sprite = *at->sprite;
        const Rect r = sprite.rect();
        // Texture coordinates are fractions of the sprite's own texture, but `draw` gives the
        // renderer one texture for the whole mesh, so the sprites have to lie on that one.
        const float tw = static_cast<float>(sprite.texture()->width());
        const float th = static_cast<float>(sprite.texture()->height());
        const float ar = at->rotation * 3.14159265358979f / 180, cs = std::cos(ar), sn = std::sin(ar);
        const Vector2 pivot = sprite.pivot();
        const Color c = tint * slot.color;
        // Taken before this quad's corners are added. The second quad has base 4 and the triangles
        // 4, 5, 6 and 6, 7, 4.
        const int base = static_cast<int>(mesh.vertices.size());
        // Bottom left, top left, top right, bottom right, as fractions of the picture from its bottom left.
        for (auto [fx, fy] :
             {std::pair{0.0f, 0.0f}, std::pair{0.0f, 1.0f}, std::pair{1.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
            // Corners are measured from the pivot in the attachment's size, not the sprite's
            // pixels: a width of 10 with the pivot at 0.5 runs from -5 to 5. They are then turned
            // and shifted by the attachment, and after that by the bone.
            const float lx = (fx - pivot.x) * at->width, ly = (fy - pivot.y) * at->height;
            const float px = at->x + lx * cs - ly * sn, py = at->y + lx * sn + ly * cs;
            mesh.vertices.push_back(
                {bone.a * px + bone.c * py + bone.tx, bone.b * px + bone.d * py + bone.ty, 0});
            // The vertical fraction is flipped because the rectangle counts from the other edge
            // than `fy`. With y 32, height 16 and a texture 64 high, the bottom corners get 48 /
            // 64 = 0.75 and the top ones 0.5.
            mesh.uv.push_back({(r.x + fx * r.width) / tw, (r.y + (1 - fy) * r.height) / th});
            mesh.colors.push_back(c);
        }
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
}

// ----------------------------------------------------------------------------------- material overrides

void SkeletonRendererCustomMaterials::setCustomMaterialOverrides() {
    // The first override that is enabled and has a material wins; the rest are ignored. It can be
    // called again after the list changes.
    auto* renderer = getComponent<MeshRenderer>();
    if (!renderer) return;
    const AtlasMaterialOverride* on = nullptr;
    for (const AtlasMaterialOverride& o : customMaterialOverrides)
        if (!o.overrideDisabled && o.replacementMaterial) {
            on = &o;
            break;
        }
    // With no usable override left, the material from before goes back on.
    if (!on) {
        removeCustomMaterialOverrides();
        return;
    }
    // Saved only when no override is on yet. Otherwise a second call would store the first
    // replacement as the original.
    if (!applied_) original_ = renderer->sharedMaterial();
    applied_ = true;
    renderer->setSharedMaterial(on->replacementMaterial);
}

// `applied_` decides whether there is anything to undo, not `original_`, which may be null if the
// renderer had no material. The saved reference is dropped even when the renderer is gone.
void SkeletonRendererCustomMaterials::removeCustomMaterialOverrides() {
    if (!applied_) return;
    applied_ = false;
    if (auto* renderer = getComponent<MeshRenderer>()) renderer->setSharedMaterial(original_);
    original_.reset();
}

}  // namespace engine
