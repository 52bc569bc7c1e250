#include "engine/anim/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : Component(other), color(other.color), data_(other.data_) {}

void SkeletonAnimation::setData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    tracks_.clear();
}

const SkeletonAnimationClip* SkeletonAnimation::clip(std::string_view name) const {
    if (!data_) return nullptr;
    for (auto& a : data_->animations)
        if (a.name == name) return &a;
    return nullptr;
}

SkeletonTrackEntry* SkeletonAnimation::setAnimation(int track, std::string_view animation, bool loop) {
    const SkeletonAnimationClip* c = clip(animation);
    if (!c || track < 0) {
        Log::warning("SkeletonAnimation: no animation '" + std::string(animation) + "'");
        return nullptr;
    }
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

void SkeletonAnimation::clearTrack(int track) {
    if (current(track)) tracks_[track].reset();
}

void SkeletonAnimation::update() {
    advance(Runtime::get().deltaTime());
}

namespace {
void tint(Component& skeleton, Color color) {
    for (auto* r : skeleton.getComponents<SpriteRenderer>()) r->color = color;
}
}  // namespace

void SkeletonAnimation::lateUpdate() {
    tint(*this, color);
}

void SkeletonMecanim::lateUpdate() {
    tint(*this, color);
}

void SkeletonAnimation::advance(float dt) {
    if (!(dt > 0)) return;
    Ref<SkeletonAnimation> self(this);
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        SkeletonTrackEntry* entry = tracks_[t].get();
        if (!entry) continue;
        const SkeletonAnimationClip* c = clip(entry->animationName);
        const double from = entry->trackTime, to = from + dt;
        entry->trackTime = static_cast<float>(to);
        if (!c || c->events.empty()) continue;
        std::vector<const SkeletonEvent*> order;
        for (auto& e : c->events) order.push_back(&e);
        std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->time < b->time; });
        const bool loop = entry->loop && c->duration > 0;
        double cycle = loop ? std::floor(from / c->duration) : 0;
        bool replaced = false;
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
                    replaced = true;
                    break;
                }
            }
            if (!loop) break;
        }
    }
}

}  // namespace engine
