#include "engine/util/guid.h"

#include <array>

#include "engine/util/random.h"

namespace engine {

std::string newGuid() {
    std::array<unsigned, 16> bytes{};
    for (unsigned& b : bytes) b = static_cast<unsigned>(Random::range(0, 256));
    bytes[6] = (bytes[6] & 0x0Fu) | 0x40u;  // version 4
    bytes[8] = (bytes[8] & 0x3Fu) | 0x80u;  // the standard variant
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += Hex[bytes[i] >> 4];
        out += Hex[bytes[i] & 0x0Fu];
    }
    return out;
}

}  // namespace engine
