// Section bodies as the HTML imported sections are stored in, and their word counts.
#include "folvane/commands/import/section_html.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::import {
namespace {

// The block that is open decides where the next line goes. A blank line ends a quote but not a
// list; a plain line or another kind of marker ends the list. A quote line after an item goes
// inside the open list, while a scene break closes the list or quote before it.
TEST(SectionHtml, LinesBecomeParagraphsQuotesAndLists)
{
    // A numbered item joins the open list only if its number is the next one: 7, 8, 9 make one
    // list, but 1984 and 2001 make two, and so do 1 and 1. The same test settles what a letter
    // means. After h, which is 8, i is read as the ninth letter; after iv, which is 4, v is the
    // numeral 5. After vi a further v does not follow as 5, so it opens a new list as letter 22.
    struct Case {
        const char* name;
        // An upper-case letter or numeral with a full stop needs two spaces after it to be a
        // marker, which keeps a line that opens with an initial, such as "A. Smith wrote", a
        // paragraph. With a closing bracket one space is enough.
        const char* body;
        // Compared character by character. Each quoted line is followed by a space, the last one
        // too, so "> a" and ">> b" give "a b " in one quote. A list that begins at 1 has no start
        // attribute.
        const char* html;
    } cases[] = {
        {"empty", "", ""},
        {"two lines, two paragraphs", "one\ntwo", "<p>one</p><p>two</p>"},
        {"quotes apart", "> a\n\n> b", "<blockquote>a </blockquote><blockquote>b </blockquote>"},
        {"quotes together", "> a\n>> b", "<blockquote>a b </blockquote>"},
        {"no marks in quotes, but escaped", "> **x** & <y>", "<blockquote>**x** &amp; &lt;y&gt; </blockquote>"},
        {"a blank line keeps a list open", "- a\n\n* b\nafter", "<ul><li>a</li><li>b</li></ul><p>after</p>"},
        {"bullets then numbers", "- a\n2. b", "<ul><li>a</li></ul><ol start=\"2\"><li>b</li></ol>"},
        {"numbers then bullets", "1. a\n- b", "<ol><li>a</li></ol><ul><li>b</li></ul>"},
        {"a quote inside a list", "- a\n> q\n- b", "<ul><li>a</li><blockquote>q </blockquote><li>b</li></ul>"},
        {"a year that opens a line is the number of its item", "1984. The year began.",
         "<ol start=\"1984\"><li>The year began.</li></ol>"},
        {"numbers that follow on are one list", "7. seven\n\n  8.  eight\n9. nine",
         "<ol start=\"7\"><li>seven</li><li> eight</li><li>nine</li></ol>"},
        {"a number that does not follow starts a list of its own", "1984. Orwell\n2001. Clarke\n1. a\n1. b",
         "<ol start=\"1984\"><li>Orwell</li></ol><ol start=\"2001\"><li>Clarke</li></ol><ol><li>a</li></ol><ol><li>b</li></ol>"},
        {"ten digits are no number of a list", "1234567890. x", "<p>1234567890. x</p>"},
        {"the other delimiter", "3) three\n4. four", "<ol start=\"3\"><li>three</li><li>four</li></ol>"},
        {"nine are", "000000012. x", "<ol start=\"12\"><li>x</li></ol>"},
        {"letters, then roman numerals", "a. one\nb) two\ni. three\nii. four",
         "<ol type=\"a\"><li>one</li><li>two</li></ol><ol type=\"i\"><li>three</li><li>four</li></ol>"},
        {"the letter after h is a letter", "h. eight\ni. nine", "<ol start=\"8\" type=\"a\"><li>eight</li><li>nine</li></ol>"},
        {"the numeral after iv is a numeral", "iv. four\nv. five\nvi. six\n\nv. v",
         "<ol start=\"4\" type=\"i\"><li>four</li><li>five</li><li>six</li></ol><ol start=\"22\" type=\"a\"><li>v</li></ol>"},
        {"an upper-case one takes two spaces after a full stop", "A. Smith wrote\nC.  three\nD) four\nIII.  x",
         "<p>A. Smith wrote</p><ol start=\"3\" type=\"A\"><li>three</li><li>four</li></ol><ol start=\"3\" type=\"I\"><li>x</li></ol>"},
        {"words and mixed cases are no markers", "abc. x\nAb) x\nb.x\nc. ", "<p>abc. x</p><p>Ab) x</p><p>b.x</p><p>c.</p>"},
        {"carriage returns end lines", "a\r\n- b\r\n", "<p>a</p><ul><li>b</li></ul>"},
        {"a single dash", "-", "<p>-</p>"},
        {"a bullet keeps its marks", "- **bold** and *it*", "<ul><li><strong>bold</strong> and <em>it</em></li></ul>"},
        {"a bullet loses only its marker", "- - x\n* -y", "<ul><li>- x</li><li>-y</li></ul>"},
        {"a sentence that begins with a year", "1984 was a year. Then more.", "<p>1984 was a year. Then more.</p>"},
        {"digits and a dot without text", "3.\n4.x", "<p>3.</p><p>4.x</p>"},
        {"scene-break lines are the editor's scene breaks, also inside a list or quote",
         "* * *\n***\n- - -\n___\n#\n- a\n---\n> q\n# # #", "<hr><hr><hr><hr><hr><ul><li>a</li></ul><hr><blockquote>q </blockquote><hr>"},
        {"escaping", "Tom & Jerry < \"Spike\" 'n' >", "<p>Tom &amp; Jerry &lt; \"Spike\" 'n' &gt;</p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(section_body_to_html(c.body), c.html);
    }
}

// The input is plain text, so its angle brackets and ampersands are escaped, even in something
// that already looks like an entity. Double marks win over single ones: "**strong**" becomes
// strong, not em around stars.
TEST(SectionHtml, InlineMarksFollowTheThreePatternsInOrder)
{
    // Marks work inside a word and inside backticks too: snake_case_name gets an em around "case",
    // and code text is not kept literal. Two stars without a partner, as in "a ** b", stay as
    // typed.
    struct Case {
        const char* line;
        const char* html;
    } cases[] = {
        {"**strong**", "<strong>strong</strong>"},
        {"__strong__ and _em_ and *em*", "<strong>strong</strong> and <em>em</em> and <em>em</em>"},
        {"snake_case_name", "snake<em>case</em>name"},
        {"`a **b** c`", "<code>a <strong>b</strong> c</code>"},
        {"`x *y* z`", "<code>x <em>y</em> z</code>"},
        {"**a** **b**", "<strong>a</strong> <strong>b</strong>"},
        {"a ** b", "a ** b"},
        {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
        {"*é* ü", "<em>é</em> ü"},
    };
    for (const auto& c : cases) {
        // The rows have no name, so the line under test identifies a failure.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(markdown_inline_to_html(c.line), c.html);
    }
}

// The count works on the text before conversion, so a list marker that stands by itself is a word:
// "- word" gives 2.
TEST(SectionHtml, WordsAreRunsOfNonSpace)
{
    // Punctuation does not part words, so "l'été" is one. Empty text and text of spaces alone both
    // give 0.
    struct Case {
        const char* text;
        std::uint64_t words;
    } cases[] = {
        {"", 0},
        {"  \n\t ", 0},
        {"- word", 2},
        {"one\u00A0two\u3000three", 3}, // no-break and ideographic spaces part words
        {"l'été dernier", 2},
        {"a\xFF b", 2}, // a byte that does not decode is part of a word
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(count_words(c.text), c.words);
    }
}

} // namespace
} // namespace folvane::commands::import
