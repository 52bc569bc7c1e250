// Errors of content and files. The message names the file and the field or offset at fault.
#pragma once
#include <stdexcept>

namespace engine {

/// Content that cannot be used: a missing file, an unknown name, a field of the wrong type.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A file whose bytes do not follow its format.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
