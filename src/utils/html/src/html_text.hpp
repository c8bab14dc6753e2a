// html_text.hpp - the pieces shared by the converters of stored HTML to text.
//
// The HTML is scanned once, tags first: a "<" followed by a letter, "/", "!" or "?"
// opens a tag, which runs to the next ">" outside a quoted attribute value; comments
// are dropped whole. Everything else is text, and only text has its entities decoded,
// once. A "<" that opens no tag, a "<" whose tag never closes and a ">" outside a tag
// all stay text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils::html::detail {

// The position of the ">" that closes the tag opened by the "<" at `open`, or npos. A
// quote directly after "=" (white space between allowed) opens a value in which ">" is
// text.
[[nodiscard]] std::size_t tag_end(std::string_view html, std::size_t open);

// Whether the character after a "<" opens a tag: a letter, "/", "!" or "?".
[[nodiscard]] bool opens_tag(char next);

// Appends to the output what one tag writes; `tag` is the text between "<" and ">".
using TagHandler = std::function<void(std::string_view tag, std::string& out)>;

// Appends a run of text, its entities decoded, to the output.
using TextHandler = std::function<void(std::string_view text, std::string& out)>;

// The text of `html` with every tag replaced by what `on_tag` writes for it; the text
// between tags as it is, or as `on_text` writes it.
[[nodiscard]] std::string convert_tags(std::string_view html, const TagHandler& on_tag,
                                       const TextHandler& on_text = {});

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" (as a plain space), the other
// named references of HTML 4 ("&copy;") and numeric references ("&#39;", "&#x2014;")
// decoded; anything else left as it is.
[[nodiscard]] std::string decode_entities(std::string_view text);

// The tag text trimmed of white space and lower-cased ("/P " gives "/p").
[[nodiscard]] std::string tag_name(std::string_view tag);

// The line breaks that end a block: two after a paragraph, a heading or a quotation,
// one after a list item and for a line break; nothing for other tags.
[[nodiscard]] std::string_view block_break(std::string_view name);

// The value of the attribute `name`="..." of a tag (searched as written, case-sensitively),
// its entities decoded; none when the tag has no such attribute.
[[nodiscard]] std::optional<std::string> quoted_attribute(std::string_view tag, std::string_view name);

// For an image tag with a src="..." attribute (searched as written, case-sensitively):
// two line feeds, "![", its description (markdown_image_label of its alt="..."), "](",
// the source, ")" and two line feeds. The source has its
// entities decoded, "asset://localhost/" removed and its percent escapes decoded
// (invalid UTF-8 becoming U+FFFD). Nothing without a source. `for_rendering` writes the
// source as a destination no character of it can end, and nothing for a source that is
// no safe picture (platform/url).
[[nodiscard]] std::string image_markdown(std::string_view tag, bool for_rendering = false);

// Every line trimmed, runs of empty lines shrunk to one, the whole trimmed.
[[nodiscard]] std::string clean_lines(std::string_view text);

} // namespace folvane::utils::html::detail
