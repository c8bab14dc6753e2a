// grid_member_ops.hpp - what the grid's and the table's elements share beyond their field
// declarations: the reading of children, the cells' set rule, the completion of a grid
// and the making of each member's element table, written once for both families.
#pragma once

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/internal_member.hpp"
#include "tessary/layout/grid_elems.hpp"

namespace tessary::layout {

template <typename Child, ChildFailures Report>
diag::SourceResult<std::vector<Child>> read_children(foundations::Arguments& args)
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

} // namespace tessary::layout

namespace tessary::layout::grid_ops {

namespace fnd = tessary::foundations;

// Every set rule on cells also gives the internal fields their starting values (a table
// cell's role auto, and not a repetition), even a rule without arguments; markup has no
// other way to write them.
template <typename E>
diag::SourceResult<fnd::Styles> set_cell(fnd::EngineContext& engine, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY(fnd::read_field_styles<E>(engine, args, styles));
    if constexpr (HasCellRole<E>)
        fnd::set_internal<E, "kind">(styles, fnd::Smart<CellRole>());
    fnd::set_internal<E, "is_repeated">(styles, false);
    return styles;
}

template <typename E, auto Resolve>
diag::SourceResult<void> complete_grid(fnd::Content& element, fnd::EngineContext& engine, const fnd::StyleChain& styles)
{
    CellGrid resolved = TESSARY_TRY(Resolve(element, engine, styles));
    fnd::content_fields_mut<E>(element).grid = std::make_shared<const CellGrid>(std::move(resolved));
    return {};
}

// The table of a family's cell, whose set rule also gives its internal members; the
// tables of its other members are all generated.
template <typename Cell>
[[nodiscard]] constexpr fnd::ElementTable cell_table(std::string_view title, std::string_view docs)
{
    fnd::ElementTable t = fnd::declared_element_table<Cell>("cell", title, docs);
    t.element_set = &set_cell<Cell>;
    return t;
}

// A new cell of the family around `body`, its other fields unset (GridFamily::new_cell).
template <typename Cell>
[[nodiscard]] fnd::Content new_cell(fnd::Content body)
{
    const syntax::Span span = body.span();
    return fnd::content_new<Cell>(typename Cell::Fields{.body = std::move(body)}).spanned(span);
}

// The scope of a family's element: its members by their names (`grid.cell`, `table.hline`).
template <typename... Members>
[[nodiscard]] fnd::Scope member_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    (scope.define(fnd::Str(Members::table.name), fnd::Value(fnd::Func(Members::table))), ...);
    return scope;
}

} // namespace tessary::layout::grid_ops
