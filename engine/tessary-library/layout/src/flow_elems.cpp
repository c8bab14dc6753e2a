// flow_elems.cpp - the tables of colbreak, pad, columns and repeat, and pad's shorthands.
#include "tessary/layout/flow_elems.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/layout/column_count.hpp"

#include "tessary/foundations/elements/element_helpers.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

// Defines the tables of four elements that shape the flow of content, and turns two kinds of
// arguments into fields. The column count is cast through a type of its own and stored as a plain
// integer. Pad's shorthands are rewritten into its four sides while they are still arguments, with
// the more specific one winning.
constexpr fnd::FieldTableOf<ColbreakElem::Fields> ColbreakElem::fields = fnd::field_table<ColbreakElem>();

constexpr fnd::FieldTableOf<PadElem::Fields> PadElem::fields = fnd::field_table<PadElem>();

constexpr fnd::FieldTableOf<ColumnsElem::Fields> ColumnsElem::fields = fnd::field_table<ColumnsElem>();

diag::SourceResult<std::optional<std::int64_t>> ColumnsElem::read_count(fnd::Arguments& args)
{
    // Searches for a positional count. A value that fails the cast is an error, while an absent
    // one gives nullopt and leaves the field unset.
    auto count = TESSARY_TRY(args.find<ColumnCount>());
    return count ? std::optional<std::int64_t>(count->value) : std::nullopt;
}

constexpr fnd::FieldTableOf<RepeatElem::Fields> RepeatElem::fields = fnd::field_table<RepeatElem>();

// A side's own argument wins over its axis shorthand, that over `rest`, that over the
// positional value (which is taken out even when `rest` is given).
diag::SourceResult<void> PadElem::expand_shorthands(fnd::Arguments& args)
{
    using Given = std::optional<fnd::Spanned<Rel>>;
    // The span is kept with each value, so that a side filled from a shorthand still refers to the
    // argument that was written.
    Given rest = TESSARY_TRY(args.named<fnd::Spanned<Rel>>("rest"));
    Given positional = TESSARY_TRY(args.find<fnd::Spanned<Rel>>());
    // The test is for presence and not for the amount: `rest: 0pt` still wins over a positional
    // 10pt.
    const Given all = rest ? rest : positional;
    Given x = TESSARY_TRY(args.named<fnd::Spanned<Rel>>("x"));
    Given y = TESSARY_TRY(args.named<fnd::Spanned<Rel>>("y"));
    // Each axis falls back as a whole; if neither it nor a general value was given, it stays empty
    // and its two sides are left alone.
    const Given horizontal = x ? x : all;
    const Given vertical = y ? y : all;
    // With `pad(10pt, x: 5pt, left: 2pt)`, horizontal is 5pt and vertical 10pt. Left keeps 2pt,
    // right becomes 5pt, and top and bottom become 10pt.
    for (auto [side, given] : {std::pair{"left", horizontal}, std::pair{"top", vertical},
                               std::pair{"right", horizontal}, std::pair{"bottom", vertical}})
        if (given)
            fnd::give_default_argument(args, side, fnd::Value(given->value), given->span);
    return {};
}

namespace {

constexpr fnd::ElementTable colbreak_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ColbreakElem>(
        "colbreak", "Column Break", "Forces a column break.");
    return t;
}

constexpr fnd::ElementTable pad_table()
{
    return fnd::declared_element_table<PadElem>("pad", "Padding", "Adds spacing around content.");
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

// The helper functions are constexpr and the tables constinit, so a table that cannot be computed
// at compile time fails the build and does not depend on start-up order.
constinit const fnd::ElementTable ColbreakElem::table = colbreak_table();
constinit const fnd::ElementTable PadElem::table = pad_table();
constinit const fnd::ElementTable ColumnsElem::table = columns_table();
constinit const fnd::ElementTable RepeatElem::table = repeat_table();

} // namespace tessary::layout
