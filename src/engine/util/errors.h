// The two errors that bad input raises: content that does not fit what the game expects, and files
// whose bytes are damaged. Callers at the edge (start-up, save load) catch them and fall back.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

/// Authored content that does not fit: a missing asset, a field of the wrong kind.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ContentError(const std::string& file, const std::string& field, const std::string& message)
        : std::runtime_error(file + ": " + field + ": " + message) {}
};

/// A file or stream whose bytes cannot be read as what they claim to be, or an object graph that
/// cannot be written. `offset` is the byte where reading stopped (npos when it does not apply).
class FormatError : public std::runtime_error {
public:
    static constexpr std::size_t NoOffset = static_cast<std::size_t>(-1);

    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
    FormatError(const std::string& file, std::size_t offset, const std::string& message)
        : std::runtime_error(file + ": offset " + std::to_string(offset) + ": " + message), offset_(offset) {}

    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_ = NoOffset;
};

}  // namespace engine
