// grid_member_ops.hpp - what the grid's and the table's elements share beyond their field
// declarations: the reading of children, the cells' set rule, the completion of a grid
// and the making of each member's element table, written once for both families.
#pragma once

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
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

// A table cell also has a role (`kind`); a grid cell has none.
template <typename E>
concept HasCellRole = requires { E::kind_field; };

// Every set rule on cells also gives the internal fields their starting values (a table
// cell's role auto, and not a repetition), even a rule without arguments; markup has no
// other way to write them.
template <typename E>
diag::SourceResult<fnd::Styles> set_cell(fnd::EngineContext& engine, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY(fnd::read_field_styles<E>(engine, args, styles));
    if constexpr (HasCellRole<E>)
        styles.push(fnd::StyleProperty::make(E::table, E::kind_field, fnd::Smart<CellRole>()));
    styles.push(fnd::StyleProperty::make(E::table, E::is_repeated_field, false));
    return styles;
}

template <typename E, auto Resolve>
diag::SourceResult<void> complete_grid(fnd::Content& element, fnd::EngineContext& engine, const fnd::StyleChain& styles)
{
    CellGrid resolved = TESSARY_TRY(Resolve(element, engine, styles));
    fnd::content_fields_mut<E>(element).grid = std::make_shared<const CellGrid>(std::move(resolved));
    return {};
}

// The tables of a family's cell, whose internal fields sit past its field table, and of
// its other members, whose entries are all generated.
template <typename Cell>
[[nodiscard]] constexpr fnd::ElementTable cell_table(std::string_view title, std::string_view docs)
{
    constexpr std::size_t entries = std::tuple_size_v<fnd::FieldTableOf<typename Cell::Fields>>;
    if constexpr (HasCellRole<Cell>)
        static_assert(Cell::kind_field == entries && Cell::is_repeated_field == entries + 1,
                      "the internal fields come right after the field table");
    else
        static_assert(Cell::is_repeated_field == entries, "the internal field comes right after the field table");
    fnd::ElementTable t = fnd::declared_element_table<Cell>("cell", title, docs);
    t.element_set = &set_cell<Cell>;
    return t;
}

} // namespace tessary::layout::grid_ops
