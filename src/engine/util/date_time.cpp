#include "engine/util/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
using namespace std::chrono;

constexpr sys_days FirstDay = sys_days{year{1} / January / 1};

year_month_day civil(std::int64_t ticks) {
    return year_month_day{FirstDay + days{ticks / DateTime::TicksPerDay}};
}

std::int64_t dayTicks(int y, int m, int d) {
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (y < 1 || y > 9999 || !ymd.ok())
        throw std::invalid_argument("no such date: " + std::to_string(y) + "-" + std::to_string(m) + "-" +
                                    std::to_string(d));
    return (sys_days{ymd} - FirstDay).count() * DateTime::TicksPerDay;
}

// system_clock counts nanoseconds in 64 bits (years 1678 to 2262); local offsets of moments outside that
// span are looked up at its edge.
std::int64_t utcOffsetTicksAtUtc(std::int64_t utcTicks) {
    constexpr std::int64_t Limit = 9'000'000'000;
    const std::int64_t unixValue =
        std::clamp((utcTicks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond, -Limit, Limit);
    return Clock::utcOffsetSeconds(Clock::TimePoint{seconds{unixValue}}) * DateTime::TicksPerSecond;
}
}  // namespace

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : ticks_(dayTicks(year, month, day)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, kind) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::invalid_argument("no such time of day: " + std::to_string(hour) + ":" +
                                    std::to_string(minute) + ":" + std::to_string(second));
    ticks_ += ((hour * 60 + minute) * 60 + second) * TicksPerSecond;
}

DateTime DateTime::now() {
    return fromTimePoint(Clock::now(), DateTimeKind::Local);
}

DateTime DateTime::utcNow() {
    return fromTimePoint(Clock::now(), DateTimeKind::Utc);
}

DateTime DateTime::fromTimePoint(Clock::TimePoint t, DateTimeKind kind) {
    const auto since =
        duration_cast<duration<std::int64_t, std::ratio<1, TicksPerSecond>>>(t.time_since_epoch());
    DateTime utc{UnixEpochTicks + since.count(), DateTimeKind::Utc};
    return kind == DateTimeKind::Local ? utc.toLocalTime() : utc.withKind(kind);
}

int DateTime::year() const {
    return static_cast<int>(civil(ticks_).year());
}
int DateTime::month() const {
    return static_cast<int>(static_cast<unsigned>(civil(ticks_).month()));
}
int DateTime::day() const {
    return static_cast<int>(static_cast<unsigned>(civil(ticks_).day()));
}

int DateTime::dayOfWeek() const {
    return static_cast<int>(weekday{FirstDay + days{ticks_ / TicksPerDay}}.c_encoding());
}

DateTime DateTime::toLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime{ticks_ + utcOffsetTicksAtUtc(ticks_), DateTimeKind::Local};
}

DateTime DateTime::toUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offset belongs to the UTC moment, which is what is being sought: guess with the offset at the
    // reading taken as UTC, then correct once (enough across a daylight-saving change).
    const std::int64_t guess = ticks_ - utcOffsetTicksAtUtc(ticks_);
    return DateTime{ticks_ - utcOffsetTicksAtUtc(guess), DateTimeKind::Utc};
}

Clock::TimePoint DateTime::toTimePoint() const {
    const std::int64_t unixValue = toUniversalTime().ticks_ - UnixEpochTicks;
    return Clock::TimePoint{duration_cast<Clock::TimePoint::duration>(
        duration<std::int64_t, std::ratio<1, TicksPerSecond>>{unixValue})};
}

DateTime DateTime::addSeconds(double seconds) const {
    if (std::isnan(seconds)) return *this;
    constexpr double Span = static_cast<double>(MaxTicks / TicksPerSecond + 1);
    if (seconds >= Span) return DateTime{MaxTicks, kind_};
    if (seconds <= -Span) return DateTime{0, kind_};
    // Whole seconds and the fraction apart, so that large stamps keep their fraction to the tick.
    const double whole = std::trunc(seconds);
    const auto fraction = static_cast<std::int64_t>(std::llround((seconds - whole) * TicksPerSecond));
    return addTicks(static_cast<std::int64_t>(whole) * TicksPerSecond + fraction);
}

DateTime DateTime::addTicks(std::int64_t ticks) const {
    // Both terms lie within ±MaxTicks, so the sum cannot overflow; the constructor clamps it.
    return DateTime{ticks_ + std::clamp(ticks, -MaxTicks, MaxTicks), kind_};
}

}  // namespace engine
