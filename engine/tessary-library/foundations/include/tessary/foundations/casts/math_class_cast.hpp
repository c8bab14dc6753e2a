// math_class_cast.hpp - the class a user gives to math content, written as one of ten words.
//
// Alphabetic, diacritic, glyph-part, space and special are classes the engine assigns
// itself; they are not words a user can give.
#pragma once

#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/utils/math_class.hpp"

#include <array>

namespace tessary::foundations {

template <>
struct ChoiceTable<utils::MathClass> {
    using C = utils::MathClass;
    static constexpr std::array<Choice<C>, 10> choices{{
        {"normal", "The default class for non-special things.", C::Normal},
        {"punctuation", "Punctuation, e.g. a comma.", C::Punctuation},
        {"opening", "An opening delimiter, e.g. `(`.", C::Opening},
        {"closing", "A closing delimiter, e.g. `)`.", C::Closing},
        {"fence", "A delimiter that is the same on both sides, e.g. `|`.", C::Fence},
        {"large", "A large operator like `sum`.", C::Large},
        {"relation", "A relation like `=` or `prec`.", C::Relation},
        {"unary", "A unary operator like `not`.", C::Unary},
        {"binary", "A binary operator like `times`.", C::Binary},
        {"vary", "An operator that can be both unary or binary like `+`.", C::Vary},
    }};
};

} // namespace tessary::foundations
