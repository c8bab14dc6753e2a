// grid_member_ops.hpp - what the grid's and the table's elements share: the defaults of
// their fields, and their constructors and set entries, written once for both families.
#pragma once

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/layout/grid_elems.hpp"

namespace tessary::layout::grid_ops {

namespace fnd = tessary::foundations;

// Adds the property of E's field `Name` when the argument was given.
template <typename E, fnd::FieldName Name, typename T>
void push_if_given(fnd::Styles& styles, const fnd::Settable<T>& given)
{
    if (given)
        fnd::set_field<E, Name>(styles, *given);
}

template <typename T>
T unset() { return T{}; }
inline fnd::Smart<GridIndex> automatic_index() { return {}; }
inline GridIndex index_zero() { return {}; }
inline GridCount count_one() { return {}; }
inline std::optional<GridCount> no_end() { return std::nullopt; }
inline bool yes() { return true; }
inline HeaderLevel level_one() { return {}; }
inline SideStroke automatic_stroke() { return SideStroke(visualize::StrokeValue{}); }
inline HLinePosition top_position() { return HLinePosition::Top; }
inline VLinePosition start_position() { return VLinePosition::Start; }
inline TrackSizings no_tracks() { return {}; }
inline CellInset no_inset() { return CellInset(RelSides{}); }
inline CellAlign auto_align() { return CellAlign(fnd::Smart<Alignment>()); }
inline CellFill no_fill() { return CellFill(std::optional<visualize::Paint>()); }
inline CellStroke no_stroke() { return CellStroke(StrokeSides{}); }


struct CellArgs {
    fnd::Settable<fnd::Smart<GridIndex>> x, y;
    fnd::Settable<GridCount> colspan, rowspan;
    fnd::Settable<fnd::Smart<RelSides>> inset;
    fnd::Settable<fnd::Smart<Alignment>> align;
    fnd::Settable<fnd::Smart<std::optional<visualize::Paint>>> fill;
    fnd::Settable<StrokeSides> stroke;
    fnd::Settable<fnd::Smart<bool>> breakable;
};

inline diag::SourceResult<CellArgs> read_cell(fnd::Arguments& args)
{
    CellArgs a;
    a.x = TESSARY_TRY(args.named<fnd::Smart<GridIndex>>("x"));
    a.y = TESSARY_TRY(args.named<fnd::Smart<GridIndex>>("y"));
    a.colspan = TESSARY_TRY(args.named<GridCount>("colspan"));
    a.rowspan = TESSARY_TRY(args.named<GridCount>("rowspan"));
    a.inset = TESSARY_TRY(args.named<fnd::Smart<RelSides>>("inset"));
    a.align = TESSARY_TRY(args.named<fnd::Smart<Alignment>>("align"));
    a.fill = TESSARY_TRY(args.named<fnd::Smart<std::optional<visualize::Paint>>>("fill"));
    a.stroke = TESSARY_TRY(args.named<StrokeSides>("stroke"));
    a.breakable = TESSARY_TRY(args.named<fnd::Smart<bool>>("breakable"));
    return a;
}

// A table cell also has a role (`kind`); a grid cell has none.
template <typename E>
concept HasCellRole = requires { E::kind_field; };

template <typename E>
diag::SourceResult<fnd::Content> construct_cell(fnd::EngineContext&, fnd::Arguments& args)
{
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    CellArgs a = TESSARY_TRY(read_cell(args));
    typename E::Fields f{std::move(body)};
    f.x = a.x;
    f.y = a.y;
    f.colspan = a.colspan;
    f.rowspan = a.rowspan;
    f.inset = a.inset;
    f.align = a.align;
    f.fill = std::move(a.fill);
    f.stroke = std::move(a.stroke);
    f.breakable = a.breakable;
    return fnd::content_new<E>(std::move(f));
}

// Every set rule on cells also gives the internal fields their starting values (a table
// cell's role auto, and not a repetition), even a rule without arguments; markup has no
// other way to write them.
template <typename E>
diag::SourceResult<fnd::Styles> set_cell(fnd::EngineContext&, fnd::Arguments& args)
{
    CellArgs a = TESSARY_TRY(read_cell(args));
    fnd::Styles styles;
    push_if_given<E, "x">(styles, a.x);
    push_if_given<E, "y">(styles, a.y);
    push_if_given<E, "colspan">(styles, a.colspan);
    push_if_given<E, "rowspan">(styles, a.rowspan);
    push_if_given<E, "inset">(styles, a.inset);
    push_if_given<E, "align">(styles, a.align);
    push_if_given<E, "fill">(styles, std::move(a.fill));
    push_if_given<E, "stroke">(styles, std::move(a.stroke));
    push_if_given<E, "breakable">(styles, a.breakable);
    if constexpr (HasCellRole<E>)
        styles.push(fnd::StyleProperty::make(E::table, E::kind_field, fnd::Smart<CellRole>()));
    styles.push(fnd::StyleProperty::make(E::table, E::is_repeated_field, false));
    return styles;
}


// How many failing children a call reports: a grid and its header and footer stop at the
// first, a table and its header and footer report every one.
enum class ChildFailures : std::uint8_t { First, Every };

// Every positional argument cast as a child, in order.
template <typename Child, ChildFailures Report>
diag::SourceResult<std::vector<Child>> read_children(fnd::Arguments& args)
{
    auto children = args.template all<Child>();
    if (children || Report == ChildFailures::Every)
        return children;
    // Each child's cast is a pure test, so keeping only the first failure is exactly what
    // stopping at it would report.
    diag::Diagnostics errors = std::move(children).error();
    errors.truncate(1);
    return std::unexpected(std::move(errors));
}

template <typename E, typename Item, ChildFailures Report>
diag::SourceResult<fnd::Content> construct_header(fnd::EngineContext&, fnd::Arguments& args)
{
    auto repeat = TESSARY_TRY(args.named<bool>("repeat"));
    auto level = TESSARY_TRY(args.named<HeaderLevel>("level"));
    auto children = TESSARY_TRY((read_children<Item, Report>(args)));
    return fnd::content_new<E>({repeat, level, std::move(children)});
}

template <typename E>
diag::SourceResult<fnd::Styles> set_header(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<E, bool, "repeat">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<E, HeaderLevel, "level">(args, styles)));
    return styles;
}

template <typename E, typename Item, ChildFailures Report>
diag::SourceResult<fnd::Content> construct_footer(fnd::EngineContext&, fnd::Arguments& args)
{
    auto repeat = TESSARY_TRY(args.named<bool>("repeat"));
    auto children = TESSARY_TRY((read_children<Item, Report>(args)));
    return fnd::content_new<E>({repeat, std::move(children)});
}

template <typename E>
diag::SourceResult<fnd::Styles> set_footer(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<E, bool, "repeat">(args, styles)));
    return styles;
}


template <typename E, fnd::FieldName Index, typename Position>
diag::SourceResult<typename E::Fields> read_line(fnd::Arguments& args)
{
    typename E::Fields f;
    f.*(fnd::field_entries::member_of<E, Index>()) = TESSARY_TRY(args.named<fnd::Smart<GridIndex>>(Index.view()));
    f.start = TESSARY_TRY(args.named<GridIndex>("start"));
    f.end = TESSARY_TRY(args.named<std::optional<GridCount>>("end"));
    f.stroke = TESSARY_TRY(args.named<SideStroke>("stroke"));
    f.position = TESSARY_TRY(args.named<Position>("position"));
    return f;
}

template <typename E, fnd::FieldName Index, typename Position>
diag::SourceResult<fnd::Content> construct_line(fnd::EngineContext&, fnd::Arguments& args)
{
    return fnd::content_new<E>(TESSARY_TRY((read_line<E, Index, Position>(args))));
}

template <typename E, fnd::FieldName Index, typename Position>
diag::SourceResult<fnd::Styles> set_line(fnd::EngineContext&, fnd::Arguments& args)
{
    auto f = TESSARY_TRY((read_line<E, Index, Position>(args)));
    fnd::Styles styles;
    push_if_given<E, Index>(styles, f.*(fnd::field_entries::member_of<E, Index>()));
    push_if_given<E, "start">(styles, f.start);
    push_if_given<E, "end">(styles, f.end);
    push_if_given<E, "stroke">(styles, std::move(f.stroke));
    push_if_given<E, "position">(styles, f.position);
    return styles;
}


struct GridArgs {
    fnd::Settable<TrackSizings> columns, rows, column_gutter, row_gutter;
    fnd::Settable<CellInset> inset;
    fnd::Settable<CellAlign> align;
    fnd::Settable<CellFill> fill;
    fnd::Settable<CellStroke> stroke;
};

inline diag::SourceResult<GridArgs> read_grid(fnd::Arguments& args)
{
    GridArgs a;
    a.columns = TESSARY_TRY(args.named<TrackSizings>("columns"));
    a.rows = TESSARY_TRY(args.named<TrackSizings>("rows"));
    auto gutter = TESSARY_TRY(args.named<TrackSizings>("gutter"));
    a.column_gutter = TESSARY_TRY(args.named<TrackSizings>("column-gutter"));
    a.row_gutter = TESSARY_TRY(args.named<TrackSizings>("row-gutter"));
    if (!a.column_gutter)
        a.column_gutter = gutter;
    if (!a.row_gutter)
        a.row_gutter = gutter;
    a.inset = TESSARY_TRY(args.named<CellInset>("inset"));
    a.align = TESSARY_TRY(args.named<CellAlign>("align"));
    a.fill = TESSARY_TRY(args.named<CellFill>("fill"));
    a.stroke = TESSARY_TRY(args.named<CellStroke>("stroke"));
    return a;
}

template <typename E, typename Child, ChildFailures Report>
diag::SourceResult<fnd::Content> construct_grid(fnd::EngineContext&, fnd::Arguments& args)
{
    GridArgs a = TESSARY_TRY(read_grid(args));
    auto children = TESSARY_TRY((read_children<Child, Report>(args)));
    typename E::Fields f;
    f.columns = std::move(a.columns);
    f.rows = std::move(a.rows);
    f.column_gutter = std::move(a.column_gutter);
    f.row_gutter = std::move(a.row_gutter);
    f.inset = std::move(a.inset);
    f.align = std::move(a.align);
    f.fill = std::move(a.fill);
    f.stroke = std::move(a.stroke);
    f.children = std::move(children);
    return fnd::content_new<E>(std::move(f));
}

template <typename E>
diag::SourceResult<fnd::Styles> set_grid(fnd::EngineContext&, fnd::Arguments& args)
{
    GridArgs a = TESSARY_TRY(read_grid(args));
    fnd::Styles styles;
    push_if_given<E, "columns">(styles, std::move(a.columns));
    push_if_given<E, "rows">(styles, std::move(a.rows));
    push_if_given<E, "column-gutter">(styles, std::move(a.column_gutter));
    push_if_given<E, "row-gutter">(styles, std::move(a.row_gutter));
    push_if_given<E, "inset">(styles, std::move(a.inset));
    push_if_given<E, "align">(styles, std::move(a.align));
    push_if_given<E, "fill">(styles, std::move(a.fill));
    push_if_given<E, "stroke">(styles, std::move(a.stroke));
    return styles;
}

template <typename E, auto Resolve>
diag::SourceResult<void> complete_grid(fnd::Content& element, fnd::EngineContext& engine, const fnd::StyleChain& styles)
{
    CellGrid resolved = TESSARY_TRY(Resolve(element, engine, styles));
    fnd::content_fields_mut<E>(element).grid = std::make_shared<const CellGrid>(std::move(resolved));
    return {};
}


} // namespace tessary::layout::grid_ops
