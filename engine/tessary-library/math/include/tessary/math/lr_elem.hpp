// lr_elem.hpp - lr and mid: delimiters that scale with the content between them.
//
// `lr` wraps a body whose first and last items are delimiters and makes them scale
// together, to a size relative to the wrapped content's height; `mid` marks a delimiter
// inside such a group that scales with it. The delimiter functions (floor, ceil, round,
// abs, norm) build `lr` elements.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/rel.hpp"

namespace tessary::math {

struct LrElem {
    // All positional arguments as content, joined by comma symbols; none is empty content.
    static diag::SourceResult<foundations::Content> read_body(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<layout::Rel> size;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::size, "size", [] { return layout::Rel{layout::Ratio{1.0}, {}}; }>(
                "The size of the brackets, relative to the height of the wrapped content."),
            foundations::field<&Fields::body, "body", &read_body>(
                "The delimited content, including the delimiters.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "LrElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct MidElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        static constexpr auto members = std::tuple{foundations::field<&Fields::body, "body">(
            "The content to be scaled.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "MidElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// An lr of `body`, its size given or unset.
[[nodiscard]] foundations::Content content_lr(foundations::Content body, std::optional<layout::Rel> size = std::nullopt);
[[nodiscard]] layout::Rel get_lr_size(const foundations::Content& lr, const foundations::StyleChain& styles);

} // namespace tessary::math
