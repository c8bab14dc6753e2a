// page_elem.hpp - page: the set-up of the pages that the document's content fills.
//
// A page is never stored in content: its fields live only in style lists, which page
// layout reads each time it starts a run of pages. `set page(..)` gives them; called with
// a body, `page(..)[body]` puts that body on pages of its own.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/layout/margin.hpp"
#include "tessary/layout/paper.hpp"
#include "tessary/visualize/paint_field.hpp"
#include "tessary/introspection/numbering_setting.hpp"

namespace tessary::layout {

// A page's width or height: auto (the page grows to fit its content) or a length.
struct PageExtent {
    std::optional<Length> length;  // none: auto

    friend bool operator==(const PageExtent&, const PageExtent&) = default;
};

// Where the page number goes: any horizontal part, and a vertical part only at the top
// (in the header) or the bottom (in the footer).
struct PageNumberAlign {
    Alignment alignment;

    friend bool operator==(const PageNumberAlign&, const PageNumberAlign&) = default;
};

// Header, footer and supplement: auto, none, or content.
using SmartContent = foundations::Smart<foundations::ContentOrNone>;
// The page's fill: auto (none in PDF output), none (transparent), or a paint.
using PageFill = foundations::Smart<std::optional<visualize::Paint>>;

// A length of `mm` millimetres (360 raw units each).
[[nodiscard]] constexpr Length page_length_mm(double mm) noexcept
{
    return Length{AbsLength::raw(mm * 360.0), Em()};
}

struct PageElem {
    // `paper`, by name or as the first positional paper name, stands for `width` and
    // `height`; those given by name win over the paper's.
    static diag::SourceResult<void> expand_shorthands(foundations::Arguments& args);
    // The column count is a positive number at most max_columns; this reads it.
    static diag::SourceResult<std::optional<std::int64_t>> read_columns(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple{
            foundations::parameter<Paper, "paper", [] { return foundations::Value(foundations::Str("a4")); }>(
                "A standard paper size to set width and height."),
            foundations::style_only<PageExtent, "width", [] { return PageExtent{page_length_mm(210.0)}; }>(
                "The width of the page."),
            foundations::style_only<PageExtent, "height", [] { return PageExtent{page_length_mm(297.0)}; }>(
                "The height of the page."),
            foundations::style_only<bool, "flipped", []() -> bool { return false; }>(
                "Whether the page is flipped into landscape orientation."),
            foundations::style_only<Margin, "margin", &margin_default>("The page's margins."),
            foundations::style_only<foundations::Smart<PageBinding>, "binding",
                                    [] { return foundations::Smart<PageBinding>{}; }>(
                "On which side the pages will be bound: `inside` and `outside` margins fall according to it."),
            foundations::style_only<std::int64_t, "columns", [] { return std::int64_t{1}; }, &read_columns>(
                "How many columns the page has."),
            foundations::style_only<PageFill, "fill", [] { return PageFill{}; }>("The page's background fill."),
            foundations::style_only<model::NumberingSetting, "numbering", [] { return model::NumberingSetting{}; }>(
                "How to number the pages."),
            foundations::style_only<SmartContent, "supplement", [] { return SmartContent{}; }>(
                "The supplement for page references."),
            foundations::style_only<PageNumberAlign, "number-align",
                                    [] { return PageNumberAlign{Alignment::both(HAlignment::Center, VAlignment::Bottom)}; }>(
                "The alignment of the page numbering."),
            foundations::style_only<SmartContent, "header", [] { return SmartContent{}; }>(
                "The page's header: fills the top margin."),
            foundations::style_only<Rel, "header-ascent", [] { return Rel{Ratio{0.3}, Length{}}; }>(
                "How far the header is raised into the top margin."),
            foundations::style_only<SmartContent, "footer", [] { return SmartContent{}; }>(
                "The page's footer: fills the bottom margin."),
            foundations::style_only<Rel, "footer-descent", [] { return Rel{Ratio{0.3}, Length{}}; }>(
                "How far the footer is lowered into the bottom margin."),
            foundations::style_only<foundations::ContentOrNone, "background", [] { return foundations::ContentOrNone{}; }>(
                "Content in the page's background."),
            foundations::style_only<foundations::ContentOrNone, "foreground", [] { return foundations::ContentOrNone{}; }>(
                "Content in the page's foreground."),
            foundations::parameter<foundations::Content, "body",
                                   [] { return foundations::Value(foundations::content_empty()); }>(
                "The contents of the page(s).", foundations::FieldFlag::Positional)};
    };
    static constexpr std::string_view debug_name = "PageElem";
    static constexpr std::uint8_t width_field = 1;
    static constexpr std::uint8_t height_field = 2;
    static constexpr std::uint8_t flipped_field = 3;
    static constexpr std::uint8_t margin_field = 4;
    static constexpr std::uint8_t columns_field = 6;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The size left for the page's content once the margins are taken off: never negative,
// also when the margins exceed the page.
[[nodiscard]] AbsLength page_content_extent(AbsLength page, AbsLength margin_a, AbsLength margin_b) noexcept;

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

namespace tessary::foundations {

template <>
struct FieldTraits<layout::PageNumberAlign> {
    [[nodiscard]] static Value to_value(layout::PageNumberAlign a) { return alignment_value(a.alignment); }
    [[nodiscard]] static bool equal(layout::PageNumberAlign a, layout::PageNumberAlign b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::PageNumberAlign a)
    {
        DynTraits<layout::Alignment>::hash(a.alignment, h);
    }
    static void debug(std::string& out, layout::PageNumberAlign a) { DynTraits<layout::Alignment>::debug(a.alignment, out); }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Alignment>::describe(); }
};

// A vertical part of `horizon` fails: "expected `top` or `bottom`, found horizon".
template <>
struct Cast<layout::PageNumberAlign> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<layout::Alignment>::is(v); }
    [[nodiscard]] static diag::HintedResult<layout::PageNumberAlign> cast(Value v)
    {
        const layout::Alignment alignment = *value_alignment(v);
        if (alignment.y() == layout::VAlignment::Horizon)
            return std::unexpected(diag::HintedString("expected `top` or `bottom`, found horizon"));
        return layout::PageNumberAlign{alignment};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::PageNumberAlign>::describe(); }
};

} // namespace tessary::foundations
