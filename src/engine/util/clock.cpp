#include "engine/util/clock.h"

#include <ctime>

namespace engine {

std::optional<Clock::TimePoint>& Clock::fixed() {
    static std::optional<TimePoint> t;
    return t;
}

Clock::TimePoint Clock::now() { return fixed() ? *fixed() : std::chrono::system_clock::now(); }

void Clock::setNow(std::optional<TimePoint> t) { fixed() = t; }

void Clock::advance(std::chrono::milliseconds by) {
    if (fixed()) *fixed() += by;
}

std::int64_t Clock::utcOffsetSeconds(TimePoint t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    return local.tm_gmtoff;
}

double Clock::realtimeSinceStartup() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace engine
