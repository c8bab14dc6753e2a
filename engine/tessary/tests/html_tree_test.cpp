// html_tree_test.cpp - the HTML show rules, seen through the tree of small documents.
#include "compiled_pdf.hpp"

#include "tessary/as_lib/world_host.hpp"
#include "tessary/compile/html_tree.hpp"
#include "tessary/kit/font_search.hpp"
#include "tessary/loading/folder_world.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/utils/base64.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tessary::compile {
namespace {

namespace fs = std::filesystem;

// Small documents are compiled to an HTML tree, and the tree's text form, the errors and the
// warnings are compared with what the show rules should give. Each test hands markup to one
// helper, which writes it to a folder, builds a world and host over that folder and flattens the
// result into plain strings. The tree text nests by two spaces a level, quotes text nodes and
// writes a space between words as a bare word. Some tests compare the whole tree, others search it
// for fragments.
struct HtmlTreeOutcome {
    std::string tree;                   // empty when there is none
    std::vector<std::string> errors;    // messages
    std::vector<std::string> warnings;  // messages
};

// The markup as the main file of a folder of its own, with the program's fonts.
HtmlTreeOutcome html_tree_of(const std::string& markup, const CompileOptions& options = {})
{
    // The process id keeps test processes running side by side out of each other's folder. Calls
    // within one process share the path, so they must run one after another.
    const fs::path root = fs::temp_directory_path() / ("html-tree-test-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The stream is a temporary, destroyed at the end of this statement, so the markup is flushed
    // and the file closed before the world below reads the folder.
    std::ofstream(root / "main.tsr", std::ios::binary) << markup;
    // The project path is rooted at the folder, so "/main.tsr" names the main.tsr just written.
    auto main = syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/main.tsr"));
    EXPECT_TRUE(main.has_value());
    const kit::FontSearch& fonts = testing::fonts_folder_faces();
    const loading::FolderWorld world(root);
    const as_lib::WorldHost host({&world, &html_library(), &fonts.book, fonts.slots, *main},
                                 std::chrono::system_clock::now());
    const HtmlTreeResult result = html_tree(host, options);
    HtmlTreeOutcome outcome;
    // Warnings are gathered whether or not a tree came out. Messages are copied into strings of
    // the outcome's own, which outlive the result.
    for (const auto& w : result.warnings)
        outcome.warnings.emplace_back(w.message.view());
    // The result holds either a tree or its errors, so at most one of the two fields is filled and
    // a failed compile leaves the tree empty.
    if (result.tree)
        outcome.tree = *result.tree;
    else
        for (const auto& e : result.tree.error())
            outcome.errors.emplace_back(e.message.view());
    fs::remove_all(root);
    return outcome;
}

// The caller's bounds hold for the rounds that run the show rules, not only for the
// evaluation before them; a round that passed one is the last.
TEST(HtmlTree, TheRoundsChargeTheCallersBudget)
{
    // The loop stands in the show rule's function, so it runs when the rule is applied to the
    // heading and not when the rule is set.
    const std::string markup = "#show heading: it => { let n = 0; for i in range(5000) { n += 1 }; it }\n= One\n";
    CompileOptions options;
    // The loop goes round 5000 times, so a bound of 3000 is passed inside it. The same markup
    // under default options, at the end of the test, shows that the bound causes the error.
    options.limits.steps = 3'000;
    const HtmlTreeOutcome bounded = html_tree_of(markup, options);
    EXPECT_EQ(bounded.tree, "");
    EXPECT_EQ(bounded.errors, std::vector<std::string>{"the document's code and plugins ran more than 3000 steps"});
    EXPECT_EQ(bounded.warnings, std::vector<std::string>{});
    EXPECT_EQ(html_tree_of(markup).tree, "<h2>\n  \"One\"\n");
}

TEST(HtmlTree, HeadingLevelsAndTheirWarning)
{
    // A heading goes one level down in HTML: level 1 gives h2 and level 5 gives h6. Level 6 would
    // need an h7, which HTML lacks, so it becomes a div with the heading role and aria-level 7,
    // and it alone warns.
    const HtmlTreeOutcome out = html_tree_of("= One\n===== Five\n====== Six\n");
    EXPECT_EQ(out.tree, "<h2>\n  \"One\"\n<h6>\n  \"Five\"\n<div role=\"heading\" aria-level=\"7\">\n  \"Six\"\n");
    ASSERT_EQ(out.warnings.size(), 1U);
    EXPECT_EQ(out.warnings[0], "heading of level 6 was transformed to <div role=\"heading\" aria-level=\"7\">, which "
                               "is not supported by all assistive technology");
}

TEST(HtmlTree, NumberedHeadingsAndLinksToThem)
{
    const HtmlTreeOutcome out = html_tree_of("#set heading(numbering: \"1.a\")\n= A <a>\n== B\nSee @a.\n");
    // The message after the macro is evaluated only when the check fails, so front() is never
    // called on an empty list.
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    EXPECT_NE(out.tree.find("<h2 id=\"loc-"), std::string::npos) << out.tree;
    // The second heading has no label and nothing links to it, so its h3 carries no id. Its
    // number, "1.a", is a text node of its own.
    EXPECT_NE(out.tree.find("<h3>\n  \"1.a\"\n  space\n  \"B\"\n"), std::string::npos) << out.tree;
    const auto id = out.tree.find("id=\"loc-");
    const auto href = out.tree.find("href=\"#loc-");
    ASSERT_NE(id, std::string::npos);
    ASSERT_NE(href, std::string::npos);
    // The offsets skip the 4 characters of id=" and the 7 of href="#, so both pieces start at
    // "loc-" and compare that prefix with the nine characters after it.
    EXPECT_EQ(out.tree.substr(id + 4, 13), out.tree.substr(href + 7, 13));
}

TEST(HtmlTree, LinkToAnElementWithItsOwnId)
{
    // An element that already has an id keeps it, and the link points there instead of at a
    // generated "loc-" one.
    const HtmlTreeOutcome out =
        html_tree_of("#html.elem(\"div\", attrs: (id: \"here\"))[x] <t>\n#link(<t>)[there]\n");
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    EXPECT_NE(out.tree.find("<div id=\"here\">"), std::string::npos) << out.tree;
    EXPECT_NE(out.tree.find("<a href=\"#here\">"), std::string::npos) << out.tree;
}

TEST(HtmlTree, PositionalLinkIsDropped)
{
    // A page position has no counterpart in HTML, so the anchor stays without an href and its text
    // is kept.
    const HtmlTreeOutcome out = html_tree_of("#link((page: 1, x: 0pt, y: 0pt))[top]\n");
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    EXPECT_EQ(out.tree, "<p>\n  <a>\n    \"top\"\n");
    ASSERT_EQ(out.warnings.size(), 1U);
    EXPECT_EQ(out.warnings[0], "positional link was ignored during HTML export");
}

TEST(HtmlTree, ListsTightAndWide)
{
    const HtmlTreeOutcome tight = html_tree_of("- a\n- b\n");
    EXPECT_EQ(tight.tree, "<ul>\n  <li>\n    \"a\"\n  <li>\n    \"b\"\n");
    // The blank line between the items makes the list wide, which wraps each item's content in a
    // paragraph; the tight list above puts the text straight into li.
    const HtmlTreeOutcome wide = html_tree_of("- a\n\n- b\n");
    EXPECT_EQ(wide.tree, "<ul>\n  <li>\n    <p>\n      \"a\"\n  <li>\n    <p>\n      \"b\"\n");
    const HtmlTreeOutcome numbered = html_tree_of("#enum(start: 3, reversed: true)[x][y]\n");
    EXPECT_EQ(numbered.tree, "<ol reversed=\"reversed\" start=\"3\">\n  <li>\n    \"x\"\n  <li>\n    \"y\"\n");
}

TEST(HtmlTree, TablesWithAndWithoutHeaders)
{
    const HtmlTreeOutcome plain = html_tree_of("#table(columns: 2)[a][b]\n");
    EXPECT_EQ(plain.tree, "<table>\n  <tr>\n    <td>\n      \"a\"\n    <td>\n      \"b\"\n");
    // Without header or footer the rows stand directly in the table. A footer moves it into tfoot
    // and the other rows into tbody.
    const HtmlTreeOutcome footer = html_tree_of("#table(columns: 1, [a], table.footer[f])\n");
    EXPECT_EQ(footer.tree,
              "<table>\n  <tbody>\n    <tr>\n      <td>\n        \"a\"\n  <tfoot>\n    <tr>\n      <td>\n        \"f\"\n");
    // The first cell covers both rows of column one, leaving column two to the other two cells.
    const HtmlTreeOutcome spans = html_tree_of("#table(columns: 2, table.cell(rowspan: 2)[a], [b], [c])\n");
    EXPECT_NE(spans.tree.find("<td rowspan=\"2\">"), std::string::npos) << spans.tree;
}

// Whole trees of small documents, one rule or edge case each.
TEST(HtmlTree, SmallDocuments)
{
    struct Case {
        const char* markup;
        const char* tree;
    };
    // Styling with no HTML form here, such as a block's fill or a table's gutter, leaves no trace.
    // A header with no rows after it still gives an empty tbody, while a table with no cells gives
    // a bare table.
    const Case cases[] = {
        {"#quote[q]",
         "<p>\n  \"“\"\n  \"q\"\n  \"”\"\n"},
        {"#quote(block: true, attribution: [A])[q]\nNext.",
         "<figure>\n  <blockquote>\n    \"q\"\n  <figcaption>\n    \"—\"\n    space\n    \"A\"\n<p>\n  \"Next.\"\n"},
        {"#figure(caption: [C], kind: \"k\", supplement: [K])[x]",
         "<figure>\n  <p>\n    \"x\"\n  <figcaption>\n    \"K\"\n    \"\\u{a0}\"\n    \"1\"\n    \": \"\n    \"C\"\n"},
        {"#set figure.caption(position: top)\n#figure(caption: [C])[x]",
         "<figure>\n  <figcaption>\n    \"Figure\"\n    \"\\u{a0}\"\n    \"1\"\n    \": \"\n    \"C\"\n  <p>\n    \"x\"\n"},
        {"`a b`",
         "<p>\n  <code>\n    \"a b\"\n"},
        {"```\nx\ny\n```",
         "<pre>\n  <code>\n    \"x\"\n    <br>\n    \"y\"\n"},
        {"```rust\nlet x\n```",
         "<pre>\n  <code data-lang=\"rust\">\n    <span style=\"color: #d73948\">\n      \"let\"\n    \" x\"\n"},
        {"a \\ b", "<p>\n  \"a\"\n  <br>\n  \"b\"\n"},
        {"\"q\" 'r' it's", "<p>\n  \"“\"\n  \"q\"\n  \"”\"\n  space\n  \"‘\"\n  \"r\"\n  \"’\"\n  space\n  \"it\"\n  \"’\"\n  \"s\"\n"},
        {"#set text(lang: \"de\")\n\"q\"", "<p>\n  \"„\"\n  \"q\"\n  \"“\"\n"},
        {"#set smartquote(enabled: false)\n\"q\"", "<p>\n  \"\\\"\"\n  \"q\"\n  \"\\\"\"\n"},
        {"#block[b] #box[x]",
         "<div>\n  \"b\"\n<p>\n  <span style=\"display: inline-block\">\n    \"x\"\n"},
        {"#block(fill: red)[]",
         "<div>\n"},
        {"#smallcaps[S]",
         "<p>\n  <span style=\"font-variant-caps: small-caps\">\n    \"S\"\n"},
        {"#table(columns: 2, gutter: 3pt)[a][b]",
         "<table>\n  <tr>\n    <td>\n      \"a\"\n    <td>\n      \"b\"\n"},
        {"#table(table.header[h1], table.header[h2], [a])",
         "<table>\n  <thead>\n    <tr>\n      <th>\n        \"h1\"\n    <tr>\n      <th>\n        \"h2\"\n  <tbody>\n    <tr>\n      <td>\n        \"a\"\n"},
        {"#table(columns: 2, table.header[h][i])",
         "<table>\n  <thead>\n    <tr>\n      <th>\n        \"h\"\n      <th>\n        \"i\"\n  <tbody>\n"},
        {"#table()",
         "<table>\n"},
    };
    for (const Case& c : cases) {
        const HtmlTreeOutcome out = html_tree_of(c.markup);
        // EXPECT lets the remaining cases run after a failure, and the markup in the message tells
        // which one failed.
        EXPECT_TRUE(out.errors.empty()) << c.markup << ": " << (out.errors.empty() ? "" : out.errors.front());
        EXPECT_EQ(out.tree, c.tree) << c.markup;
    }
}

TEST(HtmlTree, FootnotesGoToTheEndNotes)
{
    const HtmlTreeOutcome out = html_tree_of("A#footnote[N].\n");
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    EXPECT_NE(out.tree.find("<section role=\"doc-endnotes\">"), std::string::npos) << out.tree;
    EXPECT_NE(out.tree.find("\"N\""), std::string::npos) << out.tree;
}

// A frame is laid out as on a page and stands in its line as an SVG picture of that page.
TEST(HtmlTree, AFrameIsAPictureInItsLine)
{
    const HtmlTreeOutcome out = html_tree_of("Before #html.frame[$x^2$] after.\n");
    ASSERT_TRUE(out.errors.empty()) << out.errors.front();
    EXPECT_TRUE(out.warnings.empty());
    const std::string prefix = "<p>\n  \"Before\"\n  space\n  <img src=\"data:image/svg+xml;base64,";
    // This must stop the test on failure, since the substr below starts at the prefix's length and
    // throws if the tree is shorter.
    ASSERT_TRUE(out.tree.starts_with(prefix)) << out.tree;
    EXPECT_TRUE(out.tree.ends_with("\">\n  space\n  \"after.\"\n")) << out.tree;
    // The data runs from the end of the prefix to the next double quote, which closes the src
    // attribute; substr takes a length, hence the subtraction.
    const std::string base64 = out.tree.substr(prefix.size(), out.tree.find('"', prefix.size()) - prefix.size());
    const auto bytes = utils::base64_decode(base64);
    ASSERT_TRUE(bytes.has_value());
    const std::string svg(bytes->begin(), bytes->end());
    EXPECT_NE(svg.find("<svg"), std::string::npos) << svg.substr(0, 200);
    EXPECT_NE(svg.find("<path"), std::string::npos) << "the glyphs are drawn";
}

// Whatever has no HTML form is left out with a warning at its place that names it, never
// written as the engine's own text of it; spacing of no width leaves nothing.
TEST(HtmlTree, WhatHasNoHtmlFormIsLeftOutWithAWarning)
{
    struct Case {
        const char* markup;
        const char* tree;
        const char* warning;  // none: no warning
    };
    // Only the element goes, not what surrounds it: the dropped inline equation leaves both its
    // spaces, and a page break still splits the paragraph. Content inside a dropped element, such
    // as the text of a rect, goes with it.
    const Case cases[] = {
        {"a $x$ b", "<p>\n  \"a\"\n  space\n  space\n  \"b\"\n", "equation was ignored during HTML export"},
        {"$ x $", "", "equation was ignored during HTML export"},
        {"a\n#pagebreak()\nb", "<p>\n  \"a\"\n<p>\n  \"b\"\n", "pagebreak was ignored during HTML export"},
        {"a #h(1cm) b", "<p>\n  \"a\"\n  space\n  \"b\"\n", "h was ignored during HTML export"},
        {"a#h(0pt)b", "<p>\n  \"a\"\n  \"b\"\n", nullptr},
        {"#v(1cm)", "", "v was ignored during HTML export"},
        {"#rect[r]", "", "rect was ignored during HTML export"},
        {"#align(center)[c]", "", "align was ignored during HTML export"},
        {"#place(top)[p]", "", "place was ignored during HTML export"},
    };
    for (const Case& c : cases) {
        const HtmlTreeOutcome out = html_tree_of(c.markup);
        EXPECT_TRUE(out.errors.empty()) << c.markup;
        EXPECT_EQ(out.tree, c.tree) << c.markup;
        EXPECT_EQ(out.tree.find("Elem"), std::string::npos) << c.markup;
        if (c.warning == nullptr) {
            EXPECT_TRUE(out.warnings.empty()) << c.markup << ": " << out.warnings.front();
        } else {
            // The count is asserted before the first warning is read, so an empty list ends the
            // test instead of being indexed.
            ASSERT_EQ(out.warnings.size(), 1U) << c.markup;
            EXPECT_EQ(out.warnings[0], c.warning) << c.markup;
        }
    }
}

} // namespace
} // namespace tessary::compile
