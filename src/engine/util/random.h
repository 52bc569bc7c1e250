// The random generator the game draws from. Seedable so tests can replay a draw.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    /// Reseeds the shared generator.
    static void setSeed(std::uint64_t seed);
    /// Whole number in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    static float value();
    /// Point inside the unit circle.
    static struct Vector2 insideUnitCircle();
    /// Point inside the unit sphere, evenly spread over its volume.
    static struct Vector3 insideUnitSphere();

private:
    static std::mt19937_64& generator();
};

}  // namespace engine
