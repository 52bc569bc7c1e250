// The skeletal runtime: bones (each placed, turned and scaled in its parent's space), slots drawn in order,
// each showing a sprite attachment of the current skin, and named animations that key bone rotation,
// position and scale, slot colour and attachment, with events at set times that go out to the subscribers
// as a track passes them. A skeleton draws through the mesh renderer on its object (so flashes, queue and
// order modifiers reach it), rebuilding the mesh after each pose. Skeletons are read from JSON under
// content/ (see SkeletonData::load). It moves on by the scaled frame time in its update.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/util/color.h"

namespace engine {

class Mesh;
class Sprite;
class SpriteAtlas;
class Texture;

/// The definition of an event, with its default values.
struct SkeletonEventData {
    std::string name;
    std::string stringValue;
    int intValue = 0;
    float floatValue = 0;
};

/// One event on an animation's timeline, as it goes out: its definition and its own values.
struct SkeletonEvent {
    SkeletonEventData data;
    /// Seconds from the start of the animation.
    float time = 0;
    std::string stringValue;
    int intValue = 0;
    float floatValue = 0;
};

/// A bone's rest pose in its parent's space: position in world units, rotation in degrees
/// (counter-clockwise).
struct SkeletonBoneData {
    std::string name;
    /// Index of the parent bone (always an earlier one), or -1 for a root.
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    /// The attachment shown at rest; empty shows none.
    std::string attachment;
    Color color = Color::white();
};

/// A picture placed on its slot's bone: centred by the sprite's pivot on (x, y), turned and sized in the
/// bone's space (world units).
struct SkeletonAttachment {
    std::shared_ptr<Sprite> sprite;
    float x = 0, y = 0, rotation = 0, width = 0, height = 0;
};

/// Named attachments per slot.
struct SkeletonSkin {
    std::string name;
    std::map<std::pair<int, std::string>, SkeletonAttachment> attachments;
    const SkeletonAttachment* find(int slot, const std::string& attachment) const;
};

/// Keys of one bone's rotation (a), position or scale (a, b), straight lines between keys.
struct SkeletonBoneTimeline {
    enum class Kind { Rotate, Translate, Scale };
    struct Key {
        float time = 0, a = 0, b = 0;
    };
    int bone = 0;
    Kind kind = Kind::Rotate;
    std::vector<Key> keys;
};

/// Keys of one slot's colour (blended between keys) and attachment (held until the next key).
struct SkeletonSlotTimeline {
    int slot = 0;
    std::vector<std::pair<float, Color>> colors;
    std::vector<std::pair<float, std::string>> attachments;
};

struct SkeletonAnimationClip {
    std::string name;
    /// Seconds.
    float duration = 1;
    std::vector<SkeletonEvent> events;
};

/// What an animation keys, beside its events.
struct SkeletonClipKeys {
    std::vector<SkeletonBoneTimeline> bones;
    std::vector<SkeletonSlotTimeline> slots;
};

struct SkeletonData {
    std::vector<SkeletonAnimationClip> animations;
    std::vector<SkeletonBoneData> bones;
    /// In drawing order, the first under the others.
    std::vector<SkeletonSlotData> slots;
    std::vector<SkeletonSkin> skins;
    /// The atlas page the attachments are cut from.
    std::shared_ptr<Texture> texture;
    /// Keys by animation name.
    std::map<std::string, SkeletonClipKeys, std::less<>> keys;

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const SkeletonSkin* findSkin(std::string_view name) const;
    const SkeletonAnimationClip* findAnimation(std::string_view name) const;

    /// Reads a skeleton file:
    ///   { "atlas": "Atlases/Planes", "scale": 0.01,
    ///     "bones": [ { "name": "root" }, { "name": "wing", "parent": "root", "x": 0, "y": 0, "rotation": 0,
    ///                  "scaleX": 1, "scaleY": 1 } ],
    ///     "slots": [ { "name": "wing", "bone": "wing", "attachment": "wing", "color": "#FFFFFF" } ],
    ///     "skins": { "default": { "wing": { "wing": { "sprite": "Wing", "x": 0, "y": 0, "rotation": 0 } } }
    ///     }, "events": { "shoot": { "string": "", "int": 0, "float": 0 } }, "animations": { "idle": {
    ///     "duration": 2,
    ///         "bones": { "wing": { "rotate": [ { "time": 0, "value": 0 } ], "translate": [ { "time": 0, "x":
    ///         0,
    ///                    "y": 0 } ], "scale": [ { "time": 0, "x": 1, "y": 1 } ] } },
    ///         "slots": { "wing": { "color": [ { "time": 0, "color": "#FFFFFF" } ],
    ///                              "attachment": [ { "time": 0, "name": "wing" } ] } },
    ///         "events": [ { "time": 0.5, "name": "shoot", "string": "", "int": 0, "float": 0 } ] } } }
    /// Positions and sizes are in the atlas's pixels, times `scale` world units; a size defaults to the
    /// sprite's. Throws ContentError naming the file and the field.
    static std::shared_ptr<SkeletonData> load(const std::filesystem::path& file);
    /// The skeleton at a resource path ("Skeletons/MainPlane1"), read once; null when there is no file.
    static std::shared_ptr<const SkeletonData> loadResource(std::string_view path);
};

/// Where a skeleton stands now: each bone's local values and its map to the object's space, each slot's
/// colour and attachment.
class SkeletonPose {
public:
    struct Bone {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        /// Columns of the bone's map to the skeleton's space, and its origin there.
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    struct Slot {
        Color color = Color::white();
        std::string attachment;
    };
    std::vector<Bone> bones;
    std::vector<Slot> slots;

    /// Every bone and slot at rest.
    void setToSetup(const SkeletonData& data);
    /// Lays the keys of `animation` at `time` seconds over what is there (keys before the first hold the
    /// first).
    void apply(const SkeletonData& data, std::string_view animation, float time);
    /// Works out the bones' maps, parents first.
    void updateWorld(const SkeletonData& data);
    /// Quads of every slot's attachment in `skin` (falling back on the "default" skin), tinted by `tint`.
    void buildMesh(const SkeletonData& data, const SkeletonSkin* skin, Color tint, Mesh& mesh) const;
};

/// What both skeleton kinds share: data, skin, tint, pose and drawing through the object's mesh renderer.
class SkeletonRenderer : public Component {
public:
    SkeletonRenderer() = default;
    SkeletonRenderer(const SkeletonRenderer& other);

    /// The tint of the whole skeleton; fades write its alpha.
    Color color = Color::white();
    /// Content: the skeleton to show, taken up when the component next poses (code calls `setData`).
    std::shared_ptr<const SkeletonData> skeletonData;

    void setData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* data() const { return data_.get(); }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }
    /// The skin shown: which attachment each slot draws.
    const std::string& skin() const { return skin_; }
    void setSkin(std::string name) { skin_ = std::move(name); }
    const SkeletonPose& pose() const { return pose_; }
    /// The mesh the skeleton last drew (in the object's space).
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

protected:
    /// Takes up `skeletonData` when content set another one.
    void takeUpContentData();
    /// Rest pose, then `clip` at `time` when there is one; the caller then draws.
    void poseAt(const SkeletonAnimationClip* clip, float time);
    /// Finishes the pose and hands the mesh and the atlas page to the object's mesh renderer.
    void draw();
    /// Without bones the skeleton is a plain picture: its tint goes to the sprite renderers of its object.
    void tintPictures();
    virtual void onDataChanged() {}

    std::shared_ptr<const SkeletonData> data_;
    SkeletonPose pose_;

private:
    std::string skin_ = "default";
    std::shared_ptr<Mesh> mesh_;
};

/// What plays on one track.
struct SkeletonTrackEntry {
    int trackIndex = 0;
    std::string animationName;
    bool loop = false;
    /// Seconds since the animation started on the track (keeps growing when it loops).
    float trackTime = 0;
    float duration = 0;
};

class SkeletonAnimation : public SkeletonRenderer {
public:
    using EventListener = std::function<void(SkeletonTrackEntry&, const SkeletonEvent&)>;

    SkeletonAnimation() = default;
    /// A copy has the same animations and subscribes nobody; nothing plays.
    SkeletonAnimation(const SkeletonAnimation& other);

    /// Content: the animation started on track 0 when the component starts (none when empty).
    std::string animationName;
    bool loop = true;

    /// Starts `animation` on `track` in place of what played there; null (and no change) when unknown.
    SkeletonTrackEntry* setAnimation(int track, std::string_view animation, bool loop);
    /// What plays on `track`, or null.
    SkeletonTrackEntry* current(int track);
    void clearTrack(int track);

    /// Subscribes to every event of every track; returns an id for `removeEventListener`.
    std::uint64_t addEventListener(EventListener listener) {
        return events_.addListener(std::move(listener));
    }
    void removeEventListener(std::uint64_t id) { events_.removeListener(id); }

    /// Moves every track on by `dt` seconds, sending the events passed, then poses and draws the skeleton
    /// (higher tracks laid over lower ones).
    void advance(float dt);

protected:
    void start() override;
    void update() override;
    void onDataChanged() override { tracks_.clear(); }

private:
    const SkeletonAnimationClip* clip(std::string_view name) const;
    void poseTracks();

    std::vector<std::unique_ptr<SkeletonTrackEntry>> tracks_;
    EventHook<SkeletonTrackEntry&, const SkeletonEvent&> events_;
};

/// The skeleton kind whose animations an animator on its object drives: after each frame it shows the
/// animation named like the animator's current state, at that state's time (looping when the state does).
/// Without an animator, or with no animation of that name, it shows its rest pose.
class SkeletonMecanim : public SkeletonRenderer {
protected:
    void lateUpdate() override;
};

/// One atlas page drawn with another material while the override is on.
struct AtlasMaterialOverride {
    bool overrideDisabled = false;
    std::shared_ptr<Material> replacementMaterial;
};

/// Material overrides of a skeleton's mesh renderer: the first override that is on gives the renderer its
/// material; with none on, the renderer gets back the material it had.
class SkeletonRendererCustomMaterials : public Component {
public:
    std::vector<AtlasMaterialOverride> customMaterialOverrides;

    /// Applies the overrides as they stand now (after one was switched on or off).
    void setCustomMaterialOverrides();
    /// Gives the renderer back the material it had before the overrides.
    void removeCustomMaterialOverrides();

protected:
    void onEnable() override { setCustomMaterialOverrides(); }
    void onDisable() override { removeCustomMaterialOverrides(); }

private:
    bool applied_ = false;
    std::shared_ptr<Material> original_;
};

}  // namespace engine
