// pagebreak_elem.hpp - pagebreak: a manual page break; flush: the marker that asks the
// layout to place pending floating elements first.
//
// A weak break is skipped on a page that is still empty; `to` makes the next page even or
// odd. The boundary flag, set only by the engine, marks the break that ends the pages of
// content styled with page properties.
#pragma once

#include "tessary/foundations/casts/choice_or_none.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout_types/page_parity.hpp"

#include <optional>

namespace tessary::layout {

// The page a break moves on to: even, odd, or none (the next page).
using PageBreakTarget = foundations::ChoiceOrNone<PageParity>;

struct PagebreakElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> weak;
        foundations::Settable<PageBreakTarget> to;
        foundations::Settable<bool> boundary;  // no field name: the engine sets it
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::weak, "weak", []() -> bool { return false; }>(
                "If true, the page break is skipped if the current page is already empty."),
            foundations::settable<&Fields::to, "to", [] { return PageBreakTarget{}; }>(
                "If given, ensures that the next page will be an even or odd page, with an empty page in between if "
        "necessary."),
            foundations::internal<&Fields::boundary, "boundary">()};
    };
    static constexpr std::string_view debug_name = "PagebreakElem";
    static constexpr std::uint8_t weak_field = 0;
    static constexpr std::uint8_t to_field = 1;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct FlushElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "FlushElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The two breaks shared by every use, made once: a weak one that opens the pages of
// content styled with page properties, and a weak boundary one that ends them. Each call
// gives a new reference.
[[nodiscard]] foundations::Content shared_weak_pagebreak();
[[nodiscard]] foundations::Content shared_boundary_pagebreak();

// Whether a page break carries the boundary flag.
[[nodiscard]] bool pagebreak_is_boundary(const foundations::Content& pagebreak) noexcept;

[[nodiscard]] foundations::Content content_flush();

} // namespace tessary::layout
