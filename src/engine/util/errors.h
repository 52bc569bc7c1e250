// The two kinds of error that content and files raise. Callers at the edge (start-up, save load) catch them
// and fall back; nothing else in the game aborts on bad input.
#pragma once
#include <stdexcept>

namespace engine {

/// Authored content that does not make sense: an unknown type, field, port or variable. The message names
/// the file and the element at fault.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A file that cannot be read as its format: bad syntax, a truncated record. The message names the file and
/// the offset or field.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
