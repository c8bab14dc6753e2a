// sanitize_html.hpp - stored HTML made fit to be written into an exported page.
//
// A section's stored HTML comes from imported files and from callers of the commands,
// and the exports copy it into pages that a browser, an e-book reader or pandoc opens.
// Writers' text is text there, never code: the HTML is rebuilt from what it holds, so
// nothing of it reaches the page unparsed.
//   - Elements of text and structure are kept (paragraphs, headings, emphasis, lists,
//     quotations, tables, figures, links, images, spans and divisions); their end tags
//     are matched, so a stray "</section>" cannot close the page's own, and whatever is
//     left open is closed at the end.
//   - Elements that run or embed code or change the page are dropped with everything in
//     them: script, style, iframe, object, embed, template, SVG, MathML, forms' fields,
//     and the page-level meta, link, base, head and title.
//   - Any other element is dropped, its text kept.
//   - Attributes are kept by name (class, id, title, lang, dir, role, aria-* and data-*
//     everywhere, and each element's own, such as href, src, alt, colspan): no "on…"
//     handler survives. A link keeps its href only when it is a safe link, an image its
//     src only when it is a safe picture (platform/url); a style only without url(),
//     expression(), script schemes, imports or escapes.
//   - Comments, doctypes and processing instructions are dropped; a "<" or ">" that
//     starts no tag is written as "&lt;" or "&gt;".
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::html {

[[nodiscard]] std::string sanitize_html(std::string_view html);

} // namespace folvane::utils::html
