// markup_check.hpp - generated markup read back through the engine's parser.
#pragma once

#include "folvane/utils/utf8.hpp"

#include "tessary/syntax/ast.hpp"
#include "tessary/syntax/parser.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace folvane::utils::tessary_converter::markup_test {

// The messages of every error node of the parse, in text order.
inline std::vector<std::string> parse_errors(std::string_view markup)
{
    std::vector<std::string> messages;
    for (const auto& error : tessary::syntax::parse(markup).collect_errors())
        messages.emplace_back(std::string_view(error.message));
    return messages;
}

inline void read_back_into(const tessary::syntax::SyntaxNode& node, std::string& out)
{
    using tessary::syntax::SyntaxKind;
    namespace ast = tessary::syntax::ast;
    if (node.is_inner()) {
        for (const auto& child : node.children())
            read_back_into(child, out);
        return;
    }
    switch (node.kind()) {
    case SyntaxKind::Text:
    case SyntaxKind::SmartQuote: out += node.text(); break;
    case SyntaxKind::Space:
    case SyntaxKind::Parbreak:
    case SyntaxKind::Linebreak: out += ' '; break;
    case SyntaxKind::Escape: utils::append_utf8(ast::Escape::from_untyped(node)->get(), out); break;
    case SyntaxKind::Str: out += ' ' + ast::Str::from_untyped(node)->get() + ' '; break;
    default: break; // markers, delimiters, code
    }
}

// Runs of white space as one blank, none at the ends.
inline std::string squeeze_space(std::string_view text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The text that the markup sets, as the parser sees it: text, spaces, escapes, quotes
// and the contents of string literals (set apart by blanks), white space squeezed. Markers, delimiters and
// code add nothing, so text that turned into syntax goes missing here.
inline std::string read_back_text(std::string_view markup)
{
    std::string out;
    read_back_into(tessary::syntax::parse(markup), out);
    return squeeze_space(out);
}

} // namespace folvane::utils::tessary_converter::markup_test
