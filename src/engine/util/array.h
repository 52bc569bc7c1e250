// A single-dimension array as saved data holds it. It is a std::vector in every way; the binary
// formatter writes it as an array ("T[]") where a plain std::vector is written as a generic list.
#pragma once
#include <vector>

namespace engine {

template <class T>
class Array : public std::vector<T> {
public:
    using std::vector<T>::vector;
    Array() = default;
    Array(std::vector<T> v) : std::vector<T>(std::move(v)) {}
};

}  // namespace engine
