// Ties app-wide state that is not a component (the platform services) to the running runtime: a function run
// at one phase of every frame, one run when that runtime ends, and calls waiting for a moment of its real
// time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/object.h"
#include "engine/runtime/runtime.h"

namespace engine {

class RuntimeBinding {
public:
    /// Binds to the running runtime unless already bound to it: `frame` runs at `phase` of each of its
    /// frames, `end` once when it is destroyed. False when no runtime runs.
    bool bind(FramePhase phase, std::function<void()> frame, std::function<void()> end);
    /// True while bound to a runtime that still exists.
    bool bound() const { return !token_.expired(); }

private:
    std::weak_ptr<void> token_;
};

/// Calls waiting for a moment of the runtime's real time (`Runtime::unscaledTime`), run by the frame function
/// of whoever holds them.
class LaterCalls {
public:
    /// Queues `call` for `delay` seconds of real time from now, and in any case for a later frame than this
    /// one. With an `owner`, the call is dropped once that object is destroyed. Needs a running runtime.
    void add(float delay, std::function<void()> call, const Object* owner = nullptr);
    /// Runs every call that is due, earliest first (in the order added when equally due). Calls added while
    /// they run wait for the next `runDue`.
    void runDue();
    void clear() { calls_.clear(); }
    bool empty() const { return calls_.empty(); }
    std::size_t size() const { return calls_.size(); }

private:
    struct Call {
        double due;
        std::int64_t frame;
        std::uint64_t order;
        bool owned;
        RefBase owner;
        std::function<void()> call;
    };
    std::vector<Call> calls_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
