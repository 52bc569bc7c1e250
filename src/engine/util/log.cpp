/*
 * Prints tagged log lines to stderr, after handing each one to the sink if one is set. The switch
 * and the sink are shared by the whole process.
 */
#include "engine/util/log.h"

#include <cstdio>

namespace engine {
namespace {
bool gEnabled = true;
std::function<void(LogLevel, std::string_view)> gSink;
}  // namespace

void Log::write(LogLevel level, std::string_view message) {
    if (!gEnabled && level != LogLevel::Error) return;
    if (gSink) gSink(level, message);
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    // The length is passed explicitly because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

void Log::setEnabled(bool enabled) { gEnabled = enabled; }
bool Log::enabled() { return gEnabled; }
void Log::setSink(std::function<void(LogLevel, std::string_view)> sink) { gSink = std::move(sink); }

}  // namespace engine
