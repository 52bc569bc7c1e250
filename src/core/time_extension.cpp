#include "core/time_extension.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/server_config.h"
#include "engine/net/http.h"
#include "engine/util/log.h"

using engine::DateTime;
using engine::DateTimeKind;

namespace {

constexpr std::array<std::string_view, 7> DayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<int> digits(std::string_view s) {
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The Date header exactly as "ddd, dd MMM yyyy HH:mm:ss 'GMT'" reads it: fixed widths, English names in
// any case, and a day name that matches the date.
std::optional<DateTime> parseHttpDate(std::string_view s) {
    if (s.size() != 29 || s.substr(3, 2) != ", " || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' ||
        s[19] != ':' || s[22] != ':' || s.substr(25) != " GMT")
        return std::nullopt;
    int weekday = -1, month = -1;
    for (int i = 0; i < 7; ++i)
        if (sameLetters(s.substr(0, 3), DayNames[i])) weekday = i;
    for (int i = 0; i < 12; ++i)
        if (sameLetters(s.substr(8, 3), MonthNames[i])) month = i + 1;
    const auto day = digits(s.substr(5, 2)), year = digits(s.substr(12, 4)), hour = digits(s.substr(17, 2)),
               minute = digits(s.substr(20, 2)), second = digits(s.substr(23, 2));
    if (weekday < 0 || month < 0 || !day || !year || !hour || !minute || !second) return std::nullopt;
    try {
        DateTime t{*year, month, *day, *hour, *minute, *second, DateTimeKind::Utc};
        if (t.dayOfWeek() != weekday) return std::nullopt;
        return t;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

}  // namespace

DateTime TimeExtension::UnixTimeStampToDateTime(double unixTimeStamp) {
    if (std::isnan(unixTimeStamp)) return DateTime{0, DateTimeKind::Utc};
    return DateTime{DateTime::UnixEpochTicks, DateTimeKind::Utc}.addSeconds(unixTimeStamp);
}

double TimeExtension::ToUnixTime(const DateTime& input) {
    const std::int64_t ticks = input.ticks() - DateTime::UnixEpochTicks;
    return static_cast<double>(ticks / DateTime::TicksPerSecond) +
           static_cast<double>(ticks % DateTime::TicksPerSecond) / DateTime::TicksPerSecond;
}

engine::Routine TimeExtension::GetNetTime(std::function<void(std::string, std::string)> pResult) {
    const std::string url = ServerConfig::gameServerUrl("/gettime/gettime");
    if (url.empty()) {
        engine::Log::warning("GetNetTime: no game server address is configured");
        co_await engine::nextFrame();
        if (pResult) pResult("", "no game server address is configured");
        co_return;
    }
    // The game server's address stays out of the log, as it does for every other request to it.
    // The game server has always been sent this spelling; it stays as it is.
    engine::HttpResponse reply =
        co_await engine::Http::fetch(engine::HttpRequest::post(url)
                                         .header("Content-Type", "applicatopn/json")
                                         .timeout(ServerConfig::gameServerTimeoutMs));
    if (!pResult) co_return;
    if (reply.ok())
        pResult(std::move(reply.text), "");
    else
        pResult("", std::move(reply.error));
}

DateTime TimeExtension::GetNetTime(bool& success) {
    success = false;
    if (ServerConfig::webProbe.empty()) {
        engine::Log::warning("GetNetTime: no web page to read the time from is configured");
        return DateTime::now();
    }
    const engine::HttpResponse reply =
        engine::Http::getBlocking(ServerConfig::webProbe, ServerConfig::webProbeTimeoutMs);
    // Any 2xx reply carries a usable Date header; without one that parses, the device clock is all there is,
    // and that is no network time.
    if (reply.status < 200 || reply.status > 299 || reply.isNetworkError()) return DateTime::now();
    const auto date = reply.header("Date");
    const auto moment = date ? parseHttpDate(*date) : std::nullopt;
    if (!moment) return DateTime::now();
    success = true;
    return moment->toLocalTime();
}
