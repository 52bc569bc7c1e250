/*
 * Draws a jagged strip between two objects from a ring of sideways offsets, one offset per point
 * along the bolt. Triggers and the per-frame update decide when the ring moves on to a fresh shape
 * and count a strike down; drawing turns the current shape into points, widths and colours for the
 * shared strip builder. A second component hands the bolt its end objects late in the frame.
 */
#include "engine/render/lightning_bolt.h"

#include <algorithm>
#include <cmath>

#include "engine/render/lines.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"

namespace engine {

bool LightningBolt::connected() const {
    SceneObject* a = startObject.get();
    SceneObject* b = endObject.get();
    return a && b && a->activeInHierarchy() && b->activeInHierarchy();
}

void LightningBolt::preload(int count) {
    const std::size_t n = static_cast<std::size_t>(std::max(count, 1)) * stride();
    if (shapes_.size() >= n) return;
    const std::size_t from = shapes_.size();
    shapes_.resize(n);
    // Only the added part is filled, so shapes already in the ring keep their offsets.
    for (std::size_t i = from; i < n; ++i) shapes_[i] = Random::range(-chaos, chaos);
    for (std::size_t s = 0; s < n; s += stride()) shapes_[s] = shapes_[s + stride() - 1] = 0;
}

void LightningBolt::reshape() {
    if (shapes_.size() < stride() || shapes_.size() % stride() != 0) {
        shapes_.assign(stride(), 0);  // `segments` changed (or no shape yet): the ring starts again
        shape_ = 0;
    } else {
        shape_ = (shape_ + 1) % (shapes_.size() / stride());
    }
    float* o = shapes_.data() + shape_ * stride();
    // The slot is filled anew on each visit, so the ring saves allocations, not random numbers.
    // The ends are then set to 0 to keep the bolt attached to its objects.
    for (std::size_t i = 0; i < stride(); ++i) o[i] = Random::range(-chaos, chaos);
    o[0] = o[stride() - 1] = 0;
}

void LightningBolt::strike(float seconds, bool callBack) {
    // The floor makes a strike of 0 seconds or less still count as striking, and keeps the
    // division by `strikeLength_` in `draw` away from 0.
    strikeLength_ = strikeLeft_ = std::max(seconds, 1e-4f);
    // A new strike replaces the one under way, and with it any callback still pending.
    callBack_ = callBack;
    reshape();
    untilReshape_ = chaosInterval;
}

void LightningBolt::trigger() {
    if (manualMode)
        strike(duration, false);
    else {
        reshape();
        untilReshape_ = chaosInterval;
    }
}

void LightningBolt::trigger(float seconds) {
    strike(seconds, true);
}

void LightningBolt::update() {
    const float dt = Time::deltaTime();
    if (strikeLeft_ > 0) {
        strikeLeft_ -= dt;
        if (strikeLeft_ <= 0) {
            strikeLeft_ = 0;
            if (callBack_) {
                // Cleared before the call, because `onComplete` may trigger a new timed strike
                // that sets it again.
                callBack_ = false;
                if (onComplete) onComplete();
            }
        }
    }
    if (manualMode && !striking()) return;
    untilReshape_ -= dt;
    if (untilReshape_ > 0 && !shapes_.empty()) return;
    reshape();
    untilReshape_ = chaosInterval;
}

void LightningBolt::draw(const RenderContext& context) {
    if (!visible()) return;
    if (shapes_.empty()) reshape();
    const Vector3 a = startObject->transform().position(), b = endObject->transform().position();
    const Vector2 d{b.x - a.x, b.y - a.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0) return;
    // Unit vector at right angles to the bolt in the xy plane: from (0, 0) to (4, 0) it is (0, 1),
    // so an offset of 0.25 lifts that point by 0.25.
    const Vector2 side{-d.y / len, d.x / len};
    // A triggered strike fades out over its time; a bolt striking by itself burns steadily.
    const float bright = striking() ? strikeLeft_ / strikeLength_ : 1.0f;
    Color c = color * drawMaterial().color();
    c.a *= bright;
    const std::size_t n = stride();
    const float* o = shapes_.data() + shape_ * stride();
    points_.resize(n);
    widths_.assign(n, width);
    colors_.assign(n, c);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        points_[i] = {a.x + d.x * t + side.x * o[i], a.y + d.y * t + side.y * o[i], a.z};
    }
    drawStrip(context, points_, widths_, colors_, drawMaterial().mainTexture().get());
}

void LightningBoltTracker::track(LightningBolt* target, SceneObject* from, SceneObject* to) {
    bolt = target;
    startObject = from;
    endObject = to;
    lateUpdate();
}

void LightningBoltTracker::lateUpdate() {
    LightningBolt* b = bolt.get();
    if (!b) return;
    // An empty end is copied too, which leaves the bolt unconnected and hidden.
    if (b->startObject.get() != startObject.get()) b->startObject = startObject;
    if (b->endObject.get() != endObject.get()) b->endObject = endObject;
}

}  // namespace engine
