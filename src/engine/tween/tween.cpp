/*
 * Runs tweens and sequences once a frame, after the updates. `Tweens` owns the running tweens and
 * its `step` passes each one the frame's time through `advance`, which handles delay, start, value
 * and end. A `Sequence` is itself a tween: it takes tweens over from the runner and advances them
 * from its own clock. Every ending goes through `finish`, and the runner removes finished tweens
 * at the end of a step, so callbacks may start or kill tweens while the list is being walked.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <stdexcept>

#include "engine/util/log.h"

namespace engine {
namespace {
// Frame times add up in floats: a step this close to the end counts as reaching it.
constexpr double TimeEpsilon = 1e-6;
}  // namespace

// ---- Tween ------------------------------------------------------------------------------------------------

Tween::Tween(double duration) : Object("Tween"), duration_(std::max(0.0, duration)) {}

Tween::~Tween() = default;

Tween& Tween::setEase(Ease ease) {
    ease_ = ease;
    return *this;
}
// Negative delays count as none.
Tween& Tween::setDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::setId(std::string id) {
    id_ = std::move(id);
    return *this;
}
// `hasTarget_` is kept apart from the reference so that a target since destroyed can be told from
// none ever set.
Tween& Tween::setTarget(const Object& target) {
    target_.reset(&target);
    hasTarget_ = true;
    return *this;
}
// A scale of 0 holds the tween still; time cannot run backwards.
Tween& Tween::setTimeScale(float scale) {
    timeScale_ = std::max(0.0f, scale);
    return *this;
}
Tween& Tween::setUnscaled(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}
Tween& Tween::onStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}
Tween& Tween::onUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::onComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::onKill(std::function<void()> callback) {
    onKill_ = std::move(callback);
    return *this;
}

// Time since the delay ended, held between 0 and the duration.
float Tween::elapsed() const {
    return static_cast<float>(std::clamp(total_ - delay_, 0.0, duration_));
}

void Tween::fire(const std::function<void()>& callback) {
    if (!callback) return;
    auto call = callback;  // the callback may replace itself
    call();
}

// Moves the tween on and returns the time left over once it has ended, or 0 while it runs. With a
// delay of 0.5 and a duration of 1, going from 1.4 to 1.7 ends the tween and returns 0.2.
double Tween::advance(double seconds) {
    if (finished_) return seconds;
    total_ += std::max(0.0, seconds);
    if (total_ < delay_ - TimeEpsilon) return 0;
    // Waits for the delay to pass, then happens once. The flag is set first, so a callback that
    // advances the tween again does not start it twice.
    if (!started_) {
        started_ = true;
        begin();
        fire(onStart_);
        if (finished_) return 0;
    }
    double t = std::max(0.0, total_ - delay_);
    // A duration of 0 is at its end at once, which also keeps the division below from being 0 / 0.
    // At the end the share is exactly 1, whatever the curve.
    bool atEnd = t >= duration_ - TimeEpsilon;
    apply(atEnd ? 1.0f : easeValue(ease_, static_cast<float>(t / duration_)), atEnd);
    fire(onUpdate_);
    if (finished_) return 0;  // killed by a callback
    if (!atEnd) return 0;
    finish(true);
    return std::max(0.0, t - duration_);
}

// The single way to end. The flag is set before the callbacks, so a `kill` from inside one does
// nothing and each runs at most once. `onKill_` follows every ending, `onComplete_` only a
// completed one. The memory stays with the owner.
void Tween::finish(bool completed) {
    if (finished_) return;
    finished_ = true;
    completed_ = completed;
    if (completed) fire(onComplete_);
    fire(onKill_);
    markDestroyed();
}

// Does nothing for a tween inside a sequence, which is driven by its sequence.
void Tween::kill(bool complete) {
    if (finished_ || nested_) return;
    // Jumps past the end, with a second to spare: delay 0.5, duration 2 and total 1 advance by
    // 2.5. The normal path then applies the last value and completes, and the `finish` below finds
    // nothing left to do.
    if (complete) advance(std::max(0.0, delay_ + duration_ - total_) + 1);
    finish(false);
}

// ---- Sequence ---------------------------------------------------------------------------------------------

Sequence::Sequence() : Tween(0) {
    setName("Sequence");
    ease_ = Ease::Linear;
}

Sequence::~Sequence() = default;

// Takes the tween from the runner and places it at `start` seconds. A refused tween is left where
// it was, with a warning.
Sequence& Sequence::add(Tween& tween, double start) {
    if (&tween == this || tween.started_ || tween.finished_ || tween.nested_) {
        Log::warning("Sequence: a tween that has begun, ended or is in a sequence cannot be added");
        return *this;
    }
    std::unique_ptr<Tween> owned = Tweens::get().release(tween);
    if (!owned) {
        Log::warning("Sequence: the tween is not held by the tween runner");
        return *this;
    }
    // From here on `kill` ignores the tween and no other sequence accepts it.
    owned->nested_ = true;
    double end = start + owned->delay_ + owned->duration_;
    items_.push_back({start, std::move(owned), nullptr, false});
    // Grows but does not shrink: beside a tween of 2 seconds, one ending at 1.5 leaves the
    // duration at 2.
    duration_ = std::max(duration_, end);
    return *this;
}

Sequence& Sequence::append(Tween& tween) {
    // Read before `add`, which moves the end.
    double start = duration_;
    std::size_t before = items_.size();
    add(tween, start);
    // A refused tween leaves the mark alone, so `join` still lines up with the last one appended.
    if (items_.size() > before) lastStart_ = start;
    return *this;
}

Sequence& Sequence::join(Tween& tween) {
    return add(tween, lastStart_);
}

// Moves the end, and with it the start of whatever is appended next; `join` is not affected.
Sequence& Sequence::appendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

// Placed at the present end without lengthening the sequence. It comes before a tween appended
// after it at the same time, because items are visited in list order.
Sequence& Sequence::appendCallback(std::function<void()> callback) {
    items_.push_back({duration_, nullptr, std::move(callback), false});
    return *this;
}

// Brings each unfinished item up to the sequence's own time. It ends once all items are done and
// the full duration has passed.
double Sequence::advance(double seconds) {
    if (finished_) return seconds;
    total_ += std::max(0.0, seconds);
    if (total_ < delay_ - TimeEpsilon) return 0;
    if (!started_) {
        started_ = true;
        fire(onStart_);
        if (finished_) return 0;
    }
    const double t = std::max(0.0, total_ - delay_);
    bool allDone = true;
    // The size is read at every turn, so items added by a callback are looked at in this same
    // pass.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (item.done) continue;
        if (t < item.start - TimeEpsilon) {
            // The search goes on, because `join` can put an earlier start behind a later one.
            allDone = false;
            continue;
        }
        if (item.tween) {
            // The child gets the difference between its place in the sequence and its own total,
            // so rounding does not pile up. At t = 1.3 with start 1 and a total of 0.1, it
            // advances by 0.2. Its own time scale, pause and unscaled setting play no part here.
            Tween& child = *item.tween;
            if (child.hasTarget_ && !child.target_.alive())
                child.finish(false);
            else
                child.advance(t - item.start - child.total_);
            item.done = child.finished_;
        } else {
            // Marked before the call: a callback that adds items can move the vector's storage,
            // after which `item` must not be used.
            item.done = true;
            fire(item.callback);
        }
        if (finished_) return 0;  // killed by a callback
        allDone = allDone && items_[i].done;
    }
    fire(onUpdate_);
    if (finished_) return 0;
    // The duration can reach beyond the last item, for example through `appendInterval`.
    if (!allDone || t < duration_ - TimeEpsilon) return 0;
    finish(true);
    return std::max(0.0, t - duration_);
}

// ---- Tweens -----------------------------------------------------------------------------------------------

Tweens::Tweens(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addHook(FramePhase::AfterUpdate, [this] { step(); });
}

Tweens::~Tweens() {
    // The hook captures `this`, so it must not outlive the runner.
    runtime_.removeHook(hook_);
}

// The static functions all come through here, so each of them throws when there is no runtime.
Tweens& Tweens::get() {
    Runtime* rt = Runtime::instance();
    if (!rt) throw std::logic_error("tweens need a running runtime");
    return rt->module<Tweens>();
}

// The reference stays good while the list grows, since only the owning pointers move.
Tween& Tweens::add(std::unique_ptr<Tween> tween) {
    Tween& ref = *tween;
    tweens_.push_back(std::move(tween));
    return ref;
}

// Leaves an empty slot instead of erasing, so indices in a running `step` stay right. Every walk
// over the list has to skip null slots.
std::unique_ptr<Tween> Tweens::release(Tween& tween) {
    for (auto& slot : tweens_)
        if (slot.get() == &tween) return std::move(slot);  // the empty slot goes at the end of the step
    return nullptr;
}

void Tweens::step() {
    stepping_ = true;
    const std::size_t n = tweens_.size();  // tweens made during the step wait for the next one
    for (std::size_t i = 0; i < n; ++i) {
        // A plain pointer, because callbacks may add tweens and move the list's storage.
        Tween* t = tweens_[i].get();
        if (!t || t->finished_) continue;
        // Ends without completing. Checked before the pause, so a paused tween whose target is
        // gone does not linger.
        if (t->hasTarget_ && !t->target_.alive()) {
            t->finish(false);
            continue;
        }
        if (t->paused_) continue;
        double dt = (t->unscaled_ ? runtime_.unscaledDeltaTime() : runtime_.deltaTime()) * t->timeScale_;
        t->advance(dt);
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || t->finished_; });
}

Tween& Tweens::to(std::function<float()> getter, std::function<void(float)> setter, float end,
                  float duration) {
    return get().add(
        std::make_unique<ValueTween<float>>(std::move(getter), std::move(setter), end, duration));
}
Tween& Tweens::to(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                  float duration) {
    return get().add(
        std::make_unique<ValueTween<Vector2>>(std::move(getter), std::move(setter), end, duration));
}
Tween& Tweens::to(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                  float duration) {
    return get().add(
        std::make_unique<ValueTween<Vector3>>(std::move(getter), std::move(setter), end, duration));
}
Tween& Tweens::to(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                  float duration) {
    return get().add(
        std::make_unique<ValueTween<Color>>(std::move(getter), std::move(setter), end, duration));
}

namespace {
// Both functions hold a checked reference to the scene object. Once it is gone, reading gives the
// end value and writing does nothing; the target set below makes the runner end the tween.
template <class Get, class Set>
Tween& transformTween(Transform& transform, Vector3 end, float duration, Get get, Set set) {
    Ref<SceneObject> owner(&transform.sceneObject());
    return Tweens::to([owner, end, get] { return owner ? get(owner->transform()) : end; },
                      [owner, set](Vector3 v) {
                          if (owner) set(owner->transform(), v);
                      },
                      end, duration)
        .setTarget(transform.sceneObject());
}
}  // namespace

Tween& Tweens::move(Transform& transform, Vector3 end, float duration) {
    return transformTween(
        transform, end, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, Vector3 v) { t.setPosition(v); });
}

Tween& Tweens::localMove(Transform& transform, Vector3 end, float duration) {
    return transformTween(
        transform, end, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.setLocalPosition(v); });
}

Tween& Tweens::scale(Transform& transform, Vector3 end, float duration) {
    return transformTween(
        transform, end, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.setLocalScale(v); });
}

Tween& Tweens::scale(Transform& transform, float end, float duration) {
    return scale(transform, Vector3{end, end, end}, duration);
}

// The runner owns the sequence at once. One left empty completes at its first step.
Sequence& Tweens::sequence() {
    auto s = std::make_unique<Sequence>();
    Sequence& ref = *s;
    get().add(std::move(s));
    return ref;
}

namespace {
// Kills the matching tweens in the runner's list and returns how many. Tweens inside sequences are
// not in that list, so they are neither matched nor counted. Killed ones keep their slots until
// the end of a step.
template <class Match>
int killWhere(std::vector<std::unique_ptr<Tween>>& list, bool complete, Match match) {
    int count = 0;
    const std::size_t n = list.size();  // kills may make tweens
    for (std::size_t i = 0; i < n; ++i) {
        Tween* t = list[i].get();
        if (!t || t->isFinished() || !match(*t)) continue;
        t->kill(complete);
        ++count;
    }
    return count;
}
}  // namespace

int Tweens::kill(std::string_view id, bool complete) {
    return killWhere(get().tweens_, complete, [id](const Tween& t) { return t.id() == id; });
}

// Compares by identity, so the same object must have been given to `setTarget`.
int Tweens::killTarget(const Object& target, bool complete) {
    return killWhere(get().tweens_, complete,
                     [&target](const Tween& t) { return t.hasTarget() && t.target().object() == &target; });
}

// Tweens made by callbacks during the call are left running.
int Tweens::killAll(bool complete) {
    return killWhere(get().tweens_, complete, [](const Tween&) { return true; });
}

bool Tweens::isTweening(std::string_view id) {
    for (auto& t : get().tweens_)
        if (t && !t->isFinished() && t->id() == id) return true;
    return false;
}

// Paused and delayed tweens count; a sequence counts as one, whatever it holds.
int Tweens::activeCount() {
    int n = 0;
    for (auto& t : get().tweens_)
        if (t && !t->isFinished()) ++n;
    return n;
}

}  // namespace engine
