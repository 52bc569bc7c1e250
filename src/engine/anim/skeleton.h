// The skeletal-animation stand-in: named animations played on numbered tracks, each with events at set
// times that go out to the subscribers as the animation passes them. It draws nothing; the animations are
// plain data, set from code or content. It moves on by the scaled frame time in its update. Its tint reaches
// the sprite renderers of its object (the skeleton's drawn parts) after every frame's updates.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/util/color.h"

namespace engine {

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

struct SkeletonAnimationClip {
    std::string name;
    /// Seconds.
    float duration = 1;
    std::vector<SkeletonEvent> events;
};

struct SkeletonData {
    std::vector<SkeletonAnimationClip> animations;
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

class SkeletonAnimation : public Component {
public:
    using EventListener = std::function<void(SkeletonTrackEntry&, const SkeletonEvent&)>;

    SkeletonAnimation() = default;
    /// A copy has the same animations and subscribes nobody; nothing plays.
    SkeletonAnimation(const SkeletonAnimation& other);

    /// The tint of the whole skeleton; fades write its alpha.
    Color color = Color::white();

    void setData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* data() const { return data_.get(); }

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

    /// Moves every track on by `dt` seconds, sending the events passed.
    void advance(float dt);

protected:
    void update() override;
    void lateUpdate() override;

private:
    const SkeletonAnimationClip* clip(std::string_view name) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::unique_ptr<SkeletonTrackEntry>> tracks_;
    EventHook<SkeletonTrackEntry&, const SkeletonEvent&> events_;
};

/// The skeleton kind whose animations an animator on its object drives: it carries the skeleton's tint.
class SkeletonMecanim : public Component {
public:
    Color color = Color::white();
    /// The skin shown: which attachment each slot draws.
    const std::string& skin() const { return skin_; }
    void setSkin(std::string name) { skin_ = std::move(name); }

protected:
    void lateUpdate() override;

private:
    std::string skin_ = "default";
};

}  // namespace engine
