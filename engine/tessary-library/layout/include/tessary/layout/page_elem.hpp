// page_elem.hpp - page: the set-up of the pages that the document's content fills.
//
// A page is never stored in content: its fields live only in style lists, which page
// layout reads each time it starts a run of pages. `set page(..)` gives them; called with
// a body, `page(..)[body]` puts that body on pages of its own.
#pragma once

#include "tessary/foundations/cast.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/layout/length.hpp"

namespace tessary::layout {

// A page's width or height: auto (the page grows to fit its content) or a length.
struct PageExtent {
    std::optional<Length> length;  // none: auto

    friend bool operator==(const PageExtent&, const PageExtent&) = default;
};

struct PageElem {
    struct Fields {
        static constexpr auto members = std::tuple<>{};
    };
    static constexpr std::string_view debug_name = "PageElem";
    // width and height hold PageExtent, flipped a bool, columns an integer.
    static constexpr std::uint8_t width_field = 1;
    static constexpr std::uint8_t height_field = 2;
    static constexpr std::uint8_t flipped_field = 3;
    static constexpr std::uint8_t columns_field = 4;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct FieldTraits<layout::PageExtent> {
    [[nodiscard]] static Value to_value(const layout::PageExtent& e)
    {
        return e.length ? Value(*e.length) : Value::auto_();
    }
    [[nodiscard]] static bool equal(const layout::PageExtent& a, const layout::PageExtent& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::PageExtent& e);
    static void debug(std::string& out, const layout::PageExtent& e);
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Length), CastSpec::of_kind(ValueKind::Auto));
    }
};

template <>
struct Cast<layout::PageExtent> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Auto) || v.is(ValueKind::Length); }
    [[nodiscard]] static diag::HintedResult<layout::PageExtent> cast(Value v)
    {
        return layout::PageExtent{v.is(ValueKind::Auto) ? std::nullopt : std::optional(v.as_length())};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::PageExtent>::describe(); }
};

} // namespace tessary::foundations
