// link_target.hpp - which link targets and image sources a written document may carry.
//
// A book's links come from writers' texts and from imported files, and a reader follows
// one with a single click. So every file the program writes keeps only links that open
// a web page or a mail (http, https, mailto) and links within the document ("#part-2").
// Every other target is left out: "javascript:" and "vbscript:" run code in the reader,
// "data:" opens whatever the link itself holds, "file:" a file of the reader's machine,
// and a relative path points nowhere once the file is passed on.
//
// Schemes are read as a browser reads them (WHATWG URL, "scheme state"): leading and
// trailing spaces and control characters are skipped and tabs and line breaks anywhere
// are ignored, so "java\tscript:" and " JAVASCRIPT:" are the scheme "javascript". The
// checks see the text as the reader will: callers decode entities and escapes first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::url {

// The scheme of `url`, lower-cased ("https" of "HTTPS://x"); none for a relative
// reference ("notes.html", "//host/x", "#top", "a/b:c").
[[nodiscard]] std::optional<std::string> url_scheme(std::string_view url);

// An http, https or mailto URL, or a link within the document ("#" and a name).
[[nodiscard]] bool is_safe_link(std::string_view target);

// A source an image may be drawn from: an http or https URL, the program's own
// "asset:" pictures, a "file:" URL or a relative path (an image cannot run what it
// shows), or a "data:" URL of a PNG, JPEG, GIF, WebP, AVIF or BMP picture. Not SVG
// data, which may hold script, nor any other scheme.
[[nodiscard]] bool is_safe_image_source(std::string_view source);

} // namespace platform::url
