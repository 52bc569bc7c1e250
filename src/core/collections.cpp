/*
 * Holds the array searches that need no template, and a position conversion passed on to
 * `VectorExtension`.
 */
#include "core/collections.h"

#include <cstdlib>
#include <limits>

#include "core/math_extends.h"

int ArrayExtension::findIndex(std::span<const std::string> array, std::string_view element) {
    for (std::size_t i = 0; i < array.size(); ++i)
        if (array[i] == element) return static_cast<int>(i);
    return -1;
}

std::int32_t ArrayExtension::ClosestTo(std::span<const std::int32_t> sequence, std::int32_t target) {
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::int32_t v : sequence) {
        // Widened before subtracting, because 2147483647 - (-1) does not fit in 32 bits.
        std::int64_t d = std::llabs(static_cast<std::int64_t>(v) - target);
        // Strictly less, so for target 5 in {4, 6} the 4 stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    return best;
}

Pos CacheBehaviorExtension::ConvetPos(engine::Vector2 v) {
    return VectorExtension::ConvetPos(v);
}
