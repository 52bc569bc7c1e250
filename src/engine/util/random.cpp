#include "engine/util/random.h"

#include <algorithm>
#include <cmath>

#include "engine/util/mathf.h"
#include "engine/util/vector.h"

namespace engine {

std::mt19937_64& Random::generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}

void Random::setSeed(std::uint64_t seed) {
    generator().seed(seed);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator());
}

float Random::range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::value() {
    // 24 random bits give every float in [0, 1] on an even grid, both ends included.
    constexpr std::uint64_t steps = (1u << 24);
    return static_cast<float>(generator()() % (steps + 1)) / static_cast<float>(steps);
}

Vector2 Random::insideUnitCircle() {
    float a = value() * 2 * mathf::Pi, r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vector3 Random::insideUnitSphere() {
    // A direction even over the sphere, at a radius whose cube is even, fills the volume evenly.
    const float z = range(-1.0f, 1.0f), a = value() * 2 * mathf::Pi;
    const float ring = std::sqrt(std::max(0.0f, 1 - z * z)), r = std::cbrt(value());
    return {std::cos(a) * ring * r, std::sin(a) * ring * r, z * r};
}

}  // namespace engine
