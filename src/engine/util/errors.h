// Errors of content and files. Callers at the edge (start-up, save load) catch them and fall back.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

/// A content file is missing, unreadable or refers to something that does not exist.
class ContentError : public std::runtime_error {
public:
    /// The message reads "file: detail".
    ContentError(std::string file, const std::string& detail)
        : std::runtime_error(file + ": " + detail), file_(std::move(file)) {}
    /// A whole message that already names the file.
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
    /// The message reads "file: field: detail".
    ContentError(const std::string& file, const std::string& field, const std::string& detail)
        : std::runtime_error(file + ": " + field + ": " + detail), file_(file) {}
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

/// A file's bytes do not have the expected format; `where` names the field or offset.
class FormatError : public std::runtime_error {
public:
    /// The message reads "file (where): detail", or "file: detail" when `where` is empty.
    FormatError(std::string file, std::string where, const std::string& detail)
        : std::runtime_error(file + (where.empty() ? "" : " (" + where + ")") + ": " + detail),
          file_(std::move(file)),
          where_(std::move(where)) {}
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
    /// The message reads "file: offset N: detail"; `offset` is the byte where reading stopped.
    FormatError(const std::string& file, std::size_t offset, const std::string& detail)
        : std::runtime_error(file + ": offset " + std::to_string(offset) + ": " + detail),
          file_(file),
          where_("offset " + std::to_string(offset)),
          offset_(offset) {}
    static constexpr std::size_t NoOffset = static_cast<std::size_t>(-1);
    /// Byte where reading stopped; `NoOffset` when it does not apply.
    std::size_t offset() const { return offset_; }
    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }

private:
    std::string file_;
    std::string where_;
    std::size_t offset_ = NoOffset;
};

}  // namespace engine
