// SHA-256 (FIPS 180-4): the content hash of downloaded bundles, so that a damaged or replaced download is
// told apart from the version its manifest names.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    /// Feeds more bytes; may be called any number of times before `finish`.
    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    /// The digest of everything fed so far. The hasher starts over afterwards.
    Digest finish();

    /// The digest of `bytes` as 64 lower-case hexadecimal digits.
    static std::string hex(std::string_view bytes);
    static std::string toHex(const Digest& digest);
    /// True for exactly 64 hexadecimal digits (either case).
    static bool isHex(std::string_view text);

private:
    void reset();
    void block(const std::uint8_t* p);

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace engine
