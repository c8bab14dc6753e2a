// element_math_call.hpp - the math elements that calling a symbol builds, and the
// functions such a call runs.
//
// A symbol whose text is an accent mark called on content puts that accent over it
// (math.accent); the floor and ceiling brackets wrap it in scaling delimiters
// (math.lr). The functions are bound in no scope: calling the symbol is the only way
// to reach them.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/foundations/func.hpp"
#include "tessary/foundations/symbol.hpp"

namespace tessary::foundations {

struct AccentElem {
    struct Fields {
        Content base;
        Str accent;  // one combining character
        Settable<layout::Rel> size;
        Settable<bool> dotless;
        static constexpr auto members = std::tuple{
            FieldMember{"base", &Fields::base},
            FieldMember{"accent", &Fields::accent},
            FieldMember{"size", &Fields::size},
            FieldMember{"dotless", &Fields::dotless},
        };
    };
    static constexpr std::string_view debug_name = "AccentElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};

// A body between delimiters that scale with it.
struct LrElem {
    struct Fields {
        Content body;
        Settable<layout::Rel> size;
        static constexpr auto members = std::tuple{
            FieldMember{"body", &Fields::body},
            FieldMember{"size", &Fields::size},
        };
    };
    static constexpr std::string_view debug_name = "LrElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};

// The function a symbol stands for when it is called; "symbol X is not callable"
// for a symbol without one.
[[nodiscard]] diag::StrResult<Func> symbol_to_func(const Symbol& symbol);

} // namespace tessary::foundations
