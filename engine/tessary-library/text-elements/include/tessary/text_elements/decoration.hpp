// decoration.hpp - Decoration: a line or highlight that inline layout draws along text.
//
// Underline, overline, strike and highlight draw nothing themselves: shown, each resolves
// its fields into one record and styles its body with the text element's internal
// decorations property. The lists of nested decorations join, the outermost first, so
// every enclosing decoration applies to the text inside it.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/geometry/corners.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/sides.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/text_elements/text_props.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace tessary::text {

// An underline or overline: auto takes the text's paint and the font's thickness; an
// offset of none takes the font's position for the line.
struct LineDecoration {
    foundations::Smart<ResolvedStroke> stroke;
    std::optional<layout::AbsLength> offset;
    bool evade = true;        // gaps where the line would cross glyphs
    bool background = false;  // drawn behind the text
    friend bool operator==(const LineDecoration&, const LineDecoration&) = default;
};
struct Underline : LineDecoration {};
struct Overline : LineDecoration {};
struct Strikethrough {
    foundations::Smart<ResolvedStroke> stroke;
    std::optional<layout::AbsLength> offset;
    bool background = false;
    friend bool operator==(const Strikethrough&, const Strikethrough&) = default;
};

// A rectangle behind the text between two edges, filled and bordered.
struct Highlight {
    std::optional<visualize::Paint> fill;
    layout::Sides<std::optional<ResolvedStroke>> stroke;
    TopEdgeSetting top_edge;        // a length in it is resolved by layout
    BottomEdgeSetting bottom_edge;
    layout::Corners<layout::Rel> radius;  // length parts absolute (em 0)
    friend bool operator==(const Highlight&, const Highlight&) = default;
};

// The kinds in their order: underline, strikethrough, overline, highlight.
using DecorationLine = std::variant<Underline, Strikethrough, Overline, Highlight>;

struct Decoration {
    DecorationLine line;
    layout::AbsLength extent;  // added at both ends
    friend bool operator==(const Decoration&, const Decoration&) = default;
};

// The text element's decorations property: the decorations in force, outermost first.
struct Decorations {
    std::vector<Decoration> items;
    friend bool operator==(const Decorations&, const Decorations&) = default;
};

// "Decoration { line: Underline { stroke: Auto, .. }, extent: 0pt }".
void decoration_debug(std::string& out, const Decoration& decoration);
void decoration_hash(platform::memo::SipHasher& h, const Decoration& decoration);

// The decorations the chain puts on text; none outside every decoration.
[[nodiscard]] Decorations get_text_decorations(const foundations::StyleChain& styles);

} // namespace tessary::text

namespace tessary::foundations {

// Read back as an array of the debug forms (no script reads the property).
template <>
struct FieldTraits<text::Decorations> {
    [[nodiscard]] static Value to_value(const text::Decorations& v);
    static void hash(platform::memo::SipHasher& h, const text::Decorations& v);
    static void debug(std::string& out, const text::Decorations& v);
};

template <>
struct FieldFold<text::Decorations> {
    [[nodiscard]] static text::Decorations fold(text::Decorations inner, text::Decorations outer)
    {
        outer.items.insert(outer.items.end(), std::make_move_iterator(inner.items.begin()),
                           std::make_move_iterator(inner.items.end()));
        return outer;
    }
};

} // namespace tessary::foundations
