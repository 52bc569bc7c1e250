// Readable test failures for date-times: "2020-07-05 12:20:30.0000000 (local)".
#pragma once
#include <cstdio>
#include <ostream>

#include "engine/util/date_time.h"

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it must stay in DateTime's namespace. The
// fraction is the ticks left over from whole seconds, so times one tick apart still print
// differently.
inline void PrintTo(const DateTime& t, std::ostream* os) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%07lld (%s)", t.year(), t.month(),
                  t.day(), t.hour(), t.minute(), t.second(),
                  static_cast<long long>(t.ticks() % DateTime::TicksPerSecond),
                  t.kind() == DateTimeKind::Utc     ? "utc"
                  : t.kind() == DateTimeKind::Local ? "local"
                                                    : "unspecified");
    *os << text;
}
}  // namespace engine
