// value_spanned.cpp - spans for functions and content.
#include "tessary/foundations/values/value_spanned.hpp"

namespace tessary::foundations {

Value value_spanned(Value value, syntax::Span span)
{
    if (value.is(ValueKind::Function))
        return Value(value.as_func().spanned(span));
    if (value.is(ValueKind::Content))
        return Value(value.as_content().spanned(span));
    return value;
}

} // namespace tessary::foundations
