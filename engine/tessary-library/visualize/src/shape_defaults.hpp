// shape_defaults.hpp - what the shape elements' tables and set entries share: the
// defaults of their fields, and the pushing of arguments that were given.
#pragma once

#include "tessary/foundations/content_or_none.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/foundations/styles.hpp"
#include "tessary/visualize/shape_fields.hpp"

#include "tessary/foundations/element_helpers.hpp"

namespace tessary::visualize::shape_defaults {

namespace fnd = tessary::foundations;

inline layout::RelPoint origin() { return {}; }
inline std::optional<Paint> no_fill() { return std::nullopt; }
inline FillRule non_zero() { return FillRule::NonZero; }
inline ShapeStroke auto_stroke() { return {}; }
inline SidedStroke auto_sides() { return {}; }
inline bool no() { return false; }
inline fnd::ContentOrNone no_body() { return {}; }

using layout::parameter_only;
using layout::push_given;

// The fill, fill rule and stroke of polygons, curves and paths, in the order they read them.
struct Outline {
    fnd::Settable<std::optional<Paint>> fill;
    fnd::Settable<FillRule> fill_rule;
    fnd::Settable<ShapeStroke> stroke;
};

[[nodiscard]] inline diag::SourceResult<Outline> read_outline(fnd::Arguments& args)
{
    Outline o;
    o.fill = TESSARY_TRY(args.named<std::optional<Paint>>("fill"));
    o.fill_rule = TESSARY_TRY(args.named<FillRule>("fill-rule"));
    o.stroke = TESSARY_TRY(args.named<ShapeStroke>("stroke"));
    return o;
}

template <typename E>
void push_outline(fnd::Styles& styles, Outline o)
{
    push_given<E, "fill">(styles, o.fill);
    push_given<E, "fill-rule">(styles, o.fill_rule);
    push_given<E, "stroke">(styles, o.stroke);
}

} // namespace tessary::visualize::shape_defaults
