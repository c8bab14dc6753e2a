// curve_elem.hpp - curve: a vector shape drawn by pen commands, each an element of its
// own in the curve's scope (move, line, quad, cubic, close).
//
// A move starts a new component at its point; a line, quadratic or cubic segment draws
// from the pen to its end point; a close draws back to the component's start. With
// `relative` set, a command's points count from the point where the previous one ended.
#pragma once

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/visualize/shape_fields.hpp"

#include <cstdint>
#include <vector>

namespace tessary::visualize {

// How `curve.close` closes: smoothly, through the control point opposite the start point,
// or with a straight line.
enum class CloseMode : std::uint8_t { Smooth, Straight };

// One pen command of a curve: the content of one of the five command elements, with the
// kind that tells which.
struct CurveComponent {
    enum class Kind : std::uint8_t { Move, Line, Quad, Cubic, Close };

    Kind kind = Kind::Move;
    foundations::Content content;
};

inline constexpr const char* curve_component_message = "expecting a curve element";

struct CurveElem {
    struct Fields {
        foundations::Settable<std::optional<Paint>> fill;
        foundations::Settable<FillRule> fill_rule;
        foundations::Settable<ShapeStroke> stroke;
        std::vector<CurveComponent> components;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"fill", &Fields::fill}, foundations::FieldMember{"fill_rule", &Fields::fill_rule},
            foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"components", &Fields::components}};
    };
    static constexpr std::string_view debug_name = "CurveElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct CurveMove {
    struct Fields {
        layout::RelPoint start;
        foundations::Settable<bool> relative;
        static constexpr auto members = std::tuple{foundations::FieldMember{"start", &Fields::start},
                                                   foundations::FieldMember{"relative", &Fields::relative}};
    };
    static constexpr std::string_view debug_name = "CurveMove";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct CurveLine {
    struct Fields {
        layout::RelPoint end;
        foundations::Settable<bool> relative;
        static constexpr auto members = std::tuple{foundations::FieldMember{"end", &Fields::end},
                                                   foundations::FieldMember{"relative", &Fields::relative}};
    };
    static constexpr std::string_view debug_name = "CurveLine";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// `control`: auto mirrors the previous quadratic segment's control point; none puts it
// at the end point (a straight segment).
struct CurveQuad {
    struct Fields {
        foundations::Smart<std::optional<layout::RelPoint>> control;
        layout::RelPoint end;
        foundations::Settable<bool> relative;
        static constexpr auto members = std::tuple{foundations::FieldMember{"control", &Fields::control},
                                                   foundations::FieldMember{"end", &Fields::end},
                                                   foundations::FieldMember{"relative", &Fields::relative}};
    };
    static constexpr std::string_view debug_name = "CurveQuad";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// `control_start`: none for no first control point, auto to mirror the previous cubic
// segment's last one; `control_end`: none for no end control point.
struct CurveCubic {
    struct Fields {
        std::optional<foundations::Smart<layout::RelPoint>> control_start;
        std::optional<layout::RelPoint> control_end;
        layout::RelPoint end;
        foundations::Settable<bool> relative;
        static constexpr auto members = std::tuple{foundations::FieldMember{"control_start", &Fields::control_start},
                                                   foundations::FieldMember{"control_end", &Fields::control_end},
                                                   foundations::FieldMember{"end", &Fields::end},
                                                   foundations::FieldMember{"relative", &Fields::relative}};
    };
    static constexpr std::string_view debug_name = "CurveCubic";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct CurveClose {
    struct Fields {
        foundations::Settable<CloseMode> mode;
        static constexpr auto members = std::tuple{foundations::FieldMember{"mode", &Fields::mode}};
    };
    static constexpr std::string_view debug_name = "CurveClose";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// The component that `content` is: its kind by the identity of its element; none for
// content of any other element.
[[nodiscard]] std::optional<CurveComponent> curve_component_from_content(foundations::Content content);

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct ChoiceTable<visualize::CloseMode> {
    static constexpr std::array<Choice<visualize::CloseMode>, 2> choices{{
        {"smooth", "Closes the curve with a smooth segment that takes into account the\ncontrol point opposite the "
                   "start point.",
         visualize::CloseMode::Smooth},
        {"straight", "Closes the curve with a straight line.", visualize::CloseMode::Straight},
    }};
};

template <>
struct FieldTraits<visualize::CloseMode> {
    [[nodiscard]] static Value to_value(visualize::CloseMode m) { return Value(Str(choice_name(m))); }
    [[nodiscard]] static bool equal(visualize::CloseMode a, visualize::CloseMode b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, visualize::CloseMode m) { h.write_u8(static_cast<std::uint8_t>(m)); }
    static void debug(std::string& out, visualize::CloseMode m)
    {
        out += m == visualize::CloseMode::Smooth ? "Smooth" : "Straight";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::CloseMode>::describe(); }
};

// Any value that casts to content; content of another element fails.
template <>
struct Cast<visualize::CurveComponent> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<visualize::CurveComponent> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

template <>
struct FieldTraits<visualize::CurveComponent> {
    [[nodiscard]] static Value to_value(const visualize::CurveComponent& c) { return Value(c.content); }
    [[nodiscard]] static bool equal(const visualize::CurveComponent& a, const visualize::CurveComponent& b)
    {
        return a.kind == b.kind && content_equal(a.content, b.content);
    }
    static void hash(platform::memo::SipHasher& h, const visualize::CurveComponent& c)
    {
        h.write_u8(static_cast<std::uint8_t>(c.kind));
        content_hash(h, c.content);
    }
    static void debug(std::string& out, const visualize::CurveComponent& c) { out += element_debug_text(c.content); }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::CurveComponent>::describe(); }
};

template <>
struct FieldTraits<std::vector<visualize::CurveComponent>> : ListFieldTraits<visualize::CurveComponent> {};

} // namespace tessary::foundations
