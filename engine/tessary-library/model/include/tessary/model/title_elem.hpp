// title_elem.hpp - title: the document's title, shown as a heading-like block.
//
// `#title[Report]` shows "Report"; a title without a body of its own shows the body a
// set rule on `title` gave, else the title of `set document(title: ..)`.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::model {

struct TitleElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<foundations::Smart<foundations::Content>> body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::body, "body", [] { return foundations::Smart<foundations::Content>{}; }>(
                "The content of the title; auto: the document's title.", foundations::FieldFlag::Positional)};
    };
    static constexpr std::string_view debug_name = "TitleElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// What a title shows: its own body; else, when it has none, the body of the styles; else
// the document's title; else "document title was not set" with hints on both ways to set
// one. An own body of auto passes over the styles' body.
[[nodiscard]] diag::HintedResult<foundations::Content> show_title(const foundations::Content& title,
                                                                  const foundations::StyleChain& styles);

} // namespace tessary::model
