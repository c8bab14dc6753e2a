// ref_numbering.cpp - the shared default numbering of figures.
#include "tessary/introspection/ref_numbering.hpp"

namespace tessary::introspection {

const RefNumbering& figure_numbering_default()
{
    // A function-local static is built exactly once, even by concurrent first calls.
    static const RefNumbering shared = foundations::Value(foundations::Str("1"));
    return shared;
}

} // namespace tessary::introspection
