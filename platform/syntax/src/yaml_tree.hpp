// yaml_tree.hpp - a YAML document read into a plain tree of strings, with positions.
//
// Scalars keep their text untyped: the compiler decides what a `true` or a `2` means
// where it reads it. Aliases are refused (definitions have no use for them and they
// could multiply the work), and so is nesting deeper than `max_yaml_depth`.
#pragma once

#include "platform/syntax/syntax_set.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::syntax::detail {

inline constexpr std::size_t max_yaml_depth = 64;

struct YamlNode {
    enum class Kind : std::uint8_t { Scalar, Sequence, Mapping };
    Kind kind = Kind::Scalar;
    std::string text;  // a scalar's
    std::vector<YamlNode> items;  // a sequence's
    std::vector<std::pair<YamlNode, YamlNode>> entries;  // a mapping's, in order
    ErrorLocation where;

    [[nodiscard]] bool is_scalar() const noexcept { return kind == Kind::Scalar; }
    [[nodiscard]] bool is_sequence() const noexcept { return kind == Kind::Sequence; }
    [[nodiscard]] bool is_mapping() const noexcept { return kind == Kind::Mapping; }
    // A mapping's value under a scalar key; null when absent.
    [[nodiscard]] const YamlNode* get(std::string_view key) const noexcept;
};

// The first document of `text`.
[[nodiscard]] std::expected<YamlNode, ParseError> read_yaml(std::string_view text);

} // namespace platform::syntax::detail
