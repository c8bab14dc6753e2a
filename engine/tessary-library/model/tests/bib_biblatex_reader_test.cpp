// bib_biblatex_reader_test.cpp - BibLaTeX entries, macros, braces, comments, errors and limits.
#include "tessary/model/bib_biblatex_reader.hpp"

#include "bib_render.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tessary::model {
namespace {

std::string read_ok(std::string_view text)
{
    auto library = biblatex_read(text);
    if (!library)
        return "error: " + library.error().front().text;
    return render(*library);
}

TEST(BiblatexReaderTest, ReadsEntries)
{
    struct Case {
        std::string_view text;
        std::string_view library;
    };
    const Case cases[] = {
        // Types and names fold to lower case; keys keep theirs.
        {"@ARTICLE{Knuth84, Title = {Literate Programming}, YEAR = 1984,}",
         "article Knuth84 {title=\"Literate Programming\", year=\"1984\"}"},
        {"@book(k, title = \"T\")", "book k {title=\"T\"}"},
        {"@misc{bare}", "misc bare {}"},
        // An empty key is read; the bibliography that merges files refuses it.
        {"@misc{, note = {n}}", "misc  {note=\"n\"}"},
        // Macros join with `#`, are found regardless of case and expand where used.
        {"@string{jn = \"Journal\"}@String{Of = { of }}\n@article{a, journal = JN # of # \"Things\"}",
         "article a {journal=\"Journal of Things\"}"},
        {"@string{a = {x}, b = a # a}@misc{m, note = b # b}", "misc m {note=\"xxxx\"}"},
        {"@misc{m, month = mar # {/} # DEC}", "misc m {month=\"3/12\"}"},
        // Inner braces stay; a quote inside braces does not end a quoted value.
        {"@misc{m, title = {The {NASA} {{Deep}} Story}}", "misc m {title=\"The {NASA} {{Deep}} Story\"}"},
        {"@misc{m, title = \"A {\"} b\"}", "misc m {title=\"A {\"} b\"}"},
        // White space runs become one space; the ends are trimmed.
        {"@misc{m, title = {  A\n\t   B  }}", "misc m {title=\"A B\"}"},
        {"@misc{m, title = {A} # { } # {B}}", "misc m {title=\"A B\"}"},
        // Comments: text outside entries, `%` lines, @comment bodies, `%` between fields.
        {"Some notes.\n% @misc{hidden}\n@comment{ @misc{also} }@COMMENT line\n@misc{m,\n % note\n title={t}}",
         "misc m {title=\"t\"}"},
        {"@misc{m, email = {a@b.org}, note = {100%}}", "misc m {email=\"a@b.org\", note=\"100%\"}"},
        // Cross references are kept, not followed.
        {"@inbook{c, crossref = {b}}@book{b, title = {B}}", "inbook c {crossref=\"b\"}; book b {title=\"B\"}"},
        // Repeated keys stay in order.
        {"@misc{a}@misc{a, note={2}}@misc{b}", "misc a {}; misc a {note=\"2\"}; misc b {}"},
        // Line ends of either kind are white space; names and keys may be UTF-8, and only
        // ASCII letters fold.
        {"@misc{m,\r\n  title = {A\r\n B}\r\n}", "misc m {title=\"A B\"}"},
        {"@misc{müller, Édition = {Über}}", "misc müller {Édition=\"Über\"}"},
        // Parentheses close an entry only outside braces and quotes.
        {"@misc(k, title = {a)b}, note = \"c)d\")", "misc k {title=\"a)b\", note=\"c)d\"}"},
        {"", ""},
        {"only words", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_ok(c.text), c.library) << c.text;
}

TEST(BiblatexReaderTest, PreamblesJoinInOrder)
{
    auto library = biblatex_read("@preamble{\"\\def\\a{A}\" # {B}}@string{c = {C}}@preamble(c)");
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->preamble, "\\def\\a{A}BC");
    EXPECT_TRUE(library->empty());
}

TEST(BiblatexReaderTest, ReadsARealisticFile)
{
    std::ifstream file(BIBLIOGRAPHY_FIXTURES "/works.bib");
    std::stringstream text;
    text << file.rdbuf();
    auto library = biblatex_read(text.str());
    ASSERT_TRUE(library.has_value()) << library.error().front().text;
    ASSERT_EQ(library->size(), 3u);
    const BibEntry* tolkien = library->find("tolkien1954");
    ASSERT_NE(tolkien, nullptr);
    EXPECT_EQ(tolkien->entry_type, "book");
    EXPECT_EQ(tolkien->field("publisher")->as_text(), "Allen {\\&} Unwin");
    EXPECT_EQ(tolkien->field("title")->as_text(), "The Fellowship of the Ring");
    const BibEntry* article = library->find("Ng2021");
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->field("journal")->as_text(), "Journal of Quiet Engines");
    EXPECT_EQ(article->field("author")->as_text(), "Ng, Mai and {van der Berg}, Piet");
    EXPECT_EQ(article->field("pages")->as_text(), "12--34");
    EXPECT_EQ(article->field("month")->as_text(), "4");
}

TEST(BiblatexReaderTest, ErrorsCarryTheirRange)
{
    struct Case {
        std::string_view text;
        BibError error;
    };
    const Case cases[] = {
        {"@", {0, 1, "expected an entry type after @"}},
        {"@article title", {9, 10, "expected an opening brace or parenthesis"}},
        {"@article{a title={x}}", {11, 12, "expected a comma after the entry key"}},
        {"@article{a, ={x}}", {12, 13, "expected a field name"}},
        {"@article{a, title {x}}", {18, 19, "expected an equals sign after the field name"}},
        {"@article{a, title = }", {20, 21, "expected a field value"}},
        {"@article{a, title = {x} year = 1}", {24, 25, "expected a comma or the end of the entry"}},
        // A missing end points at the entry's head.
        {"@article{a, title = {x}", {0, 8, "unterminated entry"}},
        {"@article{a", {0, 8, "unterminated entry"}},
        {"@article{a, title = {x", {20, 21, "unclosed brace"}},
        {"@article{a, title = \"x", {20, 21, "unclosed quotation mark"}},
        {"@article{a, title = \"x}\"}", {22, 23, "unbalanced closing brace in a quoted value"}},
        {"@article{a, journal = Nope}", {22, 26, "unknown string macro: Nope"}},
        // A macro is known only after its definition.
        {"@misc{a, note = later}@string{later = {x}}", {16, 21, "unknown string macro: later"}},
        {"@article{a, title={x}, Title={y}}", {23, 28, "duplicate field: title"}},
        {"@comment{ unclosed", {0, 8, "unterminated comment"}},
        {"@preamble{\"x\" y}", {14, 15, "expected the end of the preamble"}},
    };
    for (const Case& c : cases) {
        auto library = biblatex_read(c.text);
        ASSERT_FALSE(library.has_value()) << c.text;
        EXPECT_EQ(library.error().front(), c.error) << c.text << " -> " << library.error().front().text << " "
                                                    << library.error().front().start << ".."
                                                    << library.error().front().end;
    }
}

TEST(BiblatexReaderTest, ReadingGoesOnAtTheNextEntryAfterAnError)
{
    // The `@` of the address does not start an entry; the one at the line's start does.
    auto library = biblatex_read("@misc{a, note = {x} oops, email={p@q.r}}\n"
                                 "@misc{b, title = {fine}}\n"
                                 "  @misc{c, title = {y}\n");
    ASSERT_FALSE(library.has_value());
    ASSERT_EQ(library.error().size(), 2u);
    EXPECT_EQ(library.error()[0].text, "expected a comma or the end of the entry");
    EXPECT_EQ(library.error()[1], (BibError{68, 73, "unterminated entry"}));

    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "@misc{k\n";
    auto errors = biblatex_read(many);
    ASSERT_FALSE(errors.has_value());
    EXPECT_EQ(errors.error().size(), biblatex_error_limit);
}

// Both inputs took quadratic time once: a duplicate check that scanned the fields, and a
// resumption that looked back to the line's start for every `@`.
TEST(BiblatexReaderTest, LargeInputsAreReadInLinearTime)
{
    std::string wide = "@misc{w";
    for (int i = 0; i < 300'000; ++i)
        wide += ",f" + std::to_string(i) + "=1";
    wide += "}";
    auto library = biblatex_read(wide);
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->entries.front().fields.size(), 300'000u);

    std::string stray = "@x\n";
    for (int i = 0; i < 1'000'000; ++i)
        stray += "a@";
    auto errors = biblatex_read(stray);
    ASSERT_FALSE(errors.has_value());
    EXPECT_EQ(errors.error().size(), 1u);
}

TEST(BiblatexReaderTest, NestingStopsAtTheDepthLimit)
{
    auto nested = [](std::size_t depth) {
        return "@misc{m, title = " + std::string(depth, '{') + "x" + std::string(depth, '}') + "}";
    };
    EXPECT_EQ(read_ok(nested(bib_depth_limit)), "misc m {title=\"" + std::string(bib_depth_limit - 1, '{') + "x" +
                                                     std::string(bib_depth_limit - 1, '}') + "\"}");
    auto deep = biblatex_read(nested(bib_depth_limit + 1));
    ASSERT_FALSE(deep.has_value());
    EXPECT_EQ(deep.error().front(), (BibError{17 + bib_depth_limit, 18 + bib_depth_limit, "braces nested too deeply"}));
    auto quoted = biblatex_read("@misc{m, title = \"{{{x}}}\"}", BibLimits{bib_budget_base, 2});
    ASSERT_FALSE(quoted.has_value());
    EXPECT_EQ(quoted.error().front().text, "braces nested too deeply");
}

TEST(BiblatexReaderTest, MacroDoublingStopsAtTheBudget)
{
    // Forty doublings would be 2^40 copies of the text; the budget ends it early.
    std::string text = "@string{m0 = {abcdefgh}}\n";
    for (int i = 1; i <= 40; ++i) {
        std::string prev = "m" + std::to_string(i - 1);
        text += "@string{m" + std::to_string(i) + " = " + prev + " # " + prev + "}\n";
    }
    text += "@misc{x, note = m40}\n";
    auto library = biblatex_read(text);
    ASSERT_FALSE(library.has_value());
    ASSERT_EQ(library.error().size(), 1u);
    EXPECT_EQ(library.error().front().text, "bibliography exceeds the size limit");

    auto small = biblatex_read("@misc{a, note = {0123456789}}", BibLimits{5, bib_depth_limit});
    ASSERT_FALSE(small.has_value());
    EXPECT_EQ(small.error().front(), (BibError{16, 28, "bibliography exceeds the size limit"}));
}

} // namespace
} // namespace tessary::model
