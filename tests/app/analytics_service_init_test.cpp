/*
 * Checks how the desktop region check turns locale and time zone into an EEA status. Each case
 * sets its own environment, starts a new world and asks once; the answer must come in the next
 * step, not inside the call. The statuses' numbers are pinned separately.
 */
#include "app/analytics_service_init.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/world.h"

namespace {
// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Newest first: if a name was set twice, the oldest saved value is written last and wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->second)
                setenv(it->first, it->second->c_str(), 1);
            else
                unsetenv(it->first);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};
}  // namespace

TEST(EEARegionDetector, TheDesktopBridgeDecidesByLocaleThenTimeZoneInALaterFrame) {
    struct Case {
        const char* lang;
        const char* tz;
        engine::RegionStatus expected;
    };
    // A country in the locale beats the zone (Italy over Tokyo). The C locale names none, so the
    // zone decides, and UTC leaves the answer open.
    const std::vector<Case> cases = {
        {"it_IT.UTF-8", "Asia/Tokyo", engine::RegionStatus::InsideEea},
        {"C.UTF-8", "Europe/Lisbon", engine::RegionStatus::InsideEea},
        {"C.UTF-8", "America/Chicago", engine::RegionStatus::OutsideEea},
        {"C.UTF-8", "UTC", engine::RegionStatus::NotDetermined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.tz);
        ScopedEnv env;
        // LC_ALL overrides LANG, so a value from the caller's shell must go.
        env.set("LC_ALL", nullptr);
        env.set("LANG", c.lang);
        env.set("TZ", c.tz);
        std::vector<engine::RegionStatus> results;
        engine::testing::World world;
        EEARegionDetector::CheckWithCustomMethodList([&](engine::RegionStatus s) { results.push_back(s); });
        EXPECT_TRUE(results.empty());
        world.step();
        EXPECT_EQ(results, std::vector<engine::RegionStatus>{c.expected});
    }
}

TEST(EEARegionDetector, TheStatusesKeepTheBridgesValues) {
    EXPECT_EQ(static_cast<int>(engine::RegionStatus::NotDetermined), 0);
    EXPECT_EQ(static_cast<int>(engine::RegionStatus::InsideEea), 1);
    EXPECT_EQ(static_cast<int>(engine::RegionStatus::OutsideEea), 2);
}
