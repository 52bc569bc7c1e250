// Calendar date-times as the game stores and compares them: a count of 100 ns ticks since 0001-01-01 00:00
// on the proleptic Gregorian calendar, with a kind telling whether the reading is UTC, local or unspecified.
#pragma once
#include <compare>
#include <cstdint>

#include "engine/util/clock.h"

namespace engine {

/// Whether a date-time's clock reading is UTC, the device's local time, or neither said.
enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
    /// Ticks of 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    /// Ticks of 9999-12-31 23:59:59.9999999, the last representable moment.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    /// The zero date: 0001-01-01 00:00:00, kind unspecified.
    constexpr DateTime() = default;
    /// Ticks outside [0, MaxTicks] are clamped into it.
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind)
        : ticks_(ticks < 0          ? 0
                 : ticks > MaxTicks ? MaxTicks
                                    : ticks),
          kind_(kind) {}
    /// A calendar date at midnight. Throws std::invalid_argument for a date that does not exist.
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    /// A calendar date and clock time (hour 0 to 23). Throws std::invalid_argument when a field is out of
    /// range.
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime minValue() { return DateTime{0, DateTimeKind::Unspecified}; }
    static constexpr DateTime maxValue() { return DateTime{MaxTicks, DateTimeKind::Unspecified}; }

    /// The device clock (`Clock::now`) as local time.
    static DateTime now();
    /// The device clock (`Clock::now`) as UTC.
    static DateTime utcNow();
    /// A moment as a UTC date-time (or local when `kind` is Local).
    static DateTime fromTimePoint(Clock::TimePoint t, DateTimeKind kind = DateTimeKind::Utc);

    std::int64_t ticks() const { return ticks_; }
    DateTimeKind kind() const { return kind_; }
    int year() const;
    /// 1 to 12.
    int month() const;
    /// 1 to 31.
    int day() const;
    int hour() const { return static_cast<int>(timeOfDay() / (3600 * TicksPerSecond)); }
    int minute() const { return static_cast<int>(timeOfDay() / (60 * TicksPerSecond) % 60); }
    int second() const { return static_cast<int>(timeOfDay() / TicksPerSecond % 60); }
    int millisecond() const { return static_cast<int>(timeOfDay() / TicksPerMillisecond % 1000); }
    /// 0 for Sunday to 6 for Saturday.
    int dayOfWeek() const;
    /// The same reading with midnight as its time.
    DateTime date() const { return DateTime{ticks_ - timeOfDay(), kind_}; }

    /// This moment on the device's local clock; an unspecified reading is taken as UTC.
    DateTime toLocalTime() const;
    /// This moment in UTC; an unspecified reading is taken as local time.
    DateTime toUniversalTime() const;
    /// The same reading with another kind (no conversion).
    DateTime withKind(DateTimeKind kind) const { return DateTime{ticks_, kind}; }
    /// The moment this date-time names, after `toUniversalTime`.
    Clock::TimePoint toTimePoint() const;

    /// Later by `seconds` (earlier when negative), to the nearest tick, clamped to the representable range;
    /// NaN changes nothing.
    DateTime addSeconds(double seconds) const;
    DateTime addTicks(std::int64_t ticks) const;
    /// Seconds from `earlier` to this reading, comparing the clock readings alone.
    double secondsSince(const DateTime& earlier) const {
        return static_cast<double>(ticks_ - earlier.ticks_) / TicksPerSecond;
    }

    /// Date-times compare by clock reading alone, whatever their kinds.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.ticks_ <=> b.ticks_;
    }

private:
    std::int64_t timeOfDay() const { return ticks_ % TicksPerDay; }

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
