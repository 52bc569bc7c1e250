// Errors for bad content and damaged files. The message names the file and the field or offset.
#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// Content that does not fit what the game expects (an unknown type, a field of the wrong type, a broken
/// reference).
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ContentError(const std::string& file, const std::string& field, const std::string& problem)
        : std::runtime_error(file + ": " + field + ": " + problem) {}
};

/// A file or text whose bytes do not follow its format.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    FormatError(const std::string& file, const std::string& where, const std::string& problem)
        : std::runtime_error(file + ": " + where + ": " + problem) {}
};

}  // namespace engine
