// The analytics service: events logged by name. The desktop service appends each event as one JSON line,
// {"event":"InitGame","time":1600000000} (Unix seconds), to "analytics_events.jsonl" in the data folder.
// Like the phone's service it is checked for readiness first, and the check reports in a later frame.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What the readiness check found.
enum class DependencyStatus { Available, Unavailable };

class Analytics {
public:
    /// Starts the readiness check; `done` runs once, after the updates of a later frame, with what it found.
    /// Dropped, never run, when the runtime goes first.
    static void checkAndFixDependencies(std::function<void(DependencyStatus)> done);
    /// What the last completed check found; none before the first completes.
    static std::optional<DependencyStatus> status();

    /// On at start. While off, events are dropped.
    static void setAnalyticsCollectionEnabled(bool enabled);
    static bool analyticsCollectionEnabled();

    /// Appends the event to the log at once. Dropped while collection is off and once a check has found the
    /// service unavailable. A line cut short by a crash is removed before the next one is appended; a log
    /// that cannot be written is reported to the engine log and the event is lost, nothing more.
    static void logEvent(std::string_view name);
    /// Where the events go: "analytics_events.jsonl" in `Application::persistentDataPath()`.
    static std::string logPath();

    // How the service behaves, settable for tests.
    /// Makes the following checks find the service unavailable (true) or available (false, the default).
    static void setUnavailable(bool unavailable);
    /// Frames from a check's start to its report; at least 1 (the default).
    static void setCheckFrames(int frames);
    /// Back to the state of a fresh start: no check done, collection on, default behaviour.
    static void reset();
};

}  // namespace engine
