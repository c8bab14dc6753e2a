// decoration_elems.hpp - underline, overline, strike and highlight: lines along text and
// a rectangle behind it.
//
// Shown, each element resolves its fields (its own values, else the styles', else the
// defaults; strokes fold part by part over the styles' and become absolute) into one
// Decoration and styles its body with it through the text element's decorations
// property. Inline layout draws the lines and rectangles for every run of the body.
#pragma once

#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/visualize/stroke_sides.hpp"
#include "tessary/text_elements/decoration.hpp"

namespace tessary::text {

// The stroke of each side of a highlight: unset, none, or a stroke, as a box's.
using layout::StrokeSides;

// The yellow of a highlight that sets no fill: RGB 255, 253, 17 at alpha 161.
[[nodiscard]] visualize::Color highlight_color() noexcept;

// The fields that underline, overline and strike begin with: the line's stroke, offset
// and extent.
template <typename F>
[[nodiscard]] consteval auto decoration_line_head()
{
    return std::tuple{
        foundations::settable<&F::stroke, "stroke", [] { return foundations::Smart<visualize::StrokeValue>{}; }>(
            "How to draw the line; `auto` takes the text's paint and the font's thickness."),
        foundations::settable<&F::offset, "offset", [] { return foundations::Smart<layout::Length>{}; }>(
            "The position of the line relative to the baseline; `auto` reads it from the font."),
        foundations::settable<&F::extent, "extent", [] { return layout::Length{}; }>(
            "How far the line reaches beyond the text on each side.")};
}

// The fields of underline and overline, which differ in the docs of their body.
template <foundations::FieldName BodyDocs>
struct LineFields {
    [[no_unique_address]] foundations::ByName by_name{};
    using Fields = LineFields;
    foundations::Settable<foundations::Smart<visualize::StrokeValue>> stroke;
    foundations::Settable<foundations::Smart<layout::Length>> offset;
    foundations::Settable<layout::Length> extent;
    foundations::Settable<bool> evade;
    foundations::Settable<bool> background;
    foundations::Content body;
    static constexpr auto members = std::tuple_cat(
        decoration_line_head<Fields>(),
        std::tuple{
            foundations::settable<&Fields::evade, "evade", []() -> bool { return true; }>(
                "Whether the line skips the places where it would cross glyphs."),
            foundations::settable<&Fields::background, "background", []() -> bool { return false; }>(
                "Whether the line is drawn behind the text."),
            foundations::field<&Fields::body, "body">(BodyDocs.view(),
                                                      foundations::FieldFlag::Positional | foundations::FieldFlag::Required)});
};

struct UnderlineElem {
    using Fields = LineFields<"The content to underline.">;
    static constexpr std::string_view debug_name = "UnderlineElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct OverlineElem {
    using Fields = LineFields<"The content to add a line over.">;
    static constexpr std::string_view debug_name = "OverlineElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct StrikeElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<foundations::Smart<visualize::StrokeValue>> stroke;
        foundations::Settable<foundations::Smart<layout::Length>> offset;
        foundations::Settable<layout::Length> extent;
        foundations::Settable<bool> background;
        foundations::Content body;
        static constexpr auto members = std::tuple_cat(
            decoration_line_head<Fields>(),
            std::tuple{
                foundations::settable<&Fields::background, "background", []() -> bool { return false; }>(
                    "Whether the line is drawn behind the text."),
                foundations::field<&Fields::body, "body">(
                    "The content to strike through.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)});
    };
    static constexpr std::string_view debug_name = "StrikeElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct HighlightElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<std::optional<visualize::Paint>> fill;
        foundations::Settable<StrokeSides> stroke;
        foundations::Settable<TopEdgeSetting> top_edge;
        foundations::Settable<BottomEdgeSetting> bottom_edge;
        foundations::Settable<layout::Length> extent;
        foundations::Settable<foundations::CornerRadii> radius;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::fill, "fill",
                                  [] { return std::optional<visualize::Paint>(visualize::Paint(highlight_color())); }>(
                "The colour of the rectangle behind the text."),
            foundations::settable<&Fields::stroke, "stroke", [] { return StrokeSides{}; }>(
                "The border of the rectangle, for all sides or side by side."),
            foundations::settable<&Fields::top_edge, "top-edge", [] { return TopEdgeSetting{{TopMetric::Ascender, {}}}; }>(
                "The top end of the rectangle: a metric of the font or a length from the baseline."),
            foundations::settable<&Fields::bottom_edge, "bottom-edge",
                                  [] { return BottomEdgeSetting{{BottomMetric::Descender, {}}}; }>(
                "The bottom end of the rectangle: a metric of the font or a length from the baseline."),
            foundations::settable<&Fields::extent, "extent", [] { return layout::Length{}; }>(
                "How far the rectangle reaches beyond the text on each side."),
            foundations::settable<&Fields::radius, "radius", [] { return foundations::CornerRadii{}; }>(
                "How much the corners of the rectangle are rounded."),
            foundations::field<&Fields::body, "body">("The content to highlight.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "HighlightElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The decoration a shown underline, overline, strike or highlight puts on its body.
[[nodiscard]] Decoration decoration_of(const foundations::Content& element, const foundations::StyleChain& styles);
// The body of the element styled with its decoration.
[[nodiscard]] foundations::Content decoration_show(const foundations::Content& element,
                                                   const foundations::StyleChain& styles);

// --- the fields of these elements from a style chain ---

[[nodiscard]] foundations::Smart<layout::Length> get_underline_offset(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_overline_offset(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_strike_offset(const foundations::StyleChain& styles);
// The highlight colour when unset; none when a rule gave none.
[[nodiscard]] const std::optional<visualize::Paint>& get_highlight_fill(const foundations::StyleChain& styles);
} // namespace tessary::text
