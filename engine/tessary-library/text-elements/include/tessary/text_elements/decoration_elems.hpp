// decoration_elems.hpp - underline, overline, strike and highlight: lines along text and
// a rectangle behind it.
//
// Shown, each element resolves its fields (its own values, else the styles', else the
// defaults; strokes fold part by part over the styles' and become absolute) into one
// Decoration and styles its body with it through the text element's decorations
// property. Inline layout draws the lines and rectangles for every run of the body.
#pragma once

#include "tessary/foundations/corners_value.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/visualize/stroke_sides.hpp"
#include "tessary/text_elements/decoration.hpp"

namespace tessary::text {

// The stroke of each side of a highlight: unset, none, or a stroke, as a box's.
using layout::StrokeSides;

// The fields of underline and overline.
struct LineFields {
    foundations::Settable<foundations::Smart<visualize::StrokeValue>> stroke;
    foundations::Settable<foundations::Smart<layout::Length>> offset;
    foundations::Settable<layout::Length> extent;
    foundations::Settable<bool> evade;
    foundations::Settable<bool> background;
    foundations::Content body;
    static constexpr auto members = std::tuple{
        foundations::FieldMember{"stroke", &LineFields::stroke}, foundations::FieldMember{"offset", &LineFields::offset},
        foundations::FieldMember{"extent", &LineFields::extent}, foundations::FieldMember{"evade", &LineFields::evade},
        foundations::FieldMember{"background", &LineFields::background},
        foundations::FieldMember{"body", &LineFields::body}};
};

struct UnderlineElem {
    using Fields = LineFields;
    static constexpr std::string_view debug_name = "UnderlineElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct OverlineElem {
    using Fields = LineFields;
    static constexpr std::string_view debug_name = "OverlineElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct StrikeElem {
    struct Fields {
        foundations::Settable<foundations::Smart<visualize::StrokeValue>> stroke;
        foundations::Settable<foundations::Smart<layout::Length>> offset;
        foundations::Settable<layout::Length> extent;
        foundations::Settable<bool> background;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"stroke", &Fields::stroke}, foundations::FieldMember{"offset", &Fields::offset},
            foundations::FieldMember{"extent", &Fields::extent},
            foundations::FieldMember{"background", &Fields::background},
            foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "StrikeElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct HighlightElem {
    struct Fields {
        foundations::Settable<std::optional<visualize::Paint>> fill;
        foundations::Settable<StrokeSides> stroke;
        foundations::Settable<TopEdgeSetting> top_edge;
        foundations::Settable<BottomEdgeSetting> bottom_edge;
        foundations::Settable<layout::Length> extent;
        foundations::Settable<foundations::CornerRadii> radius;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"fill", &Fields::fill}, foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"top_edge", &Fields::top_edge},
            foundations::FieldMember{"bottom_edge", &Fields::bottom_edge},
            foundations::FieldMember{"extent", &Fields::extent}, foundations::FieldMember{"radius", &Fields::radius},
            foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "HighlightElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// The yellow of a highlight that sets no fill: RGB 255, 253, 17 at alpha 161.
[[nodiscard]] visualize::Color highlight_color() noexcept;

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
