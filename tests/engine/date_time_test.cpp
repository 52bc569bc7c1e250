/*
 * Checks DateTime's calendar arithmetic, its ordering and its conversions between UTC and local
 * time. The plain tests need no outside state and work on tick counts and the calendar fields
 * built from them. The zone tests run in a fixture that swaps the process's TZ for a fixed Central
 * European rule and puts the old value back afterwards. The last test also sets the engine clock,
 * which is shared as well, so it clears that before it ends.
 */
#include "engine/util/date_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/util/clock.h"
#include "support/date_time_print.h"

using namespace engine;

namespace {
// Central European time with its summer time, as a POSIX rule (needs no time-zone database).
class LocalDateTime : public ::testing::Test {
protected:
    // TZ belongs to the whole process, so the old value has to be copied before it is replaced;
    // the pointer from getenv may no longer be valid after setenv.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        // POSIX counts offsets westward, so CET-1 means one hour ahead of UTC. Summer time adds
        // another hour from the last Sunday of March until 03:00 on the last Sunday of October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library read TZ again; without it a conversion may go on using the zone read
        // before.
        tzset();
    }
    void TearDown() override {
        // An unset TZ is not the same as an empty one, so a variable that was absent is removed
        // again.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all.
    std::optional<std::string> saved_;
};
}  // namespace

TEST(DateTime, CalendarFieldsRoundTripThroughTicks) {
    struct Case {
        int year, month, day, hour, minute, second, weekday;
    };
    // Weekdays count from Sunday as 0, so Friday, the last day of the calendar, is 5.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 1},          // the zero date was a Monday
        {1970, 1, 1, 0, 0, 0, 4},       // Thursday
        {2000, 2, 29, 23, 59, 59, 2},   // leap day of a leap century
        {2020, 7, 5, 10, 20, 30, 0},    // Sunday
        {9999, 12, 31, 23, 59, 59, 5},  // the last day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const DateTime t{c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Utc};
        // Only the tick count is handed over, so the fields read below must be worked out from it.
        const DateTime back{t.ticks(), DateTimeKind::Utc};
        EXPECT_EQ(back.year(), c.year);
        EXPECT_EQ(back.month(), c.month);
        EXPECT_EQ(back.day(), c.day);
        EXPECT_EQ(back.hour(), c.hour);
        EXPECT_EQ(back.minute(), c.minute);
        EXPECT_EQ(back.second(), c.second);
        EXPECT_EQ(back.dayOfWeek(), c.weekday);
        EXPECT_EQ(back.kind(), DateTimeKind::Utc);
    }
    EXPECT_EQ(DateTime(1970, 1, 1).ticks(), DateTime::UnixEpochTicks);
    // The highest tick value is the last tick inside the final second, hence one less than a full
    // second added to 23:59:59.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59).addTicks(DateTime::TicksPerSecond - 1).ticks(),
              DateTime::MaxTicks);
    EXPECT_EQ(DateTime().ticks(), 0);
}

TEST(DateTime, DatesThatDoNotExistAreRefused) {
    // 2021 is no leap year, and neither is 1900, which divides by 100 but not by 400; 2000,
    // accepted above, divides by both.
    EXPECT_THROW(DateTime(2021, 2, 29), std::invalid_argument);
    EXPECT_THROW(DateTime(1900, 2, 29), std::invalid_argument);
    EXPECT_THROW(DateTime(0, 1, 1), std::invalid_argument);
    EXPECT_THROW(DateTime(10000, 1, 1), std::invalid_argument);
    EXPECT_THROW(DateTime(2020, 13, 1), std::invalid_argument);
    EXPECT_THROW(DateTime(2020, 1, 1, 24, 0, 0), std::invalid_argument);
    EXPECT_THROW(DateTime(2020, 1, 1, 0, 60, 0), std::invalid_argument);
    EXPECT_THROW(DateTime(2020, 1, 1, 0, 0, -1), std::invalid_argument);
}

TEST(DateTime, ArithmeticKeepsTheFractionAndClampsAtTheCalendarsEnds) {
    const DateTime epoch{1970, 1, 1, DateTimeKind::Utc};
    EXPECT_EQ(epoch.addSeconds(0.5).millisecond(), 500);
    // A second holds 10,000,000 ticks, so 1.7e9 seconds give 17,000,000,000,000,000 and the
    // quarter second adds 2,500,000.
    EXPECT_EQ(epoch.addSeconds(1.7e9 + 0.25).ticks() - epoch.ticks(), 17'000'000'002'500'000);
    EXPECT_EQ(epoch.addSeconds(-1).year(), 1969);
    // Far beyond a 64-bit tick count: the limit must be applied before the double is converted,
    // since converting an out-of-range value is undefined.
    EXPECT_EQ(epoch.addSeconds(1e300).ticks(), DateTime::MaxTicks);
    EXPECT_EQ(epoch.addSeconds(-1e300).ticks(), 0);
    // NaN compares false with both limits, so clamping alone would not catch it; the date stays as
    // it was.
    EXPECT_EQ(epoch.addSeconds(std::numeric_limits<double>::quiet_NaN()), epoch);
    EXPECT_EQ(epoch.addSeconds(1).kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::maxValue().addTicks(1), DateTime::maxValue());
    EXPECT_EQ(DateTime::minValue().addTicks(-1), DateTime::minValue());
    EXPECT_DOUBLE_EQ(epoch.addSeconds(90.5).secondsSince(epoch), 90.5);
    EXPECT_EQ(DateTime(2020, 7, 5, 10, 20, 30).date(), DateTime(2020, 7, 5));
}

TEST(DateTime, ComparesByClockReadingWhateverTheKind) {
    // Equality looks at the reading only, which is why the zone tests check kind() separately.
    EXPECT_EQ(DateTime(2020, 7, 5, DateTimeKind::Utc), DateTime(2020, 7, 5, DateTimeKind::Local));
    EXPECT_LT(DateTime(2020, 7, 4), DateTime(2020, 7, 5));
    EXPECT_GT(DateTime(2020, 7, 5, 0, 0, 1), DateTime(2020, 7, 5));
}

TEST_F(LocalDateTime, LocalAndUniversalTimeFollowTheDevicesZone) {
    const DateTime summerUtc{2020, 7, 5, 10, 20, 30, DateTimeKind::Utc};
    // July is summer time, two hours ahead: 10:20:30 becomes 12:20:30.
    const DateTime summerLocal = summerUtc.toLocalTime();
    EXPECT_EQ(summerLocal.kind(), DateTimeKind::Local);
    EXPECT_EQ(summerLocal, DateTime(2020, 7, 5, 12, 20, 30));
    EXPECT_EQ(summerLocal.toUniversalTime(), summerUtc);
    EXPECT_EQ(summerLocal.toUniversalTime().kind(), DateTimeKind::Utc);
    // A reading that is already local is not shifted a second time, which would give 14:20:30.
    EXPECT_EQ(summerLocal.toLocalTime(), summerLocal);

    const DateTime winterUtc{2020, 1, 5, 10, 0, 0, DateTimeKind::Utc};
    EXPECT_EQ(winterUtc.toLocalTime(), DateTime(2020, 1, 5, 11, 0, 0));
    // An unspecified reading counts as UTC going to local time and as local time going to UTC.
    EXPECT_EQ(DateTime(2020, 1, 5, 10, 0, 0).toLocalTime(), DateTime(2020, 1, 5, 11, 0, 0));
    EXPECT_EQ(DateTime(2020, 1, 5, 11, 0, 0).toUniversalTime(), winterUtc);
    // The two readings differ by two hours but name one instant, so the kind must count when a
    // time point is made.
    EXPECT_EQ(summerUtc.toTimePoint(), summerLocal.toTimePoint());
}

TEST_F(LocalDateTime, NowFollowsTheEngineClock) {
    const auto moment = Clock::fromUnixSeconds(1'593'944'430);  // 2020-07-05 10:20:30 UTC
    Clock::setNow(moment);
    EXPECT_EQ(DateTime::utcNow(), DateTime(2020, 7, 5, 10, 20, 30));
    EXPECT_EQ(DateTime::utcNow().kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::now(), DateTime(2020, 7, 5, 12, 20, 30));
    EXPECT_EQ(DateTime::now().kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::fromTimePoint(moment).toTimePoint(), moment);
    // Failed EXPECT checks do not return, so this line is reached after a mismatch too and later
    // tests do not inherit the fixed moment.
    Clock::setNow(std::nullopt);
}
