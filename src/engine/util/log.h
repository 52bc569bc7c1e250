// Logging that start-up can switch off, as the shipped game does.
#pragma once
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
    static void write(LogLevel level, std::string_view message);

    /// Off drops info and warnings; errors are always written.
    static void setEnabled(bool enabled);
    static bool enabled();
    /// Receives every written line as well (tests capture log output with it).
    static void setSink(std::function<void(LogLevel, std::string_view)> sink);
};

}  // namespace engine
