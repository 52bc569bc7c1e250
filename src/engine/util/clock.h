// The local clock: wall time for saves, countdowns and dates; settable in tests.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// Current UTC time (or the time fixed by `setNow`).
    static TimePoint now();
    /// Offset of local time from UTC at `t`, in seconds.
    static std::int64_t utcOffsetSeconds(TimePoint t);
    /// Seconds since 1970-01-01 UTC.
    static std::int64_t unixSeconds() { return toUnixSeconds(now()); }
    static std::int64_t toUnixSeconds(TimePoint t) {
        return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    }
    static TimePoint fromUnixSeconds(std::int64_t s) { return TimePoint{std::chrono::seconds{s}}; }
    /// Fixes the clock at `t` (tests); `std::nullopt` returns to the real clock.
    static void setNow(std::optional<TimePoint> t);
    /// Moves a fixed clock forward.
    static void advance(std::chrono::milliseconds by);
    /// Monotonic seconds since the process started; not affected by `setNow`.
    static double realtimeSinceStartup();

private:
    static std::optional<TimePoint>& fixed();
};

}  // namespace engine
