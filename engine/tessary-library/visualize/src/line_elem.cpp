// line_elem.cpp - the line's table.
#include "tessary/visualize/line_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::visualize {

namespace fnd = tessary::foundations;

// Defines the static tables that describe the line element and builds line content directly from a
// length and a stroke, leaving its other fields as a default-constructed Fields holds them.
constexpr fnd::FieldTableOf<LineElem::Fields> LineElem::fields = fnd::field_table<LineElem>();

constinit const fnd::ElementTable LineElem::table =
    fnd::declared_element_table<LineElem>("line", "Line", "A line from one point to another.");

fnd::Content content_line(layout::Rel length, StrokeValue stroke)
{
    LineElem::Fields f;
    f.length = length;
    f.stroke = std::move(stroke);
    return fnd::content_new<LineElem>(std::move(f));
}

} // namespace tessary::visualize
