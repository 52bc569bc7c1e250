// How the interop dumps write values that must compare exactly: floating-point numbers by their bits and
// date-times by their ticks and kind, the same way the C# side prints them.
#pragma once
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/util/date_time.h"

namespace engine::testing::dump {

inline std::string bits(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, std::bit_cast<std::uint64_t>(d));
    return buf;
}
inline std::string bits(float f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08" PRIx32, std::bit_cast<std::uint32_t>(f));
    return buf;
}
inline std::string date(engine::DateTime d) {
    return std::to_string(d.ticks()) + "/" + std::to_string(static_cast<int>(d.kind()));
}

}  // namespace engine::testing::dump
