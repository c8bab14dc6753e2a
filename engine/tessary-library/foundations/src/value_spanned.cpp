// value_spanned.cpp - spans for functions and content.
#include "tessary/foundations/value_spanned.hpp"

namespace tessary::foundations {

Value value_spanned(Value value, syntax::Span span)
{
    // FIXME(content): content takes the span the same way once it has a payload.
    if (value.is(ValueKind::Function))
        return Value(value.as_func().spanned(span));
    return value;
}

} // namespace tessary::foundations
