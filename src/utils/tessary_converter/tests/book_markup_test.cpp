/*
 * Books of export nodes are turned into markup, and the text, the images' names and bytes, and the
 * failures are compared with what is expected. The input is either the fixture book, whose results
 * are held against golden files, or small books built by the helpers further down, where a case
 * names one stretch of text that must occur and perhaps one that must not. Markup is also passed
 * through parse_errors, since a matching stretch says nothing about the text around it. The memo
 * caches belong to the process and outlive a test, so the two tests that depend on what is kept
 * clear them at set points, and the order of their calls is part of what they check.
 */
#include "folvane/utils/tessary_converter/book_markup.hpp"
#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/tessary_converter/document_source.hpp"

#include "book_fixture.hpp"
#include "markup_check.hpp"

#include "platform/memo/eviction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace folvane::utils::tessary_converter;
using folvane::records::ExportNode;
using folvane::records::LayoutSettings;

// The name of an image carries its place in the book and the extension of its kind. The checks on
// the bytes show that the image's data was decoded and not passed on as the text of a data URL.
TEST(FixtureBook, MarkupMatchesItsGoldenFileAndParses)
{
    const auto book = markup_test::load_fixture_book();
    const auto markup = book_layout_markup(book.nodes, book.title, book.author, LayoutSettings{}, false);
    ASSERT_TRUE(markup.has_value()) << markup.error();
    EXPECT_EQ(markup_test::parse_errors(markup->markup), std::vector<std::string>{});
    // Ends the test on a wrong count, because the lines after it index the images directly.
    ASSERT_EQ(markup->images.size(), 2u);
    EXPECT_EQ(markup->images[0].first, "img_1.png");
    // Only the first bytes of the PNG signature are compared. The hex escape ends before the P,
    // which is no hex digit, so the literal is the byte 0x89 followed by the three letters.
    EXPECT_TRUE(markup->images[0].second.starts_with("\x89PNG"));
    EXPECT_EQ(markup->images[1].first, "img_2.jpg");
    EXPECT_TRUE(markup->images[1].second.starts_with("\xFF\xD8\xFF"));
    // With FOLVANE_UPDATE_GOLDEN=1 the skip inside the helper returns from the helper alone. The
    // rest of this test still runs, and the test is then reported as skipped.
    markup_test::expect_golden(markup->markup, "book.tsr");

    // Made again, as the next export of the window makes it: every node's markup is found
    // again, and its images come with it under the same names.
    const auto again = book_layout_markup(book.nodes, book.title, book.author, LayoutSettings{}, false);
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_EQ(again->markup, markup->markup);
    EXPECT_EQ(again->images, markup->images);
}

// Kept markup may be used again only if everything it depends on is unchanged, and that includes
// the number of images before it. A node whose own text did not change can still need new markup.
TEST(FixtureBook, MarkupAfterEachEditIsTheMarkupMadeAfresh)
{
    // The window makes a book's markup again after every edit, from what it kept of the
    // exports before. Each edit below follows the ones above it; after each, the markup
    // is made as the window makes it, then with every cache dropped, as a fresh process
    // makes it: the two are the same, images (whose names count the images before them)
    // and failures included.
    auto book = markup_test::load_fixture_book();
    // Declared beside the book because one of the edits changes it. The lambdas below hold both by
    // reference, so a change lasts into the edits that follow.
    LayoutSettings settings;
    // A paragraph and a scene break, perhaps an image after them.
    const auto text_and_image = [](const char* text, bool image) {
        // The text goes between JSON quotes as it is, so the callers pass words without quotes or
        // backslashes. The scene break is part of every such content to give the edit of the scene
        // break style something to change.
        return std::string(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":")") + text
             + R"("}]},{"type":"horizontalRule"})"
             + (image ? R"(,{"type":"image","attrs":{"src":"data:image/png;base64,)"
                        R"(iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=="}})"
                      : "")
             + "]}";
    };
    // The positions are those of the nodes in book.json. The references stay valid because the
    // edits replace contents and do not add or remove nodes.
    ExportNode& preface = book.nodes[6];
    ExportNode& orchard = book.nodes[8];  // the first image of the book
    ExportNode& morning = book.nodes[9];
    // A fixture whose nodes have moved stops the test here, before an edit could land on another
    // node and test something else than its name says.
    ASSERT_EQ(preface.title, "Preface");
    ASSERT_EQ(orchard.title, "The Orchard");
    // A copy, since one edit overwrites the section's content and the next has to put the same
    // text back.
    const std::string morning_text = *morning.content;
    // The edits are std::function because they capture the nodes and the settings. Their order
    // matters: the image put into the preface moves the orchard's from img_1.png to img_2.png
    // though the orchard's text is untouched, and taking the orchard's image out then moves the
    // later ones back by one.
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"none: made again", [] {}},
        {"an image before every other", [&] { preface.content = text_and_image("Before them all.", true); }},
        {"the first chapter's image taken out", [&] { orchard.content = text_and_image("Bare.", false); }},
        {"a word changed", [&] { preface.content = text_and_image("Before them all, again.", true); }},
        {"the scene breaks set as fleurons", [&] { settings.scene_break_style = "fleuron"; }},
        {"a section that cannot be read", [&] { morning.content = "{\"type\":"; }},
        {"that section mended", [&] { morning.content = morning_text; }},
    };
    // Reads the book and the settings at the time of the call. The call right after this fills the
    // caches, so that the first entry of the table already compares kept markup with fresh.
    const auto made = [&] { return book_layout_markup(book.nodes, book.title, book.author, settings, false); };
    (void)made();
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        e.edit();
        // Has to come before the caches are cleared: this is the making that may use what the
        // state before the edit left behind.
        const auto again = made();
        platform::memo::clear_all();
        // Besides being the measure for the other, this making fills the caches again, so the next
        // edit starts from markup kept for the state just before it.
        const auto fresh = made();
        // Both must succeed or both fail. Only then can one test of the fresh result decide for
        // the two whether an error or a value is there to be read.
        ASSERT_EQ(again.has_value(), fresh.has_value());
        if (!fresh) {
            // An unreadable section must give the same message whether the other nodes' markup was
            // found or made. There is no markup to compare after that, hence the continue.
            EXPECT_EQ(again.error(), fresh.error());
            continue;
        }
        EXPECT_EQ(again->markup, fresh->markup);
        EXPECT_EQ(again->images, fresh->images);
    }
}

// An export that no other follows in the process keeps none of the contents' markup, and
// makes the book as one that keeps it, images named alike; kept markup, when there is
// some, serves it as well.
TEST(FixtureBook, MarkupMadeForNoLaterExportIsKeptByNoCache)
{
    const auto book = markup_test::load_fixture_book();
    // Turns the content files into pairs of strings, which compare and print in an EXPECT_EQ
    // without MarkupFile having to offer either.
    const auto files = [](const BookMarkup& made) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const MarkupFile& file : made.contents)
            out.emplace_back(file.path, file.markup);
        return out;
    };
    // Both shapes of the result are checked: the book as one source, and the contents in files of
    // their own, as the PDF export asks for them.
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "contents apart" : "one source");
        // Passes both trailing arguments by name of their variables, where most calls in these
        // tests leave them to their defaults.
        const auto made = [&](bool keep) {
            return book_layout_markup(book.nodes, book.title, book.author, LayoutSettings{}, false, apart, keep);
        };
        // Earlier tests in the process, and the first round of this loop, leave results behind.
        // Without this the count of zero below could not hold.
        platform::memo::clear_all();
        // The three makings go from empty caches to filled ones: first without keeping, then
        // keeping, then without keeping while kept markup is there to be found. Another order
        // would leave one of these states untested.
        const auto alone = made(false);
        ASSERT_TRUE(alone.has_value()) << alone.error();
        EXPECT_EQ(platform::memo::cached_results(), 0u);
        const auto kept = made(true);
        ASSERT_TRUE(kept.has_value()) << kept.error();
        // Shows that the counter does notice kept markup, without which the zero above would prove
        // little.
        EXPECT_GT(platform::memo::cached_results(), 0u);
        const auto found = made(false);
        ASSERT_TRUE(found.has_value()) << found.error();
        // Pointers to the two results, so that the books are not copied into the list. The one
        // made from empty caches is the measure for both.
        for (const auto* other : {&*kept, &*found}) {
            EXPECT_EQ(alone->markup, other->markup);
            EXPECT_EQ(alone->images, other->images);
            EXPECT_EQ(files(*alone), files(*other));
        }
        // Guards against three results that agree only because their images are missing.
        EXPECT_EQ(alone->images.size(), 2u);
    }
}

// Walks the path of a one-section PDF: the content becomes markup, and document_main_source puts
// the page set-up around it. The sources are gathered into one golden file, each under a heading
// line with the section's title.
TEST(FixtureBook, OneSectionSourcesMatchTheirGoldenFileAndParse)
{
    const auto book = markup_test::load_fixture_book();
    const LayoutSettings settings;
    std::string sources;
    for (const ExportNode& node : book.nodes) {
        // Leaves out the nodes this golden file does not cover: front matter, parts and nodes that
        // have no content at all. The last check also makes the dereference of the content below
        // valid.
        if (node.zone == "front_matter" || node.type == "part" || !node.content)
            continue;
        SCOPED_TRACE(node.title);
        MarkupImages images; // each one-section PDF has its own
        // Content that cannot be read gives an error here and not an exception, so the result is
        // checked before it is used.
        const auto body = content_to_markup(*node.content, images, settings.recto_chapter_start,
                                            settings.scene_break_style, settings.scene_break_custom);
        ASSERT_TRUE(body.has_value()) << body.error();
        const std::string source = document_main_source(*body, node.title, book.title, settings);
        // Each source is parsed by itself before it is joined to the others. Parsed together, a
        // bracket left open in one section could be closed by the next.
        EXPECT_EQ(markup_test::parse_errors(source), std::vector<std::string>{});
        sources += "// ==== " + node.title + " ====\n" + source + "\n";
    }
    // Compared once after the loop, so a changed section shows up as a difference within the whole
    // text, near the heading line that names it.
    markup_test::expect_golden(sources, "sections.tsr");
}

namespace {

using markup_test::export_node;

// A front page whose kind is given by its subtype, which therefore comes first. Left out, the
// content is absent, which is not the same as the empty string that the epigraph without words
// passes.
ExportNode front(std::string subtype, std::string title, std::optional<std::string> content = {})
{
    // The order changes here: export_node takes the content before the subtype. Both are optional
    // strings, so the compiler would accept them swapped.
    return export_node("front_matter", "section", std::move(title), std::move(content), std::move(subtype));
}

// Takes the node by value and hands it back with a parent, so that it can be wrapped around
// another helper's call inside a table.
ExportNode in_chapter(ExportNode node)
{
    // The node ids in these tables are the titles, and none is chapter-1. The section case, whose
    // book holds nothing else, still expects the section's heading, so it is having a parent that
    // counts, not finding it in the book.
    node.parent_id = "chapter-1";
    return node;
}

// A chapter with a short text of its own by default, for the cases that are about its pages and
// not its words. An empty or blank title makes a chapter without an opening.
ExportNode chapter(std::string title, std::optional<std::string> content = "<p>x</p>")
{
    return export_node("body", "chapter", std::move(title), std::move(content));
}

// Holds the characters that the two ways of writing a title treat differently. Inside a string the
// quotes are escaped and the brackets stay; in markup the brackets are escaped and the quotes
// stay.
const char* const book_title = "Book \"B\" [1]";
// The hash would begin code in markup, so the pages that print the author must write it as \#2.
const char* const author = "Ann #2";

// The body's set page rule around a header and a footer, after the break to its first
// page and before the reset of its numbers.
std::string body_page(std::string_view header, std::string_view footer)
{
    // Header and footer are put in as code, so the word none switches one off. Because the page
    // rule, the reset of the counter and the reset of the chapter state form one string, a match
    // also proves their order and that nothing stands between them.
    return "#set page(\n  numbering: \"1\",\n  header: " + std::string(header) + ",\n  footer: " + std::string(footer)
         + ",\n)\n#counter(page).update(1)\n#is-chapter-start.update(false)\n";
}

// The test of a blank page where only an even one can be blank (a book without a part's
// page that a break to a recto page does not follow).
const std::string blank_test = "(calc.even(here().page()) and blank-page())";

// The running head inside its test of the chapter's first page, asked in place.
std::string head_wrapper(std::string_view head)
{
    // With k openings counted, the latest one has index k - 1 and the next has index k; if either
    // lies on page p, the page carries an opening and gets no head. The bounds keep both lookups
    // inside the list: of three openings, k = 0 asks only for index 0 and k = 3 only for index 2.
    return "context {\n    if is-chapter-start.get() or {\n"
           "  let p = here().page()\n  let marks = query(<chapter-opening>)\n  let k = opening-count.get().first()\n"
           "  (k > 0 and marks.at(k - 1).location().page() == p) or (k < marks.len() and marks.at(k).location().page() == p)\n"
           "    } or " + blank_test + " {\n      none\n    } else {\n      "
         + std::string(head) + "\n    }\n  }";
}

// The side is chosen by the page's printed number, which starts again at 1 with the body, while
// the test for a blank page goes by the physical page. The first argument is the head of even
// pages, the second that of odd ones.
std::string even_odd(std::string_view even, std::string_view odd)
{
    return "let n = counter(page).get().first()\n      if calc.even(n) [\n        " + std::string(even)
         + "\n      ] else [\n        " + std::string(odd) + "\n      ]";
}

// Begins with a line break and the indent of the head's text, so it can be appended to a head
// directly. A case without the rule just leaves it off.
const std::string rule = "\n        #line(length: 100%, stroke: 0.4pt)";
// Every page but a blank one shows its number, a chapter's first one too.
const std::string page_number_footer = "context {\n    if " + blank_test + " {\n      none\n    } else {\n"
                                       "      align(center)[#text(10pt)[#counter(page).display()]]\n    }\n  }";
// With the numbers in the heads, a chapter's first page, which has none, shows its number at the foot.
const std::string drop_folio_footer = "context {\n    if chapter-page() and not " + blank_test + " {\n"
                                      "      align(center)[#text(9pt)[#counter(page).display()]]\n    } else {\n      none\n    }\n  }";
// The title as markup: its brackets need a backslash here, or they would be read as a block of
// content.
const std::string italic_book = "#align(center)[#text(9pt, style: \"italic\")[Book \"B\" \\[1\\]]]";
const std::string italic_chapter = "#align(center)[#text(9pt, style: \"italic\")[#chapter-title-st.get()]]";
// The title as a string handed to a function: now the quotes carry the backslash and the brackets
// are plain. Using the markup form here would print the backslashes or end the string early.
const std::string upper_book = "#align(center)[#text(9pt)[#upper(\"Book \\\"B\\\" [1]\")]]";
const std::string upper_chapter = "#align(center)[#text(9pt)[#upper(chapter-title-st.get())]]";

// The number stands at the outer edge of either side. An odd page has the title in the wide first
// column and the number last; an even page has the number first and the title pushed right in the
// wide second column. Only the even page's title varies: the book's for a whole book, the
// chapter's when one chapter is exported.
std::string outside_grid(std::string_view left_title)
{
    return "context {\n    if chapter-page() or " + blank_test + " {\n      none\n    } else {\n"
           "      let n = counter(page).get().first()\n      if calc.odd(n) [\n"
           "        #grid(columns: (1fr, auto))[\n          #text(9pt, style: \"italic\")[#chapter-title-st.get()]\n"
           "        ][\n          #text(9pt)[#counter(page).display()]\n        ]\n      ] else [\n"
           "        #grid(columns: (auto, 1fr))[\n          #text(9pt)[#counter(page).display()]\n        ][\n"
           "          #align(right)[#text(9pt, style: \"italic\")["
         + std::string(left_title) + "]]\n        ]\n      ]\n    }\n  }";
}

// Labels one round of the nested loops in a failure message, for instance "italic, none, one
// chapter, no rule, chapter_section".
std::string fmt_combination(const char* header_style, const char* numbering, bool single_chapter, bool header_rule,
                            const char* structure)
{
    // The first operand is made a std::string because two character pointers cannot be added. The
    // conditionals need their parentheses, as + binds more tightly than ?:.
    return std::string(header_style) + ", " + numbering + (single_chapter ? ", one chapter" : ", whole book")
         + (header_rule ? ", rule, " : ", no rule, ") + structure;
}

// One row of the table below. The rows name the fields they set, and C++ requires those names in
// the order of declaration, so moving a field here means moving it in the rows.
struct LayoutCase {
    const char* name;
    std::vector<ExportNode> nodes;
    // A plain function pointer, which a lambda converts to only if it captures nothing. Null
    // leaves the settings at their defaults.
    void (*adjust)(LayoutSettings&) = nullptr;
    bool single_chapter = false;
    // Text that must occur somewhere in the markup. A row that leaves it out has an empty string
    // here, which is found in any text, so such a row rests on its absent text and on the parse.
    std::string expected;
    // Text that must not occur. Empty means there is nothing to look for.
    std::string absent = {};
};

} // namespace

// Rows give only the stretch their setting changes, so a change elsewhere in the markup leaves
// them alone. Unknown values are covered as well: they must give what the ordinary setting gives,
// and the comparison minds case, as "Upcase" falls back to italics.
TEST(BookLayoutMarkup, WritesThePagesTheSettingsAskFor)
{
    // Some rows depend on a difference between nodes that look alike. A section with a parent
    // becomes a level-two heading, one without opens like a chapter; a front page without a title
    // still gets an empty heading, while a chapter without one gets no opening at all.
    const LayoutCase cases[] = {
        // running heads, page numbers and single chapters
        {.name = "italic heads over a rule", .nodes = {chapter("One")},
         .expected = body_page(head_wrapper(even_odd(italic_book + rule, italic_chapter + rule)), page_number_footer)},
        {.name = "no rule", .nodes = {chapter("One")}, .adjust = [](LayoutSettings& s) { s.header_rule = false; },
         .expected = body_page(head_wrapper(even_odd(italic_book, italic_chapter)), page_number_footer)},
        {.name = "capitals, the book title as a string", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.header_style = "upcase"; },
         .expected = body_page(head_wrapper(even_odd(upper_book + rule, upper_chapter + rule)), page_number_footer)},
        {.name = "an unknown style is italic", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.header_style = "Upcase"; },
         .expected = body_page(head_wrapper(even_odd(italic_book + rule, italic_chapter + rule)), page_number_footer)},
        {.name = "no running heads", .nodes = {chapter("One")}, .adjust = [](LayoutSettings& s) { s.header_style = "none"; },
         .expected = body_page(head_wrapper("none"), page_number_footer)},
        {.name = "one chapter in italics", .nodes = {chapter("One")}, .single_chapter = true,
         .expected = body_page(head_wrapper("[" + italic_chapter + rule + "]"), page_number_footer)},
        {.name = "one chapter in capitals", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.header_style = "upcase"; }, .single_chapter = true,
         .expected = body_page(head_wrapper("[" + upper_chapter + rule + "]"), page_number_footer)},
        {.name = "numbers outside ignore the head style and rule", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.numbering_position = "header-outside"; s.header_style = "upcase"; },
         .expected = body_page(outside_grid("Book \"B\" \\[1\\]"), drop_folio_footer), .absent = "#line("},
        {.name = "numbers outside for one chapter", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.numbering_position = "header-outside"; }, .single_chapter = true,
         .expected = body_page(outside_grid("#chapter-title-st.get()"), drop_folio_footer)},
        {.name = "no page numbers, no heads", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.numbering_position = "none"; }, .expected = body_page("none", "none")},
        {.name = "an unknown position is the footer's centre", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.numbering_position = "footer-left"; s.header_style = "none"; },
         .expected = body_page(head_wrapper("none"), page_number_footer)},
        // front matter
        {.name = "half title", .nodes = {front("half_title", "ignored", "<p>ignored</p>")},
         .expected = "\n#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#set page(header: none, footer: none)\n#v(3in)\n"
                     "#align(center, text(24pt)[#context display-text(\"Book \\\"B\\\" [1]\", body => body)])\n#pagebreak()\n// Verso blank\n",
         .absent = "ignored"},
        {.name = "title page", .nodes = {front("title_page", "ignored")},
         .expected = "\n#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#set page(header: none, footer: none)\n#v(2.5in)\n#align(center)[\n"
                     "  #text(36pt, weight: \"bold\")[#context display-text(\"Book \\\"B\\\" [1]\", body => body)]\n  #v(0.4in)\n  #text(18pt)[Ann \\#2]\n]\n",
         .absent = "ignored"},
        {.name = "copyright by default", .nodes = {front("copyright", "Copyright", " null ")},
         .expected = "#pagebreak(weak: true)\n#set page(header: none, footer: none)\n#v(5in)\n#text(9pt)[\n"
                     "#set par(first-line-indent: 0em, justify: false)\nCopyright \\u{00A9} Ann \\#2\\\nAll rights reserved.\n]\n\n"},
        {.name = "copyright of its own", .nodes = {front("copyright", "Copyright", "<p>(c) 2025 me</p>")},
         .expected = "#text(9pt)[\n#set par(first-line-indent: 0em, justify: false)\n(c) 2025 me\n\n]\n\n", .absent = "All rights reserved."},
        {.name = "dedication", .nodes = {front("dedication", "To [x]", "<p>For you</p>")},
         .expected = "#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#set page(header: none, footer: none)\n#v(3in)\n"
                     "#align(center, text(14pt, style: \"italic\")[\n#set par(first-line-indent: 0em, justify: false)\nFor you\n\n])\n\n"},
        {.name = "dedication from its title", .nodes = {front("dedication", "To [x]")},
         .expected = "#v(3in)\n#align(center, text(14pt, style: \"italic\")[To \\[x\\]])\n\n"},
        {.name = "epigraph", .nodes = {front("epigraph", "Epigraph", "<p>Words</p>")},
         .expected = "#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#set page(header: none, footer: none)\n#v(4in)\n"
                     "#align(right)[#text(11pt, style: \"italic\")[\n#set par(first-line-indent: 0em, justify: false)\nWords\n\n]]\n\n"},
        {.name = "epigraph without words", .nodes = {front("epigraph", "Epigraph", ""), chapter("One")},
         .expected = "#v(4in)\n\n#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n// \u2500\u2500 Body"},
        {.name = "contents to chapters", .nodes = {front("toc", "Contents", "<p>ignored</p>")},
         .expected = "#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#set page(footer: context {\n"
                     "      if (calc.even(here().page()) and blank-page()) {\n        none\n      } else {\n        align(center)[#text(10pt)[#counter(page).display()]]\n      }\n    })\n"
                     "#text(24pt, weight: \"bold\")[Table of Contents]\n#v(0.5in)\n#outline(title: none, depth: 1)\n\n",
         .absent = "ignored"},
        {.name = "contents to sections", .nodes = {front("toc", "Contents")},
         .adjust = [](LayoutSettings& s) { s.toc_depth = "chapters_sections"; },
         .expected = "#outline(title: none, depth: 2)\n\n"},
        {.name = "another front page", .nodes = {front("preface", "Fore #word", "<p>f</p>")},
         .expected = "#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n= Fore \\#word\n#is-chapter-start.update(false)\n\nf\n\n"},
        {.name = "a front page without title or subtype", .nodes = {front("", ""), export_node("front_matter", "section", "")},
         .expected = "#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n= \n#is-chapter-start.update(false)\n\n#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n= \n"},
        {.name = "front matter only: no body set-up", .nodes = {front("preface", "P")}, .absent = "// \u2500\u2500 Body"},
        // book matter
        {.name = "part page, then the part's own text", .nodes = {export_node("body", "part", "Part [I]", "<p>Its own words</p>")},
         .expected = "\n#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#page(header: none, footer: none)[\n  #v(2.5in)\n"
                     "  #heading(level: 1, \"Part [I]\")\n  #v(0.5in)\nIts own words\n\n"
                     "  #metadata(none) <recto-break-before>\n]\n"},
        {.name = "part without a title, always on an odd page", .nodes = {export_node("body", "part", " ")},
         .adjust = [](LayoutSettings& s) { s.recto_chapter_start = false; },
         .expected = ")\n\n#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n\n"},
        {.name = "no parts in a chapter_section book", .nodes = {export_node("body", "part", "Part I")},
         .adjust = [](LayoutSettings& s) { s.structure = "chapter_section"; },
         .expected = body_page(head_wrapper(even_odd(italic_book + rule, italic_chapter + rule)), page_number_footer),
         .absent = "Part I"},
        {.name = "chapter opening",
         .nodes = {chapter("One \"1\" [a]",
                           R"({"content":[{"type":"paragraph","content":[{"type":"text","text":"body"}]}]})")},
         .adjust = [](LayoutSettings& s) { s.chapter_drop = 1.25; },
         .expected = "\n#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#is-chapter-start.update(true)\n"
                     "#metadata(none) <chapter-opening>\n#chapter-title-st.update(\"One \\\"1\\\" [a]\")\n#heading(\"One \\\"1\\\" [a]\")\n"
                     "#is-chapter-start.update(false)\n\nbody\n\n"},
        {.name = "the drop in the openings' show rule", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.chapter_drop = 1.25; },
         .expected = "#is-chapter-start.update(false)\n#show heading.where(level: 1): it => opening(it, 1.2500in)\n\n"},
        {.name = "parts above their chapters", .nodes = {export_node("body", "part", "P"), in_chapter(chapter("One"))},
         .expected = "#is-chapter-start.update(false)\n#set heading(offset: 1)\n#show heading.where(level: 1): part-title\n"
                     "#show heading.where(level: 2): it => opening(it, 2.0000in)\n#show heading.where(level: 3): it => block("},
        {.name = "the contents under parts", .nodes = {front("toc", "Contents"), export_node("body", "part", "P")},
         .expected = "#outline(title: none, depth: 2)\n\n"},
        {.name = "chapters on any page", .nodes = {chapter("One")},
         .adjust = [](LayoutSettings& s) { s.recto_chapter_start = false; },
         .expected = "\n#pagebreak(weak: true)\n#is-chapter-start.update(true)\n#metadata(none) <chapter-opening>\n"},
        {.name = "the document's own chapter heading is dropped",
         .nodes = {chapter("One", R"({"content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"One"}]},)"
                                  R"({"type":"paragraph","content":[{"type":"text","text":"body"}]}]})")},
         .expected = "#heading(\"One\")\n#is-chapter-start.update(false)\n\nbody\n\n"},
        {.name = "a leading level-2 heading stays",
         .nodes = {chapter("One", R"({"content":[{"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Two"}]}]})")},
         .expected = "#is-chapter-start.update(false)\n\n== Two\n"},
        {.name = "a chapter without title has no opening",
         .nodes = {chapter("", R"({"content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"H"}]},)"
                               R"({"type":"paragraph","content":[{"type":"text","text":"body"}]}]})")},
         .expected = ")\n\nbody\n\n", .absent = "#chapter-title-st.update"},
        {.name = "section in a chapter", .nodes = {in_chapter(export_node("body", "section", "Scene [2]", "<p>s</p>"))},
         .expected = "\n== Scene \\[2\\]\n\ns\n\n", .absent = "#chapter-title-st.update(\"Scene"},
        {.name = "a section outside every chapter opens like one",
         .nodes = {export_node("body", "section", "Scene [2]", "<p>s</p>")},
         .expected = "#chapter-title-st.update(\"Scene [2]\")\n#heading(\"Scene [2]\")\n"},
        {.name = "page break node", .nodes = {export_node("body", "section", "Break", "<p>after</p>", "page_break")},
         .expected = "#pagebreak(weak: true)\n\nafter\n\n", .absent = "Break"},
        {.name = "illustration", .nodes = {export_node("body", "section", "Plate", "<p>pic</p>", "illustration")},
         .expected = "#pagebreak(weak: true)\n\n#align(center)[\npic\n\n\n]\n\n"},
        {.name = "back matter first sets up the body", .nodes = {export_node("back_matter", "chapter", "Notes")},
         .expected = "// \u2500\u2500 Body: arabic page numbers, running headers "},
        {.name = "nodes of other zones are left out", .nodes = {export_node("trash", "chapter", "Gone", "<p>gone</p>")},
         .absent = "Gone"},
        // page set-up
        {.name = "leading and paragraph spacing", .nodes = {},
         .adjust = [](LayoutSettings& s) { s.paragraph_spacing = 6; s.first_line_indent = 0.25; },
         // 6pt is half a 12pt line more than the gap between lines
         .expected = "#set par(justify: true, first-line-indent: 0.250in, leading: 0.3000em, spacing: 0.8000em)\n"
                     "#set text(top-edge: 1em, bottom-edge: 0pt)\n"},
        {.name = "no negative leading", .nodes = {}, .adjust = [](LayoutSettings& s) { s.line_height = 0.9; },
         .expected = "leading: 0.0000em, spacing: 0.0000em)\n"},
        {.name = "the heading font, string-escaped", .nodes = {},
         .adjust = [](LayoutSettings& s) {
             // A width with the noise of floating-point arithmetic in it. This row does not look
             // at the width; the parse at the end of the loop still covers it.
             s.trim_width = 6.000000000000001;
             s.trim_height = 9.0;
             // The quotes in the name must come out escaped, or the string that names the font
             // would end at the first of them.
             s.heading_font = "Playfair \"Display\"";
             // Unescaped, this name would close its string and call on code of its own. It also
             // differs from the heading font, so the expected line shows which of the two the
             // headings take.
             s.font_family = "Crimson\") #panic(\"";
             // The expected heading is 22pt, twice this size.
             s.font_size = 11;
         },
         .expected = "    #set text(font: \"Playfair \\\"Display\\\"\", size: 22pt, weight: \"bold\", hyphenate: false)\n"
                     "    #display-heading(it, rules)\n  ]\n"},
        {.name = "the text block's width for display lines", .nodes = {},
         .adjust = [](LayoutSettings& s) {
             // The text block is what the margins leave of the page: 6 - 0.875 - 0.125 - 0.625 =
             // 4.375, written as 4.3750in. The tiny excess in the width has to vanish in the
             // rounding to four decimals.
             s.trim_width = 6.000000000000001;
             s.margin_inside = 0.875;
             // The gutter comes off the width in addition to the inside margin. Were it left out,
             // the expected width would be 4.5000in.
             s.gutter = 0.125;
             s.margin_outside = 0.625;
         },
         .expected = "#let text-width = 4.3750in\n"},
        {.name = "page size", .nodes = {},
         .adjust = [](LayoutSettings& s) {
             // Must be written as 6.0000in, not with its last digit showing.
             s.trim_width = 6.000000000000001;
             // A whole number keeps its four decimals too and becomes 9.0000in, so every length on
             // the page has the same form.
             s.trim_height = 9.0;
         },
         .expected = "#show heading.where(level: 1): it => opening(it, 0pt)\n\n// \u2500\u2500 Front matter: roman numerals, no running headers "
                     "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
                     "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\n#set page(\n  width: 6.0000in,\n"
                     "  height: 9.0000in,\n"},
        {.name = "the body font is a string", .nodes = {},
         .adjust = [](LayoutSettings& s) { s.font_family = "Crimson\") #panic(\""; },
         .expected = "#set text(font: \"Crimson\\\") #panic(\\\"\", size: 12pt)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, so that one row's adjustment cannot reach the next.
        LayoutSettings settings;
        if (c.adjust)
            c.adjust(settings);
        const auto markup = book_layout_markup(c.nodes, book_title, author, settings, c.single_chapter);
        ASSERT_TRUE(markup.has_value()) << markup.error();
        // The whole markup is printed on a failure, since a missing stretch alone would not show
        // what was written in its place.
        EXPECT_NE(markup->markup.find(c.expected), std::string::npos) << markup->markup;
        // The test for emptiness is needed: an empty string is found at position 0, so every row
        // without an absent text would fail.
        if (!c.absent.empty())
            EXPECT_EQ(markup->markup.find(c.absent), std::string::npos) << markup->markup;
        // Catches what the search cannot, such as a title whose brackets upset the markup outside
        // the expected stretch.
        EXPECT_EQ(markup_test::parse_errors(markup->markup), std::vector<std::string>{});
    }
}

// A titled part's page ends with a "before" marker only where a break to a recto page
// follows it: elsewhere no break would close the marker and the pages up to the next
// recto break would count as blank. So only even pages can be blank, and an odd one asks
// nothing in every book.
TEST(BookLayoutMarkup, APartsPageKeepsItsMarkerOnlyWhereARectoBreakFollows)
{
    // The opening of a condition that asks only on even pages, as it stands in the heads and
    // footers.
    const std::string even_only = "if " + blank_test + " {";
    // The form that would ask on every page. It is no part of the other, where a bracket and the
    // test for an even page follow the if.
    const std::string every_page = "if blank-page() {";
    // The indent and the closing bracket tell this marker from the one that begins a break to a
    // recto page, which stands at the start of its line and is followed by the page break.
    const std::string part_marker = "  #metadata(none) <recto-break-before>\n]\n";
    const auto part = [](std::string title) { return export_node("body", "part", std::move(title)); };
    const auto on_any_page = [](LayoutSettings& s) { s.recto_chapter_start = false; };
    // The rows give their fields by position, so the order here is the order in the table. The
    // flag has no default and is written out in every row.
    struct Case {
        const char* name;
        std::vector<ExportNode> nodes;
        void (*adjust)(LayoutSettings&) = nullptr;
        bool marker_kept;
    };
    // What counts is the node that comes next. Another part keeps the marker even on a blank
    // title, since it still breaks to an odd page; a chapter with a blank title does not, as it
    // has no opening and so no break. A part that ends the book keeps its marker too, with no
    // later page that could be counted as blank.
    const Case cases[] = {
        {"chapters only", {chapter("One"), chapter("Two")}, on_any_page, false},
        {"parts before recto chapters", {part("P"), in_chapter(chapter("One")), part("Q"), in_chapter(chapter("Two"))}, nullptr, true},
        {"a part before a part", {part("P"), part("Q")}, on_any_page, true},
        {"a part before a part without a title", {part("P"), part(" ")}, on_any_page, true},
        {"a part last", {chapter("One"), part("P")}, on_any_page, true},
        {"a part without a title before a chapter on any page", {part(" "), chapter("One")}, on_any_page, false},
        {"parts of a chapter_section book", {part("P"), chapter("One")},
         [](LayoutSettings& s) { s.structure = "chapter_section"; s.recto_chapter_start = false; }, false},
        {"a part before a chapter on any page", {part("P"), in_chapter(chapter("One"))}, on_any_page, false},
        {"a part before a chapter without a title", {part("P"), chapter(" ")}, nullptr, false},
        {"a part before a page break", {part("P"), export_node("body", "chapter", "B", "<p>x</p>", "page_break")}, nullptr, false},
        {"a part before a section of a chapter", {part("P"), in_chapter(export_node("body", "section", "S", "<p>x</p>"))}, nullptr, false},
        {"a part before back matter on any page", {part("P"), export_node("back_matter", "chapter", "Notes", "<p>x</p>")}, on_any_page, false},
        {"a part before a front page on a recto", {part("P"), front("dedication", "F", "<p>f</p>"), chapter("One")}, nullptr, true},
        {"a part before a copyright page", {part("P"), front("copyright", "C", "<p>c</p>"), chapter("One")}, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutSettings settings;
        if (c.adjust)
            c.adjust(settings);
        const auto markup = book_layout_markup(c.nodes, book_title, author, settings, false);
        ASSERT_TRUE(markup.has_value()) << markup.error();
        // Compares presence with the flag, so a marker that is there wrongly fails as surely as
        // one that is missing.
        EXPECT_EQ(markup->markup.find(part_marker) != std::string::npos, c.marker_kept) << markup->markup;
        // Checked together with the next line for every row, whether the marker is kept or not:
        // the cheaper question must be in the markup and the general one must not.
        EXPECT_NE(markup->markup.find(even_only), std::string::npos) << markup->markup;
        EXPECT_EQ(markup->markup.find(every_page), std::string::npos);
        EXPECT_EQ(markup_test::parse_errors(markup->markup), std::vector<std::string>{});
    }
}

// Settings that are right one by one can still give unbalanced brackets together, because heads,
// numbers and rule are nested in one another. The test asks only for markup that parses, not for
// its text.
TEST(BookLayoutMarkup, EveryCombinationOfHeadsAndNumbersParses)
{
    const auto book = markup_test::load_fixture_book();
    // The loops make 4 x 4 x 2 x 2 x 2 = 128 books. The value "other" stands for a setting the
    // program does not know.
    for (const char* header_style : {"italic", "upcase", "none", "other"})
        for (const char* numbering : {"footer-center", "header-outside", "none", "other"})
            for (const bool single_chapter : {false, true})
                for (const bool header_rule : {true, false})
                    for (const char* structure : {"part_chapter_section", "chapter_section"}) {
                        SCOPED_TRACE(fmt_combination(header_style, numbering, single_chapter, header_rule, structure));
                        LayoutSettings settings;
                        settings.header_style = header_style;
                        settings.numbering_position = numbering;
                        settings.header_rule = header_rule;
                        settings.structure = structure;
                        // Tied to the rule, as the contents' depth is on the next line, so both
                        // values of each are met without more loops. Two loops more would make 512
                        // books. The price is that a rule is tried only with chapters on any page
                        // and the shallow contents.
                        settings.recto_chapter_start = !header_rule;
                        settings.toc_depth = header_rule ? "chapters" : "chapters_sections";
                        const auto markup = book_layout_markup(book.nodes, book.title, book.author, settings, single_chapter);
                        ASSERT_TRUE(markup.has_value()) << markup.error();
                        EXPECT_EQ(markup_test::parse_errors(markup->markup), std::vector<std::string>{});
                    }
}

// A content in a file of its own starts with those of the book's definitions that its
// markup calls on, in the order the book defines them, and with no others.
TEST(BookLayoutMarkup, AContentApartStartsWithTheDefinitionsItCallsOn)
{
    // The blocks are pieces of JSON that the loop below joins into one document, so each must be a
    // complete object without a comma after it.
    const std::string words = R"({"type":"paragraph","content":[{"type":"text","text":"Words"}]})";
    const std::string scene_break = R"({"type":"horizontalRule"})";
    // In a chapter a leading heading of level one is dropped. The rows therefore put words before
    // this block, or it would leave no opening in the markup.
    const std::string opening = R"({"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"H"}]})";
    // Only the start of the definition, enough to know it by; its value may change without
    // touching this test.
    const std::string state = "#let is-chapter-start = state(";
    const std::string block = "#let scene-break(mark) = block(";
    // The definitions are listed in the book's order, not in the order of use. In the last row the
    // scene break comes first in the text, yet the state of the chapter start is expected ahead of
    // it.
    const struct {
        const char* name;
        std::vector<std::string> blocks;
        std::vector<std::string> definitions;
    } cases[] = {
        {"words alone", {words}, {}},
        {"a scene break", {words, scene_break, words}, {block}},
        {"a chapter opening after words", {words, opening, words}, {state}},
        {"both", {words, scene_break, opening}, {state, block}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content = R"({"type":"doc","content":[)";
        for (std::size_t i = 0; i < c.blocks.size(); ++i)
            content += (i > 0 ? "," : "") + c.blocks[i];
        content += "]}";
        // The chapter has a title, and its opening uses the chapter state. The row with words
        // alone still expects no definitions, so that opening belongs to the main source and not
        // to the content's file.
        const std::vector<ExportNode> nodes = {chapter("One", content)};
        const auto markup = book_layout_markup(nodes, book_title, author, LayoutSettings{}, false, true);
        ASSERT_TRUE(markup.has_value()) << markup.error();
        // The file is looked up by its path, so the test does not depend on how many files there
        // are or how they are ordered.
        const auto file = std::ranges::find(markup->contents, std::string("/content-1.tsr"), &MarkupFile::path);
        ASSERT_NE(file, markup->contents.end());
        // A view that is shortened as the definitions are recognised, while the full text stays in
        // the file for the messages and the parse. It is valid as long as the markup of this round
        // lives.
        std::string_view text = file->markup;
        for (const std::string& definition : c.definitions) {
            // Stops at the first definition that does not match, since cutting a line off
            // unrecognised text would make the later checks meaningless.
            ASSERT_TRUE(text.starts_with(definition)) << file->markup;
            // Takes the definition to be a single line. Without a line break npos + 1 is 0 and
            // nothing is cut, and the search for further definitions below then fails.
            text.remove_prefix(text.find('\n') + 1);
        }
        // Nothing may be defined after the expected lines. This is the half of the rule that
        // catches a definition the content does not need.
        EXPECT_EQ(text.find("#let "), std::string_view::npos) << file->markup;
        EXPECT_EQ(markup_test::parse_errors(file->markup), std::vector<std::string>{});
    }
}

// A content that cannot be read makes the whole result an error, even with a readable chapter
// before it; no partial book is returned.
TEST(BookLayoutMarkup, TheFirstContentThatFailsEndsTheBook)
{
    const std::vector<ExportNode> nodes = {
        chapter("One"), export_node("front_matter", "section", "Dedication", "{\"broken\"", "dedication"), chapter("Two", "{oops")};
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second finds the failure again
        const auto markup = book_layout_markup(nodes, book_title, author, LayoutSettings{}, false);
        ASSERT_FALSE(markup.has_value());
        // Only the beginning is fixed, as the rest of the message depends on the content and on
        // the JSON parser.
        EXPECT_TRUE(markup.error().starts_with("Invalid TipTap JSON: ")) << markup.error();
    }

    // Pages that do not use their content do not read it.
    const std::vector<ExportNode> unread = {front("toc", "Contents", "{oops"), front("half_title", "", "{oops")};
    // Both contents are broken in the way that ends the book above, so success here means that
    // neither was parsed.
    EXPECT_TRUE(book_layout_markup(unread, book_title, author, LayoutSettings{}, false).has_value());
}

// Dropping the heading avoids printing a chapter's title twice. The rule is narrow: the heading
// must come first in a document tree and have the integer level 1. A level of 1.0, a heading after
// a paragraph and an h1 in HTML all stay.
TEST(BookNodeMarkup, DropsOnlyALeadingLevelOneHeading)
{
    // The headings of level one that stay in a document tree become full chapter openings with
    // their break to a recto page, while the one from HTML becomes a plain heading. Empty content
    // and the text null give no markup and no error.
    const struct {
        const char* content;
        std::string expected;
    } cases[] = {
        {"", ""},
        {" null ", ""},
        {R"({"content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"H"}]},{"type":"paragraph","content":[{"type":"text","text":"p"}]}]})",
         "p\n\n"},
        {R"({"content":[{"type":"heading","attrs":{"level":1.0},"content":[{"type":"text","text":"H"}]}]})",
         "#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#is-chapter-start.update(true)\n#metadata(none) <chapter-opening>\n= H\n"
         "#is-chapter-start.update(false)\n\n"},
        {R"({"content":[{"type":"paragraph","content":[{"type":"text","text":"p"}]},{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"H"}]}]})",
         "p\n\n#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#is-chapter-start.update(true)\n#metadata(none) <chapter-opening>\n= H\n"
         "#is-chapter-start.update(false)\n\n"},
        {"<h1>H</h1><p>p</p>", "= H\n\np\n\n"},
    };
    for (const auto& c : cases) {
        MarkupImages images;
        // Begins with some text to show that the markup is appended and what the caller had
        // already gathered is left in place.
        std::string out = "> ";
        // The fixed arguments are the start of chapters on a recto page, the style of scene breaks
        // and their custom text. The first is why the expected openings break to an odd page.
        const auto done = book_node_markup(c.content, images, true, "asterisks", "", out);
        ASSERT_TRUE(done.has_value()) << done.error();
        EXPECT_EQ(out, "> " + c.expected) << c.content;
    }
    MarkupImages images;
    std::string out;
    // JSON that breaks off is reported through the returned value, so callers need not catch the
    // parser's exception.
    EXPECT_FALSE(book_node_markup("{\"content\":", images, true, "asterisks", "", out).has_value());
}
