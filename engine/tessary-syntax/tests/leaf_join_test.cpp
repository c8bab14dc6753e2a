/*
 * Checks that parsing loses and invents no text, whatever the input. check_all_modes parses a
 * string as markup, code and math and demands that the leaves, joined in order, give the input
 * back. The inputs are two corpus files, cut-off prefixes of them, and random mixes of syntax
 * fragments. A further test asks that the valid corpus file parses without errors.
 */
#include "tessary/syntax/parser.hpp"

#include "tree_format.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

using namespace tessary::syntax;
using tessary::syntax::testing::leaves;
using tessary::syntax::testing::lengths_consistent;

namespace {

// Errors in the tree are allowed here; only the text and the node lengths count. A failed
// assertion leaves this helper but not the calling test, so the input is part of the message.
void check_all_modes(const std::string& text)
{
    // The three parsers share one signature, which is what lets their addresses stand in one list.
    for (auto parser : {&parse, &parse_code, &parse_math}) {
        auto root = parser(text);
        ASSERT_EQ(leaves(root), text) << "input: " << text;
        ASSERT_TRUE(lengths_consistent(root)) << "input: " << text;
        ASSERT_EQ(root.full_text(), text);
    }
}

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace

// An unreadable corpus would make the round trip trivially true, so an empty text fails first. The
// prefixes grow in steps of 7 bytes from the empty text.
TEST(LeafJoin, CorpusFiles)
{
    for (const char* name : {"valid_markup.tsr", "malformed.tsr"}) {
        auto text = read_file(std::string(TESSARY_SYNTAX_CORPUS) + "/" + name);
        ASSERT_FALSE(text.empty()) << name;
        check_all_modes(text);
        // Every prefix too: truncation is the commonest malformation.
        for (std::size_t cut = 0; cut < text.size(); cut += 7)
            check_all_modes(text.substr(0, cut));
    }
}

// Reports each error message as its own failure, so one run shows them all.
TEST(LeafJoin, ValidCorpusHasNoErrors)
{
    auto root = parse(read_file(std::string(TESSARY_SYNTAX_CORPUS) + "/valid_markup.tsr"));
    auto errors = root.collect_errors();
    for (const auto& e : errors)
        ADD_FAILURE() << e.message.view();
}

TEST(LeafJoin, GeneratedInputs)
{
    // Fragments chosen to hit every mode switch, delimiter and error path.
    const std::vector<std::string> pieces = {
        "#", "[", "]", "(", ")", "{", "}", "$", "*", "_", "`", "```", "\"", "'", "\\", "\n", "\n\n", " ", "  ",
        "=", "- ", "+ ", "/ ", "1. ", ":", ";", ",", ".", "..", "=>", "let", "set", "show", "if", "else", "for",
        "in", "not", "import", "x", "f", "ab", "1", "0x", "1e", "2pt", "<l>", "@r", "//", "/*", "*/", "\r\n",
        "\u00e9", "\u4e2d", "\xff", "\xe2\x82", "http://a.b/(", "'", "^", "&", "\u221a", "!", "|", "[|",
        "\\u{41}", "\\u{", "mat(", "a:", "_ ", "\t", "\u2212", "return", "context", "#{", "#[", "#(",
    };
    // The fixed seed makes a failing input come up again on the next run with the same standard
    // library.
    std::mt19937 rng(12345);
    // Both ends of the distribution are included, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int round = 0; round < 3000; ++round) {
        // An input joins 1 to 40 fragments. Some fragments are broken UTF-8, such as a lone 0xff
        // byte, and those bytes must survive as well.
        std::string text;
        for (int i = length(rng); i > 0; --i)
            text += pieces[pick(rng)];
        check_all_modes(text);
    }
}
