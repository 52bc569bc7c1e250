#include "engine/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"
#include "engine/services/later.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"

namespace engine {

namespace {

struct State {
    std::optional<DependencyStatus> status;
    bool collection = true;
    bool unavailable = false;
    int checkFrames = 1;
};

State& state() {
    static State s;
    return s;
}

// Cuts a last line left without its line feed (a crash mid-append) back to the end of the last whole line.
bool dropTornTail(int fd, off_t size) {
    if (size == 0) return true;
    char last = 0;
    if (::pread(fd, &last, 1, size - 1) != 1) return false;
    if (last == '\n') return true;
    off_t end = size;
    char block[512];
    while (end > 0) {
        const off_t from = std::max<off_t>(0, end - static_cast<off_t>(sizeof block));
        const ssize_t n = ::pread(fd, block, static_cast<std::size_t>(end - from), from);
        if (n <= 0) return false;
        for (ssize_t i = n; i-- > 0;)
            if (block[i] == '\n') {
                Log::warning("analytics: an event cut short by an earlier crash was dropped");
                return ::ftruncate(fd, from + i + 1) == 0;
            }
        end = from;
    }
    Log::warning("analytics: an event cut short by an earlier crash was dropped");
    return ::ftruncate(fd, 0) == 0;
}

bool append(const std::string& path, const std::string& line, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !dropTornTail(fd, info.st_size) || ::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            // Take back a partial line now rather than leave it for the next run to find.
            if (written > 0 && ::ftruncate(fd, info.st_size) != 0) error += "; a partial line is left";
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

}  // namespace

void Analytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    const bool unavailable = state().unavailable;
    detail::runAfterFrames(state().checkFrames, [unavailable, done = std::move(done)] {
        state().status = unavailable ? DependencyStatus::Unavailable : DependencyStatus::Available;
        if (done) done(*state().status);
    });
}

std::optional<DependencyStatus> Analytics::status() {
    return state().status;
}

void Analytics::setAnalyticsCollectionEnabled(bool enabled) {
    state().collection = enabled;
}

bool Analytics::analyticsCollectionEnabled() {
    return state().collection;
}

void Analytics::logEvent(std::string_view name) {
    if (!state().collection || state().status == DependencyStatus::Unavailable) return;
    nlohmann::ordered_json event;
    event["event"] = std::string(name);
    event["time"] = Clock::unixSeconds();
    // A name that is not valid UTF-8 is written with replacement characters rather than refused.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!append(logPath(), line, error)) Log::error("analytics: cannot write " + logPath() + ": " + error);
}

std::string Analytics::logPath() {
    return (std::filesystem::path(Application::persistentDataPath()) / "analytics_events.jsonl").string();
}

void Analytics::setUnavailable(bool unavailable) {
    state().unavailable = unavailable;
}

void Analytics::setCheckFrames(int frames) {
    state().checkFrames = std::max(1, frames);
}

void Analytics::reset() {
    state() = State{};
}

}  // namespace engine
