// pattern_format.hpp - the built-in form of a hyphenation pattern set.
//
// The build reads each pattern file once with libhyphen and writes the state machine it
// builds (the states, their transitions and fallbacks, the digit strings they match) as
// flat arrays, so that a program rebuilds it with a few array walks instead of parsing
// and hashing the patterns: the German set takes seconds to read from its file and a
// millisecond from this form. The form is written and read on the same machine kind
// (native byte order and alignment); every array starts at a multiple of 8.
//
// One set:
//   SetHeader
//   per level (a set may hold a second level, libhyphen's NEXTLEVEL):
//     LevelHeader
//     std::int32_t  fallback[states]      fallback state, -1 for none
//     std::uint16_t transition_count[states]
//     HyphenTrans   transitions[transitions]   libhyphen's own records, padding zeroed:
//                                         state 0's, then state 1's, ...; the rebuilt
//                                         dictionary points into them
//     StateText     matches[match_count]  the states that match a digit string
//     Replacement   replacements[replacement_count]
//     char          text[text_bytes]      NUL-terminated strings the entries point into
#pragma once

#include <cstddef>
#include <cstdint>

namespace tools::hyphenation {

inline constexpr std::uint32_t set_magic = 0x50485646; // "FVHP"
inline constexpr std::uint32_t format_version = 2;
inline constexpr std::size_t array_alignment = 8;
inline constexpr std::size_t charset_bytes = 20; // libhyphen's MAX_NAME
inline constexpr std::size_t max_sets = 64;      // rows of the table; the generator refuses more

struct SetHeader {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t levels;
    std::uint32_t reserved;
};

struct LevelHeader {
    std::uint32_t states;
    std::uint32_t transitions;
    std::uint32_t match_count;
    std::uint32_t replacement_count;
    std::uint32_t text_bytes;
    std::int32_t no_hyphen;         // offset into the text, -1 for none
    std::int32_t no_hyphen_extra;   // libhyphen's nohyphenl: the strings after the first
    std::int8_t left_min;
    std::int8_t right_min;
    std::int8_t compound_left_min;
    std::int8_t compound_right_min;
    std::uint8_t utf8;
    std::uint8_t padding[3];
    char charset[charset_bytes];
    std::uint32_t reserved[2];
};

struct StateText {
    std::uint32_t state;
    std::uint32_t text; // offset into the level's text
};

struct Replacement {
    std::uint32_t state;
    std::uint32_t text;
    std::int8_t index;
    std::int8_t cut;
    std::uint8_t padding[2];
};

static_assert(sizeof(SetHeader) % array_alignment == 0);
static_assert(sizeof(LevelHeader) % array_alignment == 0);

// The bytes of `count` items of `item_size` bytes, padded to the next array start.
[[nodiscard]] constexpr std::size_t padded_bytes(std::size_t count, std::size_t item_size) noexcept
{
    const std::size_t bytes = count * item_size;
    return (bytes + array_alignment - 1) / array_alignment * array_alignment;
}

} // namespace tools::hyphenation
