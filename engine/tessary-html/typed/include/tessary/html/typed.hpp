// typed.hpp - the typed HTML element functions: one native function per element of the
// built-in table (`div`, `a`, `img` ...), whose named arguments are the element's
// attributes and the global attributes, each checked and written by its value type.
#pragma once

#include "tessary/assets/html_table.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/html/names.hpp"

#include <span>
#include <vector>

namespace tessary::html {

// Takes every named argument that names an attribute of the element (its own, then the
// global ones) out of the arguments, in order; each value is encoded by its type, texts
// are appended to `attrs` and failures to `errors` (one a failing argument).
void collect_typed_attrs(foundations::Arguments& args, const assets::html::HtmlElementInfo& element,
                         HtmlAttrs& attrs, diag::Diagnostics& errors);

// One call of the element's typed function: the html.elem content, or every attribute
// failure of the call.
[[nodiscard]] diag::SourceResult<foundations::Value> typed_html_call(const assets::html::HtmlElementInfo& element,
                                                                     foundations::Arguments& args);

// The 112 function records in table order, built once per process.
[[nodiscard]] std::span<const foundations::FuncTable> html_typed_funcs_build();

// Whether the tag takes no body (area, base, br, col, embed, hr, img, input, link, meta,
// source, track, wbr).
[[nodiscard]] bool html_tag_is_void(HtmlTagName tag);

} // namespace tessary::html
