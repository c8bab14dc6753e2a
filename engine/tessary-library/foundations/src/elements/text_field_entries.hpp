// text_field_entries.hpp - the entries that the text and symbol elements share: both hold
// one string `text`, show it in square brackets and give it as their plain text.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

#include <string>

namespace tessary::foundations::detail {

template <typename E>
[[nodiscard]] std::string bracketed_text(const Content& content)
{
    return "[" + content_fields<E>(content).text.str() + "]";
}

template <typename E>
void append_plain_text(const Content& content, std::string& out)
{
    out += content_fields<E>(content).text.view();
}

template <typename E>
[[nodiscard]] const void* plain_text_source(CapabilityId id)
{
    static constexpr PlainTextOps ops{&append_plain_text<E>};
    return id == PlainTextSource::id ? &ops : nullptr;
}

} // namespace tessary::foundations::detail
