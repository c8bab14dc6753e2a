// test_support.hpp - what the shape, stack and transform tests share: an engine with the
// realization and flow routines, sized blocks as bodies, and length shorthands.
#pragma once

#include "tessary/layout/flow/testing/test_engine.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/realize/realize.hpp"

#include <gtest/gtest.h>

namespace shapes_test {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

inline AbsLength pt(double v) { return AbsLength::pt(v); }
inline Rel rel_pt(double v) { return Rel{Ratio{}, Length::from_pt(v)}; }
inline Rel rel_ratio(double v) { return Rel{Ratio{v}, Length{}}; }

using Engine = tessary::layout::flow::testing::TestEngine;

// An empty block of a fixed size: a body whose frame size is known.
inline fnd::Content sized_block(double width, double height, bool breakable = true)
{
    fnd::Content block = content_block(BlockBody{fnd::content_empty()});
    auto& fields = fnd::content_fields_mut<BlockElem>(block);
    fields.body = std::optional<BlockBody>();
    fields.width = fnd::Smart<Rel>(rel_pt(width));
    fields.height = Sizing{rel_pt(height)};
    fields.breakable = breakable;
    return block;
}

inline Region region(double width, double height, bool expand_x = false, bool expand_y = false)
{
    return Region{Size{pt(width), pt(height)}, fnd::Axes<bool>{expand_x, expand_y}};
}

// A fresh location splitter for one layout call.
struct Locator {
    introspection::LocationSplitter splitter{introspection::LocationSource{}};
};

inline void expect_pt(AbsLength got, double points, const std::string& what)
{
    EXPECT_NEAR(got.to_pt(), points, 1e-6) << what;
}

} // namespace shapes_test

#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/utils/internal_fault.hpp"

namespace shapes_test {

// A set rule of the named field of `element` holding `value`.
template <typename T>
void set(fnd::Styles& styles, const fnd::ElementTable& element, std::string_view name, T value)
{
    const auto field = element.element_field_id(name);
    if (!field)
        throw utils::InternalFault(std::string("test: no field ") + std::string(name));
    styles.push(fnd::StyleProperty::make(element, *field, std::move(value)));
}

} // namespace shapes_test
