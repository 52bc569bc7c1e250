/*
 * Keeps local notifications in two lists, pending and opened, and mirrors both in one JSON file
 * that is written again after a change. Every public call except `filePath` goes through
 * `current`, which asks for the frame hook and reads the file when its path differs from the one
 * last read. Reading moves whatever has fallen due from pending to opened. The opened list is then
 * emptied by `frame`, which raises the signal, or by `takeOpenedNotifications`, whichever gets
 * there first. When the runtime ends, memory is cleared and the file stays for the next run.
 */
#include "engine/services/notifications.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/runtime/runtime_binding.h"
#include "engine/util/errors.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One instance serves the whole process. `pending` is kept in order of due time, and `file` tells
// `current` whether the lists belong to the present data folder.
struct State {
    RuntimeBinding binding;
    /// The file the lists below were read from; empty until read in this run.
    fs::path file;
    std::vector<LocalNotification> pending;
    std::vector<LocalNotification> opened;
    Signal<const LocalNotification&> localOpened;
    Signal<const NotificationContent&> remoteOpened;
};

// Never destroyed: a runtime ending during static destruction still finds it.
State& state() {
    static State* s = new State;
    return *s;
}

// Fractions of a millisecond are dropped, so a due time read back can differ slightly from the one
// first computed.
std::int64_t toMs(Clock::TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

Clock::TimePoint fromMs(std::int64_t ms) {
    return Clock::TimePoint{
        std::chrono::duration_cast<Clock::TimePoint::duration>(std::chrono::milliseconds{ms})};
}

// ---- The file
// ---------------------------------------------------------------------------------------------------

json toJson(const LocalNotification& n) {
    // A list of key and value pairs rather than a JSON object: this keeps the order given and lets
    // a key occur twice.
    json info = json::array();
    for (auto& entry : n.content.userInfo) {
        const auto& key = entry.first;
        // The value is written in its own JSON type, which is how `fromJson` later picks the
        // variant's alternative.
        std::visit([&](auto& v) { info.push_back({{"key", key}, {"value", v}}); }, entry.second);
    }
    return {{"id", n.id},
            {"title", n.content.title},
            {"body", n.content.body},
            {"userInfo", std::move(info)},
            {"category", n.content.categoryId},
            {"largeIcon", n.content.largeIcon},
            {"smallIcon", n.content.smallIcon},
            {"due", toMs(n.due)}};
}

// Strict on purpose of the caller: a missing field or a wrong type throws, and `load` then treats
// the whole file as damaged instead of accepting half a notification. `file` is used just for the
// error text.
LocalNotification fromJson(const fs::path& file, const json& j) {
    if (!j.is_object()) throw FormatError(file.string(), "", "a notification is not an object");
    auto text = [&](const char* key) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) throw FormatError(file.string(), key, "missing or not a text");
        return it->get<std::string>();
    };
    LocalNotification n;
    n.id = text("id");
    n.content.title = text("title");
    n.content.body = text("body");
    n.content.categoryId = text("category");
    n.content.largeIcon = text("largeIcon");
    n.content.smallIcon = text("smallIcon");
    auto due = j.find("due");
    if (due == j.end() || !due->is_number_integer())
        throw FormatError(file.string(), "due", "missing or not a whole number");
    n.due = fromMs(due->get<std::int64_t>());
    auto info = j.find("userInfo");
    if (info == j.end() || !info->is_array())
        throw FormatError(file.string(), "userInfo", "missing or not a list");
    for (auto& entry : *info) {
        if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() ||
            !entry.contains("value"))
            throw FormatError(file.string(), "userInfo", "an entry without key and value");
        const json& v = entry["value"];
        NotificationValue value;
        if (v.is_string())
            value = v.get<std::string>();
        else if (v.is_boolean())
            value = v.get<bool>();
        else if (v.is_number_integer())
            value = v.get<std::int64_t>();
        else if (v.is_number_float())
            value = v.get<double>();
        else
            throw FormatError(file.string(), "userInfo", "a value that is not a text, number or truth value");
        n.content.userInfo.emplace_back(entry["key"].get<std::string>(), std::move(value));
    }
    return n;
}

// Writes both lists in full. A failed write is logged and the lists in memory stay as they are, so
// the next change tries again with everything.
void save(const State& s) {
    json pending = json::array(), opened = json::array();
    for (auto& n : s.pending) pending.push_back(toJson(n));
    for (auto& n : s.opened) opened.push_back(toJson(n));
    std::string error;
    if (!writeFileAtomically(s.file, json{{"pending", pending}, {"opened", opened}}.dump(1, '\t'), &error))
        Log::warning("notifications: cannot save them: " + error);
}

// Replaces both lists with the content of `s.file`, which must be set first. Without a text to
// read they stay empty; a damaged file is set aside and the run starts with none.
void load(State& s) {
    s.pending.clear();
    s.opened.clear();
    try {
        auto text = readWholeFile(s.file);
        if (!text) return;
        // With exceptions turned off, bad JSON comes back as a discarded value, which gets a
        // clearer message below.
        json j = json::parse(*text, nullptr, false);
        if (j.is_discarded()) throw FormatError(s.file.string(), "", "not valid JSON (cut short or damaged)");
        if (!j.is_object()) throw FormatError(s.file.string(), "", "not a JSON object");
        for (const char* list : {"pending", "opened"}) {
            auto it = j.find(list);
            if (it == j.end() || !it->is_array())
                throw FormatError(s.file.string(), list, "missing or not a list");
            // The first letter of the list's name picks the target vector.
            for (auto& n : *it) (list[0] == 'p' ? s.pending : s.opened).push_back(fromJson(s.file, n));
        }
    } catch (const std::exception& e) {
        // Entries read before the error are dropped too, so the result is all of the file or
        // nothing.
        s.pending.clear();
        s.opened.clear();
        const fs::path aside = keepDamagedFile(s.file);
        Log::warning(std::string("notifications: the file is damaged; starting with none: ") + e.what() +
                     (aside.empty() ? "" : "; kept as " + aside.string()));
        return;
    }
    // A start after a notification fell due: the player came back through it.
    const auto now = Clock::now();
    // Notifications still to come move to the front and the due ones behind them, each group
    // keeping its order. With now at 100 and due times 50, 100 and 150, 150 stays pending while 50
    // and 100 count as opened.
    auto due =
        std::stable_partition(s.pending.begin(), s.pending.end(), [&](auto& n) { return n.due > now; });
    if (due == s.pending.end()) return;
    // Added behind those opened in an earlier run and still unreported.
    s.opened.insert(s.opened.end(), std::make_move_iterator(due), std::make_move_iterator(s.pending.end()));
    s.pending.erase(due, s.pending.end());
    save(s);
}

// Runs before each frame's updates. Without a subscriber the opened notifications are kept, so a
// handler added many frames after the start still gets them.
void frame() {
    State& s = state();
    if (s.opened.empty() || s.localOpened.count() == 0) return;
    // The list is taken out and the file saved before any handler runs. A handler may therefore
    // schedule, cancel or call `takeOpenedNotifications` without disturbing this loop or getting
    // the same notification twice.
    std::vector<LocalNotification> opened = std::move(s.opened);
    s.opened.clear();
    save(s);
    for (auto& n : opened) s.localOpened.raise(n);
}

// Runs when the runtime ends. Nothing is saved here, because each change was written when it was
// made; subscribers are dropped with the lists.
void end() {
    // The next run is the next start: it reads the file again.
    State& s = state();
    s.file.clear();
    s.pending.clear();
    s.opened.clear();
    s.localOpened.clear();
    s.remoteOpened.clear();
}

/// The lists of the current data folder, read at the first use of a run and again when the folder changes.
State& current() {
    State& s = state();
    // Asked for at every entry, since delivery of opened notifications depends on the frame hook.
    s.binding.bind(FramePhase::BeforeUpdate, frame, end);
    const fs::path file = Notifications::filePath();
    // `end` leaves the path empty, so the first call of the next run differs here and loads again.
    if (file != s.file) {
        s.file = file;
        load(s);
    }
    return s;
}

// Draws random ids until one is free in both lists.
std::string newId(const State& s) {
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(toMs(Clock::now()))};
    for (;;) {
        // Sixteen hexadecimal digits and the closing null.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
        std::string id = text;
        auto same = [&](const LocalNotification& n) { return n.id == id; };
        if (std::none_of(s.pending.begin(), s.pending.end(), same) &&
            std::none_of(s.opened.begin(), s.opened.end(), same))
            return id;
    }
}

}  // namespace

// Built anew at each call, which is how `current` notices a changed data folder.
fs::path Notifications::filePath() {
    return fs::path(Application::persistentDataPath()) / "notifications.json";
}

// Adds to the pending list and saves. The frame hook does not look at that list, so a notification
// falling due while the game runs stays pending until the file is next loaded.
std::string Notifications::scheduleLocalNotification(const NotificationContent& content,
                                                     double delaySeconds) {
    State& s = current();
    // Beyond a century the clock arithmetic would overflow; no notification waits that long.
    constexpr double Longest = 100.0 * 365 * 86400;
    // NaN and infinity count as no delay, because `clamp` cannot put NaN in range. A delay of -3
    // becomes 0, and 0.25 becomes 250 milliseconds below.
    const double delay = std::isfinite(delaySeconds) ? std::clamp(delaySeconds, 0.0, Longest) : 0.0;
    LocalNotification n{
        newId(s), content,
        Clock::now() + std::chrono::milliseconds{static_cast<std::int64_t>(std::llround(delay * 1000))}};
    // Finds the place behind entries with the same due time: the list stays earliest first, and
    // equal times keep the order of scheduling.
    auto at = std::upper_bound(s.pending.begin(), s.pending.end(), n.due,
                               [](Clock::TimePoint due, const LocalNotification& p) { return due < p.due; });
    // Copied before `n` is moved into the list.
    const std::string id = n.id;
    s.pending.insert(at, std::move(n));
    save(s);
    return id;
}

void Notifications::cancelPendingLocalNotification(const std::string& id) {
    State& s = current();
    // The file is written only when something was removed.
    if (std::erase_if(s.pending, [&](const LocalNotification& n) { return n.id == id; }) > 0) save(s);
}

void Notifications::cancelAllPendingLocalNotifications() {
    State& s = current();
    if (s.pending.empty()) return;
    s.pending.clear();
    save(s);
}

std::vector<LocalNotification> Notifications::pendingLocalNotifications() {
    return current().pending;
}

// Hands over the list that `frame` would otherwise report, and saves at once so that a restart
// does not report it again.
std::vector<LocalNotification> Notifications::takeOpenedNotifications() {
    State& s = current();
    std::vector<LocalNotification> opened = std::move(s.opened);
    s.opened.clear();
    if (!opened.empty()) save(s);
    return opened;
}

// Asking for the signal also loads the file, so subscribing is enough to have opened notifications
// reported. Subscriptions end with the runtime.
Signal<const LocalNotification&>& Notifications::localNotificationOpened() {
    return current().localOpened;
}

Signal<const NotificationContent&>& Notifications::remoteNotificationOpened() {
    return current().remoteOpened;
}

}  // namespace engine
