/*
 * Hooks a function into the running runtime and keeps delayed calls until they fall due. The
 * binding keeps just a weak reference to a token owned by its hook, so `bound()` turns false once
 * the hook is dropped. `LaterCalls` has no hook of its own and moves only when its holder calls
 * `runDue`.
 */
#include "engine/runtime/runtime_binding.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Lives inside the runtime's hook; the runtime drops its hooks as it is destroyed, and this with them.
struct EndToken {
    std::function<void()> end;
    ~EndToken() {
        if (end) end();
    }
};

}  // namespace

bool RuntimeBinding::bind(FramePhase phase, std::function<void()> frame, std::function<void()> end) {
    if (bound()) return true;
    Runtime* runtime = Runtime::instance();
    if (!runtime) return false;
    auto token = std::make_shared<EndToken>(EndToken{std::move(end)});
    token_ = token;
    runtime->addHook(phase, [token, frame = std::move(frame)] {
        if (frame) frame();
    });
    return true;
}

void LaterCalls::add(float delay, std::function<void()> call, const Object* owner) {
    Runtime& runtime = Runtime::get();
    // Negative, infinite and NaN delays count as 0; the frame check in `runDue` still holds such a
    // call back to a later frame.
    const double wait = std::isfinite(delay) && delay > 0 ? delay : 0.0;
    calls_.push_back({runtime.unscaledTime() + wait, runtime.frameCount(), nextOrder_++, owner != nullptr,
                      RefBase(owner), std::move(call)});
}

void LaterCalls::runDue() {
    Runtime* runtime = Runtime::instance();
    if (!runtime || calls_.empty()) return;
    const double now = runtime->unscaledTime() + 1e-9;
    const std::int64_t frame = runtime->frameCount();
    std::vector<Call> due, waiting;
    for (auto& c : calls_) (c.due <= now && c.frame < frame ? due : waiting).push_back(std::move(c));
    // The waiting calls go back before any due one runs, so a call may `add` or `clear` without
    // disturbing the loop below.
    calls_ = std::move(waiting);
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // The owner is checked just before its call, so an earlier call of this batch that destroys it
    // drops the later one.
    for (auto& c : due)
        if (!c.owned || c.owner.alive()) c.call();
}

}  // namespace engine
