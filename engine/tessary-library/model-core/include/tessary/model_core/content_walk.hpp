// content_walk.hpp - walks over a content tree: its plain text, and the first element a
// selector matches.
//
// Both go depth first, an element before the contents its fields hold, in field order.
// They keep their own stack of contents still to visit, so a tree nested far deeper than
// the call stack could follow (a script can build one) is walked all the same.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/selectors/selector.hpp"

#include <optional>
#include <string>

namespace tessary::model {

// Appends the text of every element that has plain text (text, raw text, quotes, ...).
void content_plain_text(const foundations::Content& content, std::string& out);
[[nodiscard]] std::string content_plain_text(const foundations::Content& content);

// The first content of the tree that `selector` matches, the content itself first.
[[nodiscard]] std::optional<foundations::Content> content_query_first(const foundations::Content& content,
                                                                      const foundations::Selector& selector);

} // namespace tessary::model
