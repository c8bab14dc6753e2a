// flow_elems.cpp - the tables, constructors and set entries of colbreak, pad, columns and
// repeat.
#include "tessary/layout/flow_elems.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_fields.hpp"
#include "tessary/layout/column_count.hpp"

#include "tessary/foundations/element_helpers.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

Rel zero_default() { return Rel{}; }




constexpr std::uint64_t positional_required = fnd::FieldFlag::Positional | fnd::FieldFlag::Required;

fnd::CastSpec rel_info() { return fnd::Cast<Rel>::describe(); }
std::optional<fnd::Value> zero_value() { return fnd::Value(Rel{}); }

} // namespace

constexpr fnd::FieldTableOf<ColbreakElem::Fields> ColbreakElem::fields = fnd::field_table<ColbreakElem>();

constexpr fnd::FieldTableEntry PadElem::fields[] = {
    fnd::settable_field<PadElem, &Fields::left, "left", &zero_default>("The padding at the left side."),
    fnd::settable_field<PadElem, &Fields::top, "top", &zero_default>("The padding at the top side."),
    fnd::settable_field<PadElem, &Fields::right, "right", &zero_default>("The padding at the right side."),
    fnd::settable_field<PadElem, &Fields::bottom, "bottom", &zero_default>("The padding at the bottom side."),
    parameter_only("x", "A shorthand to set `left` and `right` to the same value.", &rel_info, &zero_value),
    parameter_only("y", "A shorthand to set `top` and `bottom` to the same value.", &rel_info, &zero_value),
    parameter_only("rest", "A shorthand to set all four sides to the same value.", &rel_info, &zero_value),
    fnd::stored_field<PadElem, &Fields::body>("body", "The content to pad at the sides.", positional_required),
};

constexpr fnd::FieldTableOf<ColumnsElem::Fields> ColumnsElem::fields = fnd::field_table<ColumnsElem>();

diag::SourceResult<std::optional<std::int64_t>> ColumnsElem::read_count(fnd::Arguments& args)
{
    auto count = TESSARY_TRY(args.find<ColumnCount>());
    return count ? std::optional<std::int64_t>(count->value) : std::nullopt;
}

constexpr fnd::FieldTableOf<RepeatElem::Fields> RepeatElem::fields = fnd::field_table<RepeatElem>();

namespace {

// --- colbreak ---

// --- pad ---

struct PadSides {
    std::optional<Rel> left, top, right, bottom;
};

// A side's own argument wins over its axis shorthand, that over `rest`, that over the
// positional value (which is taken out even when `rest` is given).
diag::SourceResult<PadSides> pad_sides(fnd::Arguments& args)
{
    auto rest = TESSARY_TRY(args.named<Rel>("rest"));
    auto positional = TESSARY_TRY(args.find<Rel>());
    const std::optional<Rel> all = rest ? rest : positional;
    auto x = TESSARY_TRY(args.named<Rel>("x"));
    auto y = TESSARY_TRY(args.named<Rel>("y"));
    const std::optional<Rel> horizontal = x ? x : all;
    const std::optional<Rel> vertical = y ? y : all;
    PadSides sides;
    auto side = [&](std::string_view name, const std::optional<Rel>& fallback) -> diag::SourceResult<std::optional<Rel>> {
        auto own = TESSARY_TRY(args.named<Rel>(name));
        return own ? own : fallback;
    };
    sides.left = TESSARY_TRY(side("left", horizontal));
    sides.top = TESSARY_TRY(side("top", vertical));
    sides.right = TESSARY_TRY(side("right", horizontal));
    sides.bottom = TESSARY_TRY(side("bottom", vertical));
    return sides;
}

diag::SourceResult<fnd::Content> pad_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    PadSides sides = TESSARY_TRY(pad_sides(args));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<PadElem>({sides.left, sides.top, sides.right, sides.bottom, std::move(body)});
}

diag::SourceResult<fnd::Styles> pad_set(fnd::EngineContext&, fnd::Arguments& args)
{
    PadSides sides = TESSARY_TRY(pad_sides(args));
    fnd::Styles styles;
    push_given<PadElem, "left">(styles, sides.left);
    push_given<PadElem, "top">(styles, sides.top);
    push_given<PadElem, "right">(styles, sides.right);
    push_given<PadElem, "bottom">(styles, sides.bottom);
    return styles;
}

std::optional<std::uint8_t> pad_field_id(std::string_view name)
{
    if (name == "x" || name == "y" || name == "rest")
        return std::nullopt;
    return fnd::element_entries::field_id<PadElem>(name);
}

// --- columns ---


// --- repeat ---

constexpr fnd::ElementTable colbreak_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ColbreakElem>(
        "colbreak", "Column Break", "Forces a column break.");
    return t;
}

constexpr fnd::ElementTable pad_table()
{
    fnd::ElementTable t = fnd::element_table<PadElem>("pad", "Padding", "Adds spacing around content.", PadElem::fields);
    t.element_field_id = &pad_field_id;
    t.element_construct = &pad_construct;
    t.element_set = &pad_set;
    return t;
}

constexpr fnd::ElementTable columns_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ColumnsElem>(
        "columns", "Columns", "Separates a region into multiple equally sized columns.");
    return t;
}

constexpr fnd::ElementTable repeat_table()
{
    fnd::ElementTable t = fnd::declared_element_table<RepeatElem>(
        "repeat", "Repeat", "Repeats content to the available space.");
    // Realization gives every repeat a location, though it is not locatable.
    t.element_capability = &markers<fnd::Taggable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable ColbreakElem::table = colbreak_table();
constinit const fnd::ElementTable PadElem::table = pad_table();
constinit const fnd::ElementTable ColumnsElem::table = columns_table();
constinit const fnd::ElementTable RepeatElem::table = repeat_table();

} // namespace tessary::layout
