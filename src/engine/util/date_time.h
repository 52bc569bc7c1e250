// A calendar instant as saves keep it: 100 ns ticks since 0001-01-01 00:00 and whether the time is
// local, UTC or unspecified.
#pragma once
#include <compare>
#include <cstdint>

#include "engine/util/clock.h"

namespace engine {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    /// Ticks of 1970-01-01 00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    /// Ticks of the last instant of 9999-12-31.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    constexpr DateTime() = default;
    constexpr DateTime(std::int64_t t, DateTimeKind k) : ticks(t), kind(k) {}

    /// The earliest date (year 1), what an unset date holds.
    static constexpr DateTime zero() { return {}; }
    /// The clock's current local time.
    static DateTime now() { return fromLocal(Clock::now()); }
    /// `t` in local time (the offset of the machine's time zone at `t` applied).
    static DateTime fromLocal(Clock::TimePoint t) {
        return {UnixEpochTicks + toTicks(t) + Clock::utcOffsetSeconds(t) * TicksPerSecond,
                DateTimeKind::Local};
    }
    static DateTime fromUtc(Clock::TimePoint t) { return {UnixEpochTicks + toTicks(t), DateTimeKind::Utc}; }

    /// Seconds from `other` to this instant, reading both as the same clock.
    constexpr double secondsSince(DateTime other) const {
        return static_cast<double>(ticks - other.ticks) / TicksPerSecond;
    }
    constexpr DateTime addSeconds(double s) const {
        return {ticks + static_cast<std::int64_t>(s * TicksPerSecond), kind};
    }

    constexpr bool operator==(const DateTime&) const = default;
    /// Instants order by their ticks alone, as the platform compares dates.
    constexpr std::strong_ordering operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }

private:
    static std::int64_t toTicks(Clock::TimePoint t) {
        using namespace std::chrono;
        return duration_cast<duration<std::int64_t, std::ratio<1, TicksPerSecond>>>(t.time_since_epoch())
            .count();
    }
};

}  // namespace engine
