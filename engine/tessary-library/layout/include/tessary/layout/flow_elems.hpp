// flow_elems.hpp - the small elements that carry data for the flow and its layouters:
// colbreak (a column break), pad (space around a body, per side), columns (a body in
// equally wide columns) and repeat (a body repeated to fill the space).
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/rel.hpp"

namespace tessary::layout {

// Declares the records of four flow elements, which hold settings and content but no layout code.
// In each, Fields is the storage and members describes it to scripts: name, default, help text and
// whether an argument is positional or required. A column break carries a single flag, while the
// other three wrap a body that must be given. Padding and columns also hook into argument handling
// with a function of their own, because their arguments do not map one to one, or unchecked, onto
// the stored fields.
struct ColbreakElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> weak;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::weak, "weak", []() -> bool { return false; }>(
                "If true, the column break is skipped if the current column is already empty.")};
    };
    static constexpr std::string_view debug_name = "ColbreakElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Stores four separate sides and a body, and no shorthands: x, y and rest have an effect only
// through the sides that expand_shorthands gives them. With x at 10pt and top at 5pt, left and
// right become 10pt, top 5pt, and bottom keeps its zero default.
struct PadElem {
    // `rest` (or the positional value), `x` and `y` stand for the sides they cover.
    static diag::SourceResult<void> expand_shorthands(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<Rel> left;
        foundations::Settable<Rel> top;
        foundations::Settable<Rel> right;
        foundations::Settable<Rel> bottom;
        foundations::Content body;
        // Eight entries for five stored values: the three parameter entries have no member
        // pointer, just a type and a default, so that scripts can name them. A new shorthand needs
        // an entry here and handling in expand_shorthands.
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::left, "left", []() -> Rel { return Rel{}; }>("The padding at the left side."),
            foundations::settable<&Fields::top, "top", []() -> Rel { return Rel{}; }>("The padding at the top side."),
            foundations::settable<&Fields::right, "right", []() -> Rel { return Rel{}; }>(
                "The padding at the right side."),
            foundations::settable<&Fields::bottom, "bottom", []() -> Rel { return Rel{}; }>(
                "The padding at the bottom side."),
            foundations::parameter<Rel, "x", []() -> Rel { return Rel{}; }>(
                "A shorthand to set `left` and `right` to the same value."),
            foundations::parameter<Rel, "y", []() -> Rel { return Rel{}; }>(
                "A shorthand to set `top` and `bottom` to the same value."),
            foundations::parameter<Rel, "rest", []() -> Rel { return Rel{}; }>(
                "A shorthand to set all four sides to the same value."),
            foundations::field<&Fields::body, "body">(
                "The content to pad at the sides.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "PadElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Holds the column count, the gutter and the body to be split into columns.
struct ColumnsElem {
    // The count is a positive number; this reads it.
    static diag::SourceResult<std::optional<std::int64_t>> read_count(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // A plain integer, so the type does not enforce the bound; code that fills the field
        // without going through read_count must keep it.
        foundations::Settable<std::int64_t> count;  // at least one
        foundations::Settable<Rel> gutter;
        foundations::Content body;
        // The count entry passes read_count as its reader, which is where a bad number can fail.
        // Count and body are both positional, but only body is required, so a count left out falls
        // back to 2. The default gutter is a ratio with no length part: against a 500pt whole it
        // resolves to 0.04 × 500pt = 20pt.
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::count, "count", [] { return std::int64_t{2}; }, &read_count>(
                "The number of columns.", foundations::FieldFlag::Positional),
            foundations::settable<&Fields::gutter, "gutter", []() -> Rel { return Rel{Ratio{0.04}, Length{}}; }>(
                "The size of the gutter space between each column."),
            foundations::field<&Fields::body, "body">(
                "The content that should be layouted into the columns.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "ColumnsElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The body is plain Content, not Settable, so it has no unset state and must be supplied whenever
// a record is built.
struct RepeatElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        // A Length has an absolute and an em part but no ratio, so unlike the columns gutter the
        // gap cannot be a percentage of the space.
        foundations::Settable<Length> gap;
        foundations::Settable<bool> justify;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The content to repeat.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::gap, "gap", []() -> Length { return Length{}; }>(
                "The gap between each instance of the body."),
            foundations::settable<&Fields::justify, "justify", []() -> bool { return true; }>(
                "Whether to increase the gaps between instances to completely fill the available space.")};
    };
    static constexpr std::string_view debug_name = "RepeatElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

} // namespace tessary::layout
