// The integer grid position shared across the game: a stage (level, difficulty) or a whole-number range.
#pragma once
#include <any>
#include <cstdint>

#include "engine/util/vector.h"

struct Pos {
    std::int32_t x = 0, y = 0;

    constexpr Pos() = default;
    constexpr Pos(std::int32_t pX, std::int32_t pY) : x(pX), y(pY) {}

    static const Pos Zero;
    /// The "no position" marker (-1, -1).
    static const Pos None;

    constexpr engine::Vector2 vec2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    constexpr bool operator==(const Pos& o) const { return x == o.x && y == o.y; }
    // Arithmetic wraps on 32-bit overflow, as the saved values always have.
    constexpr Pos operator+(Pos o) const { return {wrap(u(x) + u(o.x)), wrap(u(y) + u(o.y))}; }
    constexpr Pos operator-(Pos o) const { return {wrap(u(x) - u(o.x)), wrap(u(y) - u(o.y))}; }
    constexpr Pos operator*(std::int32_t k) const { return {wrap(u(x) * u(k)), wrap(u(y) * u(k))}; }

    /// True only for another `Pos` with the same components.
    bool Equals(const std::any& other) const {
        const Pos* p = std::any_cast<Pos>(&other);
        return p && *p == *this;
    }
    /// The same for every position.
    int GetHashCode() const { return 0; }

private:
    static constexpr std::uint32_t u(std::int32_t v) { return static_cast<std::uint32_t>(v); }
    static constexpr std::int32_t wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
};

inline constexpr Pos Pos::Zero{0, 0};
inline constexpr Pos Pos::None{-1, -1};

constexpr Pos operator*(std::int32_t k, Pos p) {
    return p * k;
}
