// parse_fuzzer.cpp - libFuzzer target: every input parses, in every mode, into a tree
// whose leaves give the input back byte for byte.
#include "tessary/syntax/parser.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

void check(tessary::syntax::SyntaxNode root, std::string_view input, const char* mode)
{
    std::string joined;
    leaves_into(root, joined);
    if (joined != input || root.len() != input.size()) {
        std::fprintf(stderr, "leaf join differs in %s mode\n", mode);
        std::abort();
    }
    (void)root.collect_errors();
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
