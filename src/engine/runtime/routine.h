// Routines: long-running behaviour as C++20 coroutines that wait across frames.
//     engine::Routine Ship::flyIn() {
//         co_await engine::waitSeconds(0.5f);
//         co_await moveTo(end);          // a nested routine runs to its end first
//     }
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class RoutineEntry;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, FixedStep };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::int64_t frame = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> parent;
        RoutineEntry* entry = nullptr;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    /// Awaiting a routine runs it inside the awaiting one until it ends.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    friend struct Awaiter;
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Routine::Awaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

/// A wait the runtime resumes from; made by the functions below.
struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    double amount = 0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Resumes after `seconds` of scaled engine time (after that frame's updates).
Wait waitSeconds(float seconds);
/// Resumes after `seconds` of real time, whatever the time scale.
Wait waitRealSeconds(float seconds);
/// Resumes in the next frame, after its updates.
Wait nextFrame();
/// Resumes at the end of the current frame, after drawing.
Wait endOfFrame();
/// Resumes after the next fixed physics step.
Wait fixedStep();
/// Resumes in the first frame (this one included) in which `condition` holds.
Wait waitUntil(std::function<bool()> condition);
/// Resumes in the first frame in which `condition` no longer holds.
Wait waitWhile(std::function<bool()> condition);

}  // namespace engine
