// content_repr.hpp - the representation of content in code form.
//
// An element with a representation of its own (text, symbol, sequence, styled, space)
// gives it; every other element gives its name and the held fields as a parenthesised
// list: heading(level: 1, body: [Intro]). The label is not part of it.
#pragma once

#include "tessary/foundations/content/content.hpp"

#include <string>

namespace tessary::foundations {

[[nodiscard]] std::string content_repr(const Content& content);

} // namespace tessary::foundations
