// shape_elems.hpp - rect, square, ellipse and circle: closed shapes with an optional body,
// sized by their fields or by the body, filled, stroked and padded.
//
// A square is given its size and a circle its radius as parameters that set the width and
// the height together; the records keep only the width and the height.
#pragma once

#include "tessary/foundations/content_or_none.hpp"
#include "tessary/foundations/corners_value.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/visualize/shape_fields.hpp"

namespace tessary::visualize {

// The fields of the rectangle and the square, in this order.
struct RectFields {
    foundations::Settable<foundations::Smart<layout::Rel>> width;
    foundations::Settable<layout::Sizing> height;
    foundations::Settable<std::optional<Paint>> fill;
    foundations::Settable<SidedStroke> stroke;
    foundations::Settable<foundations::CornerRadii> radius;
    foundations::Settable<layout::RelSides> inset;
    foundations::Settable<layout::RelSides> outset;
    foundations::Settable<foundations::ContentOrNone> body;
    static constexpr auto members = std::tuple{
        foundations::FieldMember{"width", &RectFields::width},   foundations::FieldMember{"height", &RectFields::height},
        foundations::FieldMember{"fill", &RectFields::fill},     foundations::FieldMember{"stroke", &RectFields::stroke},
        foundations::FieldMember{"radius", &RectFields::radius}, foundations::FieldMember{"inset", &RectFields::inset},
        foundations::FieldMember{"outset", &RectFields::outset}, foundations::FieldMember{"body", &RectFields::body}};
};

// The fields of the ellipse and the circle, in this order.
struct EllipseFields {
    foundations::Settable<foundations::Smart<layout::Rel>> width;
    foundations::Settable<layout::Sizing> height;
    foundations::Settable<std::optional<Paint>> fill;
    foundations::Settable<ShapeStroke> stroke;
    foundations::Settable<layout::RelSides> inset;
    foundations::Settable<layout::RelSides> outset;
    foundations::Settable<foundations::ContentOrNone> body;
    static constexpr auto members = std::tuple{
        foundations::FieldMember{"width", &EllipseFields::width},
        foundations::FieldMember{"height", &EllipseFields::height},
        foundations::FieldMember{"fill", &EllipseFields::fill},
        foundations::FieldMember{"stroke", &EllipseFields::stroke},
        foundations::FieldMember{"inset", &EllipseFields::inset},
        foundations::FieldMember{"outset", &EllipseFields::outset},
        foundations::FieldMember{"body", &EllipseFields::body}};
};

struct RectElem {
    using Fields = RectFields;
    static constexpr std::string_view debug_name = "RectElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// Entry 0 of its table is the parameter `size`, stored as the width and the height.
struct SquareElem {
    using Fields = RectFields;
    static constexpr std::string_view debug_name = "SquareElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct EllipseElem {
    using Fields = EllipseFields;
    static constexpr std::string_view debug_name = "EllipseElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// Entry 0 of its table is the parameter `radius`, stored as twice the width and height.
struct CircleElem {
    using Fields = EllipseFields;
    static constexpr std::string_view debug_name = "CircleElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

} // namespace tessary::visualize
