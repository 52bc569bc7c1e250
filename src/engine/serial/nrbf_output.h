// The byte level of writing MS-NRBF, shared by the document writer and the formatter's own writer:
// little-endian fixed-size values, length-prefixed strings, the details of member types and runs of
// nulls, appended to a buffer.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/serial/nrbf.h"

namespace engine::nrbf_detail {

class NrbfOutput {
public:
    /// Appends to `out`, first making room for about `estimate` bytes (the room grows as needed).
    NrbfOutput(std::vector<std::uint8_t>& out, std::size_t estimate)
        : out_(out), start_(out.size()), pos_(start_) {
        out_.resize(start_ + estimate);
    }

    /// Gives back the room not used; returns how many bytes were written.
    std::size_t finish() {
        out_.resize(pos_);
        return pos_ - start_;
    }

    // Growing stays out of line, so that each write is a few instructions.
    [[gnu::always_inline]] std::uint8_t* take(std::size_t n) {
        if (pos_ + n > out_.size()) [[unlikely]]
            grow(n);
        std::uint8_t* p = out_.data() + pos_;
        pos_ += n;
        return p;
    }
    void u8(std::uint8_t b) { *take(1) = b; }
    void u8(NrbfRecordType t) { u8(static_cast<std::uint8_t>(t)); }
    void fixed(std::uint64_t v, std::size_t n) {
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(take(n), &v, n);
    }
    void i32(std::int32_t v) { fixed(static_cast<std::uint32_t>(v), 4); }
    void lengthPrefixed(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            u8(n ? b | 0x80 : b);
        } while (n);
        if (!s.empty()) std::memcpy(take(s.size()), s.data(), s.size());
    }
    /// What follows the binary types of a class's members, for one member.
    void additionalInfo(const NrbfTypeInfo& t) {
        switch (t.binaryType) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                u8(static_cast<std::uint8_t>(t.primitive));
                break;
            case NrbfBinaryType::SystemClass:
                lengthPrefixed(t.className);
                break;
            case NrbfBinaryType::Class:
                lengthPrefixed(t.className);
                i32(t.libraryId);
                break;
            default:
                break;
        }
    }
    /// A class record with its metadata, up to its member values (the libraries it names written before).
    void classWithMembers(std::int32_t id, const NrbfClassInfo& c) {
        u8(c.libraryId != 0 ? NrbfRecordType::ClassWithMembersAndTypes
                            : NrbfRecordType::SystemClassWithMembersAndTypes);
        i32(id);
        lengthPrefixed(c.name);
        i32(static_cast<std::int32_t>(c.memberNames.size()));
        for (auto& n : c.memberNames) lengthPrefixed(n);
        for (auto& t : c.memberTypes) u8(static_cast<std::uint8_t>(t.binaryType));
        for (auto& t : c.memberTypes) additionalInfo(t);
        if (c.libraryId != 0) i32(c.libraryId);
    }
    /// `run` array items that are none, in the shortest record.
    void nulls(std::size_t run) {
        if (run == 0) return;
        if (run == 1) {
            u8(NrbfRecordType::ObjectNull);
        } else if (run < 256) {
            u8(NrbfRecordType::ObjectNullMultiple256);
            u8(static_cast<std::uint8_t>(run));
        } else {
            u8(NrbfRecordType::ObjectNullMultiple);
            i32(static_cast<std::int32_t>(run));
        }
    }

private:
    [[gnu::noinline]] void grow(std::size_t n) { out_.resize(std::max(out_.size() * 2, pos_ + n + 256)); }

    std::vector<std::uint8_t>& out_;
    std::size_t start_;
    std::size_t pos_;
};

}  // namespace engine::nrbf_detail
