// pattern_data.hpp - the built-in hyphenation patterns, as the build embeds them.
//
// The table of pattern sets and one blob with each set's state machine in the form of
// tools/hyphenation/pattern_format.hpp; the source that defines these is generated from
// hyphenation_patterns.txt by tools/hyphenation-patterns.
#pragma once

#include "tessary/layout/inline/hyphenation.hpp"

#include <cstddef>
#include <span>

namespace tessary::layout::inline_::patterns {

// Where a set's bytes lie in the blob; a size of 0 for a code without patterns.
struct BlobPlace {
    std::size_t offset;
    std::size_t size;
};

[[nodiscard]] std::span<const HyphenationPatternSet> table() noexcept;
// One place for each row of the table.
[[nodiscard]] std::span<const BlobPlace> places_in_blob() noexcept;
[[nodiscard]] const unsigned char* blob() noexcept;
[[nodiscard]] std::size_t blob_size() noexcept;

} // namespace tessary::layout::inline_::patterns
