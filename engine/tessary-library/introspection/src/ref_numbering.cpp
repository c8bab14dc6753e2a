// ref_numbering.cpp - the shared default numbering of figures.
#include "tessary/introspection/ref_numbering.hpp"

#include "tessary/utils/internal_fault.hpp"

namespace tessary::introspection {

namespace {

RefNumbering figure_default()
{
    auto pattern = model::parse_numbering_pattern("1");
    // The text is fixed here: a parser that refuses it is broken.
    if (!pattern)
        throw utils::InternalFault("the default figure numbering \"1\" does not parse");
    return RefNumbering(std::move(*pattern));
}

} // namespace

const RefNumbering& figure_numbering_default()
{
    // A function-local static is built exactly once, even by concurrent first calls.
    static const RefNumbering shared = figure_default();
    return shared;
}

} // namespace tessary::introspection
