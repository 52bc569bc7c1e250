// Errors of content and files. Both name the file; a content error names the field, a format error the
// byte offset. Lookups never throw: they return none.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

/// Content that parses but does not fit: an unknown type or field, a wrong value type, a broken reference.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string field, const std::string& message)
        : std::runtime_error(describe(file, field, message)), file_(std::move(file)), field_(std::move(field)) {}

    const std::string& file() const { return file_; }
    /// Dotted path of the field inside the file ("items[2].quantity"); empty for the file as a whole.
    const std::string& field() const { return field_; }

private:
    static std::string describe(const std::string& file, const std::string& field, const std::string& message) {
        return file + (field.empty() ? "" : ": field '" + field + "'") + ": " + message;
    }
    std::string file_;
    std::string field_;
};

/// A file whose bytes cannot be read as its format: truncated, damaged or not that format at all.
class FormatError : public std::runtime_error {
public:
    FormatError(std::string file, std::size_t offset, const std::string& message)
        : std::runtime_error(file + ": at byte " + std::to_string(offset) + ": " + message),
          file_(std::move(file)),
          offset_(offset) {}

    const std::string& file() const { return file_; }
    std::size_t offset() const { return offset_; }

private:
    std::string file_;
    std::size_t offset_;
};

}  // namespace engine
