// Texts cut at their heading lines and turned into a book tree: the kinds the levels
// give, the book title, and the text that stands outside every heading.
#include "folvane/commands/import/markdown_outline.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::import {
namespace {

// "chapter:A(2)[section:s(1)]": level, title, words, children.
std::string tree(const std::vector<records::ImportNode>& nodes)
{
    // Builds the text for one depth and calls itself for the children, so a whole tree becomes one
    // line that fits in a table row. No nodes give an empty string.
    std::string out;
    for (const auto& n : nodes) {
        // A node adds at least its punctuation and a number, so the string is empty only before
        // the first node and the comma falls between siblings.
        if (!out.empty())
            out += ",";
        // The number is the count the node itself carries; the words of its children are not added
        // to it.
        out += n.level + ":" + n.title + "(" + std::to_string(n.word_count) + ")";
        // A leaf gets no brackets, so a wrongly nested heading changes the text even when its kind
        // and title are right.
        if (!n.children.empty())
            out += "[" + tree(n.children) + "]";
    }
    return out;
}

// The kinds depend on which levels occur and on where text stands. With one level, the headings
// are chapters if each has text under it and sections if one has none. Levels 1, 2 and 3 together
// give part, chapter and section, and without level 2 a section hangs directly under its part. A
// lone # heading that comes first, with others below it, names the book and leaves the tree.
TEST(MarkdownOutline, HeadingLevelsGiveTheTreeAndTheTitle)
{
    // The word counts show where body lines went. In the row "no heading inside fenced code" the
    // six lines after the first heading hold 1 + 2 + 1 + 1 + 3 + 1 = 9 words, fence marks
    // included. Text outside the tree's headings goes to a leading node titled "Section":
    // "Before." and "Blurb of it." make its 1 + 3 = 4 words.
    struct Case {
        const char* name;
        const char* text;
        // What tree() must return. The field hides that function only inside Case, so the loop
        // below can still call it.
        const char* tree;
        // Empty when neither a front block nor a title heading names the book.
        const char* title;
    } cases[] = {
        {"no heading: one section of the non-blank lines", "one\n\n  two three\n", "section:Section(3)", ""},
        {"blank lines only", "\n \n\t\n", "", ""},
        {"one heading with text under it is a chapter", "## Only\ntext", "chapter:Only(1)", ""},
        {"title above one level of headings with text: chapters", "# Book\n## A\na\n## B\nb", "chapter:A(1),chapter:B(1)",
         "Book"},
        {"one level where a heading has no text: sections", "## A\na\n## B", "section:A(1),section:B(0)", ""},
        {"title, chapters, scenes", "# T\n## A\n### s\n## B\n### t", "chapter:A(0)[section:s(0)],chapter:B(0)[section:t(0)]",
         "T"},
        {"two parts", "# P\n## A\n### s\n## B\n# Q\n## C",
         "part:P(0)[chapter:A(0)[section:s(0)],chapter:B(0)],part:Q(0)[chapter:C(0)]", ""},
        {"the single lowest level need not come first", "## P\n# Q\n## R\n### S", "part:Q(0)[chapter:R(0)[section:S(0)]]",
         "P"},
        {"levels 1 and 3 only", "# A\n# B\n### x", "part:A(0),part:B(0)[section:x(0)]", ""},
        {"a chapter before the first part stands at the top", "## early\n# P\n## A\n### s\n# Q",
         "chapter:early(0),part:P(0)[chapter:A(0)[section:s(0)]],part:Q(0)", ""},
        {"an empty title heading stays in the tree", "##\n### A\n### B", "chapter:(0)[section:A(0),section:B(0)]", ""},
        // What is a heading line.
        {"#word and seven # are body lines", "## H\n#word\n####### seven", "chapter:H(3)", ""},
        {"a tab after # is no heading", "## H\n#\tx", "chapter:H(2)", ""},
        // Scene breaks are no headings and no words.
        {"scene-break lines", "## A\nOne.\n* * *\nTwo.\n#\nThree.\n---\n***\n# # #\n## B\nFour.",
         "chapter:A(3),chapter:B(1)", ""},
        {"a lone # before the first heading is a scene break", "#\n## A\n## B", "section:Section(0),section:A(0),section:B(0)",
         ""},
        {"a closing run stays in the title", "## Title ##\n## Next", "section:Title ##(0),section:Next(0)", ""},
        {"carriage returns end lines", "## A\r\nx\r\n## B\r\n", "section:A(1),section:B(0)", ""},
        // Nothing of the text is dropped.
        {"text before the first heading leads", "Foreword here.\n## A\na", "section:Section(2),chapter:A(1)", ""},
        {"the title heading's body leads", "Before.\n# Book\nBlurb of it.\n## A\na\n## B",
         "section:Section(4),section:A(1),section:B(0)", "Book"},
        {"a byte-order mark is dropped", "\xEF\xBB\xBF# Book\n## A\n## B", "section:A(0),section:B(0)", "Book"},
        {"no heading inside fenced code", "## Code\n```sh\n# comment\n```\n~~~\n## not either\n~~~\n## After",
         "section:Code(9),section:After(0)", ""},
        {"a fence is closed only by its own mark, long enough", "## A\n````\n```\n## in\n~~~\n````\n## out",
         "section:A(6),section:out(0)", ""},
        {"an unclosed fence runs to the end", "## A\n```\n# in", "chapter:A(3)", ""},
        {"backticks with a backtick after them are no fence", "## A\n``` `x`\n## out", "section:A(2),section:out(0)",
         ""},
        // A front block names the book: the program's own export reads back without the
        // title heading, author line, separators and contents placeholder around it.
        {"the program's own export",
         "---\ntitle: \"Say \\\"Hi\\\"\"\nauthor: \"Ann\"\ndate: 2026-01-02\n---\n\n# Say \"Hi\"\n\n*Ann*\n\n---\n\n"
         "## For M.\n\nFor my mother\n\n---\n\n## Table of Contents\n\n*[Auto-generated at export \u2014 see headings "
         "below]*\n\n---\n\n# One\n\nText one.\n\n# Two\n\nText two.\n",
         "section:For M.(3),chapter:One(2),chapter:Two(2)", "Say \"Hi\""},
        {"a front block of another writer", "---\ntitle: 'It''s Mine'\ntags:\n  - a\n- b\n---\n# A\na\n# B\nb",
         "chapter:A(1),chapter:B(1)", "It's Mine"},
        {"a front block without a title", "---\nauthor: Ann\n---\n# A\na", "chapter:A(1)", ""},
        {"the export's escapes of a title", "---\ntitle: \"A\\tB\\rC\\x01D\\\\E\"\n---\n# A\na", "chapter:A(1)",
         "A\tB\rC\x01" "D\\E"},
        // A thematic break is no front block, nor "---" lines around anything but keys.
        {"a rule above a heading", "---\n## A\na\n---\n## B\nb", "section:Section(0),chapter:A(1),chapter:B(1)", ""},
        {"rules around text", "---\nNot: a key, a sentence\nwith words\n---\n## A\na",
         "section:Section(7),chapter:A(1)", ""},
        {"a block that is never closed", "---\ntitle: T\n## A\na", "section:Section(2),chapter:A(1)", ""},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure; the EXPECT checks below let the remaining rows run
        // after one fails.
        SCOPED_TRACE(c.name);
        // The rows check splitting and parsing together, so a failing row may come from either
        // step.
        const auto outline = parse_markdown_outline(split_text_sections(c.text));
        EXPECT_EQ(tree(outline.nodes), c.tree);
        EXPECT_EQ(outline.title, c.title);
    }
}

TEST(MarkdownOutline, SectionsKeepTheirBodiesAsHtmlAndCountTheirWords)
{
    // The lone # heading becomes the title, so "Lead." above it and "Blurb." below it join in one
    // leading section. With One and Two that makes three nodes.
    const auto outline = parse_markdown_outline(split_text_sections("Lead.\n# Book\nBlurb.\n\n## One\n\n\n- a **b**\n\n> q\n## Two\n"));
    // Ends the test on a wrong size, since the lines below index the nodes.
    ASSERT_EQ(outline.nodes.size(), 3u);
    EXPECT_EQ(outline.nodes[0].content, "<p>Lead.</p><p>Blurb.</p>");
    // The blank line does not close the list, so the quote lands inside it, after the last item.
    EXPECT_EQ(outline.nodes[1].content, "<ul><li>a <strong>b</strong></li><blockquote>q </blockquote></ul>");
    EXPECT_EQ(outline.nodes[1].word_count, 5u); // the markers "-" and ">" count as words
    // A heading with nothing under it keeps its node. It is also why these nodes are sections and
    // not chapters.
    EXPECT_EQ(outline.nodes[2].content, "");
    const auto counts = count_import_nodes(outline.nodes);
    EXPECT_EQ(counts.sections, 3u);
    // 2 + 5 + 0, from the leading section, One and Two; words in titles are not counted.
    EXPECT_EQ(counts.words, 7u);
}

TEST(MarkdownOutline, AFrontBlockNamesTheAuthor)
{
    // The quotes belong to the syntax of the front block and are not part of the name.
    EXPECT_EQ(parse_markdown_outline(split_text_sections("---\nauthor: \"Ann Lee\"\n---\n# A\na")).author, "Ann Lee");
    // Without a front block the author has no value at all, which differs from an empty name.
    EXPECT_FALSE(parse_markdown_outline(split_text_sections("# A\na")).author);
    // Text under the title heading besides the author line stays in the book.
    const auto kept = parse_markdown_outline(split_text_sections("---\ntitle: T\nauthor: A\n---\n# T\n*A*\nA blurb.\n# One\nx"));
    ASSERT_FALSE(kept.nodes.empty());
    // The heading "# T" and the line "*A*" repeat the title and author of the front block and are
    // dropped, so the blurb is what the first node holds.
    EXPECT_EQ(kept.nodes[0].content, "<p>A blurb.</p>");
}

TEST(MarkdownOutline, CountsEveryLevelAtAnyDepth)
{
    using records::ImportNode;
    // Built by hand in the order level, title, content, word count, children. S sits three deep
    // and T at the top, so a count that stayed at one depth would find one section instead of two.
    const std::vector<ImportNode> nodes{
        {"part", "P", "", 2, {{"chapter", "C", "", 3, {{"section", "S", "", 4, {}}, {"other", "X", "", 5, {}}}}}},
        {"section", "T", "", 1, {}}};
    const auto counts = count_import_nodes(nodes);
    EXPECT_EQ(counts.parts, 1u);
    EXPECT_EQ(counts.chapters, 1u);
    // S and T; the node of kind "other" falls in none of the three counts.
    EXPECT_EQ(counts.sections, 2u);
    // 2 + 3 + 4 + 5 + 1, so leaving out any node would lower the sum.
    EXPECT_EQ(counts.words, 15u); // every node's words, parts and unknown levels included
}

} // namespace
} // namespace folvane::commands::import
