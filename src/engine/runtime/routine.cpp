/*
 * Drives the suspend side of the engine's coroutines. Awaiting a child routine runs it at once and
 * records the innermost suspended frame in the entry, while awaiting a wait only stores its kind
 * and deadline in the promise. The runtime later polls that innermost promise and resumes it.
 */
#include "engine/runtime/routine.h"

#include <exception>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"

namespace engine {

// Logs and swallows the exception, so a failed child still reaches its final suspend and its
// parent goes on as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::error("routine failed");
    }
}

bool Routine::Awaiter::await_suspend(Handle parent) {
    Handle h = child.handle_;
    RoutineEntry* entry = parent.promise().entry;
    h.promise().parent = parent;
    h.promise().entry = entry;
    if (entry) entry->leaf = h;
    h.resume();
    // A child that ended without waiting returns false here, so the parent continues at once.
    if (h.done()) {
        if (entry) entry->leaf = parent;
        return false;
    }
    return true;
}

void Wait::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.condition = condition;
    Runtime* rt = Runtime::instance();
    p.frame = rt ? rt->frameCount() : 0;
    // Deadlines are absolute: at time 1.2 a wait of 0.5 stores 1.7.
    switch (kind) {
        case WaitKind::Seconds: p.until = (rt ? rt->time() : 0) + amount; break;
        case WaitKind::RealSeconds: p.until = (rt ? rt->unscaledTime() : 0) + amount; break;
        default: p.until = 0;
    }
}

Wait waitSeconds(float seconds) { return Wait{WaitKind::Seconds, seconds, {}}; }
Wait waitRealSeconds(float seconds) { return Wait{WaitKind::RealSeconds, seconds, {}}; }
Wait nextFrame() { return Wait{WaitKind::NextFrame, 0, {}}; }
Wait endOfFrame() { return Wait{WaitKind::EndOfFrame, 0, {}}; }
Wait fixedStep() { return Wait{WaitKind::FixedStep, 0, {}}; }
Wait waitUntil(std::function<bool()> condition) { return Wait{WaitKind::Until, 0, std::move(condition)}; }
Wait waitWhile(std::function<bool()> condition) {
    return Wait{WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}

}  // namespace engine
