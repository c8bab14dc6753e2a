// Checks the hasher against published SipHash-2-4 vectors and against the SipHash-1-3
// that Python 3.11 uses for bytes with PYTHONHASHSEED=0 (zero key), both computed
// outside this code.
#include "platform/memo/sip_hasher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace platform::memo;

constexpr std::uint64_t k0 = 0x0706050403020100ULL;  // the key bytes 00..0f of the paper
constexpr std::uint64_t k1 = 0x0f0e0d0c0b0a0908ULL;

std::vector<std::uint8_t> counting_bytes(std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

TEST(SipHasher, MatchesPublishedSipHash24Vectors)
{
    struct Case {
        std::size_t length;
        std::uint64_t expected;
    } cases[] = {
        {0, 0x726fdb47dd0e0e31ULL},
        {1, 0x74f839c593dc67fdULL},
        {15, 0xa129ca6149be45e5ULL},  // the worked example of the SipHash paper
    };
    for (const auto& c : cases) {
        BasicSipHasher<2, 4, 64> h(k0, k1);
        h.write(counting_bytes(c.length));
        EXPECT_EQ(h.finish64(), c.expected) << c.length;
    }

    BasicSipHasher<2, 4, 128> h(k0, k1);
    EXPECT_EQ(h.finish128(), (Hash128{0xe6a825ba047f81a3ULL, 0x930255c71472f66dULL}));
}

TEST(SipHasher, MatchesZeroKeyedSipHash13)
{
    struct Case {
        std::string input;
        std::uint64_t expected;  // Python: hash(b'...') & (2**64 - 1)
    } cases[] = {
        {"a", 4644417185603328019ULL},
        {"abcdefgh", 4574395652268504554ULL},  // exactly one full block
        {"abcdefghijklmnopq", 7044894726457044172ULL},
    };
    for (const auto& c : cases) {
        BasicSipHasher<1, 3, 64> h;
        h.write(c.input);
        EXPECT_EQ(h.finish64(), c.expected) << c.input;
    }
}

TEST(SipHasher, StreamingEqualsOneShotAndFinishKeepsState)
{
    std::string text = "the quick brown fox jumps over the lazy dog";
    SipHasher h;
    h.write(std::string_view(text).substr(0, 5));
    Hash128 partial = h.finish128();
    h.write(std::string_view(text).substr(5));
    EXPECT_EQ(h.finish128(), hash128(text));
    EXPECT_EQ(partial, hash128(text.substr(0, 5)));
    EXPECT_NE(hash128("ab"), hash128("ba"));
}

TEST(SipHasher, AnyCutOfTheInputGivesTheSameHash)
{
    // Whole blocks are read straight from a write, the rest byte by byte: inputs either
    // side of the block size, fed in pieces of every size from every start.
    const std::vector<std::uint8_t> bytes = counting_bytes(41);
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const std::span<const std::uint8_t> input(bytes.data(), length);
        SipHasher whole;
        whole.write(input);
        for (std::size_t first = 0; first <= length; ++first) {
            for (std::size_t piece = 1; piece <= 9; ++piece) {
                SipHasher cut;
                cut.write(input.first(first));
                for (std::size_t at = first; at < length; at += piece)
                    cut.write(input.subspan(at, std::min(piece, length - at)));
                ASSERT_EQ(cut.finish128(), whole.finish128()) << length << " " << first << " " << piece;
            }
        }
    }
}

TEST(SipHasher, AWordHashesAsItsBytesWhereverTheBlockBegunStands)
{
    const std::vector<std::uint8_t> bytes = counting_bytes(7);
    for (std::size_t before = 0; before <= bytes.size(); ++before) {
        SipHasher words, one_by_one;
        words.write(std::span(bytes.data(), before));
        words.write_u64(0x0807060504030201ULL);
        words.write_u64(0x100f0e0d0c0b0a09ULL);
        one_by_one.write(std::span(bytes.data(), before));
        for (std::uint8_t b = 1; b <= 16; ++b)
            one_by_one.write_u8(b);
        EXPECT_EQ(words.finish128(), one_by_one.finish128()) << before;
    }
}

TEST(SipHasher, LengthPrefixedTextsDoNotCollideAcrossBoundaries)
{
    SipHasher a;
    a.write_str("ab");
    a.write_str("c");
    SipHasher b;
    b.write_str("a");
    b.write_str("bc");
    EXPECT_NE(a.finish128(), b.finish128());
}

TEST(SipHasher, PartsHashTheWholeWhateverThePoolDoes)
{
    // Lengths at and around a part's end, each hashing apart; a byte changed in any part
    // changes the hash, and a second hash of the same bytes is the first's.
    const std::size_t part = std::size_t{1} << 16;
    std::string bytes(3 * part + 5, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    const std::string_view view(bytes);
    std::vector<Hash128> seen;
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, part - 1, part, part + 1, 3 * part + 5}) {
        const Hash128 h = hash128_in_parts(view.substr(0, length));
        EXPECT_EQ(h, hash128_in_parts(std::string(view.substr(0, length))));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0) << length;
        seen.push_back(h);
    }
    for (std::size_t at : {std::size_t{0}, part, 2 * part + 7, 3 * part + 4}) {
        std::string changed = bytes;
        changed[at] = '#';
        EXPECT_NE(hash128_in_parts(changed), seen.back()) << at;
    }
}

} // namespace
