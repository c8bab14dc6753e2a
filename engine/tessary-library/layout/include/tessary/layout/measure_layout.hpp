// measure_layout.hpp - `measure`, which lays content out once in the current context and
// answers its size, and `layout`, which hands a function the size of its container.
//
// Both lay out through the routine table's single-frame slot, so they work with whatever
// layout the engine has installed there.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/func.hpp"

namespace tessary::layout {

// The internal element `layout` returns: the function its show rule calls with the
// container's size as (width: .., height: ..).
struct LayoutElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Func func;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::func, "func">(
                "The function to call with the container's size.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "LayoutElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

extern const foundations::FuncTable measure_function;
extern const foundations::FuncTable layout_function;

} // namespace tessary::layout
