// parse_fuzzer.cpp - libFuzzer target: every input parses, in every mode, into a tree
// whose leaves give the input back byte for byte, and whose highlighted ranges lie in the
// text, in text order, each inside the one that encloses it.
#include "tessary/syntax/highlight.hpp"
#include "tessary/syntax/parser.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void leaves_into(const tessary::syntax::SyntaxNode& node, std::string& out)
{
    if (!node.is_inner()) {
        out += node.text();
        return;
    }
    for (const auto& child : node.children())
        leaves_into(child, out);
}

[[noreturn]] void fail(const char* what, const char* mode)
{
    std::fprintf(stderr, "%s in %s mode\n", what, mode);
    std::abort();
}

void check_highlights(const tessary::syntax::SyntaxNode& root, const char* mode)
{
    // The ranges open around the current one, outermost first.
    std::vector<tessary::syntax::HighlightRange> open;
    std::size_t last_start = 0;
    for (const auto& range : tessary::syntax::highlight_ranges(root)) {
        if (range.start > range.end || range.end > root.len())
            fail("a highlighted range outside the text", mode);
        if (range.start < last_start)
            fail("highlighted ranges out of order", mode);
        last_start = range.start;
        if (range.depth > open.size())
            fail("a highlighted range deeper than its enclosing ones", mode);
        if (range.depth < open.size() && open[range.depth].end > range.start)
            fail("highlighted ranges that overlap", mode);
        open.resize(range.depth);
        if (!open.empty() && (range.start < open.back().start || range.end > open.back().end))
            fail("a highlighted range outside the one enclosing it", mode);
        open.push_back(range);
    }
}

void check(const tessary::syntax::SyntaxNode& root, std::string_view input, const char* mode)
{
    std::string joined;
    leaves_into(root, joined);
    if (joined != input || root.len() != input.size())
        fail("leaf join differs", mode);
    (void)root.collect_errors();
    check_highlights(root, mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    check(tessary::syntax::parse(input), input, "markup");
    check(tessary::syntax::parse_code(input), input, "code");
    check(tessary::syntax::parse_math(input), input, "math");
    return 0;
}
