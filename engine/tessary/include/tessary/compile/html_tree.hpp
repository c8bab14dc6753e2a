// html_tree.hpp - the HTML form of a document as a tree of html.elem nodes, written as
// text: what an HTML document writer would write, for checking the HTML target.
//
// The document is evaluated (nothing is laid out) and its content realized for the HTML
// target in rounds, each against an index built from the tags of the round before, until
// the tree stops changing (at most 8 rounds), so that counters, footnote numbers, outlines
// and bibliographies have their final answers. Every located element gets an anchor named
// after its location ("loc-" and eight hex digits), or its own `id`; an element is written
// with the anchor as its `id` only when a link of the tree names it. The end notes follow
// the body.
#pragma once

#include "tessary/as_lib/world_host.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/diag/diagnostic.hpp"

#include <expected>
#include <string>
#include <vector>

namespace tessary::compile {

struct HtmlTreeResult {
    std::expected<std::string, std::vector<diag::SourceDiagnostic>> tree;
    std::vector<diag::SourceDiagnostic> warnings;
};

// The standard library with the HTML feature, built once from the process's routines.
[[nodiscard]] const foundations::StandardLibrary& html_library();

// The host's main source (its library must bind `html`) as the text of its HTML tree.
// The evaluation and every round charge one budget of `options.limits`; the options'
// layout is the tree's own.
[[nodiscard]] HtmlTreeResult html_tree(const as_lib::EngineHost& host, const CompileOptions& options = {});

} // namespace tessary::compile
