// let bindings, identifier lookup and destructuring.
#include "code_helpers.hpp"

#include "tessary/syntax/parser.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tessary;

// The first destructuring pattern of the parsed code.
const syntax::SyntaxNode* find_destructuring(const syntax::SyntaxNode& node)
{
    if (node.kind() == syntax::SyntaxKind::Destructuring)
        return &node;
    for (const auto& child : node.children())
        if (const auto* found = find_destructuring(child))
            return found;
    return nullptr;
}

TEST(DestructureCount, WordsTheExpectationByItemsAndSink)
{
    struct Case {
        const char* code;
        std::size_t len;
        const char* message;
        const char* hint;
    } cases[] = {
        {"let (a, b) = x", 3, "too many elements to destructure",
         "the provided array has a length of 3, but the pattern expects 2 elements"},
        {"let (a, b, ..c) = x", 1, "not enough elements to destructure",
         "the provided array has a length of 1, but the pattern expects at least 2 elements"},
        {"let (a, ..c) = x", 0, "not enough elements to destructure",
         "the provided array has a length of 0, but the pattern expects at least 1 element"},
        {"let () = x", 2, "too many elements to destructure",
         "the provided array has a length of 2, but the pattern expects an empty array"},
        {"let (x,) = x", 0, "not enough elements to destructure",
         "the provided array has a length of 0, but the pattern expects a single element"},
        // named items take no element
        {"let (a, k: b, _, (c, d)) = x", 4, "too many elements to destructure",
         "the provided array has a length of 4, but the pattern expects 3 elements"},
    };
    for (const auto& c : cases) {
        auto root = syntax::parse_code(c.code);
        const auto* pattern = find_destructuring(root);
        ASSERT_NE(pattern, nullptr) << c.code;
        auto error = eval::destructure_count_error(syntax::ast::Destructuring(*pattern), c.len);
        EXPECT_EQ(error.message, c.message) << c.code;
        ASSERT_EQ(error.hints.size(), 1u) << c.code;
        EXPECT_EQ(error.hints[0], c.hint) << c.code;
    }
}

} // namespace
