// The paged rules of elements and the page settings end to end, read back from the PDF by
// pdftotext.
#include "compiled_pdf.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tessary::compile {
namespace {

// Alignments fold over the set rules and the align elements around them: a part one of
// them lacks comes from the next one out that gives it, and a part given nowhere is start
// or top.
TEST(PagedRulesPdf, AlignmentsFoldOverTheirSetRules)
{
    const std::string page = "#set page(width: 200pt, height: 200pt, margin: 10pt)\n";
    enum class X { Left, Center, Right };
    enum class Y { Top, Bottom };
    const struct {
        const char* markup;
        X x;
        Y y;
    } cases[] = {
        {"#set align(bottom)\n#set align(right)\nWord", X::Right, Y::Bottom},
        {"#set align(bottom)\n#set align(right)\n#align(center)[Word]", X::Center, Y::Bottom},
        {"#set align(right + bottom)\n#set align(top)\nWord", X::Right, Y::Top},
        {"#align(bottom)[#align(right)[Word]]", X::Right, Y::Bottom},
        {"#set align(center)\n#align(bottom)[Word]", X::Center, Y::Bottom},
        {"#set align(bottom)\n#align(left + top)[Word]", X::Left, Y::Top},
        {"#set text(dir: rtl)\n#set align(bottom)\n#set align(start)\nWord", X::Right, Y::Bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto file = testing::compile_markup_file(page + c.markup, {}, testing::Warnings::Fail);
        ASSERT_FALSE(file.empty());
        const auto words = testing::placed_words(file);
        const auto* word = testing::find_word(words, "Word");
        ASSERT_NE(word, nullptr);
        const double middle = (word->x_min + word->x_max) / 2;
        switch (c.x) {
        case X::Left: EXPECT_NEAR(word->x_min, 10, 1); break;
        case X::Center: EXPECT_NEAR(middle, 100, 1); break;
        case X::Right: EXPECT_NEAR(word->x_max, 190, 1); break;
        }
        if (c.y == Y::Top)
            EXPECT_LT(word->y_min, 30);
        else
            EXPECT_GT(word->y_max, 180);
    }
}


// Where spacings meet between blocks and paragraphs, a weak `v` wins over everything, a
// block's own spacing over paragraph spacing, and an automatic side of a block counts as
// paragraph spacing, the larger of the two staying. A block quote's attribution and a
// figure's caption stand at their own gaps from the body for it.
TEST(PagedRulesPdf, SpacingBetweenBlocksFollowsItsWeakness)
{
    const struct {
        const char* markup;  // places the word "Above" and, under it, "Below"
        double gap;          // points between the two lines
    } cases[] = {
        {"#block[Above]\n#v(4pt, weak: true)\n#block[Below]", 4},
        {"Above\n#block(above: 3pt)[Below]", 3},
        {"#[#set par(spacing: 30pt)\nAbove\n]\n#block[Below]", 30},
        {"#block(below: 20pt)[Above]\n#block(above: 5pt)[Below]", 20},
        {"#quote(block: true, attribution: [Below])[Above]", 0.9 * 11},
        {"#figure(caption: figure.caption(position: top)[Above], [Below])", 0.65 * 11},
    };
    // Two plain paragraphs first: their lines stand one line and the paragraph spacing,
    // 1.2em of the 11pt text, apart.
    const std::string head = "#set page(width: 200pt, height: 200pt, margin: 10pt)\nFirst\n\nSecond\n\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto file = testing::compile_markup_file(head + c.markup, {}, testing::Warnings::Fail);
        ASSERT_FALSE(file.empty());
        const auto words = testing::placed_words(file);
        const auto* first = testing::find_word(words, "First");
        const auto* second = testing::find_word(words, "Second");
        const auto* above = testing::find_word(words, "Above");
        const auto* below = testing::find_word(words, "Below");
        ASSERT_TRUE(first && second && above && below);
        const double line = second->y_min - first->y_min - 1.2 * 11;
        EXPECT_NEAR(below->y_min - above->y_min - line, c.gap, 0.05);
    }
}


// Page margins set in two rules fold side by side: a side the inner rule leaves out keeps
// the outer rule's value, so the text stands where one rule giving both would put it.
TEST(PagedRulesPdf, PageMarginsFoldSideBySide)
{
    const struct {
        const char* two_rules;
        const char* one_rule;
    } cases[] = {
        {"#set page(margin: (left: 40pt))\n#set page(margin: (top: 20pt))", "#set page(margin: (left: 40pt, top: 20pt))"},
        {"#set page(margin: 30pt)\n#set page(margin: (top: 15pt))", "#set page(margin: (top: 15pt, rest: 30pt))"},
        {"#set page(margin: (inside: 50pt, outside: 10pt))\n#set page(margin: (top: 15pt))",
         "#set page(margin: (inside: 50pt, outside: 10pt, top: 15pt))"},
        {"#set page(margin: (left: 60pt))\n#set page(margin: 30pt)", "#set page(margin: 30pt)"},
    };
    const auto place = [](const std::string& rules) {
        const auto file = testing::compile_markup_file("#set page(width: 200pt, height: 200pt)\n" + rules + "\nWord",
                                                       {}, testing::Warnings::Fail);
        const auto words = testing::placed_words(file);
        const auto* word = testing::find_word(words, "Word");
        return word ? std::pair{word->x_min, word->y_min} : std::pair{-1.0, -1.0};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.two_rules);
        const auto folded = place(c.two_rules);
        const auto expected = place(c.one_rule);
        ASSERT_GE(expected.first, 0);
        EXPECT_NEAR(folded.first, expected.first, 0.01);
        EXPECT_NEAR(folded.second, expected.second, 0.01);
    }
}


// The document's title stands in a block of its own, between the text before and after it.
TEST(PagedRulesPdf, TitleStandsOnItsOwnLines)
{
    const auto file = testing::compile_markup_file(
        "#set page(width: 200pt, height: 200pt, margin: 10pt)\n#set document(title: [Title])\nBefore\n#title()\nAfter",
        {}, testing::Warnings::Fail);
    const auto words = testing::placed_words(file);
    const auto* before = testing::find_word(words, "Before");
    const auto* title = testing::find_word(words, "Title");
    const auto* after = testing::find_word(words, "After");
    ASSERT_TRUE(before && title && after);
    EXPECT_NEAR(title->x_min, 10, 0.5);
    EXPECT_GT(title->y_min, before->y_max);
    EXPECT_NEAR(after->x_min, 10, 0.5);
    EXPECT_GT(after->y_min, title->y_max);
}

} // namespace
} // namespace tessary::compile
