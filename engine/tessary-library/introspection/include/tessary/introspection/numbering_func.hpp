// numbering_func.hpp - the `numbering` function: a numbering applied to numbers in a
// document, `numbering("1.a", 1, 2)` giving "1.b".
#pragma once

namespace tessary::foundations {
struct FuncTable;
}

namespace tessary::model {

// `numbering(numbering, ..numbers)`: a pattern gives a string; a function is called with
// the numbers and its result is returned as it is.
extern const foundations::FuncTable numbering_func;

} // namespace tessary::model
