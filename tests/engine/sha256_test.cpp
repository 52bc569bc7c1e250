/*
 * Checks SHA-256 hashing against published digests and against itself when the input arrives in
 * pieces, and checks the test for what counts as a digest in hex. The one-call hex() is pinned to
 * known answers first, then serves as the reference for update() and finish().
 */
#include "engine/util/sha256.h"

#include <gtest/gtest.h>

#include <string>

using engine::Sha256;

TEST(Sha256, MatchesTheStandardTestVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        // Only the first 16 characters go into the trace, so a failure on the million-byte input
        // stays readable; the size tells it apart.
        SCOPED_TRACE(c.input.substr(0, 16) + " (" + std::to_string(c.input.size()) + " bytes)");
        EXPECT_EQ(Sha256::hex(c.input), c.digest);
    }
}

TEST(Sha256, FeedingInPiecesGivesTheSameDigestAcrossBlockBoundaries) {
    std::string data;
    // Seven is odd, so the byte values don't repeat within 256 positions, and a swapped or
    // misplaced byte changes the input being hashed.
    for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7 + 3);
    // Lengths around the padding edge (55, 56) and the block edge (63, 64, 65) matter most.
    for (std::size_t length : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
        const std::string whole = Sha256::hex(data.substr(0, length));
        for (std::size_t piece : {1u, 3u, 17u, 64u}) {
            SCOPED_TRACE(std::to_string(length) + " bytes in pieces of " + std::to_string(piece));
            Sha256 h;
            // The last piece is cut to what remains: 65 bytes in pieces of 17 go in as 17, 17, 17
            // and 14. Length 0 never calls update, so finish must also work on its own.
            for (std::size_t at = 0; at < length; at += piece)
                h.update(data.data() + at, std::min(piece, length - at));
            EXPECT_EQ(Sha256::toHex(h.finish()), whole);
        }
    }
    Sha256 reused;
    reused.update("stale");
    reused.finish();
    reused.update("abc");
    EXPECT_EQ(Sha256::toHex(reused.finish()), Sha256::hex("abc")) << "the hasher starts over after finish";
}

TEST(Sha256, TellsAHashFromOtherText) {
    EXPECT_TRUE(Sha256::isHex(Sha256::hex("x")));
    EXPECT_TRUE(Sha256::isHex("E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"));
    EXPECT_FALSE(Sha256::isHex(""));
    EXPECT_FALSE(Sha256::isHex("e3b0c44298fc1c149afbf4c8996fb924"));  // 128 bits
    EXPECT_FALSE(Sha256::isHex("g3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_FALSE(Sha256::isHex(Sha256::hex("x") + "0"));
}
