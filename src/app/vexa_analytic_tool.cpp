/*
 * Reports activities to the game server as HTTP POST requests whose whole payload travels in
 * headers, and retries the queued ones that fail. `Init` must come first: it sets the device id
 * and makes the host object on which the request and delay routines run, and without that host an
 * activity is dropped. A queued activity goes from `LogEventQueue` through `requestEvent` and
 * `readReply` to `onQueueResult`, which either finishes it or starts a delay that calls
 * `LogEventQueue` again. The retry count lives in `queuesEvent`, shared by calls of the same name.
 */
#include "app/vexa_analytic_tool.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <nlohmann/json.hpp>

#include "core/server_config.h"
#include "engine/net/http.h"
#include "engine/runtime/runtime.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/util/log.h"

namespace VexaEngine::Tools {

namespace {

// Reads one UTF-8 sequence at `i`; an invalid one gives U+FFFD and moves on by one byte.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
    // Bytes are read as unsigned, because a plain `char` may be negative from 0x80 up and would
    // spoil the comparisons and shifts below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t cp = 0, min = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead byte gives the length and the top bits; `min` is the smallest code point that
        // needs this length. For the bytes C3 A9, `cp` starts as 3 and the loop makes it (3 << 6)
        // | 0x29 = 0xE9.
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    }
    // Length 0 means a stray continuation byte or an impossible lead byte. The size check keeps
    // the loop below from reading past the end when the string stops in mid-sequence.
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        // Continuation bytes have the form 10xxxxxx. Skipping just the lead byte lets the byte
        // that broke the sequence be read again as a possible start of its own.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 80 would give 0, below its `min` of 0x80), values past the
    // Unicode range, and surrogates, which are not characters by themselves.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

// `unit` must be at most 0xFFFF: the escape then takes six characters and the terminator, which
// fits the buffer of eight.
void writeUnit(std::string& out, unsigned unit) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04X", unit);
    out += text;
}

// Writes `s` as a quoted JSON string. The result goes into an HTTP header, so a line break or
// other control character must never come out raw.
void writeString(std::string& out, const std::string& s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = nextCodePoint(s, i);
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (cp >= 0x20 && cp <= 0x7E) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x10000) {
                    writeUnit(out, static_cast<unsigned>(cp));
                } else {
                    // JSON escapes hold 16 bits, so a code point above 0xFFFF becomes a surrogate
                    // pair. For U+1F600, `v` is 0xF600, which gives D800 + 3D = D83D and DC00 +
                    // 200 = DE00.
                    const char32_t v = cp - 0x10000;
                    writeUnit(out, static_cast<unsigned>(0xD800 + (v >> 10)));
                    writeUnit(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
                }
        }
    }
    out += '"';
}

// "error" read as text and then as a whole number: a JSON integer, or a string of decimal digits.
std::optional<long long> wholeNumber(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    std::size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Refuses an empty text or a lone sign. At most 18 digits are taken, which always fit a `long
    // long`, so `std::stoll` cannot throw for range.
    if (start == text.size() || text.size() - start > 18) return std::nullopt;
    for (std::size_t k = start; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    return std::stoll(text);
}

// The default value is the failure result, so `return {}` in `readReply` means "failed, no data".
struct Outcome {
    bool success = false;
    std::string data;
};

// Only a 2xx reply can be the server's success: an error page that happens to hold {"error":0} is a failure.
Outcome readReply(const std::string& activity, const engine::HttpResponse& reply) {
    if (reply.isNetworkError()) return {};
    if (reply.status < 200 || reply.status > 299) {
        engine::Log::warning("activity " + activity + ": the game server answered " +
                             std::to_string(reply.status));
        return {};
    }
    // Parsing without exceptions: malformed text gives a discarded value, which is not an object,
    // so `error` stays empty and the reply is reported as unreadable.
    const auto json = nlohmann::ordered_json::parse(reply.text, nullptr, false);
    std::optional<long long> error;
    if (json.is_object() && json.contains("error")) error = wholeNumber(json["error"]);
    // A non-zero "error" is a readable refusal by the server, so it fails without the warning used
    // for unreadable replies.
    if (error && *error != 0) return {};
    if (!error || !json.contains("data")) {
        engine::Log::warning("activity " + activity + ": the game server's reply cannot be read");
        return {};
    }
    // Compact text; the `replace` handler substitutes invalid UTF-8 where the default one would
    // throw. A "data" of null still counts as success and gives the text "null".
    return {true, json["data"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

}  // namespace

// Takes the list two entries at a time. {"Name", "A", "Level"} gives {"Name":"A","Level":null},
// and an empty list gives {}. Repeated names are written as they come, not merged.
std::string VexaAnalyticTool::parameterJson(const std::vector<std::string>& pEvents) {
    std::string out = "{";
    for (std::size_t i = 0; i < pEvents.size(); i += 2) {
        if (i > 0) out += ',';
        writeString(out, pEvents[i]);
        out += ':';
        if (i + 1 < pEvents.size())
            writeString(out, pEvents[i + 1]);
        else
            out += "null";
    }
    out += '}';
    return out;
}

// With a living host, a further call keeps the retry records and only sends the registration
// again. Without an active scene it returns early and `pSuccess` does not run.
void VexaAnalyticTool::Init(std::function<void()> pSuccess) {
    userid = engine::SystemInfo::deviceUniqueIdentifier();
    if (!anchor) {
        engine::Runtime* runtime = engine::Runtime::instance();
        if (!runtime || !runtime->scenes().active()) {
            engine::Log::warning("analytics client: no scene to host its requests; activities stay off");
            return;
        }
        auto& host = engine::SceneObject::create("VexaAnalytics");
        engine::Object::dontDestroyOnLoad(&host);
        anchor = &host.addComponent<VexaAnalytics>();
        // A new host is a new run: the routines of the earlier records went with the old one.
        isInitialized = false;
        queuesEvent.clear();
    }
    anchor->startRoutine(initEvent(std::move(pSuccess)));
}

// Passes no result callback, so `requestEvent` ends without looking at the reply.
void VexaAnalyticTool::LogEvent(const std::string& pActivityName, std::vector<std::string> pEvents) {
    if (!anchor) return;
    if (pEvents.empty()) engine::Analytics::logEvent(pActivityName);
    anchor->startRoutine(requestEvent(pActivityName, std::move(pEvents)));
}

void VexaAnalyticTool::LogEventQueue(const std::string& pActivityName, ResultCallback callbackResult,
                                     int loop, std::vector<std::string> pEvents) {
    if (!anchor) return;
    if (pEvents.empty()) engine::Analytics::logEvent(pActivityName);
    // `pEvents` is copied here, not moved, because the lambda captures it as well and the order in
    // which arguments are evaluated is not fixed. The captured values let a retry repeat the same
    // call.
    anchor->startRoutine(requestEvent(
        pActivityName, pEvents,
        [pActivityName, callbackResult, loop, pEvents](bool success, std::string data) {
            onQueueResult(pActivityName, callbackResult, loop, pEvents, success, std::move(data));
        }));
}

// Decides what follows one finished attempt. With `loop` 2 and every attempt failing, the count
// goes 0, 1, 2 and the third failure gives up: one first send and two retries.
void VexaAnalyticTool::onQueueResult(const std::string& pActivityName, const ResultCallback& callbackResult,
                                     int loop, const std::vector<std::string>& pEvents, bool success,
                                     std::string data) {
    if (success) {
        // The record goes before the callback runs, so a callback that queues the same name again
        // starts with a fresh count.
        removeRecords(pActivityName);
        if (callbackResult) callbackResult(true, std::move(data));
        return;
    }
    auto record = std::find_if(queuesEvent.begin(), queuesEvent.end(),
                               [&](const EventInfo& e) { return e.eventName == pActivityName; });
    if (record == queuesEvent.end()) {
        // A negative `loop` counts as no retries. The iterator is taken anew because `push_back`
        // may move the elements.
        queuesEvent.push_back({pActivityName, 0, std::max(0, loop), 0});
        record = queuesEvent.end() - 1;
    }
    if (record->currentLoop < record->loop && anchor) {
        if (record->corountine) anchor->stopRoutine(record->corountine);
        ++record->currentLoop;
        // An index is kept instead of the iterator, which would be invalid if the list grew while
        // the routine is being started; the bounds check below covers a list that shrank.
        const std::size_t index = static_cast<std::size_t>(record - queuesEvent.begin());
        const std::uint64_t retry = anchor->startRoutine(
            delayAction(ServerConfig::activityRetrySeconds, [pActivityName, callbackResult, loop, pEvents] {
                LogEventQueue(pActivityName, callbackResult, loop, pEvents);
            }));
        if (index < queuesEvent.size()) queuesEvent[index].corountine = retry;
        return;
    }
    // The message reads `record`, so it must come before `removeRecords`, which invalidates the
    // iterator.
    engine::Log::warning("activity " + pActivityName + ": given up after " +
                         std::to_string(record->currentLoop) + " retries");
    removeRecords(pActivityName);
    if (callbackResult) callbackResult(false, "");
}

void VexaAnalyticTool::removeRecords(const std::string& pActivityName) {
    std::erase_if(queuesEvent, [&](const EventInfo& e) { return e.eventName == pActivityName; });
}

// The reply is not examined. `pSuccess` runs before the flag is set, so during the first
// registration `IsInitialized()` is still false inside it.
engine::Routine VexaAnalyticTool::initEvent(std::function<void()> pSuccess) {
    const std::string url = ServerConfig::gameServerUrl("/user/userinfo");
    if (url.empty()) {
        engine::Log::warning("analytics client: no game server address is configured");
        // Waiting a frame keeps `pSuccess` from running inside the call to `Init`, as it would not
        // with a real request either.
        co_await engine::nextFrame();
    } else {
        co_await engine::Http::fetch(engine::HttpRequest::post(url)
                                         .header("user_id", userid)
                                         .timeout(ServerConfig::gameServerTimeoutMs));
    }
    if (pSuccess) pSuccess();
    isInitialized = true;
}

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle once it is suspended.
engine::Routine VexaAnalyticTool::requestEvent(std::string pActivityName, std::vector<std::string> pEvents,
                                               ResultCallback pResult) {
    const std::string url = ServerConfig::gameServerUrl("/activity/activity");
    engine::HttpResponse reply;
    if (url.empty()) {
        engine::Log::warning("activity " + pActivityName + ": no game server address is configured");
        co_await engine::nextFrame();
    } else {
        // The name, version and parameters are all headers, and no body is set here.
        // `parameterJson` keeps the parameters ASCII for that reason.
        reply = co_await engine::Http::fetch(engine::HttpRequest::post(url)
                                                 .header("user_id", userid)
                                                 .header("activity", pActivityName)
                                                 .header("version", engine::Application::version())
                                                 .header("parameter", parameterJson(pEvents))
                                                 .timeout(ServerConfig::gameServerTimeoutMs));
    }
    if (!pResult) co_return;
    Outcome outcome = readReply(pActivityName, reply);
    pResult(outcome.success, std::move(outcome.data));
}

// Stopping this routine during the wait drops `pAction` without running it; `onQueueResult` relies
// on that when it replaces a pending retry.
engine::Routine VexaAnalyticTool::delayAction(float pSeconds, std::function<void()> pAction) {
    co_await engine::waitSeconds(pSeconds);
    if (pAction) pAction();
}

}  // namespace VexaEngine::Tools
