// highlight.hpp - the highlighting tags of Tessary code and their scope names.
//
// A node's tag is decided from its kind, its parent and its neighbouring leaves; the
// colour comes from the active theme's entry for the tag's scope name.
#pragma once

#include "tessary/syntax/parented_node.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessary::syntax {

enum class HighlightTag : std::uint8_t {
    Comment,
    Punctuation,
    Escape,
    Strong,
    Emph,
    Link,
    Raw,
    Label,
    Ref,
    Heading,
    ListMarker,
    ListTerm,
    MathDelimiter,
    MathOperator,
    Keyword,
    Operator,
    Number,
    String,
    Function,
    Interpolated,
    Error,
};

inline constexpr std::size_t highlight_tag_count = 21;

// "comment.tessary", "markup.bold.tessary", ...
[[nodiscard]] std::string_view highlight_tag_scope(HighlightTag tag) noexcept;

// The tag of one node, or none when it has no tag of its own.
[[nodiscard]] std::optional<HighlightTag> highlight_node(const ParentedNode& node);

// One tagged node: its byte range in the highlighted text, and how many tagged ancestors
// enclose it (ranges nest, outer ones first).
struct HighlightRange {
    std::size_t start = 0;
    std::size_t end = 0;
    HighlightTag tag = HighlightTag::Error;
    std::size_t depth = 0;
    friend bool operator==(const HighlightRange&, const HighlightRange&) = default;
};

// The tagged nodes of a whole tree in text order. Ranges are UTF-8 byte offsets taken
// from the node lengths, so multi-byte characters never shift them.
[[nodiscard]] std::vector<HighlightRange> highlight_ranges(const SyntaxNode& root);

} // namespace tessary::syntax
