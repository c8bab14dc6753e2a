// per_cell.hpp - PerCell<T>: a table or grid setting that may differ from cell to cell.
//
// One value for every cell, a list with one value per column, or a function of the
// cell's column and row (both from zero), kept unevaluated; the grid layout resolves it
// for each cell. The kinds are disjoint: no T of these settings takes an array or a
// function, so the order of the tests below decides nothing.
#pragma once

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/casts/array_list_cast.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/calls/func.hpp"

#include <variant>
#include <vector>

namespace tessary::foundations {

template <typename T>
class PerCell {
public:
    explicit PerCell(T single) : m_form(std::move(single)) {}
    explicit PerCell(std::vector<T> list) : m_form(std::move(list)) {}
    explicit PerCell(Func func) : m_form(std::move(func)) {}

    // --- simple operations ---
    [[nodiscard]] const T* single() const noexcept { return std::get_if<T>(&m_form); }
    [[nodiscard]] const std::vector<T>* list() const noexcept { return std::get_if<std::vector<T>>(&m_form); }
    [[nodiscard]] const Func* func() const noexcept { return std::get_if<Func>(&m_form); }

private:
    std::variant<T, std::vector<T>, Func> m_form;
};

template <typename T>
struct Cast<PerCell<T>> {
    [[nodiscard]] static bool is(const Value& v)
    {
        return v.is(ValueKind::Array) || v.is(ValueKind::Function) || Cast<T>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<PerCell<T>> cast(Value v)
    {
        if (v.is(ValueKind::Array))
            return PerCell<T>(TESSARY_TRY(cast_list<T>(std::move(v))));
        // Only a function: a type is not taken as its constructor here.
        if (v.is(ValueKind::Function))
            return PerCell<T>(v.as_func());
        return PerCell<T>(TESSARY_TRY(Cast<T>::cast(std::move(v))));
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(
            {Cast<T>::describe(), CastSpec::of_kind(ValueKind::Array), CastSpec::of_kind(ValueKind::Function)});
    }
};

// The `align` of tables and grids: each cell's alignment, or auto for the default.
using CellAlign = PerCell<Smart<layout::Alignment>>;

} // namespace tessary::foundations
