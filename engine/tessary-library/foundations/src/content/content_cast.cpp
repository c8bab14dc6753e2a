// content_cast.cpp - values that stand for content.
#include "tessary/foundations/content/content_cast.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"

namespace tessary::foundations {

// Turns a value into content: none becomes the empty content, strings and symbols become their own
// elements, content is moved out of the by-value argument, and other kinds give the cast mismatch
// error.
diag::HintedResult<Content> Cast<Content>::cast(Value v)
{
    switch (v.kind()) {
    case ValueKind::None: return content_empty();
    case ValueKind::Str: return content_text(v.as_str());
    case ValueKind::Symbol: return content_symbol(Str(v.as_symbol().get()));
    case ValueKind::Content: return std::move(v.as_content_mut());
    default: return std::unexpected(cast_mismatch<Content>(v));
    }
}

} // namespace tessary::foundations
