/*
 * Checks the conversions between Unix seconds and DateTime, the joining of the game server's
 * address, and two ways of asking the network for the time. The fixture pins zone and device clock
 * and clears both addresses, so a test sets only the ServerConfig fields it needs. The callback
 * form runs as a routine of Host: ask() starts it, stepping the world drives it, and the outcome
 * lands in a Result. The blocking form returns a DateTime directly and reports through its bool
 * argument. Local HTTP servers answer from their own threads, so data shared with a handler is
 * guarded by a mutex.
 */
#include "core/time_extension.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "core/server_config.h"
#include "engine/net/http.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"
#include "support/date_time_print.h"
#include "support/http_server.h"
#include "support/world.h"

using engine::DateTime;
using engine::DateTimeKind;
using namespace std::chrono_literals;

namespace {

// Every test runs in Central European time (a POSIX rule, no time-zone database needed), with a fixed
// device clock and no server configured; all three are put back afterwards.
class NetTime : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        // POSIX offsets count westward, so CET-1 is one hour ahead of UTC; summer time adds
        // another hour from the last Sunday of March to the last Sunday of October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library read the changed TZ; without it local conversions could keep using
        // the previous zone.
        tzset();
        engine::Clock::setNow(engine::Clock::fromUnixSeconds(1'600'000'000));  // 2020-09-13 12:26:40 UTC
        saved_ = {ServerConfig::gameServer, ServerConfig::webProbe, ServerConfig::gameServerTimeoutMs,
                  ServerConfig::webProbeTimeoutMs};
        ServerConfig::gameServer.clear();
        ServerConfig::webProbe.clear();
    }
    void TearDown() override {
        ServerConfig::gameServer = saved_.gameServer;
        ServerConfig::webProbe = saved_.webProbe;
        ServerConfig::gameServerTimeoutMs = saved_.gameServerTimeoutMs;
        ServerConfig::webProbeTimeoutMs = saved_.webProbeTimeoutMs;
        engine::Clock::setNow(std::nullopt);
        // A variable that was unset is removed again, because an empty TZ is not the same as none.
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The pinned 12:26:40 UTC falls in summer time, so local clocks read two hours more, 14:26:40.
    static DateTime deviceNow() { return DateTime(2020, 9, 13, 14, 26, 40, DateTimeKind::Local); }

private:
    struct Saved {
        std::string gameServer, webProbe;
        int gameServerTimeoutMs = 0, webProbeTimeoutMs = 0;
    } saved_;
    std::optional<std::string> savedTz_;
};

// Holds what the callback delivered. The count tells a missing call from one with empty strings
// and exposes a repeated call. It is reached through a raw pointer, so it must outlive the
// request.
struct Result {
    int calls = 0;
    std::string text, error;
};

struct Host : engine::Component {
    Result* result = nullptr;
    void ask() {
        // Captures the pointer's current value rather than the Host, so a request keeps the Result
        // it was started with even if host.result changes later. That pointer must be set before
        // ask().
        startRoutine(TimeExtension::GetNetTime([r = result](std::string text, std::string error) {
            ++r->calls;
            r->text = std::move(text);
            r->error = std::move(error);
        }));
    }
};

// The game server's clock: "/gettime/gettime" answers with `body` and `status`, and remembers the request.
struct TimeServer {
    std::mutex mutex;
    std::string body = R"({"data":{"timestamp":1593944430.5}})";
    int status = 200;
    int requests = 0;
    httplib::Request last;
    // Declared last so that it is destroyed first, while the mutex and the fields used by its
    // handler still exist.
    engine::testing::HttpServer http;

    TimeServer() {
        http.routes().Post("/gettime/gettime", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++requests;
            last = req;
            res.status = status;
            res.set_content(body, "application/json");
        });
        http.routes().Post("/slow/gettime/gettime", http.hang());
        http.start();
    }
};

}  // namespace

TEST_F(NetTime, UnixStampsBecomeUtcDateTimes) {
    struct Case {
        double stamp;
        DateTime expected;
    };
    // A tick is 100 ns, so 5'000'000 ticks are the half second of 86400.5. Stamps outside the
    // range of DateTime are clamped to its nearer end, and NaN gives the minimum.
    const Case cases[] = {
        {0, DateTime(1970, 1, 1, 0, 0, 0)},
        {86400.5, DateTime(1970, 1, 2, 0, 0, 0).addTicks(5'000'000)},
        {-1, DateTime(1969, 12, 31, 23, 59, 59)},
        {1'593'907'200, DateTime(2020, 7, 5)},
        {1'593'944'430.25, DateTime(2020, 7, 5, 10, 20, 30).addTicks(2'500'000)},
        {-62'135'596'800, DateTime::minValue()},
        {1e13, DateTime::maxValue()},  // beyond the year 9999
        {-1e13, DateTime::minValue()},
        {std::numeric_limits<double>::infinity(), DateTime::maxValue()},
        {std::numeric_limits<double>::quiet_NaN(), DateTime::minValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        const DateTime t = TimeExtension::UnixTimeStampToDateTime(c.stamp);
        EXPECT_EQ(t.ticks(), c.expected.ticks());
        EXPECT_EQ(t.kind(), DateTimeKind::Utc);
    }
}

// The conversion does not shift by zone: midnight of 1 January 1970 gives 0 for each of the three
// kinds.
TEST_F(NetTime, UnixTimeCountsTheClockReadingWhateverItsZone) {
    struct Case {
        DateTime input;
        double expected;
    };
    const Case cases[] = {
        {DateTime(1970, 1, 1, DateTimeKind::Utc), 0},
        {DateTime(1970, 1, 1, DateTimeKind::Local), 0},
        {DateTime(1970, 1, 1, DateTimeKind::Unspecified), 0},
        {DateTime(1970, 1, 2, 12, 0, 0), 129'600},
        {DateTime(1970, 1, 1).addTicks(5'000'000), 0.5},
        {DateTime(1969, 12, 31, 23, 59, 59), -1},
        {DateTime(2020, 7, 5, DateTimeKind::Local), 1'593'907'200},  // the guide's cut-off date
        {DateTime(), -62'135'596'800},                               // the zero date of a fresh record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_DOUBLE_EQ(TimeExtension::ToUnixTime(c.input), c.expected);
    }
    // Local time now counts local seconds: two hours ahead of the UTC stamp in summer here.
    EXPECT_DOUBLE_EQ(
        TimeExtension::ToUnixTime(DateTime::now()) - TimeExtension::ToUnixTime(DateTime::utcNow()), 7200);
    // These fractions are exact in binary and in whole ticks, so the round trip can return the
    // same number; .125 is 1'250'000 ticks.
    for (double stamp : {0.0, 86400.5, 1'593'944'430.125, -12'345.75})
        EXPECT_DOUBLE_EQ(TimeExtension::ToUnixTime(TimeExtension::UnixTimeStampToDateTime(stamp)), stamp);
}

// Slashes at the end of the base are dropped, two as well as one, so the path's own slash is the
// only separator. An empty base gives an empty address instead of a bare path.
TEST_F(NetTime, TheGameServerIsJoinedWithThePath) {
    struct Case {
        std::string base, expected;
    };
    const Case cases[] = {
        {"", ""},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/gettime/gettime"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/gettime/gettime"},
        {"http://127.0.0.1:8080/api//", "http://127.0.0.1:8080/api/gettime/gettime"},
    };
    for (const Case& c : cases) {
        ServerConfig::gameServer = c.base;
        EXPECT_EQ(ServerConfig::gameServerUrl("/gettime/gettime"), c.expected) << c.base;
    }
}

TEST_F(NetTime, TheGameServersTimeArrivesInALaterFrame) {
    Result result;
    std::vector<std::string> logged;
    TimeServer server;
    ServerConfig::gameServer = server.http.url();
    ASSERT_TRUE(engine::Log::enabled()) << "the log must be on for the check below to mean anything";
    // The sink writes into a local vector, so it is removed again before the lines are read and
    // before that vector goes away.
    engine::Log::setSink([&](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
    engine::testing::World world;
    auto& host = world.add<Host>();
    host.result = &result;

    host.ask();
    // Starting the request must not call back; the reply is delivered while the world is stepped.
    EXPECT_EQ(result.calls, 0);
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
    engine::Log::setSink(nullptr);

    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.text, R"({"data":{"timestamp":1593944430.5}})");
    EXPECT_EQ(result.error, "");
    for (const std::string& line : logged)
        EXPECT_EQ(line.find(server.http.url()), std::string::npos)
            << "the server's address is logged: " << line;
    {
        std::lock_guard lock(server.mutex);
        EXPECT_EQ(server.requests, 1);
        EXPECT_EQ(server.last.method, "POST");
        EXPECT_EQ(server.last.body, "");
        EXPECT_EQ(server.last.get_header_value("Content-Type"), "applicatopn/json");
        EXPECT_EQ(server.last.get_header_value_count("Content-Type"), 1u);
        EXPECT_EQ(server.last.get_header_value("Content-Length"), "0");
    }

    // What the daily-gift box makes of it.
    const double stamp = nlohmann::json::parse(result.text)["data"]["timestamp"].get<double>();
    // 1593944430.5 is 10:20:30.5 UTC on 5 July 2020, and summer time puts local clocks at
    // 12:20:30.5.
    const DateTime local = TimeExtension::UnixTimeStampToDateTime(stamp).toLocalTime();
    EXPECT_EQ(local, DateTime(2020, 7, 5, 12, 20, 30).addTicks(5'000'000));
    EXPECT_EQ(local.kind(), DateTimeKind::Local);
}

// The body is not checked here: broken JSON, an empty text and an object without a timestamp all
// count as success, so whoever receives the text must validate it. Status 201 shows that success
// is not limited to 200.
TEST_F(NetTime, AnyReplyWithASuccessStatusIsPassedOnAsItIs) {
    TimeServer server;
    ServerConfig::gameServer = server.http.url();
    engine::testing::World world;
    auto& host = world.add<Host>();
    for (const std::string body : {"not json at all", "", "{\"data\":{}}"}) {
        Result result;
        host.result = &result;
        {
            // The lock ends with this block; held while stepping, it would keep the handler from
            // answering.
            std::lock_guard lock(server.mutex);
            server.body = body;
            server.status = 201;
        }
        host.ask();
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
        EXPECT_EQ(result.text, body);
        EXPECT_EQ(result.error, "");
    }
}

TEST_F(NetTime, AFailedTimeRequestGivesNoTextAndTheError) {
    TimeServer server;
    struct Case {
        std::string name, base;
        int status;
        std::string error;  // empty: any non-empty text
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(engine::testing::refusedPort());
    const Case cases[] = {
        {"HTTP error", server.http.url(), 500, "HTTP/1.1 500 Internal Server Error"},
        {"never answers", server.http.url("/slow"), 200, ""},
        {"refused", refused, 200, ""},
        {"no server configured", "", 200, ""},
    };
    ServerConfig::gameServerTimeoutMs = 150;
    engine::testing::World world;
    auto& host = world.add<Host>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result result;
        host.result = &result;
        ServerConfig::gameServer = c.base;
        {
            std::lock_guard lock(server.mutex);
            server.status = c.status;
        }
        host.ask();
        // Holds for the unconfigured case too: the error arrives in a later frame, not from inside
        // ask().
        EXPECT_EQ(result.calls, 0);
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return result.calls > 0; }));
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.text, "");
        EXPECT_FALSE(result.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(result.error, c.error);
        }
    }
}

// One step gets the request under way, then its Host is destroyed. The routine ends with its
// component, so the request must leave the pending count within three frames and the callback must
// not run.
TEST_F(NetTime, ATimeRequestWhoseComponentWentAwayNeverCallsBack) {
    Result result;
    TimeServer server;
    ServerConfig::gameServer = server.http.url("/slow");
    engine::testing::World world;
    auto& host = world.add<Host>();
    host.result = &result;
    host.ask();
    world.step();
    engine::Object::destroy(&host.sceneObject());
    world.step(1.0f / 60, 3);
    EXPECT_EQ(engine::Http::pendingCount(), 0u);
    EXPECT_EQ(result.calls, 0);
}

// A date is accepted only if the status is 2xx and the header has exactly the form of the first
// row, apart from letter case. Otherwise the device clock is returned and success is false.
TEST_F(NetTime, TheBlockingReadTakesTheDateHeaderOfA2xxReply) {
    struct Case {
        int status;
        std::optional<std::string> date;
        bool success;
    };
    const Case cases[] = {
        {200, "Sun, 05 Jul 2020 10:20:30 GMT", true},
        {204, "Sun, 05 Jul 2020 10:20:30 GMT", true},
        {298, "Sun, 05 Jul 2020 10:20:30 GMT", true},
        {299, "Sun, 05 Jul 2020 10:20:30 GMT", true},  // any 2xx reply has a date worth reading
        {200, "sun, 05 JUL 2020 10:20:30 GMT", true},  // names in any case
        {300, "Sun, 05 Jul 2020 10:20:30 GMT", false},
        {404, "Sun, 05 Jul 2020 10:20:30 GMT", false},
        {500, "Sun, 05 Jul 2020 10:20:30 GMT", false},
        {200, std::nullopt, false},
        {200, "Mon, 05 Jul 2020 10:20:30 GMT", false},  // the day name does not match the date
        {200, "Sun, 5 Jul 2020 10:20:30 GMT", false},   // two-digit day
        {200, "Sun, 05 Jul 2020 10:20:30 UTC", false},
        {200, "Sun, 05 Jul 2020 10:20:30 GMT+1", false},
        {200, "Sun, 05 Jul 2020 24:00:00 GMT", false},
        {200, "Wed, 31 Jun 2020 10:20:30 GMT", false},   // no such day
        {200, "Sunday, 05-Jul-20 10:20:30 GMT", false},  // another HTTP date form
        {200, "", false},
    };
    std::mutex mutex;
    const Case* current = nullptr;
    engine::testing::HttpServer server;
    server.routes().Get("/", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        res.status = current->status;
        if (current->date) res.set_header("Date", *current->date);
        res.set_content("<html></html>", "text/html");
    });
    server.start();
    ServerConfig::webProbe = server.url("/");

    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.date.value_or("no date"));
        {
            std::lock_guard lock(mutex);
            current = &c;
        }
        // Starts as the opposite of the expected value, so the check fails if GetNetTime leaves it
        // unwritten.
        bool success = !c.success;
        const DateTime t = TimeExtension::GetNetTime(success);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(t.kind(), DateTimeKind::Local);
        // A header of 10:20:30 GMT becomes 12:20:30 local; the pinned device clock has another
        // date and hour, so the two sources cannot be confused.
        EXPECT_EQ(t, c.success ? DateTime(2020, 7, 5, 12, 20, 30) : deviceNow());
    }
}

TEST_F(NetTime, TheBlockingReadFallsBackToTheDeviceClockWhenNoReplyComes) {
    engine::testing::HttpServer server;
    server.routes().Get("/", server.hang());
    server.start();
    const std::string refused = "http://127.0.0.1:" + std::to_string(engine::testing::refusedPort()) + "/";
    ServerConfig::webProbeTimeoutMs = 150;
    // Three ways to get no reply: a server that hangs until the timeout, a port that refuses, and
    // no address.
    for (const std::string& address : {server.url("/"), refused, std::string()}) {
        SCOPED_TRACE(address);
        ServerConfig::webProbe = address;
        bool success = true;
        const auto begin = std::chrono::steady_clock::now();
        const DateTime t = TimeExtension::GetNetTime(success);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
        EXPECT_FALSE(success);
        EXPECT_EQ(t, deviceNow());
        EXPECT_EQ(t.kind(), DateTimeKind::Local);
    }
}
